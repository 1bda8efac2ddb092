// The capture thread's conversion of what a source delivers into 48000 Hz mono
// 16-bit blocks, fed in 10 ms packets as the audio engine hands them over, for
// the formats a playback mix or a device commonly has. Each case gives the
// audio seconds converted per second of CPU, and the share of one core that a
// live stream of that format takes.

#include "capture/core/SampleConversion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

void Discard(const int16_t* samples, int32_t count, void*) {
    benchmark::DoNotOptimize(samples);
    benchmark::DoNotOptimize(count);
}

template <typename Sample>
std::vector<Sample> Packet(int32_t rate, int32_t channels, int32_t frames) {
    std::vector<Sample> samples(static_cast<size_t>(frames) * channels);
    for (int32_t n = 0; n < frames; ++n) {
        const double value = 0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * n / rate);
        for (int32_t c = 0; c < channels; ++c) {
            if constexpr (sizeof(Sample) == 2) {
                samples[static_cast<size_t>(n) * channels + c] = static_cast<Sample>(value * 32767);
            } else {
                samples[static_cast<size_t>(n) * channels + c] = static_cast<Sample>(value);
            }
        }
    }
    return samples;
}

template <typename Sample>
void Convert(benchmark::State& state, const StreamFormat& format) {
    const int32_t frames = format.Rate / 100;
    const std::vector<Sample> packet = Packet<Sample>(format.Rate, format.Channels, frames);
    CSourceConverter converter(8192);
    converter.Start(format);
    for (auto _ : state) {
        converter.Feed(packet.data(), frames, false, Discard, nullptr);
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * 0.01;
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    // A percentage of one core (Google Benchmark prints an inverted rate with an "s" after it).
    state.counters["core_percent_live"] = benchmark::Counter(audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * frames);
}

void ConvertInt16(benchmark::State& state, StreamFormat format) { Convert<int16_t>(state, format); }
void ConvertFloat(benchmark::State& state, StreamFormat format) { Convert<float>(state, format); }

}  // namespace

BENCHMARK_CAPTURE(ConvertInt16, mono_int16_48000, StreamFormat{48000, 1, SampleEncoding::Int16});
BENCHMARK_CAPTURE(ConvertFloat, stereo_float_48000, StreamFormat{48000, 2, SampleEncoding::Float32});
BENCHMARK_CAPTURE(ConvertFloat, stereo_float_44100, StreamFormat{44100, 2, SampleEncoding::Float32});
BENCHMARK_CAPTURE(ConvertFloat, stereo_float_96000, StreamFormat{96000, 2, SampleEncoding::Float32});
BENCHMARK_CAPTURE(ConvertFloat, surround8_float_192000, StreamFormat{192000, 8, SampleEncoding::Float32});

BENCHMARK_MAIN();
