#pragma once
// The heat colour scheme: black, violet, red, orange, yellow and near-white as
// the level rises, its lightness rising all the way, so that a brighter colour
// always means a louder level. Portable.

#include <cstdint>

// The scheme's colour at fraction t of the scale (0 the bottom, 1 the top; held
// to that range, NaN as 0), each component times brightness, packed as
// RowGeometry's PackColour packs.
uint32_t HeatColour(float t, float brightness = 1.0f);

// The waterfall's older rows, a little darker than the scheme itself, so the
// newest curve's yellow is never one of theirs.
inline constexpr float MutedHeatBrightness = 0.8f;

// Where the scheme passes through yellow: the colour the waterfall's newest
// curve is drawn in.
inline constexpr float HeatYellowAt = 0.82f;
