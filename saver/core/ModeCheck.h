#pragma once
// Whether the display offers the full-screen mode the saver needs. Portable: the
// modes come from a callback, so the rule is tested over plain lists.

#include <cstdint>
#include <functional>

struct ScreenMode {
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Format = 0;   // a D3DFORMAT value
};

// Fills mode for one index; false when the enumeration fails.
using ModeSource = std::function<bool(uint32_t index, ScreenMode& mode)>;

// True when one of the modeCount modes has exactly this size and format; the
// refresh rate does not matter. No modes, or a failing enumeration before a
// match is found, means no.
bool HasScreenMode(uint32_t modeCount, const ModeSource& modes, uint32_t width, uint32_t height,
                   uint32_t format);
