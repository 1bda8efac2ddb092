/*
 * Derives a line's 0 dBFS reference from its window's weight sum and gain, then expresses
 * magnitudes as decibel ratios to it.
 */
#include "analysis/spectrum/Dbfs.h"

#include <algorithm>
#include <cmath>
#include <limits>

double WindowSum(const WindowTable& table, int32_t received, int32_t length) {
    const int32_t used = std::min(received, length);
    const bool tabled = table.Received == received && table.Weights != nullptr;
    double sum = 0.0;
    // The weights span all received samples even when length ends the sum early, so the fallback
    // passes received, not used.
    for (int32_t i = 0; i < used; ++i) sum += tabled ? table.Weights[i] : HammingWeight(i, received);
    return sum;
}

float FullScaleMagnitude(double windowSum, double gain) {
    return static_cast<float>(0.5 * DbfsFullSample * windowSum * gain);
}

float DbfsOf(float magnitude, float fullScale) {
    if (!(magnitude > 0.0f) || !(fullScale > 0.0f)) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(20.0 * std::log10(double{magnitude} / double{fullScale}));
}
