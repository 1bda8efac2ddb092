#pragma once
// The dark, translucent rectangle the pointer's readout stands on, so that it
// reads clearly over the help lines and over lit rows alike. Its own quad and
// device states, apart from the text renderer's. Main thread; Windows code only.

#include "state/values/IntRect.h"

#include <cstddef>
#include <cstdint>

struct IDirect3DDevice9;

// Black at three quarters' opacity (ARGB).
inline constexpr uint32_t ReadoutBackingColour = 0xBF000000u;

// Blends colour (its alpha the opacity) over box, in client pixels, and puts
// back every device state it changed. True when the quad was drawn.
bool DrawReadoutBacking(IDirect3DDevice9* device, const IntRect& box, uint32_t colour = ReadoutBackingColour);

// A box of one colour, for the boxes below.
struct ColouredBox {
    IntRect Box;
    uint32_t Colour = 0;
};
// Up to MaxColouredBoxes boxes in one draw, in their order (a later one over
// an earlier one), blended as DrawReadoutBacking blends; empty boxes are left
// out. The level meter's bar is drawn so. True when anything was drawn.
inline constexpr size_t MaxColouredBoxes = 4;
bool DrawColouredBoxes(IDirect3DDevice9* device, const ColouredBox* boxes, size_t count);
