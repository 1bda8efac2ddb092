// The full-screen device on the real d3d9.dll of the test screen.

#include "saver/monitors/SaverDevice.h"

#include "render/renderer/Device.h"
#include "render/renderer/Device.h"
#include "render/setup/DisplaySetup.h"
#include "render/core/device/DeviceSizes.h"
#include "render/device/cache/PictureCache.h"
#include "render/device/RowStream.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"
#include "tests/win/app_state_test.h"
#include "tests/win/test_renderer.h"

#include <d3d9.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the full-screen saver's Direct3D 9 set-up in two ways: as a parameter block compared byte
// by byte, and as a real device created on the test screen. The SaverDevice fixture opens a window
// of the primary screen's size and publishes it in App.MainWindow before a test body runs, because
// the device takes that window as its focus window. The tests share the renderer from
// TestRenderer() and the global App, so teardown shuts the device down and resets the state
// between them.
HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// Whatever display format is given: the saver's format is its own.
TEST(SaverPresentParams, AreTheFullScreenOnesAndZeroElsewhere) {
    // The 16-bit format passed in differs from the 32-bit one expected below, so a result that
    // merely copied the argument would fail.
    const D3DPRESENT_PARAMETERS params = PresentParamsFor(Presentation::FullScreen, 1280, 1024, D3DFMT_R5G6B5);
    D3DPRESENT_PARAMETERS expected;
    // The comparison covers the whole structure, so the fields not set below, such as the back
    // buffer count and the device window, must be zero, and so must any padding bytes.
    std::memset(&expected, 0, sizeof(expected));
    expected.BackBufferWidth = 1280;
    expected.BackBufferHeight = 1024;
    expected.BackBufferFormat = D3DFMT_X8R8G8B8;
    expected.SwapEffect = D3DSWAPEFFECT_COPY;
    expected.Windowed = FALSE;
    expected.EnableAutoDepthStencil = TRUE;
    expected.AutoDepthStencilFormat = D3DFMT_D16;
    expected.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    expected.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    EXPECT_EQ(std::memcmp(&params, &expected, sizeof(expected)), 0);
    // These repeat four of the settings as plain numbers, so the check does not rest only on the
    // header's constant names.
    EXPECT_EQ(static_cast<uint32_t>(params.BackBufferFormat), 22u);
    EXPECT_EQ(static_cast<uint32_t>(params.SwapEffect), 3u);
    EXPECT_EQ(static_cast<uint32_t>(params.AutoDepthStencilFormat), 80u);
    EXPECT_EQ(params.PresentationInterval, 0x80000000u);
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class SaverDevice : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = PlainProc;
        windowClass.hInstance = Instance();
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = "TEST_SAVER_SCREEN";
        RegisterClassExA(&windowClass);
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
        App.MainWindow = CreateWindowExA(0, "TEST_SAVER_SCREEN", "Varnelscope", WS_OVERLAPPEDWINDOW,
                                         0, 0, width, height, nullptr, nullptr, Instance(), nullptr);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(App.MainWindow, nullptr);
        ShowWindow(App.MainWindow, SW_SHOWNORMAL);
        UpdateWindow(App.MainWindow);
        // Filled in by hand, since PlainProc records no size; the row and vertex counts checked
        // later are those for this width and height.
        TestRenderer().Display.ClientRect = IntRect{0, 0, width, height};
    }
    void TearDown() override {
        // The device goes before its focus window, the window before the reset of the App that
        // holds its handle, and the class last, because it cannot be unregistered while a window
        // of it exists. In the first test this is a second shutdown, and in the other there was no
        // device to begin with.
        ShutdownDevice(TestRenderer());
        DestroyWindow(App.MainWindow);
        ResetAppState();
        UnregisterClassA("TEST_SAVER_SCREEN", Instance());
    }
    int width = 0;
    int height = 0;
};

TEST_F(SaverDevice, TakesTheWholeScreenAndFinishesTheSetUp) {
    InitSaverDevice(TestRenderer());
    // InitSaverDevice returns nothing, so the pointers are the only sign of success; stopping here
    // keeps the calls below off a null device.
    ASSERT_NE(TestRenderer().Device, nullptr);
    ASSERT_NE(TestRenderer().Direct3D, nullptr);

    D3DDEVICE_CREATION_PARAMETERS creation{};
    ASSERT_EQ(TestRenderer().Device->GetCreationParameters(&creation), D3D_OK);
    EXPECT_EQ(creation.AdapterOrdinal, UINT(D3DADAPTER_DEFAULT));
    EXPECT_EQ(creation.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(creation.hFocusWindow, App.MainWindow);

    IDirect3DSwapChain9* chain = nullptr;
    ASSERT_EQ(TestRenderer().Device->GetSwapChain(0, &chain), D3D_OK);
    D3DPRESENT_PARAMETERS used{};
    chain->GetPresentParameters(&used);
    // GetSwapChain added a reference, which has to be given back or it would outlive the shutdown
    // below.
    chain->Release();
    EXPECT_FALSE(used.Windowed);
    EXPECT_EQ(used.BackBufferWidth, UINT(width));
    EXPECT_EQ(used.BackBufferHeight, UINT(height));
    EXPECT_EQ(used.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(used.SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(used.PresentationInterval, UINT(D3DPRESENT_INTERVAL_IMMEDIATE));

    // The rest of the set-up is the analyser's, at the screen's size.
    EXPECT_EQ(TestRenderer().Display.RowCount, RowCountFor(height));
    EXPECT_EQ(VerticesPerRow(TestRenderer().Display), VerticesPerRowFor(width, App.FftSize));
    EXPECT_TRUE(TestRenderer().Cache.Made());
    EXPECT_TRUE(TestRenderer().Cache.RowStream().Made());
    // Room for the largest transform's line, and History rows of its bins.
    EXPECT_EQ(AppOutput().SpectrumLine.size(), size_t(LargestTransformSize));
    EXPECT_EQ(AppOutput().ScopeSamples.size(), size_t(App.FftSize));
    const WindowDisplay& display = TestRenderer().Display;
    EXPECT_EQ(display.History.Levels().size(), size_t(display.RowCount) * size_t(App.HistoryRowLength));
    EXPECT_NE(TestRenderer().GdiFont, nullptr);
    EXPECT_TRUE(TestRenderer().Scene.BuildIsOwed());

    // A frame can be presented to the screen.
    EXPECT_EQ(TestRenderer().Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    EXPECT_EQ(TestRenderer().Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    ShutdownDevice(TestRenderer());
    EXPECT_EQ(TestRenderer().Device, nullptr);
    EXPECT_FALSE(TestRenderer().Cache.Made());
}

// The end-to-end tests rely on this: the test screen offers its own size in the
// saver's format, so the full-screen run can start there.
TEST_F(SaverDevice, TheTestScreenOffersItsOwnSize) {
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    // With no modes in this format the count is 0, the loop is skipped and found stays false.
    const UINT count = direct3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
    bool found = false;
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        ASSERT_EQ(direct3D->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode), D3D_OK);
        // A size can be listed once per refresh rate; one match is enough.
        found = found || (mode.Width == UINT(width) && mode.Height == UINT(height));
    }
    direct3D->Release();
    EXPECT_TRUE(found) << count << " modes, none of " << width << " x " << height;
}

}  // namespace
