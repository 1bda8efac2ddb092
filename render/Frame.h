#pragma once
// One frame: rows, axis labels, help line, present.

#include <cstdint>

void RenderFrame();
void DrawAxisLabels();

inline constexpr uint32_t BackgroundColour = 0xFF000000;
inline constexpr uint32_t LabelColour = 0xFFFF0000;
inline constexpr uint32_t HelpColour = 0xFF00CC00;
