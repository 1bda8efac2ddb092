#pragma once
// Where a dialog goes when it is centred: over its reference rectangle (the
// owner's window, or the work area), then pulled inside the work area.

#include "state/values/IntRect.h"

#include <cstdint>

struct IntPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

// Top-left corner for a dialog of width x height. Each halving truncates toward
// zero; an edge past the work area's left or top wins over one past its right
// or bottom.
IntPoint CentredPosition(const IntRect& reference, const IntRect& workArea, int32_t width, int32_t height);
