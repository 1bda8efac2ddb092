/*
 * Checks the order of work inside one idle step, and how the frame loop fits such steps between
 * waiting messages. The IdleStep tests raise flags in App, run single steps and compare the
 * recorded calls. The FrameLoopTest cases run RunFrameLoop itself, which returns only on a
 * WM_QUIT, so each must have one waiting or arrange for one from a RenderFrame hook before the
 * loop starts.
 */
#include "analyser/AnalyserWindow.h"
#include "shell/FrameLoop.h"
#include "shell/MainWindow.h"
#include "state/AppState.h"
#include "tests/win/app_fakes_test.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Calls = std::vector<std::string>;

// The flags to raise before one idle step, the calls expected from it in order, and what is left
// of the About request.
struct IdleCase {
    const char* Name;
    int32_t Resize, ModeChange, Dirty, About;
    bool AboutAllowed;
    Calls Expected;
    int32_t AboutLeft;
};

std::ostream& operator<<(std::ostream& out, const IdleCase& c) { return out << c.Name; }

const IdleCase IdleCases[] = {
    {"NothingPendingOnlyDraws", 0, 0, 0, 0, true, {"RenderFrame"}, 0},
    {"NewDataRebuildsAfterTheFrame", 0, 0, 1, 0, true, {"RenderFrame", "BuildGeometry"}, 0},
    {"ModeChangeClearsTheArrays", 0, 1, 0, 0, true, {"RenderFrame", "ClearAnalysis", "ClearHistory"}, 0},
    {"ClearCommandClearsThenRebuilds", 0, 1, 1, 0, true,
     {"RenderFrame", "ClearAnalysis", "ClearHistory", "BuildGeometry"}, 0},
    {"ResizeResetsClearsAndRebuilds", 1, 0, 0, 0, true,
     {"RenderFrame", "ResetDevice", "ClearAnalysis", "ClearHistory", "BuildGeometry"}, 0},
    {"ResizeAndModeChangeShareOneClear", 1, 1, 1, 0, true,
     {"RenderFrame", "ResetDevice", "ClearAnalysis", "ClearHistory", "BuildGeometry"}, 0},
    {"AboutComesLast", 0, 0, 1, 1, true, {"RenderFrame", "BuildGeometry", "AboutBox"}, 0},
    {"AboutIgnoredInTheSaver", 0, 0, 0, 1, false, {"RenderFrame"}, 1},
    {"EverythingAtOnce", 1, 1, 1, 1, true,
     {"RenderFrame", "ResetDevice", "ClearAnalysis", "ClearHistory", "BuildGeometry", "AboutBox"}, 0},
};

class IdleStepOrder : public testing::TestWithParam<IdleCase> {
protected:
    void SetUp() override { ResetShellState(); }
};

TEST_P(IdleStepOrder, ActsOnTheFlagsInOrder) {
    const IdleCase& c = GetParam();
    // Not a real window, just a recognisable value to compare with the owner given to the About
    // box.
    App.MainWindow = reinterpret_cast<HWND>(0x1234);
    App.WorkMode = 0;
    // The requested mode differs from the current one, so the checks can tell whether the step
    // installed it.
    App.RequestedMode = 2;
    App.ResizePending = c.Resize;
    App.ModeChangePending = c.ModeChange;
    App.GeometryDirty = c.Dirty;
    App.AboutRequested = c.About;

    // Each flag is down, and the new mode in place, by the time its work starts.
    Fakes.Hooks["ResetDevice"] = [] { EXPECT_EQ(App.ResizePending, 0); };
    Fakes.Hooks["ClearAnalysis"] = [] {
        EXPECT_EQ(App.ModeChangePending, 0);
        EXPECT_EQ(App.WorkMode.load(), 2);
    };
    // The flag must drop before the build begins. Cleared afterwards, it would wipe out a request
    // that arrived during the build.
    Fakes.Hooks["BuildGeometry"] = [] { EXPECT_EQ(App.GeometryDirty.load(), 0); };
    Fakes.Hooks["AboutBox"] = [] { EXPECT_EQ(App.AboutRequested, 0); };

    IdleStep(c.AboutAllowed);

    EXPECT_EQ(CallNames(), c.Expected);
    // A resize installs the requested mode even when ModeChangePending is down.
    const bool modeInstalled = c.Resize || c.ModeChange;
    EXPECT_EQ(App.WorkMode.load(), modeInstalled ? 2 : 0);
    EXPECT_EQ(App.ResizePending, 0);
    EXPECT_EQ(App.ModeChangePending, 0);
    EXPECT_EQ(App.GeometryDirty.load(), 0);
    EXPECT_EQ(App.AboutRequested, c.AboutLeft);
    if (CallCount("AboutBox")) {
        EXPECT_EQ(WindowOfLastCall("AboutBox"), App.MainWindow);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, IdleStepOrder, testing::ValuesIn(IdleCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(IdleStep, BlockArrivingDuringARebuildGivesOneMoreRebuild) {
    ResetShellState();
    App.GeometryDirty = 1;
    // The first build raises the flag again, as a new block would. Step one builds and leaves 1,
    // step two builds and leaves 0, and step three only draws: two builds in three frames.
    Fakes.Hooks["BuildGeometry"] = [] {
        if (CallCount("BuildGeometry") == 1) App.GeometryDirty = 1;
    };
    IdleStep(true);
    EXPECT_EQ(App.GeometryDirty.load(), 1);
    IdleStep(true);
    IdleStep(true);
    EXPECT_EQ(CallCount("BuildGeometry"), 2);
    EXPECT_EQ(CallCount("RenderFrame"), 3);
}

// The mode that a restore after minimising installs is RequestedMode, not the
// one shown before.
TEST(IdleStep, ResizeInstallsTheRequestedMode) {
    ResetShellState();
    App.WorkMode = 2;
    App.RequestedMode = 1;
    // ModeChangePending stays down, so the change from mode 2 to 1 can come only from the resize.
    App.ResizePending = 1;
    IdleStep(true);
    EXPECT_EQ(App.WorkMode.load(), 1);
}

class FrameLoopTest : public testing::Test {
protected:
    void SetUp() override {
        ResetShellState();
        WNDCLASSEXA recorder{};
        recorder.cbSize = sizeof(recorder);
        recorder.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_APP) {
                RecordCall("message " + std::to_string(wp));
                return 0;
            }
            return DefWindowProcA(w, m, wp, lp);
        };
        recorder.hInstance = GetModuleHandleA(nullptr);
        recorder.lpszClassName = "APP_TEST_RECORDER";
        ASSERT_NE(RegisterClassExA(&recorder), 0);
        recorderWindow = CreateWindowExA(0, "APP_TEST_RECORDER", "", 0, 0, 0, 10, 10, nullptr,
                                         nullptr, recorder.hInstance, nullptr);
        ASSERT_NE(recorderWindow, nullptr);
    }
    void TearDown() override {
        DestroyWindow(recorderWindow);
        UnregisterClassA("APP_TEST_RECORDER", GetModuleHandleA(nullptr));
        ResetShellState();
    }
    // Posts a single quit, during the given frame counted from 1. It replaces any RenderFrame hook
    // set earlier.
    static void QuitAtFrame(int frame, int code = 0) {
        Fakes.Hooks["RenderFrame"] = [frame, code] {
            if (CallCount("RenderFrame") == frame) PostQuitMessage(code);
        };
    }
    HWND recorderWindow = nullptr;
};

TEST_F(FrameLoopTest, WaitingMessagesComeBeforeAnyFrame) {
    for (int i = 1; i <= 3; ++i) PostMessageA(recorderWindow, WM_APP, i, 0);
    // Quitting at the second frame shows that the loop goes on drawing once the queue is empty.
    QuitAtFrame(2);
    EXPECT_EQ(RunFrameLoop(true), 0);
    EXPECT_EQ(CallNames(),
              (Calls{"message 1", "message 2", "message 3", "RenderFrame", "RenderFrame"}));
}

TEST_F(FrameLoopTest, QuitAlreadyWaitingEndsTheLoopWithItsCode) {
    PostQuitMessage(7);
    EXPECT_EQ(RunFrameLoop(true), 7);
    EXPECT_TRUE(Fakes.Calls.empty());
}

TEST_F(FrameLoopTest, QuitPostedDuringAFrameEndsTheLoopAfterThatStep) {
    // Gives the step work to do after its frame. BuildGeometry in the result shows that a quit
    // posted while drawing does not cut the step short.
    App.GeometryDirty = 1;
    QuitAtFrame(1, 3);
    EXPECT_EQ(RunFrameLoop(true), 3);
    EXPECT_EQ(CallNames(), (Calls{"RenderFrame", "BuildGeometry"}));
}

// Keys and closing reach the main window's procedure through the loop's own
// translation and dispatch.
TEST_F(FrameLoopTest, KeysAndCloseGoThroughTheMainWindow) {
    ASSERT_TRUE(RegisterMainClass(GetModuleHandleA(nullptr), MainWindowProc));
    HWND window = CreateMainWindow(GetModuleHandleA(nullptr), 200, 200);
    ASSERT_NE(window, nullptr);
    // Both keys are handled before the first frame, so that frame's step already does the clearing
    // and rebuilding. The WM_CLOSE posted while drawing is read only after the step is complete.
    PostMessageA(window, WM_KEYDOWN, 'S', 0x001F0001);
    PostMessageA(window, WM_KEYDOWN, 'C', 0x002E0001);
    Fakes.Hooks["RenderFrame"] = [window] {
        if (CallCount("RenderFrame") == 1) PostMessageA(window, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(RunFrameLoop(true), 0);
    EXPECT_EQ(App.ColorMode, 1);
    EXPECT_EQ(CallNames(), (Calls{"RenderFrame", "ClearAnalysis", "ClearHistory", "BuildGeometry"}));
    EXPECT_TRUE(IsWindow(window));
    // Closing left the window alive, so the test removes it before its class. The WM_QUIT this
    // posts is cleared away by TearDown.
    DestroyWindow(window);
    UnregisterMainClass(GetModuleHandleA(nullptr));
}

}  // namespace
