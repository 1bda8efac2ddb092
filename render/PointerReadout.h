#pragma once
// The readout next to the pointer (render/overlay/Readout.h gives its texts and place):
// what the picture shows under it, read from the rows the last build left, so a
// held picture is read as it is held. Main thread; Windows code only.

#include <string>

// Draws the readout for App.PointerX, App.PointerY while App.PointerInside,
// in the help text's colour over a shadow in the background's; returns the text
// drawn (empty when none).
std::string DrawPointerReadout();
