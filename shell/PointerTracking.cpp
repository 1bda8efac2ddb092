#include "shell/PointerTracking.h"

#include "state/AppState.h"

#include <windowsx.h>

namespace {

// Whether a leave report is asked for; the system ends it when it reports.
bool LeaveTracked = false;

// Whether the pointer is over the window now. A move the system makes up for
// a window that changed under a cursor it places wrongly (a window closing,
// a display server whose pointer it has not seen move) is no pointer there.
bool PointerOver(HWND window) {
    POINT cursor{};
    if (window == nullptr || !GetCursorPos(&cursor)) return true;
    return WindowFromPoint(cursor) == window;
}

}  // namespace

void HandlePointerMove(HWND window, LPARAM lParam) {
    if (!PointerOver(window)) {
        HandlePointerLeave();
        return;
    }
    App.PointerInside = 1;
    App.PointerX = GET_X_LPARAM(lParam);
    App.PointerY = GET_Y_LPARAM(lParam);
    if (!LeaveTracked) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = window;
        LeaveTracked = TrackMouseEvent(&track) != FALSE;
    }
    if (App.TextLevel != TextNone) App.PointerFrames.NoteMove(PointerFramePacing::Clock::now());
}

void HandlePointerLeave() {
    LeaveTracked = false;
    if (App.PointerInside && App.TextLevel != TextNone) App.PointerFrames.NoteMove(PointerFramePacing::Clock::now());
    App.PointerInside = 0;
}
