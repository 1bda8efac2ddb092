#pragma once
// The frequency of a block's strongest peak, between bins: a parabola through
// the log powers of the largest bin and its two neighbours. Portable.
//
// Measured on the whole block's transform (FftSize points, the Hamming window
// over all of it) whatever width the display shows: the wide display transforms
// the first half of the window only, which is lopsided, and a parabola on it
// misses by several times as much.

#include "state/AppState.h"

#include <cstdint>

// Bins below this are left out: what lies there is hum and offset, not a tone.
inline constexpr double LowestPeakHertz = 20.0;

// bins holds the n interleaved complex results of an n-point transform of real
// samples at sampleRate; the search runs from LowestPeakHertz to below n / 2.
// NoPeak when every bin there is zero.
float StrongestPeak(const float* bins, int32_t n, int32_t sampleRate);
