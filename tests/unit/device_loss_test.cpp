#include "render/core/device/DeviceLoss.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t DriverInternalError = static_cast<int32_t>(0x88760827u);
constexpr int32_t InvalidCall = static_cast<int32_t>(0x8876086Cu);

TEST(DeviceLoss, FrameDecisionTable) {
    struct Case {
        bool lost;
        int32_t cooperativeLevel;
        FrameAction action;
    };
    const Case cases[] = {
        // A working device draws; the answer is not asked for then.
        {false, ResultOk, FrameAction::Draw},
        {false, ResultDeviceLost, FrameAction::Draw},
        {false, ResultDeviceNotReset, FrameAction::Draw},
        // Lost: wait while it stays lost, reset once it can be, draw if it came back by itself.
        {true, ResultDeviceLost, FrameAction::Skip},
        {true, ResultDeviceNotReset, FrameAction::RequestReset},
        {true, ResultOk, FrameAction::Draw},
        {true, DriverInternalError, FrameAction::Skip},
        {true, InvalidCall, FrameAction::Skip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lost " << c.lost << " answer 0x" << std::hex << c.cooperativeLevel);
        EXPECT_EQ(DecideFrame(c.lost, c.cooperativeLevel), c.action);
    }
}

TEST(DeviceLoss, OnlyADeviceLostResultLosesTheDevice) {
    struct Case {
        int32_t result;
        bool loses;
    };
    const Case cases[] = {
        {ResultOk, false},
        {ResultDeviceLost, true},
        {ResultDeviceNotReset, false},   // only TestCooperativeLevel answers so, and it is asked while marked lost
        {DriverInternalError, false},
        {InvalidCall, false},
        {1, false},                      // a success code (S_FALSE)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "0x" << std::hex << c.result);
        EXPECT_EQ(LosesDevice(c.result), c.loses);
    }
}

TEST(DeviceLoss, TheMarkFollowsALossUntilTheResetSucceeds) {
    CDeviceLostMark lost;
    EXPECT_FALSE(lost.Marked());
    // A frame's Present fails: the next frames ask instead of drawing.
    if (LosesDevice(ResultDeviceLost)) lost.Mark();
    EXPECT_TRUE(lost.Marked());
    EXPECT_EQ(DecideFrame(lost.Marked(), ResultDeviceLost), FrameAction::Skip);
    EXPECT_EQ(DecideFrame(lost.Marked(), ResultDeviceNotReset), FrameAction::RequestReset);
    // A failed reset keeps the mark (marking twice changes nothing); a good one clears it.
    lost.Mark();
    EXPECT_TRUE(lost.Marked());
    lost.Clear();
    EXPECT_FALSE(lost.Marked());
    EXPECT_EQ(DecideFrame(lost.Marked(), ResultDeviceLost), FrameAction::Draw);
}

TEST(DeviceLoss, ResultValuesAreThoseOfDirect3D) {
    // The portable core cannot include d3d9.h; these are its MAKE_D3DHRESULT codes.
    EXPECT_EQ(static_cast<uint32_t>(ResultDeviceLost), 0x88760868u);
    EXPECT_EQ(static_cast<uint32_t>(ResultDeviceNotReset), 0x88760869u);
    // Failure codes, as FAILED() sees them, on every host.
    EXPECT_LT(ResultDeviceLost, 0);
    EXPECT_LT(ResultDeviceNotReset, 0);
}

}  // namespace
