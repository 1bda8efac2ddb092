#include "saver/SaverWindow.h"

#include "saver/SaverPointer.h"
#include "shell/MainWindow.h"

#include <cstdint>

namespace {

bool MoveEndsRun(LPARAM position) {
    const uint64_t packed = static_cast<uint64_t>(position);
    return PointerMoveEndsRun(PointerX(packed), PointerY(packed));
}

// The full-screen run has no About key and no readout, and keeps the size of
// the monitor it started on; ending it only posts the quit message, and the
// exit steps follow the frame loop.
constexpr MainWindowRole SaverRole{CommandKeys::Saver, false, false, MoveEndsRun};

}  // namespace

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return HandleMainWindowMessage(SaverRole, window, message, wParam, lParam);
}
