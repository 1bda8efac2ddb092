#pragma once
// Which frequency each vertex of a spectrum row stands for, and where a frequency
// lies on the screen, on either axis. Portable.
//
// The linear axis shows transform bin i at vertex i, so its range follows the
// width and the transform length. The logarithmic axis spreads 20 Hz to 20 kHz
// over the row at every width: vertex i of n stands for 20 Hz x 1000^(i / (n - 1)).
// Vertex i lies at x = RowLeft + RowStep x i (render/core/RowLayout.h).

#include <cstdint>

inline constexpr double LogAxisLowest = 20.0;      // Hz at the first vertex
inline constexpr double LogAxisHighest = 20000.0;  // Hz at the last vertex

struct FrequencyAxis {
    int32_t Scale = 0;              // FrequencyScale: LinearScale or LogScale
    int32_t Vertices = 0;           // vertices per row
    int32_t TransformLength = 8192; // bins of the transform the rows come from
    int32_t SampleRate = 48000;
};

// The transform length of the analysis: half the block with the wide spectrum.
int32_t TransformLengthOf(int32_t fftSize, int32_t largeSpectrum);

// The frequency (Hz) that a vertex stands for; vertex may be fractional. On the
// log axis a row of fewer than two vertices stands for 20 Hz only.
double FrequencyAtVertex(const FrequencyAxis& axis, double vertex);
// The (fractional) vertex of a frequency: the inverse of FrequencyAtVertex. On the
// log axis a frequency at or below 0 Hz lies at minus infinity.
double VertexAtFrequency(const FrequencyAxis& axis, double frequency);

// Client x of a (fractional) vertex, and of a frequency.
double XOfVertex(double vertex);
double XOfFrequency(const FrequencyAxis& axis, double frequency);
