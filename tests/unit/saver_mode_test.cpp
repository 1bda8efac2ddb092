/*
 * Checks that HasScreenMode answers true only when one enumerated mode has the wanted width,
 * height and format together. Each table row feeds a mode count and a fake enumeration to the
 * check, then compares both the answer and the list of indices it asked for. The second comparison
 * pins the order, the stop at the first match and the stop at the first failed enumeration.
 */
#include "saver/core/ModeCheck.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t X8R8G8B8 = 22;
constexpr uint32_t R5G6B5 = 23;
constexpr uint32_t NoFailure = 0xFFFFFFFFu;

struct Case {
    const char* what;
    uint32_t count;                 // what the mode count answers
    std::vector<ScreenMode> modes;  // what the enumeration fills, by index
    uint32_t failAt;                // index whose enumeration fails
    bool expected;
    std::vector<uint32_t> asked;    // indices the check enumerates, in order
};

TEST(SaverModeCheck, NeedsTheScreenSizeInTheFormat) {
    const ScreenMode screen{1280, 1024, X8R8G8B8};
    const Case cases[] = {
        {"the only mode matches", 1, {screen}, NoFailure, true, {0}},
        {"a later mode matches", 3, {{800, 600, X8R8G8B8}, {1024, 768, X8R8G8B8}, screen},
         NoFailure, true, {0, 1, 2}},
        {"the search ends at the first match", 3, {screen, screen, screen}, NoFailure, true, {0}},
        {"no mode of the size", 2, {{800, 600, X8R8G8B8}, {1920, 1080, X8R8G8B8}}, NoFailure,
         false, {0, 1}},
        {"width matches, height does not", 1, {{1280, 800, X8R8G8B8}}, NoFailure, false, {0}},
        {"height matches, width does not", 1, {{1024, 1024, X8R8G8B8}}, NoFailure, false, {0}},
        {"the size in another format", 1, {{1280, 1024, R5G6B5}}, NoFailure, false, {0}},
        {"no modes at all", 0, {screen}, NoFailure, false, {}},
        {"the first enumeration fails", 2, {screen, screen}, 0, false, {0}},
        {"a failure before the match", 3, {{800, 600, X8R8G8B8}, {1, 1, 0}, screen}, 1, false,
         {0, 1}},
        {"a match before any failure", 3, {screen, {}, {}}, 1, true, {0}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> asked;
        // The index is recorded before the call can fail, so a failing index still shows: with
        // failAt 1 the list is {0, 1} and the match at index 2 goes unasked. The size test keeps
        // an index past the table from reading outside it.
        const ModeSource source = [&](uint32_t index, ScreenMode& mode) {
            asked.push_back(index);
            if (index == c.failAt || index >= c.modes.size()) return false;
            mode = c.modes[index];
            return true;
        };
        EXPECT_EQ(HasScreenMode(c.count, source, screen.Width, screen.Height, X8R8G8B8),
                  c.expected)
            << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
    }
}

}  // namespace
