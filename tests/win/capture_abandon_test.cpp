// A stop that finds the capture thread inside a driver call that does not
// return: CloseCapture returns after its limit while the call is still held,
// and nothing the driver may still write into is freed or touched, then or
// after the call returns. Its own program, since capture cannot be opened
// again in a process that had to leave a driver behind.

#include "capture/Capture.h"

#include "capture/core/CaptureSupervision.h"
#include "capture/wavein/WaveInSource.h"
#include "fake_wave_in.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace std::chrono_literals;

TEST(CaptureAbandon, ABlockedDriverCallDoesNotHoldUpTheCloseAndKeepsItsBuffers) {
    const CProgramCapture capture;
    InstallFakeWaveIn();
    OpenCapture();
    ASSERT_TRUE(WaitForFake([] { return Fake.Blocks.size() >= 3; }));
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.BlockingCall = "Reset";
    }
    App.SpectrumLine.assign(4, 1.0f);
    // Read before the close begins, on the clock the stop measures its limit by.
    const FakeTicks closeStarted = GetTickCount64();
    auto closing = std::async(std::launch::async, CloseCapture);
    ASSERT_TRUE(WaitForFake([] { return Fake.Blocked; })) << "the close never reached the driver";
    ASSERT_EQ(closing.wait_for(60s), std::future_status::ready) << "CloseCapture waited for the blocked call";
    const FakeTicks closeTook = GetTickCount64() - closeStarted;
    EXPECT_FALSE(closing.get()) << "the close did not say that it gave up";
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        EXPECT_FALSE(Fake.BlockReturned) << "the call returned before the close gave up on it";
    }
    EXPECT_GE(closeTook, static_cast<FakeTicks>(CaptureStopLimitMs)) << "gave up before the limit";
    EXPECT_EQ(CommittedBuffers(), WaveInBufferCount) << "a buffer the driver still owns was freed";
    EXPECT_EQ(App.SpectrumLine.size(), 4u) << "the analysis output was cleared under a live thread";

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
    EXPECT_FALSE(WaitForFake([&] { return Fake.Calls != callsAtReturn; }, 1s));
    EXPECT_EQ(CommittedBuffers(), WaveInBufferCount);

    // Capture stays closed for the rest of the process.
    OpenCapture();
    EXPECT_FALSE(WaitForFake([&] { return Fake.Calls != callsAtReturn; }, 1s));
    CloseCapture();
    RemoveFakeWaveIn();
}
