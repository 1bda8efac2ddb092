// The input's line under the help line on the real device: its texts for each
// kind of source and state, where and in what colour it is drawn at each text
// level, and when it asks for a frame of its own.

#include "render/StatusLine.h"

#include "render/core/RowLayout.h"
#include "render/overlay/OverlayStyle.h"
#include "render/text/TextFont.h"
#include "settings/Utf16Text.h"
#include "state/AppState.h"
#include "tests/win/text_device_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(StatusLineText, NamesTheSourceAndSaysWhenItWaitsOrHasNoSound) {
    struct Case {
        SourceChoice Source;
        bool Delivering;
        int32_t SilentSeconds;
        const char* Text;
    };
    const SourceChoice device{SourceKind::RecordingDevice, "{0.0.1.00000000}.{id}", "Monitor of Tone Sink A"};
    const Case cases[] = {
        {SourceChoice{}, true, 0, "Input ('i'): default recording device"},
        {SourceChoice{}, false, 0, "Input ('i'): default recording device - waiting for the device"},
        {SourceChoice{}, true, 3, "Input ('i'): default recording device - no sound for 3 s"},
        {SourceChoice{}, true, 125, "Input ('i'): default recording device - no sound for 125 s"},
        // A device given up is waited for, however long it has been silent.
        {SourceChoice{}, false, 3, "Input ('i'): default recording device - waiting for the device"},
        {device, true, 0, "Input ('i'): Monitor of Tone Sink A"},
        {device, false, 0, "Input ('i'): Monitor of Tone Sink A - waiting for the device"},
        {device, true, 1, "Input ('i'): Monitor of Tone Sink A - no sound for 1 s"},
        {SourceChoice{SourceKind::Playback, "", ""}, true, 0, "Input ('i'): what this computer plays"},
        {SourceChoice{SourceKind::Playback, "", ""}, false, 0,
         "Input ('i'): what this computer plays - waiting for the device"},
    };
    for (const Case& c : cases) EXPECT_EQ(StatusLineText(c.Source, c.Delivering, c.SilentSeconds), c.Text);
    // The settings' summary follows the source's state.
    EXPECT_EQ(StatusLineText(SourceChoice{}, true, 0, "46.9 rows/s"),
              "Input ('i'): default recording device \xC2\xB7 46.9 rows/s");
    EXPECT_EQ(StatusLineText(device, false, 0, "23.4 rows/s"),
              "Input ('i'): Monitor of Tone Sink A - waiting for the device \xC2\xB7 23.4 rows/s");
}

// The count shows from the first whole second without a buffer and goes up a
// second at a time; the wait is to the moment it next changes, never zero.
TEST(SilentSeconds, CountWholeSecondsFromTheFirstAndWaitForTheNext) {
    struct Case {
        int64_t SinceBufferMs;
        int32_t Seconds;
        int64_t WaitMs;
    };
    const Case cases[] = {
        {0, 0, 1000}, {200, 0, 800}, {999, 0, 1}, {1000, 1, 1000},
        {1001, 1, 999}, {2999, 2, 1}, {3000, 3, 1000}, {3500, 3, 500}, {600500, 600, 500},
    };
    const int64_t latest = 5000000;
    for (const Case& c : cases) {
        EXPECT_EQ(SilentSeconds(latest, latest + c.SinceBufferMs), c.Seconds) << c.SinceBufferMs;
        EXPECT_EQ(MsToNextSilentSecond(latest, latest + c.SinceBufferMs), c.WaitMs) << c.SinceBufferMs;
    }
}

// One pixel a character, so that widths read as lengths.
int Characters(const std::string& text) { return static_cast<int>(text.size()); }

TEST(FitStatusLine, CutsOnlyTheNameAndKeepsTheTail) {
    struct Case {
        const char* Name;
        int Width;
        const char* Line;
    };
    const Case cases[] = {
        {"abcdef", 12, "H:abcdef-t"},   // room to spare
        {"abcdef", 10, "H:abcdef-t"},   // exactly the width
        {"abcdef", 9, "H:ab...-t"},     // one short: the dots take the room of three
        {"abcdef", 8, "H:a...-t"},
        {"abcdef", 7, "H:...-t"},       // nothing of the name left
        {"abcdef", 3, "H:...-t"},       // narrower than the rest: the tail still comes whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitStatusLine("H:", c.Name, "-t", c.Width, Characters), c.Line) << c.Width;
}

// A name in another script is cut between whole characters, however many
// bytes each takes: what is left is still the name's first characters.
TEST(FitStatusLine, CutsANameBetweenWholeCharacters) {
    const auto characters = [](const std::string& text) {
        int count = 0;
        for (size_t at = 0; at < text.size(); ++count) NextCharacter(text, at);
        return count;
    };
    struct Case {
        const char* Name;
        int Width;
        const char* Line;
    };
    const Case cases[] = {
        {"Микрофон", 12, "H:Микрофон-t"},
        {"Микрофон", 11, "H:Микр...-t"},
        {"🎤🎤🎤マイク", 10, "H:🎤🎤🎤マイク-t"},
        {"🎤🎤🎤マイク", 9, "H:🎤🎤...-t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitStatusLine("H:", c.Name, "-t", c.Width, characters), c.Line) << c.Name << " " << c.Width;
}

// The tests' own clock: what the line says at a time is fixed, however long a
// frame takes to draw on a loaded machine.
constexpr int64_t Now = 1'000'000;

class StatusLine : public TextDeviceTest {
protected:
    // The line as drawn, read back before it is presented.
    Picture Frame(int64_t nowMs = Now) {
        return Drawn(BackgroundColour, [nowMs] { DrawStatusLine(TestRenderer(), 10 + TestRenderer().Font->LineHeight(), nowMs); });
    }
};

TEST_F(StatusLine, StandsOneLineBelowTheHelpLineInItsColour) {
    App.Source = SourceChoice{SourceKind::RecordingDevice, "", "Monitor of Tone Sink A"};
    for (const bool delivering : {true, false}) {
        SCOPED_TRACE(delivering ? "delivering" : "waiting");
        App.SourceDelivering.store(delivering ? 1 : 0);
        App.LatestBufferMs.store(Now);
        const Picture picture = Frame();
        const int line = TestRenderer().Font->LineHeight();
        const Ink green = FindInk(picture, 0, 0, picture.Width, picture.Height, IsGreen);
        const Ink lit = FindInk(picture, 0, 0, picture.Width, picture.Height, IsLit);
        const std::string text = StatusLineText(App.Source, delivering);
        const int width = TestRenderer().Font->TextWidth(text);
        ASSERT_GT(green.Count, 100);
        EXPECT_EQ(green.Count, lit.Count) << "not all in the help line's green";
        EXPECT_GE(green.Left, 10);
        EXPECT_LE(green.Left, 13);
        // Below the help line's row (10 .. 10 + line height), within its own.
        EXPECT_GE(green.Top, 10 + line);
        EXPECT_LE(green.Bottom, 10 + 2 * line + 2);
        EXPECT_LE(std::abs(green.Right + 1 - (10 + width)), 3) << "the ink is not the width of \"" << text << "\"";
    }
}

// A name longer than the window leaves the waiting words in view inside it,
// in Latin letters as in any other script.
TEST_F(StatusLine, ALongNameIsShortenedSoThatTheWaitingWordsShow) {
    std::string cyrillic;
    for (int i = 0; i < 25; ++i) cyrillic += "Микрофон";
    struct Case {
        std::string Name;
        const char* Widest;   // the widest character the name is made of
    };
    for (const Case& c : {Case{std::string(200, 'M'), "M"}, Case{cyrillic, "М"}}) {
        SCOPED_TRACE(c.Widest);
        App.Source = SourceChoice{SourceKind::RecordingDevice, "", c.Name};
        App.SourceDelivering.store(0);
        const Picture picture = Frame();
        const Ink green = FindInk(picture, 0, 0, picture.Width, picture.Height, IsGreen);
        const std::string tail = " - waiting for the device";
        const std::string fitted = FitStatusLine("Input ('i'): ", c.Name, tail, 800 - 20,
                                                 [](const std::string& text) { return TestRenderer().Font->TextWidth(text); });
        ASSERT_GT(green.Count, 100);
        EXPECT_LE(green.Right, 800 - 10) << "the line runs past its right inset";
        EXPECT_GE(green.Right, 800 - 10 - TestRenderer().Font->TextWidth(c.Widest) - 3) << "the line stops well short";
        EXPECT_EQ(fitted.substr(fitted.size() - tail.size() - 3), "..." + tail);
        const std::string kept = fitted.substr(13, fitted.size() - 13 - tail.size() - 3);
        EXPECT_EQ(c.Name.substr(0, kept.size()), kept);
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(kept)), kept) << "cut inside a character";
    }
}

TEST_F(StatusLine, AsksForAFrameOnlyWhenItWouldReadOtherwiseAtTextLevelZero) {
    App.LatestBufferMs.store(Now);
    App.SourceDelivering.store(0);
    Frame();
    EXPECT_FALSE(StatusLineOutdated(Now)) << "just drawn";
    App.SourceDelivering.store(1);
    EXPECT_TRUE(StatusLineOutdated(Now)) << "the source began delivering";
    for (const int32_t level : {TextLabelsOnly, TextNone}) {
        App.TextLevel = level;
        EXPECT_FALSE(StatusLineOutdated(Now)) << "hidden at text level " << level;
    }
    App.TextLevel = TextLabelsAndHelp;
    Frame();
    EXPECT_FALSE(StatusLineOutdated(Now));
    App.Source = SourceChoice{SourceKind::Playback, "", ""};
    EXPECT_TRUE(StatusLineOutdated(Now)) << "another source was chosen";
}

// Each window keeps the line it drew; one whose renderer has no text (its
// device not made yet) draws none and so owes no frame for it.
TEST_F(StatusLine, AWindowThatDrawsNoTextOwesNoFrame) {
    Frame();
    App.Renderers.push_back(MakeRenderer(nullptr));
    EXPECT_FALSE(StatusLineOutdated(Now));
    App.Renderers.pop_back();
    EXPECT_FALSE(StatusLineOutdated(Now));
}

// A source that delivers but has sent nothing for a while: the line counts the
// seconds, owes a frame as each one passes, lets the loop sleep until then, and
// goes back to the plain name as soon as a buffer comes.
TEST_F(StatusLine, CountsTheSecondsWithoutSoundAndOwesAFrameForEach) {
    App.Source = SourceChoice{};
    App.SourceDelivering.store(1);
    App.LatestBufferMs.store(Now);
    Frame(Now);
    EXPECT_FALSE(StatusLineOutdated(Now)) << "a buffer just came";
    EXPECT_GT(StatusLineWaitMilliseconds(Now), 0u);
    EXPECT_LE(StatusLineWaitMilliseconds(Now), 1000u);
    EXPECT_FALSE(StatusLineOutdated(Now + 999)) << "less than a second without sound";
    EXPECT_TRUE(StatusLineOutdated(Now + 1000)) << "the count appears after a second";

    // Half a second into the fourth second: the next change is half a second away.
    const int64_t fourth = Now + 3500;
    EXPECT_TRUE(StatusLineOutdated(fourth)) << "the count appeared";
    Frame(fourth);
    EXPECT_FALSE(StatusLineOutdated(fourth)) << "the count just drawn";
    const uint32_t wait = StatusLineWaitMilliseconds(fourth);
    EXPECT_EQ(wait, 500u);
    EXPECT_FALSE(StatusLineOutdated(fourth + wait - 1)) << "still the fourth second";
    EXPECT_TRUE(StatusLineOutdated(fourth + 1000)) << "a second more without sound";

    App.LatestBufferMs.store(fourth);
    EXPECT_TRUE(StatusLineOutdated(fourth)) << "a buffer came";
    Frame(fourth);
    EXPECT_FALSE(StatusLineOutdated(fourth));

    for (const int32_t level : {TextLabelsOnly, TextNone}) {
        App.TextLevel = level;
        EXPECT_EQ(StatusLineWaitMilliseconds(fourth), INFINITE) << "hidden at text level " << level;
    }
    App.TextLevel = TextLabelsAndHelp;
    App.SourceDelivering.store(0);
    EXPECT_EQ(StatusLineWaitMilliseconds(fourth), INFINITE) << "waiting for the device, which wakes the loop";
}

// The count is drawn where the waiting words would be: after the name, in
// view, however long the name.
TEST_F(StatusLine, TheCountStaysInViewAfterALongName) {
    App.Source = SourceChoice{SourceKind::RecordingDevice, "", std::string(200, 'M')};
    App.SourceDelivering.store(1);
    App.LatestBufferMs.store(Now - 7500);
    std::string drawn;
    Drawn(BackgroundColour, [&drawn] { drawn = DrawStatusLine(TestRenderer(), 10 + TestRenderer().Font->LineHeight(), Now); });
    const std::string tail = "... - no sound for 7 s";
    ASSERT_GE(drawn.size(), tail.size());
    EXPECT_EQ(drawn.substr(drawn.size() - tail.size()), tail);
    EXPECT_LE(TestRenderer().Font->TextWidth(drawn), 800 - 20);
}

}  // namespace
