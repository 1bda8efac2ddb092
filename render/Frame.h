#pragma once
// One frame: rows, axis labels, help line, present.

void RenderFrame();
void DrawAxisLabels();
