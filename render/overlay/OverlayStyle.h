#pragma once
// The colours of the overlay's text (ARGB), drawn over the rows' background
// (render/core/RowLayout.h): the axis labels, and the help, status and readout
// lines.

#include <cstdint>

inline constexpr uint32_t LabelColour = 0xFFFF0000;
inline constexpr uint32_t HelpColour = 0xFF00CC00;
