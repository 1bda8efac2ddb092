// Capture with the real analysis behind it, under Wine with a 1000 Hz tone
// playing into the default source (scripts/with-winenv), and the per-buffer
// steps called directly with headers in chosen states.

#include "capture/Capture.h"

#include "analysis/BlockAnalysis.h"
#include "analysis/SampleStream.h"
#include "capture/wavein/ReturnedBuffer.h"
#include "capture/sources/SourceList.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

void SizeArrays() {
    AppOutput().SpectrumLine.assign(App.FftSize, 0.0f);
    AppOutput().ScopeSamples.assign(App.FftSize, 0);
    AppOutput().GeometryDirty.store(0);
    AppOutput().GeometryBusy.store(0);
}

// Counts analysed blocks by taking GeometryDirty down as each one raises it.
// False when fewer than count arrived before the deadline.
bool WaitForBlocks(int count, Clock::duration timeout = 30s) {
    const auto deadline = Clock::now() + timeout;
    for (int seen = 0; seen < count;) {
        if (App.Analysis.TakeGeometryDirty()) ++seen;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

template <typename T>
std::vector<T> Snapshot(const std::vector<T>& shared) {
    std::lock_guard<std::mutex> lock(AppOutput().AnalysisLock);
    return shared;
}

int LoudestBin(const std::vector<float>& line, int from, int to) {
    return static_cast<int>(std::max_element(line.begin() + from, line.begin() + to) - line.begin());
}

class CaptureWithTone : public testing::Test {
protected:
    // The program's capture, fresh for each test.
    const CProgramCapture Capture;
    void SetUp() override {
        SizeArrays();
        App.WorkMode.store(1);
        App.LargeSpectrum.store(1);
    }
    void TearDown() override {
        CloseCapture();
        App.WorkMode.store(1);
        App.LargeSpectrum.store(1);
    }
    // The first block may have begun before the test's settings took hold, so
    // a few are let through before the newest one is looked at.
    void CaptureSomeBlocks() {
        OpenCapture();
        ASSERT_TRUE(WaitForBlocks(3)) << "no blocks from the device; run under scripts/with-winenv";
    }
};

struct ToneCase {
    int32_t LargeSpectrum;
    int TransformLength;
    int ToneBin;  // 1000 Hz × TransformLength / 48000 Hz, rounded
};

class ToneBins : public CaptureWithTone, public testing::WithParamInterface<ToneCase> {};

TEST_P(ToneBins, NewestSpectrumLinePeaksInTheBinOfTheTone) {
    const ToneCase c = GetParam();
    App.LargeSpectrum.store(c.LargeSpectrum);
    CaptureSomeBlocks();
    const std::vector<float> line = Snapshot(AppOutput().SpectrumLine);
    ASSERT_EQ(line.size(), static_cast<size_t>(App.FftSize));

    const int half = c.TransformLength / 2;
    EXPECT_EQ(LoudestBin(line, 1, half), c.ToneBin);
    // A tone, not noise: its bin stands far above the typical bin.
    std::vector<float> sorted(line.begin() + 1, line.begin() + half);
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    EXPECT_GT(line[c.ToneBin], 100.0f * sorted[sorted.size() / 2]);
}

INSTANTIATE_TEST_SUITE_P(Capture, ToneBins,
                         testing::Values(ToneCase{1, 4096, 85}, ToneCase{0, 8192, 171}),
                         [](const testing::TestParamInfo<ToneCase>& info) {
                             return std::string(info.param.LargeSpectrum ? "Wide" : "Narrow");
                         });

// The input key picks from what the capture thread listed at its open, so
// that it never asks a device itself: that is what the system lists, in the
// key's order, the default input first.
TEST_F(CaptureWithTone, TheOpenPublishesWhatTheSystemLists) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const std::vector<SourceChoice> expected = ListedChoices(ListSources(CRunFlags{}));
    if (SUCCEEDED(com)) CoUninitialize();
    ASSERT_GE(expected.size(), 2u) << "no recording device listed; run under scripts/with-winenv";

    EXPECT_TRUE(ListedCaptureSources().empty()) << "a listing before capture runs";
    OpenCapture();
    const auto deadline = Clock::now() + 30s;
    std::vector<SourceChoice> published;
    while ((published = ListedCaptureSources()).empty() && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(published.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(published[i].Kind, expected[i].Kind) << i;
        EXPECT_EQ(published[i].EndpointId, expected[i].EndpointId) << i;
        EXPECT_EQ(published[i].Name, expected[i].Name) << i;
    }
    EXPECT_EQ(published[0].Kind, SourceKind::DefaultInput);
}

TEST_F(CaptureWithTone, OscilloscopeModeFillsTheScopeWithTheTone) {
    App.WorkMode.store(2);
    CaptureSomeBlocks();
    const std::vector<int32_t> scope = Snapshot(AppOutput().ScopeSamples);
    ASSERT_EQ(scope.size(), static_cast<size_t>(App.FftSize));

    int32_t amplitude = 0;
    int crossings = 0;
    int32_t steepest = 0;
    for (size_t i = 0; i < scope.size(); ++i) {
        amplitude = std::max(amplitude, std::abs(scope[i]));
        if (i == 0) continue;
        if ((scope[i - 1] < 0) != (scope[i] < 0)) ++crossings;
        steepest = std::max(steepest, std::abs(scope[i] - scope[i - 1]));
    }
    // The tone plays at half of full scale.
    EXPECT_GT(amplitude, 8000);
    EXPECT_LE(amplitude, 32768);
    // 1000 Hz over 8192 samples at 48 kHz: 170.7 periods, two crossings each.
    EXPECT_NEAR(crossings, 341, 12);
    // A sine moves at most amplitude × 2π × 1000 / 48000 per sample; a gap or
    // a jump in the block would move much further.
    EXPECT_LT(steepest, amplitude * 0.131 * 1.25);
}

// A device opened without notification, with one header prepared on it, so
// that the per-buffer steps can be watched one call at a time.
class ReturnedBufferSteps : public testing::Test {
protected:
    static constexpr double ToneHz = 3000.0;  // bin 256 of a 4096-point transform

    void SetUp() override {
        SizeArrays();
        App.WorkMode.store(1);
        App.LargeSpectrum.store(1);
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 48000, 96000, 2, 16, 0};
        ASSERT_EQ(waveInOpen(&Device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR)
            << "no capture device; run under scripts/with-winenv";
        // A whole block of the tone: the header holds its first buffer, the
        // rest is what the stream needs to make a row of it.
        Samples.resize(static_cast<size_t>(App.HistoryRowStep.load()));
        for (size_t i = 0; i < Samples.size(); ++i)
            Samples[i] = static_cast<int16_t>(10000.0 * std::sin(2.0 * std::numbers::pi * ToneHz * i / 48000.0));
        Header.lpData = reinterpret_cast<LPSTR>(Samples.data());
        Header.dwBufferLength = CaptureBufferBytes();
    }
    void TearDown() override {
        if (Device == nullptr) return;
        waveInReset(Device);
        if (Header.dwFlags & WHDR_PREPARED) waveInUnprepareHeader(Device, &Header, sizeof Header);
        waveInClose(Device);
    }

    // Takes the header back from the device and leaves it in the state a case asks for.
    void PutHeader(bool prepared, DWORD extraFlags, DWORD recorded) {
        waveInReset(Device);
        if (Header.dwFlags & WHDR_PREPARED) {
            ASSERT_EQ(waveInUnprepareHeader(Device, &Header, sizeof Header), MMSYSERR_NOERROR);
        }
        Header.dwFlags = 0;
        Header.dwBufferLength = CaptureBufferBytes();
        if (prepared) {
            ASSERT_EQ(waveInPrepareHeader(Device, &Header, sizeof Header), MMSYSERR_NOERROR);
        }
        Header.dwFlags |= extraFlags;
        Header.dwBytesRecorded = recorded;
    }

    // Whether the buffer went into the stream: it did if the rest of the
    // block makes a history row.
    bool RowFollows() {
        const int32_t buffer = static_cast<int32_t>(CaptureBufferBytes() / 2);
        Stream.Analyse(Samples.data() + buffer, App.HistoryRowStep.load() - buffer);
        return AppOutput().GeometryDirty.load() != 0;
    }

    HWAVEIN Device = nullptr;
    std::vector<int16_t> Samples;
    WAVEHDR Header{};
    // The stream the buffers go to, as the capture thread holds one for its run.
    CSampleStream Stream{App.Analysis};
};

TEST_F(ReturnedBufferSteps, ABufferReturnedWhileClosingIsLeftAsItIs) {
    PutHeader(true, WHDR_DONE, CaptureBufferBytes());
    ASSERT_FALSE(HasFatalFailure());
    const WAVEHDR before = Header;
    CRunFlags run;
    run.RaiseClosing();
    Stream.Start();
    const BufferOutcome outcome = TakeReturnedBuffer(Device, Header, run, Stream);
    EXPECT_FALSE(outcome.Filled || outcome.CallFailed);
    EXPECT_EQ(std::memcmp(&Header, &before, sizeof Header), 0) << "the header was touched";
    EXPECT_FALSE(RowFollows()) << "the buffer was analysed";
    EXPECT_EQ(AppOutput().SpectrumLine, std::vector<float>(App.FftSize, 0.0f));
}

TEST_F(ReturnedBufferSteps, DataMessageAnalysesWhatWasRecordedAndQueuesTheBufferAgain) {
    struct Case {
        const char* Name;
        bool Prepared;
        DWORD ExtraFlags;
        DWORD Recorded;
        bool Analysed;
        bool Requeued;
    };
    const DWORD full = CaptureBufferBytes();
    const Case cases[] = {
        {"full buffer", true, WHDR_DONE, full, true, true},
        {"nothing recorded", true, WHDR_DONE, 0, false, true},
        {"not prepared", false, WHDR_DONE, full, false, true},
        {"unprepare refused, still queued", true, WHDR_DONE | WHDR_INQUEUE, full, false, true},
        {"not done", true, 0, full, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SizeArrays();
        Stream.Start();
        PutHeader(c.Prepared, c.ExtraFlags, c.Recorded);
        if (HasFatalFailure()) return;

        const BufferOutcome outcome = TakeReturnedBuffer(Device, Header, CRunFlags{}, Stream);
        EXPECT_EQ(outcome.Filled, (c.ExtraFlags & WHDR_DONE) != 0 && c.Recorded != 0);

        EXPECT_EQ(AppOutput().GeometryDirty.load(), 0) << "a row from less than a block";
        EXPECT_EQ(RowFollows(), c.Analysed);
        if (c.Analysed) {
            EXPECT_EQ(LoudestBin(Snapshot(AppOutput().SpectrumLine), 1, 2048), 256);
        }
        EXPECT_EQ((Header.dwFlags & WHDR_INQUEUE) != 0, c.Requeued);
        EXPECT_EQ((Header.dwFlags & WHDR_PREPARED) != 0, c.Requeued);
        EXPECT_EQ(Header.dwFlags & WHDR_DONE, 0u);
        if (c.Requeued) {
            EXPECT_EQ(Header.dwBufferLength, full);
        }
    }
}

}  // namespace
