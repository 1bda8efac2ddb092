/*
 * Checks the saver's command-line parser in two ways: a table of lines with known results, then
 * 200000 random lines. For each random line the expected action is rebuilt with plain substring
 * searches and the expected handle with strtoll, so the parser is compared with a second, simpler
 * statement of its rules. Null text is checked separately, since neither the table nor the
 * generator produces it.
 */
#include "saver/core/SaverCommand.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr int64_t Max = std::numeric_limits<int64_t>::max();
constexpr int64_t Min = std::numeric_limits<int64_t>::min();

// One line and its expected result; handle is 0 in every row whose action is not Preview.
struct Case {
    const char* line;
    SaverAction action;
    int64_t handle;
};

TEST(SaverCommandLine, ChoosesTheActionAndReadsTheHandle) {
    using enum SaverAction;
    // A switch counts anywhere in the text, even inside a word: "x/sy" gives FullScreen. Rank
    // decides between switches, not position, so "/p 123 /s" is FullScreen with handle 0, while of
    // two "/p" the first supplies the number.
    const Case cases[] = {
        {"", None, 0},
        {"   ", None, 0},
        {"hello", None, 0},
        {"/x", None, 0},
        {"/ s", None, 0},
        {"\\s \\p \\c", None, 0},
        {"s p c", None, 0},
        {"/s", FullScreen, 0},
        {"  /s  ", FullScreen, 0},
        {"/screensaver", FullScreen, 0},
        {"x/sy", FullScreen, 0},
        {"/p 123 /s", FullScreen, 0},
        {"/c /s", FullScreen, 0},
        {"/p 123", Preview, 123},
        {"/p   123   ", Preview, 123},
        {"/p\t123\r\n", Preview, 123},
        {"/p123", Preview, 123},
        {"/p 12ab", Preview, 12},
        {"/p 007", Preview, 7},
        {"/p +7", Preview, 7},
        {"/p -5", Preview, -5},
        {"/p - 5", Preview, 0},
        {"/p +-5", Preview, 0},
        {"/p:123", Preview, 0},
        {"/p", Preview, 0},
        {"/p 0", Preview, 0},
        {"/p 5 /p 6", Preview, 5},
        {"/c /p 99", Preview, 99},
        {"/p 99 /c", Preview, 99},
        {"/p 4294967296", Preview, 4294967296LL},
        {"/p 9223372036854775807", Preview, Max},
        {"/p 9223372036854775808", Preview, Max},
        {"/p 99999999999999999999999999999", Preview, Max},
        {"/p -9223372036854775808", Preview, Min},
        {"/p -9223372036854775809", Preview, Min},
        {"/c", Configure, 0},
        {"/c:1234", Configure, 0},
        {"/c 1234", Configure, 0},
        {"/config", Configure, 0},
    };
    for (const Case& c : cases) {
        const SaverCommand command = ParseSaverCommandLine(c.line);
        EXPECT_EQ(command.Action, c.action) << '"' << c.line << '"';
        EXPECT_EQ(command.PreviewHandle, c.handle) << '"' << c.line << '"';
    }
}

TEST(SaverCommandLine, NullReadsAsEmpty) {
    EXPECT_EQ(ParseSaverCommandLine(nullptr).Action, SaverAction::None);
    EXPECT_EQ(ReadHandleNumber(nullptr), 0);
}

// The handle reading agrees with the C library's strtoll over its whole range,
// saturation included.
int64_t Reference(const char* text) {
    errno = 0;
    return std::strtoll(text, nullptr, 10);
}

std::string RandomLine(std::mt19937& random) {
    // Repeated characters make switches, digits and spaces frequent. Capitals are there because
    // matching is case-sensitive, and the last two bytes lie outside ASCII.
    static const char alphabet[] = "/////pppsssccc0123456789      \t\n+-::xPS\x80\xff";
    // The upper bound is inclusive, so subtracting 2 leaves out the terminating zero, which would
    // cut the line short for strstr.
    std::uniform_int_distribution<int> letter(0, sizeof(alphabet) - 2);
    std::uniform_int_distribution<int> percent(0, 99);
    const int roll = percent(random);
    const size_t length = roll < 2   ? std::uniform_int_distribution<size_t>(200, 5000)(random)
                          : roll < 5 ? 0
                                     : std::uniform_int_distribution<size_t>(1, 24)(random);
    std::string line;
    for (size_t i = 0; i < length; ++i) line += alphabet[letter(random)];
    if (roll >= 95) {
        // A long number after a switch, to reach the 64-bit limits.
        line += roll % 2 ? "/p " : "/p -";
        // The largest int64_t has 19 digits, so 15 to 40 digits fall on both sides of the limit.
        const size_t digits = std::uniform_int_distribution<size_t>(15, 40)(random);
        for (size_t i = 0; i < digits; ++i) line += static_cast<char>('0' + letter(random) % 10);
    }
    return line;
}

TEST(SaverCommandLine, RandomLinesKeepTheRanking) {
    // The fixed seed repeats the same lines on each run with a given standard library.
    std::mt19937 random(20240611);
    for (int round = 0; round < 200000; ++round) {
        const std::string line = RandomLine(random);
        const char* text = line.c_str();
        const SaverCommand command = ParseSaverCommandLine(text);
        // Parsing the same text twice shows that no state carries over between calls.
        const SaverCommand again = ParseSaverCommandLine(text);
        ASSERT_EQ(command.Action, again.Action) << line;
        ASSERT_EQ(command.PreviewHandle, again.PreviewHandle) << line;

        const char* preview = std::strstr(text, "/p");
        SaverAction expected = SaverAction::None;
        if (std::strstr(text, "/s"))
            expected = SaverAction::FullScreen;
        else if (preview)
            expected = SaverAction::Preview;
        else if (std::strstr(text, "/c"))
            expected = SaverAction::Configure;
        ASSERT_EQ(command.Action, expected) << line;

        // The number starts right after the two characters of the first "/p"; with "/p:123"
        // strtoll converts nothing and gives 0.
        const int64_t handle = expected == SaverAction::Preview ? Reference(preview + 2) : 0;
        ASSERT_EQ(command.PreviewHandle, handle) << line;
    }
}

}  // namespace
