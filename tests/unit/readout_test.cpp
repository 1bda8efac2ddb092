// The overlay's readouts and lines: the pointer's readout in each mode, the peak
// line, where the readout goes, and the help text wrapped to the client width.

#include "render/overlay/lines/HelpLayout.h"
#include "render/overlay/lines/Readout.h"
#include "render/overlay/lines/SettingsSummary.h"
#include "state/AppState.h"
#include "state/HelpTexts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ReadoutTexts, FrequencyLevelAndPeakFormats) {
    EXPECT_EQ(ReadoutFrequencyText(57.44), "57.4 Hz");
    EXPECT_EQ(ReadoutFrequencyText(99.94), "99.9 Hz");
    EXPECT_EQ(ReadoutFrequencyText(100.0), "100 Hz");
    EXPECT_EQ(ReadoutFrequencyText(1000.2), "1000 Hz");
    EXPECT_EQ(ReadoutFrequencyText(9999.4), "9999 Hz");
    EXPECT_EQ(ReadoutFrequencyText(12345.0), "12.35 kHz");
    EXPECT_EQ(DbfsText(0.0f), "0.0 dBFS");
    EXPECT_EQ(DbfsText(-0.04f), "-0.0 dBFS");
    EXPECT_EQ(DbfsText(-12.04f), "-12.0 dBFS");
    EXPECT_EQ(DbfsText(0.2f), "+0.2 dBFS");
    EXPECT_EQ(DbfsText(-108.1f), "-108.1 dBFS");
    EXPECT_EQ(DbfsText(-std::numeric_limits<float>::infinity()), "-inf dBFS");
    EXPECT_EQ(PeakLineText({1000.0f, -6.04f}), "Peak: 1000.0 Hz  B5 +21 cents  -6.0 dBFS");
    EXPECT_EQ(PeakLineText({440.04f, -0.01f}), "Peak: 440.0 Hz  A4 +0 cents  -0.0 dBFS");
    EXPECT_EQ(PeakLineText({15000.0f, -80.96f}), "Peak: 15000.0 Hz  A#9 +10 cents  -81.0 dBFS");
    EXPECT_EQ(PeakLineText(BlockPeak{}), "Peak: -");
}

// A spectrum of 390 vertices (an 800-pixel client), level 1000 x i at vertex i;
// rows recorded 0.1 s apart, the newest 0.2 s ago, 100 of them so far.
struct Display {
    std::vector<int32_t> Levels = std::vector<int32_t>(390);
    std::vector<int32_t> Scope = std::vector<int32_t>(8192);
    ReadoutSource Source;

    explicit Display(int32_t mode, int32_t wide, int32_t scale) {
        for (int32_t i = 0; i < 390; ++i) Levels[size_t(i)] = 1000 * i;
        for (int32_t i = 0; i < 8192; ++i) Scope[size_t(i)] = (i - 100) * 8;
        Source.Layout = {{0, 0, 800, 600}, 390, 540, 2, 48000};
        Source.WorkMode = mode;
        Source.Axis = {scale, 390, wide ? 4096 : 8192, 48000};
        Source.NewestLevels = Levels.data();
        // The automatic scale, row 0's 0 dBFS at the gain's ceiling.
        Source.NewestFullScale = 254000.0f;
        Source.SecondsAgo = [](int32_t row) { return row < 100 ? 0.2 + 0.1 * row : -1.0; };
        Source.ScopeSamples = Scope.data();
        Source.TriggerStart = 100;
    }
};

TEST(ReadoutTexts, PointerPositionsInEachModeWidthAndAxis) {
    struct Case {
        int32_t Scale, Mode, Wide, X, Y;
        const char* Text;
    };
    const Case cases[] = {
        // Vertex 85 is bin 85: 996 Hz wide (11.72 Hz a bin), 498 Hz narrow.
        {LinearScale, WaterfallMode, 1, 180, 300, "996 Hz  B5 +15 cents  -9.5 dBFS"},
        {LinearScale, WaterfallMode, 0, 180, 300, "498 Hz  B4 +15 cents  -9.5 dBFS"},
        // Between two vertices: the frequency between them, the nearer one's level.
        {LinearScale, WaterfallMode, 1, 181, 300, "1002 Hz  B5 +25 cents  -9.4 dBFS"},
        // The spectrogram adds the age of the row under the pointer: row 0 at
        // 580, row 40 at 540; past the recorded rows and off the rows, none.
        {LinearScale, SpectrogramMode, 1, 180, 580, "996 Hz  B5 +15 cents  -9.5 dBFS  0.2 s ago"},
        {LinearScale, SpectrogramMode, 1, 180, 540, "996 Hz  B5 +15 cents  -9.5 dBFS  4.2 s ago"},
        {LinearScale, SpectrogramMode, 1, 180, 300, "996 Hz  B5 +15 cents  -9.5 dBFS"},
        {LinearScale, SpectrogramMode, 1, 180, 595, "996 Hz  B5 +15 cents  -9.5 dBFS"},
        // Below 100 Hz one decimal; at the left end 0 Hz, no note, no level.
        {LinearScale, SpectrogramMode, 0, 20, 580, "29.3 Hz  A#0 +10 cents  -34.1 dBFS  0.2 s ago"},
        {LinearScale, WaterfallMode, 1, 3, 300, "0.0 Hz  -inf dBFS"},
        // Past the right end the last vertex: 389 x 11.72 Hz.
        {LinearScale, WaterfallMode, 1, 799, 300, "4559 Hz  C#8 +48 cents  +3.7 dBFS"},
        // The oscilloscope: one sample a pixel after the trigger at sample 100.
        {LinearScale, OscilloscopeMode, 1, 358, 300, "7.25 ms  +8 %"},
        {LinearScale, OscilloscopeMode, 1, 10, 300, "0.00 ms  +0 %"},
        {LinearScale, OscilloscopeMode, 0, 2, 300, "0.00 ms  +0 %"},
        // The log axis spreads 20 Hz to 20 kHz over the 390 vertices whatever the
        // width: vertex i stands for 20 Hz x 1000^(i / 389).
        {LogScale, WaterfallMode, 1, 180, 580, "90.5 Hz  F#2 -38 cents  -9.5 dBFS"},
        {LogScale, WaterfallMode, 0, 180, 580, "90.5 Hz  F#2 -38 cents  -9.5 dBFS"},
        {LogScale, WaterfallMode, 1, 10, 580, "20.0 Hz  D#0 +49 cents  -inf dBFS"},
        {LogScale, SpectrogramMode, 1, 520, 580, "1852 Hz  A#6 -12 cents  0.0 dBFS  0.2 s ago"},
        {LogScale, WaterfallMode, 1, 788, 580, "20.00 kHz  D#10 +8 cents  +3.7 dBFS"},
    };
    for (const Case& c : cases) {
        const Display display(c.Mode, c.Wide, c.Scale);
        EXPECT_EQ(PointerReadoutText(display.Source, c.X, c.Y), c.Text)
            << "scale " << c.Scale << " mode " << c.Mode << " wide " << c.Wide << " at " << c.X << ", " << c.Y;
    }
}

// While the waterfall shows a peak trace the readout adds its level after the
// curve's; the spectrogram, which draws no trace, reads none.
TEST(ReadoutTexts, ThePeakTracesLevelFollowsTheCurvesInTheWaterfallOnly) {
    std::vector<int32_t> trace(390);
    for (int32_t i = 0; i < 390; ++i) trace[size_t(i)] = 2000 * i;
    Display waterfall(WaterfallMode, 1, LinearScale);
    waterfall.Source.TraceLevels = trace.data();
    EXPECT_EQ(PointerReadoutText(waterfall.Source, 180, 300), "996 Hz  B5 +15 cents  -9.5 dBFS  peak -3.5 dBFS");
    // A peak kept from a louder line, whose gain was ten times smaller, reads
    // 20 dB higher than the same height in row 0 would.
    const std::vector<float> louder(390, waterfall.Source.NewestFullScale / 10.0f);
    waterfall.Source.TraceFullScales = louder.data();
    EXPECT_EQ(PointerReadoutText(waterfall.Source, 180, 300), "996 Hz  B5 +15 cents  -9.5 dBFS  peak +16.5 dBFS");
    Display spectrogram(SpectrogramMode, 1, LinearScale);
    spectrogram.Source.TraceLevels = trace.data();
    EXPECT_EQ(PointerReadoutText(spectrogram.Source, 180, 580), "996 Hz  B5 +15 cents  -9.5 dBFS  0.2 s ago");
}

TEST(ReadoutTexts, ScopePercentOfFullScale) {
    EXPECT_EQ(ScopeReadoutText({7.25, 15729}), "7.25 ms  +48 %");
    EXPECT_EQ(ScopeReadoutText({0.5, -32768}), "0.50 ms  -100 %");
}

TEST(ReadoutPlace, BesideThePointerAndInsideTheClient) {
    const IntRect client{0, 0, 800, 600};
    struct Case {
        int32_t X, Y, Width;
        IntRect Place;
    };
    const Case cases[] = {
        {100, 100, 200, {114, 120, 314, 138}},   // below and right
        {700, 100, 200, {494, 120, 694, 138}},   // near the right edge: left of it
        {100, 590, 200, {114, 566, 314, 584}},   // near the bottom: above it
        {790, 595, 200, {584, 571, 784, 589}},
        {100, 100, 900, {0, 120, 900, 138}},     // wider than the client: its start shows
    };
    for (const Case& c : cases) {
        const IntRect place = PlaceReadout(c.X, c.Y, c.Width, 18, client);
        EXPECT_EQ(place.left, c.Place.left) << c.X << ", " << c.Y;
        EXPECT_EQ(place.top, c.Place.top) << c.X << ", " << c.Y;
        EXPECT_EQ(place.right, c.Place.right) << c.X << ", " << c.Y;
        EXPECT_EQ(place.bottom, c.Place.bottom) << c.X << ", " << c.Y;
    }
}

// Seven pixels a character, near the real font's average.
int32_t SevenEach(const std::string& text) { return 7 * int32_t(text.size()); }

// Wider than the room, the readout loses the peak trace's level first, then its
// level, then its note, then the row's age; the place stays even where it alone is too wide.
TEST(ReadoutFit, DropsThePeakThenTheLevelThenTheNoteThenTheAge) {
    const ReadoutParts spectrogram{"1852 Hz", "A#6 -12 cents", "0.0 dB", "0.2 s ago", ""};
    const ReadoutParts scope{"7.25 ms", "", "+48 %", "", ""};
    const ReadoutParts withPeak{"1000 Hz", "B5 +21 cents", "-9.5 dB", "", "peak -3.5 dB"};
    struct Case {
        const ReadoutParts* Parts;
        int32_t Width;
        const char* Text;
    };
    const Case cases[] = {
        {&spectrogram, 1000, "1852 Hz  A#6 -12 cents  0.0 dB  0.2 s ago"},
        {&spectrogram, 7 * 41, "1852 Hz  A#6 -12 cents  0.0 dB  0.2 s ago"},   // exactly the width
        {&spectrogram, 7 * 41 - 1, "1852 Hz  A#6 -12 cents  0.2 s ago"},
        {&spectrogram, 7 * 33 - 1, "1852 Hz  0.2 s ago"},
        {&spectrogram, 7 * 18 - 1, "1852 Hz"},
        {&spectrogram, 7, "1852 Hz"},
        {&withPeak, 7 * 44, "1000 Hz  B5 +21 cents  -9.5 dB  peak -3.5 dB"},
        {&withPeak, 7 * 44 - 1, "1000 Hz  B5 +21 cents  -9.5 dB"},
        {&scope, 7 * 14, "7.25 ms  +48 %"},
        {&scope, 7 * 14 - 1, "7.25 ms"},
    };
    for (const Case& c : cases) EXPECT_EQ(FitReadout(*c.Parts, c.Width, SevenEach), c.Text) << c.Width;
}

// A 120 x 80 client (50 vertices) on the log axis: the readout fits the room
// the backing leaves, in every mode and all the way across.
TEST(ReadoutFit, ANarrowClientOnTheLogAxisKeepsTheReadoutInside) {
    const IntRect client{0, 0, 120, 80};
    const int32_t room = ReadoutTextRoom(client);
    EXPECT_EQ(room, 112);
    std::vector<int32_t> levels(50, 63800);
    std::vector<int32_t> scope(8192, 15729);
    for (const int32_t mode : {WaterfallMode, SpectrogramMode, OscilloscopeMode}) {
        ReadoutSource source;
        source.Layout = {client, 50, 40, 2, 48000};
        source.WorkMode = mode;
        source.Axis = {LogScale, 50, 4096, 48000};
        source.NewestLevels = levels.data();
        source.SecondsAgo = [](int32_t row) { return 0.1 * row; };
        source.ScopeSamples = scope.data();
        for (int32_t x = 0; x < 120; x += 7) {
            const ReadoutParts parts = PointerReadoutParts(source, x, 60);
            const std::string text = FitReadout(parts, room, SevenEach);
            EXPECT_LE(SevenEach(text), room) << "mode " << mode << " at " << x << ": " << text;
            EXPECT_EQ(text.rfind(parts.Place, 0), 0u) << text;
            EXPECT_EQ(text.find("dB"), std::string::npos) << text;
        }
    }
}

// The status line names each setting that is not at its default, and nothing
// when all are.
TEST(SettingsSummary, NamesWhatDiffersFromTheDefaults) {
    const std::pair<int32_t, const char*> cases[] = {
        {8192, ""}, {4096, "11.7 rows/s"}, {2048, "23.4 rows/s"}, {1024, "46.9 rows/s"}};
    for (auto [step, text] : cases) {
        App.HistoryRowStep = step;
        EXPECT_EQ(SettingsSummary(App), text) << step;
    }
    App.HistoryRowStep = 1024;
    App.TransformSize = 32768;
    App.Average = AverageOn;
    App.PeakTrace = MaxHold;
    EXPECT_EQ(SettingsSummary(App), "46.9 rows/s \xC2\xB7 FFT 32768 \xC2\xB7 average \xC2\xB7 max hold");
    App.TransformSize = DefaultTransformSize;
    App.HistoryRowStep = DefaultRowStep;
    EXPECT_EQ(SettingsSummary(App), "average \xC2\xB7 max hold");
    App.PeakTrace = PeakHold;
    App.Average = AverageOff;
    EXPECT_EQ(SettingsSummary(App), "peak hold");
    App.PeakTrace = PeakTraceNone;
}

TEST(HelpLayout, WrapsAtKeyBoundariesToTheClientWidth) {
    // A help line of its own, so that the program's gaining a key moves no case.
    const std::string help =
        "Keyboard controls: 'space' - switch mode, 'c' - clear, 'w' - wide spectrum, "
        "'h' - hide text, 's' - skin change, 'a' - about, 'l' - log scale, 'd' - dB scale, '[' ']' - floor, "
        "'i' - input, 'p' - hold, 'v' - average, 'm' - peak hold";
    struct Case {
        int32_t Width;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {200,
         {"Keyboard controls:", "'space' - switch mode,", "'c' - clear,", "'w' - wide spectrum,", "'h' - hide text,",
          "'s' - skin change,", "'a' - about,", "'l' - log scale,", "'d' - dB scale,", "'[' ']' - floor,",
          "'i' - input, 'p' - hold,", "'v' - average,", "'m' - peak hold"}},
        {400,
         {"Keyboard controls: 'space' - switch mode, 'c' - clear,", "'w' - wide spectrum, 'h' - hide text,",
          "'s' - skin change, 'a' - about, 'l' - log scale,", "'d' - dB scale, '[' ']' - floor, 'i' - input,",
          "'p' - hold, 'v' - average, 'm' - peak hold"}},
        {800,
         {"Keyboard controls: 'space' - switch mode, 'c' - clear, 'w' - wide spectrum, 'h' - hide text, 's' - skin change,",
          "'a' - about, 'l' - log scale, 'd' - dB scale, '[' ']' - floor, 'i' - input, 'p' - hold, 'v' - average,",
          "'m' - peak hold"}},
        {1800, {help}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = WrapHelpText(help, c.Width, SevenEach);
        EXPECT_EQ(lines, c.Lines) << "width " << c.Width;
        std::string joined;
        for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
        EXPECT_EQ(joined, help) << "width " << c.Width << ": every key once, in order";
        for (const std::string& line : lines)
            if (line.find(',') != line.rfind(',') || line.find("controls") == std::string::npos) {
                EXPECT_LE(SevenEach(line), c.Width - 20) << "width " << c.Width << ": " << line;
            }
    }
}

TEST(HelpLayout, AKeyWiderThanTheRoomStandsAlone) {
    const std::vector<std::string> lines = WrapHelpText("Keyboard controls: 'a' - about, 'p' - hold", 60, SevenEach);
    EXPECT_EQ(lines, (std::vector<std::string>{"Keyboard controls:", "'a' - about,", "'p' - hold"}));
    EXPECT_EQ(OverlayLineTop(0, 18), 10);
    EXPECT_EQ(OverlayLineTop(3, 18), 64);
}

// At 144 DPI the insets and the readout's offsets from the pointer grow by
// half; the lines' heights are the font's, which grows by itself.
TEST(HelpLayout, HighDpiScalesTheInsetsAndTheReadoutsOffsets) {
    EXPECT_EQ(OverlayLineTop(0, 27, 144), 15);
    EXPECT_EQ(OverlayLineTop(2, 27, 144), 69);
    // 7 pixels a character; a width of 230 leaves 210 of room at 96 DPI, 200 at 144.
    const std::string text = "Keyboard controls: 'a' - about";   // 30 characters, 210 px
    EXPECT_EQ(WrapHelpText(text, 230, SevenEach, 96).size(), 1u);
    EXPECT_EQ(WrapHelpText(text, 230, SevenEach, 144).size(), 2u);
    const IntRect client{0, 0, 800, 600};
    const IntRect at96 = PlaceReadout(100, 100, 50, 18, client, 96);
    const IntRect at144 = PlaceReadout(100, 100, 75, 27, client, 144);
    EXPECT_EQ(at96.left, 114);
    EXPECT_EQ(at96.top, 120);
    EXPECT_EQ(at144.left, 121);
    EXPECT_EQ(at144.top, 130);
}

}  // namespace
