#pragma once
// The analyser shell's test: stand-ins (recorded in Fakes) for the parts that the
// window, frame loop, commands and start-up drive.

#include "tests/win/fake_parts_test.h"

// Back to the state of a freshly loaded program, with no calls recorded; also
// empties the thread's message queue, a stale WM_QUIT included, and lowers the
// frame loop's wake event.
void ResetShellState();
