// Frames on the real device, read from the window after they were presented:
// the black background, the help line and the input's line under it, the
// frequency and time labels at each text level; and frames that present only
// the live row's and the pointer's readout's rectangles.

#include "render/setup/DisplaySetup.h"
#include "render/Frame.h"

#include "render/PointerReadout.h"
#include "render/renderer/Renderer.h"

#include "render/renderer/Device.h"
#include "render/renderer/Device.h"
#include "render/renderer/RowScene.h"
#include "render/renderer/RowSceneProbe.h"
#include "render/StatusLine.h"
#include "render/core/CacheLayout.h"
#include "render/core/device/DeviceLoss.h"
#include "render/device/FrameLog.h"
#include "render/overlay/lines/HelpLayout.h"
#include "render/overlay/Labels.h"
#include "render/overlay/MeterLayout.h"
#include "render/overlay/lines/Readout.h"
#include "render/core/FrequencyAxis.h"
#include "render/text/TextFont.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"
#include "tests/support/CountingFrameSink.h"
#include "tests/win/app_state_test.h"
#include "tests/win/device_test_pixels.h"
#include "tests/win/device_test_window.h"
#include "tests/win/test_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Bands of the 800 x 600 client where text may appear (right and bottom exclusive).
constexpr int HelpTop = 5, HelpBottom = 120;               // help text from y = 10, the input's and peak lines below
constexpr int StripTop = 575, StripBottom = 600;           // frequency labels from y = 580
constexpr int TimeTop = 275, TimeBottom = 306;             // time labels from y = 280 (mid - 20)

struct Summary {
    Ink Help;                       // green in the help band
    Ink StripRed, TimeRed, AllRed;  // red in the label bands and anywhere
    int StrayLit = 0;               // lit pixels outside the three bands and the level meter's bar
    std::vector<Ink> Labels;        // red per expected label position

    std::string Describe() const {
        std::ostringstream out;
        out << "help " << Help.Count << " at (" << Help.Left << "," << Help.Top << ")-(" << Help.Right << ","
            << Help.Bottom << "); red strip " << StripRed.Count << ", time band " << TimeRed.Count << ", all "
            << AllRed.Count << "; stray " << StrayLit << "; labels";
        for (const Ink& ink : Labels) out << " [" << ink.Count << " " << ink.Left << ".." << ink.Right << "]";
        return out.str();
    }
};

// Where each label's ink is looked for: columns around its centre (or from its
// left edge for the left-aligned "0 ms").
struct LabelSlot {
    int Left, Right;
};

Summary Summarise(const Picture& picture, const std::vector<LabelSlot>& slots, int labelTop, int labelBottom) {
    Summary s;
    const int w = picture.Width, h = picture.Height;
    s.Help = FindInk(picture, 0, HelpTop, w, HelpBottom, IsGreen);
    s.StripRed = FindInk(picture, 0, StripTop, w, StripBottom, IsRed);
    s.TimeRed = FindInk(picture, 0, TimeTop, w, TimeBottom, IsRed);
    s.AllRed = FindInk(picture, 0, 0, w, h, IsRed);
    // The bar stands at the right edge at text levels 0 and 1 (its own test below).
    const int bar = w - MeterWidth;
    s.StrayLit = FindInk(picture, 0, 0, w, HelpTop, IsLit).Count +
                 FindInk(picture, 0, HelpBottom, bar, TimeTop, IsLit).Count +
                 FindInk(picture, 0, TimeBottom, bar, StripTop, IsLit).Count;
    for (const LabelSlot& slot : slots) s.Labels.push_back(FindInk(picture, slot.Left, labelTop, slot.Right, labelBottom, IsRed));
    return s;
}

class Frame : public testing::Test {
protected:
    void SetUp() override {
        window.MakeMainWindow();
        auto sink = std::make_unique<CountingFrameSink>();
        Counts = sink.get();
        TestRenderer().Log = std::move(sink);
        InitDevice(TestRenderer());
        ASSERT_NE(TestRenderer().Device, nullptr);
        ASSERT_EQ(TestRenderer().Display.ClientRect.right, 800);
        ASSERT_EQ(TestRenderer().Display.ClientRect.bottom, 600);
    }
    void TearDown() override {
        ShutdownDevice(TestRenderer());
        ResetAppState();
    }

    // Renders and presents frames until the window shows what `shows` asks for
    // (the window may take a few frames to appear on the screen); returns the
    // last summary either way.
    template <typename Condition>
    Summary RenderUntil(const std::vector<LabelSlot>& slots, int labelTop, int labelBottom, Condition shows) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        Summary last;
        do {
            RenderFrame(TestRenderer());
            DeviceTestWindow::Pump();
            last = Summarise(ReadWindow(window.Window()), slots, labelTop, labelBottom);
            if (shows(last)) break;
        } while (std::chrono::steady_clock::now() < deadline);
        return last;
    }

    DeviceTestWindow window{800, 600};
    // The renderer's sink, which it owns.
    CountingFrameSink* Counts = nullptr;
};

std::vector<LabelSlot> FrequencySlots() {
    // Centred on 10 + 170 k; the sixth (860) lies past the right edge.
    std::vector<LabelSlot> slots;
    for (int k = 0; k < 5; ++k) slots.push_back({10 + 170 * k - 40, 10 + 170 * k + 40});
    return slots;
}

std::vector<LabelSlot> TimeSlots() {
    return {{0, 60}, {250 - 60, 250 + 60}, {490 - 60, 490 + 60}, {730 - 60, 730 + 60}};
}

// The help text wrapped to the 800-pixel width, then the input's line, the
// peak line and the level line: as wide as the widest of them and as many
// lines high.
bool HelpLineAtItsCorner(const Summary& s) {
    const auto measure = [](const std::string& text) { return TestRenderer().Font->TextWidth(text); };
    std::vector<std::string> lines = WrapHelpText(App.HelpText, 800, measure);
    lines.push_back(StatusLineText(App.Source, false));
    lines.push_back(PeakLineText(BlockPeak{}));
    lines.push_back(LevelLineText(MeterReading{}));
    int width = 0;
    for (const std::string& line : lines) width = std::max(width, measure(line));
    const int height = TestRenderer().Font->LineHeight() * static_cast<int>(lines.size());
    return s.Help.Count > 200 && s.Help.Left >= 10 && s.Help.Left <= 13 && s.Help.Top >= 10 && s.Help.Top <= 16 &&
           std::abs(s.Help.Right + 1 - (10 + width)) <= 3 && s.Help.Right < 790 && s.Help.Bottom < 10 + height &&
           s.Help.Bottom > 10 + height - TestRenderer().Font->LineHeight();
}

bool LabelsCentredOn(const Summary& s, const std::vector<int>& centres) {
    for (size_t k = 0; k < centres.size(); ++k)
        if (s.Labels[k].Count < 10 || std::abs(s.Labels[k].CentreX() - centres[k]) > 3) return false;
    return true;
}

TEST_F(Frame, FrequencyLabelsAndHelpLineByTextLevel) {
    const std::vector<int> centres = {10, 180, 350, 520, 690};
    for (int32_t level : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "text level " << level);
        App.WorkMode = 1;
        App.TextLevel = level;
        auto expected = [&](const Summary& s) {
            const bool help = level == 0 ? HelpLineAtItsCorner(s) : s.Help.Count == 0;
            const bool labels = level == 2 ? s.AllRed.Count == 0
                                           : LabelsCentredOn(s, centres) && s.StripRed.Top >= 580 &&
                                                 s.StripRed.Top <= 586 && s.AllRed.Count == s.StripRed.Count;
            return help && labels && s.StrayLit == 0;
        };
        const Summary s = RenderUntil(FrequencySlots(), StripTop, StripBottom, expected);
        EXPECT_TRUE(expected(s)) << s.Describe();
    }
}

TEST_F(Frame, FrequencyLabelsFollowTheWideSpectrum) {
    // Same places, other texts: "500" becomes "1000", which is wider.
    App.TextLevel = 1;
    const std::vector<int> centres = {10, 180, 350, 520, 690};
    App.LargeSpectrum = 0;
    const Summary narrow = RenderUntil(FrequencySlots(), StripTop, StripBottom,
                                       [&](const Summary& s) { return LabelsCentredOn(s, centres); });
    ASSERT_TRUE(LabelsCentredOn(narrow, centres)) << narrow.Describe();
    const int narrowWidth = narrow.Labels[1].Right - narrow.Labels[1].Left;

    App.LargeSpectrum = 1;
    auto wider = [&](const Summary& s) {
        return LabelsCentredOn(s, centres) && s.Labels[1].Right - s.Labels[1].Left > narrowWidth + 4;
    };
    const Summary wide = RenderUntil(FrequencySlots(), StripTop, StripBottom, wider);
    EXPECT_TRUE(wider(wide)) << "\"500\" " << narrowWidth << " pixels; now " << wide.Describe();
}

TEST_F(Frame, TimeLabelsHangBelowTheBaselineInTheOscilloscope) {
    for (int32_t level : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "text level " << level);
        App.WorkMode = 2;
        App.TextLevel = level;
        auto expected = [&](const Summary& s) {
            const bool help = level == 0 ? HelpLineAtItsCorner(s) : s.Help.Count == 0;
            if (level == 2) return help && s.AllRed.Count == 0 && s.StrayLit == 0;
            const bool zero = s.Labels[0].Count > 10 && s.Labels[0].Left >= 10 && s.Labels[0].Left <= 13;
            const bool others = s.Labels.size() == 4 && s.Labels[1].Count > 10 && s.Labels[2].Count > 10 &&
                                s.Labels[3].Count > 10 && std::abs(s.Labels[1].CentreX() - 250) <= 3 &&
                                std::abs(s.Labels[2].CentreX() - 490) <= 3 && std::abs(s.Labels[3].CentreX() - 730) <= 3;
            const bool band = s.TimeRed.Top >= 280 && s.TimeRed.Top <= 286 && s.AllRed.Count == s.TimeRed.Count;
            return help && zero && others && band && s.StripRed.Count == 0 && s.StrayLit == 0;
        };
        const Summary s = RenderUntil(TimeSlots(), TimeTop, TimeBottom, expected);
        EXPECT_TRUE(expected(s)) << s.Describe();
    }
}

TEST_F(Frame, AFrameOfAWorkingDeviceClearsAStaleLostMark) {
    // The device answers that it works: the frame draws and the mark goes.
    TestRenderer().Lost.Mark();
    App.TextLevel = 0;
    const Summary s = RenderUntil(FrequencySlots(), StripTop, StripBottom, HelpLineAtItsCorner);
    EXPECT_FALSE(TestRenderer().Lost.Marked());
    EXPECT_TRUE(HelpLineAtItsCorner(s)) << s.Describe();
    EXPECT_EQ(App.ResizePending, 0);
}

// The frame log's counts, which the measurements read: one presented frame per
// RenderFrame, and one draw for each rectangle of the picture cache copied onto
// the back buffer (the screen's corner lies anywhere in the cache) and one for
// all of the text together, and one for the level meter's bar with the text;
// the strips drawn into the cache by a build are not the frame's.
TEST_F(Frame, TheFrameLogCountsEachFrameAndItsDraws) {
    TestRenderer().Scene.Build();
    std::vector<ShowPart> parts;
    PlanShowParts(CacheLayoutFor(800, 600, RowModeOf(App.WorkMode.load())), RowSceneProbe::Ring(TestRenderer().Scene).Newest, parts);
    const size_t rows = parts.size();
    ASSERT_GE(rows, 1u);
    ASSERT_LE(rows, 4u);
    const size_t labels = LayoutAxisLabels(CurrentLabelSetup(TestRenderer().Display)).size();
    ASSERT_GT(labels, 0u);
    struct Case {
        int32_t TextLevel;
        size_t Draws;
    };
    for (const Case& c : {Case{TextLabelsAndHelp, rows + 2}, Case{TextLabelsOnly, rows + 2},
                          Case{TextNone, rows}}) {
        SCOPED_TRACE(testing::Message() << "text level " << c.TextLevel);
        App.TextLevel = c.TextLevel;
        const uint64_t frames = Counts->Frames, draws = Counts->Draws;
        RenderFrame(TestRenderer());
        EXPECT_EQ(Counts->Frames - frames, 1u);
        EXPECT_EQ(Counts->Draws - draws, c.Draws);
    }
}

// A scene that cannot begin (here because one is already open, which is no
// loss of the device) presents nothing and says so, so the frame stays owed;
// the next try, once the device can draw, presents it.
TEST_F(Frame, AFrameThatCannotBeginReportsThatNothingWasPresented) {
    TestRenderer().Scene.Build();
    const uint64_t frames = Counts->Frames;
    ASSERT_EQ(TestRenderer().Device->BeginScene(), D3D_OK);
    EXPECT_FALSE(RenderFrame(TestRenderer()));
    EXPECT_FALSE(TestRenderer().Lost.Marked());
    EXPECT_EQ(Counts->Frames, frames);
    TestRenderer().Device->EndScene();
    EXPECT_TRUE(RenderFrame(TestRenderer()));
    EXPECT_EQ(Counts->Frames, frames + 1);
}

// The level meter's bar on the real device: lit from its bottom, beside row 0,
// up to the RMS, the peak's tick above it, red while a clip is held, over a
// dark track up to 0 dBFS; and none without text.
TEST_F(Frame, TheLevelMeterBarStandsAtTheRightEdge) {
    TestRenderer().Scene.Build();
    const int32_t bottom = 600 - RowBottom;
    // RMS -60 dBFS, peak -30 dBFS: half and three quarters of the bar.
    const double amplitude = 32768.0 / 1000.0;
    struct Case {
        int32_t TextLevel;
        bool Clipped;
    };
    for (const Case& c : {Case{TextLabelsAndHelp, false}, Case{TextLabelsOnly, true}, Case{TextNone, false}}) {
        SCOPED_TRACE(testing::Message() << "text level " << c.TextLevel << " clipped " << c.Clipped);
        App.TextLevel = c.TextLevel;
        const MeterReading reading{amplitude * amplitude / 2.0, 1036, c.Clipped};
        TestRenderer().Meter.Show(reading);
        const uint32_t colour = c.Clipped ? MeterClippedColour : MeterLitColour;
        const auto lit = [colour](uint32_t p) {
            return std::abs(int(Picture::Red(p)) - int((colour >> 16) & 0xFF)) <= 8 &&
                   std::abs(int(Picture::Green(p)) - int((colour >> 8) & 0xFF)) <= 8 &&
                   std::abs(int(Picture::Blue(p)) - int(colour & 0xFF)) <= 8;
        };
        const auto white = [](uint32_t p) {
            return Picture::Red(p) > 200 && Picture::Green(p) > 200 && Picture::Blue(p) > 200;
        };
        auto shows = [&](const Picture& picture) {
            const Ink bar = FindInk(picture, 788, 0, 800, 600, lit);
            const Ink tick = FindInk(picture, 788, 0, 800, 600, white);
            if (c.TextLevel == TextNone) return bar.Count == 0 && tick.Count == 0;
            return bar.Left == 788 && bar.Right == 799 && bar.Bottom == bottom - 1 &&
                   std::abs(bar.Top - (bottom - 124)) <= 1 && tick.Count == 24 && std::abs(tick.Top - (bottom - 187)) <= 1 &&
                   FindInk(picture, 788, bottom - 248, 800, bottom - 124, IsLit).Count > 0;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool shown = false;
        do {
            RenderFrame(TestRenderer());
            DeviceTestWindow::Pump();
            shown = shows(ReadWindow(window.Window()));
        } while (!shown && std::chrono::steady_clock::now() < deadline);
        EXPECT_TRUE(shown);
        // Drawn as it is, the same reading owes no frame.
        EXPECT_FALSE(TestRenderer().Meter.Show(reading));
    }
}

// A spectrum line of a tone at bin `at` of height `height` over a low floor.
std::vector<float> ToneLine(int32_t at, float height) {
    std::vector<float> line(static_cast<size_t>(App.FftSize));
    for (size_t i = 0; i < line.size(); ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(at)) / 2.0f;
        line[i] = 400.0f + height * std::exp(-x * x);
    }
    return line;
}

int32_t TransformLength() { return TransformLengthOf(App.FftSize, App.LargeSpectrum.load()); }
// The magnitude the lines' tones are measured against.
constexpr float FullScale = 254000.0f;

// The window's picture once it is no longer `before` (a present may reach the
// window after it returns); `before` itself at the deadline.
Picture WindowOnceChangedFrom(const Picture& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    Picture now;
    do {
        DeviceTestWindow::Pump();
        now = ReadWindow(App.MainWindow);
        if (now.Pixels != before.Pixels) break;
    } while (std::chrono::steady_clock::now() < deadline);
    return now;
}

// Whole frames until the window shows what the last one drew (a window just
// made shows nothing of the first ones); that picture, or an empty one at the
// deadline.
Picture PresentWholeUntilShown(CRenderer& renderer) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        if (RenderFrame(renderer)) {
            const Picture drawn = ReadBackBuffer(renderer.Device.get());
            const auto shown = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            do {
                DeviceTestWindow::Pump();
                if (ReadWindow(App.MainWindow).Pixels == drawn.Pixels) return drawn;
            } while (std::chrono::steady_clock::now() < shown);
        }
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

bool Inside(const IntRect& inner, const IntRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A live row comes and the pointer moves from over the help lines to beside
// them: the frame presents only the rectangle around the live row and the
// readout's old and new backing, and the window then shows exactly what a
// whole frame of the same state shows: the readout gone from where it stood,
// the help text there as it was, the readout where the pointer is now, and
// the new live row. A frame for the moves alone does the same.
TEST_F(Frame, LiveAndPointerFramesPresentTheirChangesAndShowWhatAWholeFrameShows) {
    CRenderer& renderer = TestRenderer();
    AnalysisOutputFields output = AppOutput();
    for (int32_t block = 0; block < 6; ++block) {
        output.SpectrumLine = ToneLine(170, 150000.0f);
        output.SpectrumLength = TransformLength();
        output.SpectrumFullScale = FullScale;
        renderer.Scene.Build();
    }
    const auto takeLive = [&](int32_t at) {
        const std::vector<float> line = ToneLine(at, 250000.0f);
        ASSERT_TRUE(App.Analysis.PublishLive(line.data(), TransformLength(), FullScale));
        ASSERT_TRUE(App.Analysis.TakeLiveDirty());
        ASSERT_TRUE(renderer.Scene.RefreshLiveRow());
    };
    takeLive(300);
    App.PointerInside = 1;
    SetCursorPos(60, 14);
    ASSERT_FALSE(PresentWholeUntilShown(renderer).Pixels.empty()) << "no whole frame reached the window";
    ASSERT_GT(renderer.ReadoutShown.Width(), 0) << "no readout over the help lines";

    struct Step {
        const char* What;
        int32_t LiveAt;   // a new live row's tone bin, or 0 for none
        int CursorX, CursorY;
    };
    for (const Step& step : {Step{"a live row and the pointer moved", 420, 130, 150},
                             Step{"the pointer moved alone", 0, 150, 160}}) {
        SCOPED_TRACE(step.What);
        const Picture shown = ReadWindow(App.MainWindow);
        if (step.LiveAt > 0) takeLive(step.LiveAt);
        SetCursorPos(step.CursorX, step.CursorY);
        ASSERT_TRUE(RenderLiveFrame(renderer, true));
        const IntRect after = renderer.ReadoutShown;
        EXPECT_GT(after.Width(), 0);
        EXPECT_EQ(after.left, step.CursorX + 14) << "the readout is not where the pointer is";
        EXPECT_LT(static_cast<int64_t>(Counts->LastWidth) * Counts->LastHeight, 800 * 600)
            << "the whole client was presented";
        const Picture partial = WindowOnceChangedFrom(shown);

        const Picture whole = PresentWholeUntilShown(renderer);
        ASSERT_FALSE(whole.Pixels.empty()) << "no whole frame reached the window";
        EXPECT_TRUE(Inside(after, renderer.ReadoutShown) && Inside(renderer.ReadoutShown, after));
        ASSERT_EQ(partial.Pixels.size(), whole.Pixels.size());
        int64_t differing = 0;
        for (size_t i = 0; i < whole.Pixels.size(); ++i) differing += partial.Pixels[i] != whole.Pixels[i];
        EXPECT_EQ(differing, 0) << "pixels the partial frame left other than a whole frame draws them";
    }
}

// The bar alone changed (the live row as it was, no readout): the frame
// presents only the bar's changed rows, and the window then shows what a
// whole frame shows; a reading that moves nothing presents nothing.
TEST_F(Frame, ABarAloneChangedPresentsOnlyItsRectangle) {
    CRenderer& renderer = TestRenderer();
    AnalysisOutputFields output = AppOutput();
    for (int32_t block = 0; block < 6; ++block) {
        output.SpectrumLine = ToneLine(170, 150000.0f);
        output.SpectrumLength = TransformLength();
        output.SpectrumFullScale = FullScale;
        renderer.Scene.Build();
    }
    const std::vector<float> line = ToneLine(300, 250000.0f);
    ASSERT_TRUE(App.Analysis.PublishLive(line.data(), TransformLength(), FullScale));
    ASSERT_TRUE(App.Analysis.TakeLiveDirty());
    ASSERT_TRUE(renderer.Scene.RefreshLiveRow());
    const auto reading = [](double dbfs, int32_t peak, bool clipped) {
        const double amplitude = 32768.0 * std::pow(10.0, dbfs / 20.0);
        return MeterReading{amplitude * amplitude / 2.0, peak, clipped};
    };
    renderer.Meter.Show(reading(-60.0, 1036, false));
    ASSERT_FALSE(PresentWholeUntilShown(renderer).Pixels.empty()) << "no whole frame reached the window";

    struct Step {
        const char* What;
        MeterReading Now;
    };
    for (const Step& step : {Step{"the level rose", reading(-30.0, 1036, false)},
                             Step{"a clip, the peak at the rail", reading(-30.0, 32767, true)},
                             Step{"the bar fell to the floor", reading(-200.0, 32767, true)}}) {
        SCOPED_TRACE(step.What);
        const Picture shown = ReadWindow(App.MainWindow);
        const uint64_t frames = Counts->Frames;
        ASSERT_TRUE(renderer.Meter.Show(step.Now));
        const IntRect owed = renderer.Meter.OwedArea();
        ASSERT_TRUE(RenderLiveFrame(renderer, false));
        EXPECT_EQ(Counts->Frames, frames + 1);
        EXPECT_EQ(Counts->LastWidth, owed.Width());
        EXPECT_EQ(Counts->LastHeight, owed.Height());
        EXPECT_LE(Counts->LastWidth, MeterWidth);
        const Picture partial = WindowOnceChangedFrom(shown);
        const Picture whole = PresentWholeUntilShown(renderer);
        ASSERT_FALSE(whole.Pixels.empty()) << "no whole frame reached the window";
        ASSERT_EQ(partial.Pixels.size(), whole.Pixels.size());
        int64_t differing = 0;
        for (size_t i = 0; i < whole.Pixels.size(); ++i) differing += partial.Pixels[i] != whole.Pixels[i];
        EXPECT_EQ(differing, 0) << "pixels the bar's frame left other than a whole frame draws them";
    }
    // Drawn as it is, the bar owes nothing: a frame for it alone presents nothing.
    const uint64_t frames = Counts->Frames;
    EXPECT_FALSE(renderer.Meter.Show(reading(-200.0, 32767, true)));
    EXPECT_TRUE(RenderLiveFrame(renderer, false));
    EXPECT_EQ(Counts->Frames, frames);
}

// A tall tone that holds still and a small one beside it that moves, as a
// skirt moves beside a steady peak: a live frame presents the rectangle around
// the small tone's old and new place, not up to the tall one's top, and after
// a run of such frames the window shows exactly what a whole frame shows.
TEST_F(Frame, LiveFramesPresentOnlyTheSegmentsThatMovedAndShowWhatAWholeFrameShows) {
    CRenderer& renderer = TestRenderer();
    AnalysisOutputFields output = AppOutput();
    for (int32_t block = 0; block < 6; ++block) {
        output.SpectrumLine = ToneLine(170, 150000.0f);
        output.SpectrumLength = TransformLength();
        output.SpectrumFullScale = FullScale;
        renderer.Scene.Build();
    }
    struct Small {
        int32_t At;
        float Height;
    };
    const auto takeLive = [&](Small small) {
        std::vector<float> line = ToneLine(300, 250000.0f);
        const std::vector<float> moving = ToneLine(small.At, small.Height);
        for (size_t i = 0; i < line.size(); ++i) line[i] += moving[i] - 400.0f;
        ASSERT_TRUE(App.Analysis.PublishLive(line.data(), TransformLength(), FullScale));
        ASSERT_TRUE(App.Analysis.TakeLiveDirty());
        ASSERT_TRUE(renderer.Scene.RefreshLiveRow());
    };
    takeLive({350, 60000.0f});
    ASSERT_FALSE(PresentWholeUntilShown(renderer).Pixels.empty()) << "no whole frame reached the window";
    const int32_t tallTop = 248 * 250000 / 254000;   // the tall tone's rise, px
    // Each falls from where the one before stood, or rises: the old places
    // must go as the new ones come.
    for (const std::vector<Small>& run : {std::vector<Small>{{360, 20000.0f}},
                                          std::vector<Small>{{375, 50000.0f}, {355, 10000.0f}, {340, 30000.0f}}}) {
        SCOPED_TRACE(testing::Message() << run.size() << " live frames");
        Picture shown = ReadWindow(App.MainWindow);
        for (const Small& small : run) {
            takeLive(small);
            ASSERT_TRUE(RenderLiveFrame(renderer, true));
            EXPECT_LT(Counts->LastHeight, tallTop / 2) << "the tall tone's still segments were presented";
            EXPECT_LT(Counts->LastWidth, 200) << "the row's still ends were presented";
            shown = WindowOnceChangedFrom(shown);
        }
        const Picture whole = PresentWholeUntilShown(renderer);
        ASSERT_FALSE(whole.Pixels.empty()) << "no whole frame reached the window";
        ASSERT_EQ(shown.Pixels.size(), whole.Pixels.size());
        int64_t differing = 0;
        for (size_t i = 0; i < whole.Pixels.size(); ++i) differing += shown.Pixels[i] != whole.Pixels[i];
        EXPECT_EQ(differing, 0) << "pixels the live frames left other than a whole frame draws them";
    }
}

}  // namespace
