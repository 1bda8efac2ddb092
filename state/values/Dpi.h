#pragma once
// Lengths meant for a reader's eye (the text, its margins, the label strip)
// are given at 96 DPI, the system's 100 %, and scaled to the DPI of the
// monitor the window is on. The picture's geometry is not scaled: its rows
// stay 2 physical pixels apart, so a high-DPI screen shows more of the
// spectrum. Portable.

#include <cstdint>

inline constexpr int32_t BaseDpi = 96;

// A length of pixels at 96 DPI, at dpi, to the nearest pixel: 16 is 24 at 144.
constexpr int32_t DpiScaled(int32_t pixels, int32_t dpi) {
    return (pixels * dpi + BaseDpi / 2) / BaseDpi;
}
