#pragma once
// The dark, translucent rectangle the pointer's readout stands on, so that it
// reads clearly over the help lines and over lit rows alike. Its own quad and
// device states, apart from the text renderer's. Main thread; Windows code only.

#include "state/values/IntRect.h"

#include <cstdint>

struct IDirect3DDevice9;

// Black at three quarters' opacity (ARGB).
inline constexpr uint32_t ReadoutBackingColour = 0xBF000000u;

// Blends colour (its alpha the opacity) over box, in client pixels, and puts
// back every device state it changed. True when the quad was drawn.
bool DrawReadoutBacking(IDirect3DDevice9* device, const IntRect& box, uint32_t colour = ReadoutBackingColour);
