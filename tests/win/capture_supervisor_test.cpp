// The capture supervisor against a device of the tests' own (fake_wave_in.h):
// a device that stops delivering is closed and opened again, an open that fails
// is retried on the back-off, and a call that fails or a close the device
// announces gives the device up at once.

#include "capture/Capture.h"

#include "capture/CaptureSupervision.h"
#include "fake_wave_in.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace {

using namespace std::chrono_literals;

// GetTickCount64, the supervisor's clock, moves in steps of up to 16 ms, so
// a wait it measured may look that much shorter on the test's clock.
constexpr auto TickSlack = 20ms;

int64_t MsBetween(FakeClock::time_point from, FakeClock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from + TickSlack).count();
}

class CaptureSupervisor : public testing::Test {
protected:
    void SetUp() override { InstallFakeWaveIn(); }
    void TearDown() override {
        CloseCapture();
        RemoveFakeWaveIn();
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
    FakeClock::time_point lastBlock;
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
        EXPECT_EQ(Fake.Queue.size(), 2u) << "the new device was not given both buffers";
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
