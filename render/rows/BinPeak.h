#pragma once
// The peak trace bin by bin, in dBFS: for each bin of the transform, the
// highest level the rows fed to the trace have shown there, held and falling
// as the trace's vertices are (render/rows/PeakTrace.h): peak hold keeps a
// bin's peak for PeakHoldSeconds and then lets it fall BinPeakFallDbPerSecond,
// never below the level taken last; max hold keeps it. It starts again, empty,
// on the trace's every new basis, and with a line of another transform length.
// A save writes it beside the spectrum it stands over. Portable.
//
// Threads: main thread only. The row scene (render/renderer/RowScene.h) writes
// it with every row 0 it feeds the trace, from the lines it copied out of the
// analysis output; the save reads it through the scene on the same thread, so
// nothing guards it.

#include "render/rows/PeakTrace.h"

#include <cstdint>
#include <vector>

// The dBFS scale's fall of the trace.
inline constexpr double BinPeakFallDbPerSecond = 20.0;

class CBinPeak {
public:
    // The bins from 0 Hz to half the rate of a line of a transform of
    // transformLength points whose 0 dBFS magnitude is fullScale, shown at
    // `now` (seconds): each bin rises to its level where that is at or above
    // its peak as it stands then. Nothing is taken while the basis names no
    // trace, nor from a line with no full scale. Allocates only when it starts
    // again. A line too short for the bins is passed over.
    void Take(const TraceBasis& basis, const std::vector<float>& line, int32_t transformLength, float fullScale,
              double now);
    // Each bin's peak at `now` in dBFS (minus infinity for one that never rose
    // above silence) into dbfs; false, with dbfs empty, while there is no peak
    // on this basis for a transform of transformLength points.
    bool DbfsAt(const TraceBasis& basis, int32_t transformLength, double now, std::vector<float>& dbfs) const;

private:
    bool Holds(const TraceBasis& basis, int32_t transformLength) const;
    void StartAgain(const TraceBasis& basis, int32_t transformLength);
    double FallSince(size_t bin, double from, double now) const;
    void FallTo(double now);

    TraceBasis Basis;
    int32_t Length = 0;
    bool Started = false;
    double TakenAt = 0.0;
    // Magnitudes against full scale (1 is 0 dBFS), so that rows of any gain
    // compare. Peak has fallen up to TakenAt; Floor is the level taken last.
    std::vector<float> Peak;
    std::vector<double> PeakAt;
    std::vector<float> Floor;
};
