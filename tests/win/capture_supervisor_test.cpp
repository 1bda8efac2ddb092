// The capture supervisor against a device of the tests' own (fake_wave_in.h):
// a device that stops delivering is closed and opened again, an open that fails
// is retried on the back-off, a call that fails or a close the device
// announces gives the device up at once, and a device that refuses to close
// keeps everything it was given until a close succeeds.

#include "capture/Capture.h"
#include "capture/CaptureServiceProbe.h"

#include "capture/core/CaptureSupervision.h"
#include "capture/wavein/WaveInSource.h"
#include "capture/engine/endpoints/AudioEndpoints.h"
#include "capture/sources/SourceList.h"
#include "state/AppState.h"
#include "state/FrameLoopWake.h"

#include <objbase.h>
#include "fake_wave_in.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>

namespace {

using namespace std::chrono_literals;

// Both times are GetTickCount64 readings, the supervisor's own clock, taken
// where they bound what it measured: so a wait it kept is never seen shorter.
int64_t MsBetween(FakeTicks from, FakeTicks to) { return static_cast<int64_t>(to) - static_cast<int64_t>(from); }

class CaptureSupervisor : public testing::Test {
protected:
    // The program's capture, fresh for each test.
    const CProgramCapture Capture;
    void SetUp() override {
        InstallFakeWaveIn();
        App.Source = SourceChoice{};
    }
    void TearDown() override {
        CloseCapture();
        RemoveFakeWaveIn();
        App.Source = SourceChoice{};
    }

    static bool Delivering(bool wanted) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while ((App.SourceDelivering.load() != 0) != wanted) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Sleep(1);
        }
        return true;
    }

    static bool BlocksReach(size_t count) {
        return WaitForFake([count] { return Fake.Blocks.size() >= count; });
    }
    static bool OpensReach(int32_t count) {
        return WaitForFake([count] { return Fake.Opens >= count; });
    }
};

}  // namespace

TEST_F(CaptureSupervisor, ADeviceWhoseBuffersStopComingBackIsClosedAndOpenedAgain) {
    OpenCapture();
    ASSERT_TRUE(BlocksReach(4));
    FakeTicks lastBlock = 0;
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.Delivering = false;
    }
    ASSERT_TRUE(WaitForFake([] { return Fake.Opens >= 2 && Fake.Started; })) << "the silent device was never given up";
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        lastBlock = Fake.Blocks.back();
        EXPECT_EQ(Fake.Closes, 1);
        EXPECT_GE(MsBetween(lastBlock, Fake.OpenAttempts.back()), CaptureStallMs)
            << "given up before the stall interval had passed";
        EXPECT_EQ(Fake.Queue.size(), size_t{WaveInBufferCount}) << "the new device was not given every buffer";
        EXPECT_TRUE(Fake.Started);
        Fake.Delivering = true;
    }
    const size_t before = Fake.Blocks.size();
    EXPECT_TRUE(BlocksReach(before + 4)) << "the reopened device's blocks were not analysed";
    const CaptureProgress progress = ReadCaptureProgress();
    EXPECT_EQ(progress.Opens, 2);
    EXPECT_EQ(progress.GiveUps, 1);
    EXPECT_TRUE(progress.DeviceOpen);
}

TEST_F(CaptureSupervisor, AnOpenThatFailsIsRetriedOnTheBackOffUntilADeviceComes) {
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.OpenResult = MMSYSERR_BADDEVICEID;
    }
    OpenCapture();
    constexpr size_t Attempts = 4;
    ASSERT_TRUE(WaitForFake([] { return Fake.OpenAttempts.size() >= Attempts; }));
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        for (size_t i = 1; i < Attempts; ++i) {
            EXPECT_GE(MsBetween(Fake.OpenAttempts[i - 1], Fake.OpenAttempts[i]),
                      RetryDelayMs(static_cast<int32_t>(i)))
                << "attempt " << i << " came too early";
        }
        EXPECT_EQ(Fake.Calls, static_cast<int32_t>(Fake.OpenAttempts.size())) << "calls made without a device";
        Fake.OpenResult = MMSYSERR_NOERROR;
    }
    ASSERT_TRUE(OpensReach(1));
    EXPECT_TRUE(BlocksReach(3)) << "the device that came later was not captured";
    EXPECT_EQ(ReadCaptureProgress().FailedOpens, static_cast<int32_t>(Fake.OpenAttempts.size()) - 1);
}

TEST_F(CaptureSupervisor, AFailingCallOrAnAnnouncedCloseGivesTheDeviceUpAndReopensAtOnce) {
    for (const std::string fault : {"Add", "Prepare", "Unprepare", "WIM_CLOSE"}) {
        SCOPED_TRACE(fault);
        InstallFakeWaveIn();
        OpenCapture();
        ASSERT_TRUE(BlocksReach(2));
        {
            std::lock_guard<std::mutex> lock(Fake.Lock);
            if (fault != "WIM_CLOSE") Fake.FailingCall = fault;
        }
        if (fault == "WIM_CLOSE") AnnounceClose();
        ASSERT_TRUE(OpensReach(2)) << "the device was kept";
        {
            std::lock_guard<std::mutex> lock(Fake.Lock);
            // The fault was on a device that had delivered: no back-off before the new one.
            EXPECT_LT(Fake.OpenAttempts.size(), 3u);
        }
        const size_t before = Fake.Blocks.size();
        EXPECT_TRUE(BlocksReach(before + 3));
        EXPECT_EQ(ReadCaptureProgress().GiveUps, 1);
        CloseCapture();
        RemoveFakeWaveIn();
        EXPECT_EQ(Fake.Opens, Fake.Closes) << "a device was left open";
        EXPECT_EQ(CommittedBuffers(), 0) << "a buffer was kept after its device closed";
    }
}

TEST_F(CaptureSupervisor, ADeviceThatRefusesToCloseKeepsItsBuffersAndItsNotificationUntilAClose) {
    OpenCapture();
    ASSERT_TRUE(BlocksReach(2));
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.RefuseClose = true;
        Fake.FailingCall = "Add";
    }
    // Given up for the failed call, the device refuses its close, and the
    // close is tried again on the back-off before any other device is opened.
    ASSERT_TRUE(WaitForFake([] { return Fake.RefusedCloses >= 2; })) << "the refused close was not tried again";
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        EXPECT_EQ(Fake.Opens, 1) << "a device was opened beside one that had not closed";
    }
    EXPECT_EQ(CommittedBuffers(), WaveInBufferCount) << "a buffer was freed under a device that had not closed";
    // The driver may still call the notification it was given.
    NotifyAsDriver();
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.RefuseClose = false;
    }
    ASSERT_TRUE(OpensReach(2)) << "no device after the close succeeded";
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        EXPECT_EQ(Fake.Closes, 1);
    }
    const size_t before = Fake.Blocks.size();
    EXPECT_TRUE(BlocksReach(before + 3)) << "the device opened after the refusal was not captured";
}

TEST_F(CaptureSupervisor, ADeviceStillRefusingAtTheStopKeepsItsBuffersToTheProcesssEnd) {
    OpenCapture();
    ASSERT_TRUE(BlocksReach(2));
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.RefuseClose = true;
    }
    CloseCapture();
    EXPECT_EQ(ReadCaptureProgress().SourcesKept, 1);
    EXPECT_EQ(CommittedBuffers(), WaveInBufferCount) << "a buffer was freed under a device that had not closed";
    NotifyAsDriver();
}

TEST_F(CaptureSupervisor, AStopDuringAnAnalysisLeavesThatBufferOutOfTheQueue) {
    OpenCapture();
    ASSERT_TRUE(BlocksReach(2));
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.HoldAnalysis = true;
    }
    ASSERT_TRUE(WaitForFake([] { return Fake.Holding; }));
    int32_t addsAtHold = 0;
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        addsAtHold = Fake.Adds;
    }
    auto closing = std::async(std::launch::async, CloseCapture);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!CaptureStopBegun() && std::chrono::steady_clock::now() < deadline) Sleep(1);
    ASSERT_TRUE(CaptureStopBegun());
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.HoldAnalysis = false;
        Fake.Changed.notify_all();
    }
    ASSERT_EQ(closing.wait_for(30s), std::future_status::ready);
    std::lock_guard<std::mutex> lock(Fake.Lock);
    EXPECT_EQ(Fake.Adds, addsAtHold) << "a buffer was queued again after the stop began";
    EXPECT_EQ(Fake.Closes, 1);
}

// The listing names devices through the audio engine: COM on the test's thread.
class CaptureSources : public CaptureSupervisor {
protected:
    void SetUp() override {
        CaptureSupervisor::SetUp();
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    }
    void TearDown() override {
        CaptureSupervisor::TearDown();
        CoUninitialize();
    }
};

TEST_F(CaptureSources, ANewChoiceClosesTheSourceAndOpensTheChosenDeviceByItsNumberNow) {
    const std::vector<ListedSource> devices = ListRecordingDevices(CRunFlags{});
    if (devices.empty()) GTEST_SKIP() << "no recording device listed; run under scripts/with-winenv";
    const ListedSource& last = devices.back();
    OpenCapture();
    ASSERT_TRUE(BlocksReach(2));
    ASSERT_TRUE(Delivering(true));

    App.Source = last.Choice;
    ChangeCaptureSource();
    ASSERT_TRUE(WaitForFake([] { return Fake.Opens >= 2 && Fake.Started; }));
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        EXPECT_EQ(Fake.OpenedDevices, (std::vector<UINT>{WAVE_MAPPER, last.WaveInDevice}));
        EXPECT_EQ(Fake.Closes, 1) << "the default input was not closed before the device opened";
    }
    const size_t before = Fake.Blocks.size();
    EXPECT_TRUE(BlocksReach(before + 2));
    EXPECT_TRUE(Delivering(true));
    const CaptureProgress progress = ReadCaptureProgress();
    EXPECT_EQ(progress.FailedOpens, 0);
    EXPECT_EQ(progress.GiveUps, 0) << "a change of source is no fault";
}

// A device found by its identifier under another name than the one stored
// takes the name the system gives it now, once the main thread asks, and only
// while it is still the choice: a choice made meanwhile is not overwritten.
TEST_F(CaptureSources, ADeviceFoundByItsIdentifierTakesTheNameOfToday) {
    const std::vector<ListedSource> devices = ListRecordingDevices(CRunFlags{});
    if (devices.empty() || devices.back().Choice.EndpointId.empty())
        GTEST_SKIP() << "no recording device with an identifier; run under scripts/with-winenv";
    const SourceChoice today = devices.back().Choice;
    SourceChoice stored = today;
    stored.Name = "The name it had before";
    for (const bool choiceKept : {true, false}) {
        SCOPED_TRACE(choiceKept ? "still the choice" : "another choice meanwhile");
        InstallFakeWaveIn();
        App.Source = stored;
        ResetEvent(FrameLoopWakeEvent());
        OpenCapture();
        ASSERT_TRUE(OpensReach(1));
        EXPECT_EQ(WaitForSingleObject(FrameLoopWakeEvent(), 30000), WAIT_OBJECT_0) << "the frame loop was not woken";
        const SourceChoice other{SourceKind::Playback, "", ""};
        if (!choiceKept) App.Source = other;
        EXPECT_EQ(TakeFoundCaptureSource(), choiceKept);
        EXPECT_EQ(App.Source, choiceKept ? today : other);
        EXPECT_FALSE(TakeFoundCaptureSource()) << "taken twice";
        CloseCapture();
        RemoveFakeWaveIn();
    }
}

// A chosen source that the system does not list now is waited for on the
// back-off, and no other device is opened in its place.
TEST_F(CaptureSources, AChosenSourceThatIsNotThereIsWaitedForAndNeverReplaced) {
    struct Case {
        const char* Name;
        SourceChoice Choice;
    };
    const Case cases[] = {
        {"a device that is gone", SourceChoice{SourceKind::RecordingDevice, "{no-such-endpoint}", "No such device"}},
        {"the playback where it cannot be captured", SourceChoice{SourceKind::Playback, "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Choice.Kind == SourceKind::Playback && PlaybackCaptureAvailable(CRunFlags{})) continue;
        InstallFakeWaveIn();
        App.Source = c.Choice;
        OpenCapture();
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (ReadCaptureProgress().FailedOpens < 2 && std::chrono::steady_clock::now() < deadline) Sleep(5);
        EXPECT_GE(ReadCaptureProgress().FailedOpens, 2) << "the missing source was not tried again";
        {
            std::lock_guard<std::mutex> lock(Fake.Lock);
            EXPECT_TRUE(Fake.OpenedDevices.empty()) << "another device was opened in its place";
        }
        EXPECT_EQ(App.SourceDelivering.load(), 0);
        CloseCapture();
        RemoveFakeWaveIn();
    }
}

TEST_F(CaptureSources, TheFrameLoopIsWokenWhenTheSourceStopsDelivering) {
    OpenCapture();
    ASSERT_TRUE(BlocksReach(2));
    ASSERT_TRUE(Delivering(true));
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.Delivering = false;
    }
    // Both buffers back in the queue: no block is on its way to a wake of its own.
    ASSERT_TRUE(WaitForFake([] { return Fake.Queue.size() == size_t{WaveInBufferCount}; }));
    ResetEvent(FrameLoopWakeEvent());
    // A stall (no block for CaptureStallMs) would have announced the change already.
    if (App.SourceDelivering.load() == 0) GTEST_SKIP() << "the silent device was given up before the change";
    App.Source = SourceChoice{SourceKind::RecordingDevice, "{no-such-endpoint}", "No such device"};
    ChangeCaptureSource();
    // The wake follows the change it announces.
    ASSERT_TRUE(Delivering(false));
    EXPECT_EQ(WaitForSingleObject(FrameLoopWakeEvent(), 30000), WAIT_OBJECT_0) << "the frame loop was not woken";
}
