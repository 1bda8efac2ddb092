/*
 * Maps magnitudes to the integer levels kept in History and back to fractions or dBFS. KeptLevel
 * and DbfsOfKeptLevel must be given the same setup to undo each other.
 */
#include "render/core/LevelScale.h"

#include "analysis/spectrum/Dbfs.h"
#include "render/core/RowGeometry.h"

#include <cmath>
#include <limits>

float DbfsFraction(float dbfs, int32_t floorDepth) {
    const float depth = static_cast<float>(floorDepth);
    const float t = (dbfs + depth) / depth;
    if (!(t > 0.0f)) return 0.0f;
    return t < 1.0f ? t : 1.0f;
}

int32_t KeptLevel(float magnitude, float fullScale, const LevelScaleSetup& scale) {
    if (scale.Scale != DbfsLevels) return LevelOf(magnitude);
    // With a floor depth of 120, -30 dBFS gives 0.75 and the level 190500; DbfsOfKeptLevel turns
    // that back into 120 * (0.75 - 1) = -30.
    return static_cast<int32_t>(DbfsFraction(DbfsOf(magnitude, fullScale), scale.FloorDepth) * DbfsTopLevel);
}

float LevelFraction(int32_t level) {
    const float t = static_cast<float>(level) / DbfsTopLevel;
    if (!(t > 0.0f)) return 0.0f;
    return t < 1.0f ? t : 1.0f;
}

float DbfsOfKeptLevel(int32_t level, float fullScale, const LevelScaleSetup& scale) {
    if (scale.Scale == DbfsLevels)
        return static_cast<float>(scale.FloorDepth) * (LevelFraction(level) - 1.0f);
    return DbfsOf(static_cast<float>(level), fullScale);
}
