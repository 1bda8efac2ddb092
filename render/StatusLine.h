#pragma once
// The line under the help line that names the sound source in use, and says so
// while it is not delivering: a frozen picture is never taken for a silent one.
// Drawn at text level 0 only, in the help line's font and colour. Main thread;
// Windows code only.

#include "state/SourceChoice.h"

#include <string>

// "Input ('i'): " and the source, with " - waiting for the device" while it
// does not deliver. A device's name is UTF-8, as the choice keeps it.
std::string StatusLineText(const SourceChoice& source, bool delivering);

// Draws App.Source's line, with the delivering state App.SourceDelivering
// holds now, one line below the help line.
void DrawStatusLine();

// True when a frame is owed because the line would now read otherwise than
// when it was last drawn (the capture side wakes the frame loop when its
// delivering state changes). False while the text level hides the line.
bool StatusLineOutdated();
