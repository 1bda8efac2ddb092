// A stop that finds the capture thread inside a driver call that does not
// return: CloseCapture returns after its limit while the call is still held,
// nothing the driver may still write into is freed or touched, and once the
// call returns the thread makes no further call. One case for each call that
// can be held: the device's reset inside the close, the prepare that puts a
// returned buffer back, and the listing's calls (the device count, the
// driver's answer about its endpoint, a device's caps). One case per run of
// the program (ctest gives the filter), since capture cannot be opened again
// in a process that had to leave a driver behind.

#include "capture/Capture.h"

#include "capture/core/CaptureSupervision.h"
#include "capture/wavein/WaveInSource.h"
#include "fake_wave_in.h"
#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

using namespace std::chrono_literals;

namespace {

enum class HeldWhen {
    Closing,    // the close itself makes the call
    Requeuing,  // held before the close begins, while blocks flow
    Listing,    // held before any device is opened
};

struct BlockedCall {
    const char* Call;
    HeldWhen When;
    bool NoEndpointIds;  // so that the caps are asked for the name
};

class CaptureAbandon : public testing::TestWithParam<BlockedCall> {
protected:
    void SetUp() override { InstallFakeWaveIn(); }
    void TearDown() override { RemoveFakeWaveIn(); }

    static void Block() {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.BlockingCall = GetParam().Call;
    }

    // Opens capture and brings the thread into the held call, or for a call
    // the close makes, to where the close will make it.
    static void OpenUntilHeld() {
        if (GetParam().When == HeldWhen::Listing) {
            {
                std::lock_guard<std::mutex> lock(Fake.Lock);
                Fake.ListedDevices = 2;
                Fake.NoEndpointIds = GetParam().NoEndpointIds;
            }
            Block();
            OpenCapture();
            ASSERT_TRUE(WaitForFake([] { return Fake.Blocked; })) << "the listing never reached " << GetParam().Call;
            return;
        }
        OpenCapture();
        ASSERT_TRUE(WaitForFake([] { return Fake.Blocks.size() >= 3; }));
        Block();
        if (GetParam().When == HeldWhen::Requeuing) {
            ASSERT_TRUE(WaitForFake([] { return Fake.Blocked; })) << "no buffer was put back";
        }
    }

    static int32_t Adds() {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        return Fake.Adds;
    }

    const CProgramCapture Capture;
};

}  // namespace

TEST_P(CaptureAbandon, AHeldCallDoesNotHoldUpTheCloseAndIsFollowedByNothing) {
    const HeldWhen when = GetParam().When;
    ASSERT_NO_FATAL_FAILURE(OpenUntilHeld());
    const int32_t addsWhenHeld = Adds();
    AppOutput().SpectrumLine.assign(4, 1.0f);

    // Read before the close begins, on the clock the stop measures its limit by.
    const FakeTicks closeStarted = GetTickCount64();
    auto closing = std::async(std::launch::async, CloseCapture);
    if (when == HeldWhen::Closing) {
        ASSERT_TRUE(WaitForFake([] { return Fake.Blocked; })) << "the close never reached the driver";
    }
    ASSERT_EQ(closing.wait_for(60s), std::future_status::ready) << "CloseCapture waited for the held call";
    const FakeTicks closeTook = GetTickCount64() - closeStarted;
    EXPECT_FALSE(closing.get()) << "the close did not say that it gave up";
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        EXPECT_FALSE(Fake.BlockReturned) << "the call returned before the close gave up on it";
        if (when == HeldWhen::Listing) {
            EXPECT_EQ(Fake.Opens, 0) << "a device was opened while listing";
        }
    }
    // A call held before the close began has used part of the limit already.
    if (when == HeldWhen::Closing) {
        EXPECT_GE(closeTook, static_cast<FakeTicks>(CaptureStopLimitMs)) << "gave up before the limit";
    }
    if (when != HeldWhen::Listing) {
        EXPECT_EQ(CommittedBuffers(), WaveInBufferCount) << "a buffer the driver still owns was freed";
    }
    EXPECT_EQ(AppOutput().SpectrumLine.size(), 4u) << "the analysis output was cleared under a live thread";

    // The call returns at last: the abandoned thread makes no further call and
    // frees nothing.
    Unblock();
    ASSERT_TRUE(WaitForFake([] { return Fake.BlockReturned; }));
    int32_t callsAtReturn = 0;
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        callsAtReturn = Fake.Calls;
        Fake.Delivering = false;
    }
    if (when == HeldWhen::Listing) {
        EXPECT_EQ(callsAtReturn, 0) << "the abandoned thread went on to a device";
    }
    // Nothing can announce that the thread has made its last call, so the
    // check is that none comes while it has ample time to make one.
    EXPECT_FALSE(WaitForFake([&] { return Fake.Calls != callsAtReturn; }, 1s)) << "the device was touched again";
    if (when != HeldWhen::Listing) {
        EXPECT_EQ(CommittedBuffers(), WaveInBufferCount);
    }
    if (when == HeldWhen::Requeuing) {
        EXPECT_EQ(Adds(), addsWhenHeld) << "the buffer was queued after the stop gave up";
    }

    // Capture stays closed for the rest of the process.
    OpenCapture();
    EXPECT_FALSE(WaitForFake([&] { return Fake.Calls != callsAtReturn; }, 1s)) << "capture opened again";
    CloseCapture();
}

INSTANTIATE_TEST_SUITE_P(Calls, CaptureAbandon,
                         testing::Values(BlockedCall{"Reset", HeldWhen::Closing, false},
                                         BlockedCall{"Prepare", HeldWhen::Requeuing, false},
                                         BlockedCall{"DeviceCount", HeldWhen::Listing, false},
                                         BlockedCall{"Message", HeldWhen::Listing, false},
                                         BlockedCall{"DeviceCaps", HeldWhen::Listing, true}),
                         [](const testing::TestParamInfo<BlockedCall>& info) { return std::string(info.param.Call); });
