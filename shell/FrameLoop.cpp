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
// or size are never shown in the new one. The buffers still hold the old mode's
// rows, so the same step rebuilds them: with no sound arriving nothing else would.
void ModeChangeStep() {
    const int32_t mode = App.RequestedMode;
    App.ModeChangePending = 0;
    App.WorkMode = mode;
    ClearAnalysis();
    ClearHistory();
    App.GeometryDirty.store(1, std::memory_order_release);
}

// The dialog covered part of the window, and no frame was drawn while it was open.
void ShowAboutBox() {
    CAboutBox box;
    box.DoModal(App.MainWindow);
    App.FrameNeeded = 1;
}

// Between two changes every frame would be the same picture: only a changed
// one is drawn. The device is watched on every step all the same, so a lost
// one is noticed and reset without waiting for a change.
void FrameStep() {
    if (!DeviceReadyToDraw() || !App.FrameNeeded) return;
    App.FrameNeeded = 0;
    RenderFrame();
}

}  // namespace

void IdleStep(bool aboutAllowed) {
    // The frame comes first, so everything below shows in the next frame.
    FrameStep();

    if (App.ResizePending) {
        App.ResizePending = 0;
        ResetDevice();
        ModeChangeStep();
    } else if (App.ModeChangePending) {
        ModeChangeStep();
    }

    // Cleared before the rebuild: a block finishing during it leaves the flag
    // up for one more rebuild in the next step.
    if (App.GeometryDirty.exchange(0, std::memory_order_acquire) != 0) {
        BuildGeometry();
        App.FrameNeeded = 1;
    }

    if (aboutAllowed && App.AboutRequested) {
        App.AboutRequested = 0;
        ShowAboutBox();
    }
}

int32_t RunFrameLoop(bool aboutAllowed) {
    MSG message{};
    do {
        // Polling, never waiting: the idle step must see new blocks and a lost
        // device as they come.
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
