#pragma once
// The pointer test of the full-screen run. Portable; main thread only.

#include <cstdint>

// The coordinates packed in a mouse message's lParam, each a signed 16-bit
// value (positions left of or above the window are negative).
int32_t PointerX(uint64_t lParam);
int32_t PointerY(uint64_t lParam);

// Where the pointer rests during a full-screen run: the position of the last
// mouse move that did not end the run, in client coordinates; -1 in either
// means none has been seen yet.
struct PointerRest {
    int32_t X = -1;
    int32_t Y = -1;

    // True when the pointer has left the recorded position: the run ends and
    // the record stays as it was. Otherwise the position is recorded, so the
    // first move after start only notes where the pointer rests.
    bool MoveEndsRun(int32_t x, int32_t y);
};
