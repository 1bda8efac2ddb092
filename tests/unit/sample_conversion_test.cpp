/*
 * Tests the conversion of captured audio, in several encodings, rates and channel counts, into
 * mono 16-bit blocks of fixed length at 48000 Hz. Each test starts a converter with a stream
 * format, feeds it interleaved frames and gathers the finished blocks through a callback; a later
 * start begins a new stream. The first tests compare exact samples: formats refused, channel
 * averaging, rounding, limits, silence and the cutting into blocks. The later ones feed generated
 * sines and measure in decibels how far the output is from the ideal sine, or how much is left of
 * a tone that should vanish. One test drives the resampler alone, and the last finds the tone's
 * place in a spectrum.
 */
#include "capture/core/SampleConversion.h"

#include "analysis/fft/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// Everything the converter handed on, block after block.
struct Collected {
    // The blocks joined end to end; samples still waiting for a full block inside the converter
    // are not among them.
    std::vector<int16_t> Samples;
    int32_t Blocks = 0;
    int32_t LastCount = 0;
};

// The block callback given to Feed. It copies the samples out during the call, so the block's
// memory need not outlive it; `context` must point to a Collected, since the cast cannot check
// that.
void Collect(const int16_t* samples, int32_t count, void* context) {
    auto* collected = static_cast<Collected*>(context);
    collected->Samples.insert(collected->Samples.end(), samples, samples + count);
    ++collected->Blocks;
    collected->LastCount = count;
}

// Runs one whole stream through a fresh converter in a single Feed. `Sample` must be the type that
// format.Encoding names, which nothing here checks, and Channels must not be 0, since it divides
// the sample count into frames. Up to blockLength - 1 outputs at the end are not returned, so
// callers choose a short block when they need nearly all of them.
template <typename Sample>
Collected ConvertAll(const StreamFormat& format, const std::vector<Sample>& frames, int32_t blockLength) {
    CSourceConverter converter(blockLength);
    Collected collected;
    EXPECT_TRUE(converter.Start(format));
    converter.Feed(frames.data(), static_cast<int32_t>(frames.size()) / format.Channels, false, Collect, &collected);
    return collected;
}

// A tone of amplitude `amplitude` (full scale 1) at `frequency` Hz sampled at `rate`.
std::vector<float> Tone(double frequency, int32_t rate, int32_t frames, double amplitude, int32_t channels = 1) {
    // The count is widened before the multiplication so that it is done in size_t. Every channel
    // gets the same value, so the channels' mean is the tone itself whatever their number.
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    for (int32_t n = 0; n < frames; ++n) {
        const float value = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * n / rate));
        for (int32_t c = 0; c < channels; ++c) samples[static_cast<size_t>(n) * channels + c] = value;
    }
    return samples;
}

TEST(SampleConversion, StartRefusesWhatItCannotConvert) {
    struct Case {
        const char* what;
        StreamFormat format;
        bool accepted;
    };
    // The accepted limits stand next to values one step beyond them, so a bound moved by one in
    // either direction fails a case.
    const Case cases[] = {
        {"48 kHz mono 16-bit", {48000, 1, SampleEncoding::Int16}, true},
        {"44.1 kHz stereo float", {44100, 2, SampleEncoding::Float32}, true},
        {"96 kHz 7.1 32-bit", {96000, 8, SampleEncoding::Int32}, true},
        {"the lowest rate", {ConverterMinRate, 1, SampleEncoding::Int16}, true},
        {"the highest rate", {ConverterMaxRate, 1, SampleEncoding::Int16}, true},
        {"the most channels", {48000, ConverterMaxChannels, SampleEncoding::Float32}, true},
        {"an odd rate", {44101, 2, SampleEncoding::Float32}, true},
        {"rate 0", {0, 1, SampleEncoding::Int16}, false},
        {"a negative rate", {-48000, 1, SampleEncoding::Int16}, false},
        {"below the lowest rate", {ConverterMinRate - 1, 1, SampleEncoding::Int16}, false},
        {"above the highest rate", {ConverterMaxRate + 1, 1, SampleEncoding::Int16}, false},
        {"no channels", {48000, 0, SampleEncoding::Int16}, false},
        {"too many channels", {48000, ConverterMaxChannels + 1, SampleEncoding::Int16}, false},
        {"an unknown encoding", {48000, 1, static_cast<SampleEncoding>(7)}, false},
    };
    for (const Case& c : cases) {
        // A new converter for each case, so no answer can depend on a format started before.
        CSourceConverter converter(4);
        EXPECT_EQ(converter.Start(c.format), c.accepted) << c.what;
    }
}

TEST(SampleConversion, RefusedFormatFeedsNothingEvenAfterAGoodStream) {
    // With blocks of two, the one good sample leaves a block half full. Had the refused Start left
    // the old stream running, the four further samples would make five and hand on two blocks; the
    // count of 0 shows that neither the old format nor its partial block is used.
    CSourceConverter converter(2);
    Collected collected;
    ASSERT_TRUE(converter.Start({48000, 1, SampleEncoding::Int16}));
    const int16_t one[] = {5};
    converter.Feed(one, 1, false, Collect, &collected);
    EXPECT_FALSE(converter.Start({48000, 0, SampleEncoding::Int16}));
    const int16_t more[] = {6, 7, 8, 9};
    converter.Feed(more, 4, false, Collect, &collected);
    EXPECT_EQ(collected.Blocks, 0);
}

TEST(SampleConversion, ChannelsAreAveragedForEveryEncoding) {
    struct Case {
        const char* what;
        int32_t channels;
        std::vector<int16_t> int16;
        std::vector<int32_t> int32;
        std::vector<float> float32;
        std::vector<int16_t> expected;
    };
    // The same frames in each encoding: 16-bit values, those values times
    // 65536, and those values over 32768.
    auto asInt32 = [](std::vector<int16_t> v) {
        std::vector<int32_t> out;
        // Widened before multiplying: -32768 x 65536 is exactly the smallest int32_t, so no 16-bit
        // value overflows.
        for (int16_t s : v) out.push_back(int32_t{s} * 65536);
        return out;
    };
    auto asFloat = [](std::vector<int16_t> v) {
        std::vector<float> out;
        // Dividing by a power of two is exact here, as a float holds any 16-bit integer, so one
        // list of expected samples serves all three encodings.
        for (int16_t s : v) out.push_back(static_cast<float>(s) / 32768.0f);
        return out;
    };
    struct Frames {
        const char* what;
        int32_t channels;
        std::vector<int16_t> samples;
        std::vector<int16_t> expected;
    };
    // The rounding row has means of 1.5, 3.5 and -1.5, which must give 2, 4 and -2; rounding
    // halves upward would give -1 for the last. In the six-channel row the second frame is 2400 /
    // 6 = 400.
    const Frames frames[] = {
        {"mono passes unchanged", 1, {0, 1, -1, 32767, -32768, 1234}, {0, 1, -1, 32767, -32768, 1234}},
        {"stereo: the mean of left and right", 2, {100, 300, -100, -300, 32767, 32767, 1000, -1000}, {200, -200, 32767, 0}},
        {"stereo: one channel silent halves it", 2, {20000, 0, 0, -20000}, {10000, -10000}},
        {"stereo: a half rounds to even", 2, {1, 2, 3, 4, -1, -2}, {2, 4, -2}},
        {"three channels", 3, {30, 60, 90, -32768, -32768, -32768}, {60, -32768}},
        {"six channels, opposite phases", 6, {1000, -1000, 1000, -1000, 1000, -1000, 600, 600, 600, 600, 0, 0}, {0, 400}},
    };
    for (const Frames& f : frames) {
        // One expected sample per frame, and the same number as the block length: the whole row
        // comes out as one full block. A row whose two lists disagree in length would fail, or
        // leave its samples waiting.
        const int32_t count = static_cast<int32_t>(f.expected.size());
        const StreamFormat int16Format{48000, f.channels, SampleEncoding::Int16};
        const StreamFormat int32Format{48000, f.channels, SampleEncoding::Int32};
        const StreamFormat floatFormat{48000, f.channels, SampleEncoding::Float32};
        EXPECT_EQ(ConvertAll(int16Format, f.samples, count).Samples, f.expected) << f.what << ", 16-bit";
        EXPECT_EQ(ConvertAll(int32Format, asInt32(f.samples), count).Samples, f.expected) << f.what << ", 32-bit";
        EXPECT_EQ(ConvertAll(floatFormat, asFloat(f.samples), count).Samples, f.expected) << f.what << ", float";
    }
}

TEST(SampleConversion, FloatAndWideIntegersAreHeldToSixteenBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct FloatCase {
        const char* what;
        std::vector<float> frame;  // one stereo frame
        int16_t expected;
    };
    // Full scale up is 1.0 x 32768, one more than an int16_t holds, so it is limited to 32767,
    // while -32768 fits. The limit must come after the averaging: 1.8 and 0 have the mean 0.9, or
    // 29491, where limiting each channel first would give about half of full scale. Opposite
    // infinities add up to not-a-number, which takes the same path to 0 as a NaN in the input.
    const FloatCase floats[] = {
        {"full scale up", {1.0f, 1.0f}, 32767},
        {"full scale down", {-1.0f, -1.0f}, -32768},
        {"half scale", {0.5f, 0.5f}, 16384},
        {"above full scale", {1.5f, 1.5f}, 32767},
        {"far below", {-40.0f, -40.0f}, -32768},
        {"one channel over, mean inside", {1.8f, 0.0f}, 29491},
        {"positive infinity", {inf, 0.0f}, 32767},
        {"negative infinity", {-inf, 0.0f}, -32768},
        {"not a number is silence", {nan, 1.0f}, 0},
        {"infinities that cancel are silence", {inf, -inf}, 0},
        {"just under one step", {0.4f / 32768.0f, 0.4f / 32768.0f}, 0},
    };
    for (const FloatCase& c : floats) {
        // A block length of 1 lets the single frame out at once.
        const Collected got = ConvertAll(StreamFormat{48000, 2, SampleEncoding::Float32}, c.frame, 1);
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(got.Samples.size(), 1u) << c.what;
        EXPECT_EQ(got.Samples[0], c.expected) << c.what;
    }
    struct IntCase {
        const char* what;
        int32_t sample;
        int16_t expected;
    };
    // The largest value is 32767.99998 in 16-bit steps and would round up to 32768, so the limit
    // is needed for integers too. 5 x 65536 + 32767 is just under 5.5 and gives 5; with 40000 it
    // is about 5.61 and gives 6.
    const IntCase ints[] = {
        {"the largest 32-bit value", std::numeric_limits<int32_t>::max(), 32767},
        {"the smallest 32-bit value", std::numeric_limits<int32_t>::min(), -32768},
        {"the low 16 bits round away", 5 * 65536 + 32767, 5},
        {"over half a step rounds up", 5 * 65536 + 40000, 6},
        {"negative", -7 * 65536, -7},
    };
    for (const IntCase& c : ints) {
        const Collected got = ConvertAll(StreamFormat{48000, 1, SampleEncoding::Int32}, std::vector<int32_t>{c.sample}, 1);
        ASSERT_EQ(got.Samples.size(), 1u) << c.what;
        EXPECT_EQ(got.Samples[0], c.expected) << c.what;
    }
}

// Feeding the same frames in odd pieces gives the same samples as feeding
// them at once: blocks are assembled, and the resampler's history carried,
// across calls.
TEST(SampleConversion, BlocksAreTheSameWhateverThePiecesFed) {
    const int32_t blockLength = 8192;
    // From a single frame to 20000, 47838 in all. At 48000 Hz the first block ends inside the
    // third piece, and the piece of 20000 spans more than two block lengths, so one call must be
    // able to hand on several blocks.
    const std::vector<int32_t> pieces = {1, 7, 8191, 3, 5000, 511, 512, 513, 1, 20000, 2, 4097, 9000};
    const int32_t rates[] = {48000, 44100, 96000, 32000, 44101, 192000};
    for (int32_t rate : rates) {
        const StreamFormat format{rate, 2, SampleEncoding::Float32};
        int32_t total = 0;
        for (int32_t piece : pieces) total += piece;
        const std::vector<float> frames = Tone(1234.5, rate, total, 0.7, 2);
        const Collected whole = ConvertAll(format, frames, blockLength);

        CSourceConverter converter(blockLength);
        ASSERT_TRUE(converter.Start(format));
        Collected pieced;
        int32_t offset = 0;
        for (int32_t piece : pieces) {
            // `offset` counts frames; times two for the stereo samples.
            converter.Feed(frames.data() + static_cast<size_t>(offset) * 2, piece, false, Collect, &pieced);
            offset += piece;
        }
        // Exact equality, not nearness: the arithmetic for each output must not depend on where a
        // piece ended.
        EXPECT_EQ(pieced.Samples, whole.Samples) << rate << " Hz";
        EXPECT_EQ(pieced.LastCount, blockLength) << rate << " Hz";
        // Whole blocks only: what is left over waits for the next frames.
        const int64_t outputs = static_cast<int64_t>(total) * 48000 / rate;
        // The lower bound lets the resampler hold back up to 200 outputs that need input still to
        // come. At 48000 Hz 47838 outputs make 5 blocks, at 192000 Hz 11959 make 1. The product
        // 47838 x 48000 is 2296224000, beyond 32 bits, hence the 64-bit count.
        EXPECT_GE(pieced.Blocks, (outputs - 200) / blockLength - 0) << rate << " Hz";
        EXPECT_LE(pieced.Blocks, outputs / blockLength) << rate << " Hz";
    }
}

TEST(SampleConversion, MonoAtTheOutputRateIsCutIntoBlocksInOrder) {
    CSourceConverter converter(5);
    ASSERT_TRUE(converter.Start({48000, 1, SampleEncoding::Int16}));
    Collected collected;
    std::vector<int16_t> ramp(23);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i);
    // Samples waiting after each piece, with blocks of 5: 3, 4, then 13 give two blocks and leave
    // 3, then 7 give one and leave 2, then 8 give one and leave 3. That is four blocks, and the
    // ramp's last three values stay inside.
    const int32_t pieces[] = {3, 1, 9, 4, 6};
    int32_t offset = 0;
    for (int32_t piece : pieces) {
        converter.Feed(ramp.data() + offset, piece, false, Collect, &collected);
        offset += piece;
    }
    EXPECT_EQ(collected.Blocks, 4);
    EXPECT_EQ(collected.Samples, std::vector<int16_t>(ramp.begin(), ramp.begin() + 20));
}

TEST(SampleConversion, SilentFramesAreZerosAndNeedNoData) {
    const int32_t rates[] = {48000, 44100};
    for (int32_t rate : rates) {
        CSourceConverter converter(4096);
        ASSERT_TRUE(converter.Start({rate, 2, SampleEncoding::Float32}));
        Collected collected;
        // The silent flag makes the null pointer allowed. 10000 frames are 10000 outputs at 48000
        // Hz and about 10884 at 44100 Hz, two blocks of 4096 either way.
        converter.Feed(nullptr, 10000, true, Collect, &collected);
        ASSERT_EQ(collected.Blocks, 2) << rate;
        for (int16_t s : collected.Samples) ASSERT_EQ(s, 0) << rate;
        // Data marked silent counts as zeros too.
        const std::vector<float> loud(2 * 5000, 0.9f);
        // These frames complete a third block at both rates, so loud data that slipped through
        // would show up in the loop below.
        converter.Feed(loud.data(), 5000, true, Collect, &collected);
        for (int16_t s : collected.Samples) ASSERT_EQ(s, 0) << rate;
    }
}

TEST(SampleConversion, StartDropsThePartialBlockAndTheHistory) {
    const int32_t rates[] = {48000, 44100};
    for (int32_t rate : rates) {
        const StreamFormat format{rate, 1, SampleEncoding::Float32};
        // 3000 frames become at most about 3265 outputs, less than a block, so they are all still
        // inside the converter when it is started again.
        const std::vector<float> loud(3000, 0.9f);
        const std::vector<float> tone = Tone(1000.0, rate, 40000, 0.5);

        CSourceConverter converter(8192);
        ASSERT_TRUE(converter.Start(format));
        Collected ignored;
        converter.Feed(loud.data(), 3000, false, Collect, &ignored);
        ASSERT_EQ(ignored.Blocks, 0);
        ASSERT_TRUE(converter.Start(format));
        Collected afterRestart;
        converter.Feed(tone.data(), 40000, false, Collect, &afterRestart);

        // Compared with a converter that never saw the loud frames. A kept partial block would
        // shift every sample, and kept resampler history would alter the first outputs at 44100
        // Hz.
        EXPECT_EQ(afterRestart.Samples, ConvertAll(format, tone, 8192).Samples) << rate;
    }
}

// Converts a tone and measures it against the ideal band-limited tone at
// 48000 Hz: the same sine evaluated at each output's time, in 16-bit units.
// The first outputs, whose kernel reaches before the stream's start, are left out.
double ToneErrorDb(int32_t rate, double frequency, int32_t channels, SampleEncoding encoding) {
    // Half scale keeps the tone away from the 16-bit limits, so limiting adds nothing to the
    // error.
    const double amplitude = 0.5;
    const int32_t frames = rate;  // one second
    std::vector<float> floats = Tone(frequency, rate, frames, amplitude, channels);
    Collected got;
    if (encoding == SampleEncoding::Float32) {
        got = ConvertAll(StreamFormat{rate, channels, encoding}, floats, 256);
    } else {
        std::vector<int32_t> wide;
        // Scaled by 2^31 in double; at half scale the result stays within 2^30 and fits. This
        // branch makes 32-bit samples for whatever is not Float32, so Int16 must not be passed.
        for (float v : floats) wide.push_back(static_cast<int32_t>(std::lrint(static_cast<double>(v) * 2147483648.0)));
        got = ConvertAll(StreamFormat{rate, channels, encoding}, wide, 256);
    }
    const size_t skip = 1024;
    // Unsigned, so it needs more than 1024 outputs; a second of tone gives nearly 48000.
    const size_t end = got.Samples.size() - 1024;  // the end of the tone is no tone's end
    double error = 0;
    double reference = 0;
    for (size_t k = skip; k < end; ++k) {
        // Output k is held to be the input at exactly k / 48000 s. A delay left in by the
        // resampler would therefore count as error, even if the tone itself were perfect.
        const double ideal = amplitude * 32768.0 * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(k) / 48000.0);
        error += (got.Samples[k] - ideal) * (got.Samples[k] - ideal);
        reference += ideal * ideal;
    }
    // A ratio of powers, hence 10 and not 20: an error power of one part in 10^8 reads -80 dB.
    return 10.0 * std::log10(error / reference);
}

TEST(SampleConversion, ResampledTonesMatchTheBandLimitedReference) {
    struct Case {
        int32_t rate;
        double frequency;
        int32_t channels;
        SampleEncoding encoding;
    };
    // At 48000 Hz the rate stays as it is, which shows the rounding error almost alone. 44100 to
    // 48000 reduces to 147:160, but 44101 shares no factor with 48000, so its output positions do
    // not repeat after a short cycle.
    const Case cases[] = {
        {48000, 1000.0, 1, SampleEncoding::Float32},
        {44100, 100.0, 2, SampleEncoding::Float32},
        {44100, 1000.0, 2, SampleEncoding::Float32},
        {44100, 7919.0, 2, SampleEncoding::Float32},
        {44100, 15000.0, 1, SampleEncoding::Float32},
        {44100, 18000.0, 1, SampleEncoding::Float32},
        {44100, 1000.0, 2, SampleEncoding::Int32},
        {96000, 1000.0, 2, SampleEncoding::Float32},
        {96000, 19000.0, 2, SampleEncoding::Float32},
        {88200, 3000.0, 2, SampleEncoding::Float32},
        {32000, 1000.0, 1, SampleEncoding::Float32},
        {32000, 13000.0, 1, SampleEncoding::Float32},
        {22050, 1000.0, 1, SampleEncoding::Float32},
        {192000, 1000.0, 2, SampleEncoding::Float32},
        {192000, 18000.0, 2, SampleEncoding::Float32},
        {44101, 1000.0, 2, SampleEncoding::Float32},
        {8000, 1000.0, 1, SampleEncoding::Float32},
    };
    for (const Case& c : cases) {
        const double db = ToneErrorDb(c.rate, c.frequency, c.channels, c.encoding);
        std::printf("resampled %6d Hz -> 48000 Hz, tone %7.1f Hz, %d ch: error %6.1f dB\n", c.rate, c.frequency, c.channels, db);
        // The 16-bit output alone is about -92 dB off a half-scale tone.
        EXPECT_LT(db, -80.0) << c.rate << " Hz, " << c.frequency << " Hz tone";
    }
}

// What lies above the output's Nyquist frequency does not fold back into it.
TEST(SampleConversion, TonesAboveTheOutputBandAreRemoved) {
    struct Case {
        int32_t rate;
        double frequency;
    };
    // Folded at 48000 Hz, these would appear at 18000, 8000, 2000 and 6000 Hz. The last tone is
    // below both Nyquist frequencies, 22050 Hz in and 24000 Hz out, but must go as well, while
    // 18000 Hz at the same input rate must pass in the test above.
    const Case cases[] = {{96000, 30000.0}, {96000, 40000.0}, {192000, 50000.0}, {192000, 90000.0}, {44100, 21800.0}};
    for (const Case& c : cases) {
        const std::vector<float> tone = Tone(c.frequency, c.rate, c.rate, 0.9);
        const Collected got = ConvertAll(StreamFormat{c.rate, 1, SampleEncoding::Float32}, tone, 256);
        double power = 0;
        for (size_t k = 1024; k < got.Samples.size() - 1024; ++k) power += static_cast<double>(got.Samples[k]) * got.Samples[k];
        // The 2048 are the 1024 samples left out at each end of the sum.
        const double rms = std::sqrt(power / static_cast<double>(got.Samples.size() - 2048));
        // The small term keeps the logarithm finite when every output is 0. The reference is the
        // input tone's RMS, about 20853, so the -70 dB bound leaves an RMS of roughly 6.6 steps.
        const double db = 20.0 * std::log10((rms + 1e-9) / (0.9 * 32768.0 / std::sqrt(2.0)));
        std::printf("removed %6d Hz input, tone %7.1f Hz: what is left %6.1f dB\n", c.rate, c.frequency, db);
        EXPECT_LT(db, -70.0) << c.rate << " Hz, " << c.frequency << " Hz tone";
    }
}

// The resampler alone, in floats, against the same reference: its own error,
// without the 16-bit rounding that bounds the converter's.
TEST(SampleConversion, ResamplerErrorBeforeRounding) {
    struct Case {
        int32_t rate;
        double frequency;
        double boundDb;
    };
    const Case cases[] = {
        {44100, 1000.0, -90.0}, {44100, 10000.0, -90.0}, {44100, 18000.0, -90.0}, {96000, 1000.0, -90.0},
        {96000, 19000.0, -88.0}, {32000, 1000.0, -90.0}, {44101, 5000.0, -90.0},
    };
    for (const Case& c : cases) {
        CResampler resampler;
        const int32_t chunk = 512;
        resampler.Start(c.rate, 48000, chunk);
        const std::vector<float> tone = Tone(c.frequency, c.rate, c.rate, 1.0);
        std::vector<float> out;
        // Reused for every call, so it must hold the most that 512 inputs can produce. The number
        // written can differ from call to call, which is why only `produced` values are appended
        // below.
        std::vector<float> step(static_cast<size_t>(resampler.MaxOutput()));
        // Only whole chunks are fed: at 44100 Hz that is 86 of them, and the last 68 frames are
        // dropped.
        for (int32_t done = 0; done + chunk <= c.rate; done += chunk) {
            const int32_t produced = resampler.Process(tone.data() + done, chunk, step.data());
            out.insert(out.end(), step.begin(), step.begin() + produced);
        }
        double error = 0;
        double reference = 0;
        // Written as an addition so that a short output ends the loop at once instead of wrapping
        // below zero.
        for (size_t k = 1024; k + 1024 < out.size(); ++k) {
            const double ideal = std::sin(2.0 * std::numbers::pi * c.frequency * static_cast<double>(k) / 48000.0);
            error += (out[k] - ideal) * (out[k] - ideal);
            reference += ideal * ideal;
        }
        const double db = 10.0 * std::log10(error / reference);
        std::printf("resampler alone %6d Hz -> 48000 Hz, tone %7.1f Hz: error %6.1f dB\n", c.rate, c.frequency, db);
        EXPECT_LT(db, c.boundDb) << c.rate << " Hz, " << c.frequency << " Hz tone";
    }
}

// The bin of the largest magnitude in one Hamming-weighted 8192-point block.
int32_t PeakBin(const int16_t* samples) {
    const int32_t n = 8192;
    std::vector<float> weighted(n);
    for (int32_t i = 0; i < n; ++i) {
        // The weighting lowers the leakage from cutting the tone at the block's ends, which could
        // otherwise blur the peak of a tone lying between two bins.
        weighted[static_cast<size_t>(i)] = static_cast<float>(samples[i] * (0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * i / (n - 1))));
    }
    CFft fft;
    fft.Transform(weighted.data(), n, n, -1);
    int32_t peak = 0;
    float best = -1;
    // Bin 0, the constant part, is left out, and for real input the upper half only mirrors the
    // lower. On a tie the lower bin stays, as only a larger magnitude replaces it.
    for (int32_t k = 1; k < n / 2; ++k) {
        // The buffer holds real and imaginary parts in turn.
        const float magnitude = std::hypot(fft.Buffer[2 * k], fft.Buffer[2 * k + 1]);
        if (magnitude > best) {
            best = magnitude;
            peak = k;
        }
    }
    return peak;
}

TEST(SampleConversion, OneKilohertzLandsOnTheSameBinAtEveryRate) {
    // 170.67 rounds to 171. A 44100 Hz stream passed on without resampling would peak near bin 186
    // instead, so a wrong rate is plain to see.
    const int32_t expectedBin = static_cast<int32_t>(std::lround(1000.0 * 8192 / 48000));  // 171
    const int32_t rates[] = {8000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 384000};
    for (int32_t rate : rates) {
        // Half a second gives about 24000 outputs, enough for two whole blocks at every rate.
        const Collected got = ConvertAll(StreamFormat{rate, 2, SampleEncoding::Float32}, Tone(1000.0, rate, rate / 2, 0.5, 2), 8192);
        ASSERT_GE(got.Blocks, 2) << rate;
        // The second block is measured, away from the stream's start, where the resampler has no
        // earlier input; the assertion above guarantees that it is there to read.
        EXPECT_EQ(PeakBin(got.Samples.data() + 8192), expectedBin) << rate << " Hz";
    }
}

}  // namespace
