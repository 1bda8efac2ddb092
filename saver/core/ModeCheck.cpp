/*
 * Scans the modes in index order and stops at the first match, so a failure at a later index goes
 * unseen.
 */
#include "saver/core/ModeCheck.h"

bool HasScreenMode(uint32_t modeCount, const ModeSource& modes, uint32_t width, uint32_t height,
                   uint32_t format) {
    for (uint32_t index = 0; index < modeCount; ++index) {
        ScreenMode mode;
        if (!modes(index, mode)) return false;
        if (mode.Width == width && mode.Height == height && mode.Format == format) return true;
    }
    return false;
}
