// The stop's view of the driver call under way: once the capture thread is
// watched, a call that another thread makes meanwhile (the input key lists the
// devices on the main thread) neither passes for the capture thread's call nor
// hides it when it ends.

#include "capture/base/DriverCallWatch.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

TEST(DriverCallWatch, AnotherThreadsCallLeavesTheWatchedCallAsItWas) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread watched([&entered, released] {
        WatchDriverCallsOfThisThread();
        const CDriverCallMark blocked;
        entered.set_value();
        released.wait();
    });
    entered.get_future().wait();

    const uint64_t started = DriverCallStartedMs();
    EXPECT_NE(started, 0u) << "the watched thread's call is not marked";
    {
        const CDriverCallMark other;
        EXPECT_EQ(DriverCallStartedMs(), started) << "another thread's call passed for the watched one";
    }
    EXPECT_EQ(DriverCallStartedMs(), started) << "another thread's call hid the watched one";

    release.set_value();
    watched.join();
    EXPECT_EQ(DriverCallStartedMs(), 0u);
    {
        const CDriverCallMark other;
        EXPECT_EQ(DriverCallStartedMs(), 0u) << "a call off the watched thread counted";
    }
}
