#include "render/core/device/DeviceSizes.h"

#include "render/core/RowLayout.h"
#include "state/AppState.h"

#include <algorithm>

int32_t RowCountFor(int32_t clientHeight) {
    if (clientHeight <= 0) return 0;
    // 64-bit product: a height near INT32_MAX must not wrap before the limit applies.
    const int64_t rows = static_cast<int64_t>(clientHeight) * 9 / 10;
    return static_cast<int32_t>(std::min<int64_t>(rows, MaxRowCount));
}

int32_t VerticesPerRowFor(int32_t clientWidth, int32_t fftSize) {
    const int32_t margins = 2 * RowLeft;
    if (clientWidth < margins) return 0;
    // A history row holds fftSize entries; more vertices would read past it.
    return std::min((clientWidth - margins) / RowStep, fftSize);
}

IntRect ResetClientRect(bool windowed, uint32_t madeWidth, uint32_t madeHeight, const IntRect& window) {
    if (windowed) return window;
    // Display modes are far below INT32_MAX; the clamp only keeps the cast defined.
    const auto side = [](uint32_t size) { return static_cast<int32_t>(std::min<uint32_t>(size, INT32_MAX)); };
    return IntRect{0, 0, side(madeWidth), side(madeHeight)};
}
