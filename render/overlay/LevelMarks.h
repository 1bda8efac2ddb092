#pragma once
// The dBFS scale's marks in the overlay: in the waterfall, level labels at the
// left edge of the newest curve with dim lines across the newest row at their
// levels; in the spectrogram, a colour key at the top right. Text space is
// client pixels with the origin at the top-left corner and y downward.
// Portable.

#include "render/overlay/Labels.h"
#include "state/values/Dpi.h"
#include "state/values/IntRect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The dim lines' colour (ARGB): visible over black, quieter than any curve.
inline constexpr uint32_t LevelLineColour = 0xFF3C3C3C;

struct LevelMarkSetup {
    IntRect ClientRect;
    int32_t FloorDepth = 120;   // dB below full scale
    int32_t Vertices = 0;       // of a row
    int32_t LineHeight = 16;    // of the font
    int32_t Dpi = BaseDpi;
};

// "-40 dBFS" style: a level on the scale, whole dB.
std::string LevelMarkText(int32_t dbfs, bool unit);

// The waterfall's labels: 0, -10, -20 ... down to the floor, every 10 dB where
// a line of text fits between two, else every 20 or 40, each standing on its
// line at the newest curve's left edge; "dBFS" over the top one. LineRows gets
// the client row of each label's line, from the row's first vertex to its last.
struct WaterfallLevelMarks {
    std::vector<AxisLabel> Labels;
    std::vector<int32_t> LineRows;
    int32_t LineLeft = 0;
    int32_t LineRight = 0;
};
WaterfallLevelMarks LayoutWaterfallLevels(const LevelMarkSetup& setup);

// The spectrogram's key: a gradient 12 x 120 pixels at 96 DPI (scaled with the
// DPI), its top below `top`, its right edge clear of the client's right edge by
// room for the level meter; "0 dBFS" beside its top and the floor beside its
// bottom, to its left.
struct ColourKey {
    IntRect Box;
    std::vector<AxisLabel> Labels;
};
ColourKey LayoutColourKey(const LevelMarkSetup& setup, int32_t top, const std::function<int32_t(const std::string&)>& measure);
