#pragma once
// The text overlay's lines at the top left: the help text, wrapped to the
// client width, then the status, peak and hold lines, each on a line of its own.
// Portable.

#include "state/values/Dpi.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Left edge and top of the first line, and the room kept free at the right
// edge, at 96 DPI (scaled by the dpi the functions below are given).
inline constexpr int32_t OverlayLeft = 10;
inline constexpr int32_t OverlayTop = 10;
inline constexpr int32_t OverlayRightMargin = 10;

// Width in pixels of text as the font lays it out.
using TextMeasure = std::function<int32_t(const std::string&)>;

// The help text on as many lines as the client width needs. A line breaks only
// after the ", " between two keys (the comma stays on the line) or after the
// "Keyboard controls: " before the first, never inside a key's "'x' - name"; a
// key wider than the whole room has a line of its own. Where the whole text fits
// it is one line, the text itself.
std::vector<std::string> WrapHelpText(const std::string& text, int32_t clientWidth, const TextMeasure& measure,
                                      int32_t dpi = BaseDpi);

// Top of overlay line `index` (0 the first help line).
int32_t OverlayLineTop(int32_t index, int32_t lineHeight, int32_t dpi = BaseDpi);
