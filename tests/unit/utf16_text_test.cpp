/*
 * Checks the conversions between UTF-8 and UTF-16, and the search for a text's last character,
 * against tables of literal texts. Valid text must come through both directions unchanged. Bad
 * input is treated differently by direction: broken UTF-8 still converts, with U+FFFD where bytes
 * can't be read, while UTF-16 holding an unpaired surrogate gives no result at all.
 */
#include "settings/Utf16Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A UTF-8 text and the UTF-16 it stands for.
struct Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

TEST(Utf16Text, TextRoundTripsThroughUtf16) {
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII", "Monitor of Tones", u"Monitor of Tones"},
        {"two-byte characters", "Mikrofon (Gr\xC3\xB6\xC3\x9F" "e)", u"Mikrofon (Gr\u00F6\u00DFe)"},
        {"three-byte characters", "\xE9\x9F\xB3\xE5\xA3\xB0 \xE2\x82\xAC", u"\u97F3\u58F0 \u20AC"},
        {"a character beyond the first plane", "Mic \xF0\x9F\x8E\xA4", u"Mic \U0001F3A4"},
        {"the last character", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"just below the surrogates", "\xED\x9F\xBF", u"\uD7FF"},
        {"just above the surrogates", "\xEE\x80\x80", u"\uE000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.what;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), std::optional<std::string>(c.utf8)) << c.what;
    }
}

TEST(Utf16Text, BytesThatAreNotUtf8BecomeReplacements) {
    // The count of replacements matters too: ED A0 80 gives three, because A0 may not follow ED
    // and each byte then fails by itself, while E2 before "ab" gives one and leaves the "a" alone.
    const Case cases[] = {
        {"a lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"a lead byte cut short at the end", "ab\xC3", u"ab\uFFFD"},
        {"a lead byte before ASCII", "\xE2" "ab", u"\uFFFDab"},
        {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a byte no UTF-8 uses", "x\xFFy", u"x\uFFFDy"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.what;
}

TEST(Utf16Text, UnpairedSurrogatesAreNotText) {
    const std::u16string cases[] = {
        std::u16string(1, char16_t(0xD800)),
        std::u16string(1, char16_t(0xDC00)),
        std::u16string(u"ab") + char16_t(0xD83C),
        std::u16string(1, char16_t(0xDF64)) + u"x",
        std::u16string(1, char16_t(0xD83C)) + u"x",
        std::u16string(2, char16_t(0xD83C)),
    };
    for (const std::u16string& c : cases) EXPECT_EQ(Utf16ToUtf8(c), std::nullopt) << c.size() << " units";
}

// The status line cuts a name one character at a time from its end: the last
// character is whole, however many bytes it takes, and a broken sequence is as
// many characters as NextCharacter reads it to be.
TEST(Utf16Text, TheLastCharacterStartsWhereNextCharacterReadsIt) {
    struct Start {
        const char* what;
        std::string text;
        size_t last;
    };
    // In "ab\xE2\x82" the answer is 3, not 2: the cut-off E2 and 82 count as two characters, so
    // one cut takes only the 82.
    const Start cases[] = {
        {"empty", "", 0},
        {"ASCII", "ab", 1},
        {"two bytes", "a\xC3\xB6", 1},
        {"three bytes", "\xE9\x9F\xB3\xE5\xA3\xB0", 3},
        {"four bytes", "Mic \xF0\x9F\x8E\xA4", 4},
        {"a lead byte cut short", "ab\xE2\x82", 3},
        {"a lone continuation byte", "a\xC3\xB6\x80", 3},
    };
    for (const Start& c : cases) EXPECT_EQ(LastCharacterStart(c.text), c.last) << c.what;
}

}  // namespace
