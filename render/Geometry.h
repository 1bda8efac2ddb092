#pragma once
// Display geometry: the row buffers built from the analysis output, and their drawing.
//
// The rows are kept between blocks (render/RowRing.h): each buffer holds its row as
// it lies at row 0, and DrawRows translates it to its current row with a world
// transform (restored to what it was afterwards). So RowBuffers[r] is not row r:
// buffers and History rows form a ring, and row r (0 the newest) lies in buffer
// and History row (head + r) mod RowCount. Zeroing or resizing the whole of History
// keeps it valid; anyone who zeroes or refills History must call
// InvalidateGeometry, so that the next build rewrites every row.

#include "render/RowGeometry.h"

#include <vector>

void BuildGeometry();        // main thread, when GeometryDirty was set
void DrawRows();             // inside the scene, called by RenderFrame
void InvalidateGeometry();   // after History was changed from outside (the mode-change step)

// The strips DrawRows draws now, in order: buffer slot and translation of each.
void CurrentRowDraws(std::vector<RowDraw>& draws);
