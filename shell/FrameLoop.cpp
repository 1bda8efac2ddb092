#include "shell/FrameLoop.h"

#include "about/AboutBox.h"
#include "analysis/BlockAnalysis.h"
#include "render/Device.h"
#include "render/Frame.h"
#include "render/Geometry.h"
#include "render/RowHistory.h"
#include "state/AppState.h"

#include <windows.h>

namespace {

// Installs the requested mode on empty arrays and rows: lines of the old mode
// or size are never shown in the new one.
void ModeChangeStep() {
    const int32_t mode = App.RequestedMode;
    App.ModeChangePending = 0;
    App.WorkMode = mode;
    ClearAnalysis();
    ClearHistory();
}

void ShowAboutBox() {
    CAboutBox box;
    box.DoModal(App.MainWindow);
}

}  // namespace

void IdleStep(bool aboutAllowed) {
    // The frame comes first, so everything below shows in the next frame.
    RenderFrame();

    if (App.ResizePending) {
        App.ResizePending = 0;
        ResetDevice();
        ModeChangeStep();
    } else if (App.ModeChangePending) {
        ModeChangeStep();
    }

    // Cleared before the rebuild: a block finishing during it leaves the flag
    // up for one more rebuild in the next step.
    if (App.GeometryDirty.exchange(0, std::memory_order_acquire) != 0) BuildGeometry();

    if (aboutAllowed && App.AboutRequested) {
        App.AboutRequested = 0;
        ShowAboutBox();
    }
}

int32_t RunFrameLoop(bool aboutAllowed) {
    MSG message{};
    do {
        // Polling, never waiting: the idle step must keep the frames coming.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else {
            IdleStep(aboutAllowed);
        }
        Sleep(1);
    } while (message.message != WM_QUIT);
    return static_cast<int32_t>(message.wParam);
}
