#pragma once
// The live row: what the newest row of the spectrogram and the waterfall shows
// between two history rows, made from the latest samples at every short buffer
// (state/AnalysisOutput.h). A live row stands for the ring's newest row
// until the next history row is pushed; from then on row 0 shows that row from
// History, until a live row newer than it comes. History, the ring and the
// picture cache are not changed by a live row. Portable; main thread only.

#include "render/core/RowGeometry.h"
#include "render/rows/RowRing.h"
#include "state/AnalysisOutput.h"

#include <cstdint>
#include <vector>

// The live row one scene has taken for its ring's newest row. Every window's
// scene holds its own: each takes the same published row from the output,
// which a take leaves there for the others (nothing is consumed but the
// frame loop's one LiveDirty take, state/AnalysisOutput.h).
class CLiveRow {
public:
    // Takes the live row the capture thread published in output (after
    // LiveDirty), for the ring's newest row. True when row 0 now draws other
    // pixels than before it was taken (DrawsTheSame): a live row that looks
    // like the row on screen owes no frame. Nothing is taken in the
    // oscilloscope, or before the ring holds setup's rows.
    bool Take(CAnalysisOutput& output, RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history);

    // The Vertices levels row 0 shows from the live row on setup's axis, valid
    // until the next call; null while no live row stands for the ring's newest row.
    const int32_t* Levels(RowRing& ring, const RowSetup& setup);
    // The 0 dBFS magnitude of the live row standing for row 0; 0 while none stands.
    float FullScale(const RowRing& ring, const RowSetup& setup) const;
    // The magnitudes of the live row standing for row 0 (the bins kept of
    // them) and the transform length they come from; null while none stands.
    const std::vector<float>* Magnitudes(const RowRing& ring, const RowSetup& setup) const;
    int32_t TransformLength() const { return Length; }

private:
    bool Standing(const RowRing& ring, const RowSetup& setup) const;
    void NoteShownBeforeTake(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history);

    bool Taken = false;
    int64_t Serial = 0;   // the ring's newest row when it was taken
    uint32_t Epoch = 0;
    int32_t Length = 0;   // the transform length of its bins
    float LineFullScale = 0.0f;   // its 0 dBFS magnitude
    std::vector<float> Line;
    std::vector<int32_t> Bins;    // its levels, as History would keep them
    // The scale Bins were kept on; they are made once per live row, not per read
    // (a log a bin on the dBFS scale).
    bool BinsKept = false;
    LevelScaleSetup BinsScale;
    std::vector<int32_t> Shown;   // on the log axis, mapped to the vertices
    std::vector<int32_t> Before;  // what row 0 showed before the take
};

// Whether row 0 drawn from levels `now` would look as drawn from `before`, both
// of count vertices on the same axis: in the waterfall every vertex in the same
// pixel row (the live curve's colour is solid), in the spectrogram every vertex
// in the same colour (its height is fixed). Levels that differ below a pixel
// or a colour step are the same picture; so is vertex 0, drawn at a fixed level.
// Equal levels are passed over first, so a quiet row costs a comparison a vertex.
bool DrawsTheSame(const int32_t* before, const int32_t* now, int32_t count, RowMode mode, RowPalette palette);
