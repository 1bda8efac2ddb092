#pragma once
// How the logarithmic axis (render/core/FrequencyAxis.h) takes each vertex's level
// from a row's transform bins. Portable.
//
// Vertex i stands for the band from f(i - 1/2) to f(i + 1/2). Where the band
// holds more than one bin the vertex shows the largest of them, so that a narrow
// tone shows at full height at every width. Where it holds less, towards the low
// end, the vertex interpolates between the two bins nearest its own frequency, so
// that the low end runs smooth instead of in steps; a bin that lies inside such a
// band still raises its vertex to the bin's level, so that one vertex shows each
// bin at its full height there too. The table is made once per width and
// transform length; mapping a row reads it and nothing else.

#include "render/core/FrequencyAxis.h"

#include <cstdint>
#include <vector>

struct VertexBins {
    int32_t First = 0;    // the band's bins, First to First + Count - 1
    int32_t Count = 0;
    int32_t Lower = 0;    // with fewer than two: interpolate between Lower and Lower + 1
    float Weight = 0.0f;  // the share of Lower + 1
};

// The table for rows of `vertices` vertices from a transform of transformLength
// bins at sampleRate. No entry reads a bin at or past binLimit, nor past the
// transform's half (the bins above it mirror those below).
std::vector<VertexBins> LogVertexBins(int32_t vertices, int32_t transformLength, int32_t sampleRate,
                                      int32_t binLimit);

// The level of each of the table's vertices from a row's bins.
void MapLevels(const std::vector<VertexBins>& table, const int32_t* bins, int32_t* levels);

// How many entries of each History row to keep so that either axis can draw it:
// the row's vertices, and every bin up to the half of the longest transform.
int32_t BinsKeptFor(int32_t vertices, int32_t fftSize);

// The table that draws rows from a transform of rowLength bins on axis (its
// scale, width and transform length): each vertex takes the bins of the band
// it stands for, as on the log axis, so that a row made at another size or
// with the other width of spectrum shows its own bins at their frequencies.
// No entry reads a bin past the row's half.
std::vector<VertexBins> AxisVertexBins(const FrequencyAxis& axis, int32_t rowLength);

// The tables of the current axis, one for each row transform length met, made
// when first needed and kept until the axis changes.
struct VertexMap {
    int32_t Vertices = -1;
    int32_t Scale = -1;
    int32_t AxisLength = 0;
    int32_t SampleRate = 0;
    // By log2 of the row's transform length; empty until needed.
    std::vector<VertexBins> Tables[31];
};

// Forgets map's tables unless they were made for this axis.
void AlignVertexMap(VertexMap& map, const FrequencyAxis& axis);
// The table for rows from a transform of rowLength bins (a power of two), made
// now if it was not yet.
const std::vector<VertexBins>& TableFor(VertexMap& map, int32_t rowLength);
