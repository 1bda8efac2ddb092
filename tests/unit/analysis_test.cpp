/*
 * Checks the block analysis by feeding it synthetic 16-bit sound and reading what it leaves in the
 * shared output: the spectrum line, the scope samples, the live line, their flags and the lock.
 * The fixture fills the history arrays with sentinels before a test, so a block that was dropped
 * can be told from one that wrote zeros. Expected spectra come from a slow double-precision
 * transform that shares no code with the one under test. At the end the global allocation
 * operators are replaced for the whole test program, so that one test can count allocations.
 */
#include "analysis/BlockAnalysis.h"
#include "analysis/BlockAnalysisTesting.h"
#include "analysis/fft/Fft.h"
#include "analysis/fft/FftTesting.h"
#include "analysis/spectrum/SpectrumSteps.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
// The sentinels are values a result does not take: a magnitude is not negative, and -99999 lies
// outside the 16-bit sample range. -7.5 is exact in binary, so comparing it with == is reliable.
constexpr float SpectrumSentinel = -7.5f;
constexpr int32_t ScopeSentinel = -99999;

// A sine at 48000 samples a second, rounded to the nearest integer; 12000 Hz gives 0, A, 0, -A for
// amplitude A. The amplitude has to stay within 32767 to fit the sample type. A negative count
// gives an empty block.
std::vector<int16_t> Tone(int32_t count, double hertz, double amplitude) {
    std::vector<int16_t> s(size_t(std::max(count, 0)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(std::lround(amplitude * std::sin(2 * Pi * hertz * double(i) / 48000.0)));
    return s;
}

// White noise over the full 16-bit range. The fixed seed repeats the same block on each run with
// one standard library; another library's distribution may draw different values, so tests must
// not rely on particular samples. The count must not be negative.
std::vector<int16_t> Noise(int32_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(-32768, 32767);
    std::vector<int16_t> s(static_cast<size_t>(count));
    for (auto& v : s) v = int16_t(dist(rng));
    return s;
}

// The expected line computed independently in double precision: the window
// over the L samples received, a direct DFT of the first n windowed samples,
// their magnitudes and, with autoGain, the two gain steps.
std::vector<double> ReferenceLine(const std::vector<int16_t>& samples, int32_t n, bool autoGain) {
    // The window and the peak cover the samples received, up to 8192, even when the transform
    // takes fewer. With 8192 received and n = 4096 the transform therefore sees only the rising
    // half of the window, while a peak in the second half still counts for the gain.
    const size_t received = std::min<size_t>(samples.size(), 8192);
    std::vector<double> x(static_cast<size_t>(n), 0.0);
    int32_t peak = 0;
    for (size_t i = 0; i < received; ++i) {
        // The divisor is the received count, not n: for 8192 samples the weight is 0.08 at sample
        // 0 and 1.0 at sample 4096. A 1000-sample block gets a whole window of its own and zeros
        // after it.
        const double w = 0.54 - 0.46 * std::cos(2 * Pi * double(i) / double(received));
        if (i < x.size()) x[i] = samples[i] * w;
        peak = std::max(peak, std::abs(int32_t{samples[i]}));
    }
    std::vector<std::complex<double>> twiddle(static_cast<size_t>(n));
    for (int32_t m = 0; m < n; ++m) twiddle[size_t(m)] = std::polar(1.0, 2 * Pi * m / n);
    std::vector<double> line(static_cast<size_t>(n));
    double max = 0.0;
    for (int32_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0.0;
        // The mask wraps the twiddle index, which needs n to be a power of two: with n = 4096 a
        // product of 5000 becomes 904. The sign of the angle does not matter here, since only
        // magnitudes of a real signal are kept.
        for (size_t j = 0; j < std::min(received, x.size()); ++j) sum += x[j] * twiddle[(j * size_t(k)) & size_t(n - 1)];
        line[size_t(k)] = std::abs(sum);
        max = std::max(max, line[size_t(k)]);
    }
    if (autoGain) {
        // Both factors come from values measured before any scaling. A tallest bin of 508000 gives
        // g = 0.5 and a peak of 16000 gives f = 0.5, so the line ends at a quarter. A bin of
        // exactly 254000 or a peak of exactly 500 changes nothing.
        const double g = max > 254000.0 ? 254000.0 / max : 1.0;
        const double f = peak > 500 ? peak / 32000.0 : 1.0;
        for (double& v : line) v *= g * f;
    }
    return line;
}

// Each test starts from a record as the running program holds it after the
// device set-up, and leaves it as it was at load time.
class AnalysisTest : public testing::Test {
protected:
    // Tests with several cases also call this by hand between them, to bring back the sentinels
    // and lower the flags. It resets the work mode and the spectrum width too, so a case has to
    // set its own values after the call.
    void SetUp() override {
        AppOutput().SpectrumLine.assign(size_t(App.FftSize), SpectrumSentinel);
        AppOutput().ScopeSamples.assign(size_t(App.FftSize), ScopeSentinel);
        App.WorkMode = 1;
        App.LargeSpectrum = 0;
        BlockAnalysisTesting::SetAutoGain(Analysis, true);
        AppOutput().GeometryBusy = 0;
        AppOutput().GeometryDirty = 0;
        AppOutput().LiveLine.assign(size_t(App.FftSize), 0.0f);
        AppOutput().LiveDirty = 0;
    }
    void TearDown() override {
        AppOutput().SpectrumLine = {};
        AppOutput().LiveLine = {};
        AppOutput().LiveDirty = 0;
        AppOutput().ScopeSamples = {};
        App.WorkMode = 1;
        App.LargeSpectrum = 1;
        AppOutput().GeometryBusy = 0;
        AppOutput().GeometryDirty = 0;
    }

    void Analyse(const std::vector<int16_t>& s) { Analysis.AnalyseBlock(s.data(), int32_t(s.size())); }
    // Reading the flag does not lower it. A test that expects 0 after an earlier block has to
    // clear it first.
    static int32_t Dirty() { return AppOutput().GeometryDirty.load(); }
    // Also true for an empty array, so tests that take the arrays away check their sizes as well.
    static bool SpectrumUntouched() {
        return std::all_of(AppOutput().SpectrumLine.begin(), AppOutput().SpectrumLine.end(),
                           [](float v) { return v == SpectrumSentinel; });
    }
    static bool ScopeUntouched() {
        return std::all_of(AppOutput().ScopeSamples.begin(), AppOutput().ScopeSamples.end(),
                           [](int32_t v) { return v == ScopeSentinel; });
    }

    // The test's own, as the capture thread's sample stream holds one.
    CBlockAnalysis Analysis{App.Analysis};
};

struct SpectrumCase {
    const char* name;
    std::vector<int16_t> samples;
    // Nonzero halves the transform from 8192 to 4096 points.
    int32_t largeSpectrum;
    int32_t autoGain;
};

}  // namespace

TEST_F(AnalysisTest, AFreshAnalysisNormalisesTheGain) { EXPECT_TRUE(BlockAnalysisTesting::AutoGain(Analysis)); }

TEST_F(AnalysisTest, SpectrumMatchesAnIndependentComputation) {
    const SpectrumCase cases[] = {
        {"short noise block, raw, full length", Noise(1000, 1), 0, 0},
        {"half block, quiet tone, full length", Tone(4096, 1234.5, 400.0), 0, 1},
        {"half block, tone, raw, half length", Tone(4096, 3000.0, 9000.0), 1, 0},
        {"full block, loud tone, half length", Tone(8192, 1000.0, 30000.0), 1, 1},
        {"full block, noise, full length", Noise(8192, 2), 0, 1},
    };
    for (const SpectrumCase& c : cases) {
        // Without this reset the flag raised by the previous case would satisfy the check for 1
        // below.
        SetUp();
        App.LargeSpectrum = c.largeSpectrum;
        BlockAnalysisTesting::SetAutoGain(Analysis, c.autoGain != 0);
        Analyse(c.samples);
        const int32_t n = c.largeSpectrum ? 4096 : 8192;
        const std::vector<double> want = ReferenceLine(c.samples, n, c.autoGain != 0);
        const double tallest = *std::max_element(want.begin(), want.end());
        for (int32_t k = 0; k < n; ++k)
            ASSERT_NEAR(AppOutput().SpectrumLine[size_t(k)], want[size_t(k)], 2e-6 * tallest) << c.name << ", bin " << k;
        // The flag must be up although nobody is reading, since the finished row is what the
        // geometry has to pick up.
        EXPECT_EQ(Dirty(), 1) << c.name;
        EXPECT_TRUE(ScopeUntouched()) << c.name;
    }
}

// With the wide spectrum only the first half of the window enters the
// transform; the second half of the line keeps the windowed samples.
TEST_F(AnalysisTest, WideSpectrumKeepsTheWindowedSamplesAboveTheTransform) {
    App.LargeSpectrum = 1;
    const std::vector<int16_t> s = Noise(8192, 4);
    Analyse(s);
    // The gain is on in this test, yet the expected values carry no gain factor: the two gain
    // steps must stop at the 4096 entries of the transform.
    for (size_t i = 4096; i < 8192; ++i) {
        const double w = 0.54 - 0.46 * std::cos(2 * Pi * double(i) / 8192.0);
        ASSERT_FLOAT_EQ(AppOutput().SpectrumLine[i], float(s[i] * w)) << i;
    }
}

TEST_F(AnalysisTest, ToneAt1000HzPeaksAtItsBin) {
    struct Case {
        int32_t largeSpectrum;
        // The bin is the frequency times n / 48000, rounded: 1000 × 8192 / 48000 = 170.7 gives
        // 171, and with 4096 points 85.3 gives 85.
        int32_t bin;
    } cases[] = {{0, 171}, {1, 85}};
    const std::vector<int16_t> tone = Tone(8192, 1000.0, 12000.0);
    for (const Case& c : cases) {
        App.LargeSpectrum = c.largeSpectrum;
        Analyse(tone);
        const int32_t n = c.largeSpectrum ? 4096 : 8192;
        const auto first = AppOutput().SpectrumLine.begin();
        // Only the lower half is searched. The spectrum of real samples is mirrored, so bin n -
        // 171 is as tall as bin 171 and rounding could make it the maximum.
        EXPECT_EQ(std::max_element(first, first + n / 2) - first, c.bin) << "n " << n;
    }
}

// An impulse at the start of the block gives the same magnitude in every bin,
// sample × w(0), so the peak step of the gain is seen exactly.
TEST_F(AnalysisTest, PeakOfTheBlockScalesQuietAndLoudBlocks) {
    // The samples sit on both sides of the quiet limit, with both signs. -32768 has the peak
    // 32768, which no int16_t holds, so the absolute value must be taken in a wider type; its
    // factor is 32768 / 32000 = 1.024.
    struct Case {
        int16_t sample;
        float factor;
    } cases[] = {
        {500, 1.0f},
        {-500, 1.0f},
        {501, float(501 / 32000.0)},
        {-501, float(501 / 32000.0)},
        {32767, float(32767 / 32000.0)},
        {-32768, 1.024f},
    };
    App.LargeSpectrum = 1;
    for (const Case& c : cases) {
        std::vector<int16_t> s(8192, 0);
        s[0] = c.sample;
        Analyse(s);
        // Even the loudest sample gives only about 2621 here, far below the 254000 ceiling, so the
        // peak step acts alone. The product is formed in double and then narrowed, because the
        // comparison below is exact.
        const float magnitude = std::abs(float(c.sample * (0.54 - 0.46)));
        const float want = c.factor == 1.0f ? magnitude : magnitude * c.factor;
        for (size_t k = 0; k < 4096; ++k) ASSERT_EQ(AppOutput().SpectrumLine[k], want) << c.sample << ", bin " << k;
    }
}

TEST(GainNormalisation, CeilingAndPeakSteps) {
    struct Case {
        const char* name;
        // The tallest bin and the peak are handed to NormaliseGain as arguments, so a case can
        // pair values that no real block would give together.
        float max;
        int32_t peak;
        float g;  // 1 when the ceiling step leaves the line alone
        float f;  // 1 when the peak step is skipped
    } cases[] = {
        {"tallest bin below the ceiling", 100000.0f, 0, 1.0f, 1.0f},
        {"tallest bin exactly at the ceiling", 254000.0f, 0, 1.0f, 1.0f},
        {"tallest bin twice the ceiling", 508000.0f, 0, 0.5f, 1.0f},
        {"tallest bin above the ceiling", 300000.0f, 0, float(254000.0 / 300000.0), 1.0f},
        {"silent line", 0.0f, 0, 1.0f, 1.0f},
        {"peak at the quiet limit", 1000.0f, 500, 1.0f, 1.0f},
        {"peak just above the quiet limit", 1000.0f, 501, 1.0f, float(501 / 32000.0)},
        {"full-scale negative peak", 1000.0f, 32768, 1.0f, 1.024f},
        {"both steps", 508000.0f, 16000, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // The zero entry must stay zero, and the tiny one shows that scaling reaches small bins as
        // well as the tallest.
        std::vector<float> line = {c.max, c.max / 2, 3.0f, 0.0f, 1e-3f};
        const std::vector<float> before = line;
        NormaliseGain(line.data(), int32_t(line.size()), c.max, c.peak);
        for (size_t k = 0; k < line.size(); ++k) {
            float want = before[k];
            if (c.g != 1.0f) want = want * c.g;
            if (c.f != 1.0f) want = want * c.f;
            EXPECT_EQ(line[k], want) << c.name << ", entry " << k;
        }
    }
}

TEST_F(AnalysisTest, SilentAndEmptyBlocksGiveZerosAndRaiseTheFlag) {
    const std::vector<int16_t> silence(8192, 0);
    struct Case {
        int32_t mode;
        int32_t largeSpectrum;
        // Null is paired only with counts of zero or less. A negative count is expected to behave
        // as an empty block, and an empty block still makes a row of zeros and raises the flag.
        const int16_t* samples;
        int32_t count;
    } cases[] = {
        {1, 0, silence.data(), 8192}, {1, 1, silence.data(), 8192}, {0, 0, silence.data(), 8192},
        {1, 0, silence.data(), 0},    {1, 1, nullptr, 0},           {1, 0, silence.data(), -5},
        {2, 0, silence.data(), 8192}, {2, 1, silence.data(), 0},    {2, 0, nullptr, -5},
    };
    for (const Case& c : cases) {
        SetUp();
        App.WorkMode = c.mode;
        App.LargeSpectrum = c.largeSpectrum;
        Analysis.AnalyseBlock(c.samples, c.count);
        EXPECT_EQ(Dirty(), 1) << "mode " << c.mode << " count " << c.count;
        // Mode 2 writes the scope array alone; modes 0 and 1 both write the spectrum line alone.
        // The other array must keep its sentinels.
        if (c.mode == 2) {
            EXPECT_TRUE(std::all_of(AppOutput().ScopeSamples.begin(), AppOutput().ScopeSamples.end(), [](int32_t v) { return v == 0; }));
            EXPECT_TRUE(SpectrumUntouched());
        } else {
            EXPECT_TRUE(std::all_of(AppOutput().SpectrumLine.begin(), AppOutput().SpectrumLine.end(), [](float v) { return v == 0.0f; }))
                << "mode " << c.mode << " count " << c.count;
            EXPECT_TRUE(ScopeUntouched());
        }
    }
}

TEST_F(AnalysisTest, OscilloscopeCopiesTheSamplesAndZeroesTheRest) {
    App.WorkMode = 2;
    // The short block comes first, while the array still holds sentinels, so its zero tail must
    // really have been written. The block of 9000 is cut at 8192 and must not make the array grow.
    for (int32_t count : {4096, 8192, 9000}) {
        std::vector<int16_t> s = Noise(count, unsigned(count));
        // The two extremes of the sample type show that widening to 32 bits keeps the sign and the
        // full range.
        s[0] = -32768;
        s[1] = 32767;
        Analyse(s);
        for (int32_t i = 0; i < 8192; ++i)
            ASSERT_EQ(AppOutput().ScopeSamples[size_t(i)], i < count ? int32_t{s[size_t(i)]} : 0) << count << ", " << i;
        EXPECT_EQ(AppOutput().ScopeSamples.size(), 8192u);
        EXPECT_TRUE(SpectrumUntouched());
        EXPECT_EQ(Dirty(), 1);
    }
}

// A live row that would begin while the geometry reads the arrays is skipped
// at once, before its transform; a history row waits for the read and is kept.
TEST_F(AnalysisTest, WhileGeometryReadsTheLiveRowIsSkippedAndTheHistoryRowWaits) {
    const std::vector<int16_t> tone = Tone(8192, 1000.0, 8000.0);
    for (int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        App.WorkMode = mode;
        // SetUp leaves zeros in the live line; sentinels are needed here to show that the skipped
        // call wrote nothing.
        AppOutput().LiveLine.assign(size_t(App.FftSize), SpectrumSentinel);
        {
            const CAnalysisRead reading(App.Analysis);
            // This thread holds the read itself, so a live call that waited for the lock would
            // never come back.
            EXPECT_FALSE(Analysis.AnalyseLive(tone.data(), int32_t(tone.size())));
        }
        EXPECT_TRUE(SpectrumUntouched());
        EXPECT_TRUE(ScopeUntouched());
        EXPECT_EQ(AppOutput().LiveLine, std::vector<float>(size_t(App.FftSize), SpectrumSentinel));
        EXPECT_FALSE(App.Analysis.TakeLiveDirty());
        EXPECT_EQ(Dirty(), 0);

        // Declared outside the block so that the read ends before the join. Joining while the read
        // is held would wait forever, as the capture thread is itself waiting for the lock.
        std::thread capture;
        {
            const CAnalysisRead reading(App.Analysis);
            capture = std::thread([&] { Analyse(tone); });
            // Whether or not the block has reached the lock yet, nothing of it shows.
            EXPECT_TRUE(SpectrumUntouched());
            EXPECT_TRUE(ScopeUntouched());
        }
        capture.join();
        EXPECT_EQ(Dirty(), 1);
        EXPECT_FALSE(mode == 2 ? ScopeUntouched() : SpectrumUntouched());
        // The history row has raised the flag and filled an array. The second mode needs both
        // reset, or its checks for 0 and for sentinels would fail.
        SetUp();
        App.WorkMode = mode;
    }
}

// The live row is the row AnalyseBlock makes of the same samples, in its own
// array; in the oscilloscope the live trace is the samples themselves.
TEST_F(AnalysisTest, TheLiveRowIsTheBlockRowOfTheSameSamples) {
    const std::vector<int16_t> sound = Noise(8192, 5);
    for (int32_t wide : {0, 1}) {
        App.LargeSpectrum = wide;
        Analyse(sound);
        // A copy, because the history array is refilled with sentinels next to show that the live
        // call leaves it alone.
        const std::vector<float> row = AppOutput().SpectrumLine;
        AppOutput().SpectrumLine.assign(size_t(App.FftSize), SpectrumSentinel);
        AppOutput().LiveLine.assign(size_t(App.FftSize), 0.0f);
        AppOutput().GeometryDirty = 0;
        EXPECT_TRUE(Analysis.AnalyseLive(sound.data(), int32_t(sound.size())));
        EXPECT_EQ(AppOutput().LiveLine, row) << wide;
        EXPECT_EQ(AppOutput().LiveLength, wide ? 4096 : 8192);
        // Takes the flag down as well as reading it, which is why the repeated row further on can
        // be checked against 0.
        EXPECT_TRUE(App.Analysis.TakeLiveDirty());
        EXPECT_TRUE(SpectrumUntouched()) << "the live row went into the history row's array";
        EXPECT_EQ(Dirty(), 0);
    }
    // The same row again owes no frame.
    EXPECT_FALSE(Analysis.AnalyseLive(sound.data(), int32_t(sound.size())));
    EXPECT_EQ(AppOutput().LiveDirty.load(), 0);

    App.WorkMode = 2;
    EXPECT_TRUE(Analysis.AnalyseLive(sound.data(), int32_t(sound.size())));
    EXPECT_EQ(AppOutput().ScopeSamples, std::vector<int32_t>(sound.begin(), sound.end()));
    // In the oscilloscope the live trace shares the scope array and raises the geometry flag,
    // unlike the live spectrum row, which has an array and a flag of its own.
    EXPECT_EQ(Dirty(), 1);
    AppOutput().GeometryDirty = 0;
    EXPECT_FALSE(Analysis.AnalyseLive(sound.data(), int32_t(sound.size())));
    EXPECT_EQ(Dirty(), 0);
}

TEST_F(AnalysisTest, BlockMeetingUnsizedArraysIsDropped) {
    struct Case {
        int32_t mode;
        size_t spectrumSize;
        size_t scopeSize;
    } cases[] = {{1, 0, 8192}, {1, 8191, 8192}, {0, 100, 0}, {2, 8192, 0}, {2, 0, 4096}};
    const std::vector<int16_t> tone = Tone(8192, 1000.0, 8000.0);
    for (const Case& c : cases) {
        SetUp();
        App.WorkMode = c.mode;
        AppOutput().SpectrumLine.assign(c.spectrumSize, SpectrumSentinel);
        AppOutput().ScopeSamples.assign(c.scopeSize, ScopeSentinel);
        Analyse(tone);
        EXPECT_EQ(Dirty(), 0) << "mode " << c.mode;
        // The analysis must neither grow nor shrink the arrays; sizing them is left to others.
        EXPECT_EQ(AppOutput().SpectrumLine.size(), c.spectrumSize);
        EXPECT_EQ(AppOutput().ScopeSamples.size(), c.scopeSize);
        EXPECT_TRUE(SpectrumUntouched());
        EXPECT_TRUE(ScopeUntouched());
    }
}

// The transform keeps its buffer for the next block of the same length; a new
// length (the wide spectrum switched) needs new memory, and without it the block
// is dropped. The next block with memory is analysed again.
TEST_F(AnalysisTest, BlockIsDroppedWhenTheTransformHasNoMemory) {
    const std::vector<int16_t> tone = Tone(8192, 1000.0, 8000.0);
    // The first block gives the transform a buffer for 4096 points. The failing allocator comes in
    // only after that, so it is the change to 8192 points that meets it.
    App.LargeSpectrum = 1;
    Analyse(tone);
    AppOutput().GeometryDirty = 0;
    AppOutput().SpectrumLine.assign(App.FftSize, SpectrumSentinel);
    FftTesting::UseAllocator(BlockAnalysisTesting::Tables(Analysis), [](uint32_t) -> float* { return nullptr; });
    App.LargeSpectrum = 0;
    Analyse(tone);
    EXPECT_TRUE(SpectrumUntouched());
    EXPECT_EQ(Dirty(), 0);
    FftTesting::UseAllocator(BlockAnalysisTesting::Tables(Analysis), AllocateFftBuffer);
    // The same length as the block just dropped: a failed allocation must not leave the transform
    // believing that it is ready for 8192 points.
    Analyse(tone);
    EXPECT_EQ(Dirty(), 1);
}

// Both have constant initial values, so they are ready before any dynamic initialisation. That
// matters because operator new reads them and may run while other globals are being built.
std::atomic<int> Allocations{0};
std::atomic<bool> CountingAllocations{false};

// Blocks from the capture thread take no memory once the first block of a
// length has: the transform, its tables, the window weights and the work line
// are kept.
TEST_F(AnalysisTest, ABlockAllocatesNothingOnceTheFirstHas) {
    const std::vector<int16_t> tone = Tone(8192, 1000.0, 8000.0);
    for (int32_t wide : {1, 0}) {
        App.LargeSpectrum = wide;
        App.WorkMode = 1;
        // The warm-up block, free to allocate. It is repeated for each width, since the other
        // length needs memory of its own.
        Analyse(tone);
        Allocations = 0;
        CountingAllocations = true;
        for (int block = 0; block < 5; ++block) Analyse(tone);
        // Counting ends before the checks, as the test framework may allocate. The counter sees
        // operator new on whichever thread calls it, but not direct calls to malloc.
        CountingAllocations = false;
        EXPECT_EQ(Allocations.load(), 0) << "wide " << wide;
        EXPECT_EQ(Dirty(), 1);
    }
}

TEST_F(AnalysisTest, ClearZeroesTheOutputWithoutRaisingTheFlag) {
    // SetUp has left sentinels in both arrays, so zeros afterwards can only come from this call.
    ClearAnalysis();
    EXPECT_TRUE(std::all_of(AppOutput().SpectrumLine.begin(), AppOutput().SpectrumLine.end(), [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(std::all_of(AppOutput().ScopeSamples.begin(), AppOutput().ScopeSamples.end(), [](int32_t v) { return v == 0; }));
    EXPECT_EQ(AppOutput().SpectrumLine.size(), size_t(App.FftSize));
    EXPECT_EQ(Dirty(), 0);

    // Arrays that are not sized yet are left alone.
    AppOutput().SpectrumLine = {};
    AppOutput().ScopeSamples = {};
    ClearAnalysis();
    EXPECT_TRUE(AppOutput().SpectrumLine.empty() && AppOutput().ScopeSamples.empty());
}

TEST_F(AnalysisTest, GeometryReadRaisesTheFlagAndHoldsTheLock) {
    // Tries the lock from a second thread, because try_lock on a standard mutex is undefined for
    // the thread that already owns it. A lock it gets is given back at once, and the join makes
    // the result ready to read.
    auto lockIsFree = [] {
        bool free = false;
        std::thread probe([&] {
            free = AppOutput().AnalysisLock.try_lock();
            if (free) AppOutput().AnalysisLock.unlock();
        });
        probe.join();
        return free;
    };
    {
        // The guard's lifetime is the read: its constructor raises the flag and takes the lock,
        // and the end of the block undoes both.
        const CAnalysisRead reading(App.Analysis);
        EXPECT_EQ(AppOutput().GeometryBusy.load(), 1);
        EXPECT_FALSE(lockIsFree());
    }
    EXPECT_EQ(AppOutput().GeometryBusy.load(), 0);
    EXPECT_TRUE(lockIsFree());
}

// Every allocation of the test program, counted while a test asks for it. (GCC
// sees malloc behind new once these are inlined and warns at every delete.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    // Relaxed order is enough, as the flag guards no other data and the increment is atomic by
    // itself. Nothing here may allocate, or the operator would call itself.
    if (CountingAllocations.load(std::memory_order_relaxed)) ++Allocations;
    // malloc(0) may return null, which would pass for a lack of memory, so a request for no bytes
    // asks for one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is counted once and not twice.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (CountingAllocations.load(std::memory_order_relaxed)) ++Allocations;
    // This form reports failure by returning null instead of throwing.
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Memory from every form above comes from malloc, so each delete has to hand it to free. The sized
// forms ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
