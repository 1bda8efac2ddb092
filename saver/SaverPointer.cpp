/*
 * Unpacks mouse positions and compares each with the recorded one to tell real movement from a
 * repeated report.
 */
#include "saver/SaverPointer.h"

int32_t LastMouseX = -1;
int32_t LastMouseY = -1;

int32_t PointerX(uint64_t lParam) {
    // 0xFFF6 becomes -10 here, not 65526.
    return static_cast<int16_t>(static_cast<uint16_t>(lParam & 0xFFFF));
}

int32_t PointerY(uint64_t lParam) {
    return static_cast<int16_t>(static_cast<uint16_t>((lParam >> 16) & 0xFFFF));
}

bool PointerMoveEndsRun(int32_t x, int32_t y) {
    const bool seen = LastMouseX != -1 && LastMouseY != -1;
    if (seen && (x != LastMouseX || y != LastMouseY)) return true;
    LastMouseX = x;
    LastMouseY = y;
    return false;
}
