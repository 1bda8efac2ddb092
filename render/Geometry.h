#pragma once
// Display geometry: the row buffers built from the analysis output, and their drawing.
//
// The rows are kept between blocks (render/RowRing.h): each buffer holds its row as
// it lies at row 0, and DrawRows translates it to its current row with a world
// transform (restored to what it was afterwards). So RowBuffers[r] is not row r
// (CurrentRowDraws tells which buffer is), and History is a ring: row r (0 the
// newest) lies in History row (head + r) mod RowCount. Whatever makes the buffers
// or History anew or zeroes History does so through render/RowHistory.h, which
// moves the epoch on, so the next build rewrites every row. With an empty buffer
// slot the rows are rebuilt the straightforward way and History keeps row r at
// r x FftSize.

#include "render/RowGeometry.h"

#include <vector>

void BuildGeometry();        // main thread, when GeometryDirty was set
void DrawRows();             // inside the scene, called by RenderFrame

// The strips DrawRows draws now, in order: buffer slot and translation of each.
void CurrentRowDraws(std::vector<RowDraw>& draws);
