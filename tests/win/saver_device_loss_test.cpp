// The screen saver's full-screen run losing the focus to a window of another
// thread and getting it back, on the saver's own window class, window and
// device set-up, driven by the shared idle step: the frames stop while the
// device is lost, ask for a reset once it can be reset, and draw again after it.
// The window is a WS_OVERLAPPEDWINDOW whose client area Wine's device makes the
// whole screen when it goes full screen; Windows leaves the frame on, so a
// second run puts the frame back before each reset: the reset must still be
// made at the screen's size, the display mode the device was made in.

#include "render/renderer/Device.h"
#include "render/setup/DisplaySetup.h"

#include "render/renderer/RowScene.h"
#include "render/core/device/DeviceLoss.h"
#include "render/core/device/DeviceSizes.h"
#include "render/device/cache/PictureCache.h"
#include "saver/monitors/SaverDevice.h"
#include "saver/monitors/SaverWindow.h"
#include "shell/loop/FrameLoop.h"
#include "shell/window/MainWindow.h"
#include "state/AppState.h"
#include "tests/win/test_renderer.h"

#include <d3d9.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// A window on a thread of its own: activating it is a switch to another
// application as far as the full-screen window can tell.
class OtherWindow {
public:
    OtherWindow() {
        Thread = std::thread([this] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = DefWindowProcA;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "VARNELSCOPE_OTHER_APP";
            RegisterClassA(&windowClass);
            HWND window = CreateWindowExA(WS_EX_TOPMOST, "VARNELSCOPE_OTHER_APP", "Other", WS_POPUP | WS_VISIBLE, 100, 100,
                                          300, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
            Handle = window;
            MSG message;
            while (!Quit && GetMessageA(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            DestroyWindow(window);
        });
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!Handle && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~OtherWindow() {
        Quit = true;
        if (Handle) PostMessageA(Handle, WM_NULL, 0, 0);
        Thread.join();
    }
    HWND Window() const { return Handle; }

private:
    std::atomic<HWND> Handle{nullptr};
    std::atomic<bool> Quit{false};
    std::thread Thread;
};

int ResetRequests = 0;
int QuitRequests = 0;
// Whether the frame goes back on before each reset, and the client area the
// first reset then found.
bool FramedAtReset = false;
IntRect ClientAtFirstReset{};
std::string Answers;   // the device's cooperative-level answers, each change once

void NoteAnswer() {
    char text[16];
    std::snprintf(text, sizeof text, " %08lx", static_cast<unsigned long>(TestRenderer().Device->TestCooperativeLevel()));
    if (Answers.size() < 9 || Answers.compare(Answers.size() - 9, 9, text) != 0) Answers += text;
}

IntRect ClientNow() {
    RECT client{};
    GetClientRect(App.MainWindow, &client);
    return IntRect{client.left, client.top, client.right, client.bottom};
}

// The overlapped window's caption and borders, as Windows keeps them on the
// saver's window: the client area is then smaller than the screen.
void PutFrameBack() {
    SetWindowLongA(App.MainWindow, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowPos(App.MainWindow, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// One pass of the saver's frame loop: its messages through the saver's window
// procedure, then the idle step. A quit the procedure posts (the pointer moving
// as the focus changes hands) is counted, not obeyed: the test decides the end.
void LoopPass() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ++QuitRequests;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    NoteAnswer();
    if (App.ResizePending) {
        if (FramedAtReset) PutFrameBack();
        if (ResetRequests++ == 0) ClientAtFirstReset = ClientNow();
    }
    // A frame is owed on every pass, as each block of sound owes one in a run
    // that hears something: a loss shows when a frame is presented.
    App.FrameNeeded = 1;
    IdleStep(AboutRequests::Leave);
    Sleep(1);
}

bool RunUntil(const std::function<bool()>& condition, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        LoopPass();
        if (condition()) return true;
    }
    return false;
}

D3DPRESENT_PARAMETERS BackBuffer() {
    D3DPRESENT_PARAMETERS used{};
    IDirect3DSwapChain9* chain = nullptr;
    if (TestRenderer().Device->GetSwapChain(0, &chain) == D3D_OK) {
        chain->GetPresentParameters(&used);
        chain->Release();
    }
    return used;
}

std::string Describe(const IntRect& r) {
    return std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top);
}

void LoseTheFocusAndGetItBack(bool framedAtReset) {
    FramedAtReset = false;
    ResetRequests = 0;
    Answers.clear();
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // The start of the saver's full-screen run, step for step.
    ASSERT_TRUE(RegisterMainClass(Instance(), SaverWindowProc));
    App.MainWindow = CreateMainWindow(Instance(), width, height);
    ASSERT_NE(App.MainWindow, nullptr);
    ShowWindow(App.MainWindow, SW_SHOWNORMAL);
    UpdateWindow(App.MainWindow);
    TestRenderer().Display.ClientRect = IntRect{0, 0, width, height};
    InitSaverDevice(TestRenderer());
    ASSERT_NE(TestRenderer().Device, nullptr);
    ASSERT_NE(TestRenderer().Font, nullptr);
    TestRenderer().Scene.Build();
    SetForegroundWindow(App.MainWindow);
    for (int i = 0; i < 5; ++i) LoopPass();
    ASSERT_FALSE(TestRenderer().Lost.Marked());
    ASSERT_EQ(TestRenderer().Device->TestCooperativeLevel(), D3D_OK);
    std::printf("full screen: client area %s, back buffer %u x %u\n", Describe(ClientNow()).c_str(),
                BackBuffer().BackBufferWidth, BackBuffer().BackBufferHeight);

    {
        OtherWindow other;
        ASSERT_NE(other.Window(), nullptr);
        SetForegroundWindow(other.Window());
        const bool lost = RunUntil([] { return TestRenderer().Lost.Marked(); }, 15);
        std::printf("focus to another window: foreground is %s, cooperative level 0x%08lx, marked lost %d, "
                    "main window %s, client area %s\n",
                    GetForegroundWindow() == other.Window() ? "the other window" : "not the other window",
                    static_cast<unsigned long>(TestRenderer().Device->TestCooperativeLevel()), TestRenderer().Lost.Marked() ? 1 : 0,
                    IsIconic(App.MainWindow) ? "minimised" : "not minimised", Describe(ClientNow()).c_str());
        if (!lost) {
            GTEST_SKIP() << "Wine did not report the loss of the full-screen device";
        }
        // While lost: frames draw nothing, and no reset is tried that cannot succeed.
        for (int i = 0; i < 20; ++i) LoopPass();
        EXPECT_TRUE(TestRenderer().Lost.Marked());
        EXPECT_EQ(TestRenderer().Device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    }

    // The user comes back to the full-screen window.
    ResetRequests = 0;
    ClientAtFirstReset = {};
    FramedAtReset = framedAtReset;
    ShowWindow(App.MainWindow, SW_RESTORE);
    SetForegroundWindow(App.MainWindow);
    const bool resumed = RunUntil(
        [] { return !TestRenderer().Lost.Marked() && TestRenderer().Device->TestCooperativeLevel() == D3D_OK; }, 20);
    const D3DPRESENT_PARAMETERS used = BackBuffer();
    std::printf("focus back: cooperative level 0x%08lx, marked lost %d, resets requested %d, client area %s "
                "(%s at the first reset), back buffer %u x %u, quits posted %d\n",
                static_cast<unsigned long>(TestRenderer().Device->TestCooperativeLevel()), TestRenderer().Lost.Marked() ? 1 : 0,
                ResetRequests, Describe(ClientNow()).c_str(), Describe(ClientAtFirstReset).c_str(),
                used.BackBufferWidth, used.BackBufferHeight, QuitRequests);
    if (framedAtReset) {
        // The case is real: the reset found a client area that is not the screen.
        EXPECT_LT(ClientAtFirstReset.right - ClientAtFirstReset.left, width);
        EXPECT_LT(ClientAtFirstReset.bottom - ClientAtFirstReset.top, height);
    }
    ASSERT_TRUE(resumed);
    // It came back through the reset that the frames asked for, at the size of
    // the screen, and draws over the whole screen, whatever the window's client area.
    EXPECT_GE(ResetRequests, 1);
    EXPECT_EQ(TestRenderer().Display.ClientRect.right - TestRenderer().Display.ClientRect.left, width);
    EXPECT_EQ(TestRenderer().Display.ClientRect.bottom - TestRenderer().Display.ClientRect.top, height);
    EXPECT_FALSE(used.Windowed);
    EXPECT_EQ(used.BackBufferWidth, UINT(width));
    EXPECT_EQ(used.BackBufferHeight, UINT(height));
    EXPECT_EQ(TestRenderer().Display.RowCount, RowCountFor(height));
    EXPECT_EQ(VerticesPerRow(TestRenderer().Display), (width - 20) / 2);
    EXPECT_TRUE(TestRenderer().Cache.Made());
    EXPECT_NE(TestRenderer().Font, nullptr);
    EXPECT_EQ(TestRenderer().Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    for (int i = 0; i < 5; ++i) LoopPass();
    EXPECT_FALSE(TestRenderer().Lost.Marked());

    std::printf("cooperative-level answers in turn:%s\n", Answers.c_str());
}

// Each run makes the saver's class, window and device anew.
class SaverDeviceLoss : public testing::Test {
protected:
    void TearDown() override {
        ShutdownDevice(TestRenderer());
        if (App.MainWindow) DestroyWindow(App.MainWindow);
        App.MainWindow = nullptr;
        TestRenderer().Display.ClientRect = {};
        UnregisterMainClass(Instance());
    }
};

TEST_F(SaverDeviceLoss, DrawingResumesAfterTheFocusComesBack) {
    LoseTheFocusAndGetItBack(false);
}

// Where the system leaves the overlapped window its frame, the window's client
// area is smaller than the screen, and no display mode has that size.
TEST_F(SaverDeviceLoss, TheResetKeepsTheScreenSizeWhenTheClientAreaIsSmaller) {
    LoseTheFocusAndGetItBack(true);
}

}  // namespace
