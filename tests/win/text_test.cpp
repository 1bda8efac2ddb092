// The overlay's text renderer on the real device: placement, alignment, clipping,
// colour, and the device states it must leave as it found them.

#include "render/text/TextFont.h"

#include "settings/Utf16Text.h"
#include "state/AppState.h"
#include "tests/win/text_device_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr D3DCOLOR White = 0xFFFFFFFF;

class TextFont : public TextDeviceTest {
protected:
    // One piece of text drawn alone on black, read back before presenting.
    Picture Draw(std::string_view text, RECT rect, DWORD format, D3DCOLOR colour = White) {
        return Drawn(0xFF000000, [&] { TestRenderer().Font->DrawLine(text, rect, format, colour); });
    }

    Ink InkOf(const Picture& picture) { return FindInk(picture, 0, 0, picture.Width, picture.Height, IsLit); }
};

// The characters of a UTF-8 text, each as its own UTF-8 text.
std::vector<std::string> Characters(std::string_view text) {
    std::vector<std::string> characters;
    for (size_t at = 0, start = 0; at < text.size(); start = at) {
        NextCharacter(text, at);
        characters.emplace_back(text.substr(start, at - start));
    }
    return characters;
}

TEST_F(TextFont, PlacesTheTextByItsRectangle) {
    const char* text = "0 ms 2500 Keyboard";
    const int width = TestRenderer().Font->TextWidth(text);
    ASSERT_GT(width, 60);
    struct Case {
        const char* name;
        RECT rect;
        DWORD format;
        int left;   // expected left edge of the text's advance box
        int top;
    };
    const Case cases[] = {
        {"left", {100, 200, 500, 260}, DT_LEFT, 100, 200},
        {"centre", {100, 200, 500, 260}, DT_CENTER, 300 - width / 2, 200},
        {"right", {100, 200, 500, 260}, DT_RIGHT, 500 - width, 200},
        {"left, inverted", {40, 580, 100, 0}, DT_LEFT | DT_NOCLIP, 40, 580},
        {"centre, inverted", {370, 300, 430, 0}, DT_CENTER | DT_NOCLIP, 400 - width / 2, 300},
        {"empty rectangle", {10, 10, 10, 10}, DT_NOCLIP, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ink ink = InkOf(Draw(text, c.rect, c.format));
        ASSERT_GT(ink.Count, 100);
        // Glyph ink sits inside the advance box, give or take a pixel of overhang;
        // its top lies below the line's top by the font's internal leading.
        EXPECT_NEAR(ink.Left, c.left, 3);
        EXPECT_NEAR(ink.Right + 1, c.left + width, 3);
        EXPECT_GE(ink.Top, c.top);
        EXPECT_LE(ink.Top, c.top + 6);
        EXPECT_LE(ink.Bottom, c.top + TestRenderer().Font->LineHeight());
        EXPECT_GE(ink.Bottom, c.top + 10);   // a 16-pixel font reaches well down
    }
}

TEST_F(TextFont, ClipsToAProperRectangleUnlessToldNotTo) {
    const char* text = "WWWWWWWWWW";
    const RECT box{200, 300, 240, 308};   // narrower and lower than the text
    const Ink clipped = InkOf(Draw(text, box, DT_LEFT));
    ASSERT_GT(clipped.Count, 0);
    EXPECT_GE(clipped.Left, 200);
    EXPECT_LE(clipped.Right, 239);
    EXPECT_GE(clipped.Top, 300);
    EXPECT_LE(clipped.Bottom, 307);

    const Ink whole = InkOf(Draw(text, box, DT_LEFT | DT_NOCLIP));
    EXPECT_GT(whole.Right, 260);
    EXPECT_GT(whole.Bottom, 310);

    // An inverted rectangle limits nothing downward, but still clips across.
    const Ink inverted = InkOf(Draw(text, RECT{200, 300, 240, 0}, DT_LEFT));
    EXPECT_GT(inverted.Bottom, 310);
    EXPECT_LE(inverted.Right, 239);
}

TEST_F(TextFont, DrawsInTheGivenColour) {
    struct Case {
        D3DCOLOR colour;
        int red, green, blue;
    };
    for (const Case& c : {Case{0xFFFF0000, 255, 0, 0}, Case{0xFF00CC00, 0, 204, 0}, Case{0xFF3366FF, 0x33, 0x66, 0xFF}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        const Picture picture = Draw("HIIIH", RECT{50, 50, 400, 100}, DT_LEFT, c.colour);
        // Solid stems of H and I are fully covered: exactly the colour there.
        int solid = 0, wrong = 0;
        for (uint32_t p : picture.Pixels) {
            if (!IsLit(p)) continue;
            const bool full = std::abs(Picture::Red(p) - c.red) <= 2 && std::abs(Picture::Green(p) - c.green) <= 2 &&
                              std::abs(Picture::Blue(p) - c.blue) <= 2;
            solid += full;
            // Partial coverage only darkens the colour over black.
            wrong += Picture::Red(p) > c.red + 2 || Picture::Green(p) > c.green + 2 || Picture::Blue(p) > c.blue + 2;
        }
        EXPECT_GT(solid, 20);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TextFont, EveryPrintableCharacterHasAGlyph) {
    std::string missing;
    for (int c = 33; c <= 126; ++c) {
        const char text[2] = {static_cast<char>(c), 0};
        if (InkOf(Draw(text, RECT{20, 20, 100, 60}, DT_LEFT)).Count == 0) missing += static_cast<char>(c);
    }
    EXPECT_EQ(missing, "");
    EXPECT_GT(TestRenderer().Font->TextWidth(" "), 0);   // a space advances without ink
    EXPECT_EQ(InkOf(Draw(" ", RECT{20, 20, 100, 60}, DT_LEFT)).Count, 0);
    EXPECT_EQ(TestRenderer().Font->TextWidth(std::string_view("ab", 1)), TestRenderer().Font->TextWidth("a"));   // explicit length
}

// Device names as Windows gives them in the user's language. Every character is
// drawn with a glyph of its own, from whichever installed face has it: never as
// the box that stands for a character no face has, nor as a code page's
// question mark, and a surrogate pair as one character.
TEST_F(TextFont, DrawsEveryCharacterOfNamesInAnyLanguage) {
    const char* const names[] = {
        "Mikrofon (Realtek® Audio) Ünïcödé",   // Latin-1
        "Микрофон Гарнитура",                    // Cyrillic
        "Μικρόφωνο Ηχεία",                       // Greek
        "マイク 日本語 麦克风",                     // Japanese and Chinese
        "🎤",                                      // outside the BMP: a surrogate pair in UTF-16
    };
    const RECT at{100, 100, 100, 100};
    const Picture box = Draw("\U0010FFFD", at, DT_NOCLIP);   // a private character no face has
    const Picture question = Draw("?", at, DT_NOCLIP);
    ASSERT_GT(InkOf(box).Count, 10) << "a character no face has still shows";
    for (const char* name : names) {
        SCOPED_TRACE(name);
        int advances = 0;
        for (const std::string& character : Characters(name)) {
            SCOPED_TRACE(character);
            const int width = TestRenderer().Font->TextWidth(character);
            advances += width;
            EXPECT_GT(width, 0);
            if (character == " ") continue;
            const Picture drawn = Draw(character, at, DT_NOCLIP);
            EXPECT_GT(InkOf(drawn).Count, 3);
            EXPECT_NE(drawn.Pixels, box.Pixels) << "drawn as the box";
            EXPECT_NE(drawn.Pixels, question.Pixels) << "drawn as a question mark";
        }
        // The line is its characters side by side, each advancing once.
        EXPECT_EQ(TestRenderer().Font->TextWidth(name), advances);
        EXPECT_NEAR(InkOf(Draw(name, at, DT_NOCLIP)).Right + 1, 100 + advances, 3);
    }
    EXPECT_LT(TestRenderer().Font->TextWidth("🎤"), 2 * TestRenderer().Font->TextWidth("\U0010FFFD")) << "the pair drawn as two";
}

// The atlas holds a few thousand glyphs. Text with more distinct characters
// than that gives every cell up and fills it again: what is drawn afterwards,
// and the lines collected in a batch before, show the same pixels as when the
// atlas had room.
TEST_F(TextFont, DrawsTheSameAfterTheAtlasFilledUp) {
    const std::string probe = "Keyboard 2500 Hz Микрофон 日本語";
    std::vector<std::string> flood;   // 4000 ideographs, 50 to a line
    for (char32_t c = 0x4E00; c < 0x4E00 + 4000; c += 50) {
        std::u16string units;
        for (char32_t k = c; k < c + 50; ++k) units.push_back(static_cast<char16_t>(k));
        flood.push_back(*Utf16ToUtf8(units));
    }
    const auto frame = [&](bool batched) {
        TestRenderer().Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TestRenderer().Device->BeginScene();
        if (batched) TestRenderer().Font->BeginBatch();
        TestRenderer().Font->DrawLine(probe, RECT{20, 100, 20, 100}, DT_NOCLIP, White);
        // Clipped away whole, but every glyph takes its cell.
        for (const std::string& line : flood) TestRenderer().Font->DrawLine(line, RECT{0, 0, 1, 1}, DT_LEFT, White);
        TestRenderer().Font->DrawLine(probe, RECT{20, 300, 20, 300}, DT_NOCLIP, White);
        if (batched) {
            EXPECT_TRUE(TestRenderer().Font->EndBatch());
        }
        TestRenderer().Device->EndScene();
        return ReadBackBuffer(TestRenderer().Device.get());
    };
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "one call a line");
        const Picture picture = frame(batched);
        const Ink before = FindInk(picture, 0, 90, 800, 140, IsLit);
        const Ink after = FindInk(picture, 0, 290, 800, 340, IsLit);
        ASSERT_GT(before.Count, 100);
        EXPECT_EQ(FindInk(picture, 0, 0, 800, 90, IsLit).Count, 0) << "the clipped lines showed";
        size_t differing = 0;
        for (int y = 90; y < 140; ++y)
            for (int x = 0; x < 800; ++x) differing += picture.At(x, y) != picture.At(x, y + 200);
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(after.Count, before.Count);
    }
}

TEST_F(TextFont, LeavesEveryDeviceStateAsItFoundIt) {
    IDirect3DDevice9* device = TestRenderer().Device.get();
    // Values the text itself would set differently, so a missing restore shows.
    const D3DRENDERSTATETYPE renderStates[] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND,
                                               D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_CULLMODE,
                                               D3DRS_LIGHTING, D3DRS_FILLMODE, D3DRS_ALPHATESTENABLE};
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);

    DWORD renderBefore[std::size(renderStates)];
    for (size_t i = 0; i < std::size(renderStates); ++i) device->GetRenderState(renderStates[i], &renderBefore[i]);
    const D3DTEXTURESTAGESTATETYPE stageStates[] = {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                                    D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};
    DWORD stageBefore[2][std::size(stageStates)];
    for (DWORD stage = 0; stage < 2; ++stage)
        for (size_t i = 0; i < std::size(stageStates); ++i)
            device->GetTextureStageState(stage, stageStates[i], &stageBefore[stage][i]);
    DWORD magBefore = 0, minBefore = 0, fvfBefore = 0;
    device->GetSamplerState(0, D3DSAMP_MAGFILTER, &magBefore);
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &minBefore);
    device->GetFVF(&fvfBefore);

    Draw("Keyboard controls", RECT{10, 10, 10, 10}, DT_NOCLIP);

    for (size_t i = 0; i < std::size(renderStates); ++i) {
        DWORD after = 0;
        device->GetRenderState(renderStates[i], &after);
        EXPECT_EQ(after, renderBefore[i]) << "render state " << renderStates[i];
    }
    for (DWORD stage = 0; stage < 2; ++stage)
        for (size_t i = 0; i < std::size(stageStates); ++i) {
            DWORD after = 0;
            device->GetTextureStageState(stage, stageStates[i], &after);
            EXPECT_EQ(after, stageBefore[stage][i]) << "stage " << stage << " state " << stageStates[i];
        }
    DWORD mag = 0, min = 0, fvf = 0;
    device->GetSamplerState(0, D3DSAMP_MAGFILTER, &mag);
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &min);
    device->GetFVF(&fvf);
    EXPECT_EQ(mag, magBefore);
    EXPECT_EQ(min, minBefore);
    EXPECT_EQ(fvf, fvfBefore);
    IDirect3DBaseTexture9* texture = nullptr;
    device->GetTexture(0, &texture);
    EXPECT_EQ(texture, nullptr);
    if (texture) texture->Release();
}

TEST_F(TextFont, IsMadeAgainAtEveryReset) {
    window.Resize(640, 480);
    ResetDevice(TestRenderer());
    ASSERT_NE(TestRenderer().Font, nullptr);
    EXPECT_GT(InkOf(Draw("500", RECT{100, 100, 160, 0}, DT_CENTER)).Count, 20);
}

// A batch must give the very pixels of the same lines drawn one call each: the
// lines overlap (so the order shows), differ in colour and placement, one is
// clipped and one falls wholly outside its rectangle. An empty batch draws nothing.
TEST_F(TextFont, ABatchDrawsTheSamePixelsAsOneCallPerLine) {
    struct Line {
        const char* text;
        RECT rect;
        DWORD format;
        D3DCOLOR colour;
    };
    const Line lines[] = {
        {"Keyboard 2500 Hz", {100, 100, 500, 160}, DT_LEFT, 0xFFFF0000},
        {"overlapping 0 ms", {104, 102, 500, 160}, DT_LEFT, 0xFF00FF80},
        {"centred", {100, 104, 500, 160}, DT_CENTER, 0xFF4060FF},
        {"clipped at the right", {300, 200, 360, 260}, DT_RIGHT, White},
        {"outside", {300, 300, 360, 302}, DT_LEFT, White},
        {"no clip", {600, 500, 600, 500}, DT_NOCLIP, 0xFFC0C000},
    };
    const auto frame = [&](bool batched) {
        TestRenderer().Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TestRenderer().Device->BeginScene();
        if (batched) TestRenderer().Font->BeginBatch();
        for (const Line& line : lines) TestRenderer().Font->DrawLine(line.text, line.rect, line.format, line.colour);
        const bool drawn = batched && TestRenderer().Font->EndBatch();
        TestRenderer().Device->EndScene();
        EXPECT_EQ(drawn, batched);
        return ReadBackBuffer(TestRenderer().Device.get());
    };
    const Picture single = frame(false);
    const Picture batched = frame(true);
    ASSERT_EQ(single.Pixels.size(), batched.Pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < single.Pixels.size(); ++i) differing += single.Pixels[i] != batched.Pixels[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(InkOf(batched).Count, 200);

    TestRenderer().Font->BeginBatch();
    EXPECT_FALSE(TestRenderer().Font->EndBatch());
}

}  // namespace
