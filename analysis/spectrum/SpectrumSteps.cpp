#include "analysis/spectrum/SpectrumSteps.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace {

constexpr double TwoPi = 6.283185307179586;

void Scale(float* line, int32_t n, float factor) {
    for (int32_t k = 0; k < n; ++k) line[k] = line[k] * factor;
}

// The weights of a window over `received` samples (at least 1), or null when
// they cannot be had.
const double* WeightsFor(WindowTable& table, int32_t received) {
    if (table.Received == received && table.Weights != nullptr) return table.Weights.get();
    table.Received = -1;
    table.Weights.reset(new (std::nothrow) double[static_cast<size_t>(received)]);
    if (table.Weights == nullptr) return nullptr;
    for (int32_t i = 0; i < received; ++i) table.Weights[i] = HammingWeight(i, received);
    table.Received = received;
    return table.Weights.get();
}

}  // namespace

// i * 2π first, then the division: the denominator is the number of samples
// received, so a short block still gets a whole window.
double HammingWeight(int32_t i, int32_t received) {
    return HammingCentre - HammingSwing * std::cos(i * TwoPi / received);
}

int32_t WindowSamples(const int16_t* samples, int32_t count, float* line, int32_t size, WindowTable& table) {
    const int32_t received = count < size ? count : size;
    const double* weights = received > 0 ? WeightsFor(table, received) : nullptr;
    int32_t peak = 0;
    for (int32_t i = 0; i < received; ++i) {
        const double w = weights != nullptr ? weights[i] : HammingWeight(i, received);
        line[i] = static_cast<float>(samples[i] * w);
        const int32_t magnitude = std::abs(int32_t{samples[i]});
        if (magnitude > peak) peak = magnitude;
    }
    for (int32_t i = received < 0 ? 0 : received; i < size; ++i) line[i] = 0.0f;
    return peak;
}

float TakeMagnitudes(const float* bins, float* line, int32_t n) {
    float max = 0.0f;
    for (int32_t k = 0; k < n; ++k) {
        // The squares of two floats are exact in double and their sum cannot
        // overflow it, so the root needs none of hypot's scaling, which costs
        // most of a 32768-point row's time.
        const double re = bins[2 * k], im = bins[2 * k + 1];
        const float mag = static_cast<float>(std::sqrt(re * re + im * im));
        line[k] = mag;
        if (max < mag) max = mag;
    }
    return max;
}

double NormaliseGain(float* line, int32_t n, float max, int32_t peak) {
    double gain = 1.0;
    if (max > 0.0f) {
        const float g = static_cast<float>(SpectrumCeiling / max);
        if (g < 1.0f) {
            Scale(line, n, g);
            gain *= g;
        }
    }
    if (peak > QuietPeakLimit) {
        const float f = static_cast<float>(peak / FullScalePeak);
        Scale(line, n, f);
        gain *= f;
    }
    return gain;
}
