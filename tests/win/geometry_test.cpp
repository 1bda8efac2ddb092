// The row scene's Build and DrawRows on a real Direct3D 9 device: History holds each
// block's levels in its ring and the oscilloscope's strips are what the core
// computes; the hand-over flag is down afterwards; the device state is left as
// found; and the rows appear on screen where they belong. (Whole pictures against
// the straightforward drawing: picture_cache_test.)

#include "analysis/BlockAnalysis.h"
#include "render/renderer/Device.h"
#include "render/renderer/Device.h"
#include "render/setup/DisplaySetup.h"
#include "render/renderer/RowScene.h"
#include "render/renderer/RowSceneProbe.h"
#include "render/core/device/DeviceSizes.h"
#include "render/core/device/DeviceSizes.h"
#include "render/core/RowGeometry.h"
#include "render/rows/RowHistory.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"
#include "tests/unit/geometry_memory_store.h"
#include "tests/win/app_state_test.h"
#include "tests/win/test_renderer.h"

#include <windows.h>
#include <d3d9.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Each test gets its own window and device from the fixture, writes levels and samples straight
// into AppOutput() instead of calling the analysis, and lets Scene.Build turn them into rows. What
// Build kept is compared with values worked out on the CPU, what drawing did is read back from the
// device. Settings and results pass through the global App and TestRenderer(), so a mode set in a
// test holds until it is changed or TearDown resets the state. A frame is drawn in a fixed order:
// CopyCachedRows, then BeginScene, DrawRows and EndScene.
constexpr char ClassName[] = "VARNELSCOPE_GEOMETRY_TEST";

// A borderless window whose client area is the size asked for, with a device on it.
class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = ClassName;
        // TearDown leaves the class registered, so in a later test of the same process this call
        // fails because the name exists. The result is therefore ignored, and the check on Window
        // decides.
        RegisterClassA(&windowClass);
        Window = CreateWindowExA(0, ClassName, "Geometry test", WS_POPUP | WS_VISIBLE, 0, 0, Width,
                                 Height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(Window, nullptr);
        Pump();
        RECT client{};
        GetClientRect(Window, &client);
        App.MainWindow = Window;
        TestRenderer().Display.ClientRect = {client.left, client.top, client.right, client.bottom};
        App.WorkMode = 0;
        App.ColorMode = 0;
        InitDevice(TestRenderer());
        ASSERT_NE(TestRenderer().Device, nullptr);
    }

    void TearDown() override {
        // The device goes before the window it was made for, and the state is reset last, once
        // neither is in use.
        ShutdownDevice(TestRenderer());
        if (Window) DestroyWindow(Window);
        Pump();
        ResetAppState();
    }

    static void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }

    // One analysed block of random levels and samples, built.
    static void Block(uint32_t seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> level(0.0f, 262000.0f);
        std::uniform_int_distribution<int32_t> sample(-32768, 32767);
        for (int32_t i = 0; i < App.FftSize; ++i) {
            // About one bin in four is exactly zero, so silence is mixed with levels from the
            // whole range in each block.
            AppOutput().SpectrumLine[i] = random() % 4 == 0 ? 0.0f : level(random);
            AppOutput().ScopeSamples[i] = sample(random);
        }
        TestRenderer().Scene.Build();
    }

    static constexpr int Width = 320;
    static constexpr int Height = 200;
    HWND Window = nullptr;
};

TEST_F(DeviceFixture, HistoryAndScopeRowsHoldWhatTheCoreComputes) {
    // Vertices stand 2 pixels apart from x = 10, so 150 of them end at 10 + 2 * 149 = 308 in the
    // 320-pixel client; 180 rows are 20 fewer than its height.
    const int32_t n = VerticesPerRow(TestRenderer().Display);
    ASSERT_EQ(TestRenderer().Display.RowCount, 180);
    ASSERT_EQ(n, 150);
    for (int32_t mode : {0, 1}) {
        App.WorkMode = mode;
        // Both modes run through the same seeds, so levels left over from mode 0 would match what
        // mode 1 expects. Clearing makes the second pass prove its own writes.
        TestRenderer().Display.History.Clear();
        std::vector<std::vector<int32_t>> blocks;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            Block(seed);
            EXPECT_EQ(AppOutput().GeometryBusy.load(), 0);
            std::vector<int32_t> levels(static_cast<size_t>(n));
            // Vertex i is expected to take bin i, so just the first n bins of the line count here.
            for (int32_t i = 0; i < n; ++i) levels[i] = LevelOf(AppOutput().SpectrumLine[i]);
            blocks.push_back(levels);
        }
        // Row r holds block 200 - r; the oldest twenty have dropped off.
        const RowRing& ring = RowSceneProbe::Ring(TestRenderer().Scene);
        for (int32_t row = 0; row < TestRenderer().Display.RowCount; ++row) {
            // The row is looked up through the ring, so the test doesn't depend on which slot of
            // History holds it.
            const int32_t* levels = RowLevels(ring, TestRenderer().Display.History.Levels(), row);
            // Row 0 is compared with blocks[199], made from seed 200, and row 179 with blocks[20],
            // made from seed 21.
            ASSERT_TRUE(std::equal(levels, levels + n, blocks[blocks.size() - 1 - row].begin())) << "row " << row;
        }
    }
    App.WorkMode = 2;
    for (int32_t scheme : {0, 1, 2}) {
        App.ColorMode = scheme;
        // Seeds 300 to 302 occur nowhere else in this test, so a trace left from an earlier block
        // can't pass for the new one.
        Block(300 + scheme);
        RowSetup setup;
        setup.WorkMode = 2;
        setup.ColorMode = scheme;
        setup.RowCount = TestRenderer().Display.RowCount;
        setup.Vertices = n;
        setup.FftSize = App.FftSize;
        setup.ClientRect = TestRenderer().Display.ClientRect;
        MemoryRowStore expected(2, n);
        BuildScopeRows(setup, AppOutput().ScopeSamples.data(), expected, 0, 1);
        const std::vector<LineVertex>& got = RowSceneProbe::ScopeRows(TestRenderer().Scene);
        // Both strips share one vector: vertices 0 to 149 are the baseline, 150 to 299 the trace.
        ASSERT_EQ(got.size(), static_cast<size_t>(2 * n));
        EXPECT_EQ(std::memcmp(got.data(), expected.Row(0).data(), n * sizeof(LineVertex)), 0) << "baseline";
        EXPECT_EQ(std::memcmp(got.data() + n, expected.Row(1).data(), n * sizeof(LineVertex)), 0) << "trace";
    }
}

// Builds draw into the picture cache and frames show it; neither may leave its
// states behind for the text drawn next, nor the cache as the render target.
TEST_F(DeviceFixture, DrawRowsLeavesTheDeviceStateAsFound) {
    App.WorkMode = 1;
    for (uint32_t seed = 1; seed < 4; ++seed) Block(seed);
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(TestRenderer().Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(TestRenderer().Device->GetRenderTarget(0, &target), D3D_OK);
    EXPECT_EQ(target, back);
    // GetBackBuffer and GetRenderTarget each add a reference, which must be given back or the
    // surfaces outlive the device's shutdown.
    target->Release();
    back->Release();
    // The starting values differ from the expected ones, so a query that fails and writes nothing
    // can't pass.
    DWORD depthTest = 0, scissor = 1;
    TestRenderer().Device->GetRenderState(D3DRS_ZFUNC, &depthTest);
    TestRenderer().Device->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor);
    EXPECT_EQ(depthTest, static_cast<DWORD>(D3DCMP_LESSEQUAL));
    EXPECT_EQ(scissor, static_cast<DWORD>(FALSE));

    // An identity matrix shifted by 7 in x: a value that drawing would hardly set itself, so
    // finding it afterwards shows that it was kept or restored.
    D3DMATRIX odd{};
    for (int i = 0; i < 4; ++i) odd.m[i][i] = 1.0f;
    odd.m[3][0] = 7.0f;
    TestRenderer().Device->SetTransform(D3DTS_WORLD, &odd);
    TestRenderer().Device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);

    ASSERT_TRUE(TestRenderer().Scene.CopyCachedRows());
    TestRenderer().Device->BeginScene();
    TestRenderer().Scene.DrawRows();
    TestRenderer().Device->EndScene();

    D3DMATRIX world{};
    ASSERT_TRUE(SUCCEEDED(TestRenderer().Device->GetTransform(D3DTS_WORLD, &world)));
    EXPECT_EQ(std::memcmp(&world, &odd, sizeof world), 0);
    DWORD fvf = 0;
    TestRenderer().Device->GetFVF(&fvf);
    EXPECT_EQ(fvf, static_cast<DWORD>(D3DFVF_XYZRHW | D3DFVF_TEX1));
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT offset = 0, stride = 0;
    TestRenderer().Device->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(stream, nullptr);
    if (stream) stream->Release();
    IDirect3DBaseTexture9* texture = nullptr;
    TestRenderer().Device->GetTexture(0, &texture);
    EXPECT_EQ(texture, nullptr);
    if (texture) texture->Release();
    DWORD depth = 0, filter = 0;
    TestRenderer().Device->GetRenderState(D3DRS_ZENABLE, &depth);
    TestRenderer().Device->GetSamplerState(0, D3DSAMP_MAGFILTER, &filter);
    EXPECT_EQ(depth, static_cast<DWORD>(D3DZB_TRUE));
    EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_POINT));
}

// The newest rows of the spectrogram on screen, through the picture cache: each
// at its own height, one pixel above the next newer one.
TEST_F(DeviceFixture, RowsLandOnTheirScreenLines) {
    App.WorkMode = 0;
    App.ColorMode = 0;
    const float levels[] = {90000.0f, 300.0f, 8.0f};   // oldest first: row 2, 1, 0
    for (float level : levels) {
        // One level across the whole line makes the row flat and of a single colour, so one screen
        // column is enough to find it.
        std::fill(AppOutput().SpectrumLine.begin(), AppOutput().SpectrumLine.end(), level);
        TestRenderer().Scene.Build();
    }
    TestRenderer().Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(TestRenderer().Scene.CopyCachedRows());
    TestRenderer().Device->BeginScene();
    TestRenderer().Scene.DrawRows();
    TestRenderer().Device->EndScene();

    IDirect3DSurface9* target = nullptr;
    ASSERT_TRUE(SUCCEEDED(TestRenderer().Device->GetRenderTarget(0, &target)));
    D3DSURFACE_DESC description{};
    target->GetDesc(&description);
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData needs a system-memory surface of the target's own size and format.
    ASSERT_TRUE(SUCCEEDED(TestRenderer().Device->CreateOffscreenPlainSurface(
        description.Width, description.Height, description.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr)));
    ASSERT_TRUE(SUCCEEDED(TestRenderer().Device->GetRenderTargetData(target, copy)));
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)));
    // Column of vertex 50, screen rows from the bottom up.
    const int column = 10 + 2 * 50;
    std::vector<uint32_t> pixels;
    for (int y = Height - 1; y >= Height - 40; --y)
        pixels.push_back(static_cast<const uint32_t*>(
                             static_cast<const void*>(static_cast<const char*>(locked.pBits) +
                                                      y * locked.Pitch))[column] & 0xFFFFFF);
    copy->UnlockRect();
    copy->Release();
    target->Release();

    // Geometry y = 20 + r is screen row Height - 20 - r, within a pixel of rasterisation.
    for (int32_t row = 0; row < 3; ++row) {
        // The newest row was built last, so row 0 takes levels[2] = 8 and row 2 takes levels[0] =
        // 90000.
        const uint32_t colour = SpectrogramColour(static_cast<int32_t>(levels[2 - row]), 0) & 0xFFFFFF;
        int found = -1;
        for (int up = 0; up < static_cast<int>(pixels.size()); ++up)
            if (pixels[up] == colour) {
                found = up;
                break;
            }
        EXPECT_GE(found, 19 + row - 1) << "row " << row;
        EXPECT_LE(found, 19 + row + 1) << "row " << row;
    }
}

}  // namespace
