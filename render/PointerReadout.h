#pragma once
// The readout next to the pointer (render/overlay/lines/Readout.h gives its texts and place):
// what the picture shows under it, read from the rows the last build left, so a
// held picture is read as it is held. Main thread; Windows code only.
//
// A frame places the readout before its scene, so that a frame presenting only
// what changed knows the backing's box beforehand, and draws it in the scene;
// the renderer keeps the box the screen shows (CRenderer::ReadoutShown), so
// that such a frame takes the old readout away as well.

#include "state/values/IntRect.h"

#include <cstdint>
#include <string>

struct HWND__;
class CRenderer;

// Where the pointer is now (GetCursorPos), in window's client pixels, when that
// lies inside its client rectangle and no other window covers it there. A mouse
// message's own place is not enough: a window may be sent one with the pointer
// elsewhere (Wine does so with a pointer that rests outside it from the start).
bool PointerInClient(HWND__* window, int32_t& x, int32_t& y);

// What one frame shows of the readout: its text and its backing's box in
// client pixels; both empty when it shows none.
struct ReadoutPlacement {
    std::string Text;
    IntRect Backing;
};

// Before the frame's scene: the readout for the pointer where it is now, in
// the renderer's window and font, while App.PointerInside and the pointer is
// in the client (PointerInClient, checked at every frame; a pointer found
// outside lowers App.PointerInside), shortened to the client's width.
ReadoutPlacement PlacePointerReadout(CRenderer& renderer);
// Inside the scene, over everything else: the text in the help text's colour
// on its dark backing. Nothing for an empty placement.
void DrawPointerReadout(CRenderer& renderer, const ReadoutPlacement& placement);
