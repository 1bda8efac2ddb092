// The input's line under the help line on the real device: its texts for each
// kind of source and state, where and in what colour it is drawn at each text
// level, and when it asks for a frame of its own.

#include "render/StatusLine.h"

#include "render/Frame.h"
#include "render/device/TextFont.h"
#include "state/AppState.h"
#include "tests/win/text_device_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(StatusLineText, NamesTheSourceAndSaysWhenItWaits) {
    struct Case {
        SourceChoice Source;
        bool Delivering;
        const char* Text;
    };
    const SourceChoice device{SourceKind::RecordingDevice, "{0.0.1.00000000}.{id}", "Monitor of Tone Sink A"};
    const Case cases[] = {
        {SourceChoice{}, true, "Input ('i'): default recording device"},
        {SourceChoice{}, false, "Input ('i'): default recording device - waiting for the device"},
        {device, true, "Input ('i'): Monitor of Tone Sink A"},
        {device, false, "Input ('i'): Monitor of Tone Sink A - waiting for the device"},
        {SourceChoice{SourceKind::Playback, "", ""}, true, "Input ('i'): what this computer plays"},
        {SourceChoice{SourceKind::Playback, "", ""}, false,
         "Input ('i'): what this computer plays - waiting for the device"},
    };
    for (const Case& c : cases) EXPECT_EQ(StatusLineText(c.Source, c.Delivering), c.Text);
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

class StatusLine : public TextDeviceTest {
protected:
    // The line as drawn, read back before it is presented.
    Picture Frame() {
        return Drawn(BackgroundColour, [] { DrawStatusLine(10 + App.Font->LineHeight()); });
    }
};

TEST_F(StatusLine, StandsOneLineBelowTheHelpLineInItsColour) {
    App.Source = SourceChoice{SourceKind::RecordingDevice, "", "Monitor of Tone Sink A"};
    for (const bool delivering : {true, false}) {
        SCOPED_TRACE(delivering ? "delivering" : "waiting");
        App.SourceDelivering.store(delivering ? 1 : 0);
        const Picture picture = Frame();
        const int line = App.Font->LineHeight();
        const Ink green = FindInk(picture, 0, 0, picture.Width, picture.Height, IsGreen);
        const Ink lit = FindInk(picture, 0, 0, picture.Width, picture.Height, IsLit);
        const std::string text = StatusLineText(App.Source, delivering);
        const int width = App.Font->TextWidth(text.c_str(), -1);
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

// A name longer than the window leaves the waiting words in view inside it.
TEST_F(StatusLine, ALongNameIsShortenedSoThatTheWaitingWordsShow) {
    App.Source = SourceChoice{SourceKind::RecordingDevice, "", std::string(200, 'M')};
    App.SourceDelivering.store(0);
    const Picture picture = Frame();
    const Ink green = FindInk(picture, 0, 0, picture.Width, picture.Height, IsGreen);
    const std::string tail = " - waiting for the device";
    const std::string fitted = FitStatusLine(
        "Input ('i'): ", std::string(200, 'M'), tail, 800 - 20,
        [](const std::string& text) { return App.Font->TextWidth(text.c_str(), -1); });
    ASSERT_GT(green.Count, 100);
    EXPECT_LE(green.Right, 800 - 10) << "the line runs past its right inset";
    EXPECT_GE(green.Right, 800 - 10 - App.Font->TextWidth("M", 1) - 3) << "the line stops well short";
    EXPECT_EQ(fitted.substr(fitted.size() - tail.size() - 3), "..." + tail);
}

TEST_F(StatusLine, AsksForAFrameOnlyWhenItWouldReadOtherwiseAtTextLevelZero) {
    App.SourceDelivering.store(0);
    Frame();
    EXPECT_FALSE(StatusLineOutdated()) << "just drawn";
    App.SourceDelivering.store(1);
    EXPECT_TRUE(StatusLineOutdated()) << "the source began delivering";
    for (const int32_t level : {TextLabelsOnly, TextNone}) {
        App.TextLevel = level;
        EXPECT_FALSE(StatusLineOutdated()) << "hidden at text level " << level;
    }
    App.TextLevel = TextLabelsAndHelp;
    Frame();
    EXPECT_FALSE(StatusLineOutdated());
    App.Source = SourceChoice{SourceKind::Playback, "", ""};
    EXPECT_TRUE(StatusLineOutdated()) << "another source was chosen";
}

}  // namespace
