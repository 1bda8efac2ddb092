// The windows over the monitors besides the primary one: each gets a renderer
// of its own at its size and DPI, a paint asks for a frame, input on them ends
// the run as on the main window, the display keys go on working there, and a
// screen with one monitor gets none of them.

#include "saver/monitors/SaverMonitors.h"

#include "render/renderer/Renderer.h"
#include "saver/core/SaverPointer.h"
#include "saver/SaverRun.h"
#include "saver/monitors/SaverWindow.h"
#include "shell/window/MainWindow.h"
#include "state/AppState.h"
#include "tests/win/main_window_test.h"
#include "tests/win/saver_fakes_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// A main window at (0, 0) and one black window over the screen area
// (300, 200)-(500, 350), which the main window's client area overlaps: the same
// screen point can be reported by either of them.
class MonitorWindow : public testing::Test {
protected:
    void SetUp() override {
        ResetSaverState();
        ASSERT_NO_FATAL_FAILURE(OpenMainWindow(SaverWindowProc, 640, 480, main));
        App.MainWindow = main;
        WNDCLASSEXA monitorClass{};
        monitorClass.cbSize = sizeof(monitorClass);
        monitorClass.lpfnWndProc = SaverMonitorProc;
        monitorClass.hInstance = Instance();
        monitorClass.lpszClassName = MonitorClassName;
        ASSERT_TRUE(RegisterClassExA(&monitorClass));
        blank = CreateMonitorWindow(Instance(), RECT{300, 200, 500, 350});
        ASSERT_NE(blank, nullptr);
    }
    void TearDown() override {
        DestroyWindow(blank);
        DestroyWindow(main);
        UnregisterClassA(MonitorClassName, Instance());
        UnregisterMainClass(Instance());
        ResetSaverState();
    }

    // Sends one message to window and handles what it posts; true when that
    // ends with the quit message (posted with 0).
    static bool Quits(HWND window, UINT message, WPARAM wParam, LPARAM lParam = 0) {
        SendMessageA(window, message, wParam, lParam);
        return DispatchPostedUntilEmpty();
    }

    // A screen point in window's client coordinates, packed as a mouse message's.
    static LPARAM At(HWND window, int screenX, int screenY) {
        POINT point{screenX, screenY};
        ScreenToClient(window, &point);
        return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    }

    HWND main = nullptr;
    HWND blank = nullptr;
};

TEST_F(MonitorWindow, IsABlackTopmostBorderlessWindowOverItsAreaThatLeavesTheFocusAlone) {
    SetForegroundWindow(main);
    RECT outer{};
    GetWindowRect(blank, &outer);
    EXPECT_EQ(outer.left, 300);
    EXPECT_EQ(outer.top, 200);
    EXPECT_EQ(outer.right, 500);
    EXPECT_EQ(outer.bottom, 350);
    const LONG style = GetWindowLongA(blank, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME));
    EXPECT_TRUE(GetWindowLongA(blank, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(SendMessageA(blank, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(blank), 0), MA_NOACTIVATE);
    EXPECT_EQ(GetForegroundWindow(), main) << "the monitor's window took the focus";
}

TEST_F(MonitorWindow, ClicksAKeyOrACloseEndTheRunAndTheDisplayKeysDoNot) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool ends;
    };
    const Case cases[] = {
        {"left button", WM_LBUTTONDOWN, MK_LBUTTON, true},
        {"right button", WM_RBUTTONDOWN, MK_RBUTTON, true},
        {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, false},
        {"Escape", WM_KEYDOWN, VK_ESCAPE, true},
        {"A", WM_KEYDOWN, 'A', true},
        {"space", WM_KEYDOWN, VK_SPACE, false},
        {"S", WM_KEYDOWN, 'S', false},
        {"close", WM_CLOSE, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSaverState();
        App.MainWindow = main;
        EXPECT_EQ(Quits(blank, c.message, c.wParam), c.ends);
        EXPECT_TRUE(IsWindow(blank)) << "the window went away";
    }
    // The display keys act as on the main window.
    ResetSaverState();
    App.MainWindow = main;
    Quits(blank, WM_KEYDOWN, 'S');
    EXPECT_EQ(App.ColorMode, 1);
}

TEST_F(MonitorWindow, APointerMoveCountsInScreenPlacesWhicheverWindowReportsIt) {
    // The first move, on the blank window, only records where the pointer is.
    EXPECT_FALSE(Quits(blank, WM_MOUSEMOVE, 0, At(blank, 350, 250)));
    POINT recorded{350, 250};
    ScreenToClient(main, &recorded);
    EXPECT_EQ(PointerRestOf(main).X, recorded.x) << "recorded in the main window's client coordinates";
    EXPECT_EQ(PointerRestOf(main).Y, recorded.y);
    // The same screen point reported by the main window is no move.
    EXPECT_FALSE(Quits(main, WM_MOUSEMOVE, 0, At(main, 350, 250)));
    EXPECT_FALSE(Quits(blank, WM_MOUSEMOVE, 0, At(blank, 350, 250)));
    // One pixel away on the blank window ends the run.
    EXPECT_TRUE(Quits(blank, WM_MOUSEMOVE, 0, At(blank, 351, 250)));

    // Recorded by the main window first, a move to the blank window ends it too.
    ResetSaverState();
    App.MainWindow = main;
    EXPECT_FALSE(Quits(main, WM_MOUSEMOVE, 0, At(main, 100, 100)));
    EXPECT_TRUE(Quits(blank, WM_MOUSEMOVE, 0, At(blank, 400, 300)));
}

// Each monitor's window draws through a renderer of its own, at the window's
// whole client area, made after the main window's; a paint there asks for a
// frame, as on the main window.
TEST_F(MonitorWindow, GetsARendererOfItsOwnAtItsSizeAndAPaintAsksForAFrame) {
    const size_t before = App.Renderers.size();
    ASSERT_TRUE(AddMonitorRenderer(blank));
    ASSERT_EQ(App.Renderers.size(), before + 1);
    const CRenderer* renderer = RendererOf(blank);
    ASSERT_EQ(renderer, App.Renderers.back().get());
    EXPECT_NE(renderer, RendererOf(main));
    EXPECT_EQ(WindowOfLastCall("InitDevice"), blank);
    EXPECT_EQ(renderer->Display.ClientRect.Width(), 200);
    EXPECT_EQ(renderer->Display.ClientRect.Height(), 150);
    EXPECT_GE(renderer->Display.Dpi, BaseDpi);

    App.FrameNeeded = 0;
    InvalidateRect(blank, nullptr, FALSE);
    UpdateWindow(blank);
    EXPECT_EQ(App.FrameNeeded, 1);
    RECT stale{};
    EXPECT_FALSE(GetUpdateRect(blank, &stale, FALSE)) << "the paint was not validated";
}

// A monitor whose device cannot be made keeps its window black and adds no
// renderer, which would hold every other window's frames back.
TEST_F(MonitorWindow, WithoutADeviceAddsNoRenderer) {
    Fakes.DeviceCreates = false;
    const size_t before = App.Renderers.size();
    EXPECT_FALSE(AddMonitorRenderer(blank));
    EXPECT_EQ(App.Renderers.size(), before);
    EXPECT_EQ(RendererOf(blank), nullptr);
    EXPECT_TRUE(IsWindowVisible(blank));
}

// The test screen is one monitor: nothing is covered, and the run's windows
// are the main window's alone, as before there were several monitors.
TEST(OneMonitor, TheRunMakesNoOtherWindow) {
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    EXPECT_TRUE(OtherMonitorAreas().empty());
    ResetSaverState();
    bool blankSeen = true;
    Fakes.Hooks["RunFrameLoop"] = [&blankSeen] { blankSeen = FindWindowA(MonitorClassName, nullptr) != nullptr; };
    std::string line = "/s";
    EXPECT_EQ(RunSaver(Instance(), line.data(), SW_SHOWNORMAL), 0);
    EXPECT_FALSE(blankSeen);
    if (App.MainWindow) DestroyWindow(App.MainWindow);
    UnregisterMainClass(Instance());
    ResetSaverState();
}

}  // namespace
