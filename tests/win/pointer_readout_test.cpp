// The pointer's readout on the real device: on its dark backing beside the
// pointer at each DPI, not drawn once the pointer is outside the client, and
// shortened to fit a narrow client.

#include "render/PointerReadout.h"

#include "render/renderer/Renderer.h"
#include "render/overlay/lines/Readout.h"
#include "render/text/TextFont.h"
#include "state/AppState.h"
#include "tests/win/test_renderer.h"
#include "tests/win/text_device_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// White under black at 0xBF of 0xFF.
bool IsBacked(uint32_t p) {
    const auto grey = [](int channel) { return channel >= 60 && channel <= 68; };
    return grey(Picture::Red(p)) && grey(Picture::Green(p)) && grey(Picture::Blue(p));
}

class PointerReadout : public TextDeviceTest {
protected:
    void SetUp() override {
        TextDeviceTest::SetUp();
        App.PointerInside = 1;
    }

    // The readout drawn over a white target with the pointer at screen (x, y),
    // which is the client's place too: the test window stands at the origin.
    Picture Draw(int x, int y) {
        SetCursorPos(x, y);
        return Drawn(0xFFFFFFFF, [this] {
            CRenderer& renderer = TestRenderer();
            const ReadoutPlacement placement = PlacePointerReadout(renderer);
            DrawPointerReadout(renderer, placement);
            Text = placement.Text;
        });
    }

    std::string Text;
};

TEST_F(PointerReadout, StandsOnADarkBackingBelowAndRightOfThePointer) {
    for (const int32_t dpi : {96, 192}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        TestRenderer().Display.Dpi = dpi;
        const Picture picture = Draw(200, 100);
        ASSERT_FALSE(Text.empty());
        const int padding = DpiScaled(ReadoutPadding, dpi);
        const Ink backing = FindInk(picture, 0, 0, picture.Width, picture.Height, IsBacked);
        EXPECT_EQ(backing.Left, 200 + DpiScaled(14, dpi));
        EXPECT_EQ(backing.Top, 100 + DpiScaled(20, dpi));
        EXPECT_EQ(backing.Right + 1 - backing.Left, TestRenderer().Font->TextWidth(Text) + 2 * padding);
        EXPECT_EQ(backing.Bottom + 1 - backing.Top, TestRenderer().Font->LineHeight() + 2 * padding);
        // The text in the help line's green within the padding, nothing else lit.
        const Ink text = FindInk(picture, 0, 0, picture.Width, picture.Height, IsGreen);
        EXPECT_GT(text.Count, 50);
        EXPECT_GE(text.Left, backing.Left + padding - 1);
        EXPECT_LE(text.Right, backing.Right - padding + 1);
        EXPECT_GE(text.Top, backing.Top + padding - 1);
        EXPECT_LE(text.Bottom, backing.Bottom - padding + 1);
        EXPECT_EQ(backing.Count + text.Count,
                  FindInk(picture, 0, 0, picture.Width, picture.Height, [](uint32_t p) { return (p & 0xFFFFFFu) != 0xFFFFFFu; }).Count)
            << "a pixel outside the backing changed";
    }
}

// The pointer is looked for where it is when the frame is drawn: outside the
// client no readout comes, whatever a mouse message said before, and the
// record of it is let go.
TEST_F(PointerReadout, NoneWithThePointerOutsideTheClient) {
    const Picture picture = Draw(900, 700);
    EXPECT_TRUE(Text.empty()) << Text;
    EXPECT_EQ(FindInk(picture, 0, 0, picture.Width, picture.Height, IsBacked).Count, 0);
    EXPECT_EQ(App.PointerInside, 0);
    int32_t x = 0, y = 0;
    SetCursorPos(799, 599);
    EXPECT_TRUE(PointerInClient(App.MainWindow, x, y));
    EXPECT_EQ(x, 799);
    EXPECT_EQ(y, 599);
    SetCursorPos(800, 300);
    EXPECT_FALSE(PointerInClient(App.MainWindow, x, y)) << "one past the right edge";
}

// A 120 x 80 client on the log axis: the whole readout would run past the
// right edge, so the level goes, then the note; the frequency stays, backed,
// inside the client.
TEST_F(PointerReadout, ANarrowClientShortensItToTheFrequency) {
    MoveWindow(App.MainWindow, 0, 0, 120, 80, FALSE);
    TestRenderer().Display.ClientRect = IntRect{0, 0, 120, 80};
    App.FrequencyScale = LogScale;
    const Picture picture = Draw(60, 40);
    ASSERT_FALSE(Text.empty());
    EXPECT_EQ(Text.find("dB"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("cents"), std::string::npos) << Text;
    EXPECT_NE(Text.find("Hz"), std::string::npos) << Text;
    const Ink backing = FindInk(picture, 0, 0, picture.Width, picture.Height, IsBacked);
    EXPECT_GE(backing.Left, 0);
    EXPECT_LE(backing.Right, 119);
    EXPECT_LE(backing.Bottom, 79);
}

}  // namespace
