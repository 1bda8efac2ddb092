#include "render/rows/LiveRow.h"

#include "state/AnalysisOutput.h"
#include "state/values/DisplayModes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

struct TakenLiveRow {
    bool Taken = false;
    int64_t Serial = 0;   // the ring's newest row when it was taken
    uint32_t Epoch = 0;
    int32_t Length = 0;   // the transform length of its bins
    float FullScale = 0.0f;   // its 0 dBFS magnitude
    std::vector<float> Line;
    std::vector<int32_t> Bins;    // its levels, as History would keep them
    // The scale Bins were kept on; they are made once per live row, not per read
    // (a log a bin on the dBFS scale).
    bool BinsKept = false;
    LevelScaleSetup BinsScale;
    std::vector<int32_t> Shown;   // on the log axis, mapped to the vertices
    std::vector<int32_t> Before;  // what row 0 showed before the take
};
TakenLiveRow Live;

bool Standing(const RowRing& ring, const RowSetup& setup) {
    return Live.Taken && RingMatches(ring, setup) && Live.Serial == ring.Newest && Live.Epoch == setup.Epoch;
}

// What row 0 shows now, the live row or History's, into Before.
void NoteShownBeforeTake(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history) {
    const int32_t* shown = LiveLevels(ring, setup);
    if (shown == nullptr) shown = ShownLevels(ring, setup, history, 0);
    Live.Before.assign(shown, shown + setup.Vertices);
}

// The pixel row a waterfall vertex of this level lies in, above its row's base:
// the rasteriser puts a vertex into the pixel whose centre is nearest.
float PixelRowOf(int32_t level) { return std::floor(static_cast<float>(level) / LevelsPerPixel + 0.5f); }

bool SameLook(int32_t before, int32_t now, RowMode mode, RowPalette palette) {
    if (mode == RowMode::Waterfall) return PixelRowOf(before) == PixelRowOf(now);
    return SpectrogramColour(before, palette) == SpectrogramColour(now, palette);
}

}  // namespace

bool DrawsTheSame(const int32_t* before, const int32_t* now, int32_t count, RowMode mode, RowPalette palette) {
    for (int32_t i = 1; i < count; ++i)
        if (before[i] != now[i] && !SameLook(before[i], now[i], mode, palette)) return false;
    return true;
}

bool TakeLiveRow(CAnalysisOutput& output, RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history) {
    if (RowModeOf(setup.WorkMode) == RowMode::Scope || setup.RowCount <= 0 || setup.Vertices <= 0 ||
        !RingMatches(ring, setup) || !HistoryFits(setup, history))
        return false;
    NoteShownBeforeTake(ring, setup, history);
    {
        const CAnalysisRead read(output);
        if (!read.LiveCurrent()) return false;
        CopyPadded(read.Live(), Live.Line, KeptBins(setup));
        Live.Length = read.LiveLength();
        Live.FullScale = read.LiveFullScale();
    }
    Live.BinsKept = false;
    Live.Taken = true;
    Live.Serial = ring.Newest;
    Live.Epoch = setup.Epoch;
    const int32_t* now = LiveLevels(ring, setup);
    return now != nullptr &&
           !DrawsTheSame(Live.Before.data(), now, setup.Vertices, RowModeOf(setup.WorkMode), PaletteOf(setup));
}

const int32_t* LiveLevels(RowRing& ring, const RowSetup& setup) {
    if (!Standing(ring, setup) || setup.Vertices <= 0) return nullptr;
    const bool kept = Live.BinsKept && Live.BinsScale.Scale == setup.Levels.Scale &&
                      Live.BinsScale.FloorDepth == setup.Levels.FloorDepth && Live.Bins.size() == Live.Line.size();
    if (!kept) {
        Live.Bins.resize(Live.Line.size());
        for (size_t i = 0; i < Live.Line.size(); ++i)
            Live.Bins[i] = KeptLevel(Live.Line[i], Live.FullScale, setup.Levels);
        Live.BinsKept = true;
        Live.BinsScale = setup.Levels;
    }
    if (Live.Bins.size() < static_cast<size_t>(setup.Vertices)) return nullptr;
    return LevelsOnAxis(ring, setup, Live.Bins.data(), Live.Length, Live.Shown);
}

float LiveFullScale(const RowRing& ring, const RowSetup& setup) {
    return Standing(ring, setup) ? Live.FullScale : 0.0f;
}
