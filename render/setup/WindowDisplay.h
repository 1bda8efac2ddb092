#pragma once
// What one window shows the display in, as its renderer (render/renderer/Renderer.h)
// holds it: the client area its device covers and the rows are laid out in,
// the DPI of the monitor it is on, the rows that fit the area's height, and the
// History of those rows. Each window has its own, so that the saver's windows
// on monitors of other sizes and DPIs each lay out their own picture from the
// same analysis output. Portable, so that render/setup/DisplaySetup.h can turn it
// into the core's arguments on any build. Main thread only: the device code
// writes the area and the rows at each set-up and reset, the window procedure
// the DPI at each change of it, and everything that draws reads them.

#include "render/rows/RowHistory.h"
#include "state/values/Dpi.h"
#include "state/values/IntRect.h"

#include <cstdint>

struct WindowDisplay {
    IntRect ClientRect;
    int32_t Dpi = BaseDpi;
    int32_t RowCount = 600;
    CRowHistory History;
};
