#pragma once
// The full-screen Direct3D device of the saver, in place of the analyser's
// windowed one. Main thread.

class CRenderer;

// Creates the device over the whole screen with the renderer's window as focus
// window and finishes the set-up as the analyser's device does. Device stays
// null when the display has no mode of the screen's size in X8R8G8B8 or
// creation fails.
void InitSaverDevice(CRenderer& renderer);
