#pragma once
// What the analyser and the saver's full-screen run share at the two ends of
// their lives: the exit code of a failed start, and the shutdown steps up to
// the device.

#include <cstdint>

// Exit code when the window class or the main window cannot be made, and when
// the analyser gets no device.
inline constexpr int32_t StartFailedExitCode = static_cast<int32_t>(0x80004005);

// Saves the settings, stops the capture and releases the device, in that order.
// False when the capture stop gave up on a driver call that has not returned:
// the caller then ends the process with EndProcessLeavingCapture once its own
// last steps are done.
bool SaveSettingsAndStop();
