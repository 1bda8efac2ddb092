#include "render/core/HeatScheme.h"

#include "render/core/RowGeometry.h"

#include <cstddef>

namespace {

struct HeatStop {
    float At;
    float Red, Green, Blue;
};

// Each stop lighter than the one before, and between two stops no channel
// falls faster than the others rise, so the lightness rises on every step of
// the scale's 256.
constexpr HeatStop Stops[] = {
    {0.00f, 0.00f, 0.00f, 0.00f},   // black
    {0.22f, 0.30f, 0.00f, 0.42f},   // violet
    {0.42f, 0.78f, 0.04f, 0.20f},   // red
    {0.62f, 1.00f, 0.42f, 0.00f},   // orange
    {HeatYellowAt, 1.00f, 0.82f, 0.10f},   // yellow
    {1.00f, 1.00f, 1.00f, 0.88f},   // near-white
};

float Between(float from, float to, float share) { return from + (to - from) * share; }

}  // namespace

uint32_t HeatColour(float t, float brightness) {
    if (!(t > 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    size_t upper = 1;
    while (upper + 1 < std::size(Stops) && t > Stops[upper].At) ++upper;
    const HeatStop& low = Stops[upper - 1];
    const HeatStop& high = Stops[upper];
    const float share = (t - low.At) / (high.At - low.At);
    return PackColour(brightness * Between(low.Red, high.Red, share), brightness * Between(low.Green, high.Green, share),
                      brightness * Between(low.Blue, high.Blue, share));
}
