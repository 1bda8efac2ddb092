#include "analyser/AnalyserWindow.h"

#include "shell/window/MainWindow.h"

namespace {

// The windowed analyser: the About key, the pointer's readout, the monitor's DPI
// followed; no input ends it but a close.
constexpr MainWindowRole AnalyserRole{CommandKeys::Analyser, true, true, nullptr};

}  // namespace

SIZE AnalyserWindowSize() {
    RECT area{0, 0, 800, 600};
    AdjustWindowRect(&area, WS_CAPTION | WS_SYSMENU, FALSE);
    return SIZE{area.right - area.left, area.bottom - area.top};
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return HandleMainWindowMessage(AnalyserRole, window, message, wParam, lParam);
}
