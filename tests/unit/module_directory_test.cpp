#include "about/ModuleDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The path as the module-name query would leave it, in a buffer of `capacity`
// bytes filled with a marker beyond the returned characters.
std::string Trimmed(const char* path, uint32_t length, uint32_t capacity = 260) {
    std::string buffer(capacity, '#');
    std::memcpy(buffer.data(), path, std::min<size_t>(std::strlen(path) + 1, capacity));
    TrimToDirectory(buffer.data(), length, capacity);
    return std::string(buffer.c_str());
}

uint32_t Len(const char* path) {
    return static_cast<uint32_t>(std::strlen(path));
}

TEST(ModuleDirectory, CutsAfterTheLastSeparator) {
    struct Case {
        const char* path;
        const char* directory;
    };
    const Case cases[] = {
        {"D:\\Tools\\analyser.exe", "D:\\Tools\\"},
        {"C:/x/y.exe", "C:/x/"},
        {"C:\\a/b\\c/saver.scr", "C:\\a/b\\c/"},
        {"C:\\a\\b/", "C:\\a\\b/"},
        {"\\\\server\\share\\analyser.exe", "\\\\server\\share\\"},
        {"\\analyser.exe", "\\"},
        {"analyser.exe", "a"},  // index 0 is never cut
        {"x", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(Trimmed(c.path, Len(c.path)), c.directory) << c.path;
}

TEST(ModuleDirectory, AnUnreadableOrCutShortPathGivesTheEmptyString) {
    EXPECT_EQ(Trimmed("D:\\Tools\\analyser.exe", 0), "");
    // The query filled the whole buffer: the name was longer than the buffer.
    EXPECT_EQ(Trimmed("D:\\Tools\\analy", 14, 14), "");
    EXPECT_EQ(Trimmed("D:\\Tools\\analyser.exe", 20, 20), "");
    EXPECT_EQ(Trimmed("D:\\T\\a.exe", 10, 11), "D:\\T\\");
}

}  // namespace
