/*
 * Keeps, for each vertex, the level and time of its last rise, and works out the fallen level from
 * them whenever it is asked for. Nothing is lowered in place: Take, LevelsAt and SecondsToNextMove
 * all go through LevelOf, so they agree on the trace at a given time. Take also starts the trace
 * again on a new basis, while the readers only report that there is none.
 */
#include "render/rows/PeakTrace.h"

#include "state/values/DisplayModes.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool CPeakTrace::Holds(const TraceBasis& basis) const {
    return Started && Basis == basis && (basis.Kind == PeakHold || basis.Kind == MaxHold);
}

void CPeakTrace::StartAgain(const TraceBasis& basis) {
    const auto vertices = static_cast<size_t>(std::max(basis.Vertices, 0));
    Basis = basis;
    Started = true;
    Peak.assign(vertices, 0.0f);
    PeakAt.assign(vertices, 0.0);
    Floor.assign(vertices, 0.0f);
    PeakFullScale.assign(vertices, 0.0f);
    Shown.assign(vertices, 0);
}

namespace {

double FallStepAt(double now) { return std::floor(now / TraceFallStep) * TraceFallStep; }

}  // namespace

float CPeakTrace::LevelOf(size_t vertex, double now, float fall) const {
    // A peak taken at 10.02 s has at 11.13 s fallen for 11.10 - 10.02 - 1 = 0.08 s, which at 100
    // levels a second is 8 levels.
    const double falling = FallStepAt(now) - PeakAt[vertex] - PeakHoldSeconds;
    if (Basis.Kind == MaxHold || falling <= 0.0) return Peak[vertex];
    const double level = Peak[vertex] - double{fall} * falling;
    return std::max(static_cast<float>(level), Floor[vertex]);
}

void CPeakTrace::Take(const TraceBasis& basis, const int32_t* levels, float fullScale, double now, float fall) {
    if (levels == nullptr || (basis.Kind != PeakHold && basis.Kind != MaxHold)) return;
    if (!Holds(basis)) StartAgain(basis);
    for (size_t i = 0; i < Peak.size(); ++i) {
        const auto level = static_cast<float>(levels[i]);
        // An equal level counts as a rise and renews the hold. Floor is still the previous row's
        // level here, so it must be written after this test.
        if (level >= LevelOf(i, now, fall)) {
            Peak[i] = level;
            PeakAt[i] = now;
            PeakFullScale[i] = fullScale;
        }
        Floor[i] = level;
    }
}

const int32_t* CPeakTrace::LevelsAt(const TraceBasis& basis, double now, float fall) {
    if (!Holds(basis)) return nullptr;
    for (size_t i = 0; i < Shown.size(); ++i) Shown[i] = static_cast<int32_t>(LevelOf(i, now, fall));
    return Shown.data();
}

const float* CPeakTrace::FullScales(const TraceBasis& basis) const {
    return Holds(basis) ? PeakFullScale.data() : nullptr;
}

double CPeakTrace::SecondsToNextMove(const TraceBasis& basis, double now, float fall) const {
    if (!Holds(basis) || basis.Kind != PeakHold || !(fall > 0.0f)) return -1.0;
    double soonest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < Peak.size(); ++i) {
        if (LevelOf(i, now, fall) <= Floor[i]) continue;   // down on the curve: it moves with the rows
        // For a hold that ends at 11.02 s the next move is the step at 11.05 s.
        const double from = std::max(now, PeakAt[i] + PeakHoldSeconds);
        soonest = std::min(soonest, FallStepAt(from) + TraceFallStep);
    }
    return std::isinf(soonest) ? -1.0 : soonest - now;
}
