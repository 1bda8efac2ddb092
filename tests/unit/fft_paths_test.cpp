// Every butterfly path of CFft gives the very bits of the straightforward
// transform: load, in-place bit-reversal by exchanges, and stages whose
// twiddles are advanced by the float recurrence inside the butterfly loop.

#include "analysis/fft/Fft.h"
#include "analysis/fft/FftTables.h"
#include "analysis/fft/FftTesting.h"
#include "tests/unit/fft_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The straightforward transform, kept here as the definition the fast paths
// must reproduce bit for bit.
std::vector<float> PlainTransform(const float* values, uint32_t count, uint32_t length, int32_t direction) {
    std::vector<float> buffer(2 * length);
    float* data = buffer.data();
    const uint32_t received = count < length ? count : length;
    for (uint32_t k = 0; k < length; ++k) {
        data[2 * k] = k < received ? values[k] : 0.0f;
        data[2 * k + 1] = 0.0f;
    }
    const uint32_t half = length / 2;
    uint32_t r = 0;
    for (uint32_t k = 0; 2 * k < length; ++k) {
        if (r > k) {
            FftTesting::Swap(&data[2 * k], &data[2 * r]);
            FftTesting::Swap(&data[2 * k + 1], &data[2 * r + 1]);
            if (r < half) {
                const uint32_t mk = length - 1 - k;
                const uint32_t mr = length - 1 - r;
                FftTesting::Swap(&data[2 * mk], &data[2 * mr]);
                FftTesting::Swap(&data[2 * mk + 1], &data[2 * mr + 1]);
            }
        }
        uint32_t m = half;
        while (m >= 1 && r >= m) {
            r -= m;
            m /= 2;
        }
        r += m;
    }
    const int32_t sign = direction < 0 ? -1 : 1;
    for (uint32_t h = 1; h < length; h *= 2) {
        const uint32_t span = 2 * h;
        const float theta = static_cast<float>(sign * (double{6.2831855f} / span));
        const float halfTheta = static_cast<float>(0.5 * theta);
        const float wtemp = static_cast<float>(std::sin(double{halfTheta}));
        const float wpr = static_cast<float>(-2.0 * wtemp * wtemp);
        const float wpi = static_cast<float>(std::sin(double{theta}));
        float wr = 1.0f;
        float wi = 0.0f;
        for (uint32_t k = 0; k < h; ++k) {
            for (uint32_t g = k; g < length; g += span) {
                float* top = &data[2 * g];
                float* bottom = &data[2 * (g + h)];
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
    return buffer;
}

// Windowed 16-bit samples of a tone, exact zeros, signed zeros, an impulse,
// tiny and huge values: the kinds of numbers whose rounding and signs of zero
// a reordering would be most likely to disturb.
std::vector<float> StructuredInput(size_t n) {
    std::vector<float> x(n);
    for (size_t j = 0; j < n; ++j) {
        const double w = 0.54 - 0.46 * std::cos(j * 6.283185307179586 / double(n));
        const double tone = std::lround(12000.0 * std::sin(2 * 3.141592653589793 * 1000.0 * double(j) / 48000.0));
        switch (j % 7) {
        case 0: x[j] = float(tone * w); break;
        case 1: x[j] = j % 3 == 0 ? -0.0f : 0.0f; break;
        case 2: x[j] = float(tone * w) * 1e-30f; break;
        case 3: x[j] = float(tone) * 1e20f; break;
        default: x[j] = float(tone * w); break;
        }
    }
    if (n > 0) x[0] = 1.0f;
    return x;
}

// A NaN-free comparison of the bit patterns, so that +0 and -0 differ.
testing::AssertionResult SameBits(const float* got, const std::vector<float>& want, const std::string& what) {
    for (size_t f = 0; f < want.size(); ++f) {
        uint32_t g, w;
        std::memcpy(&g, &got[f], 4);
        std::memcpy(&w, &want[f], 4);
        if (g != w) {
            char bits[64];
            std::snprintf(bits, sizeof bits, " (0x%08x), want ", static_cast<unsigned>(g));
            char wantBits[32];
            std::snprintf(wantBits, sizeof wantBits, " (0x%08x)", static_cast<unsigned>(w));
            return testing::AssertionFailure() << what << ": float " << f << " is " << got[f] << bits << want[f]
                                               << wantBits;
        }
    }
    return testing::AssertionSuccess();
}

class FftPaths : public testing::TestWithParam<FftPath> {
protected:
    void SetUp() override {
        if (!FftPathAvailable(GetParam())) GTEST_SKIP() << "this CPU lacks the path";
    }
};

std::string PathName(const testing::TestParamInfo<FftPath>& info) {
    return info.param == FftPath::Avx2 ? "Avx2" : "Portable";
}

}  // namespace

// One cache for the whole walk, as the analysis keeps one across blocks, and a
// second call of each length that reuses both the tables and the buffer.
TEST_P(FftPaths, EveryPowerOfTwoBothDirectionsMatchThePlainTransform) {
    CFftTableCache cache(GetParam());
    CFft fft;
    for (uint32_t n = 1; n <= 65536; n *= 2) {
        const std::vector<float> inputs[] = {RandomInput(n, n + 11), StructuredInput(n)};
        for (int which = 0; which < 2; ++which) {
            for (int32_t direction : {+1, -1}) {
                const std::string what = std::string(which ? "structured" : "random") + " length " +
                                         std::to_string(n) + " direction " + std::to_string(direction);
                const std::vector<float> want = PlainTransform(inputs[which].data(), n, n, direction);
                for (int call = 0; call < 2; ++call) {
                    fft.Transform(inputs[which].data(), n, n, direction, cache);
                    ASSERT_EQ(fft.BufferLength, 2 * n) << what;
                    ASSERT_TRUE(SameBits(fft.Buffer, want, what + " call " + std::to_string(call)));
                }
            }
        }
    }
}

// Short inputs are padded with zeros, long ones cut; the form without a cache
// makes its own tables, runs the fastest path and gives the same bits.
TEST_P(FftPaths, ShortAndLongCountsMatchThePlainTransform) {
    struct Case {
        uint32_t length, count;
    } cases[] = {{1, 0},      {2, 1},       {4, 3},       {8, 5},        {16, 1},     {64, 0},
                 {256, 255},  {1024, 300},  {4096, 4095}, {8192, 4096},  {8192, 17},  {8192, 9000},
                 {32768, 123}, {65536, 40000}};
    CFftTableCache cache(GetParam());
    for (const Case& c : cases) {
        const std::vector<float> x = RandomInput(std::max(c.count, 1u), c.length ^ c.count);
        for (int32_t direction : {+1, -1}) {
            const std::string what = "length " + std::to_string(c.length) + " count " + std::to_string(c.count) +
                                     " direction " + std::to_string(direction);
            const std::vector<float> want = PlainTransform(x.data(), c.count, c.length, direction);
            CFft cached, uncached;
            cached.Transform(x.data(), c.count, c.length, direction, cache);
            uncached.Transform(x.data(), c.count, c.length, direction);
            ASSERT_TRUE(SameBits(cached.Buffer, want, what + " cached"));
            ASSERT_TRUE(SameBits(uncached.Buffer, want, what + " uncached"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fft, FftPaths, testing::Values(FftPath::Portable, FftPath::Avx2), PathName);

// The tables hold the factors the recurrence reaches and the bit-reversed order.
TEST(FftTables, HoldTheRecurrenceAndTheReversedOrder) {
    const std::unique_ptr<FftTables> t = MakeFftTables(16, +1);
    ASSERT_NE(t, nullptr);
    const uint32_t reversed[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(t->Reversed[k], reversed[k]) << k;
    // Twiddle k of half-span h lies near e^(i π k / h).
    for (uint32_t h = 1; h < 16; h *= 2)
        for (uint32_t k = 0; k < h; ++k) {
            const double angle = 3.141592653589793 * k / h;
            EXPECT_NEAR(t->Twiddles[2 * (h - 1 + k)], std::cos(angle), 1e-6) << h << " " << k;
            EXPECT_NEAR(t->Twiddles[2 * (h - 1 + k) + 1], std::sin(angle), 1e-6) << h << " " << k;
        }
    // The widened copies hold the very same factors.
    for (uint32_t k = 0; k + 1 < 16; ++k) {
        EXPECT_EQ(t->WideRe[k], double{t->Twiddles[2 * k]}) << k;
        EXPECT_EQ(t->WideIm[k], double{t->Twiddles[2 * k + 1]}) << k;
    }
    CFftTableCache cache;
    const FftTables* first = cache.Find(4096, -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Length, 4096u);
    EXPECT_EQ(first->Direction, -1);
    EXPECT_EQ(cache.Find(4096, -1), first);
    EXPECT_NE(cache.Find(4096, +1), first);
}
