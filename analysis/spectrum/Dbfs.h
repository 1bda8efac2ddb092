#pragma once
// Levels in dBFS. A bin's level is 20·log10(|X_k| / (½ × 32768 × Σw)), Σw the
// sum of the weights of the window that went into that transform: a sine of
// amplitude 32768 at a bin centre has |X_k| = ½ × 32768 × Σw, so it reads 0 dBFS
// whatever the window and the transform length. Portable.
//
// A published line's magnitudes carry the gain normalisation; the analysis
// publishes with each line the magnitude that stands for 0 dBFS in it (its
// full scale: ½ × 32768 × Σw × the gain applied), so a reader undoes the gain
// with one division and no second transform.

#include "analysis/spectrum/SpectrumSteps.h"

#include <cstdint>

// The sample magnitude that is full scale.
inline constexpr double DbfsFullSample = 32768.0;

// Σw over the first `length` entries of a window over `received` samples: the
// weights a transform of `length` points takes from it (a transform longer than
// the samples received sees zeros past them). From the table's weights where it
// holds them for this window; allocates nothing.
double WindowSum(const WindowTable& table, int32_t received, int32_t length);

// The magnitude that reads 0 dBFS in a line from a window of weights summing to
// windowSum, scaled by gain afterwards.
float FullScaleMagnitude(double windowSum, double gain);

// The level of a magnitude in a line whose full scale is fullScale, in dBFS;
// minus infinity for a zero magnitude or a line with no full scale (nothing
// received).
float DbfsOf(float magnitude, float fullScale);
