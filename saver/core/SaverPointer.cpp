/*
 * Unpacks mouse coordinates and compares each move with the last recorded position.
 */
#include "saver/core/SaverPointer.h"

int32_t PointerX(uint64_t lParam) {
    // The signed 16-bit cast restores the sign: 0xFFFF becomes -1, not 65535.
    return static_cast<int16_t>(static_cast<uint16_t>(lParam & 0xFFFF));
}

int32_t PointerY(uint64_t lParam) {
    return static_cast<int16_t>(static_cast<uint16_t>((lParam >> 16) & 0xFFFF));
}

bool PointerRest::MoveEndsRun(int32_t x, int32_t y) {
    const bool seen = X != -1 && Y != -1;
    if (seen && (x != X || y != Y)) return true;
    X = x;
    Y = y;
    return false;
}
