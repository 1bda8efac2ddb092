#pragma once
// The full-screen Direct3D device of the saver, in place of the analyser's
// windowed one. Main thread.

#include <cstdint>

// Fills Platform.PresentParams for a full-screen device of the given size.
void FillSaverPresentParams(uint32_t width, uint32_t height);

// Creates the device over the whole screen with MainWindow as focus window and
// finishes the set-up as the analyser's device does. Device stays null when the
// display has no mode of the screen's size in X8R8G8B8 or creation fails.
void InitSaverDevice();
