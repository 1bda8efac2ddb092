/*
 * Breaks the help text into lines that fit the client and gives each overlay line its top. Pieces
 * cuts the text at the permitted breaks, and WrapHelpText fills lines with them greedily,
 * measuring through the caller's function.
 */
#include "render/overlay/lines/HelpLayout.h"

namespace {

// The text cut after each place a line may end: after every ", " and after the
// ": " of the heading.
std::vector<std::string> Pieces(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    const size_t heading = text.find(": ");
    // "A: b, c" gives "A: ", "b, " and "c"; joined, the pieces are the text again. Without a
    // heading, find returns npos, which `at` does not reach.
    for (size_t at = 0; at + 1 < text.size(); ++at) {
        const bool comma = text[at] == ',' && text[at + 1] == ' ';
        if (!comma && at != heading) continue;
        pieces.push_back(text.substr(start, at + 2 - start));
        start = at + 2;
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

// A line does not end in the space after its break.
std::string Trimmed(const std::string& line) {
    return !line.empty() && line.back() == ' ' ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

std::vector<std::string> WrapHelpText(const std::string& text, int32_t clientWidth, const TextMeasure& measure,
                                      int32_t dpi) {
    const int32_t room = clientWidth - DpiScaled(OverlayLeft, dpi) - DpiScaled(OverlayRightMargin, dpi);
    if (measure(text) <= room) return {text};
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& piece : Pieces(text)) {
        const std::string longer = line + piece;
        // Measured without the trailing space, which is not kept at a line's end. The test for an
        // empty line lets an overlong piece stand alone without an empty line before it.
        if (!line.empty() && measure(Trimmed(longer)) > room) {
            lines.push_back(Trimmed(line));
            line = piece;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(Trimmed(line));
    return lines;
}

int32_t OverlayLineTop(int32_t index, int32_t lineHeight, int32_t dpi) {
    return DpiScaled(OverlayTop, dpi) + index * lineHeight;
}
