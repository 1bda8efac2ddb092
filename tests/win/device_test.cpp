// The device on the real d3d9.dll: creation, the rows' objects, transforms, reset to
// new sizes, the bounds of very tall and very narrow client areas, shutdown.

#include "render/renderer/Device.h"
#include "render/setup/DisplaySetup.h"

#include "render/Frame.h"
#include "render/renderer/RowScene.h"
#include "render/core/device/DeviceLoss.h"
#include "render/core/device/DeviceSizes.h"
#include "render/core/device/Matrix.h"
#include "render/device/cache/PictureCache.h"
#include "render/device/cache/PictureCacheProbe.h"
#include "render/device/RowStream.h"
#include "render/text/TextFont.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"
#include "tests/win/app_state_test.h"
#include "tests/win/device_test_window.h"
#include "tests/win/test_renderer.h"

#include <d3d9.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

bool AllZero(const std::vector<int32_t>& values) {
    return std::all_of(values.begin(), values.end(), [](int32_t v) { return v == 0; });
}

// The default-pool objects a restore makes for the rows: the picture cache's
// target and depth surface and the row stream, all at the client's size, or none
// of them for a client too narrow for a line.
void ExpectRowObjects(bool made) {
    EXPECT_EQ(TestRenderer().Cache.Made(), made);
    EXPECT_EQ(TestRenderer().Cache.RowStream().Made(), made);
    const IntRect& client = TestRenderer().Display.ClientRect;
    const uint64_t pixels = static_cast<uint64_t>(client.Width()) * static_cast<uint64_t>(client.Height());
    EXPECT_EQ(PictureCacheProbe::Cost(TestRenderer().Cache).Bytes, made ? pixels * 6 : 0);
}

// RowCount, buffers and History as a restore at the current client leaves them.
void ExpectRestoredAt(const IntRect& client) {
    const int32_t height = client.bottom - client.top;
    const int32_t width = client.right - client.left;
    const int32_t rows = RowCountFor(height);
    const int32_t vertices = VerticesPerRowFor(width, App.FftSize);
    EXPECT_EQ(TestRenderer().Display.RowCount, rows);
    EXPECT_EQ(VerticesPerRow(TestRenderer().Display), vertices);
    ExpectRowObjects(vertices >= MinVerticesPerRow);   // too narrow for a line: none at all
    EXPECT_EQ(TestRenderer().Display.History.Levels().size(), static_cast<size_t>(rows) * App.HistoryRowLength);
    EXPECT_TRUE(AllZero(TestRenderer().Display.History.Levels()));
    // The rows are built again for this window alone: no other window's scene
    // adds a row for its restore.
    EXPECT_TRUE(TestRenderer().Scene.BuildIsOwed());
    EXPECT_EQ(AppOutput().GeometryDirty.load(), 0);
    EXPECT_EQ(TestRenderer().PresentParams.BackBufferWidth, static_cast<UINT>(width));
    EXPECT_EQ(TestRenderer().PresentParams.BackBufferHeight, static_cast<UINT>(height));
    EXPECT_FALSE(TestRenderer().Lost.Marked());
}

void ExpectMatrix(IDirect3DDevice9* device, D3DTRANSFORMSTATETYPE which, const Matrix4& expected) {
    D3DMATRIX actual{};
    ASSERT_EQ(device->GetTransform(which, &actual), D3D_OK);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(actual.m[i][j], expected.m[i][j]) << which << " " << i << j;
}

class Device : public testing::Test {
protected:
    void SetUp() override { ResetAppState(); }

    void TearDown() override {
        ShutdownDevice(TestRenderer());
        ResetAppState();
    }

    // A device on the window, which must succeed.
    void Start(DeviceTestWindow& window) {
        window.MakeMainWindow();
        InitDevice(TestRenderer());
        ASSERT_NE(TestRenderer().Device, nullptr);
    }
};

// A window's renderer before its device: nothing made, nothing marked, no log.
TEST(Renderer, StartsWithNothingMade) {
    const CRenderer renderer(nullptr);
    EXPECT_EQ(renderer.Window, nullptr);
    EXPECT_EQ(renderer.Device, nullptr);
    EXPECT_EQ(renderer.Direct3D, nullptr);
    EXPECT_EQ(renderer.Font, nullptr);
    EXPECT_EQ(renderer.GdiFont, nullptr);
    EXPECT_FALSE(renderer.Lost.Marked());
    EXPECT_EQ(renderer.Log, nullptr);
    EXPECT_FALSE(renderer.Cache.Made());
}

TEST_F(Device, InitDeviceAtEightHundredBySixHundred) {
    DeviceTestWindow window(800, 600);
    ASSERT_EQ(window.Client().right, 800);
    ASSERT_EQ(window.Client().bottom, 600);
    Start(window);

    EXPECT_NE(TestRenderer().Direct3D, nullptr);
    EXPECT_NE(TestRenderer().Font, nullptr);
    EXPECT_NE(TestRenderer().GdiFont, nullptr);
    EXPECT_EQ(TestRenderer().Display.RowCount, 540);
    EXPECT_EQ(VerticesPerRow(TestRenderer().Display), 390);
    ExpectRestoredAt(window.Client());
    ASSERT_EQ(AppOutput().SpectrumLine.size(), size_t(LargestTransformSize)) << "room for the largest transform";
    ASSERT_EQ(AppOutput().ScopeSamples.size(), 8192u);
    EXPECT_TRUE(std::all_of(AppOutput().SpectrumLine.begin(), AppOutput().SpectrumLine.end(), [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(AllZero(AppOutput().ScopeSamples));

    const D3DPRESENT_PARAMETERS& p = TestRenderer().PresentParams;
    // Creation may write back what it chose: one back buffer, the focus window.
    EXPECT_LE(p.BackBufferCount, 1u);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_TRUE(p.Windowed);
    EXPECT_TRUE(p.EnableAutoDepthStencil);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(p.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_ONE));
    EXPECT_EQ(p.Flags, 0u);
    EXPECT_TRUE(p.hDeviceWindow == nullptr || p.hDeviceWindow == window.Window());
    D3DDISPLAYMODE mode{};
    TestRenderer().Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    EXPECT_EQ(p.BackBufferFormat, mode.Format);
}

TEST_F(Device, StatesAndTransformsMakeClientPixels) {
    DeviceTestWindow window(800, 600);
    Start(window);
    DWORD lighting = 1, culling = 0;
    TestRenderer().Device->GetRenderState(D3DRS_LIGHTING, &lighting);
    TestRenderer().Device->GetRenderState(D3DRS_CULLMODE, &culling);
    EXPECT_EQ(lighting, static_cast<DWORD>(FALSE));
    EXPECT_EQ(culling, static_cast<DWORD>(D3DCULL_NONE));
    // Published form: translation(-w/2, -h/2, 0) * OrthoLH(w, h, -100, 100).
    Matrix4 projection = MatrixIdentity();
    projection.m[0][0] = 2.0f / 800;
    projection.m[1][1] = 2.0f / 600;
    projection.m[2][2] = 1.0f / 200;
    projection.m[3][0] = -1;
    projection.m[3][1] = -1;
    projection.m[3][2] = 0.5f;
    ExpectMatrix(TestRenderer().Device.get(), D3DTS_PROJECTION, projection);
    ExpectMatrix(TestRenderer().Device.get(), D3DTS_WORLD, MatrixIdentity());
    ExpectMatrix(TestRenderer().Device.get(), D3DTS_VIEW, MatrixIdentity());
}

TEST_F(Device, ResetFollowsTheNewClientSize) {
    DeviceTestWindow window(800, 600);
    Start(window);
    struct Case {
        int width, height;
        int32_t rows, vertices;
    };
    // Growing, shrinking (slots above the new count must empty), and back.
    for (const Case& c : {Case{1000, 700, 630, 490}, Case{640, 300, 270, 310}, Case{800, 600, 540, 390}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        window.Resize(c.width, c.height);
        std::fill(TestRenderer().Display.History.Levels().begin(), TestRenderer().Display.History.Levels().end(), 7);
        TestRenderer().Scene.TakeBuildOwed();
        ResetDevice(TestRenderer());
        ASSERT_NE(TestRenderer().Device, nullptr);
        EXPECT_EQ(TestRenderer().Display.ClientRect.right, c.width);
        EXPECT_EQ(TestRenderer().Display.ClientRect.bottom, c.height);
        EXPECT_EQ(TestRenderer().Display.RowCount, c.rows);
        EXPECT_EQ(VerticesPerRow(TestRenderer().Display), c.vertices);
        ExpectRestoredAt(window.Client());
        EXPECT_NE(TestRenderer().Font, nullptr);
    }
}

TEST_F(Device, TallClientsStayWithinTheRowTable) {
    DeviceTestWindow window(400, 2300);
    const IntRect client = window.Client();
    // Larger than the 1280 x 1024 virtual screen: a popup window may still be.
    ASSERT_EQ(client.bottom, 2300) << "the window manager limited the height";
    Start(window);
    EXPECT_EQ(TestRenderer().Display.RowCount, MaxRowCount);
    ExpectRestoredAt(client);
    RenderFrame(TestRenderer());
    TestRenderer().Scene.Build();
    RenderFrame(TestRenderer());

    window.Resize(400, 2276);   // fills the table exactly
    ResetDevice(TestRenderer());
    EXPECT_EQ(TestRenderer().Display.RowCount, 2048);
    ExpectRestoredAt(window.Client());
}

TEST_F(Device, NarrowClientsMakeNoRowObjects) {
    DeviceTestWindow window(800, 600);
    Start(window);
    struct Case {
        int width;
        int32_t vertices;
        bool buffers;
    };
    const Case cases[] = {{24, 2, true}, {23, 1, false}, {22, 1, false}, {20, 0, false}, {12, 0, false},
                          {1, 0, false}, {800, 390, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        window.Resize(c.width, 600);
        ResetDevice(TestRenderer());
        ASSERT_EQ(TestRenderer().Display.ClientRect.right, c.width);
        EXPECT_EQ(VerticesPerRow(TestRenderer().Display), c.vertices);
        EXPECT_EQ(TestRenderer().Cache.Made(), c.buffers);
        ExpectRestoredAt(window.Client());
        // Frames and rebuilds in every mode go on without buffers.
        for (int32_t mode : {0, 1, 2}) {
            App.WorkMode = mode;
            TestRenderer().Scene.Build();
            RenderFrame(TestRenderer());
        }
        App.WorkMode = 1;
    }
}

TEST_F(Device, ShutdownReleasesEverything) {
    DeviceTestWindow window(800, 600);
    Start(window);
    RenderFrame(TestRenderer());
    TestRenderer().Scene.Build();
    RenderFrame(TestRenderer());
    // Every buffer and texture holds the device; after shutdown only this
    // reference may be left.
    IDirect3DDevice9* device = TestRenderer().Device.get();
    device->AddRef();
    ShutdownDevice(TestRenderer());
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(TestRenderer().Device, nullptr);
    EXPECT_EQ(TestRenderer().Direct3D, nullptr);
    EXPECT_EQ(TestRenderer().Font, nullptr);
    EXPECT_FALSE(TestRenderer().Cache.Made());
    EXPECT_FALSE(TestRenderer().Cache.RowStream().Made());
    EXPECT_TRUE(TestRenderer().Display.History.Levels().empty());
    // A second shutdown and frames without a device do nothing.
    ShutdownDevice(TestRenderer());
    RenderFrame(TestRenderer());
    ResetDevice(TestRenderer());
    EXPECT_EQ(TestRenderer().Device, nullptr);
}

TEST_F(Device, ResetReleasesEveryDefaultPoolObject) {
    DeviceTestWindow window(800, 600);
    Start(window);
    // The reset fails if anything of the default pool is left alive; it leaves
    // the device marked lost then.
    for (int i = 0; i < 3; ++i) {
        RenderFrame(TestRenderer());
        TestRenderer().Scene.Build();
        ResetDevice(TestRenderer());
        ASSERT_FALSE(TestRenderer().Lost.Marked()) << "reset " << i;
        ASSERT_EQ(TestRenderer().Device->TestCooperativeLevel(), D3D_OK);
    }
}

TEST_F(Device, AFailedResetKeepsTheDeviceLostUntilAResetSucceeds) {
    DeviceTestWindow window(800, 600);
    Start(window);
    // A default-pool object the device code does not know of makes Reset fail.
    IDirect3DVertexBuffer9* stray = nullptr;
    ASSERT_EQ(TestRenderer().Device->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_DEFAULT, &stray, nullptr), D3D_OK);
    window.Resize(1000, 700);
    ResetDevice(TestRenderer());
    EXPECT_TRUE(TestRenderer().Lost.Marked());
    // Nothing was made on the device that did not reset.
    EXPECT_EQ(TestRenderer().Font, nullptr);
    EXPECT_FALSE(TestRenderer().Cache.Made());
    EXPECT_FALSE(TestRenderer().Cache.RowStream().Made());
    ASSERT_EQ(TestRenderer().Device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // The idle step's device part: the frame asks for a reset, the reset fails
    // again while the stray object lives; rebuilding meanwhile touches no buffer.
    auto idlePass = [] {
        RenderFrame(TestRenderer());
        if (std::exchange(App.ResizePending, 0)) ResetDevice(TestRenderer());
    };
    App.ResizePending = 0;
    for (int i = 0; i < 3; ++i) {
        RenderFrame(TestRenderer());
        EXPECT_EQ(std::exchange(App.ResizePending, 0), 1) << "pass " << i;
        ResetDevice(TestRenderer());
        TestRenderer().Scene.Build();
        EXPECT_TRUE(TestRenderer().Lost.Marked());
    }

    stray->Release();
    for (int i = 0; i < 3 && TestRenderer().Lost.Marked(); ++i) idlePass();
    EXPECT_FALSE(TestRenderer().Lost.Marked());
    EXPECT_EQ(TestRenderer().Device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(TestRenderer().Display.RowCount, 630);
    EXPECT_EQ(VerticesPerRow(TestRenderer().Display), 490);
    EXPECT_NE(TestRenderer().Font, nullptr);
    ExpectRestoredAt(window.Client());
}

TEST_F(Device, FinishDeviceSetupCompletesADeviceMadeElsewhere) {
    // The saver makes its own full-screen device and then goes on as InitDevice does.
    DeviceTestWindow window(640, 480);
    window.MakeMainWindow();
    TestRenderer().Direct3D = OwnCom(Direct3DCreate9(D3D_SDK_VERSION));
    ASSERT_NE(TestRenderer().Direct3D, nullptr);
    D3DDISPLAYMODE mode{};
    TestRenderer().Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    TestRenderer().PresentParams = {};
    TestRenderer().PresentParams.BackBufferWidth = 640;
    TestRenderer().PresentParams.BackBufferHeight = 480;
    TestRenderer().PresentParams.BackBufferFormat = mode.Format;
    TestRenderer().PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    TestRenderer().PresentParams.Windowed = TRUE;
    TestRenderer().PresentParams.EnableAutoDepthStencil = TRUE;
    TestRenderer().PresentParams.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(TestRenderer().Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window.Window(),
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &TestRenderer().PresentParams, &device),
              D3D_OK);
    TestRenderer().Device = OwnCom(device);
    FinishDeviceSetup(TestRenderer());
    EXPECT_EQ(AppOutput().SpectrumLine.size(), size_t(LargestTransformSize));
    EXPECT_EQ(AppOutput().ScopeSamples.size(), 8192u);
    EXPECT_NE(TestRenderer().Font, nullptr);
    ExpectRestoredAt(window.Client());
    EXPECT_EQ(TestRenderer().Display.RowCount, 432);
}

// A deleted GDI object has no description to give.
bool GdiObjectAlive(HFONT font) {
    LOGFONTA description{};
    return GetObjectA(font, sizeof(description), &description) != 0;
}

TEST_F(Device, TheGdiFontIsTimesNewRomanSixteenPixelsMadeOnce) {
    DeviceTestWindow window(800, 600);
    Start(window);
    HFONT font = TestRenderer().GdiFont.get();
    LOGFONTA description{};
    ASSERT_EQ(GetObjectA(font, sizeof(description), &description), static_cast<int>(sizeof(description)));
    EXPECT_EQ(description.lfHeight, -16);
    EXPECT_EQ(description.lfWidth, 0);
    EXPECT_EQ(description.lfWeight, 400);
    EXPECT_EQ(description.lfItalic, 0);
    EXPECT_EQ(description.lfUnderline, 0);
    EXPECT_EQ(description.lfStrikeOut, 0);
    EXPECT_EQ(description.lfCharSet, 0);
    EXPECT_EQ(description.lfQuality, 0);
    EXPECT_STREQ(description.lfFaceName, "Times New Roman");
    ShutdownDevice(TestRenderer());
    Start(window);
    EXPECT_EQ(TestRenderer().GdiFont.get(), font);   // kept while the DPI stays
}

// A reset after a change of DPI makes the font at the new size and deletes the
// one it replaces; the record's end deletes the last one.
TEST_F(Device, TheGdiFontFollowsTheDpiAndGoesWithTheRecord) {
    DeviceTestWindow window(800, 600);
    Start(window);
    HFONT at96 = TestRenderer().GdiFont.get();
    TestRenderer().Display.Dpi = 144;
    ResetDevice(TestRenderer());
    HFONT at144 = TestRenderer().GdiFont.get();
    ASSERT_NE(at144, nullptr);
    LOGFONTA description{};
    ASSERT_EQ(GetObjectA(at144, sizeof(description), &description), static_cast<int>(sizeof(description)));
    EXPECT_EQ(description.lfHeight, -24);
    EXPECT_FALSE(GdiObjectAlive(at96));
    EXPECT_NE(TestRenderer().Font, nullptr);
    ShutdownDevice(TestRenderer());
    EXPECT_TRUE(GdiObjectAlive(at144)) << "kept past a device's end, for the next device";
    ResetAppState();
    EXPECT_FALSE(GdiObjectAlive(at144));
}

}  // namespace
