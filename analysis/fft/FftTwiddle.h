#pragma once
// The single-precision twiddle recurrence of the transform's stages. Every
// quantity is stored as a float; expressions are evaluated in double.

#include <cmath>
#include <cstdint>

// 2π as a single-precision constant. The angles are derived from the float
// value on purpose, so that the factors are those of the float recurrence.
inline constexpr float TwoPiFloat = 6.2831855f;

struct TwiddleStep {
    float Wpr;  // cos(theta) - 1, as -2 sin²(theta / 2)
    float Wpi;  // sin(theta)
};

// The step of the stage with half-span h: theta = direction × 2π / 2h.
inline TwiddleStep StageStep(uint32_t h, int32_t direction) {
    const float theta = static_cast<float>(direction * (double{TwoPiFloat} / (2.0 * h)));
    const float halfTheta = static_cast<float>(0.5 * theta);
    const float wtemp = static_cast<float>(std::sin(double{halfTheta}));
    return {static_cast<float>(-2.0 * wtemp * wtemp), static_cast<float>(std::sin(double{theta}))};
}

// Turns (wr, wi) on by one step; both lines use the old wr.
inline void AdvanceTwiddle(float& wr, float& wi, TwiddleStep step) {
    const double oldWr = wr;
    wr = static_cast<float>(oldWr + (oldWr * step.Wpr - double{wi} * step.Wpi));
    wi = static_cast<float>(wi + (double{wi} * step.Wpr + oldWr * step.Wpi));
}
