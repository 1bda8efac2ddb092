// A stop that gives up while the capture thread is putting a returned buffer
// back (its waveInPrepareHeader does not return): once that prepare returns,
// the buffer is not added to the device's queue, nor is anything else done
// with the device. Its own program, since capture cannot be opened again in a
// process that had to leave a driver behind.

#include "capture/Capture.h"
#include "capture/wavein/WaveInSource.h"

#include "fake_wave_in.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace std::chrono_literals;

TEST(CaptureAbandon, APrepareThatReturnsAfterTheStopGaveUpIsNotFollowedByAnAdd) {
    const CProgramCapture capture;
    InstallFakeWaveIn();
    OpenCapture();
    ASSERT_TRUE(WaitForFake([] { return Fake.Blocks.size() >= 3; }));
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.BlockingCall = "Prepare";
    }
    ASSERT_TRUE(WaitForFake([] { return Fake.Blocked; })) << "no buffer was put back";
    int32_t addsWhenBlocked = 0;
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        addsWhenBlocked = Fake.Adds;
    }
    auto closing = std::async(std::launch::async, CloseCapture);
    ASSERT_EQ(closing.wait_for(60s), std::future_status::ready) << "CloseCapture waited for the blocked call";
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        ASSERT_FALSE(Fake.BlockReturned) << "the call returned before the close gave up on it";
    }

    Unblock();
    ASSERT_TRUE(WaitForFake([] { return Fake.BlockReturned; }));
    int32_t callsAtReturn = 0;
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        callsAtReturn = Fake.Calls;
        Fake.Delivering = false;
    }
    // Nothing can announce that the thread has made its last call, so the
    // check is that none comes while it has ample time to make one.
    EXPECT_FALSE(WaitForFake([&] { return Fake.Calls != callsAtReturn; }, 1s)) << "the device was touched again";
    EXPECT_EQ(CommittedBuffers(), WaveInBufferCount);
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        EXPECT_EQ(Fake.Adds, addsWhenBlocked) << "the buffer was queued after the stop gave up";
    }
    RemoveFakeWaveIn();
}
