// The picture cache against the straightforward drawing, on the real device: the
// same history drawn both ways, every row as its own strip oldest first (the
// reference) and through the cache, and the back buffers compared pixel for
// pixel with the labels and the help line on top. Spectrogram and oscilloscope
// must match exactly; the waterfall within two levels per channel, with at most
// one pixel in 5000 of the client differing by more (its fractional heights and
// interpolated colours may round differently once shifted). Runs go on long
// enough that the oldest row drops off many times, through a mode switch, a
// clear, W, S, L (both frequency axes), a resize and a device reset. It prints what it finds.

#include "analysis/BlockAnalysis.h"
#include "render/renderer/Device.h"
#include "render/renderer/Device.h"
#include "render/setup/DisplaySetup.h"
#include "render/Frame.h"
#include "render/renderer/RowScene.h"
#include "render/renderer/RowSceneProbe.h"
#include "render/core/device/DeviceLoss.h"
#include "render/core/device/DeviceSizes.h"
#include "render/core/FrequencyAxis.h"
#include "render/core/RowGeometry.h"
#include "render/device/cache/PictureCache.h"
#include "render/device/cache/PictureCacheProbe.h"
#include "render/overlay/OverlayStyle.h"
#include "render/rows/RowHistory.h"
#include "render/rows/VertexBins.h"
#include "render/text/TextFont.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"
#include "tests/support/AnalysisOutputFields.h"
#include "tests/support/RowsStraight.h"
#include "tests/unit/geometry_memory_store.h"
#include "tests/win/app_state_test.h"
#include "tests/win/device_test_pixels.h"
#include "tests/win/device_test_window.h"
#include "tests/win/test_renderer.h"

#include <windows.h>
#include <d3d9.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <tuple>

namespace {

// Where two pictures part.
struct Difference {
    int64_t Pixels = 0;   // differing at all
    int64_t Far = 0;      // by more than two levels in some channel
    int Largest = 0;      // largest channel difference
    int64_t Area = 0;

    void Add(const Difference& d) {
        Pixels = std::max(Pixels, d.Pixels);
        Far = std::max(Far, d.Far);
        Largest = std::max(Largest, d.Largest);
        Area = d.Area;
    }
};

Difference Compare(const Picture& got, const Picture& expected) {
    Difference d;
    d.Area = static_cast<int64_t>(expected.Width) * expected.Height;
    if (got.Width != expected.Width || got.Height != expected.Height || got.Pixels.empty()) {
        d.Pixels = d.Far = d.Area;
        d.Largest = 255;
        return d;
    }
    for (size_t i = 0; i < got.Pixels.size(); ++i) {
        const uint32_t a = got.Pixels[i], b = expected.Pixels[i];
        if (a == b) continue;
        const int most = std::max({std::abs(Picture::Red(a) - Picture::Red(b)),
                                   std::abs(Picture::Green(a) - Picture::Green(b)),
                                   std::abs(Picture::Blue(a) - Picture::Blue(b))});
        ++d.Pixels;
        if (most > 2) ++d.Far;
        d.Largest = std::max(d.Largest, most);
    }
    return d;
}

// The straightforward drawing: one vertex buffer per strip as the rows were kept
// before the cache, History in plain order (row r at r x FftSize), every row
// rewritten at its place for every block.
class StraightDrawing {
public:
    void Restart(const RowSetup& setup) {
        Setup = setup;
        Store.Resize(setup.RowCount, setup.Vertices);
        History.assign(static_cast<size_t>(setup.RowCount) * setup.FftSize, 0);
    }
    void Clear() { std::fill(History.begin(), History.end(), 0); }
    void Build(const float* spectrum, const int32_t* scope) {
        Setup.WorkMode = App.WorkMode.load();
        Setup.ColorMode = App.ColorMode;
        Setup.FrequencyScale = App.FrequencyScale;
        Setup.TransformLength = AppOutput().SpectrumLength;
        BuildRowsStraight(Setup, spectrum, scope, History, Store);
    }
    // L: every row rewritten at the new axis from History as it is.
    void Redraw() {
        Setup.FrequencyScale = App.FrequencyScale;
        WriteRowsStraight(Setup, History, Store);
    }

    // Made before drawing, released before every reset (default pool).
    void MakeBuffer() {
        Buffer.Reset();
        ASSERT_EQ(TestRenderer().Device->CreateVertexBuffer(static_cast<UINT>(Setup.Vertices) * sizeof(LineVertex),
                                                 D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                                 D3DPOOL_DEFAULT, Buffer.GetAddressOf(), nullptr),
                  D3D_OK);
    }
    void ReleaseBuffer() { Buffer.Reset(); }

    void DrawRows() {
        IDirect3DDevice9* device = TestRenderer().Device.get();
        std::vector<RowDraw> draws;
        PlanRowDrawsStraight(Setup, Store, draws);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        for (const RowDraw& draw : draws) {
            void* data = nullptr;
            const UINT bytes = static_cast<UINT>(Setup.Vertices) * sizeof(LineVertex);
            if (FAILED(Buffer->Lock(0, 0, &data, D3DLOCK_DISCARD))) continue;
            std::memcpy(data, Store.Row(draw.Buffer).data(), bytes);
            Buffer->Unlock();
            device->SetStreamSource(0, Buffer.Get(), 0, sizeof(LineVertex));
            device->DrawPrimitive(D3DPT_LINESTRIP, 0, static_cast<UINT>(Setup.Vertices - 1));
        }
        device->SetStreamSource(0, nullptr, 0, 0);
    }

    RowSetup Setup;

private:
    MemoryRowStore Store{0, 0};
    std::vector<int32_t> History;
    Microsoft::WRL::ComPtr<IDirect3DVertexBuffer9> Buffer;
};

void DrawText() {
    if (App.TextLevel != TextNone) DrawAxisLabels(TestRenderer());
    if (App.TextLevel == TextLabelsAndHelp && TestRenderer().Font) {
        RECT corner{10, 10, 10, 10};
        TestRenderer().Font->DrawLine(App.HelpText, corner, DT_NOCLIP, HelpColour);
    }
}

// A frame as RenderFrame composes it, read back before it is presented. The
// program's own frame starts with the cache's copy where there is one.
template <typename Draw>
Picture DrawFrame(bool copy, Draw drawRows) {
    IDirect3DDevice9* device = TestRenderer().Device.get();
    if (!copy || !TestRenderer().Scene.CopyCachedRows())
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BackgroundColour, 1.0f, 0);
    device->BeginScene();
    drawRows();
    DrawText();
    device->EndScene();
    return ReadBackBuffer(device);
}

// A spectrum line as the analysis gives one for a steady full-scale tone and a
// quieter slow sweep: each a main lobe a few bins wide with skirts that fall away
// from it, over a low noise floor; sometimes silence. (Loud noise across the whole
// band draws steep segments everywhere, each of which may be rounded a column
// differently: with some of it, about 110 pixels of an 800 x 600 client differ by
// more than two levels, one in 4000.)
void MakeBlock(std::mt19937& random, int32_t block) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int32_t> sample(-32768, 32767);
    const float kind = unit(random);
    const int32_t size = App.FftSize;
    AppOutput().SpectrumLength = TransformLengthOf(size, App.LargeSpectrum.load());
    for (int32_t i = 0; i < size; ++i) AppOutput().ScopeSamples[i] = sample(random);
    if (kind < 0.05f) {
        std::fill(AppOutput().SpectrumLine.begin(), AppOutput().SpectrumLine.end(), 0.0f);
        return;
    }
    const float tones[2] = {170.7f, 34.0f + static_cast<float>((block * 3) % 700)};
    const float heights[2] = {254000.0f, 90000.0f};
    for (int32_t i = 0; i < size; ++i) {
        float level = 300.0f * (0.5f + unit(random));
        for (int t = 0; t < 2; ++t) {
            const float distance = static_cast<float>(i) - tones[t];
            const float x = distance / 1.6f;
            level += heights[t] * (std::exp(-x * x) + 0.01f / (1.0f + std::fabs(distance)));
        }
        AppOutput().SpectrumLine[i] = std::min(level, 254000.0f);
    }
}

class PictureCache : public testing::Test {
protected:
    void TearDown() override {
        Straight.ReleaseBuffer();
        ShutdownDevice(TestRenderer());
        PictureCacheProbe::LimitDepths(TestRenderer().Cache, 0);
        Window.reset();
        ResetAppState();
    }

    void Start(int width, int height) {
        Window = std::make_unique<DeviceTestWindow>(width, height);
        Window->MakeMainWindow();
        ASSERT_EQ(TestRenderer().Display.ClientRect.right, width);
        ASSERT_EQ(TestRenderer().Display.ClientRect.bottom, height);
        InitDevice(TestRenderer());
        ASSERT_NE(TestRenderer().Device, nullptr);
        ASSERT_TRUE(TestRenderer().Cache.Made());
        RestartReference();
        ModeChange(App.WorkMode.load());
    }

    void RestartReference() {
        RowSetup setup;
        setup.RowCount = TestRenderer().Display.RowCount;
        setup.Vertices = VerticesPerRow(TestRenderer().Display);
        setup.FftSize = App.FftSize;
        setup.Bins = BinsKeptFor(setup.Vertices, setup.FftSize);
        setup.ClientRect = TestRenderer().Display.ClientRect;
        Straight.Restart(setup);
        Straight.MakeBuffer();
    }

    // The frame loop's mode-change step and the rebuild it raises, on both sides.
    void ModeChange(int32_t mode) {
        App.WorkMode = mode;
        ClearAnalysis();
        TestRenderer().Display.History.Clear();
        Straight.Clear();
        Build();
    }

    void Build() {
        Straight.Build(AppOutput().SpectrumLine.data(), AppOutput().ScopeSamples.data());
        TestRenderer().Scene.Build();
    }

    // The L key and the idle step's redraw, on both sides.
    void SwitchAxis(int32_t scale) {
        App.FrequencyScale = scale;
        Straight.Redraw();
        TestRenderer().Scene.RedrawRows();
    }

    // The resize path of the frame loop: reset, then the mode-change step.
    void ResetAt(int width, int height) {
        Straight.ReleaseBuffer();
        const IntRect& client = TestRenderer().Display.ClientRect;
        if (width != client.right || height != client.bottom) Window->Resize(width, height);
        ResetDevice(TestRenderer());
        ASSERT_FALSE(TestRenderer().Lost.Marked());
        ASSERT_TRUE(TestRenderer().Cache.Made());
        RestartReference();
        ModeChange(App.WorkMode.load());
    }

    Difference CompareNow() {
        const Picture expected = DrawFrame(false, [&] { Straight.DrawRows(); });
        const Picture got = DrawFrame(true, [] { TestRenderer().Scene.DrawRows(); });
        return Compare(got, expected);
    }

    // Blocks, comparing the frames every `every` blocks and after the last.
    void Run(int32_t blocks, int32_t every, const char* what) {
        for (int32_t b = 0; b < blocks; ++b) {
            MakeBlock(Random, Block++);
            Build();
            if ((b + 1) % every == 0 || b + 1 == blocks) Check(what);
        }
    }

    void Check(const char* what) {
        const Difference d = CompareNow();
        const int32_t mode = App.WorkMode.load();
        Found[mode].Add(d);
        ++Compared[mode];
        if (mode == WaterfallMode) {
            EXPECT_LE(d.Far * FarShare, d.Area) << what << ": " << d.Far << " pixels differ by more than 2 levels";
        } else {
            EXPECT_EQ(d.Pixels, 0) << what << " in mode " << mode << " (largest " << d.Largest << ")";
        }
    }

    void Report(const char* size) {
        static const char* const names[] = {"spectrogram", "waterfall", "oscilloscope"};
        for (int mode = 0; mode < 3; ++mode) {
            if (!Compared[mode]) continue;
            const Difference& d = Found[mode];
            std::printf("%s %s: %d frames compared; at most %lld pixels differing (%.3f %%), %lld by more than "
                        "2 levels (limit %lld), largest difference %d\n",
                        size, names[mode], Compared[mode], static_cast<long long>(d.Pixels),
                        d.Area ? 100.0 * d.Pixels / d.Area : 0.0, static_cast<long long>(d.Far),
                        static_cast<long long>(d.Area / FarShare), d.Largest);
        }
        const PictureCacheCounts cost = PictureCacheProbe::Cost(TestRenderer().Cache);
        std::printf("%s: %llu rebuilds, %llu one-row steps, %llu strips drawn into the cache, %.1f MiB\n", size,
                    static_cast<unsigned long long>(cost.Rebuilds), static_cast<unsigned long long>(cost.Steps),
                    static_cast<unsigned long long>(cost.Draws), cost.Bytes / 1048576.0);
    }

    // Every event the cache follows, at the current size. Each mode runs long
    // enough for its oldest row to drop off several times.
    void EveryEvent(int32_t every) {
        const int32_t rows = TestRenderer().Display.RowCount;
        ModeChange(WaterfallMode);
        Run(rows * 3 + 17, every, "waterfall");
        App.ColorMode = GreenScheme;   // S: shows with the next block
        Check("waterfall after S, before the block");
        Run(rows / 2 + 5, every, "waterfall after S");
        SwitchAxis(LogScale);          // L: the history at the new axis at once
        Check("waterfall after L");
        Run(rows + 11, every, "waterfall on the log axis");
        ModeChange(SpectrogramMode);   // space
        Check("spectrogram after the switch");
        Run(rows * 2 + 9, every, "spectrogram on the log axis");
        SwitchAxis(LinearScale);       // L again
        Check("spectrogram after L");
        Run(rows / 2, every, "spectrogram");
        App.LargeSpectrum = 0;         // W
        ModeChange(SpectrogramMode);
        Run(rows + 3, every, "spectrogram after W");
        ModeChange(OscilloscopeMode);
        Run(20, 1, "oscilloscope");
        ModeChange(WaterfallMode);
        Run(rows / 3, every, "waterfall after the oscilloscope");
        ModeChange(WaterfallMode);     // C
        Check("waterfall after C");
        Run(rows + 40, every, "waterfall after C");
        SwitchAxis(LogScale);
        App.LargeSpectrum = 1;         // W on the log axis: both lengths in one history
        ModeChange(SpectrogramMode);
        Run(rows + 5, every, "spectrogram on the log axis, wide");
        SwitchAxis(LinearScale);
        Check("spectrogram wide after L");
        App.ColorMode = BlueScheme;
    }

    std::unique_ptr<DeviceTestWindow> Window;
    StraightDrawing Straight;
    std::mt19937 Random{18};
    int32_t Block = 0;
    Difference Found[3];
    int Compared[3] = {};
    // The waterfall's pixels may differ by more than two levels in one pixel of
    // this many.
    int64_t FarShare = 5000;
};

// Few rows, so that every block can be compared. The waterfall's differently
// rounded pixels do not grow with the client: a short client holds nearly as
// many as a tall one (some 40 for a tone, and some 100 for loud noise, at any
// size from 800 x 200 up), so here they may take one pixel in 2000.
TEST_F(PictureCache, FewRowsEveryBlock) {
    FarShare = 2000;
    Start(800, 200);
    EveryEvent(1);
    ResetAt(800, 200);   // a device reset
    Check("after a reset");
    Run(TestRenderer().Display.RowCount + 30, 1, "after a reset");
    ResetAt(833, 251);   // a resize, odd sizes
    Check("after a resize");
    EveryEvent(1);
    Report("800x200 and 833x251");
}

TEST_F(PictureCache, WindowSizes) {
    for (const auto& [width, height, every] : {std::tuple{800, 600, 23}, std::tuple{1280, 1024, 61}}) {
        if (!TestRenderer().Device) Start(width, height);
        else ResetAt(width, height);
        EveryEvent(every);
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        Report(size.c_str());
    }
}

TEST_F(PictureCache, FullHd) {
    Start(1920, 1080);
    ModeChange(WaterfallMode);
    Run(TestRenderer().Display.RowCount * 2 + 11, 157, "waterfall 1920x1080");
    ModeChange(SpectrogramMode);
    Run(TestRenderer().Display.RowCount + 50, 199, "spectrogram 1920x1080");
    ModeChange(OscilloscopeMode);
    Run(3, 1, "oscilloscope 1920x1080");
    Report("1920x1080");
}

// When the rows' depths run out the cache is drawn again from History.
TEST_F(PictureCache, DepthRenumbering) {
    FarShare = 2000;
    Start(800, 200);
    PictureCacheProbe::LimitDepths(TestRenderer().Cache, 400);
    const uint64_t rebuilds = PictureCacheProbe::Cost(TestRenderer().Cache).Rebuilds;
    EveryEvent(7);
    EXPECT_GE(PictureCacheProbe::Cost(TestRenderer().Cache).Rebuilds - rebuilds, 8u);
    Report("800x200, 400 depths");
}

// The cache costs one strip per block in the spectrogram and two in the
// waterfall, each at most four copies, plus the row that drops off.
TEST_F(PictureCache, ABlockDrawsOnlyTheRowsThatChange) {
    Start(800, 600);
    for (int32_t mode : {SpectrogramMode, WaterfallMode, SpectrogramMode + 10, WaterfallMode + 10}) {
        App.FrequencyScale = mode >= 10 ? LogScale : LinearScale;
        mode %= 10;
        ModeChange(mode);
        Run(TestRenderer().Display.RowCount + 5, 1000, "warm-up");
        const PictureCacheCounts before = PictureCacheProbe::Cost(TestRenderer().Cache);
        Run(50, 1000, "steps");
        const PictureCacheCounts after = PictureCacheProbe::Cost(TestRenderer().Cache);
        EXPECT_EQ(after.Rebuilds, before.Rebuilds) << mode;
        EXPECT_EQ(after.Steps - before.Steps, 50u) << mode;
        const uint64_t strips = mode == WaterfallMode ? 3 : 2;
        EXPECT_GE(after.Draws - before.Draws, 50 * strips) << mode;
        EXPECT_LE(after.Draws - before.Draws, 50 * strips * 4) << mode;
        std::printf("mode %d: %.2f strips per block into the cache\n", mode,
                    (after.Draws - before.Draws) / 50.0);
    }
}

// L draws the history again at once, in one pass and without a new row; the
// next block is a one-row step again.
TEST_F(PictureCache, AnAxisChangeIsOneRebuildOfTheSameRows) {
    Start(800, 600);
    ModeChange(WaterfallMode);
    Run(TestRenderer().Display.RowCount + 5, 1000, "warm-up");
    const int64_t newest = RowSceneProbe::Ring(TestRenderer().Scene).Newest;
    const PictureCacheCounts before = PictureCacheProbe::Cost(TestRenderer().Cache);
    SwitchAxis(LogScale);
    EXPECT_EQ(PictureCacheProbe::Cost(TestRenderer().Cache).Rebuilds, before.Rebuilds + 1);
    EXPECT_EQ(RowSceneProbe::Ring(TestRenderer().Scene).Newest, newest);
    Check("after L");
    Run(3, 1, "after L");
    EXPECT_EQ(PictureCacheProbe::Cost(TestRenderer().Cache).Rebuilds, before.Rebuilds + 1);
    EXPECT_EQ(PictureCacheProbe::Cost(TestRenderer().Cache).Steps, before.Steps + 3);
}

}  // namespace
