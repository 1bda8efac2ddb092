#include "shell/Session.h"

#include "capture/Capture.h"
#include "render/Device.h"
#include "settings/Settings.h"

#include <windows.h>

void StopCaptureAndDevice() {
    SaveSettings();
    CloseCapture();
    // No capture callback may still be running when the arrays and the device
    // objects go away.
    Sleep(100);
    ShutdownDevice();
}
