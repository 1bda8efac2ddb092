#include "shell/window/PointerTracking.h"

#include "render/PointerReadout.h"
#include "state/AppState.h"

void HandlePointerMove(HWND window) {
    int32_t x = 0, y = 0;
    // The message's place is not trusted: a move the system makes up (for a
    // window that changed under the cursor, or a pointer it has not seen
    // move) may come with the pointer elsewhere.
    if (window != nullptr && !PointerInClient(window, x, y)) {
        HandlePointerLeave();
        return;
    }
    App.PointerInside = 1;
    if (!App.PointerLeaveTracked) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = window;
        App.PointerLeaveTracked = TrackMouseEvent(&track) != FALSE ? 1 : 0;
    }
    if (App.TextLevel != TextNone) App.PointerFrames.NoteMove(CPointerFramePacing::Clock::now());
}

void HandlePointerAfterSizeOrMove(HWND window) {
    int32_t x = 0, y = 0;
    if (App.PointerInside && !PointerInClient(window, x, y)) HandlePointerLeave();
}

void HandlePointerLeave() {
    App.PointerLeaveTracked = 0;
    if (App.PointerInside && App.TextLevel != TextNone) App.PointerFrames.NoteMove(CPointerFramePacing::Clock::now());
    App.PointerInside = 0;
}
