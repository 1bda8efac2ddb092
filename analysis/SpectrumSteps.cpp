/*
 * Windows 16-bit samples into a float line, turns complex bins into magnitudes, and scales such a
 * line in place. WindowSamples returns the sample peak and TakeMagnitudes the largest magnitude;
 * NormaliseGain takes both, so it runs after them. Nothing is kept between calls.
 */
#include "analysis/SpectrumSteps.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double TwoPi = 6.283185307179586;

void Scale(float* line, int32_t n, float factor) {
    for (int32_t k = 0; k < n; ++k) line[k] = line[k] * factor;
}

}  // namespace

int32_t WindowSamples(const int16_t* samples, int32_t count, float* line, int32_t size) {
    const int32_t received = count < size ? count : size;
    int32_t peak = 0;
    for (int32_t i = 0; i < received; ++i) {
        // i * 2π first, then the division: the denominator is the number of
        // samples received, so a short block still gets a whole window.
        const double w = 0.54 - 0.46 * std::cos(i * TwoPi / received);
        line[i] = static_cast<float>(samples[i] * w);
        // Held in 32 bits, so -32768 gives 32768, which int16_t cannot hold.
        const int32_t magnitude = std::abs(int32_t{samples[i]});
        if (magnitude > peak) peak = magnitude;
    }
    // A negative count starts at 0 and leaves the whole line zero.
    for (int32_t i = received < 0 ? 0 : received; i < size; ++i) line[i] = 0.0f;
    return peak;
}

float TakeMagnitudes(const float* bins, float* line, int32_t n) {
    float max = 0.0f;
    for (int32_t k = 0; k < n; ++k) {
        const float mag = static_cast<float>(std::hypot(double{bins[2 * k]}, double{bins[2 * k + 1]}));
        line[k] = mag;
        if (max < mag) max = mag;
    }
    return max;
}

void NormaliseGain(float* line, int32_t n, float max, int32_t peak) {
    if (max > 0.0f) {
        const float g = static_cast<float>(SpectrumCeiling / max);
        // Only lowers: a max of twice SpectrumCeiling gives g = 0.5, one below the ceiling changes
        // nothing.
        if (g < 1.0f) Scale(line, n, g);
    }
    if (peak > QuietPeakLimit) Scale(line, n, static_cast<float>(peak / FullScalePeak));
}
