/*
 * Runs the analyser's real start-up, message loop and shutdown against fakes that log each call by
 * name, then checks the order of that log and the exit code. Hooks run inside the faked calls, so
 * a test can inspect the window and App at that exact step or end the loop from the first frame.
 * App and Fakes are shared globals, which is why the fixture resets them around each test.
 */
#include "analyser/AnalyserRun.h"
#include "analyser/AnalyserWindow.h"
#include "shell/MainWindow.h"
#include "state/AppState.h"
#include "tests/win/app_fakes_test.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Calls = std::vector<std::string>;

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

class AnalyserRunTest : public testing::Test {
protected:
    void SetUp() override { ResetShellState(); }
    void TearDown() override {
        // The window has to go before its class: Windows refuses to unregister a class while a
        // window of it exists, and the leftover class would make the next test's registration
        // fail.
        if (App.MainWindow && IsWindow(App.MainWindow)) DestroyWindow(App.MainWindow);
        UnregisterMainClass(Instance());
        ResetShellState();
    }
    // The first frame closes the window, as a user's Alt+F4 would.
    static void CloseAtFirstFrame() {
        Fakes.Hooks["RenderFrame"] = [] {
            // Posted, not sent, so the close waits in the queue until the message loop fetches it,
            // after this frame's call has returned. The count keeps later frames from posting
            // again.
            if (CallCount("RenderFrame") == 1) PostMessageA(App.MainWindow, WM_CLOSE, 0, 0);
        };
    }
    // The calls before the first frame and after the last frame or rebuild.
    static Calls Before(const Calls& calls) {
        // Without any frame this yields the whole log, so a run that never rendered shows up as a
        // mismatch.
        auto frame = std::find(calls.begin(), calls.end(), "RenderFrame");
        return Calls(calls.begin(), frame);
    }
    static Calls After(const Calls& calls) {
        // Searches from the back. The base of the reverse iterator is the element just after the
        // match, so for RenderFrame, SaveSettings, CloseCapture the result starts at SaveSettings.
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
    EXPECT_EQ(Before(CallNames()), (Calls{"RestoreWindowPlacement", "InitDevice", "OpenCapture",
                                          "LoadSettings", "BuildGeometry"}));
    EXPECT_EQ(After(CallNames()),
              (Calls{"SaveSettings", "CloseCapture", "ShutdownDevice", "SaveWindowPlacement"}));
}

// The device set-up leaves GeometryDirty up, so the first idle step builds once more.
TEST_F(AnalyserRunTest, FirstIdleStepBuildsAgain) {
    CloseAtFirstFrame();
    RunAnalyser(Instance(), SW_SHOWNORMAL);
    const Calls calls = CallNames();
    auto frame = std::find(calls.begin(), calls.end(), "RenderFrame");
    ASSERT_NE(frame, calls.end());
    // Guards the dereference below, since the frame could be the last call logged.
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
        EXPECT_EQ(App.ClientRect.left, 0);
        EXPECT_EQ(App.ClientRect.top, 0);
        EXPECT_EQ(App.ClientRect.right, client.right);
        EXPECT_EQ(App.ClientRect.bottom, client.bottom);
    };
    // The two hooks below share this local by reference, so they may run only while this test body
    // is active.
    ULONGLONG captureClosed = 0;
    Fakes.Hooks["CloseCapture"] = [&captureClosed] { captureClosed = GetTickCount64(); };
    Fakes.Hooks["ShutdownDevice"] = [&captureClosed] {
        // The pause lets a last capture callback finish before the arrays go.
        EXPECT_GE(GetTickCount64() - captureClosed, 90u);
    };
    Fakes.Hooks["SaveWindowPlacement"] = [] {
        EXPECT_TRUE(IsWindow(App.MainWindow));
        EXPECT_EQ(App.Device, nullptr);
    };
    CloseAtFirstFrame();
    EXPECT_EQ(RunAnalyser(Instance(), SW_SHOWNORMAL), 0);
}

TEST_F(AnalyserRunTest, NoDeviceEndsWithZeroAndTouchesNothingElse) {
    Fakes.DeviceCreates = false;
    EXPECT_EQ(RunAnalyser(Instance(), SW_SHOWNORMAL), 0);
    EXPECT_EQ(CallNames(), (Calls{"RestoreWindowPlacement", "InitDevice"}));
}

TEST_F(AnalyserRunTest, TakenClassNameFailsAtOnce) {
    WNDCLASSEXA other{};
    other.cbSize = sizeof(other);
    other.lpfnWndProc = DefWindowProcA;
    other.hInstance = Instance();
    other.lpszClassName = MainClassName;
    ASSERT_NE(RegisterClassExA(&other), 0);
    // The code is E_FAIL, negative as an int (-2147467259), hence the cast before comparing.
    EXPECT_EQ(static_cast<uint32_t>(RunAnalyser(Instance(), SW_SHOWNORMAL)), 0x80004005u);
    EXPECT_TRUE(Fakes.Calls.empty());
    EXPECT_EQ(App.MainWindow, nullptr);
}

TEST_F(AnalyserRunTest, ExitCodeIsTheQuitParameter) {
    Fakes.Hooks["RenderFrame"] = [] {
        // Quits without closing the window, so the loop ends on WM_QUIT alone; the placement must
        // still be saved once.
        if (CallCount("RenderFrame") == 1) PostQuitMessage(5);
    };
    EXPECT_EQ(RunAnalyser(Instance(), SW_SHOWNORMAL), 5);
    EXPECT_EQ(CallCount("SaveWindowPlacement"), 1);
}

}  // namespace
