#include "shell/window/PointerTracking.h"

#include "render/PointerReadout.h"
#include "state/AppState.h"

#include <windowsx.h>

void HandlePointerMove(HWND window, LPARAM lParam) {
    int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    // The message's place is not trusted: a move the system makes up (for a
    // window that changed under the cursor, or a pointer it has not seen
    // move) may come with the pointer elsewhere.
    if (window != nullptr && !PointerInClient(window, x, y)) {
        HandlePointerLeave();
        return;
    }
    App.PointerInside = 1;
    App.PointerX = x;
    App.PointerY = y;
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
