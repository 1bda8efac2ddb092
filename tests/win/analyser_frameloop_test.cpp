#include "analyser/AnalyserWindow.h"
#include "shell/loop/FrameLoop.h"
#include "shell/window/MainWindow.h"
#include "shell/window/PointerTracking.h"
#include "state/AppState.h"
#include "state/FrameLoopWake.h"
#include "tests/support/AnalysisOutputFields.h"
#include "tests/win/analyser_fakes_test.h"
#include "tests/win/test_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>
#include <thread>

namespace {

// The shell's state as the process starts, and the one renderer the loop
// drives (with no window: the stand-ins draw nothing).
void ResetLoopState() {
    ResetShellState();
    TestRenderer();
}

using Calls = std::vector<std::string>;
using enum AboutRequests;

struct IdleCase {
    const char* Name;
    int32_t Frame, Resize, ModeChange, Dirty, About;
    AboutRequests Requests;
    Calls Expected;
    int32_t AboutLeft;
    int32_t FrameLeft;   // FrameNeeded after the step: the work done asks for the next frame
};

std::ostream& operator<<(std::ostream& out, const IdleCase& c) { return out << c.Name; }

const IdleCase IdleCases[] = {
    {"NothingPendingDrawsNothing", 0, 0, 0, 0, 0, Open, {}, 0, 0},
    {"ANeededFrameIsDrawnOnce", 1, 0, 0, 0, 0, Open, {"RenderFrame"}, 0, 0},
    {"NewDataRebuildsAndAsksForAFrame", 0, 0, 0, 1, 0, Open, {"BuildGeometry"}, 0, 1},
    {"ModeChangeClearsRebuildsAndAsksForAFrame", 0, 0, 1, 0, 0, Open,
     {"ClearAnalysis", "ClearHistory", "BuildGeometry"}, 0, 1},
    {"ClearCommandClearsThenRebuilds", 0, 0, 1, 1, 0, Open, {"ClearAnalysis", "ClearHistory", "BuildGeometry"}, 0, 1},
    {"ResizeResetsClearsAndRebuilds", 0, 1, 0, 0, 0, Open,
     {"ResetDevice", "ClearAnalysis", "ClearHistory", "BuildGeometry"}, 0, 1},
    {"ResizeAndModeChangeShareOneClear", 0, 1, 1, 1, 0, Open,
     {"ResetDevice", "ClearAnalysis", "ClearHistory", "BuildGeometry"}, 0, 1},
    {"AboutComesLastAndAsksForAFrame", 0, 0, 0, 0, 1, Open, {"AboutBox"}, 0, 1},
    {"AboutIgnoredInTheSaver", 0, 0, 0, 0, 1, Leave, {}, 1, 0},
    {"FrameComesBeforeEverythingElse", 1, 1, 1, 1, 1, Open,
     {"RenderFrame", "ResetDevice", "ClearAnalysis", "ClearHistory", "BuildGeometry", "AboutBox"}, 0, 1},
};

class IdleStepOrder : public testing::TestWithParam<IdleCase> {
protected:
    void SetUp() override { ResetLoopState(); }
};

TEST_P(IdleStepOrder, ActsOnTheFlagsInOrder) {
    const IdleCase& c = GetParam();
    App.MainWindow = reinterpret_cast<HWND>(0x1234);
    App.WorkMode = 0;
    App.RequestedMode = 2;
    App.FrameNeeded = c.Frame;
    App.ResizePending = c.Resize;
    App.ModeChangePending = c.ModeChange;
    AppOutput().GeometryDirty = c.Dirty;
    App.AboutRequested = c.About;

    // Each flag is down, and the new mode in place, by the time its work starts.
    Fakes.Hooks["RenderFrame"] = [] { EXPECT_EQ(App.FrameNeeded, 0); };
    Fakes.Hooks["ResetDevice"] = [] { EXPECT_EQ(App.ResizePending, 0); };
    Fakes.Hooks["ClearAnalysis"] = [] {
        EXPECT_EQ(App.ModeChangePending, 0);
        EXPECT_EQ(App.WorkMode.load(), 2);
    };
    Fakes.Hooks["BuildGeometry"] = [] { EXPECT_EQ(AppOutput().GeometryDirty.load(), 0); };
    Fakes.Hooks["AboutBox"] = [] { EXPECT_EQ(App.AboutRequested, 0); };

    IdleStep(c.Requests);

    EXPECT_EQ(CallNames(), c.Expected);
    EXPECT_EQ(Fakes.DeviceChecks, 1);
    const bool modeInstalled = c.Resize || c.ModeChange;
    EXPECT_EQ(App.WorkMode.load(), modeInstalled ? 2 : 0);
    EXPECT_EQ(App.ResizePending, 0);
    EXPECT_EQ(App.ModeChangePending, 0);
    EXPECT_EQ(AppOutput().GeometryDirty.load(), 0);
    EXPECT_EQ(App.AboutRequested, c.AboutLeft);
    EXPECT_EQ(App.FrameNeeded, c.FrameLeft);
    if (CallCount("AboutBox")) {
        EXPECT_EQ(WindowOfLastCall("AboutBox"), App.MainWindow);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, IdleStepOrder, testing::ValuesIn(IdleCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// L: the rows are drawn again at the new axis before a block that waits is
// pushed, and the frame after shows them; no line is added for it.
TEST(IdleStep, AnAxisChangeRedrawsTheRowsWithoutANewLine) {
    ResetLoopState();
    App.AxisChangePending = 1;
    IdleStep(Open);
    EXPECT_EQ(CallNames(), (Calls{"RedrawRows"}));
    EXPECT_EQ(App.AxisChangePending, 0);
    EXPECT_EQ(App.FrameNeeded, 1);
    ResetLoopState();
    App.AxisChangePending = 1;
    App.Analysis.RaiseGeometryDirty();
    IdleStep(Open);
    EXPECT_EQ(CallNames(), (Calls{"RedrawRows", "BuildGeometry"}));
}

// Two windows' scenes (the saver's monitors) read the one analysis output: a
// row announced once is built into each scene once, none taking it from the
// other; a build owed to one scene (its device set up again) is built into that
// scene alone and is work the loop does at once; a held picture takes every
// flag and builds nothing.
TEST(IdleStep, EachWindowsSceneBuildsEveryRowOnceAndOnlyItsOwnRestore) {
    ResetLoopState();
    HWND first = reinterpret_cast<HWND>(0x1001), second = reinterpret_cast<HWND>(0x1002);
    App.Renderers.clear();
    App.Renderers.push_back(OwnNew(new CRenderer(first)));
    App.Renderers.push_back(OwnNew(new CRenderer(second)));
    CRowScene& secondScene = App.Renderers.back()->Scene;
    const auto builtInto = [] {
        std::vector<HWND> windows;
        for (const FakeCall& call : Fakes.Calls)
            if (call.Name == "BuildGeometry") windows.push_back(call.Window);
        Fakes.Calls.clear();
        return windows;
    };

    App.Analysis.RaiseGeometryDirty();
    IdleStep(Open);
    EXPECT_EQ(builtInto(), (std::vector<HWND>{first, second}));
    IdleStep(Open);
    EXPECT_TRUE(builtInto().empty()) << "a row built twice";

    secondScene.OweBuild();
    EXPECT_EQ(FrameLoopWaitMilliseconds(Open, false), 0u);
    IdleStep(Open);
    EXPECT_EQ(builtInto(), (std::vector<HWND>{second}));
    EXPECT_FALSE(secondScene.BuildIsOwed());

    App.PictureHeld = 1;
    App.Analysis.RaiseGeometryDirty();
    secondScene.OweBuild();
    IdleStep(Open);
    EXPECT_TRUE(builtInto().empty());
    EXPECT_FALSE(secondScene.BuildIsOwed());
    EXPECT_EQ(AppOutput().GeometryDirty.load(), 0);
    App.PictureHeld = 0;
}

// One block: rebuilt in one step, drawn in the next, and then nothing more is
// drawn until something changes.
TEST(IdleStep, ABlockGivesExactlyOneFrame) {
    ResetLoopState();
    App.Analysis.RaiseGeometryDirty();
    for (int i = 0; i < 5; ++i) IdleStep(Open);
    EXPECT_EQ(CallNames(), (Calls{"BuildGeometry", "RenderFrame"}));
    EXPECT_EQ(Fakes.DeviceChecks, 5);
}

TEST(IdleStep, BlockArrivingDuringARebuildGivesOneMoreRebuild) {
    ResetLoopState();
    App.Analysis.RaiseGeometryDirty();
    Fakes.Hooks["BuildGeometry"] = [] {
        if (CallCount("BuildGeometry") == 1) App.Analysis.RaiseGeometryDirty();
    };
    IdleStep(Open);
    EXPECT_EQ(AppOutput().GeometryDirty.load(), 1);
    IdleStep(Open);
    IdleStep(Open);
    EXPECT_EQ(CallCount("BuildGeometry"), 2);
    EXPECT_EQ(CallCount("RenderFrame"), 2);
}

// A device that cannot draw keeps the frame owed; it is still asked on every
// step, and the frame follows as soon as it can draw.
TEST(IdleStep, AFrameWaitsForTheDeviceAndTheDeviceIsWatchedMeanwhile) {
    ResetLoopState();
    App.FrameNeeded = 1;
    Fakes.DeviceReady = false;
    for (int i = 0; i < 3; ++i) IdleStep(Open);
    EXPECT_EQ(Fakes.DeviceChecks, 3);
    EXPECT_EQ(CallCount("RenderFrame"), 0);
    EXPECT_EQ(App.FrameNeeded, 1);
    Fakes.DeviceReady = true;
    IdleStep(Open);
    IdleStep(Open);
    EXPECT_EQ(CallCount("RenderFrame"), 1);
    EXPECT_EQ(App.FrameNeeded, 0);
}

// A reset that fails leaves GeometryDirty down; the new mode's empty rows are
// built all the same, so no old picture outlives the mode change.
TEST(IdleStep, ModeChangeAfterAFailedResetStillRebuilds) {
    ResetLoopState();
    App.ResizePending = 1;
    Fakes.Hooks["ResetDevice"] = [] { AppOutput().GeometryDirty = 0; };
    IdleStep(Open);
    EXPECT_EQ(CallNames(), (Calls{"ResetDevice", "ClearAnalysis", "ClearHistory", "BuildGeometry"}));
}

// The mode that a restore after minimising installs is RequestedMode, not the
// one shown before.
TEST(IdleStep, ResizeInstallsTheRequestedMode) {
    ResetLoopState();
    App.WorkMode = 2;
    App.RequestedMode = 1;
    App.ResizePending = 1;
    IdleStep(Open);
    EXPECT_EQ(App.WorkMode.load(), 1);
}

// Held, the blocks' flag is taken and nothing is added; a mode-change step (a
// clear, a mode switch, the input key, a resize) lets the picture go first.
TEST(IdleStep, AHeldPictureTakesBlocksAndAddsNothing) {
    ResetLoopState();
    App.PictureHeld = 1;
    for (int i = 0; i < 3; ++i) {
        App.Analysis.RaiseGeometryDirty();
        IdleStep(Open);
        EXPECT_EQ(AppOutput().GeometryDirty.load(), 0);
    }
    EXPECT_EQ(CallCount("BuildGeometry"), 0);
    App.ModeChangePending = 1;
    IdleStep(Open);
    EXPECT_EQ(App.PictureHeld, 0);
    EXPECT_EQ(CallNames(), (Calls{"ClearAnalysis", "ClearHistory", "BuildGeometry"}));
}

class FrameLoopTest : public testing::Test {
protected:
    void SetUp() override {
        ResetLoopState();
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
        ResetLoopState();
    }
    // Ends the loop in idle step `step` (counted by the device watch, which runs
    // once in every step). Each step before it wakes the loop for the next one,
    // as a block from capture would.
    static void QuitAtStep(int step, int code = 0) {
        Fakes.Hooks["DeviceReadyToDraw"] = [step, code] {
            if (Fakes.DeviceChecks == step) PostQuitMessage(code);
            else WakeFrameLoop();
        };
    }
    HWND recorderWindow = nullptr;
};

TEST_F(FrameLoopTest, WaitingMessagesComeBeforeAnyFrame) {
    for (int i = 1; i <= 3; ++i) PostMessageA(recorderWindow, WM_APP, i, 0);
    App.FrameNeeded = 1;
    QuitAtStep(2);
    EXPECT_EQ(RunFrameLoop(Open), 0);
    EXPECT_EQ(CallNames(), (Calls{"message 1", "message 2", "message 3", "RenderFrame"}));
    EXPECT_EQ(Fakes.DeviceChecks, 2);
}

TEST_F(FrameLoopTest, QuitAlreadyWaitingEndsTheLoopWithItsCode) {
    PostQuitMessage(7);
    EXPECT_EQ(RunFrameLoop(Open), 7);
    EXPECT_TRUE(Fakes.Calls.empty());
    EXPECT_EQ(Fakes.DeviceChecks, 0);
}

TEST_F(FrameLoopTest, QuitPostedDuringAStepEndsTheLoopAfterThatStep) {
    App.FrameNeeded = 1;
    App.Analysis.RaiseGeometryDirty();
    QuitAtStep(1, 3);
    EXPECT_EQ(RunFrameLoop(Open), 3);
    EXPECT_EQ(CallNames(), (Calls{"RenderFrame", "BuildGeometry"}));
}

// Keys and closing reach the main window's procedure through the loop's own
// translation and dispatch.
TEST_F(FrameLoopTest, KeysAndCloseGoThroughTheMainWindow) {
    ASSERT_TRUE(RegisterMainClass(GetModuleHandleA(nullptr), MainWindowProc));
    HWND window = CreateMainWindow(GetModuleHandleA(nullptr), 200, 200);
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_KEYDOWN, 'S', 0x001F0001);
    PostMessageA(window, WM_KEYDOWN, 'C', 0x002E0001);
    PostMessageA(window, WM_KEYDOWN, 'H', 0x00230001);
    Fakes.Hooks["DeviceReadyToDraw"] = [window] {
        if (Fakes.DeviceChecks == 2) PostMessageA(window, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(RunFrameLoop(Open), 0);
    EXPECT_EQ(App.ColorMode, 1);
    EXPECT_EQ(App.TextLevel, 1);
    // H asked for a frame; the clear's own rebuild asks for the next one.
    EXPECT_EQ(CallNames(), (Calls{"RenderFrame", "ClearAnalysis", "ClearHistory", "BuildGeometry", "RenderFrame"}));
    EXPECT_TRUE(IsWindow(window));
    DestroyWindow(window);
    UnregisterMainClass(GetModuleHandleA(nullptr));
}

using Clock = std::chrono::steady_clock;

// Steps the loop until the moves' frame is due and one step more.
void StepPast(Clock::time_point due) {
    while (Clock::now() < due) {
        IdleStep(Open);
        Sleep(1);
    }
    IdleStep(Open);
}

// Pointer moves fold into one frame, drawn a refresh interval after the first
// of them when no other frame comes; the pointer's leaving costs one more;
// with no text shown they cost none.
TEST(IdleStep, PointerMovesFoldIntoOneFrameAndNoneWithoutText) {
    struct Case {
        int32_t TextLevel;
        int Frames;
    };
    for (const Case& c : {Case{TextLabelsAndHelp, 2}, Case{TextLabelsOnly, 2}, Case{TextNone, 0}}) {
        SCOPED_TRACE(testing::Message() << "text level " << c.TextLevel);
        ResetLoopState();
        App.TextLevel = c.TextLevel;
        const Clock::time_point first = Clock::now();
        for (int i = 0; i < 20; ++i) {
            HandlePointerMove(nullptr);
            IdleStep(Open);
        }
        if (Clock::now() < first + CPointerFramePacing::RefreshInterval) {
            EXPECT_EQ(CallCount("RenderFrame"), 0) << "a frame before the moves' frame was due";
        }
        StepPast(first + CPointerFramePacing::RefreshInterval);
        EXPECT_EQ(CallCount("RenderFrame"), c.Frames / 2);
        EXPECT_EQ(App.PointerInside, 1);
        const Clock::time_point left = Clock::now();
        HandlePointerLeave();
        StepPast(left + CPointerFramePacing::RefreshInterval);
        for (int i = 0; i < 3; ++i) IdleStep(Open);
        EXPECT_EQ(App.PointerInside, 0);
        EXPECT_EQ(CallCount("RenderFrame"), c.Frames);
    }
}

// A live frame that comes while moves wait shows them (the readout's old and
// new places ride with the live row's), and no frame of their own follows.
TEST(IdleStep, ALiveFrameShowsTheMovesBeforeIt) {
    ResetLoopState();
    App.TextLevel = TextLabelsOnly;
    const Clock::time_point first = Clock::now();
    for (int i = 0; i < 5; ++i) HandlePointerMove(nullptr);
    App.LiveFrameNeeded = 1;
    IdleStep(Open);
    EXPECT_EQ(CallNames(), (Calls{"RenderFrame"}));
    EXPECT_FALSE(App.PointerFrames.MovesOwed());
    StepPast(first + CPointerFramePacing::LiveFrameDue);
    EXPECT_EQ(CallNames(), (Calls{"RenderFrame"}));
    // Right after a live frame, the next moves wait for the next live frame.
    HandlePointerMove(nullptr);
    App.LiveFrameNeeded = 1;
    const Clock::time_point live = Clock::now();
    IdleStep(Open);
    EXPECT_EQ(CallNames(), (Calls{"RenderFrame", "RenderFrame"}));
    HandlePointerMove(nullptr);
    EXPECT_GE(App.PointerFrames.Due(), live + CPointerFramePacing::LiveFrameDue);
}

// One short buffer as the capture thread hands it over: its meter reading held
// while its live row is made, and a main thread that wakes in between (for a
// message, or a frame of the buffer before) finds nothing of it yet. Then the
// buffer's live row (when it has one: an identical row is not published) and
// reading come out together, and make the frame they owe: one for the two, one
// for the bar alone (only its rectangle), none for changes nothing shows.
struct BufferCase {
    const char* Name;
    bool LiveRow;        // the buffer publishes a live row
    bool RowMoves;       // which changes the picture
    bool BarMoves;       // its reading moves the bar
    std::vector<bool> Frames;   // each live frame drawn, with the live row's rectangle or not
};

std::ostream& operator<<(std::ostream& out, const BufferCase& c) { return out << c.Name; }

const BufferCase BufferCases[] = {
    {"LiveRowAndBarMakeOneFrame", true, true, true, {true}},
    {"LiveRowAloneMakesOneFrame", true, true, false, {true}},
    {"BarWithAnUnchangedRowPresentsOnlyTheBar", true, false, true, {false}},
    {"BarWithoutALiveRowPresentsOnlyTheBar", false, false, true, {false}},
    {"NothingVisibleMakesNoFrame", true, false, false, {}},
    {"SilenceMakesNoFrame", false, false, false, {}},
};

class BufferFrames : public testing::TestWithParam<BufferCase> {};

TEST_P(BufferFrames, ABuffersLiveRowAndMeterReadingMakeOneFrame) {
    const BufferCase& c = GetParam();
    ResetLoopState();
    App.Analysis.Size();
    Fakes.LiveRowMoves = c.RowMoves;
    Fakes.BarMoves = c.BarMoves;
    const std::vector<float> line(static_cast<size_t>(LargestTransformSize), 1000.0f);

    App.Analysis.HoldMeter(MeterReading{1.0e6, 2000, false});
    IdleStep(Open);
    EXPECT_FALSE(App.Analysis.Announced()) << "the reading went out before its live row";
    EXPECT_NE(FrameLoopWaitMilliseconds(Open, false), 0u) << "the loop spins on a buffer not yet done";
    const bool live = c.LiveRow && App.Analysis.PublishLive(line.data(), App.FftSize, 254000.0f);
    EXPECT_EQ(live, c.LiveRow);
    App.Analysis.ReleaseMeter();
    for (int i = 0; i < 3; ++i) IdleStep(Open);

    EXPECT_EQ(CallCount("RenderFrame"), static_cast<int>(c.Frames.size()));
    EXPECT_EQ(Fakes.LiveFramesWithRow, c.Frames);
    EXPECT_FALSE(App.Analysis.Announced());
}

INSTANTIATE_TEST_SUITE_P(Buffers, BufferFrames, testing::ValuesIn(BufferCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Minimised, the window is shown nothing: frames owed wait, no rows are built
// for it (the blocks are analysed all the same), the loop sleeps until a
// message, and the first step after the restore draws a whole frame.
TEST(IdleStep, AMinimisedWindowIsDrawnOnlyOnceRestored) {
    ResetLoopState();
    ASSERT_TRUE(RegisterMainClass(GetModuleHandleA(nullptr), MainWindowProc));
    HWND window = CreateMainWindow(GetModuleHandleA(nullptr), 200, 200);
    ASSERT_NE(window, nullptr);
    App.MainWindow = window;
    App.TextLevel = TextLabelsOnly;
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(window));
    App.LiveFrameNeeded = 1;
    HandlePointerMove(nullptr);
    for (int i = 0; i < 3; ++i) {
        App.Analysis.RaiseGeometryDirty();
        IdleStep(Open);
    }
    EXPECT_EQ(CallNames(), Calls{});
    EXPECT_EQ(AppOutput().GeometryDirty.load(), 0);
    EXPECT_EQ(FrameLoopWaitMilliseconds(Open, false), WaitEndlessly);
    ShowWindow(window, SW_RESTORE);
    ASSERT_FALSE(IsIconic(window));
    EXPECT_EQ(FrameLoopWaitMilliseconds(Open, false), 0u);
    App.Analysis.RaiseGeometryDirty();
    IdleStep(Open);
    EXPECT_EQ(CallNames(), (Calls{"RenderFrame", "BuildGeometry"}));
    App.MainWindow = nullptr;
    DestroyWindow(window);
    UnregisterMainClass(GetModuleHandleA(nullptr));
}

// A mouse's stream of moves, posted by a thread of its own about a thousand
// times a second (the recorder's WM_APP 7 stands for a move): while a frame
// for the moves is owed, the loop takes no more of them until that frame's
// time, and then all that came meanwhile in one pass. Counted per frame: the
// idle steps before whose pass a move was taken with the frame already owed,
// besides the step whose move started the owing. A loop that woke for each
// move would count one step a move, some sixteen a frame; a wait that ended a
// little early may add one.
class MoveStream {
public:
    explicit MoveStream(HWND window) : Feeder([this, window] { Feed(window); }) {}
    ~MoveStream() {
        Stop();
        Feeder.join();
    }
    // The quit message comes only once no posted message waits.
    void Stop() { Stopping = true; }

private:
    void Feed(HWND window) {
        // Bounded, should the loop stop taking them.
        for (int posted = 0; !Stopping && posted < 100'000; ++posted) {
            PostMessageA(window, WM_APP, 7, 0);
            Sleep(1);
        }
    }
    std::atomic<bool> Stopping{false};
    std::thread Feeder;
};

TEST_F(FrameLoopTest, MovesWaitForTheFrameThatShowsThem) {
    App.TextLevel = TextLabelsOnly;
    constexpr int Frames = 6;
    int owedAt = -1;   // the step whose move started the owing
    int lastCounted = -1;
    int stepsWhileOwed = 0;
    int mostStepsWhileOwed = 0;
    MoveStream* stream = nullptr;
    Fakes.Hooks["RenderFrame"] = [&] {
        mostStepsWhileOwed = std::max(mostStepsWhileOwed, stepsWhileOwed);
        stepsWhileOwed = 0;
        lastCounted = -1;
        if (CallCount("RenderFrame") < Frames) return;
        stream->Stop();
        PostQuitMessage(0);
    };
    Fakes.Hooks["message 7"] = [&] {
        const int step = Fakes.DeviceChecks;
        const bool owed = App.PointerFrames.MovesOwed();
        HandlePointerMove(nullptr);
        if (!owed) {
            owedAt = step;
        } else if (step != owedAt && step != lastCounted) {
            lastCounted = step;
            ++stepsWhileOwed;
        }
    };
    {
        MoveStream moves(recorderWindow);
        stream = &moves;
        EXPECT_EQ(RunFrameLoop(Open), 0);
    }
    // What the stream left waiting goes before the next test.
    MSG left{};
    while (PeekMessageA(&left, recorderWindow, WM_APP, WM_APP, PM_REMOVE)) {
    }
    // The moves left waiting at the quit may have one frame more.
    EXPECT_GE(CallCount("RenderFrame"), Frames);
    EXPECT_LE(mostStepsWhileOwed, 2) << "moves were taken pass by pass while their frame was owed";
}

// Minimised, a window owes its moves no frame until it shows again, so the
// loop sleeps for messages as ever: one posted from another thread ends the
// sleep. Were it to sleep blind to input, only the wake event would end it,
// which the test sets itself once a minute has gone by without the message
// being taken.
TEST_F(FrameLoopTest, AMinimisedWindowWithMovesOwedStillWakesForMessages) {
    ASSERT_TRUE(RegisterMainClass(GetModuleHandleA(nullptr), MainWindowProc));
    HWND window = CreateMainWindow(GetModuleHandleA(nullptr), 200, 200);
    ASSERT_NE(window, nullptr);
    App.MainWindow = window;
    App.TextLevel = TextLabelsOnly;
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(window));
    std::atomic<bool> taken{false};
    std::atomic<bool> wokenByDeadline{false};
    Fakes.Hooks["message 1"] = [&] {
        taken = true;
        PostQuitMessage(0);
    };
    std::thread sender;
    Fakes.Hooks["DeviceReadyToDraw"] = [&] {
        if (Fakes.DeviceChecks != 1) return;
        // Owed from this step on, and not yet due in it.
        HandlePointerMove(nullptr);
        sender = std::thread([&, recorder = recorderWindow] {
            PostMessageA(recorder, WM_APP, 1, 0);
            for (int i = 0; i < 600 && !taken; ++i) Sleep(100);
            if (taken) return;
            wokenByDeadline = true;
            WakeFrameLoop();
            PostMessageA(recorder, WM_APP, 1, 0);
        });
    };
    EXPECT_EQ(RunFrameLoop(Open), 0);
    sender.join();
    EXPECT_TRUE(taken);
    EXPECT_FALSE(wokenByDeadline) << "the loop slept blind to the message";
    App.MainWindow = nullptr;
    DestroyWindow(window);
    UnregisterMainClass(GetModuleHandleA(nullptr));
}

// A window sized or moved away from a pointer that stays where it is lets the
// readout go, with a frame paced as a move's to take it away; one that keeps
// the pointer in its client keeps it and owes nothing.
TEST(PointerTracking, AWindowSizedOrMovedAwayFromAStillPointerDropsTheReadout) {
    ASSERT_TRUE(RegisterMainClass(GetModuleHandleA(nullptr), MainWindowProc));
    HWND window = CreateMainWindow(GetModuleHandleA(nullptr), 300, 200);
    ASSERT_NE(window, nullptr);
    for (const UINT message : {WM_SIZE, WM_MOVE}) {
        for (const bool inside : {true, false}) {
            SCOPED_TRACE(testing::Message() << (message == WM_SIZE ? "size" : "move") << (inside ? " inside" : " away"));
            ResetLoopState();
            HandlePointerMove(window);
            ASSERT_EQ(App.PointerInside, 1);
            App.PointerFrames.Forget();
            Fakes.PointerInClient = inside;
            SendMessageA(window, message, 0, MAKELPARAM(100, 80));
            EXPECT_EQ(App.PointerInside, inside ? 1 : 0);
            EXPECT_EQ(App.PointerFrames.MovesOwed(), !inside);
        }
    }
    DestroyWindow(window);
    UnregisterMainClass(GetModuleHandleA(nullptr));
}

int PaintMessages = 0;

LRESULT CALLBACK CountingPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) ++PaintMessages;
    return MainWindowProc(window, message, wParam, lParam);
}

// A window uncovered or shown again is painted through the loop: the paint
// message validates it (no endless repaint) and asks for a frame. The window
// system may add paint messages of its own, so frames are counted against them.
TEST_F(FrameLoopTest, PaintMessageDrawsThePictureAgain) {
    ASSERT_TRUE(RegisterMainClass(GetModuleHandleA(nullptr), CountingPaints));
    HWND window = CreateMainWindow(GetModuleHandleA(nullptr), 200, 200);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    // Whatever showing it asked for is served first.
    QuitAtStep(3);
    RunFrameLoop(Open);
    ResetLoopState();
    PaintMessages = 0;

    InvalidateRect(window, nullptr, FALSE);
    QuitAtStep(4);
    EXPECT_EQ(RunFrameLoop(Open), 0);
    EXPECT_GE(PaintMessages, 1);
    const int frames = CallCount("RenderFrame");
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, PaintMessages);
    EXPECT_EQ(static_cast<size_t>(frames), Fakes.Calls.size());
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    DestroyWindow(window);
    UnregisterMainClass(GetModuleHandleA(nullptr));
}

}  // namespace

namespace {

using enum AboutRequests;

// The wait after a step, case by case: nothing owed sleeps until an event or
// the status line's next second without sound, work or a drawable frame does
// not sleep, a retry sleeps briefly, and work outweighs a retry.
struct WaitCase {
    const char* Name;
    int32_t Frame, Resize, ModeChange, Dirty, About;
    AboutRequests Requests;
    bool Retry;
    uint32_t Expected;
    // Until the status line's count of seconds without sound changes.
    uint32_t StatusLineWait = WaitEndlessly;
};

std::ostream& operator<<(std::ostream& out, const WaitCase& c) { return out << c.Name; }

const WaitCase WaitCases[] = {
    {"NothingOwedWaitsForAnEvent", 0, 0, 0, 0, 0, Open, false, WaitEndlessly},
    {"AnOwedFrameIsDrawnAtOnce", 1, 0, 0, 0, 0, Open, false, 0},
    {"AFrameThatFailedIsTriedAgainSoon", 1, 0, 0, 0, 0, Open, true, FrameRetryMilliseconds},
    {"ALostDeviceIsAskedAgainSoon", 0, 0, 0, 0, 0, Open, true, FrameRetryMilliseconds},
    {"NewDataIsRebuiltAtOnce", 0, 0, 0, 1, 0, Open, true, 0},
    {"AResizeIsServedAtOnce", 0, 1, 0, 0, 0, Open, true, 0},
    {"AModeChangeIsServedAtOnce", 0, 0, 1, 0, 0, Open, false, 0},
    {"TheAboutBoxOpensAtOnce", 0, 0, 0, 0, 1, Open, false, 0},
    {"AnAboutRequestTheSaverIgnoresIsNoWork", 0, 0, 0, 0, 1, Leave, false, WaitEndlessly},
    {"ACountOfSilentSecondsWakesTheLoopForItsNextSecond", 0, 0, 0, 0, 0, Open, false, 700, 700},
    {"AnOwedFrameOutweighsTheSilentCount", 1, 0, 0, 0, 0, Open, false, 0, 700},
    {"ARetryOutweighsTheSilentCount", 0, 0, 0, 0, 0, Open, true, FrameRetryMilliseconds, 700},
};

class LoopWait : public testing::TestWithParam<WaitCase> {
protected:
    void SetUp() override { ResetLoopState(); }
};

TEST_P(LoopWait, SleepsOnlyWhileNothingIsOwed) {
    const WaitCase& c = GetParam();
    App.FrameNeeded = c.Frame;
    App.ResizePending = c.Resize;
    App.ModeChangePending = c.ModeChange;
    AppOutput().GeometryDirty = c.Dirty;
    App.AboutRequested = c.About;
    Fakes.StatusLineWait = c.StatusLineWait;
    EXPECT_EQ(FrameLoopWaitMilliseconds(c.Requests, c.Retry), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Owed, LoopWait, testing::ValuesIn(WaitCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A frame whose scene or present fails stays owed: the step asks for a retry,
// the next step draws it again, and once it is presented nothing more is owed.
TEST(IdleStep, AFailedFrameStaysOwedUntilItIsPresented) {
    ResetLoopState();
    App.FrameNeeded = 1;
    Fakes.FramePresents = false;
    EXPECT_TRUE(IdleStep(Open));
    EXPECT_EQ(App.FrameNeeded, 1);
    EXPECT_TRUE(IdleStep(Open));
    Fakes.FramePresents = true;
    EXPECT_FALSE(IdleStep(Open));
    EXPECT_EQ(App.FrameNeeded, 0);
    EXPECT_FALSE(IdleStep(Open));
    EXPECT_EQ(CallCount("RenderFrame"), 3);
}

// Ends the loop from another thread when `done` holds, or at the deadline, so
// that a loop that stalls fails the test instead of hanging it.
class LoopGuard {
public:
    LoopGuard(std::function<bool()> done, std::chrono::seconds limit)
        : mainThread_(GetCurrentThreadId()), thread_([this, done, limit] {
              const auto deadline = Clock::now() + limit;
              while (!done() && Clock::now() < deadline && !stop_) Sleep(1);
              met_ = done();
              while (!stop_ && !PostThreadMessageA(mainThread_, WM_QUIT, 0, 0)) Sleep(1);
          }) {}
    ~LoopGuard() {
        stop_ = true;
        thread_.join();
    }
    bool Met() const { return met_; }

private:
    DWORD mainThread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> met_{false};
    std::thread thread_;
};

// The loop sleeps while nothing is owed: it steps once at the start, then once
// per wake, and never on its own.
TEST_F(FrameLoopTest, AnIdleLoopStepsOnlyWhenWoken) {
    std::atomic<int> steps{0};
    Fakes.Hooks["DeviceReadyToDraw"] = [&steps] { ++steps; };
    constexpr int Wakes = 20;
    std::atomic<int> woken{0};
    LoopGuard guard(
        [&] {
            // One wake at a time, each after the step before it has run.
            if (woken < Wakes && steps >= woken + 1) {
                ++woken;
                WakeFrameLoop();
            }
            return woken == Wakes && steps == Wakes + 1;
        },
        std::chrono::seconds(60));
    EXPECT_EQ(RunFrameLoop(Open), 0);
    EXPECT_TRUE(guard.Met()) << steps << " steps for " << woken << " wakes";
    EXPECT_EQ(steps, Wakes + 1);
    EXPECT_TRUE(Fakes.Calls.empty());
}

// A frame that fails is tried again with no event or message to announce it,
// and only until it is presented.
TEST_F(FrameLoopTest, AFailedFrameIsTriedAgainWithoutAnEvent) {
    App.FrameNeeded = 1;
    Fakes.FramePresents = false;
    std::atomic<int> frames{0};
    Fakes.Hooks["RenderFrame"] = [&frames] {
        if (++frames == 3) Fakes.FramePresents = true;
    };
    std::atomic<int> steps{0};
    Fakes.Hooks["DeviceReadyToDraw"] = [&steps] { ++steps; };
    // Ends once a few steps have passed after the frame was presented.
    LoopGuard guard([&] { return frames >= 3 && steps >= 3; }, std::chrono::seconds(60));
    EXPECT_EQ(RunFrameLoop(Open), 0);
    EXPECT_TRUE(guard.Met());
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(App.FrameNeeded, 0);
}

int StreamMessages = 0;

LRESULT CALLBACK CountingStream(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        ++StreamMessages;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A stream of posted messages as fast as the queue takes them, while blocks
// arrive: every block is rebuilt and a frame presented for it, one after the
// other, and the stream is handled all the while.
TEST_F(FrameLoopTest, AStreamOfMessagesStarvesNoBlock) {
    WNDCLASSEXA streamClass{};
    streamClass.cbSize = sizeof(streamClass);
    streamClass.lpfnWndProc = CountingStream;
    streamClass.hInstance = GetModuleHandleA(nullptr);
    streamClass.lpszClassName = "APP_TEST_STREAM";
    ASSERT_NE(RegisterClassExA(&streamClass), 0);
    HWND window = CreateWindowExA(0, "APP_TEST_STREAM", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                                  streamClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    StreamMessages = 0;

    constexpr int Blocks = 60;
    std::atomic<int> rebuilt{0}, presented{0};
    std::atomic<bool> order{true};
    Fakes.Hooks["BuildGeometry"] = [&] {
        if (presented != rebuilt) order = false;   // the block before was presented
        ++rebuilt;
    };
    Fakes.Hooks["RenderFrame"] = [&] { ++presented; };

    std::atomic<bool> streaming{true};
    std::atomic<int> posted{0};
    std::thread stream([&] {
        while (streaming) {
            if (PostMessageA(window, WM_APP, 0, 0)) ++posted;
            else Sleep(0);   // the queue is full: let it drain
        }
    });
    // The capture side: each block published once the one before is on screen.
    std::atomic<int> sent{0};
    LoopGuard guard(
        [&] {
            if (sent < Blocks && presented == sent) {
                ++sent;
                App.Analysis.RaiseGeometryDirty();
                WakeFrameLoop();
            }
            const bool done = sent == Blocks && presented == Blocks;
            if (done) streaming = false;
            return done;
        },
        std::chrono::seconds(120));
    const int32_t code = RunFrameLoop(Open);
    streaming = false;
    stream.join();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(guard.Met()) << rebuilt << " blocks rebuilt and " << presented << " frames presented of "
                             << Blocks << " under " << posted << " posted messages";
    EXPECT_EQ(rebuilt, Blocks);
    EXPECT_EQ(presented, Blocks);
    EXPECT_TRUE(order);
    EXPECT_GT(StreamMessages, Blocks);
    std::printf("%d blocks shown while %d of %d posted messages were handled\n", Blocks, StreamMessages,
                posted.load());
    MSG left;
    while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(window);
    UnregisterClassA("APP_TEST_STREAM", GetModuleHandleA(nullptr));
}

}  // namespace
