#pragma once
// Display geometry: the row buffers built from the analysis output, and their drawing.

void BuildGeometry();   // main thread, when GeometryDirty was set
void DrawRows();        // inside the scene, called by RenderFrame
