#include "saver/core/SaverCommand.h"

#include <cstring>
#include <limits>

namespace {

// The blanks of the C locale; bytes of the upper half of the code page are none.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int64_t ReadHandleNumber(const char* text) {
    if (text == nullptr) return 0;
    while (IsBlank(*text)) ++text;

    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;

    // The magnitude is gathered unsigned, with room for the one value more that
    // the negative side holds, and stops growing at that limit.
    constexpr uint64_t MaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const uint64_t limit = negative ? MaxPositive + 1 : MaxPositive;
    uint64_t magnitude = 0;
    for (; IsDigit(*text); ++text) {
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }

    if (!negative) return static_cast<int64_t>(magnitude);
    if (magnitude == MaxPositive + 1) return std::numeric_limits<int64_t>::min();
    return -static_cast<int64_t>(magnitude);
}

SaverCommand ParseSaverCommandLine(const char* lowered) {
    SaverCommand command;
    if (lowered == nullptr || *lowered == '\0') return command;

    if (std::strstr(lowered, "/s") != nullptr) {
        command.Action = SaverAction::FullScreen;
    } else if (const char* preview = std::strstr(lowered, "/p")) {
        command.Action = SaverAction::Preview;
        // Trailing blanks end the digits anyway, so only the leading ones matter.
        command.PreviewHandle = ReadHandleNumber(preview + 2);
    } else if (std::strstr(lowered, "/c") != nullptr) {
        // Whatever follows ("/c:1234") names a window the About box does not use.
        command.Action = SaverAction::Configure;
    }
    return command;
}
