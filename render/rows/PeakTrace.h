#pragma once
// The peak trace over the waterfall's newest curve: for each vertex the highest
// level row 0 has shown. Peak hold keeps a vertex's peak for PeakHoldSeconds,
// then lets it fall at a steady rate, never below the level taken last; max
// hold keeps it until the trace starts again. The trace starts again, empty,
// whenever what its vertices stand for changes (TraceBasis). Portable.
//
// Threads: main thread only; each row scene (render/renderer/RowScene.h) holds one and
// feeds it every row 0 it shows, live or pushed, in both spectrum modes.

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr double PeakHoldSeconds = 1.0;
// A falling peak moves at whole multiples of this many seconds on the clock,
// every vertex at once: a falling trace owes a frame a step at most, whatever
// its rate and however many vertices cross a pixel row at other times.
inline constexpr double TraceFallStep = 0.05;

// What the trace's vertices stand for: a trace taken on another basis is
// meaningless there and starts again. Kind is PeakHold or MaxHold (App.PeakTrace);
// Resets is App.PeakTraceEpoch, moved on by C, M and I. The level scale and
// floor name the units its levels are in (render/core/LevelScale.h).
struct TraceBasis {
    int32_t Kind = 0;
    int32_t LevelScale = 0;
    int32_t FloorDepth = 0;
    int32_t FrequencyScale = 0;
    int32_t Vertices = 0;
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
    int32_t TransformLength = 0;
    int32_t RowStep = 0;   // the history's, in samples (T)
    uint32_t Resets = 0;
    bool operator==(const TraceBasis&) const = default;
};

class CPeakTrace {
public:
    // Row 0's basis.Vertices levels as shown at `now` (seconds), from a line
    // whose 0 dBFS magnitude is fullScale: each vertex rises to its level
    // where that is higher than the trace there, and keeps the full scale it
    // rose in. fall is the peak hold's fall in levels a second. Nothing is
    // taken while the basis names no trace.
    void Take(const TraceBasis& basis, const int32_t* levels, float fullScale, double now, float fall);
    // The trace's basis.Vertices levels at `now`, valid until the next call;
    // null while there is no trace on this basis or nothing was taken yet.
    const int32_t* LevelsAt(const TraceBasis& basis, double now, float fall);
    // The 0 dBFS magnitude of the line each vertex's peak was taken from, so
    // that a peak reads the level it was, whatever the gain of the rows since;
    // null where LevelsAt is.
    const float* FullScales(const TraceBasis& basis) const;
    // Seconds from `now` until the trace may next move: the next fall step at
    // which a peak above the curve is past its hold; negative while it stands
    // still whatever the time.
    double SecondsToNextMove(const TraceBasis& basis, double now, float fall) const;

private:
    bool Holds(const TraceBasis& basis) const;
    void StartAgain(const TraceBasis& basis);
    float LevelOf(size_t vertex, double now, float fall) const;

    TraceBasis Basis;
    bool Started = false;
    std::vector<float> Peak;      // the level each vertex rose to last
    std::vector<double> PeakAt;   // when (seconds)
    std::vector<float> Floor;     // the level taken last: the trace falls no lower
    std::vector<float> PeakFullScale;
    std::vector<int32_t> Shown;
};
