#include "shell/loop/ModalLoops.h"

#include "render/renderer/Renderer.h"
#include "shell/loop/FrameLoop.h"
#include "state/AppState.h"

void EnterModalLoop() {
    if (App.OpenModalLoops++ == 0 && App.MainWindow != nullptr)
        SetTimer(App.MainWindow, ModalLoopTimerId, ModalLoopTickMilliseconds, nullptr);
}

void LeaveModalLoop() {
    // An end without a start (a loop that began before the window was ours) is
    // not counted: it would stop the timer under a loop still open.
    if (App.OpenModalLoops == 0) return;
    if (--App.OpenModalLoops == 0 && App.MainWindow != nullptr) KillTimer(App.MainWindow, ModalLoopTimerId);
}

void ModalLoopTick() {
    // A loop before the device exists or after it is gone has no display under it.
    const CRenderer* renderer = MainRenderer();
    if (renderer == nullptr || renderer->Device == nullptr) return;
    IdleStep(AboutRequests::Leave);
}
