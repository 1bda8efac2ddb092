// The main window's placement as one REG_BINARY record. Only a whole record in
// the normal show state is applied: a window closed maximised or minimised opens
// at its default place next time, and holding Shift at start-up skips it too.
// A record whose window would be too small to use or could not be grabbed by its
// caption is not applied either: it would otherwise be saved again at every exit.

#include "settings/WindowPlacement.h"

#include "settings/SettingsKey.h"
#include "settings/SettingsRules.h"

#include <windows.h>

static_assert(sizeof(WINDOWPLACEMENT) == PlacementRecordSize);

namespace {

IntRect ToIntRect(const RECT& r) { return IntRect{r.left, r.top, r.right, r.bottom}; }

// The window's own frame around a 24 x 0 client: the smallest outer size, whose
// top part is the caption.
WindowFrameSize FrameOf(HWND window) {
    RECT outer{0, 0, 24, 0};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
    return WindowFrameSize{outer.right - outer.left, outer.bottom - outer.top, -outer.top};
}

// The normal rectangle is in workspace coordinates, whose origin is the top-left
// corner of the primary monitor's work area; the work area it is held against is
// moved into the same coordinates. The monitor is the one nearest to the rectangle
// taken as screen coordinates: the two differ by a taskbar's thickness at most.
bool Reachable(HWND window, const RECT& normal) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromRect(&normal, MONITOR_DEFAULTTONEAREST), &monitor)) return false;
    RECT primary{};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &primary, 0)) primary = RECT{};
    RECT work = monitor.rcWork;
    OffsetRect(&work, -primary.left, -primary.top);
    return PlacementReachable(ToIntRect(normal), ToIntRect(work), FrameOf(window));
}

}  // namespace

void RestoreWindowPlacement(HWND window) {
    if (GetAsyncKeyState(VK_SHIFT) != 0) return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    const RegistryKey key = OpenSettingsKeyForReading();
    if (!key) return;
    DWORD size = sizeof placement;
    const bool queried = RegQueryValueExA(key.get(), WindowPlacementValue, nullptr, nullptr,
                                          reinterpret_cast<BYTE*>(&placement), &size) == ERROR_SUCCESS;
    if (queried && PlacementUsable(size, placement.length, placement.showCmd) &&
        Reachable(window, placement.rcNormalPosition))
        SetWindowPlacement(window, &placement);
}

void SaveWindowPlacement(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement)) return;
    const RegistryKey key = OpenSettingsKeyForWriting();
    if (!key) return;
    RegSetValueExA(key.get(), WindowPlacementValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&placement),
                   sizeof placement);
}
