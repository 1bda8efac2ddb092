/*
 * Sends real Windows messages to a real main window and checks what its procedure leaves in App,
 * in the test renderer and in the thread's message queue. The fixture opens a fresh 400 x 300
 * window for each test, with the shell state reset before and after, so no case depends on an
 * earlier one. SendMessageA returns only when the procedure has answered, so state can be checked
 * straight away. Quit requests and timer ticks have to be pulled from the queue instead.
 */
#include "analyser/AnalyserWindow.h"
#include "shell/window/MainWindow.h"
#include "shell/loop/ModalLoops.h"
#include "state/AppState.h"
#include "tests/win/analyser_fakes_test.h"
#include "tests/win/main_window_test.h"
#include "tests/win/test_renderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <thread>

namespace {

// The module of the running test program: registering, looking up and unregistering the class must
// name the same module to find it.
HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ResetShellState();
        // A fatal failure inside the helper returns only from the helper. The wrapper passes it
        // on, and GoogleTest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(OpenMainWindow(MainWindowProc, 400, 300, window));
    }
    // The order matters: a class cannot be unregistered while a window of it exists, and
    // destroying the window posts a quit that the final reset clears from the queue.
    void TearDown() override {
        if (window) DestroyWindow(window);
        UnregisterMainClass(Instance());
        ResetShellState();
    }
    // The WM_QUIT that the procedure posted, if any; the queue is left empty.
    static bool TakeQuit(WPARAM& code) {
        MSG message;
        bool quit = false;
        // Messages are removed but not dispatched, so draining the queue causes no further work in
        // the window. The code is written only when a quit is found.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                code = message.wParam;
            }
        }
        return quit;
    }
    // Null whenever there is nothing for TearDown to destroy, so a test that destroys the window
    // itself must clear this too.
    HWND window = nullptr;
};

TEST_F(MainWindowTest, ClassCarriesIconsArrowAndBlackBackground) {
    WNDCLASSEXA info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetClassInfoExA(Instance(), MainClassName, &info));
    EXPECT_EQ(info.style, UINT(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(info.lpfnWndProc, MainWindowProc);
    EXPECT_EQ(info.cbClsExtra, 0);
    EXPECT_EQ(info.cbWndExtra, 0);
    EXPECT_NE(info.hIcon, nullptr);
    EXPECT_NE(info.hIconSm, nullptr);
    // The system cursor is shared, so loading it again gives the same handle and comparing handles
    // is enough.
    EXPECT_EQ(info.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(info.hbrBackground, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(info.lpszMenuName, nullptr);
}

TEST_F(MainWindowTest, SecondRegistrationFailsAndUnregisterFreesTheName) {
    EXPECT_FALSE(RegisterMainClass(Instance(), MainWindowProc));
    DestroyWindow(window);
    window = nullptr;
    UnregisterMainClass(Instance());
    WNDCLASSEXA info{};
    info.cbSize = sizeof(info);
    EXPECT_FALSE(GetClassInfoExA(Instance(), MainClassName, &info));
    // Succeeds only because the name is free again. TearDown removes this second registration.
    EXPECT_TRUE(RegisterMainClass(Instance(), MainWindowProc));
}

TEST_F(MainWindowTest, WindowIsTheTitledOverlappedWindowAtTheOrigin) {
    char title[64] = {};
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_STREQ(title, "Varnelscope");
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    // Windows adds the window edge style by itself to a window with such a frame, so that bit is
    // left out of the check.
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0);
    EXPECT_EQ(GetParent(window), nullptr);
    EXPECT_EQ(GetMenu(window), nullptr);
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right - outer.left, 400);
    EXPECT_EQ(outer.bottom - outer.top, 300);
}

// The size allows for a caption and a thin border only, so the sizing border of
// the real style comes off the 800 x 600 area, the same on both axes.
TEST_F(MainWindowTest, AnalyserClientComesOutSmallerBySizingBorder) {
    const SIZE outer = AnalyserWindowSize();
    SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(window, &client);
    const int lostWide = 800 - client.right;
    // With a border of 5 pixels a side, for example, the client would be 790 x 590 and both losses
    // 10, an even number because opposite sides match.
    const int lostHigh = 600 - client.bottom;
    EXPECT_GT(lostWide, 0);
    EXPECT_EQ(lostWide, lostHigh);
    EXPECT_EQ(lostWide % 2, 0);
}

struct SizeCase {
    const char* Name;
    bool Device;
    WPARAM Kind;
    int Width, Height;
    // The value expected in App.ResizePending after the message: 1 if a reset was asked for, else
    // 0.
    int32_t Pending;
};

// Lets GoogleTest print a failing case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const SizeCase& c) { return out << c.Name; }

// MinimisedWithASize shows that the kind alone rules a message out, even with a usable size.
// Widest fills both 16-bit halves of the parameter; read as signed, each would come out as -1.
const SizeCase SizeCases[] = {
    {"NoDeviceYet", false, SIZE_RESTORED, 640, 480, 0},
    {"Restored", true, SIZE_RESTORED, 640, 480, 1},
    {"Maximised", true, SIZE_MAXIMIZED, 1280, 1000, 1},
    {"Minimised", true, SIZE_MINIMIZED, 0, 0, 0},
    {"MinimisedWithASize", true, SIZE_MINIMIZED, 160, 28, 0},
    {"ZeroWidth", true, SIZE_RESTORED, 0, 480, 0},
    {"ZeroHeight", true, SIZE_RESTORED, 640, 0, 0},
    {"OnePixel", true, SIZE_RESTORED, 1, 1, 1},
    {"Widest", true, SIZE_RESTORED, 65535, 65535, 1},
};

class SizeMessage : public MainWindowTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(SizeMessage, AsksForAResetOnlyWhenUsable) {
    const SizeCase& c = GetParam();
    TestRenderer().Device = c.Device ? FakeDevice() : nullptr;
    EXPECT_EQ(SendMessageA(window, WM_SIZE, c.Kind, MAKELPARAM(c.Width, c.Height)), 0);
    EXPECT_EQ(App.ResizePending, c.Pending);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeMessage, testing::ValuesIn(SizeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A move to a monitor of another DPI: the window takes the rectangle the
// system suggests and the next idle step makes the text again. During the
// start-up's placement, before the device, only the DPI is taken.
TEST_F(MainWindowTest, DpiChangeTakesTheSuggestedRectangleOnceTheDeviceExists) {
    RECT before{};
    GetWindowRect(window, &before);
    RECT suggested{100, 50, 100 + 600, 50 + 450};

    TestRenderer().Device = nullptr;
    // The parameter points at a local rectangle, which is sound because the send does not return
    // until the message is handled.
    EXPECT_EQ(SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)), 0);
    RECT kept{};
    GetWindowRect(window, &kept);
    EXPECT_TRUE(EqualRect(&kept, &before)) << "the placement was changed before the device existed";
    EXPECT_EQ(TestRenderer().Display.Dpi, 144);
    EXPECT_EQ(App.ResizePending, 0);

    TestRenderer().Device = FakeDevice();
    // A DPI other than the first one, so the check below cannot pass on the value left from
    // before.
    EXPECT_EQ(SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested)), 0);
    RECT taken{};
    GetWindowRect(window, &taken);
    EXPECT_TRUE(EqualRect(&taken, &suggested));
    EXPECT_EQ(TestRenderer().Display.Dpi, 120);
    EXPECT_EQ(App.ResizePending, 1);
}

// Whether the modal loops' timer message arrives within a few of its periods.
bool TimerArrives(HWND window) {
    // An upper limit: an arriving tick ends the wait early, while a check that expects none takes
    // the full two seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    MSG message;
    while (std::chrono::steady_clock::now() < deadline) {
        if (PeekMessageA(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE) && message.wParam == ModalLoopTimerId)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The timer runs from the first modal loop's start to the last one's end: a
// move started from the menu, or a menu over a box, leaves it running.
TEST_F(MainWindowTest, ModalLoopsRunTheTimerFromTheFirstStartToTheLastEnd) {
    App.MainWindow = window;
    EXPECT_FALSE(TimerArrives(window)) << "a timer before any modal loop";
    SendMessageA(window, WM_ENTERMENULOOP, FALSE, 0);
    EXPECT_TRUE(TimerArrives(window)) << "no timer under the menu";
    // The loops now overlap: the menu makes one open, the move two, the menu's end leaves one and
    // the move's end none.
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    SendMessageA(window, WM_EXITMENULOOP, FALSE, 0);
    EXPECT_TRUE(TimerArrives(window)) << "the timer stopped while the move went on";
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    MSG left;
    // A tick queued before the timer stopped stays in the queue, and would otherwise be taken for
    // a live timer.
    while (PeekMessageA(&left, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    EXPECT_FALSE(TimerArrives(window)) << "the timer outlived the last modal loop";
    // An end with no start stops nothing and counts nothing.
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    // Had the stray end been counted as minus one, this start would only reach zero and no tick
    // would come.
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_TRUE(TimerArrives(window));
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    App.MainWindow = nullptr;
}

TEST_F(MainWindowTest, CloseAsksToQuitAndKeepsTheWindow) {
    EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
    // Starts at a value other than the expected one, so a zero shows that the quit message
    // supplied it.
    WPARAM code = 99;
    EXPECT_TRUE(TakeQuit(code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(MainWindowTest, DestroyAsksToQuit) {
    DestroyWindow(window);
    window = nullptr;
    WPARAM code = 99;
    // The quit belongs to the thread and not to the window, so it can still be read after the
    // window is gone.
    EXPECT_TRUE(TakeQuit(code));
    EXPECT_EQ(code, 0u);
}

TEST_F(MainWindowTest, KeyDownRunsTheCommandAndAnswersZero) {
    EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, 'H', 0x00230001), 0);
    EXPECT_EQ(App.TextLevel, 1);
    EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, 'A', 0), 0);
    EXPECT_EQ(App.AboutRequested, 1);
    EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, VK_F10, 0), 0);
    // Needs no start value, since it is neither written nor read when no quit is found.
    WPARAM code;
    EXPECT_FALSE(TakeQuit(code));
}

// Alt with a letter is a system key: no command, and the default handling runs.
TEST_F(MainWindowTest, SystemKeyIsNoCommand) {
    SendMessageA(window, WM_SYSKEYDOWN, 'H', 0x20000000);
    EXPECT_EQ(App.TextLevel, 0);
}

TEST_F(MainWindowTest, MouseMessagesDoNothing) {
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN})
        EXPECT_EQ(SendMessageA(window, message, 0, MAKELPARAM(10, 10)), 0);
    WPARAM code;
    EXPECT_FALSE(TakeQuit(code));
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(MainWindowTest, OtherMessagesTakeTheDefaultHandling) {
    EXPECT_TRUE(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("renamed")));
    char title[64] = {};
    // The answer counts the characters copied without the ending null: 7 for "renamed".
    EXPECT_EQ(SendMessageA(window, WM_GETTEXT, sizeof(title), reinterpret_cast<LPARAM>(title)), 7);
    EXPECT_STREQ(title, "renamed");
}

}  // namespace
