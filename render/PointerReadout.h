#pragma once
// The readout next to the pointer (render/overlay/Readout.h gives its texts and place):
// what the picture shows under it, read from the rows the last build left, so a
// held picture is read as it is held. Main thread; Windows code only.

#include <cstdint>
#include <string>

struct HWND__;
class CRenderer;

// Where the pointer is now (GetCursorPos), in window's client pixels, when that
// lies inside its client rectangle and no other window covers it there. A mouse
// message's own place is not enough: a window may be sent one with the pointer
// elsewhere (Wine does so with a pointer that rests outside it from the start).
bool PointerInClient(HWND__* window, int32_t& x, int32_t& y);

// Draws the readout in the renderer's window and font while App.PointerInside
// and the pointer is in the client now (PointerInClient, checked at every frame; a pointer found outside lowers
// App.PointerInside): in the help text's colour on a dark backing, over
// everything else, shortened to the client's width. Returns the text drawn
// (empty when none).
std::string DrawPointerReadout(CRenderer& renderer);
