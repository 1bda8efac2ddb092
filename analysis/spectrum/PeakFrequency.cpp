#include "analysis/spectrum/PeakFrequency.h"

#include "analysis/spectrum/SpectrumSteps.h"

#include <cmath>

namespace {

double PowerOf(const float* bins, int32_t k) {
    const double re = bins[2 * k];
    const double im = bins[2 * k + 1];
    return re * re + im * im;
}

// The vertex of the parabola through (-1, a), (0, b), (1, c), in bins from the
// middle one; log powers give the same vertex as log magnitudes. A neighbour of
// no power (log -inf) pulls the vertex to its own side of nothing: 0 then.
double VertexOffset(double before, double middle, double after) {
    if (!(before > 0.0) || !(after > 0.0)) return 0.0;
    const double a = std::log(before);
    const double b = std::log(middle);
    const double c = std::log(after);
    const double curvature = a - 2.0 * b + c;
    if (!(curvature < 0.0)) return 0.0;
    const double offset = 0.5 * (a - c) / curvature;
    return offset < -0.5 ? -0.5 : (offset > 0.5 ? 0.5 : offset);
}

constexpr double Pi = 3.14159265358979323846;

}  // namespace

// The window's spectrum near its centre: the rectangular window's sinc, with
// the cosine term's two shifted copies added, which for a window spanning the
// whole transform comes to sinc(d) x (centre + swing x d^2 / (1 - d^2)).
double HammingResponse(double offset) {
    const double d = std::abs(offset);
    if (d < 1e-9) return 1.0;
    if (d >= 1.0) return 0.0;
    const double sinc = std::sin(Pi * d) / (Pi * d);
    return sinc * (HammingCentre + HammingSwing * d * d / (1.0 - d * d)) / HammingCentre;
}

SpectralPeak StrongestPeak(const float* bins, int32_t n, int32_t sampleRate) {
    if (bins == nullptr || n < 4 || sampleRate <= 0) return {};
    auto first = static_cast<int32_t>(std::ceil(LowestPeakHertz * n / sampleRate));
    if (first < 1) first = 1;
    const int32_t last = n / 2 - 1;   // the neighbour above stays below Nyquist
    int32_t best = -1;
    double bestPower = 0.0;
    for (int32_t k = first; k <= last; ++k) {
        const double power = PowerOf(bins, k);
        if (power > bestPower) {
            bestPower = power;
            best = k;
        }
    }
    if (best < 0) return {};
    const double offset = VertexOffset(PowerOf(bins, best - 1), bestPower, PowerOf(bins, best + 1));
    return {static_cast<float>((best + offset) * sampleRate / n), std::sqrt(bestPower) / HammingResponse(offset)};
}
