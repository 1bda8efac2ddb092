#include "shell/Session.h"

#include "capture/Capture.h"
#include "render/Device.h"
#include "settings/Settings.h"
#include "shell/ShutdownPause.h"

void StopCaptureAndDevice() {
    SaveSettings();
    CloseCapture();
    PauseForLastCallback();
    ShutdownDevice();
}
