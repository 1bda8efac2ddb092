#pragma once
// The level scales of the spectrogram and the waterfall. Portable.
//
// History keeps a row's levels on the scale they were made on. On the
// automatic scale a level is the gained magnitude itself (RowGeometry's
// LevelOf). On the dBFS scale it is the level's place between the floor and
// 0 dBFS, t = (dBFS - floor) / (0 - floor) held to 0 ... 1, times
// SpectrumCeiling: so the waterfall's height (level / LevelsPerPixel) and its
// older rows' colours take t through the same arithmetic as the automatic
// scale's magnitudes, and the curve of a 0 dBFS tone stands as high as the
// automatic scale's ceiling. Rows made on one scale or floor are not shown
// on another: changing either starts the picture again.

#include "state/values/DisplayModes.h"

#include <cstdint>

// How a line's magnitudes become History's levels.
struct LevelScaleSetup {
    int32_t Scale = AutomaticLevels;
    int32_t FloorDepth = DefaultFloorDepth;   // dB below full scale
};

// The level a kept row holds at 0 dBFS on the dBFS scale.
inline constexpr float DbfsTopLevel = 254000.0f;

// t for a level in dBFS over a floor FloorDepth dB down: 0 at and below the
// floor (silence and NaN too), 1 at and above 0 dBFS.
float DbfsFraction(float dbfs, int32_t floorDepth);

// The level History keeps for a magnitude of a line whose 0 dBFS magnitude is
// fullScale (analysis/spectrum/Dbfs.h), on the scale set up.
int32_t KeptLevel(float magnitude, float fullScale, const LevelScaleSetup& scale);

// The fraction of the scale's top a kept level stands at, 0 ... 1: on the
// dBFS scale its t, on the automatic scale its share of SpectrumCeiling.
float LevelFraction(int32_t level);

// The dBFS a kept level stands for: on the dBFS scale from its place between
// the floor and 0 dBFS (the floor itself for a level at the floor); on the
// automatic scale from the 0 dBFS magnitude of the row it was kept from, minus
// infinity for a zero level or a row with none.
float DbfsOfKeptLevel(int32_t level, float fullScale, const LevelScaleSetup& scale);
