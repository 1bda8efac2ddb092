#include "analysis/spectrum/SpectrumAverage.h"

#include <cmath>
#include <cstddef>

float SpectrumAverage::Fold(float* line, int32_t n, int64_t elapsed, int32_t sampleRate) {
    if (n <= 0) return 0.0f;
    if (Power.size() < static_cast<size_t>(n)) Power.resize(static_cast<size_t>(n));
    const bool restart = Length != n || sampleRate <= 0;
    // The share of the new line after `elapsed` samples: the exact step of the
    // exponential decay, so the average is the same however the time is cut.
    const double share =
        restart ? 1.0 : -std::expm1(-static_cast<double>(elapsed < 0 ? 0 : elapsed) / (AverageSeconds * sampleRate));
    float max = 0.0f;
    for (int32_t k = 0; k < n; ++k) {
        const double power = double{line[k]} * double{line[k]};
        double& mean = Power[static_cast<size_t>(k)];
        mean += share * (power - mean);
        line[k] = static_cast<float>(std::sqrt(mean));
        if (max < line[k]) max = line[k];
    }
    Length = n;
    return max;
}
