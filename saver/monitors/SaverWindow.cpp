#include "saver/monitors/SaverWindow.h"

#include "saver/core/SaverPointer.h"
#include "shell/window/MainWindow.h"

#include <cstdint>

namespace {

PointerRest* RestOf(HWND window) { return static_cast<PointerRest*>(GetPropA(window, PointerRestProperty)); }

bool MoveEndsRun(HWND window, LPARAM position) {
    PointerRest* rest = RestOf(window);
    if (rest == nullptr) return false;
    const uint64_t packed = static_cast<uint64_t>(position);
    return rest->MoveEndsRun(PointerX(packed), PointerY(packed));
}

// The full-screen run has no About key and no readout, and keeps the size of
// the monitor it started on; ending it only posts the quit message, and the
// exit steps follow the frame loop.
constexpr MainWindowRole SaverRole{CommandKeys::Saver, false, false, MoveEndsRun};

}  // namespace

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) SetPropA(window, PointerRestProperty, new PointerRest);
    const LRESULT result = HandleMainWindowMessage(SaverRole, window, message, wParam, lParam);
    if (message == WM_NCDESTROY) delete static_cast<PointerRest*>(RemovePropA(window, PointerRestProperty));
    return result;
}
