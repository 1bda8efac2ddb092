#include "shell/loop/FrameLoop.h"

#include "about/AboutBox.h"
#include "analysis/BlockAnalysis.h"
#include "capture/Capture.h"
#include "render/renderer/Device.h"
#include "render/Frame.h"
#include "render/renderer/Renderer.h"
#include "render/renderer/RowScene.h"
#include "render/StatusLine.h"
#include "shell/loop/ModalLoops.h"
#include "state/AppState.h"
#include "state/FrameLoopWake.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

namespace {

// A bound on the messages handled in one pass; far above any real stream.
constexpr int MaxMessagesPerPass = 256;

// Installs the requested mode on empty arrays and rows: lines of the old mode
// or size are never shown in the new one. The buffers still hold the old mode's
// rows, so the same step rebuilds them: with no sound arriving nothing else would.
// A held picture is let go: what it held is gone.
void ModeChangeStep() {
    const int32_t mode = App.RequestedMode;
    App.ModeChangePending = 0;
    App.PictureHeld = 0;
    App.WorkMode = mode;
    ClearAnalysis();
    for (const Owned<CRenderer>& renderer : App.Renderers) renderer->Scene.ClearHistory();
    App.Analysis.RaiseGeometryDirty();
}

// The display goes on while the box is open (shell/loop/ModalLoops.h); one more
// frame once it is gone leaves nothing of it behind.
void ShowAboutBox() {
    CAboutBox box;
    EnterModalLoop();
    box.DoModal(App.MainWindow);
    LeaveModalLoop();
    App.FrameNeeded = 1;
}

using Clock = CPointerFramePacing::Clock;

// A minimised window, or one whose client area has no size, shows nothing:
// no frame is drawn for it, and what was owed is drawn whole as soon as it
// shows again.
bool NothingShown() {
    HWND window = App.MainWindow;
    if (window == nullptr) return false;
    if (IsIconic(window)) return true;
    RECT client{};
    return GetClientRect(window, &client) && (client.right <= client.left || client.bottom <= client.top);
}

bool FrameOwed(Clock::time_point now) {
    return App.FrameNeeded || App.LiveFrameNeeded || App.MeterFrameNeeded ||
           (App.PointerFrames.MovesOwed() && now >= App.PointerFrames.Due());
}

// Between two changes every frame would be the same picture: only a changed
// one is drawn. The device is watched on every step all the same, so a lost
// one is noticed and reset without waiting for a change. Pointer moves ride on
// the next frame, and have one of their own only once it is due. True when the
// step must be tried again with no event to announce it: the device cannot
// draw yet, or a frame that was owed failed and is still owed. With several
// windows the frame is owed to each of them: one that cannot draw or fails
// keeps it owed (to all, which costs the others one frame more).
bool FrameStep() {
    bool ready = true;
    for (const Owned<CRenderer>& renderer : App.Renderers) ready = DeviceReadyToDraw(*renderer) && ready;
    if (!ready) return true;
    const Clock::time_point now = Clock::now();
    if (!FrameOwed(now)) return false;
    if (NothingShown()) {
        App.FrameNeeded = 1;
        App.LiveFrameNeeded = 0;
        App.MeterFrameNeeded = 0;
        App.PointerFrames.Forget();
        return false;
    }
    const bool live = App.LiveFrameNeeded != 0;
    const bool meter = App.MeterFrameNeeded != 0;
    // A live row, the meter's bar and the pointer's moves change only the live
    // row's, the bar's and the readout's rectangles; anything else owes a
    // whole frame. The bar's change alone leaves the live row's out.
    const bool whole = App.FrameNeeded != 0;
    const bool withRow = live || !meter;
    App.FrameNeeded = 0;
    App.LiveFrameNeeded = 0;
    App.MeterFrameNeeded = 0;
    bool presented = true;
    for (const Owned<CRenderer>& renderer : App.Renderers)
        presented = (whole ? RenderFrame(*renderer) : RenderLiveFrame(*renderer, withRow)) && presented;
    if (presented) {
        // The bar follows every buffer as the live row does.
        App.PointerFrames.NoteFrame(now, live || meter);
        return false;
    }
    App.FrameNeeded = 1;
    return true;
}

bool AnyBuildOwed() {
    for (const Owned<CRenderer>& renderer : App.Renderers)
        if (renderer->Scene.BuildIsOwed()) return true;
    return false;
}

// Work that the next idle step would do at once: nothing to wait for.
bool WorkPending(AboutRequests about) {
    return App.ResizePending || App.ModeChangePending || App.AxisChangePending ||
           (about == AboutRequests::Open && App.AboutRequested) || App.Analysis.Announced() || AnyBuildOwed();
}

// The history row, trace or rebuild the analysis announced goes to every
// window's scene from the one take, so each scene adds each row once and none
// takes it from another; a build owed to one scene alone (its device set up
// again) is that scene's. Every flag is taken first: a window shown nothing
// adds nothing for it, and a held picture passes the announced rows over. True
// when a scene was built.
bool BuildScenes(bool shown) {
    const bool announced = App.Analysis.TakeGeometryDirty();
    bool built = false;
    for (const Owned<CRenderer>& renderer : App.Renderers) {
        const bool owed = renderer->Scene.TakeBuildOwed();
        if (!shown || !(announced || owed)) continue;
        if (App.PictureHeld) {
            if (announced) renderer->Scene.PassOverRows();
            continue;
        }
        renderer->Scene.Build();
        built = true;
    }
    return built;
}

// Whether the coming wait ends for a message. Not while the frame that shows
// the pointer's moves is owed and has a time: a move taken meanwhile would only
// fold into that frame, yet under Wine each one the thread takes costs a pass
// through the X events and the server, a thousand a second from a fast mouse.
// Left waiting, the moves of the whole wait are taken as one with the frame's
// messages; a key waits no longer than that frame, a refresh interval or, while
// live rows come, the next live frame.
bool InputEndsWait(uint32_t milliseconds) {
    return milliseconds == WaitEndlessly || !App.PointerFrames.MovesOwed();
}

// Sleeps until the wake event, the end of the time given or, with input, a
// message.
void WaitForWork(DWORD milliseconds, bool input) {
    HANDLE wake = FrameLoopWakeEvent();
    // Without the event a block would go unseen until the next message.
    if (wake == nullptr) milliseconds = std::min<DWORD>(milliseconds, FrameRetryMilliseconds);
    if (!input) {
        if (wake != nullptr) {
            WaitForSingleObject(wake, milliseconds);
        } else {
            Sleep(milliseconds);
        }
        return;
    }
    MsgWaitForMultipleObjectsEx(wake ? 1 : 0, wake ? &wake : nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// Handles the messages waiting, up to a bound: a sender faster than their
// handling must not keep the idle step from running. False once the quit
// message has been taken.
bool HandleMessages(MSG& message) {
    for (int taken = 0; taken < MaxMessagesPerPass; ++taken) {
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return true;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (message.message == WM_QUIT) return false;
    }
    return true;
}

// With nothing owed, what changes with the clock alone: the status line's count
// of seconds without sound, once a second while it shows, and a falling peak
// trace, once a pixel.
uint32_t QuietWaitMilliseconds() {
    uint32_t wait = StatusLineWaitMilliseconds(static_cast<int64_t>(GetTickCount64()));
    for (const Owned<CRenderer>& renderer : App.Renderers) wait = std::min(wait, renderer->Scene.TraceWaitMilliseconds());
    return wait;
}

// A new size, display mode or axis: the devices reset, or the rows drawn
// again, before any row is built on the old ones.
void DisplayChangeStep() {
    if (App.ResizePending) {
        App.ResizePending = 0;
        for (const Owned<CRenderer>& renderer : App.Renderers) ResetDevice(*renderer);
        ModeChangeStep();
    } else if (App.ModeChangePending) {
        ModeChangeStep();
    }

    if (App.AxisChangePending) {
        App.AxisChangePending = 0;
        for (const Owned<CRenderer>& renderer : App.Renderers) renderer->Scene.RedrawRows();
        App.FrameNeeded = 1;
    }
}

// The rows that came since the last step, built into every window's scene,
// and the frames they owe.
void RowsStep() {
    // A window shown nothing needs no rows built either: the blocks go on being
    // analysed, and every way back to a shown window (a restore, a size again)
    // comes with a size message whose reset restarts the display at that size,
    // so nothing built meanwhile could show.
    const bool shown = !NothingShown();
    // Cleared before the rebuild: a block finishing during it leaves the flag
    // up for one more rebuild in the next step. A held picture takes the flag
    // and adds nothing: its rows are passed over.
    if (BuildScenes(shown)) App.FrameNeeded = 1;
    // After the history row, so that a live row made after it stands for it
    // (and one that came during the build rides on the build's frame); with
    // its buffer's meter reading, in one take, so the two make one frame. One
    // that changes nothing on screen owes no frame.
    const CAnalysisOutput::LatestTaken news = App.Analysis.TakeLatest();
    if (news.Live && !App.PictureHeld && shown)
        for (const Owned<CRenderer>& renderer : App.Renderers)
            if (renderer->Scene.RefreshLiveRow()) App.LiveFrameNeeded = 1;
    // A peak trace falls with the clock, whether or not a row came.
    for (const Owned<CRenderer>& renderer : App.Renderers)
        if (shown && renderer->Scene.TraceOutdated()) App.LiveFrameNeeded = 1;
    // The meter's bar follows every buffer; a reading that moves no pixel of
    // it owes no frame, and one that does rides on its buffer's live frame, or
    // has a frame of its own for the bar alone when none comes. A held picture
    // holds the bar with it.
    if (news.Metered && !App.PictureHeld && shown)
        for (const Owned<CRenderer>& renderer : App.Renderers)
            if (renderer->Meter.Show(news.Meter)) App.MeterFrameNeeded = 1;
}

}  // namespace

uint32_t FrameLoopWaitMilliseconds(AboutRequests about, bool retry) {
    if (WorkPending(about)) return 0;
    if (retry) return FrameRetryMilliseconds;
    const Clock::time_point now = Clock::now();
    const bool moves = App.PointerFrames.MovesOwed();
    // With nothing owed, the status line's count of seconds without sound,
    // which changes with the clock alone, wakes the loop once a second while
    // it shows; otherwise the loop sleeps endlessly.
    if (!App.FrameNeeded && !App.LiveFrameNeeded && !App.MeterFrameNeeded && !moves) return QuietWaitMilliseconds();
    // Restored or sized again, the window's messages wake the loop.
    if (NothingShown()) return WaitEndlessly;
    if (FrameOwed(now)) return 0;
    // Only the moves' frame is owed, later: rounded up, so that it is due on waking.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(App.PointerFrames.Due() - now);
    return static_cast<uint32_t>(std::clamp<int64_t>(wait.count(), 1, FrameRetryMilliseconds));
}

bool IdleStep(AboutRequests about) {
    // The capture side only wakes the loop when its source starts or stops
    // delivering, or is found under a new name; the line that says so is owed
    // a frame here.
    TakeFoundCaptureSource();
    if (StatusLineOutdated(static_cast<int64_t>(GetTickCount64()))) App.FrameNeeded = 1;
    // The frame comes first, so everything below shows in the next frame.
    const bool retry = FrameStep();

    DisplayChangeStep();
    RowsStep();

    if (about == AboutRequests::Open && App.AboutRequested) {
        App.AboutRequested = 0;
        ShowAboutBox();
    }
    return retry;
}

int32_t RunFrameLoop(AboutRequests about) {
    MSG message{};
    while (HandleMessages(message)) {
        const bool retry = IdleStep(about);
        const uint32_t wait = FrameLoopWaitMilliseconds(about, retry);
        WaitForWork(wait, InputEndsWait(wait));
    }
    return static_cast<int32_t>(message.wParam);
}
