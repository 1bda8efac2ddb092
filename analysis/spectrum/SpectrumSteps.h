#pragma once
// The arithmetic steps of the spectrum path of AnalyseBlock, over plain arrays,
// so that each step can be checked on its own.

#include <cstdint>
#include <memory>

inline constexpr double SpectrumCeiling = 254000.0;
inline constexpr int32_t QuietPeakLimit = 500;
inline constexpr double FullScalePeak = 32000.0;

// The Hamming weight of sample i of a window over `received` samples:
// HammingCentre - HammingSwing x cos(2 pi i / received).
inline constexpr double HammingCentre = 0.54;
inline constexpr double HammingSwing = 0.46;
double HammingWeight(int32_t i, int32_t received);

// The Hamming weights of one window length, kept so that the cosines are taken
// once per length instead of once per block. Empty (Received -1) at first.
struct WindowTable {
    int32_t Received = -1;
    std::unique_ptr<double[]> Weights;
};

// Writes the Hamming-weighted samples into line[0, size): the window spans the
// min(size, count) samples received, later entries are 0.0. Returns the largest
// sample magnitude, with -32768 counting as 32768. The weights come from
// `table`, which is refilled when the window length changes; if it cannot be
// allocated the weights are computed as they are used, with the same result.
int32_t WindowSamples(const int16_t* samples, int32_t count, float* line, int32_t size, WindowTable& table);

// Stores the magnitudes of the n interleaved complex bins into line[0, n) and
// returns the largest.
float TakeMagnitudes(const float* bins, float* line, int32_t n);

// Brings a line whose tallest bin exceeds SpectrumCeiling down to it, then
// scales a block that is louder than QuietPeakLimit by peak / FullScalePeak.
// Returns the gain it applied, the product of the two factors (1 for none), so
// that a level can be read with the gain undone (analysis/spectrum/Dbfs.h).
double NormaliseGain(float* line, int32_t n, float max, int32_t peak);
