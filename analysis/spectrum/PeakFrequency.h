#pragma once
// The frequency and the level of a block's strongest peak, between bins: a
// parabola through the log powers of the largest bin and its two neighbours
// gives where between them the tone lies, and the largest bin's magnitude,
// with the window's loss at that distance from its centre made good, its
// amplitude. Portable.
//
// Measured on the whole block's transform (FftSize points, the Hamming window
// over all of it) whatever width the display shows: the wide display transforms
// the first half of the window only, which is lopsided, and a parabola on it
// misses by several times as much.
//
// The parabola's own vertex is not taken for the level: on the Hamming
// window's main lobe it stands up to 0.4 dB above the tone half-way between
// two bins, where the largest bin made good reads within 0.1 dB.

#include "state/AppState.h"

#include <cstdint>

// Bins below this are left out: what lies there is hum and offset, not a tone.
inline constexpr double LowestPeakHertz = 20.0;

struct SpectralPeak {
    float Hertz = NoPeak;
    // The magnitude the tone would give at a bin centre: the largest bin's,
    // divided by the window's response at the tone's distance from it. A
    // tone of amplitude A gives A / 2 x the window's sum.
    double Magnitude = 0.0;
};

// bins holds the n interleaved complex results of an n-point transform of
// real samples at sampleRate, windowed by a Hamming window over all n; the
// search runs from LowestPeakHertz to below n / 2. NoPeak (and no magnitude)
// when every bin there is zero.
SpectralPeak StrongestPeak(const float* bins, int32_t n, int32_t sampleRate);

// The Hamming window's response to a tone `offset` bins (within one) from a
// bin's centre, relative to its response at the centre (1 at 0, about 0.817,
// -1.75 dB, half-way between bins).
double HammingResponse(double offset);
