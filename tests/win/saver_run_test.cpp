/*
 * Runs the saver's entry function with real Win32 windows while the device, capture, settings and
 * frame loop are fakes that record their calls. Each test sets what the fakes give back, passes
 * RunSaver a writable command line, and compares the recorded calls and the exit code. The call
 * list is compared whole, so an extra, missing or swapped step fails. App, Fakes and the
 * registered window class are shared by the whole process and must be put back between runs: a
 * class name still taken makes the next full-screen run end with E_FAIL.
 */
#include "saver/SaverRun.h"
#include "saver/monitors/SaverWindow.h"
#include "shell/window/MainWindow.h"
#include "state/AppState.h"
#include "tests/win/saver_fakes_test.h"
#include "tests/win/test_renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// Setup and teardown mirror each other: the device is first in and last out, and the settings are
// saved before capture and device go away.
const std::vector<std::string> FullScreenOrder = {
    "InitSaverDevice", "LoadSettings", "OpenCapture",  "BuildGeometry",
    "RunFrameLoop",    "SaveSettings", "CloseCapture", "ShutdownDevice"};

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class SaverEntry : public testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = PlainProc;
        windowClass.hInstance = Instance();
        windowClass.lpszClassName = "TEST_SAVER_OTHER";
        RegisterClassExA(&windowClass);
    }

    void SetUp() override {
        ResetSaverState();
        // The control panel's box, and the window in the foreground.
        box = CreateWindowExA(0, "TEST_SAVER_OTHER", "box", WS_POPUP | WS_VISIBLE, 10, 10, 150, 110,
                              nullptr, nullptr, Instance(), nullptr);
        // The /c cases expect the About box to get the foreground window, so there has to be one.
        SetForegroundWindow(box);
        // Creating and destroying a window yields a well-formed handle number that no longer names
        // a window, for the /p case that must be refused.
        HWND gone = CreateWindowExA(0, "TEST_SAVER_OTHER", "gone", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, Instance(), nullptr);
        DestroyWindow(gone);
        stale = gone;
    }

    void TearDown() override {
        // Windows refuses to unregister a class while a window of it exists, so the window goes
        // first.
        if (App.MainWindow) DestroyWindow(App.MainWindow);
        UnregisterMainClass(Instance());
        DestroyWindow(box);
        ResetSaverState();
    }

    // The preview switch carries its parent window as a decimal number, which is the form produced
    // here.
    static std::string Handle(HWND window) {
        return std::to_string(reinterpret_cast<intptr_t>(window));
    }

    HWND box = nullptr;
    HWND stale = nullptr;
};

TEST_F(SaverEntry, TakesExactlyOnePathForEachCommandLine) {
    struct Case {
        std::string line;
        std::vector<std::string> calls;
        HWND window;   // the window the preview or About box was given
    };
    // Read back instead of assuming box, since the system may refuse SetForegroundWindow.
    const HWND foreground = GetForegroundWindow();
    ASSERT_NE(foreground, nullptr);
    const std::string live = Handle(box);
    // Windows that no preview can end in: the desktop, and the root above the
    // message-only windows. A message-only window itself can be a parent.
    HWND messageOnly = CreateWindowExA(0, "TEST_SAVER_OTHER", "", 0, 0, 0, 10, 10, HWND_MESSAGE,
                                       nullptr, Instance(), nullptr);
    ASSERT_NE(messageOnly, nullptr);
    // The parent of a message-only window is the root that HWND_MESSAGE stands for, and this is
    // the way to get its real handle.
    HWND messageRoot = GetAncestor(messageOnly, GA_PARENT);
    ASSERT_NE(messageRoot, nullptr);
    // The rows fix the precedence as well: /s wins over /p, and /p wins over /c even when it comes
    // second. A colon is accepted after /c but not between /p and its number. The 23-digit number
    // does not fit 64 bits and must be refused, not wrapped into some handle.
    const Case cases[] = {
        {"", {}, nullptr},
        {"   ", {}, nullptr},
        {"/x", {}, nullptr},
        {"screensaver", {}, nullptr},
        {"/s", FullScreenOrder, nullptr},
        {"/S", FullScreenOrder, nullptr},
        {"/p " + live + " /s", FullScreenOrder, nullptr},
        {"/SCREENSAVER", FullScreenOrder, nullptr},
        {"/c", {"AboutBox"}, foreground},
        {"/C", {"AboutBox"}, foreground},
        {"/c:1234", {"AboutBox"}, foreground},
        {"/p " + live, {"ShowSaverPreview"}, box},
        {"/P " + live, {"ShowSaverPreview"}, box},
        {"/p   " + live + "   ", {"ShowSaverPreview"}, box},
        {"/c /p " + live, {"ShowSaverPreview"}, box},
        {"/p:" + live, {}, nullptr},
        {"/p", {}, nullptr},
        {"/p 0", {}, nullptr},
        {"/p " + Handle(stale), {}, nullptr},
        {"/p -" + live, {}, nullptr},
        {"/p 99999999999999999999999", {}, nullptr},
        {"/p " + Handle(GetDesktopWindow()), {}, nullptr},
        {"/p " + Handle(messageRoot), {}, nullptr},
        {"/p " + Handle(messageOnly), {"ShowSaverPreview"}, messageOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE('"' + c.line + '"');
        ResetSaverState();
        // The system hands over a writable buffer; the entry must lower a copy.
        std::string passed = c.line;
        EXPECT_EQ(RunSaver(Instance(), passed.data(), SW_SHOWNORMAL), 0);
        EXPECT_EQ(passed, c.line);
        EXPECT_EQ(CallNames(), c.calls);
        // A null window means the row has nothing to compare. The assertion keeps Calls[0] from
        // being read on an empty list.
        if (c.window) {
            ASSERT_FALSE(Fakes.Calls.empty());
            EXPECT_EQ(Fakes.Calls[0].Window, c.window);
        }
        // Full-screen rows leave a window and its class behind. Both must go before the next row,
        // whose RunSaver registers the same class name; the null keeps TearDown from destroying
        // the window twice.
        if (App.MainWindow) DestroyWindow(App.MainWindow);
        App.MainWindow = nullptr;
        UnregisterMainClass(Instance());
    }
    DestroyWindow(messageOnly);
}

TEST_F(SaverEntry, FullScreenRunStartsAndEndsInOrderWithTheCursorHidden) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    Fakes.FrameLoopResult = 7;   // whatever the loop ends with is the exit code
    // The hook runs inside RunSaver at the moment the device is created, which proves that the
    // window is already complete and visible by then. A failed ASSERT in it leaves only the
    // lambda.
    Fakes.Hooks["InitSaverDevice"] = [&] {
        HWND window = App.MainWindow;
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(IsWindowVisible(window));
        char name[64] = {};
        GetClassNameA(window, name, sizeof(name));
        EXPECT_STREQ(name, "TOLMIRA_CLASS");
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)),
                  SaverWindowProc);
        // WS_OVERLAPPEDWINDOW is several bits, so the masked style is compared with the whole
        // mask; a nonzero test would pass with one bit set.
        EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
        RECT outer{};
        GetWindowRect(window, &outer);
        EXPECT_EQ(outer.left, 0);
        EXPECT_EQ(outer.top, 0);
        EXPECT_EQ(outer.right, width);
        EXPECT_EQ(outer.bottom, height);
        // Set whole, not read from the window, whose frame takes some of it.
        EXPECT_EQ(TestRenderer().Display.ClientRect.left, 0);
        EXPECT_EQ(TestRenderer().Display.ClientRect.top, 0);
        EXPECT_EQ(TestRenderer().Display.ClientRect.right, width);
        EXPECT_EQ(TestRenderer().Display.ClientRect.bottom, height);
    };
    const int before = CursorLevel();
    std::string line = "/s";
    EXPECT_EQ(RunSaver(Instance(), line.data(), SW_SHOWNORMAL), 7);
    EXPECT_EQ(CallNames(), FullScreenOrder);
    EXPECT_EQ(Fakes.ProcessEndCode, -1) << "a capture that stopped leaves the exit to WinMain's return";
    EXPECT_EQ(Fakes.FrameLoopAbout, AboutRequests::Leave) << "the saver has no About key";

    // Hidden from just after the settings load until just after the loop.
    for (const FakeCall& call : Fakes.Calls) {
        // With a level of 0 before the run, BuildGeometry and RunFrameLoop must see -1 and the
        // other six calls 0.
        const bool hidden = call.Name == "BuildGeometry" || call.Name == "RunFrameLoop";
        EXPECT_EQ(call.CursorLevel, hidden ? before - 1 : before) << call.Name;
    }
    EXPECT_EQ(CursorLevel(), before);
}

// A capture stop that gave up leaves a thread inside a driver call, which the
// exit of a returning WinMain would run into: the process is ended at once,
// with the run's exit code, after the settings are stored.
TEST_F(SaverEntry, ACaptureStopThatGaveUpEndsTheProcessLastWithTheExitCode) {
    Fakes.FrameLoopResult = 7;
    Fakes.CaptureStops = false;
    const int before = CursorLevel();
    std::string line = "/s";
    EXPECT_EQ(RunSaver(Instance(), line.data(), SW_SHOWNORMAL), 7);
    // Ending the process comes after the complete normal sequence, ShutdownDevice included, and
    // replaces no step of it.
    std::vector<std::string> order = FullScreenOrder;
    order.push_back("EndProcessLeavingCapture");
    EXPECT_EQ(CallNames(), order);
    EXPECT_EQ(Fakes.ProcessEndCode, 7);
    EXPECT_EQ(Fakes.Calls.back().CursorLevel, before) << "the cursor is shown again first";
}

TEST_F(SaverEntry, WithoutADeviceTheRunEndsAtOnceWithZero) {
    // After a failed device nothing else may run, not even ShutdownDevice or SaveSettings, and the
    // cursor must not have been touched.
    Fakes.DeviceCreates = false;
    const int before = CursorLevel();
    std::string line = "/s";
    EXPECT_EQ(RunSaver(Instance(), line.data(), SW_SHOWNORMAL), 0);
    EXPECT_EQ(CallNames(), std::vector<std::string>{"InitSaverDevice"});
    EXPECT_EQ(CursorLevel(), before);
}

TEST_F(SaverEntry, AClassThatCannotBeRegisteredEndsWithEFail) {
    // Taking the class name first makes the registration inside RunSaver fail, so it has to return
    // before it creates a window or calls a fake. TearDown unregisters this class.
    ASSERT_TRUE(RegisterMainClass(Instance(), PlainProc));   // the name is taken
    std::string line = "/s";
    EXPECT_EQ(RunSaver(Instance(), line.data(), SW_SHOWNORMAL), static_cast<int32_t>(E_FAIL));
    EXPECT_TRUE(Fakes.Calls.empty());
    EXPECT_EQ(FindWindowA("TOLMIRA_CLASS", nullptr), nullptr) << "a window was shown";
}

}  // namespace
