// The stop's view of the driver call under way: a run's watch sees its own
// thread's calls only, so a call that another thread makes meanwhile (the input
// key lists the devices on the main thread, another run's thread) neither
// passes for the watched call nor hides it when it ends; and a call made inside
// another leaves the outer one marked when it ends.

#include "capture/base/DriverCallWatch.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <future>
#include <thread>

namespace {

// A thread watched by watch, inside one marked call until released.
class CBlockedCall {
public:
    explicit CBlockedCall(CDriverCallWatch& watch)
        : Released(Release.get_future().share()), Thread([this, &watch] {
              const CWatchedThread watched(watch);
              const CDriverCallMark blocked;
              Entered.set_value();
              Released.wait();
          }) {
        Entered.get_future().wait();
    }
    ~CBlockedCall() { End(); }
    void End() {
        if (!Thread.joinable()) return;
        Release.set_value();
        Thread.join();
    }

private:
    std::promise<void> Entered;
    std::promise<void> Release;
    std::shared_future<void> Released;
    std::thread Thread;
};

}  // namespace

TEST(DriverCallWatch, AnotherThreadsCallLeavesTheWatchedCallAsItWas) {
    CDriverCallWatch watch;
    CBlockedCall blocked(watch);

    const uint64_t started = watch.StartedMs();
    EXPECT_NE(started, 0u) << "the watched thread's call is not marked";
    {
        const CDriverCallMark other;
        EXPECT_EQ(watch.StartedMs(), started) << "another thread's call passed for the watched one";
    }
    EXPECT_EQ(watch.StartedMs(), started) << "another thread's call hid the watched one";

    blocked.End();
    EXPECT_EQ(watch.StartedMs(), 0u);
    {
        const CDriverCallMark other;
        EXPECT_EQ(watch.StartedMs(), 0u) << "a call off the watched thread counted";
    }
}

// Each run holds its own watch: a run left inside a driver call does not
// show in the next run's, nor does the next run's end of a call clear it.
TEST(DriverCallWatch, EachRunsWatchSeesItsOwnThreadOnly) {
    CDriverCallWatch left;
    CBlockedCall stillInside(left);
    const uint64_t leftStarted = left.StartedMs();
    ASSERT_NE(leftStarted, 0u);

    CDriverCallWatch next;
    EXPECT_EQ(next.StartedMs(), 0u) << "the earlier run's call showed in the next run's watch";
    {
        CBlockedCall nextCall(next);
        EXPECT_NE(next.StartedMs(), 0u) << "the next run's call is not marked";
    }
    EXPECT_EQ(next.StartedMs(), 0u);
    EXPECT_EQ(left.StartedMs(), leftStarted) << "the next run's call touched the earlier run's watch";
}

TEST(DriverCallWatch, ANestedCallKeepsTheOuterCallMarked) {
    CDriverCallWatch watch;
    const CWatchedThread watched(watch);
    {
        const CDriverCallMark outer;
        const uint64_t started = watch.StartedMs();
        ASSERT_NE(started, 0u);
        // Long enough for the tick count to move on, so a nested call that
        // marked its own start would show.
        Sleep(20);
        {
            const CDriverCallMark nested;
            EXPECT_EQ(watch.StartedMs(), started) << "the nested call hid when the outer one began";
        }
        EXPECT_EQ(watch.StartedMs(), started) << "the nested call's end unmarked the outer call";
    }
    EXPECT_EQ(watch.StartedMs(), 0u);
}

TEST(DriverCallWatch, AThreadsWatchIsItsOwnOnlyWhileItIsWatched) {
    CDriverCallWatch outer;
    CDriverCallWatch inner;
    const CWatchedThread watchedByOuter(outer);
    {
        const CWatchedThread watchedByInner(inner);
        const CDriverCallMark call;
        EXPECT_NE(inner.StartedMs(), 0u);
        EXPECT_EQ(outer.StartedMs(), 0u) << "the call went to the watch the thread had before";
    }
    EXPECT_EQ(inner.StartedMs(), 0u);
    const CDriverCallMark call;
    EXPECT_NE(outer.StartedMs(), 0u) << "the thread's earlier watch was not given back";
}
