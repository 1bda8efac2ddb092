/*
 * Sends single messages to a real window that runs SaverWindowProc and checks which of them end
 * the run. Quits delivers a message directly, then dispatches whatever it posted until the queue
 * is empty or the quit message turns up. Other effects are read from App, the renderer state and
 * the pointer place kept for the window. Ending the run means posting quit and nothing more: the
 * window must survive it, because TearDown destroys the window and then unregisters its class.
 */
#include "saver/core/SaverPointer.h"
#include "saver/monitors/SaverWindow.h"
#include "shell/window/MainWindow.h"
#include "shell/loop/ModalLoops.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"
#include "tests/win/main_window_test.h"
#include "tests/win/saver_fakes_test.h"
#include "tests/win/test_renderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

class SaverWindow : public testing::Test {
protected:
    // Opening the window already sends messages through SaverWindowProc, so the state is reset a
    // second time to drop what they left. The handle is stored again after that reset.
    void SetUp() override {
        ResetSaverState();
        ASSERT_NO_FATAL_FAILURE(OpenMainWindow(SaverWindowProc, 400, 300, window));
        App.MainWindow = window;
        ResetSaverState();
        App.MainWindow = window;
    }
    void TearDown() override {
        DestroyWindow(window);
        UnregisterMainClass(Instance());
        ResetSaverState();
    }

    // Sends one message and handles what it posts in turn; true when that ends
    // with the quit message (posted with 0).
    bool Quits(UINT message, WPARAM wParam, LPARAM lParam = 0) {
        // SendMessageA calls the procedure directly on this thread, so its effects are complete on
        // return and only posted messages are left to dispatch.
        EXPECT_EQ(SendMessageA(window, message, wParam, lParam), 0) << "message " << message;
        return DispatchPostedUntilEmpty();
    }

    HWND window = nullptr;
};

TEST_F(SaverWindow, DisplayKeysActAndKeepTheRunGoing) {
    struct Case {
        const char* what;
        WPARAM key;
        std::function<bool()> applied;
    };
    // Each check runs after a reset and a single key press, so the expected values are one step
    // away from the reset state.
    const Case cases[] = {
        {"space", VK_SPACE, [] { return App.RequestedMode == 0 && App.ModeChangePending == 1; }},
        {"C", 'C',
         [] { return App.RequestedMode == 1 && App.ModeChangePending == 1 && AppOutput().GeometryDirty == 1; }},
        {"H", 'H', [] { return App.TextLevel == 1; }},
        {"S", 'S', [] { return App.ColorMode == 1; }},
        {"W", 'W', [] { return App.LargeSpectrum == 0; }},
    };
    for (const Case& c : cases) {
        ResetSaverState();
        EXPECT_FALSE(Quits(WM_KEYDOWN, c.key)) << c.what;
        EXPECT_TRUE(c.applied()) << c.what;
    }
}

// A held bar repeats its key-down; the repeats neither end the run nor switch again.
TEST_F(SaverWindow, ARepeatedBarIsNoNewPress) {
    ResetSaverState();
    // Bit 30 of a key message's lParam tells that the key was already down before it, which is how
    // auto-repeat is recognised.
    constexpr LPARAM WasDown = LPARAM(1) << 30;
    EXPECT_FALSE(Quits(WM_KEYDOWN, VK_SPACE));
    EXPECT_FALSE(Quits(WM_KEYDOWN, VK_SPACE, WasDown));
    EXPECT_EQ(App.RequestedMode, 0);
}

TEST_F(SaverWindow, EveryOtherKeyEndsTheRun) {
    // Modifier keys pressed alone count too. The two state checks below make sure that such a key
    // neither asks for the About box nor switches the mode on its way out.
    const WPARAM keys[] = {'A', VK_ESCAPE, VK_RETURN, VK_SHIFT, VK_CONTROL, VK_TAB, VK_F1, VK_F12,
                           VK_NUMPAD5, VK_LEFT, VK_DELETE, 'Q', '1', VK_OEM_PERIOD};
    for (const WPARAM key : keys) {
        ResetSaverState();
        EXPECT_TRUE(Quits(WM_KEYDOWN, key)) << "key 0x" << std::hex << key;
        EXPECT_EQ(App.AboutRequested, 0) << "key 0x" << std::hex << key;
        EXPECT_EQ(App.ModeChangePending, 0) << "key 0x" << std::hex << key;
    }
}

TEST_F(SaverWindow, SystemKeysGoToDefaultProcessing) {
    // Bit 29 is set while Alt is held. F10 is sent without it below, because Windows reports F10
    // as a system key even when pressed alone.
    constexpr LPARAM AltHeld = LPARAM(1) << 29;
    EXPECT_FALSE(Quits(WM_SYSKEYDOWN, 'X', AltHeld));
    EXPECT_FALSE(Quits(WM_SYSKEYDOWN, VK_MENU, AltHeld));
    EXPECT_FALSE(Quits(WM_SYSKEYDOWN, VK_F10));
    // Default processing turns Alt+F4 into a close, which ends the run like a close.
    EXPECT_TRUE(Quits(WM_SYSKEYDOWN, VK_F4, AltHeld));
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(SaverWindow, OnlyAPointerMoveAwayFromItsFirstPlaceEnds) {
    // The first move only records where the pointer rests, since Windows can send a move without
    // any motion, for instance when a window appears under the pointer. There is no tolerance
    // after that: 200 to 201 ends the run.
    const LPARAM first = MAKELPARAM(200, 150);
    EXPECT_FALSE(Quits(WM_MOUSEMOVE, 0, first));
    EXPECT_EQ(PointerRestOf(window).X, 200);
    EXPECT_EQ(PointerRestOf(window).Y, 150);
    EXPECT_FALSE(Quits(WM_MOUSEMOVE, 0, first));
    EXPECT_TRUE(Quits(WM_MOUSEMOVE, 0, MAKELPARAM(201, 150)));
    EXPECT_EQ(PointerRestOf(window).X, 200) << "an ending move is not recorded";
    EXPECT_TRUE(Quits(WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(200, 149)));

    // Positions left of and above the window arrive as negative words.
    ResetSaverState();
    // -3 travels as the word 65533 and must be sign-extended when read; taken as unsigned, the
    // rest place would be 65533.
    const LPARAM outside = MAKELPARAM(static_cast<WORD>(-3), static_cast<WORD>(-4));
    EXPECT_FALSE(Quits(WM_MOUSEMOVE, 0, outside));
    EXPECT_EQ(PointerRestOf(window).X, -3);
    EXPECT_EQ(PointerRestOf(window).Y, -4);
    EXPECT_FALSE(Quits(WM_MOUSEMOVE, 0, outside));
    EXPECT_TRUE(Quits(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-3), static_cast<WORD>(-5))));
}

TEST_F(SaverWindow, LeftAndRightButtonsEndTheRunOtherButtonsDoNot) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool quits;
    };
    // Button releases must not count, or letting go of a button that was pressed before the saver
    // came up would end it.
    const Case cases[] = {
        {"left button", WM_LBUTTONDOWN, MK_LBUTTON, true},
        {"right button", WM_RBUTTONDOWN, MK_RBUTTON, true},
        {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, false},
        {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), false},
        {"left button up", WM_LBUTTONUP, 0, false},
        {"right button up", WM_RBUTTONUP, 0, false},
    };
    for (const Case& c : cases) {
        ResetSaverState();
        EXPECT_EQ(Quits(c.message, c.wParam, MAKELPARAM(10, 10)), c.quits) << c.what;
    }
}

TEST_F(SaverWindow, SizeCloseAndDestroyAsInTheAnalyser) {
    // A resize is noted only with a device present, a window that is not minimised and a size
    // without a zero side. The device is removed before the last size message to show the first
    // condition alone.
    TestRenderer().Device = FakeDevice();
    EXPECT_FALSE(Quits(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0)));
    EXPECT_EQ(App.ResizePending, 0);
    EXPECT_FALSE(Quits(WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 600)));
    EXPECT_EQ(App.ResizePending, 0);
    EXPECT_FALSE(Quits(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600)));
    EXPECT_EQ(App.ResizePending, 1);
    App.ResizePending = 0;
    TestRenderer().Device.reset();
    EXPECT_FALSE(Quits(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1280, 1024)));
    EXPECT_EQ(App.ResizePending, 0);

    EXPECT_TRUE(Quits(WM_CLOSE, 0));
    EXPECT_TRUE(IsWindow(window)) << "closing must not destroy the window";
    // The message is only sent, the window is not really destroyed, so TearDown still has a valid
    // handle.
    EXPECT_TRUE(Quits(WM_DESTROY, 0));
}

// The window shares the analyser's procedure: a system modal loop on it (its
// menu, a move) keeps the display going by the same timer, and ends nothing.
TEST_F(SaverWindow, AModalLoopRunsTheIdleStepByTheTimer) {
    TestRenderer().Device = FakeDevice();
    EXPECT_FALSE(Quits(WM_ENTERMENULOOP, FALSE));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    MSG message;
    while (CallCount("IdleStep") == 0 && std::chrono::steady_clock::now() < deadline) {
        // Only timer messages of this window are taken, so the idle step can come from nothing but
        // the timer. Polling with a short sleep ends at the first step or after two seconds.
        if (PeekMessageA(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageA(&message);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(CallCount("IdleStep"), 1) << "no idle step under the menu";
    EXPECT_FALSE(Quits(WM_EXITMENULOOP, FALSE));
    TestRenderer().Device.reset();
}

TEST_F(SaverWindow, OtherMessagesTakeTheDefaultProcessing) {
    // The title's length comes from default processing.
    EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), LRESULT(11));
    char title[32] = {};
    EXPECT_EQ(SendMessageA(window, WM_GETTEXT, sizeof(title), reinterpret_cast<LPARAM>(title)),
              LRESULT(11));
    EXPECT_STREQ(title, "Varnelscope");
}

}  // namespace
