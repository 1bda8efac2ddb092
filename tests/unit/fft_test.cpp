/*
 * Checks CFft::Transform against a slow double-precision transform, against spectra known in
 * closed form, and against itself with other input limits and directions. Results are read from
 * the public Buffer as interleaved real and imaginary floats, with BufferLength twice the
 * transform length. The fixture tests at the end pass their own table cache, through which a
 * counting allocator shows when a buffer is made, kept or dropped. That allocator works through
 * two file-level variables, which are reset before each fixture test.
 */
#include "analysis/fft/Fft.h"
#include "analysis/fft/FftTables.h"
#include "analysis/fft/FftTesting.h"
#include "tests/unit/fft_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <vector>

static_assert(!std::is_polymorphic_v<CFft>);
static_assert(!std::is_copy_constructible_v<CFft> && !std::is_copy_assignable_v<CFft>);
// offsetof is only guaranteed for standard-layout types, so the member-order check below leans on
// this one.
static_assert(std::is_standard_layout_v<CFft>);
static_assert(offsetof(CFft, Buffer) < offsetof(CFft, BufferLength));
static_assert(sizeof(CFft::BufferLength) == 4);

namespace {

using Complex = std::complex<double>;
constexpr double Pi = 3.14159265358979323846;

// Exact-as-double transform with the positive exponent; the twiddles come from
// a table of e^(2πi m/N), so the reference itself carries no recurrence error.
std::vector<Complex> ReferenceDft(const std::vector<float>& x) {
    const size_t n = x.size();
    std::vector<Complex> twiddle(n);
    for (size_t m = 0; m < n; ++m) twiddle[m] = std::polar(1.0, 2.0 * Pi * double(m) / double(n));
    std::vector<Complex> out(n);
    for (size_t k = 0; k < n; ++k) {
        Complex sum = 0.0;
        // The mask stands in for a remainder and is right only when n is a power of two: for n =
        // 8, j = 3, k = 5 the product 15 becomes 7. Reducing the exponent is allowed because the
        // twiddles repeat after n steps.
        for (size_t j = 0; j < n; ++j) sum += double(x[j]) * twiddle[(j * k) & (n - 1)];
        out[k] = sum;
    }
    return out;
}

// Bin 5, for example, is floats 10 and 11. Buffer must not be null and k must stay below half of
// BufferLength, as nothing is checked here.
Complex Bin(const CFft& fft, size_t k) { return {fft.Buffer[2 * k], fft.Buffer[2 * k + 1]}; }

// Largest deviation from the reference relative to its largest bin. With
// direction -1 the result of a real input is the conjugate of the reference.
double RelativeError(const CFft& fft, const std::vector<Complex>& ref, int direction) {
    double largest = 0.0, error = 0.0;
    for (size_t k = 0; k < ref.size(); ++k) {
        const Complex want = direction < 0 ? std::conj(ref[k]) : ref[k];
        largest = std::max(largest, std::abs(want));
        error = std::max(error, std::abs(Bin(fft, k) - want));
    }
    // A reference of zeros would mean dividing by zero, so the absolute error is returned instead.
    return largest > 0.0 ? error / largest : error;
}

// A mix of a constant, two tones off the bin grid and a step: energy in every bin.
std::vector<float> StructuredInput(size_t n) {
    std::vector<float> x(n);
    for (size_t j = 0; j < n; ++j) {
        const double t = double(j) / double(n);
        // n * t equals j, so the cosine runs at 0.4 cycles per sample, which is bin 409.6 for n =
        // 1024. Neither that nor 37.3 is a whole bin, so both tones leak into their neighbours.
        x[j] = float(100.0 + 3000.0 * std::sin(2 * Pi * 37.3 * t) + 500.0 * std::cos(2 * Pi * 0.4 * n * t) +
                     (j < n / 3 ? 250.0 : -250.0));
    }
    return x;
}

}  // namespace

TEST(Fft, MatchesDoublePrecisionDftAtEveryPowerOfTwo) {
    std::printf("%8s %14s %14s\n", "length", "random", "structured");
    for (uint32_t n = 1; n <= 8192; n *= 2) {
        const std::vector<float> inputs[] = {RandomInput(n, n), StructuredInput(n)};
        double worst[2] = {};
        for (int which = 0; which < 2; ++which) {
            const std::vector<Complex> ref = ReferenceDft(inputs[which]);
            for (int direction : {+1, -1}) {
                CFft fft;
                fft.Transform(inputs[which].data(), n, n, direction);
                // This has to be a fatal check, because RelativeError reads through Buffer right
                // after it.
                ASSERT_NE(fft.Buffer, nullptr);
                ASSERT_EQ(fft.BufferLength, 2 * n);
                const double error = RelativeError(fft, ref, direction);
                worst[which] = std::max(worst[which], error);
                EXPECT_LT(error, 1e-4) << "length " << n << " direction " << direction;
            }
        }
        std::printf("%8u %14.3g %14.3g\n", n, worst[0], worst[1]);
    }
}

struct KnownSpectrum {
    const char* name;
    double (*signal)(size_t j, size_t n);
    Complex (*bin)(size_t k, size_t n);
};

// A cosine is half the sum of two opposite exponentials, so it lands in two bins of n / 2: for n =
// 64, bins 5 and 59 hold 32 each. The two bins stay distinct only while n is above 10.
const KnownSpectrum KnownSpectra[] = {
    {"impulse", [](size_t j, size_t) { return j == 0 ? 1.0 : 0.0; },
     [](size_t, size_t) { return Complex(1.0, 0.0); }},
    {"all ones", [](size_t, size_t) { return 1.0; },
     [](size_t k, size_t n) { return Complex(k == 0 ? double(n) : 0.0, 0.0); }},
    {"cosine at bin 5", [](size_t j, size_t n) { return std::cos(2 * Pi * 5.0 * double(j) / double(n)); },
     [](size_t k, size_t n) { return Complex(k == 5 || k == n - 5 ? n / 2.0 : 0.0, 0.0); }},
};

TEST(Fft, KnownSpectra) {
    for (const KnownSpectrum& c : KnownSpectra) {
        for (size_t n : {64u, 4096u, 8192u}) {
            std::vector<float> x(n);
            for (size_t j = 0; j < n; ++j) x[j] = float(c.signal(j, n));
            CFft fft;
            fft.Transform(x.data(), uint32_t(n), uint32_t(n), +1);
            ASSERT_NE(fft.Buffer, nullptr);
            // Single-precision rounding of sums of n terms of size 1.
            const double tolerance = 1e-5 * double(n);
            // For n = 8192 the tolerance is 0.08192, small beside cosine peaks of 4096 but loose
            // for impulse bins of 1, which the exact comparison further down covers.
            for (size_t k = 0; k < n; ++k)
                ASSERT_LE(std::abs(Bin(fft, k) - c.bin(k, n)), tolerance) << c.name << " n " << n << " bin " << k;
        }
    }
    // An impulse passes through the butterflies untouched: every bin exactly 1 + 0i.
    std::vector<float> impulse(8192, 0.0f);
    impulse[0] = 1.0f;
    CFft fft;
    fft.Transform(impulse.data(), 8192, 8192, +1);
    // Equality treats 0.0 and -0.0 as the same, so the sign of a zero imaginary part is left open.
    for (size_t k = 0; k < 8192; ++k) ASSERT_EQ(Bin(fft, k), Complex(1.0, 0.0)) << k;
}

TEST(Fft, SinglePointIsTheFirstValue) {
    const float value[] = {-3.5f};
    CFft fft;
    fft.Transform(value, 1, 1, +1);
    ASSERT_EQ(fft.BufferLength, 2u);
    EXPECT_EQ(fft.Buffer[0], -3.5f);
    EXPECT_EQ(fft.Buffer[1], 0.0f);
    // The same object still holds -3.5 from the call above, so a count of 0 must overwrite the old
    // bin and not merely skip the input.
    fft.Transform(value, 0, 1, +1);
    EXPECT_EQ(fft.Buffer[0], 0.0f);
    EXPECT_EQ(fft.Buffer[1], 0.0f);
}

// Input is read only below both count and length: NaN guards beyond either
// limit must leave no trace, and a short input equals the zero-padded one.
TEST(Fft, ReadsOnlyBelowCountAndLength) {
    constexpr uint32_t n = 1024;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        uint32_t count;
    } cases[] = {{0}, {1}, {300}, {n - 1}, {n}, {n + 64}};
    for (const Case& c : cases) {
        // The smaller limit decides: count 300 puts NaN at 300 to 1087, while count 1088 is cut to
        // 1024 and leaves NaN at 1024 to 1087. The input has n + 64 floats so that even the
        // largest count stays inside it.
        const uint32_t valid = std::min(c.count, n);
        std::vector<float> guarded = RandomInput(n + 64, 7);
        for (uint32_t j = valid; j < guarded.size(); ++j) guarded[j] = nan;
        std::vector<float> padded(guarded.begin(), guarded.begin() + n);
        // The copy was taken after the guards were set, so its NaN values below n have to be
        // turned into zeros here.
        for (uint32_t j = valid; j < n; ++j) padded[j] = 0.0f;

        CFft got, want;
        got.Transform(guarded.data(), c.count, n, +1);
        want.Transform(padded.data(), n, n, +1);
        for (uint32_t f = 0; f < 2 * n; ++f) {
            // NaN survives additions and multiplications, so one stray read shows up in the
            // output. It would fail the equality below as well, but this check names the cause.
            ASSERT_FALSE(std::isnan(got.Buffer[f])) << "count " << c.count << " float " << f;
            ASSERT_EQ(got.Buffer[f], want.Buffer[f]) << "count " << c.count << " float " << f;
        }
    }
}

TEST(Fft, EmptyCountGivesZeroBins) {
    CFft fft;
    // A null input is acceptable here only because a count of 0 means that no element is read.
    fft.Transform(nullptr, 0, 256, +1);
    ASSERT_EQ(fft.BufferLength, 512u);
    for (uint32_t f = 0; f < 512; ++f) ASSERT_EQ(fft.Buffer[f], 0.0f) << f;
}

// Only the sign of the direction matters.
TEST(Fft, DirectionSelectsTheExponentSign) {
    const std::vector<float> x = StructuredInput(512);
    CFft positive, negative;
    positive.Transform(x.data(), 512, 512, +1);
    negative.Transform(x.data(), 512, 512, -1);
    for (uint32_t k = 0; k < 512; ++k) {
        // Real input: the negative exponent gives the conjugate.
        ASSERT_NEAR(Bin(negative, k).real(), Bin(positive, k).real(), 1e-3) << k;
        ASSERT_NEAR(Bin(negative, k).imag(), -Bin(positive, k).imag(), 1e-3) << k;
    }
    // Sizes other than 1 must not scale or alter anything, so the results are compared exactly
    // with those of +1 or -1.
    for (int direction : {2, 1000, -3, -1000}) {
        CFft other;
        other.Transform(x.data(), 512, 512, direction);
        const CFft& same = direction < 0 ? negative : positive;
        for (uint32_t f = 0; f < 1024; ++f) ASSERT_EQ(other.Buffer[f], same.Buffer[f]) << direction;
    }
}

TEST(Fft, SwapExchangesTwoFloats) {
    float a = 1.5f, b = -2.25f;
    FftTesting::Swap(&a, &b);
    EXPECT_EQ(a, -2.25f);
    EXPECT_EQ(b, 1.5f);
}

namespace {

// Counts the buffers the transform allocates; can also refuse them.
int Allocations = 0;
bool RefuseAllocation = false;

// The call is counted before it may be refused, so a failed attempt also adds one.
float* CountingAllocator(uint32_t floats) {
    ++Allocations;
    return RefuseAllocation ? nullptr : AllocateFftBuffer(floats);
}

// GoogleTest builds a new fixture object, and so a new Tables, for each test, but the two
// file-level variables outlive it. SetUp therefore resets them, and installs the allocator before
// a test makes its first transform.
class FftAllocation : public testing::Test {
protected:
    void SetUp() override {
        Allocations = 0;
        RefuseAllocation = false;
        FftTesting::UseAllocator(Tables, CountingAllocator);
    }

    // The tables every transform here is made with, and so its allocator.
    CFftTableCache Tables;
};

}  // namespace

TEST_F(FftAllocation, SameLengthReusesTheBufferAndAnotherReplacesIt) {
    const std::vector<float> x = RandomInput(4096, 3);
    CFft fft;
    EXPECT_EQ(fft.Buffer, nullptr);
    EXPECT_EQ(fft.BufferLength, 0u);

    fft.Transform(x.data(), 4096, 4096, +1, Tables);
    float* first = fft.Buffer;
    fft.Transform(x.data(), 4096, 4096, +1, Tables);
    EXPECT_EQ(fft.Buffer, first);
    EXPECT_EQ(fft.BufferLength, 8192u);
    EXPECT_EQ(Allocations, 1);

    // A shorter length also needs a new buffer, although the old one would be large enough. Going
    // back to 4096 then allocates a third time, since the first buffer was not kept.
    fft.Transform(x.data(), 2048, 2048, +1, Tables);
    EXPECT_EQ(fft.BufferLength, 4096u);
    EXPECT_EQ(Allocations, 2);
    fft.Transform(x.data(), 4096, 4096, +1, Tables);
    EXPECT_EQ(fft.BufferLength, 8192u);
    EXPECT_EQ(Allocations, 3);
}

TEST_F(FftAllocation, FailedAllocationLeavesTheObjectEmpty) {
    const std::vector<float> x = RandomInput(256, 5);
    CFft fft;
    fft.Transform(x.data(), 256, 256, +1, Tables);
    ASSERT_NE(fft.Buffer, nullptr);

    RefuseAllocation = true;
    // The length has to differ from the 256 before it: an equal length would reuse the buffer and
    // never reach the refusing allocator.
    fft.Transform(x.data(), 512, 512, +1, Tables);
    EXPECT_EQ(fft.Buffer, nullptr);
    EXPECT_EQ(fft.BufferLength, 0u);

    // The next call that can allocate works normally again.
    RefuseAllocation = false;
    fft.Transform(x.data(), 256, 256, +1, Tables);
    ASSERT_NE(fft.Buffer, nullptr);
    EXPECT_EQ(fft.BufferLength, 512u);
}

TEST_F(FftAllocation, LengthsThatAreNoPowerOfTwoAreRejected) {
    const std::vector<float> x = RandomInput(8192, 9);
    // 0x80000000 is 2^31, but twice that is 2^32, which a four-byte BufferLength cannot hold.
    for (uint32_t length : {0u, 3u, 6u, 1000u, 4095u, 8191u, 0x80000000u, 0xFFFFFFFFu}) {
        for (bool hadBuffer : {false, true}) {
            CFft fft;
            // With a buffer already present, a rejected length must also drop it. The count is
            // taken after this call, so that only the rejected one is measured.
            if (hadBuffer) fft.Transform(x.data(), 64, 64, +1, Tables);
            const int before = Allocations;
            fft.Transform(x.data(), 8192, length, +1, Tables);
            EXPECT_EQ(fft.Buffer, nullptr) << length;
            EXPECT_EQ(fft.BufferLength, 0u) << length;
            EXPECT_EQ(Allocations, before) << length;
        }
    }
}
