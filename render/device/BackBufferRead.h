#pragma once
// The back buffer's pixels read back into memory: GetRenderTargetData into a
// system-memory surface of the same size and format, so the picture is the one
// drawn, not what the screen shows (a window over it, a pointer, a readout
// never presented). Main thread; the device must not be inside a scene.

#include "state/values/PictureBits.h"

#include <d3d9.h>

// False when the back buffer cannot be read (a lost device, a format other
// than 32-bit or 16-bit RGB, no memory for the surface).
bool ReadBackBuffer(IDirect3DDevice9* device, PictureBits& picture);
