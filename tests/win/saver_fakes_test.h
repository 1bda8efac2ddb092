#pragma once
// The saver shell's test: stand-ins (recorded in Fakes) for the parts that the
// saver's entry and full-screen run drive.

#include "saver/core/SaverPointer.h"
#include "tests/win/fake_parts_test.h"

// A fresh program state: App's settings, flags and handles as at load time, the
// pointer record of App.MainWindow, the fakes, and an empty message queue.
void ResetSaverState();

// What a full-screen window keeps of where the pointer rests; none seen when
// the window keeps nothing.
PointerRest PointerRestOf(HWND window);
