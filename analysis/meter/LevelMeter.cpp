/*
 * Keeps a running peak and clip age per sample, and works out the mean square only when a reading
 * is asked for. Take advances both ages by the sound itself, so they stand still while no samples
 * arrive; Reading changes nothing.
 */
#include "analysis/meter/LevelMeter.h"

#include <cmath>
#include <limits>

namespace {

// Widening before the negation lets -32768 become 32768, which int16_t cannot hold.
int32_t MagnitudeOf(int16_t sample) { return sample < 0 ? -int32_t{sample} : int32_t{sample}; }

bool AtRail(int16_t sample) { return sample >= ClipHigh || sample <= ClipLow; }

}  // namespace

void CLevelMeter::Start() {
    HeldPeak = 0;
    PeakAge = 0;
    // Far beyond a hold, so no clip shows at first, yet with room left to count up.
    SinceClip = INT64_MAX / 2;
}

// The held peak falls back to the sound of now once it has stood for the
// hold, and any louder sample takes its place at once.
void CLevelMeter::Take(const int16_t* samples, int32_t count) {
    if (samples == nullptr) return;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t magnitude = MagnitudeOf(samples[i]);
        ++PeakAge;
        // An equal magnitude also renews the hold. At 48 kHz the 96000th sample after the peak
        // replaces it, however quiet.
        if (magnitude >= HeldPeak || PeakAge >= HoldSamples) {
            HeldPeak = magnitude;
            PeakAge = 0;
        }
        SinceClip = AtRail(samples[i]) ? 0 : SinceClip + 1;
    }
}

MeterReading CLevelMeter::Reading(const int16_t* latest, int32_t count) const {
    MeterReading reading;
    if (latest != nullptr && count > 0) {
        double sum = 0.0;
        for (int32_t i = 0; i < count; ++i) {
            const double sample = latest[i];
            sum += sample * sample;
        }
        reading.MeanSquare = sum / count;
    }
    reading.Peak = HeldPeak;
    reading.Clipped = SinceClip < HoldSamples;
    return reading;
}

double RmsDbfs(const MeterReading& reading) {
    if (!(reading.MeanSquare > 0.0)) return -std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(2.0 * reading.MeanSquare / (MeterFullScale * MeterFullScale));
}

double PeakDbfs(const MeterReading& reading) {
    if (reading.Peak <= 0) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(reading.Peak / MeterFullScale);
}
