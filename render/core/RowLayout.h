#pragma once
// Where the rows lie in the client area (pixels), shared by everything that
// places a row, reads a pointer against one or lays out labels under one.
// Portable.
//
// Vertex i of a row lies at x = RowLeft + RowStep x i, and a row keeps RowLeft
// pixels clear at either side: a client width w holds (w - 2 x RowLeft) / RowStep
// vertices. Row 0 stands RowBottom pixels above the bottom edge.

#include <cstdint>

inline constexpr int32_t RowLeft = 10;     // x of vertex 0
inline constexpr int32_t RowStep = 2;      // pixels between neighbouring vertices
inline constexpr int32_t RowBottom = 20;   // y of row 0 before its levels (geometry space)

// A waterfall row's curve: a level stands level / LevelsPerPixel pixels above
// the row's baseline.
inline constexpr float LevelsPerPixel = 1024.0f;

// The background every row and label is drawn over.
inline constexpr uint32_t BackgroundColour = 0xFF000000;
