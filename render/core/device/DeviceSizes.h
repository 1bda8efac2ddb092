#pragma once
// The sizes a client area gives the display, as pure arithmetic (portable,
// tested natively).

#include "state/values/IntRect.h"

#include <cstdint>

// Rows: nine tenths of the height, at most MaxRowCount, none for an empty area.
int32_t RowCountFor(int32_t clientHeight);
// Vertices of every row at a client width: (width - 2 x RowLeft) / RowStep
// (render/core/RowLayout.h), never negative and never more than a history row
// holds (fftSize).
int32_t VerticesPerRowFor(int32_t clientWidth, int32_t fftSize);

// Rows are drawn as line strips and need two vertices at least; below that no
// row buffer is made.
inline constexpr int32_t MinVerticesPerRow = 2;

// The client area a device reset draws on. A windowed device follows its
// window's client area; a full-screen device keeps the whole screen of the
// display mode it was made in (madeWidth x madeHeight), whatever client area its
// window has (an overlapped window's is smaller where the system keeps its
// frame): a full-screen back buffer of any other size is no display mode, and
// every reset at such a size fails.
IntRect ResetClientRect(bool windowed, uint32_t madeWidth, uint32_t madeHeight, const IntRect& window);
