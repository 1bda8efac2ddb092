#include "shell/Session.h"

#include "capture/Capture.h"
#include "render/renderer/Device.h"
#include "render/renderer/Renderer.h"
#include "settings/Settings.h"
#include "state/AppState.h"

// No pause is owed between the capture stop and the device's release: blocks
// are analysed on the capture thread only, which has ended when the stop
// succeeds, and which touches nothing more when it was left inside a driver
// call.
bool SaveSettingsAndStop() {
    SaveSettings();
    const bool captureStopped = CloseCapture();
    for (const Owned<CRenderer>& renderer : App.Renderers) ShutdownDevice(*renderer);
    return captureStopped;
}
