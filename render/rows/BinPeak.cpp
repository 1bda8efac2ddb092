#include "render/rows/BinPeak.h"

#include "analysis/spectrum/Dbfs.h"
#include "state/values/DisplayModes.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t BinsOf(int32_t transformLength) { return transformLength / 2 + 1; }

// The factor a magnitude falls by in `seconds` at the fall's rate.
double FallFactor(double seconds) { return std::pow(10.0, -BinPeakFallDbPerSecond * seconds / 20.0); }

}  // namespace

bool CBinPeak::Holds(const TraceBasis& basis, int32_t transformLength) const {
    return Started && Basis == basis && Length == transformLength && (basis.Kind == PeakHold || basis.Kind == MaxHold);
}

void CBinPeak::StartAgain(const TraceBasis& basis, int32_t transformLength) {
    const auto bins = static_cast<size_t>(BinsOf(transformLength));
    Basis = basis;
    Length = transformLength;
    Started = true;
    Peak.assign(bins, 0.0f);
    PeakAt.assign(bins, 0.0);
    Floor.assign(bins, 0.0f);
    TakenAt = 0.0;
}

// The factor a bin's peak falls by from `from` to `now`: only the time past
// its hold counts.
double CBinPeak::FallSince(size_t bin, double from, double now) const {
    if (Basis.Kind != PeakHold) return 1.0;
    const double falling = now - std::max(from, PeakAt[bin] + PeakHoldSeconds);
    return falling > 0.0 ? FallFactor(falling) : 1.0;
}

// Every bin long past its hold falls by the same factor; only those whose hold
// ended since the last take need one of their own.
void CBinPeak::FallTo(double now) {
    if (Basis.Kind != PeakHold || !(now > TakenAt)) return;
    const double shared = FallFactor(now - TakenAt);
    for (size_t k = 0; k < Peak.size(); ++k) {
        const double holdEnds = PeakAt[k] + PeakHoldSeconds;
        if (holdEnds <= TakenAt)
            Peak[k] = static_cast<float>(Peak[k] * shared);
        else if (holdEnds < now)
            Peak[k] = static_cast<float>(Peak[k] * FallFactor(now - holdEnds));
    }
}

void CBinPeak::Take(const TraceBasis& basis, const std::vector<float>& line, int32_t transformLength,
                    float fullScale, double now) {
    if (transformLength < 2 || line.size() < static_cast<size_t>(BinsOf(transformLength)) || !(fullScale > 0.0f))
        return;
    if (basis.Kind != PeakHold && basis.Kind != MaxHold) return;
    if (!Holds(basis, transformLength)) StartAgain(basis, transformLength);
    FallTo(now);
    for (size_t k = 0; k < Peak.size(); ++k) {
        const float level = line[k] / fullScale;
        if (level >= std::max(Peak[k], Floor[k])) {
            Peak[k] = level;
            PeakAt[k] = now;
        }
        Floor[k] = level;
    }
    TakenAt = std::max(TakenAt, now);
}

bool CBinPeak::DbfsAt(const TraceBasis& basis, int32_t transformLength, double now, std::vector<float>& dbfs) const {
    dbfs.clear();
    if (!Holds(basis, transformLength)) return false;
    dbfs.resize(Peak.size());
    for (size_t k = 0; k < Peak.size(); ++k) {
        const auto fallen = static_cast<float>(Peak[k] * FallSince(k, TakenAt, now));
        dbfs[k] = DbfsOf(std::max(fallen, Floor[k]), 1.0f);
    }
    return true;
}
