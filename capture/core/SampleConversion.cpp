/*
 * Turns interleaved frames into fixed-length mono 16-bit blocks. Feed cuts its input into chunks
 * that fit the staging buffers; each chunk is averaged to mono floats in 16-bit units, resampled
 * if the rate differs, then rounded into Block, which goes to the sink whenever it fills.
 * Resampler history and the partial block carry over between Feed calls, so Start must succeed
 * before a stream's first Feed and again when its format changes.
 */
#include "capture/core/SampleConversion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

bool KnownEncoding(SampleEncoding encoding) {
    return encoding == SampleEncoding::Float32 || encoding == SampleEncoding::Int16 || encoding == SampleEncoding::Int32;
}

size_t BytesPerSample(SampleEncoding encoding) {
    return encoding == SampleEncoding::Int16 ? 2 : 4;
}

// Full scale in, 16-bit full scale out, held to what 16 bits can say; a
// sample that is not a number is taken as silence rather than let into the
// resampler's history, where it would spoil every later output.
float HoldToRange(float value) {
    // Only NaN differs from itself; clamp would let it through.
    if (value != value) {
        return 0.0f;
    }
    return std::clamp(value, -32768.0f, 32767.0f);
}

// The average of one frame's channels, in 16-bit units.
template <typename Sample>
float AverageFrame(const Sample* frame, int32_t channels, float scale) {
    float sum = 0.0f;
    for (int32_t channel = 0; channel < channels; ++channel) {
        sum += static_cast<float>(frame[channel]);
    }
    // Stereo 16-bit samples 1000 and 3000 sum to 4000 and give 2000 at scale 1.
    return HoldToRange(sum * (scale / static_cast<float>(channels)));
}

template <typename Sample>
void AverageFrames(const void* frames, int32_t frameCount, int32_t channels, float scale, float* mono) {
    const Sample* samples = static_cast<const Sample*>(frames);
    for (int32_t frame = 0; frame < frameCount; ++frame) {
        mono[frame] = AverageFrame(samples + static_cast<ptrdiff_t>(frame) * channels, channels, scale);
    }
}

// Nearest, ties to even; the value is already in range.
int16_t ToInt16(float value) {
    // The clamp matters for resampled values: the interpolation can overshoot the range its inputs
    // were held to, and the cast would then wrap.
    return static_cast<int16_t>(std::lrint(std::clamp(value, -32768.0f, 32767.0f)));
}

}  // namespace

// A length below 1 becomes 1, so Block always has room for the sample Emit writes.
CSourceConverter::CSourceConverter(int32_t blockLength)
    : BlockLength(std::max(blockLength, 1)), Block(static_cast<size_t>(BlockLength)), Mono(ChunkFrames) {}

bool CSourceConverter::Start(const StreamFormat& format) {
    // Cleared first, so a refused format leaves Feed inert instead of running on the previous
    // stream's settings.
    Started = false;
    BlockFill = 0;
    if (format.Rate < ConverterMinRate || format.Rate > ConverterMaxRate || format.Channels < 1 ||
        format.Channels > ConverterMaxChannels || !KnownEncoding(format.Encoding)) {
        return false;
    }
    Format = format;
    Resampling = format.Rate != ConverterOutputRate;
    if (Resampling) {
        Resampler.Start(format.Rate, ConverterOutputRate, ChunkFrames);
        // Room for the most one chunk can give, so Feed never has to grow it: at 44100 Hz, 512
        // frames need 559 places.
        Resampled.resize(static_cast<size_t>(Resampler.MaxOutput()));
    }
    Started = true;
    return true;
}

void CSourceConverter::Feed(const void* frames, int32_t frameCount, bool silent, BlockSink sink, void* context) {
    if (!Started || frameCount <= 0 || (frames == nullptr && !silent)) {
        return;
    }
    const size_t frameBytes = BytesPerSample(Format.Encoding) * static_cast<size_t>(Format.Channels);
    const auto* bytes = static_cast<const unsigned char*>(frames);
    // 1200 frames go through as 512, 512 and 176.
    for (int32_t done = 0; done < frameCount; done += ChunkFrames) {
        const int32_t count = std::min(ChunkFrames, frameCount - done);
        const void* chunk = silent ? nullptr : bytes + static_cast<size_t>(done) * frameBytes;
        FeedChunk(chunk, count, silent, sink, context);
    }
}

void CSourceConverter::FeedChunk(const void* frames, int32_t frameCount, bool silent, BlockSink sink, void* context) {
    ToMono(frames, frameCount, silent);
    if (!Resampling) {
        Emit(Mono.data(), frameCount, sink, context);
        return;
    }
    const int32_t produced = Resampler.Process(Mono.data(), frameCount, Resampled.data());
    Emit(Resampled.data(), produced, sink, context);
}

void CSourceConverter::ToMono(const void* frames, int32_t frameCount, bool silent) {
    // Silence still passes through the resampler and the block as zeros, so the stream keeps its
    // timing.
    if (silent) {
        std::fill_n(Mono.begin(), frameCount, 0.0f);
        return;
    }
    switch (Format.Encoding) {
    case SampleEncoding::Int16:
        AverageFrames<int16_t>(frames, frameCount, Format.Channels, 1.0f, Mono.data());
        break;
    case SampleEncoding::Int32:
        // Dividing by 65536 brings 32-bit full scale, 2147483648, to 32768.
        AverageFrames<int32_t>(frames, frameCount, Format.Channels, 1.0f / 65536.0f, Mono.data());
        break;
    case SampleEncoding::Float32:
        AverageFrames<float>(frames, frameCount, Format.Channels, 32768.0f, Mono.data());
        break;
    }
}

void CSourceConverter::Emit(const float* samples, int32_t count, BlockSink sink, void* context) {
    for (int32_t i = 0; i < count; ++i) {
        Block[static_cast<size_t>(BlockFill++)] = ToInt16(samples[i]);
        if (BlockFill == BlockLength) {
            // A block left unfilled here waits for the next Feed to complete it.
            BlockFill = 0;
            sink(Block.data(), BlockLength, context);
        }
    }
}
