/*
 * Works out which transform bins each vertex of an axis takes its level from, and applies the
 * result to a row. EntryFor does the frequency arithmetic for both table makers, and MapLevels
 * follows the finished entries. A VertexMap holds tables by row length; AlignVertexMap must run
 * for the current axis before TableFor, which builds from the axis stored in the map.
 */
#include "render/rows/VertexBins.h"

#include "render/core/FrequencyAxis.h"
#include "state/values/DisplayModes.h"

#include <algorithm>
#include <cmath>

namespace {

VertexBins EntryFor(const FrequencyAxis& axis, int32_t vertex, double binWidth, int32_t lastBin) {
    const double centre = FrequencyAtVertex(axis, vertex) / binWidth;
    const double low = FrequencyAtVertex(axis, vertex - 0.5) / binWidth;
    const double high = FrequencyAtVertex(axis, vertex + 0.5) / binWidth;
    // The bins k with low <= k < high: neighbouring bands share none.
    // The linear axis's first band reaches below 0 Hz.
    const auto first = std::max(static_cast<int32_t>(std::ceil(low)), 0);
    // One past the band's last bin. A band from 2.3 to 4.6 gives first 3 and end 5, so bins 3 and
    // 4; one from 4.1 to 4.6 gives 5 and 5, so none.
    const auto end = std::min(static_cast<int32_t>(std::ceil(high)), lastBin + 1);
    VertexBins entry;
    entry.First = std::min(first, lastBin);
    entry.Count = std::max(end - first, 0);
    const auto lower = static_cast<int32_t>(std::floor(centre));
    // Lower stops one short of the last bin so that Lower + 1 can be read too; a centre past the
    // end then gets weight 1, the last bin itself.
    entry.Lower = std::clamp(lower, 0, std::max(lastBin - 1, 0));
    entry.Weight = lastBin > 0 ? static_cast<float>(std::clamp(centre - entry.Lower, 0.0, 1.0)) : 0.0f;
    return entry;
}

int32_t Interpolated(const VertexBins& entry, const int32_t* bins) {
    const float a = static_cast<float>(bins[entry.Lower]);
    // Returns before Lower + 1 is read: with a single bin the weight is 0 and there is no such
    // bin.
    if (entry.Weight == 0.0f) return bins[entry.Lower];
    const float b = static_cast<float>(bins[entry.Lower + 1]);
    // The cast drops the fraction: levels 10 and 20 at weight 0.25 give 12.
    return static_cast<int32_t>(a + entry.Weight * (b - a));
}

}  // namespace

std::vector<VertexBins> LogVertexBins(int32_t vertices, int32_t transformLength, int32_t sampleRate,
                                      int32_t binLimit) {
    std::vector<VertexBins> table;
    const int32_t lastBin = std::min(transformLength / 2, binLimit - 1);
    if (vertices <= 0 || transformLength <= 0 || sampleRate <= 0 || lastBin < 0) return table;
    const FrequencyAxis axis{LogScale, vertices, transformLength, sampleRate};
    const double binWidth = static_cast<double>(sampleRate) / transformLength;
    table.reserve(static_cast<size_t>(vertices));
    for (int32_t i = 0; i < vertices; ++i) table.push_back(EntryFor(axis, i, binWidth, lastBin));
    return table;
}

void MapLevels(const std::vector<VertexBins>& table, const int32_t* bins, int32_t* levels) {
    for (size_t i = 0; i < table.size(); ++i) {
        const VertexBins& entry = table[i];
        if (entry.Count >= 2) {
            levels[i] = *std::max_element(bins + entry.First, bins + entry.First + entry.Count);
            continue;
        }
        const int32_t level = Interpolated(entry, bins);
        // A lone bin can only raise the interpolated level, never lower it.
        levels[i] = entry.Count == 1 ? std::max(level, bins[entry.First]) : level;
    }
}

int32_t BinsKeptFor(int32_t vertices, int32_t fftSize) {
    // For 800 vertices and a transform of 4096 this is 2049, bins 0 to 2048.
    return std::clamp(std::max(vertices, fftSize / 2 + 1), 0, std::max(fftSize, 0));
}

std::vector<VertexBins> AxisVertexBins(const FrequencyAxis& axis, int32_t rowLength) {
    std::vector<VertexBins> table;
    const int32_t lastBin = rowLength / 2;
    if (axis.Vertices <= 0 || rowLength <= 0 || axis.SampleRate <= 0) return table;
    const double binWidth = static_cast<double>(axis.SampleRate) / rowLength;
    table.reserve(static_cast<size_t>(axis.Vertices));
    for (int32_t i = 0; i < axis.Vertices; ++i) table.push_back(EntryFor(axis, i, binWidth, lastBin));
    return table;
}

void AlignVertexMap(VertexMap& map, const FrequencyAxis& axis) {
    if (map.Vertices == axis.Vertices && map.Scale == axis.Scale && map.AxisLength == axis.TransformLength &&
        map.SampleRate == axis.SampleRate)
        return;
    map.Vertices = axis.Vertices;
    map.Scale = axis.Scale;
    map.AxisLength = axis.TransformLength;
    map.SampleRate = axis.SampleRate;
    // An empty table is what TableFor takes as not made yet.
    for (std::vector<VertexBins>& table : map.Tables) table.clear();
}

const std::vector<VertexBins>& TableFor(VertexMap& map, int32_t rowLength) {
    // Finds the smallest power of two that is at least rowLength: 1024 gives index 10. The table
    // is made for that power, so a length in between would get the next larger one's.
    int32_t index = 0;
    while (index < 30 && (int32_t{1} << index) < rowLength) ++index;
    std::vector<VertexBins>& table = map.Tables[index];
    if (table.empty())
        table = AxisVertexBins({map.Scale, map.Vertices, map.AxisLength, map.SampleRate}, int32_t{1} << index);
    return table;
}
