// A full-screen device, as the screen saver makes it, losing the focus to a
// window of another thread and getting it back: the frames stop while the device
// is lost, ask for a reset once it can be reset, and draw again after it.

#include "render/Device.h"

#include "render/DeviceLoss.h"
#include "render/DeviceSizes.h"
#include "render/Frame.h"
#include "render/Geometry.h"
#include "saver/SaverDevice.h"
#include "state/AppState.h"
#include "state/PlatformRecords.h"
#include "tests/win/device_test_window.h"

#include <d3d9.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// A window on a thread of its own: activating it is a switch to another
// application as far as the full-screen window can tell.
class OtherWindow {
public:
    OtherWindow() {
        Thread = std::thread([this] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = DefWindowProcA;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "VS_OTHER_APP";
            RegisterClassA(&windowClass);
            HWND window = CreateWindowExA(WS_EX_TOPMOST, "VS_OTHER_APP", "Other", WS_POPUP | WS_VISIBLE, 100, 100,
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
std::string Answers;   // the device's cooperative-level answers, each change once

void NoteAnswer() {
    char text[16];
    std::snprintf(text, sizeof text, " %08lx", static_cast<unsigned long>(App.Device->TestCooperativeLevel()));
    if (Answers.size() < 9 || Answers.compare(Answers.size() - 9, 9, text) != 0) Answers += text;
}

// One pass of the program's idle step as far as the device is concerned: the
// frame, then the reset it may have asked for.
void IdlePass() {
    NoteAnswer();
    RenderFrame();
    if (std::exchange(App.ResizePending, 0)) {
        ++ResetRequests;
        ResetDevice();
        if (App.GeometryDirty.exchange(0)) BuildGeometry();
    }
    DeviceTestWindow::Pump();
    Sleep(1);
}

bool RunUntil(const std::function<bool()>& condition, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        IdlePass();
        if (condition()) return true;
    }
    return false;
}

TEST(DeviceLossFullScreen, DrawingResumesAfterTheFocusComesBack) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    DeviceTestWindow window(width, height);
    window.MakeMainWindow();
    SetForegroundWindow(window.Window());
    DeviceTestWindow::Pump();

    App.Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(App.Direct3D, nullptr);
    FillSaverPresentParams(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    ASSERT_EQ(App.Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window.Window(),
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &Platform.PresentParams, &App.Device),
              D3D_OK);
    FinishDeviceSetup();
    ASSERT_NE(App.Font, nullptr);
    BuildGeometry();
    for (int i = 0; i < 5; ++i) IdlePass();
    ASSERT_FALSE(DeviceMarkedLost());
    ASSERT_EQ(App.Device->TestCooperativeLevel(), D3D_OK);

    {
        OtherWindow other;
        ASSERT_NE(other.Window(), nullptr);
        SetForegroundWindow(other.Window());
        const bool lost = RunUntil([] { return DeviceMarkedLost(); }, 15);
        const HRESULT level = App.Device->TestCooperativeLevel();
        std::printf("focus to another window: foreground is %s, cooperative level 0x%08lx, marked lost %d, "
                    "main window %s\n",
                    GetForegroundWindow() == other.Window() ? "the other window" : "not the other window",
                    static_cast<unsigned long>(level), DeviceMarkedLost() ? 1 : 0,
                    IsIconic(window.Window()) ? "minimised" : "not minimised");
        if (!lost) {
            ShutdownDevice();
            GTEST_SKIP() << "Wine did not report the loss of the full-screen device";
        }
        // While lost: frames draw nothing and ask for no reset.
        for (int i = 0; i < 20; ++i) IdlePass();
        EXPECT_TRUE(DeviceMarkedLost());
        EXPECT_EQ(App.Device->TestCooperativeLevel(), D3DERR_DEVICELOST);
        EXPECT_EQ(App.ResizePending, 0);
    }

    // The user comes back to the full-screen window.
    ResetRequests = 0;
    ShowWindow(window.Window(), SW_RESTORE);
    SetForegroundWindow(window.Window());
    const bool resumed = RunUntil(
        [] { return !DeviceMarkedLost() && App.Device->TestCooperativeLevel() == D3D_OK; }, 20);
    std::printf("focus back: cooperative level 0x%08lx, marked lost %d, resets requested %d, rows %d\n",
                static_cast<unsigned long>(App.Device->TestCooperativeLevel()), DeviceMarkedLost() ? 1 : 0,
                ResetRequests, App.RowCount);
    ASSERT_TRUE(resumed);
    // It came back through the reset that the frames asked for.
    EXPECT_GE(ResetRequests, 1);
    // The reset restored everything at the screen size, and frames present again.
    EXPECT_EQ(App.RowCount, RowCountFor(height));
    EXPECT_NE(App.RowBuffers[0], nullptr);
    EXPECT_NE(App.Font, nullptr);
    EXPECT_EQ(App.Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    for (int i = 0; i < 5; ++i) IdlePass();
    EXPECT_FALSE(DeviceMarkedLost());

    std::printf("cooperative-level answers in turn:%s\n", Answers.c_str());

    ShutdownDevice();
    App.MainWindow = nullptr;
    App.ClientRect = {};
}

}  // namespace
