#include "shell/Session.h"

#include "capture/Capture.h"
#include "render/Device.h"
#include "settings/Settings.h"
#include "shell/ShutdownPause.h"

bool StopCaptureAndDevice() {
    SaveSettings();
    const bool captureStopped = CloseCapture();
    PauseForLastCallback();
    ShutdownDevice();
    return captureStopped;
}
