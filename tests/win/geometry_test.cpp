// BuildGeometry and DrawRows on a real Direct3D 9 device: what lands in the vertex
// buffers (read back through Lock), drawn as DrawRows draws it, equals the
// straightforward rebuild computed in plain memory; the hand-over flag is down
// afterwards; missing buffers are skipped; clears and resets (which advance the
// display epoch) restart the rows; the device state is left as found; and the rows
// appear on screen where they belong.

#include "analysis/BlockAnalysis.h"
#include "render/Device.h"
#include "render/DeviceSizes.h"
#include "render/Geometry.h"
#include "render/RowGeometry.h"
#include "render/RowHistory.h"
#include "state/AppState.h"
#include "tests/win/app_state_test.h"
#include "tests/unit/geometry_memory_store.h"

#include <windows.h>
#include <d3d9.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr char ClassName[] = "VARNELSCOPE_GEOMETRY_TEST";

// A borderless window whose client area is the size asked for, with a device on it.
class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = ClassName;
        RegisterClassA(&windowClass);
        Window = CreateWindowExA(0, ClassName, "Geometry test", WS_POPUP | WS_VISIBLE, 0, 0, Width,
                                 Height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(Window, nullptr);
        Pump();
        RECT client{};
        GetClientRect(Window, &client);
        App.MainWindow = Window;
        App.ClientRect = {client.left, client.top, client.right, client.bottom};
        App.WorkMode = 0;
        App.ColorMode = 0;
        InitDevice();
        ASSERT_NE(App.Device, nullptr);
        Setup.WorkMode = 0;
        Setup.RowCount = App.RowCount;
        Setup.Vertices = VerticesPerRow();
        Setup.FftSize = App.FftSize;
        Setup.ClientRect = App.ClientRect;
        Reference.Resize(Setup.RowCount, Setup.Vertices);
        ReferenceHistory.assign(static_cast<size_t>(Setup.RowCount) * Setup.FftSize, 0);
    }

    void TearDown() override {
        ShutdownDevice();
        if (Window) DestroyWindow(Window);
        Pump();
        ResetAppState();
    }

    static void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }

    // One analysed block: the same line into the program and into the reference.
    void Block(uint32_t seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> level(0.0f, 262000.0f);
        std::uniform_int_distribution<int32_t> sample(-32768, 32767);
        for (int32_t i = 0; i < App.FftSize; ++i) {
            App.SpectrumLine[i] = random() % 4 == 0 ? 0.0f : level(random);
            App.ScopeSamples[i] = sample(random);
        }
        Setup.WorkMode = App.WorkMode.load();
        Setup.ColorMode = App.ColorMode;
        BuildRowsStraight(Setup, App.SpectrumLine.data(), App.ScopeSamples.data(), ReferenceHistory,
                          Reference);
        BuildGeometry();
    }

    // The strips DrawRows draws, read back from the device's buffers; blank tells
    // per strip whether its buffer was never written.
    std::vector<LineVertex> DeviceFrame(std::vector<bool>& blank) {
        blank.clear();
        std::vector<RowDraw> draws;
        CurrentRowDraws(draws);
        std::vector<LineVertex> frame;
        for (const RowDraw& draw : draws) {
            IDirect3DVertexBuffer9* buffer = App.RowBuffers[draw.Buffer];
            void* data = nullptr;
            if (FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
                ADD_FAILURE() << "lock of buffer " << draw.Buffer;
                return {};
            }
            const auto* vertices = static_cast<const LineVertex*>(data);
            blank.push_back(NeverWritten(vertices, Setup.Vertices));
            for (int32_t i = 0; i < Setup.Vertices; ++i) {
                LineVertex v = vertices[i];
                v.x += draw.ShiftX;
                v.y += draw.ShiftY;
                frame.push_back(v);
            }
            buffer->Unlock();
        }
        return frame;
    }

    // The frame loop's mode-change step, on both sides: mode installed, arrays zeroed.
    void ModeChangeStep(int32_t mode) {
        App.WorkMode = mode;
        ClearAnalysis();
        ClearHistory();
        std::fill(ReferenceHistory.begin(), ReferenceHistory.end(), 0);
        Setup.WorkMode = mode;
    }

    // A reset at the same size: new zero-filled buffers and a zeroed history.
    void ResetAtTheSameSize() {
        ResetDevice();
        ASSERT_EQ(App.RowCount, Setup.RowCount);
        Reference.Resize(Setup.RowCount, Setup.Vertices);
        std::fill(ReferenceHistory.begin(), ReferenceHistory.end(), 0);
    }

    // A build from the arrays as they are (zero after a clear), on both sides.
    void BuildAsIs() {
        Setup.WorkMode = App.WorkMode.load();
        Setup.ColorMode = App.ColorMode;
        BuildRowsStraight(Setup, App.SpectrumLine.data(), App.ScopeSamples.data(), ReferenceHistory,
                          Reference);
        BuildGeometry();
    }

    std::vector<LineVertex> ReferenceFrame(std::vector<bool>& blank) const {
        std::vector<RowDraw> draws;
        PlanRowDrawsStraight(Setup, Reference, draws);
        std::vector<LineVertex> frame;
        blank.clear();
        for (const RowDraw& draw : draws) {
            const LineVertex* row = Reference.Row(draw.Buffer).data();
            blank.push_back(NeverWritten(row, Setup.Vertices));
            frame.insert(frame.end(), row, row + Setup.Vertices);
        }
        return frame;
    }

    // Strips of buffers never written since they were made draw nothing wherever
    // they lie, and the kept rows need not place them as the reference does (see
    // the kept-rows test); their places are not compared.
    std::string CompareWithReference() {
        std::vector<bool> gotBlank, expectedBlank;
        const std::vector<LineVertex> got = DeviceFrame(gotBlank);
        const std::vector<LineVertex> expected = ReferenceFrame(expectedBlank);
        if (got.size() != expected.size())
            return "vertices " + std::to_string(got.size()) + " vs " + std::to_string(expected.size());
        for (size_t k = 0; k < got.size(); ++k) {
            const size_t strip = k / static_cast<size_t>(Setup.Vertices);
            if (gotBlank[strip] && expectedBlank[strip]) continue;
            const LineVertex& a = got[k];
            const LineVertex& b = expected[k];
            if (std::fabs(a.x - b.x) > 1e-3f || std::fabs(a.y - b.y) > 1e-3f || a.z != b.z ||
                a.diffuse != b.diffuse) {
                std::ostringstream why;
                why << "strip " << k / Setup.Vertices << " vertex " << k % Setup.Vertices << ": (" << a.x
                    << ", " << a.y << ") 0x" << std::hex << a.diffuse << " vs (" << b.x << ", " << b.y
                    << ") 0x" << b.diffuse;
                return why.str();
            }
        }
        return {};
    }

    static constexpr int Width = 320;
    static constexpr int Height = 200;
    HWND Window = nullptr;
    RowSetup Setup;
    MemoryRowStore Reference{0, 0};
    std::vector<int32_t> ReferenceHistory;
};

TEST_F(DeviceFixture, BuffersHoldWhatTheCoreComputes) {
    ASSERT_EQ(Setup.RowCount, 180);
    ASSERT_EQ(Setup.Vertices, 150);
    uint32_t seed = 1;
    for (int32_t mode : {0, 1, 2, 1}) {
        App.WorkMode = mode;
        for (int32_t scheme : {0, 1, 2}) {
            App.ColorMode = scheme;
            for (int32_t block = 0; block < 4; ++block) {
                Block(seed++);
                EXPECT_EQ(App.GeometryBusy.load(), 0);
                ASSERT_EQ(CompareWithReference(), "") << "mode " << mode << " scheme " << scheme;
            }
        }
    }
}

// Clears and resets advance the display epoch, and the kept rows start again.
TEST_F(DeviceFixture, ClearsAndResetsRestartTheRows) {
    App.WorkMode = 1;
    for (uint32_t seed = 1; seed < 6; ++seed) Block(seed);
    uint32_t epoch = RowsEpoch();
    ModeChangeStep(1);   // the C key
    EXPECT_EQ(RowsEpoch(), ++epoch);
    BuildAsIs();
    ASSERT_EQ(CompareWithReference(), "") << "after a clear";
    Block(7);
    ASSERT_EQ(CompareWithReference(), "") << "after a clear and a block";

    // Oscilloscope, reset and back: until the next block the frame draws what the
    // buffers hold, which after the reset is zeros outside the two scope rows.
    App.WorkMode = 2;
    Block(8);
    ResetAtTheSameSize();
    EXPECT_EQ(RowsEpoch(), ++epoch);
    ModeChangeStep(2);
    BuildAsIs();
    ASSERT_EQ(CompareWithReference(), "") << "after a reset";
    ModeChangeStep(0);   // the space bar: no rebuild yet
    ASSERT_EQ(CompareWithReference(), "") << "after a mode switch";
    {
        std::vector<bool> blank;
        DeviceFrame(blank);
        // Only the two oscilloscope rows were written since the reset.
        EXPECT_EQ(std::count(blank.begin(), blank.end(), false), 2);
    }
    Block(9);
    ASSERT_EQ(CompareWithReference(), "") << "after the next block";
}

TEST_F(DeviceFixture, MissingBuffersAreSkipped) {
    Block(1);
    // A buffer that could not be made: its slot is empty.
    for (int32_t slot : {0, 3, Setup.RowCount - 1}) {
        App.RowBuffers[slot]->Release();
        App.RowBuffers[slot] = nullptr;
        Reference.Missing[slot] = true;
    }
    for (int32_t mode : {1, 0, 2}) {
        App.WorkMode = mode;
        for (uint32_t seed = 10; seed < 13; ++seed) {
            Block(seed);
            ASSERT_EQ(CompareWithReference(), "") << "mode " << mode;
        }
    }
    for (int32_t slot : {0, 3, Setup.RowCount - 1}) EXPECT_EQ(App.RowBuffers[slot], nullptr);
    // The frame draws around the gaps.
    App.Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    App.Device->BeginScene();
    DrawRows();
    App.Device->EndScene();

    // A reset makes every buffer again and the rows are kept once more: drawn
    // translated to their places.
    App.WorkMode = 0;
    ResetAtTheSameSize();
    ModeChangeStep(0);
    BuildAsIs();
    for (uint32_t seed = 20; seed < 23; ++seed) {
        Block(seed);
        ASSERT_EQ(CompareWithReference(), "") << "after the reset";
    }
    std::vector<RowDraw> draws;
    CurrentRowDraws(draws);
    ASSERT_EQ(static_cast<int32_t>(draws.size()), Setup.RowCount);
    EXPECT_EQ(draws.front().ShiftY, static_cast<float>(Setup.RowCount - 1));
}

TEST_F(DeviceFixture, DrawRowsLeavesTheDeviceStateAsFound) {
    App.WorkMode = 1;
    for (uint32_t seed = 1; seed < 4; ++seed) Block(seed);

    D3DMATRIX odd{};
    for (int i = 0; i < 4; ++i) odd.m[i][i] = 1.0f;
    odd.m[3][0] = 7.0f;
    App.Device->SetTransform(D3DTS_WORLD, &odd);
    App.Device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);

    App.Device->BeginScene();
    DrawRows();
    App.Device->EndScene();

    D3DMATRIX world{};
    ASSERT_TRUE(SUCCEEDED(App.Device->GetTransform(D3DTS_WORLD, &world)));
    EXPECT_EQ(std::memcmp(&world, &odd, sizeof world), 0);
    DWORD fvf = 0;
    App.Device->GetFVF(&fvf);
    EXPECT_EQ(fvf, static_cast<DWORD>(D3DFVF_XYZRHW | D3DFVF_TEX1));
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT offset = 0, stride = 0;
    App.Device->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(stream, nullptr);
    if (stream) stream->Release();
}

// The newest rows of the spectrogram on screen: each kept row is translated to its
// own height, one pixel above the next newer one.
TEST_F(DeviceFixture, RowsLandOnTheirScreenLines) {
    App.WorkMode = 0;
    App.ColorMode = 0;
    const float levels[] = {90000.0f, 300.0f, 8.0f};   // oldest first: row 2, 1, 0
    for (float level : levels) {
        std::fill(App.SpectrumLine.begin(), App.SpectrumLine.end(), level);
        BuildGeometry();
    }
    App.Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    App.Device->BeginScene();
    DrawRows();
    App.Device->EndScene();

    IDirect3DSurface9* target = nullptr;
    ASSERT_TRUE(SUCCEEDED(App.Device->GetRenderTarget(0, &target)));
    D3DSURFACE_DESC description{};
    target->GetDesc(&description);
    IDirect3DSurface9* copy = nullptr;
    ASSERT_TRUE(SUCCEEDED(App.Device->CreateOffscreenPlainSurface(
        description.Width, description.Height, description.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr)));
    ASSERT_TRUE(SUCCEEDED(App.Device->GetRenderTargetData(target, copy)));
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
