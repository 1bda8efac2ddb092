/*
 * Copies the latest published line out of the analysis output and turns it into row 0's vertex
 * levels, leaving History alone. Take notes what row 0 shows, then copies the line and stamps it
 * with the ring's serial and epoch. Standing compares those stamps, so a pushed row or a new epoch
 * retires the live row with no call here. Levels makes the line's levels on first need and maps
 * them onto the axis.
 */
#include "render/rows/LiveRow.h"

#include "state/AnalysisOutput.h"
#include "state/values/DisplayModes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

bool DrawsTheSame(const int32_t* before, const int32_t* now, int32_t count, RowMode mode, RowPalette palette) {
    for (int32_t i = 1; i < count; ++i)
        if (!LooksTheSame(before[i], now[i], mode, palette)) return false;
    return true;
}

bool CLiveRow::Standing(const RowRing& ring, const RowSetup& setup) const {
    return Taken && RingMatches(ring, setup) && Serial == ring.Newest && Epoch == setup.Epoch;
}

// What row 0 shows now, the live row or History's, into Before.
void CLiveRow::NoteShownBeforeTake(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history) {
    const int32_t* shown = Levels(ring, setup);
    if (shown == nullptr) shown = ShownLevels(ring, setup, history, 0);
    // A copy, because the pointer may lead into Bins or Shown, which the Levels call at the end of
    // Take writes over.
    Before.assign(shown, shown + setup.Vertices);
}

bool CLiveRow::Take(CAnalysisOutput& output, RowRing& ring, const RowSetup& setup,
                    const std::vector<int32_t>& history) {
    if (RowModeOf(setup.WorkMode) == RowMode::Scope || setup.RowCount <= 0 || setup.Vertices <= 0 ||
        !RingMatches(ring, setup) || !HistoryFits(setup, history))
        return false;
    NoteShownBeforeTake(ring, setup, history);
    {
        const CAnalysisRead read(output);
        // Line and its stamps are still those of the earlier take here, so a live row that stood
        // goes on standing.
        if (!read.LiveCurrent()) return false;
        CopyPadded(read.Live(), Line, KeptBins(setup));
        Length = read.LiveLength();
        LineFullScale = read.LiveFullScale();
    }
    BinsKept = false;
    Taken = true;
    Serial = ring.Newest;
    Epoch = setup.Epoch;
    const int32_t* now = Levels(ring, setup);
    return now != nullptr &&
           !DrawsTheSame(Before.data(), now, setup.Vertices, RowModeOf(setup.WorkMode), PaletteOf(setup));
}

const int32_t* CLiveRow::Levels(RowRing& ring, const RowSetup& setup) {
    if (!Standing(ring, setup) || setup.Vertices <= 0) return nullptr;
    const bool kept = BinsKept && BinsScale.Scale == setup.Levels.Scale &&
                      BinsScale.FloorDepth == setup.Levels.FloorDepth && Bins.size() == Line.size();
    // A change of scale or floor between takes makes the levels anew from Line, which keeps the
    // plain magnitudes.
    if (!kept) {
        Bins.resize(Line.size());
        for (size_t i = 0; i < Line.size(); ++i) Bins[i] = KeptLevel(Line[i], LineFullScale, setup.Levels);
        BinsKept = true;
        BinsScale = setup.Levels;
    }
    if (Bins.size() < static_cast<size_t>(setup.Vertices)) return nullptr;
    return LevelsOnAxis(ring, setup, Bins.data(), Length, Shown);
}

const std::vector<float>* CLiveRow::Magnitudes(const RowRing& ring, const RowSetup& setup) const {
    return Standing(ring, setup) ? &Line : nullptr;
}

float CLiveRow::FullScale(const RowRing& ring, const RowSetup& setup) const {
    return Standing(ring, setup) ? LineFullScale : 0.0f;
}
