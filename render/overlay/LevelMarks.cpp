#include "render/overlay/LevelMarks.h"

#include "render/core/LevelScale.h"
#include "render/core/RowLayout.h"

#include <cmath>

namespace {

// The height of a 0 dBFS curve above its row: the waterfall's top level.
constexpr double TopHeight = DbfsTopLevel / LevelsPerPixel;

// At 96 DPI: the labels' gap from the curve's left edge; the key's size, the
// room at its right for the level meter, and the gap to its labels.
constexpr int32_t LabelIndent = 3;
constexpr int32_t LabelBoxWidth = 60;
constexpr int32_t KeyWidth = 12;
constexpr int32_t KeyHeight = 120;
constexpr int32_t KeyRightRoom = 40;
constexpr int32_t KeyLabelGap = 4;

// The client row where the newest row's curve stands at dbfs.
int32_t RowOfLevel(const LevelMarkSetup& setup, int32_t dbfs) {
    const double t = (dbfs + setup.FloorDepth) / static_cast<double>(setup.FloorDepth);
    const double y = RowBottom + TopHeight * t;
    return setup.ClientRect.bottom - static_cast<int32_t>(std::lround(y));
}

// 10, 20 or 40 dB: the first whose labels stand a line of text apart.
int32_t LabelStep(const LevelMarkSetup& setup) {
    for (const int32_t step : {10, 20, 40})
        if (TopHeight * step / setup.FloorDepth >= setup.LineHeight) return step;
    return 40;
}

}  // namespace

std::string LevelMarkText(int32_t dbfs, bool unit) {
    return std::to_string(dbfs) + (unit ? " dBFS" : "");
}

WaterfallLevelMarks LayoutWaterfallLevels(const LevelMarkSetup& setup) {
    WaterfallLevelMarks marks;
    if (setup.Vertices < 2 || setup.FloorDepth <= 0) return marks;
    marks.LineLeft = setup.ClientRect.left + RowLeft;
    marks.LineRight = marks.LineLeft + RowStep * (setup.Vertices - 1);
    const int32_t left = marks.LineLeft + DpiScaled(LabelIndent, setup.Dpi);
    const int32_t width = DpiScaled(LabelBoxWidth, setup.Dpi);
    for (int32_t dbfs = 0; dbfs >= -setup.FloorDepth; dbfs -= LabelStep(setup)) {
        const int32_t row = RowOfLevel(setup, dbfs);
        marks.LineRows.push_back(row);
        marks.Labels.push_back({LevelMarkText(dbfs, false), {left, row - setup.LineHeight, left + width, row}});
    }
    const int32_t top = marks.LineRows.front() - setup.LineHeight;
    marks.Labels.push_back({"dBFS", {left, top - setup.LineHeight, left + width, top}});
    return marks;
}

ColourKey LayoutColourKey(const LevelMarkSetup& setup, int32_t top,
                          const std::function<int32_t(const std::string&)>& measure) {
    ColourKey key;
    const int32_t right = setup.ClientRect.right - DpiScaled(KeyRightRoom, setup.Dpi);
    const int32_t keyTop = top + setup.LineHeight / 2;
    key.Box = {right - DpiScaled(KeyWidth, setup.Dpi), keyTop, right, keyTop + DpiScaled(KeyHeight, setup.Dpi)};
    const int32_t labelRight = key.Box.left - DpiScaled(KeyLabelGap, setup.Dpi);
    const auto labelAt = [&](const std::string& text, int32_t middle) {
        const int32_t width = measure(text);
        const int32_t labelTop = middle - setup.LineHeight / 2;
        key.Labels.push_back({text, {labelRight - width, labelTop, labelRight, labelTop + setup.LineHeight}});
    };
    labelAt(LevelMarkText(0, true), key.Box.top);
    labelAt(LevelMarkText(-setup.FloorDepth, true), key.Box.bottom);
    return key;
}
