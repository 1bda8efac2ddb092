// How buffers circulate between the real wave-in device and the analysis, with
// the analysis replaced by a recorder: which blocks arrive, in what order and
// how often, and what a close leaves behind, including a close that begins
// while a block is being analysed. Needs an audio source (scripts/with-winenv).

#include "analysis/SampleStream.h"
#include "capture/Capture.h"
#include "capture/CaptureServiceProbe.h"

#include "capture/wavein/ReturnedBuffer.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct BlockSeen {
    const int16_t* Data;
    int32_t Count;
    Clock::time_point When;
};

// What the stand-in analysis has been given, and a gate that can hold a block
// inside the analysis until the test lets it go.
struct Recorder {
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<BlockSeen> Blocks;
    bool HoldNext = false;
    bool Holding = false;
};

Recorder Seen;

size_t BlocksSeen() {
    std::lock_guard<std::mutex> lock(Seen.Lock);
    return Seen.Blocks.size();
}

bool WaitFor(const std::function<bool()>& condition, Clock::duration timeout) {
    std::unique_lock<std::mutex> lock(Seen.Lock);
    return Seen.Changed.wait_for(lock, timeout, condition);
}

// CloseCapture on another thread, so that a close which never returns fails the
// test at a deadline instead of hanging it.
bool CloseWithin(Clock::duration timeout) {
    auto closing = std::async(std::launch::async, CloseCapture);
    if (closing.wait_for(timeout) == std::future_status::ready) return true;
    ADD_FAILURE() << "CloseCapture did not return";
    closing.wait();  // nothing sensible can follow a hung close
    return false;
}

// The capture thread opens the device after OpenCapture has returned.
bool DeviceOpened(Clock::duration timeout = 30s) {
    const auto deadline = Clock::now() + timeout;
    while (ReadCaptureProgress().Opens == 0) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

bool Released(const void* buffer) {
    MEMORY_BASIC_INFORMATION info{};
    return VirtualQuery(buffer, &info, sizeof info) == sizeof info && info.State == MEM_FREE;
}

class CaptureFlow : public testing::Test {
protected:
    // The program's capture, fresh for each test.
    const CProgramCapture Capture;
    void SetUp() override {
        std::lock_guard<std::mutex> lock(Seen.Lock);
        Seen.Blocks.clear();
        Seen.HoldNext = false;
        Seen.Holding = false;
    }
    void TearDown() override { CloseCapture(); }

    void OpenAndWaitForBlocks(size_t count) {
        OpenCapture();
        ASSERT_TRUE(DeviceOpened()) << "no capture device; run under scripts/with-winenv";
        ASSERT_TRUE(WaitFor([&] { return Seen.Blocks.size() >= count; }, 30s))
            << "only " << BlocksSeen() << " blocks arrived";
    }
};

}  // namespace

namespace {

// The recorder in place of the real analysis.
class CRecorder final : public ISampleSink {
public:
    void Start() override {}
    bool AnalyseLatest() override { return false; }
    void Analyse(const int16_t* samples, int32_t count) override {
        std::unique_lock<std::mutex> lock(Seen.Lock);
        Seen.Blocks.push_back({samples, count, Clock::now()});
        if (Seen.HoldNext) {
            Seen.HoldNext = false;
            Seen.Holding = true;
            Seen.Changed.notify_all();
            Seen.Changed.wait(lock, [] { return !Seen.Holding; });
        }
        Seen.Changed.notify_all();
    }
};

}  // namespace

std::unique_ptr<ISampleSink> MakeSampleStream(CAnalysisOutput&) { return std::make_unique<CRecorder>(); }

TEST_F(CaptureFlow, FullShortBuffersArriveInTurnAtTheBufferRate) {
    // Three rounds of all the buffers, to see each come back in its turn.
    constexpr size_t Wanted = 60;
    OpenAndWaitForBlocks(Wanted);
    ASSERT_TRUE(CloseWithin(20s));

    std::vector<BlockSeen> blocks;
    {
        std::lock_guard<std::mutex> lock(Seen.Lock);
        blocks = Seen.Blocks;
    }
    // The buffers are queued once each, so the first round names them all.
    std::vector<const int16_t*> buffers;
    for (const BlockSeen& block : blocks) {
        if (std::find(buffers.begin(), buffers.end(), block.Data) != buffers.end()) break;
        buffers.push_back(block.Data);
    }
    ASSERT_GE(buffers.size(), 8u) << "too few buffers in flight to cover a transform";
    ASSERT_LT(buffers.size(), blocks.size());
    const CaptureProgress progress = ReadCaptureProgress();
    EXPECT_EQ(progress.Opens, 1) << "a device that delivers is kept; given up " << progress.GiveUps << " times";
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].Count, App.CaptureBufferLength) << "buffer " << i;
        EXPECT_EQ(blocks[i].Data, buffers[i % buffers.size()]) << "buffer " << i << " came back out of turn";
    }
    // The first buffers may come in a burst while the audio path fills; over
    // the rest the sound card's clock paces them at 1024 / 48000 s = 21.3 ms.
    constexpr size_t From = 30;
    const auto span = std::chrono::duration<double>(blocks[Wanted - 1].When - blocks[From].When).count();
    const double period = span / (Wanted - 1 - From);
    EXPECT_GT(period, 0.010) << "buffers came faster than the sample rate allows";
    EXPECT_LT(period, 0.100) << "buffers came far slower than the sample rate";
}

TEST_F(CaptureFlow, CloseStopsTheBlocksFreesTheBuffersAndEmptiesTheSpectrumLine) {
    AppOutput().SpectrumLine.assign(App.FftSize, 1.0f);
    OpenAndWaitForBlocks(2);
    ASSERT_TRUE(CloseWithin(20s));

    EXPECT_TRUE(CaptureStopBegun());
    EXPECT_EQ(ReadCaptureProgress().SourcesKept, 0) << "the device did not close";
    EXPECT_EQ(AppOutput().SpectrumLine.size(), 0u);
    EXPECT_EQ(AppOutput().SpectrumLine.capacity(), 0u);
    EXPECT_FALSE(ReadCaptureProgress().DeviceOpen);
    {
        std::lock_guard<std::mutex> lock(Seen.Lock);
        for (const BlockSeen& block : Seen.Blocks) EXPECT_TRUE(Released(block.Data)) << "a buffer was kept";
    }

    // Nothing may arrive once the close has returned, not even a block later.
    const size_t atClose = BlocksSeen();
    EXPECT_FALSE(WaitFor([&] { return Seen.Blocks.size() != atClose; }, 500ms));

    // A second close finds capture closed and touches nothing.
    AppOutput().SpectrumLine.assign(3, 2.0f);
    CloseCapture();
    EXPECT_EQ(AppOutput().SpectrumLine.size(), 3u);
    EXPECT_TRUE(CaptureStopBegun());
}

TEST_F(CaptureFlow, CloseDuringAnAnalysisKeepsThatBufferOutOfTheQueue) {
    OpenAndWaitForBlocks(1);
    {
        std::lock_guard<std::mutex> lock(Seen.Lock);
        Seen.HoldNext = true;
    }
    ASSERT_TRUE(WaitFor([] { return Seen.Holding; }, 30s));
    const int16_t* held = nullptr;
    {
        std::lock_guard<std::mutex> lock(Seen.Lock);
        held = Seen.Blocks.back().Data;
    }

    auto closing = std::async(std::launch::async, CloseCapture);
    const auto deadline = Clock::now() + 20s;
    while (!CaptureStopBegun() && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(CaptureStopBegun());
    // The close has to wait for the analysis under way rather than finish under it.
    EXPECT_EQ(closing.wait_for(300ms), std::future_status::timeout);
    const size_t atRelease = BlocksSeen();
    {
        std::lock_guard<std::mutex> lock(Seen.Lock);
        Seen.Holding = false;
        Seen.Changed.notify_all();
    }
    ASSERT_EQ(closing.wait_for(20s), std::future_status::ready) << "CloseCapture did not return";
    EXPECT_TRUE(closing.get()) << "a close that waited for the analysis said it gave up";

    EXPECT_EQ(BlocksSeen(), atRelease) << "a block was analysed after the close began";
    // The device closed, and only then was the buffer of the held block freed.
    EXPECT_EQ(ReadCaptureProgress().SourcesKept, 0);
    EXPECT_TRUE(Released(held));
}
