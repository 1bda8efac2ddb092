#include "analysis/Fft.h"

#include <cmath>
#include <new>

namespace {

// 2π as a single-precision constant. The twiddle angles are derived from the
// float value on purpose, so results match the float recurrence they feed.
constexpr float TwoPiFloat = 6.2831855f;
constexpr uint32_t MaxLength = 1u << 30;

// A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4. Zero would
// pass that test, so it is ruled out first.
bool IsPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

float* AllocateFftBuffer(uint32_t floats) { return new (std::nothrow) float[floats]; }

FftBufferAllocator FftAllocate = AllocateFftBuffer;

CFft::~CFft() { Release(); }

void CFft::Swap(float* a, float* b) {
    const float t = *a;
    *a = *b;
    *b = t;
}

void CFft::Release() {
    delete[] Buffer;
    Buffer = nullptr;
    BufferLength = 0;
}

bool CFft::Reserve(uint32_t floats) {
    // Only an exact match is reused, so BufferLength stays twice the number of points.
    if (Buffer != nullptr && BufferLength == floats) return true;
    Release();
    Buffer = FftAllocate(floats);
    if (Buffer == nullptr) return false;
    BufferLength = floats;
    return true;
}

void CFft::Transform(const float* values, uint32_t count, uint32_t length, int32_t direction) {
    if (!IsPowerOfTwo(length) || length > MaxLength) {
        Release();
        return;
    }
    if (!Reserve(2 * length)) return;
    Load(values, count, length);
    Permute(length);
    Butterflies(length, direction < 0 ? -1 : 1);
}

void CFft::Load(const float* values, uint32_t count, uint32_t length) {
    const uint32_t received = values == nullptr ? 0 : (count < length ? count : length);
    for (uint32_t k = 0; k < length; ++k) {
        Buffer[2 * k] = k < received ? values[k] : 0.0f;
        Buffer[2 * k + 1] = 0.0f;
    }
}

// Walks the first half of the indices only: for a power of two the partner of
// N-1-k is N-1 minus the partner of k, so each exchange below N/2 is mirrored
// above it.
void CFft::Permute(uint32_t length) {
    const uint32_t half = length / 2;
    uint32_t r = 0;
    for (uint32_t k = 0; 2 * k < length; ++k) {
        if (r > k) {
            Swap(&Buffer[2 * k], &Buffer[2 * r]);
            Swap(&Buffer[2 * k + 1], &Buffer[2 * r + 1]);
            if (r < half) {
                const uint32_t mk = length - 1 - k;
                const uint32_t mr = length - 1 - r;
                Swap(&Buffer[2 * mk], &Buffer[2 * mr]);
                Swap(&Buffer[2 * mk + 1], &Buffer[2 * mr + 1]);
            }
        }
        uint32_t m = half;
        while (m >= 1 && r >= m) {
            r -= m;
            m /= 2;
        }
        r += m;
    }
}

// Two sines per stage; every other twiddle factor comes from the recurrence.
// Expressions are evaluated in double and each stored quantity is a float.
void CFft::Butterflies(uint32_t length, int32_t direction) {
    for (uint32_t h = 1; h < length; h *= 2) {
        const uint32_t span = 2 * h;
        const float theta = static_cast<float>(direction * (double{TwoPiFloat} / span));
        const float halfTheta = static_cast<float>(0.5 * theta);
        const float wtemp = static_cast<float>(std::sin(double{halfTheta}));
        const float wpr = static_cast<float>(-2.0 * wtemp * wtemp);
        const float wpi = static_cast<float>(std::sin(double{theta}));
        float wr = 1.0f;
        float wi = 0.0f;
        for (uint32_t k = 0; k < h; ++k) {
            for (uint32_t g = k; g < length; g += span) {
                float* top = &Buffer[2 * g];
                float* bottom = &Buffer[2 * (g + h)];
                const double a = bottom[0], b = bottom[1];
                const float tempr = static_cast<float>(double{wr} * a - double{wi} * b);
                const float tempi = static_cast<float>(double{wr} * b + double{wi} * a);
                const float p = top[0], q = top[1];
                bottom[0] = static_cast<float>(double{p} - tempr);
                bottom[1] = static_cast<float>(double{q} - tempi);
                top[0] = static_cast<float>(double{p} + tempr);
                top[1] = static_cast<float>(double{q} + tempi);
            }
            const double oldWr = wr;
            wr = static_cast<float>(oldWr + (oldWr * wpr - double{wi} * wpi));
            wi = static_cast<float>(wi + (double{wi} * wpr + oldWr * wpi));
        }
    }
}
