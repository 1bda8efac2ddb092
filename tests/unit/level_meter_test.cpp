// The level meter's statistics: AES17 RMS and sample peak of known signals, the
// clip rule at both rails, the two-second holds, and what the sample stream
// publishes of them.

#include "analysis/SampleStream.h"
#include "analysis/meter/LevelMeter.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int32_t Rate = 48000;

std::vector<int16_t> Sine(double amplitude, int32_t count, double hertz = 1000.0) {
    std::vector<int16_t> s(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) s[size_t(i)] = int16_t(std::lround(amplitude * std::sin(2 * Pi * hertz * i / Rate + Pi / 2)));
    return s;
}

std::vector<int16_t> Square(int16_t high, int16_t low, int32_t count) {
    std::vector<int16_t> s(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) s[size_t(i)] = (i / 24) % 2 == 0 ? high : low;   // 1 kHz
    return s;
}

MeterReading ReadingOf(const std::vector<int16_t>& s) {
    CLevelMeter meter(Rate);
    meter.Take(s.data(), int32_t(s.size()));
    return meter.Reading(s.data() + (s.size() - MeterWindow), MeterWindow);
}

TEST(LevelMeter, Aes17RmsAndSamplePeakOfKnownSignals) {
    struct Case {
        const char* Name;
        std::vector<int16_t> Samples;
        double Rms;        // dBFS
        double Peak;       // dBFS
        bool Clipped;
    };
    const double minusInf = -std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"full-scale sine", Sine(32767.0, 4800), 0.0, 0.0, true},
        {"sine at -6 dBFS", Sine(32768.0 * std::pow(10.0, -6.0 / 20.0), 4800), -6.0, -6.0, false},
        {"sine at -40 dBFS", Sine(327.68, 4800), -40.0, -40.0, false},
        // A square at full scale has a sine's peak and twice its power.
        {"full-scale square", Square(32767, -32767, 4800), 10.0 * std::log10(2.0), 0.0, true},
        {"square at half scale", Square(16384, -16384, 4800), 10.0 * std::log10(2.0) - 6.0206, -6.0206, false},
        {"silence", std::vector<int16_t>(4800, 0), minusInf, minusInf, false},
    };
    for (const Case& c : cases) {
        const MeterReading reading = ReadingOf(c.Samples);
        if (std::isinf(c.Rms)) {
            EXPECT_EQ(RmsDbfs(reading), c.Rms) << c.Name;
            EXPECT_EQ(PeakDbfs(reading), c.Peak) << c.Name;
        } else {
            // A whole number of the tone's periods lies in the window, and a
            // sample on each crest.
            EXPECT_NEAR(RmsDbfs(reading), c.Rms, 0.02) << c.Name;
            EXPECT_NEAR(PeakDbfs(reading), c.Peak, 0.01) << c.Name;
        }
        EXPECT_EQ(reading.Clipped, c.Clipped) << c.Name;
    }
}

// One sample at a rail is enough, at either rail; a sample short of one is not.
TEST(LevelMeter, ClipRuleAtBothRails) {
    struct Case {
        int16_t Sample;
        bool Clipped;
    };
    const Case cases[] = {{32767, true}, {-32768, true}, {32766, false}, {-32767, false}};
    for (const Case& c : cases) {
        std::vector<int16_t> s = Sine(8000.0, 2048);
        s[700] = c.Sample;
        const MeterReading reading = ReadingOf(s);
        EXPECT_EQ(reading.Clipped, c.Clipped) << c.Sample;
        EXPECT_EQ(reading.Peak, std::abs(int32_t{c.Sample})) << c.Sample;
    }
    // -32768 is full scale itself: its peak reads 0.0 dBFS exactly.
    EXPECT_EQ(PeakDbfs(MeterReading{0.0, 32768, true}), 0.0);
}

// The clip mark and the peak tick stand for two seconds of the sound that
// follows them, counted to the sample, and then go.
TEST(LevelMeter, ClipAndPeakHeldForTwoSeconds) {
    CLevelMeter meter(Rate);
    std::vector<int16_t> quiet = Sine(1000.0, 480);
    std::vector<int16_t> clip = quiet;
    clip.back() = -32768;   // the last sample of its buffer
    meter.Take(clip.data(), int32_t(clip.size()));
    const int32_t hold = MeterHoldSeconds * Rate;
    // hold - 1 samples later the clipped one is still within the last two seconds.
    for (int32_t taken = 0; taken < hold - 1; taken += 480) {
        const int32_t n = std::min(480, hold - 1 - taken);
        meter.Take(quiet.data(), n);
    }
    MeterReading reading = meter.Reading(quiet.data(), 480);
    EXPECT_TRUE(reading.Clipped);
    EXPECT_EQ(reading.Peak, 32768);
    meter.Take(quiet.data(), 1);
    reading = meter.Reading(quiet.data(), 480);
    EXPECT_FALSE(reading.Clipped);
    // The tick falls to the sound of now.
    meter.Take(quiet.data(), 480);
    reading = meter.Reading(quiet.data(), 480);
    EXPECT_LE(reading.Peak, 1000);
    EXPECT_GE(reading.Peak, 990);
    // A louder sample takes the tick up at once, and a new start forgets it.
    std::vector<int16_t> loud = Sine(20000.0, 480);
    meter.Take(loud.data(), 480);
    EXPECT_GE(meter.Reading(loud.data(), 480).Peak, 19900);
    meter.Start();
    EXPECT_EQ(meter.Reading(nullptr, 0), MeterReading{});
}

// The stream publishes the reading over the latest short buffer at every
// delivery, and the one at a block's end for the level line just before the
// block's history row.
TEST(LevelMeter, StreamPublishesTheBarAndTheRowReadings) {
    App.Analysis.Size();
    CSampleStream stream(App.Analysis);
    stream.Start();
    MeterReading now;
    App.Analysis.TakeMeter(now);
    const std::vector<int16_t> loud = Sine(16384.0, 1024);
    const std::vector<int16_t> soft = Sine(1638.4, 1024);
    // Seven loud buffers and a soft one end the first block.
    for (int32_t b = 0; b < 7; ++b) stream.Analyse(loud.data(), 1024);
    stream.Analyse(soft.data(), 1024);
    EXPECT_FALSE(App.Analysis.TakeMeter(now)) << "the bar's reading went out before the buffer's live row";
    EXPECT_TRUE(App.Analysis.TakeGeometryDirty());
    {
        const CAnalysisRead output(App.Analysis);
        EXPECT_NEAR(RmsDbfs(output.MeterAtRow()), -26.02, 0.05);
        EXPECT_NEAR(PeakDbfs(output.MeterAtRow()), -6.02, 0.01);
    }
    EXPECT_TRUE(stream.AnalyseLatest());
    EXPECT_TRUE(App.Analysis.TakeMeter(now));
    EXPECT_NEAR(RmsDbfs(now), -26.02, 0.05);
    // Another soft buffer: the bar follows it, the row's reading stays.
    stream.Analyse(soft.data(), 1024);
    stream.Analyse(loud.data(), 1024);
    stream.AnalyseLatest();
    EXPECT_TRUE(App.Analysis.TakeMeter(now));
    EXPECT_NEAR(RmsDbfs(now), -6.02, 0.05);
    {
        const CAnalysisRead output(App.Analysis);
        EXPECT_NEAR(RmsDbfs(output.MeterAtRow()), -26.02, 0.05);
    }
    // The same reading again owes nothing; a closed capture reads silence.
    stream.Analyse(loud.data(), 1024);
    stream.AnalyseLatest();
    EXPECT_FALSE(App.Analysis.TakeMeter(now));
    App.Analysis.EmptySpectrumAndLiveLines();
    EXPECT_TRUE(App.Analysis.TakeMeter(now));
    EXPECT_EQ(now, MeterReading{});
}

// The frame loop takes what a buffer announced in one step: the bar's reading
// comes out with the buffer's live row, never before it, so the two make one
// frame; a reading that changes while the live rows stay the same (the peak's
// release two seconds into silence) comes out alone, once.
TEST(LevelMeter, TheBarsReadingComesOutWithItsBuffersLiveRow) {
    App.Analysis.Size();
    CSampleStream stream(App.Analysis);
    stream.Start();
    App.Analysis.TakeLatest();
    const std::vector<int16_t> loud = Sine(16384.0, 24 * 1024, 1234.5);
    const std::vector<int16_t> silence(1024, 0);
    int32_t together = 0;
    for (int32_t b = 0; b < 24; ++b) {
        stream.Analyse(loud.data() + b * 1024, 1024);
        EXPECT_FALSE(App.Analysis.TakeLatest().Metered) << "buffer " << b << ": the reading before its live row";
        stream.AnalyseLatest();
        const CAnalysisOutput::LatestTaken news = App.Analysis.TakeLatest();
        if (b >= 16) EXPECT_TRUE(news.Live) << "buffer " << b;
        together += news.Live && news.Metered;
    }
    EXPECT_GE(together, 8) << "the loud buffers' readings and live rows";
    // Into silence: the bar falls with the first silent buffer; the live rows
    // settle to one published only after each history row; the held peak lets
    // go once, two seconds after the last loud sample, in a buffer of no live
    // row, and comes out alone.
    std::vector<int32_t> metered, alone;
    for (int32_t b = 0; b < 3 * Rate / 1024; ++b) {
        stream.Analyse(silence.data(), 1024);
        stream.AnalyseLatest();
        const CAnalysisOutput::LatestTaken news = App.Analysis.TakeLatest();
        if (news.Metered) metered.push_back(b);
        if (news.Metered && !news.Live) alone.push_back(b);
    }
    ASSERT_EQ(metered.size(), 2u);
    EXPECT_EQ(metered[0], 0);
    EXPECT_NEAR(metered[1] * 1024.0 / Rate, 2.0, 1024.0 / Rate + 1e-9);
    EXPECT_EQ(alone, std::vector<int32_t>{metered[1]});
}

}  // namespace
