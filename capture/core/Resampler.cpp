#include "capture/core/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The modified Bessel function of the first kind, order 0, by its series.
double BesselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    const double quarterSquare = x * x / 4.0;
    for (int k = 1; term > sum * 1e-16; ++k) {
        term *= quarterSquare / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

// The windowed sinc at t input samples from the centre, for a cutoff of
// cutoff cycles per input sample, reaching half samples on each side.
double Kernel(double t, double cutoff, double half) {
    const double ratio = t / half;
    if (ratio <= -1.0 || ratio >= 1.0) {
        return 0.0;
    }
    const double x = 2.0 * cutoff * t;
    const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    const double window = BesselI0(ResamplerKaiserBeta * std::sqrt(1.0 - ratio * ratio)) / BesselI0(ResamplerKaiserBeta);
    return 2.0 * cutoff * sinc * window;
}

}  // namespace

void CResampler::Start(int32_t inputRate, int32_t outputRate, int32_t maxInput) {
    InputRate = inputRate;
    OutputRate = outputRate;
    MaxInput = maxInput;
    const double cutoff = ResamplerCutoff * std::min(inputRate, outputRate) / 2.0 / inputRate;
    // An even half width gives a tap count that the four-lane sums divide.
    Half = static_cast<int32_t>(std::ceil(ResamplerZeroCrossings / (4.0 * cutoff))) * 2;
    BuildTable();
    History.assign(static_cast<size_t>(2 * Half - 1 + maxInput), 0.0f);
    // The samples before the stream's start are zeros: the first output's
    // kernel reaches Half - 1 of them.
    Held = Half - 1;
    Index = Half - 1;
    Fraction = 0;
}

void CResampler::BuildTable() {
    const double cutoff = ResamplerCutoff * std::min(InputRate, OutputRate) / 2.0 / InputRate;
    const int32_t taps = 2 * Half;
    Table.assign(static_cast<size_t>(ResamplerPhases + 1) * taps, 0.0f);
    for (int32_t phase = 0; phase <= ResamplerPhases; ++phase) {
        std::vector<double> row(static_cast<size_t>(taps));
        double sum = 0.0;
        for (int32_t tap = 0; tap < taps; ++tap) {
            const double t = static_cast<double>(phase) / ResamplerPhases + Half - 1 - tap;
            row[static_cast<size_t>(tap)] = Kernel(t, cutoff, Half);
            sum += row[static_cast<size_t>(tap)];
        }
        // Each position passes a constant unchanged, so the table's rounding
        // adds no ripple at low frequencies.
        float* out = &Table[static_cast<size_t>(phase) * taps];
        for (int32_t tap = 0; tap < taps; ++tap) {
            out[tap] = static_cast<float>(row[static_cast<size_t>(tap)] / sum);
        }
    }
}

int32_t CResampler::MaxOutput() const {
    const int64_t outputs = (static_cast<int64_t>(MaxInput) * OutputRate + InputRate - 1) / InputRate;
    return static_cast<int32_t>(outputs) + 1;
}

int32_t CResampler::Process(const float* input, int32_t count, float* output) {
    std::memcpy(&History[static_cast<size_t>(Held)], input, sizeof(float) * static_cast<size_t>(count));
    Held += count;
    int32_t produced = 0;
    while (Index + Half < Held) {
        output[produced++] = Interpolate(Index - Half + 1);
        Fraction += InputRate;
        Index += Fraction / OutputRate;
        Fraction %= OutputRate;
    }
    DropConsumed();
    return produced;
}

float CResampler::Interpolate(int32_t first) const {
    const int64_t scaled = static_cast<int64_t>(Fraction) * ResamplerPhases;
    const int64_t phase = scaled / OutputRate;
    const float blend = static_cast<float>(scaled % OutputRate) / static_cast<float>(OutputRate);
    const int32_t taps = 2 * Half;
    const float* x = &History[static_cast<size_t>(first)];
    const float* lower = &Table[static_cast<size_t>(phase) * taps];
    const float* upper = lower + taps;
    // Four running sums per row, so that the loop need not wait on one.
    float low[4] = {0, 0, 0, 0};
    float high[4] = {0, 0, 0, 0};
    for (int32_t tap = 0; tap < taps; tap += 4) {
        for (int32_t lane = 0; lane < 4; ++lane) {
            low[lane] += x[tap + lane] * lower[tap + lane];
            high[lane] += x[tap + lane] * upper[tap + lane];
        }
    }
    const float a = (low[0] + low[1]) + (low[2] + low[3]);
    const float b = (high[0] + high[1]) + (high[2] + high[3]);
    return a + blend * (b - a);
}

void CResampler::DropConsumed() {
    const int32_t drop = std::min(Index - Half + 1, Held);
    if (drop <= 0) {
        return;
    }
    std::memmove(History.data(), &History[static_cast<size_t>(drop)], sizeof(float) * static_cast<size_t>(Held - drop));
    Held -= drop;
    Index -= drop;
}
