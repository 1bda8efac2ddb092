#pragma once
// One frame of a renderer (render/renderer/Renderer.h): rows, axis labels, help line,
// present. Main thread.

#include "state/values/PictureBits.h"

#include <cstdint>

class CRenderer;

// Draws and presents one frame, when the device can draw. False when no frame
// was presented (the device cannot draw, or the scene or the present failed).
bool RenderFrame(CRenderer& renderer);
// A frame whose only changes are the live row (render/LiveRow.h), the level
// meter's bar (render/renderer/MeterView.h) and the pointer's readout
// (render/PointerReadout.h, which reads the live row and follows the
// pointer): only the rectangle around the old and the new row 0 (unless
// withRow is false: the row owes the frame nothing), the bar where it changed
// and the readout's old and new backing is drawn again, from the picture
// cache, and presented; nothing at all when none of them changed in this
// window. A whole frame (RenderFrame) where that cannot be done: no cache, a
// swap effect that cannot present a rectangle (the full-screen saver's), no
// live row standing.
bool RenderLiveFrame(CRenderer& renderer, bool withRow);
// Watches the device: while it is marked lost, asks it whether it may draw
// again, and sends one that can be reset down the resize path. True when a frame
// can be drawn now. Runs on every idle step, whether or not a frame is due.
bool DeviceReadyToDraw(CRenderer& renderer);
// textBottom: the client row below the overlay's top lines, 0 where they are
// not drawn; the spectrogram's time labels keep below it.
void DrawAxisLabels(CRenderer& renderer, int32_t textBottom = 0);
// The picture as the display draws it, without the pointer's readout, read
// back from the back buffer at the client's size; the frame after it draws the
// screen's picture again. False when the device cannot draw or be read.
bool TakePicture(CRenderer& renderer, PictureBits& picture);
