#include "shell/window/PointerTracking.h"

#include "render/PointerReadout.h"
#include "state/AppState.h"

void HandlePointerMove(HWND window) {
    // Neither the message's place nor the pointer's is read here: a mouse can
    // report a thousand times a second, and the frame that shows the moves
    // looks for the pointer once, where it is by then, and lets the readout go
    // if it is not in the client after all (a move the system makes up, for a
    // window that changed under the cursor or a pointer it has not seen move,
    // may come with the pointer elsewhere).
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
