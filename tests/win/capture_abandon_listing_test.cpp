// A stop that finds the capture thread listing the devices, inside a listing
// call that does not return (the device count, a device's caps, the driver's
// answer about its endpoint): CloseCapture returns after its limit, and the
// thread touches no driver again once the call returns. One case per run of
// the program (ctest gives the filter), since capture cannot be opened again
// in a process that had to leave a driver behind.

#include "capture/Capture.h"

#include "fake_wave_in.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

using namespace std::chrono_literals;

namespace {

struct HeldListing {
    const char* Call;
    bool NoEndpointIds;  // so that the caps are asked for the name
};

class CaptureAbandonListing : public testing::TestWithParam<HeldListing> {};

}  // namespace

TEST_P(CaptureAbandonListing, AHeldListingCallDoesNotHoldUpTheClose) {
    const CProgramCapture capture;
    InstallFakeWaveIn();
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.ListedDevices = 2;
        Fake.NoEndpointIds = GetParam().NoEndpointIds;
        Fake.BlockingCall = GetParam().Call;
    }
    OpenCapture();
    ASSERT_TRUE(WaitForFake([] { return Fake.Blocked; })) << "the listing never reached " << GetParam().Call;

    auto closing = std::async(std::launch::async, CloseCapture);
    ASSERT_EQ(closing.wait_for(60s), std::future_status::ready) << "CloseCapture waited for the held listing";
    EXPECT_FALSE(closing.get()) << "the close did not say that it gave up";
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        EXPECT_FALSE(Fake.BlockReturned) << "the call returned before the close gave up on it";
        EXPECT_EQ(Fake.Opens, 0) << "a device was opened while listing";
    }

    // The call returns at last: the abandoned thread opens nothing.
    Unblock();
    ASSERT_TRUE(WaitForFake([] { return Fake.BlockReturned; }));
    EXPECT_FALSE(WaitForFake([] { return Fake.Calls != 0; }, 1s)) << "the abandoned thread went on to a device";
    RemoveFakeWaveIn();
}

INSTANTIATE_TEST_SUITE_P(Calls, CaptureAbandonListing,
                         testing::Values(HeldListing{"DeviceCount", false}, HeldListing{"Message", false},
                                         HeldListing{"DeviceCaps", true}),
                         [](const testing::TestParamInfo<HeldListing>& info) { return std::string(info.param.Call); });
