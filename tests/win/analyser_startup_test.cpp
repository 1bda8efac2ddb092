#include "analyser/AnalyserRun.h"
#include "analyser/AnalyserWindow.h"
#include "shell/window/MainWindow.h"
#include "state/AppState.h"
#include "tests/win/analyser_fakes_test.h"
#include "tests/win/test_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Calls = std::vector<std::string>;

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

class AnalyserRunTest : public testing::Test {
protected:
    void SetUp() override { ResetShellState(); }
    void TearDown() override {
        if (App.MainWindow && IsWindow(App.MainWindow)) DestroyWindow(App.MainWindow);
        UnregisterMainClass(Instance());
        ResetShellState();
    }
    // The first frame closes the window, as a user's Alt+F4 would.
    static void CloseAtFirstFrame() {
        Fakes.Hooks["RenderFrame"] = [] {
            if (CallCount("RenderFrame") == 1) PostMessageA(App.MainWindow, WM_CLOSE, 0, 0);
        };
    }
    // The calls before the first frame and after the last frame or rebuild.
    static Calls Before(const Calls& calls) {
        auto frame = std::find(calls.begin(), calls.end(), "RenderFrame");
        return Calls(calls.begin(), frame);
    }
    static Calls After(const Calls& calls) {
        auto last = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) {
            return c == "RenderFrame" || c == "BuildGeometry" || c == "ClearAnalysis" || c == "ClearHistory" ||
                   c == "ResetDevice";
        });
        return Calls(last.base(), calls.end());
    }
};

TEST_F(AnalyserRunTest, StartsAndStopsInOrder) {
    CloseAtFirstFrame();
    EXPECT_EQ(RunAnalyser(Instance(), SW_SHOWNORMAL), 0);
    EXPECT_EQ(Before(CallNames()), (Calls{"RestoreWindowPlacement", "InitDevice", "LoadSettings",
                                          "OpenCapture", "BuildGeometry"}));
    EXPECT_EQ(After(CallNames()), (Calls{"SaveSettings", "CloseCapture", "ShutdownDevice",
                                         "SaveWindowPlacement"}));
}

// A capture stop that gave up leaves a thread inside a driver call, which the
// exit of a returning WinMain would run into: the process is ended at once,
// with the run's exit code, once the settings and the placement are stored.
TEST_F(AnalyserRunTest, ACaptureStopThatGaveUpEndsTheProcessLastWithTheExitCode) {
    struct Case {
        bool captureStops;
        Calls last;
    };
    const Case cases[] = {
        {true, {"SaveSettings", "CloseCapture", "ShutdownDevice", "SaveWindowPlacement"}},
        {false,
         {"SaveSettings", "CloseCapture", "ShutdownDevice", "SaveWindowPlacement",
          "EndProcessLeavingCapture"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captureStops ? "capture stopped" : "capture stop gave up");
        ResetShellState();
        Fakes.CaptureStops = c.captureStops;
        CloseAtFirstFrame();
        EXPECT_EQ(RunAnalyser(Instance(), SW_SHOWNORMAL), 0);
        EXPECT_EQ(After(CallNames()), c.last);
        EXPECT_EQ(Fakes.ProcessEndCode, c.captureStops ? -1 : 0);
        if (App.MainWindow && IsWindow(App.MainWindow)) DestroyWindow(App.MainWindow);
        App.MainWindow = nullptr;
        UnregisterMainClass(Instance());
    }
}

// The device set-up leaves GeometryDirty up, so the first idle step builds once more.
TEST_F(AnalyserRunTest, FirstIdleStepBuildsAgain) {
    CloseAtFirstFrame();
    RunAnalyser(Instance(), SW_SHOWNORMAL);
    const Calls calls = CallNames();
    auto frame = std::find(calls.begin(), calls.end(), "RenderFrame");
    ASSERT_NE(frame, calls.end());
    ASSERT_NE(frame + 1, calls.end());
    EXPECT_EQ(*(frame + 1), "BuildGeometry");
}

TEST_F(AnalyserRunTest, EachStepFindsWhatItNeeds) {
    const SIZE outer = AnalyserWindowSize();
    Fakes.Hooks["RestoreWindowPlacement"] = [outer] {
        ASSERT_TRUE(IsWindow(App.MainWindow));
        EXPECT_FALSE(IsWindowVisible(App.MainWindow));
        RECT r{};
        GetWindowRect(App.MainWindow, &r);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right - r.left, outer.cx);
        EXPECT_EQ(r.bottom - r.top, outer.cy);
    };
    Fakes.Hooks["InitDevice"] = [] {
        EXPECT_TRUE(IsWindowVisible(App.MainWindow));
        RECT client{};
        GetClientRect(App.MainWindow, &client);
        EXPECT_GT(client.right, 0);
        EXPECT_EQ(MainRenderer()->Display.ClientRect.left, 0);
        EXPECT_EQ(MainRenderer()->Display.ClientRect.top, 0);
        EXPECT_EQ(MainRenderer()->Display.ClientRect.right, client.right);
        EXPECT_EQ(MainRenderer()->Display.ClientRect.bottom, client.bottom);
    };
    // The device goes only once capture, which analyses into what it reads, is closed.
    Fakes.Hooks["ShutdownDevice"] = [] { EXPECT_EQ(CallCount("CloseCapture"), 1); };
    Fakes.Hooks["SaveWindowPlacement"] = [] {
        EXPECT_TRUE(IsWindow(App.MainWindow));
        EXPECT_EQ(TestRenderer().Device, nullptr);
    };
    CloseAtFirstFrame();
    EXPECT_EQ(RunAnalyser(Instance(), SW_SHOWNORMAL), 0);
}

// The user is told, with the device's own result, and the run ends as a failure
// without loading or saving anything. The box is the only window left on screen.
TEST_F(AnalyserRunTest, NoDeviceTellsTheUserAndEndsWithAFailure) {
    Fakes.DeviceCreates = false;
    HWND window = nullptr;
    Fakes.Hooks["ReportDeviceFailure"] = [&window] {
        window = App.MainWindow;
        ASSERT_TRUE(IsWindow(window));
        EXPECT_FALSE(IsWindowVisible(window));
    };
    EXPECT_EQ(static_cast<uint32_t>(RunAnalyser(Instance(), SW_SHOWNORMAL)), 0x80004005u);
    EXPECT_EQ(CallNames(), (Calls{"RestoreWindowPlacement", "InitDevice", "ReportDeviceFailure"}));
    EXPECT_EQ(static_cast<uint32_t>(Fakes.DeviceFailureResult), 0x8876086Au);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(App.MainWindow, nullptr);
    // The class went with the window.
    WNDCLASSEXA left{};
    left.cbSize = sizeof(left);
    EXPECT_FALSE(GetClassInfoExA(Instance(), MainClassName, &left));
}

TEST_F(AnalyserRunTest, TakenClassNameFailsAtOnce) {
    WNDCLASSEXA other{};
    other.cbSize = sizeof(other);
    other.lpfnWndProc = DefWindowProcA;
    other.hInstance = Instance();
    other.lpszClassName = MainClassName;
    ASSERT_NE(RegisterClassExA(&other), 0);
    EXPECT_EQ(static_cast<uint32_t>(RunAnalyser(Instance(), SW_SHOWNORMAL)), 0x80004005u);
    EXPECT_TRUE(Fakes.Calls.empty());
    EXPECT_EQ(App.MainWindow, nullptr);
}

TEST_F(AnalyserRunTest, ExitCodeIsTheQuitParameter) {
    Fakes.Hooks["RenderFrame"] = [] {
        if (CallCount("RenderFrame") == 1) PostQuitMessage(5);
    };
    EXPECT_EQ(RunAnalyser(Instance(), SW_SHOWNORMAL), 5);
    EXPECT_EQ(CallCount("SaveWindowPlacement"), 1);
}

}  // namespace
