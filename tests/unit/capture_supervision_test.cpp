/*
 * Checks the rules for keeping, giving up, reopening or waiting for a capture device, on invented
 * millisecond times with no device and no real clock. DecideCapture answers for a CaptureWatch and
 * a time, and the Note functions record in that watch what has happened, so a decision depends on
 * the notes made before it. The first tests ask about single states and delays; SimulatedRun turns
 * decisions back into notes to check whole sequences of attempts. Other tests make the notes by
 * hand, where their order matters.
 */
#include "capture/core/CaptureSupervision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Turns an action into text so that a failed EXPECT_STREQ prints words rather than an enum's
// number.
const char* Name(CaptureAction action) {
    switch (action) {
    case CaptureAction::Keep: return "Keep";
    case CaptureAction::GiveUpDevice: return "GiveUpDevice";
    case CaptureAction::ReopenNow: return "ReopenNow";
    case CaptureAction::WaitUntil: return "WaitUntil";
    case CaptureAction::Stop: return "Stop";
    }
    return "?";
}

// Fills the fields directly to get a device past its first block. With Delivered set, the 1500 ms
// stall interval applies, counted from lastDelivery, and not the longer allowance after an open.
CaptureWatch OpenDevice(int64_t lastDelivery, bool faulted = false) {
    CaptureWatch watch;
    watch.DeviceOpen = true;
    watch.Faulted = faulted;
    watch.Delivered = true;
    watch.LastDeliveryMs = lastDelivery;
    return watch;
}

// Opened at openedAt, and no buffer back yet.
CaptureWatch JustOpened(int64_t openedAt) {
    // Goes through NoteOpened on a fresh watch, so the table's first-block rows also check what
    // that call records.
    CaptureWatch watch;
    NoteOpened(watch, openedAt);
    return watch;
}

// Leaves DeviceOpen at its default, so only nextAttempt decides between waiting and reopening. The
// default of one miss stands for a single earlier failure.
CaptureWatch NoDevice(int64_t nextAttempt, int32_t misses = 1) {
    CaptureWatch watch;
    watch.NextAttemptMs = nextAttempt;
    watch.Misses = misses;
    return watch;
}

TEST(CaptureSupervision, DecisionTable) {
    struct Case {
        const char* Name;
        CaptureWatch Watch;
        bool Stop;
        int64_t Now;
        CaptureAction Action;
        int64_t Until;
    };
    // The limits belong to the later side: a block at 10000 keeps the device at 11499 and loses it
    // at 11500, and a retry set for 5000 waits at 4999 and opens at 5000. A fault outranks a fresh
    // block, and a stop outranks everything else. Until is 0 for the actions that name no time to
    // sleep to.
    const Case cases[] = {
        {"fresh start opens at once", CaptureWatch{}, false, 0, CaptureAction::ReopenNow, 0},
        {"buffer just in", OpenDevice(10000), false, 10000, CaptureAction::Keep, 11500},
        {"one block period late", OpenDevice(10000), false, 10171, CaptureAction::Keep, 11500},
        {"a moment before the interval", OpenDevice(10000), false, 11499, CaptureAction::Keep, 11500},
        {"stalled at the interval", OpenDevice(10000), false, 11500, CaptureAction::GiveUpDevice, 0},
        {"stalled long ago", OpenDevice(10000), false, 60000, CaptureAction::GiveUpDevice, 0},
        {"first block not yet due", JustOpened(10000), false, 11500, CaptureAction::Keep, 14000},
        {"first block overdue", JustOpened(10000), false, 14000, CaptureAction::GiveUpDevice, 0},
        {"a failed call, however fresh", OpenDevice(10000, true), false, 10000, CaptureAction::GiveUpDevice, 0},
        {"no device, before the retry", NoDevice(5000), false, 4999, CaptureAction::WaitUntil, 5000},
        {"no device, retry due", NoDevice(5000), false, 5000, CaptureAction::ReopenNow, 0},
        {"no device, retry overdue", NoDevice(5000), false, 9000, CaptureAction::ReopenNow, 0},
        {"stop with a delivering device", OpenDevice(10000), true, 10000, CaptureAction::Stop, 0},
        {"stop with a stalled device", OpenDevice(10000), true, 20000, CaptureAction::Stop, 0},
        {"stop with a failed device", OpenDevice(10000, true), true, 10000, CaptureAction::Stop, 0},
        {"stop with no device, retry due", NoDevice(5000), true, 5000, CaptureAction::Stop, 0},
        {"stop while waiting to retry", NoDevice(5000), true, 100, CaptureAction::Stop, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const CaptureDecision decision = DecideCapture(c.Watch, c.Stop, c.Now);
        EXPECT_STREQ(Name(decision.Action), Name(c.Action));
        EXPECT_EQ(decision.UntilMs, c.Until);
    }
}

TEST(CaptureSupervision, RetryDelaysStartAtOneSecondAndGrowToFive) {
    // Indexed by the number of misses: none gives no delay, one to five give 1000 ms, then each
    // further miss adds 1000 ms up to 5000 at nine.
    const std::vector<int64_t> expected = {0, 1000, 1000, 1000, 1000, 1000, 2000, 3000, 4000, 5000, 5000, 5000};
    for (int32_t misses = 0; misses < static_cast<int32_t>(expected.size()); ++misses) {
        SCOPED_TRACE(misses);
        EXPECT_EQ(RetryDelayMs(misses), expected[misses]);
    }
    // A huge count must stay at the cap, and a negative one counts as no misses.
    EXPECT_EQ(RetryDelayMs(1000000), 5000);
    EXPECT_EQ(RetryDelayMs(-1), 0);
}

// Follows the decisions on a simulated clock, as the capture thread does on the
// real one: sleeping until UntilMs, opening when told and closing when told.
// opens answers each open in turn; delivering says whether an open device
// hands buffers back (one per block period) or stays silent.
struct SimulatedRun {
    // Watch and Now carry over from one Follow to the next, so a test can change the device's
    // behaviour in the middle of a run.
    CaptureWatch Watch;
    int64_t Now = 0;
    std::vector<int64_t> Opens;    // when each open was tried
    std::vector<int64_t> GiveUps;  // when each device was given up

    // Runs until the clock reaches until, which the last step may overshoot: blocks every 171 ms
    // up to 5000 end at 5130. The next Follow goes on from there. The script in opens starts
    // afresh with each call.
    void Follow(const std::vector<bool>& opens, bool delivering, int64_t until) {
        size_t nextOpen = 0;
        while (Now < until) {
            const CaptureDecision decision = DecideCapture(Watch, false, Now);
            switch (decision.Action) {
            case CaptureAction::ReopenNow: {
                Opens.push_back(Now);
                // Once the script is used up, each further open fails. The size check comes first,
                // so nextOpen never moves past the end.
                const bool opened = nextOpen < opens.size() && opens[nextOpen++];
                if (opened) {
                    // Opening takes no simulated time. The loop still advances, because the
                    // changed watch leads to a different decision at the same Now.
                    NoteOpened(Watch, Now);
                } else {
                    NoteOpenFailed(Watch, Now);
                }
                break;
            }
            case CaptureAction::GiveUpDevice:
                // Noted before NoteGivenUp, which may make an open due at this same Now.
                GiveUps.push_back(Now);
                NoteGivenUp(Watch, Now);
                break;
            case CaptureAction::Keep:
                if (delivering) {
                    // The clock moves before the delivery is noted, so the block carries its
                    // arrival time. 171 ms is well inside both limits, so a delivering device is
                    // not given up.
                    Now += 171;
                    NoteDelivery(Watch, Now);
                } else {
                    // Jumps straight to the limit, where the next decision gives the device up at
                    // that exact time.
                    Now = decision.UntilMs;
                }
                break;
            case CaptureAction::WaitUntil:
                Now = decision.UntilMs;
                break;
            case CaptureAction::Stop:
                return;
            }
        }
    }
};

TEST(CaptureSupervision, ADeviceThatStopsIsGivenUpAtTheIntervalAndRetriedOnTheBackOff) {
    SimulatedRun run;
    run.Follow({true}, true, 5000);
    ASSERT_EQ(run.Opens, std::vector<int64_t>{0});
    // 5130 here, the thirtieth block, so the stall limit falls at 6630.
    const int64_t lastBlock = run.Watch.LastDeliveryMs;

    // The device goes silent, and every open from then on fails.
    run.Follow({false, false, false, false, false, false, false, false, false, false, false}, false, 40000);
    ASSERT_EQ(run.GiveUps.size(), 1u);
    EXPECT_EQ(run.GiveUps[0], lastBlock + CaptureStallMs);
    const int64_t g = run.GiveUps[0];
    // Giving up counts as the first miss but lets the next open follow at once. The failed open at
    // g is then the second miss, which leaves four gaps of 1000 ms before the 2000 ms one, not
    // five.
    const std::vector<int64_t> expected = {0,        g,        g + 1000, g + 2000, g + 3000,  g + 4000,
                                           g + 6000, g + 9000, g + 13000, g + 18000, g + 23000, g + 28000};
    // The run also tries at g + 33000, which is 39630 and still before 40000, so only the listed
    // attempts are compared. Taking the smaller size keeps the range valid if there were fewer.
    std::vector<int64_t> within(run.Opens.begin(), run.Opens.begin() + std::min(run.Opens.size(), expected.size()));
    EXPECT_EQ(within, expected);
}

TEST(CaptureSupervision, ADeviceAbsentAtStartIsTriedAtOnceThenOnTheBackOff) {
    SimulatedRun run;
    run.Follow({false, false, false, false, false, false, false, true}, true, 30000);
    // With no device to give up, the failure at 0 is the first miss, so five gaps of 1000 ms come
    // before the 2000 and 3000 ms ones.
    const std::vector<int64_t> opens = {0, 1000, 2000, 3000, 4000, 5000, 7000, 10000};
    EXPECT_EQ(run.Opens, opens);
    EXPECT_TRUE(run.Watch.DeviceOpen);
    EXPECT_TRUE(run.GiveUps.empty());
    EXPECT_EQ(run.Watch.Misses, 0) << "blocks from the new device end the back-off";
}

TEST(CaptureSupervision, AReopenThatSucceedsRestartsTheStallClock) {
    // Given up long after its last block, reopened at 20000: the new device has
    // its own allowance for a first block, counted from the open, and the
    // ordinary interval once it delivers.
    CaptureWatch watch = OpenDevice(1000);
    // No misses yet, so the retry is due at the moment of giving up.
    NoteGivenUp(watch, 20000);
    ASSERT_EQ(DecideCapture(watch, false, 20000).Action, CaptureAction::ReopenNow);
    NoteOpened(watch, 20000);
    EXPECT_EQ(DecideCapture(watch, false, 20000 + CaptureFirstBlockMs - 1).Action, CaptureAction::Keep);
    EXPECT_EQ(DecideCapture(watch, false, 20000 + CaptureFirstBlockMs - 1).UntilMs, 20000 + CaptureFirstBlockMs);
    EXPECT_EQ(DecideCapture(watch, false, 20000 + CaptureFirstBlockMs).Action, CaptureAction::GiveUpDevice);

    // A first block at 21000 moves the limit from 24000 back to 22500: the ordinary interval
    // replaces what was left of the allowance.
    NoteDelivery(watch, 21000);
    EXPECT_EQ(DecideCapture(watch, false, 21000 + CaptureStallMs - 1).Action, CaptureAction::Keep);
    EXPECT_EQ(DecideCapture(watch, false, 21000 + CaptureStallMs).Action, CaptureAction::GiveUpDevice);
}

TEST(CaptureSupervision, AFaultLastsUntilTheNextOpenAndNeedsAnOpenDevice) {
    CaptureWatch closed;
    NoteFault(closed);
    EXPECT_FALSE(closed.Faulted) << "a fault reported after the close belongs to no device";

    CaptureWatch watch = OpenDevice(1000);
    NoteFault(watch);
    NoteDelivery(watch, 1100);
    EXPECT_EQ(DecideCapture(watch, false, 1100).Action, CaptureAction::GiveUpDevice)
        << "a block after the fault does not make the device good again";
    NoteGivenUp(watch, 1100);
    // Only opening clears the fault; the same time is used throughout so that nothing but the
    // notes can change the answer.
    NoteOpened(watch, 1100);
    EXPECT_EQ(DecideCapture(watch, false, 1100).Action, CaptureAction::Keep);
}

TEST(CaptureSupervision, ADeviceThatOpensButNeverDeliversIsNotCycledAtTheStallRate) {
    // Opens always succeed but no buffer ever comes back (a source that has
    // gone quiet without an error): the back-off still spaces the attempts.
    SimulatedRun run;
    run.Follow(std::vector<bool>(40, true), false, 90000);
    ASSERT_GE(run.Opens.size(), 8u);
    for (size_t i = 1; i < run.Opens.size(); ++i) {
        SCOPED_TRACE(i);
        const int64_t gap = run.Opens[i] - run.Opens[i - 1];
        // A successful open does not reset the misses; only blocks do. Each silent device costs
        // 4000 ms plus a growing delay, so the opens fall at 0, 4000, 9000, 14000 and so on.
        EXPECT_EQ(gap, CaptureFirstBlockMs + RetryDelayMs(static_cast<int32_t>(i - 1)));
    }
    EXPECT_EQ(run.Opens.back() - run.Opens[run.Opens.size() - 2], CaptureFirstBlockMs + 5000);
}

TEST(CaptureSupervision, BlocksFromAReopenedDeviceEndTheBackOff) {
    SimulatedRun run;
    run.Follow({true}, true, 3000);
    run.Follow({false, false, false, false, false, false, false, false}, false, 20000);
    // More than five misses means the delay has grown past 1000 ms, without which the later check
    // for 1 s retries would prove nothing.
    ASSERT_GT(run.Watch.Misses, 5);
    run.Follow({true}, true, 30000);
    EXPECT_EQ(run.Watch.Misses, 0);
    // Lost again: straight back to an immediate reopen and 1 s retries.
    const size_t before = run.Opens.size();
    run.Follow({false, false, false}, false, 34000);
    ASSERT_GE(run.Opens.size(), before + 3);
    // An open at the very time of the give-up shows that the misses were back at zero when the
    // device was lost.
    EXPECT_EQ(run.Opens[before], run.GiveUps.back());
    EXPECT_EQ(run.Opens[before + 1] - run.Opens[before], 1000);
    EXPECT_EQ(run.Opens[before + 2] - run.Opens[before + 1], 1000);
}

}  // namespace

TEST(CaptureSupervision, ADeviceChangeBringsTheNextOpenForwardButLeavesAnOpenDeviceAndTheBackOff) {
    CaptureWatch waiting;
    // Six failures put the next attempt at 7000, 2000 ms after the last, so 5500 lies inside the
    // wait.
    for (int64_t at : {0, 1000, 2000, 3000, 4000, 5000}) NoteOpenFailed(waiting, at);
    ASSERT_EQ(DecideCapture(waiting, false, 5500).Action, CaptureAction::WaitUntil);
    NoteDevicesChanged(waiting, 5500);
    EXPECT_EQ(DecideCapture(waiting, false, 5500).Action, CaptureAction::ReopenNow);
    EXPECT_EQ(waiting.Misses, 6) << "the back-off goes on from where it was if the open fails again";

    CaptureWatch open = OpenDevice(1000);
    // A copy from before the note, as the call changes the watch in place.
    const CaptureWatch before = open;
    NoteDevicesChanged(open, 1200);
    EXPECT_EQ(open.NextAttemptMs, before.NextAttemptMs);
    EXPECT_EQ(DecideCapture(open, false, 1200).Action, CaptureAction::Keep);
}
