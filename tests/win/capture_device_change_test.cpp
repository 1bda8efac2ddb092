// A device that comes or goes while the source delivers: the enumerator's
// notification, on a thread of its own, makes the capture thread list the
// sources again and publish them for the input key, with no reopen of the
// source that delivers; a chosen device waited for is opened as soon as the
// system says that it came. The wave-in device is the tests' own
// (fake_wave_in.h), the engine the system's behind a seam that hands the test
// the registered notification client.

#include "capture/Capture.h"

#include "capture/core/CaptureSupervision.h"
#include "engine_seam.h"
#include "fake_wave_in.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class CaptureDeviceChange : public testing::Test {
protected:
    // The program's capture, fresh for each test.
    const CProgramCapture Capture;
    void SetUp() override {
        InstallFakeWaveIn();
        SetListedDevices(1);
        App.Source = SourceChoice{};
    }
    void TearDown() override {
        CloseCapture();
        RemoveFakeWaveIn();
        App.Source = SourceChoice{};
    }

    static void SetListedDevices(int32_t count) {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.ListedDevices = count;
        Fake.NoEndpointIds = true;
    }

    // What the input key would cycle through, once it has this many entries.
    static bool ListedReach(size_t count) {
        const auto deadline = Clock::now() + 30s;
        while (ListedCaptureSources().size() != count) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // The registered client, told as the enumerator's own thread would tell it.
    void Tell(void (*notify)(IMMNotificationClient*)) {
        IMMNotificationClient* client = Seam.State().Registered.load();
        ASSERT_NE(client, nullptr) << "no notification client registered";
        std::thread system([client, notify] { notify(client); });
        system.join();
    }

    CEngineSeam Seam;
};

void Added(IMMNotificationClient* client) { client->OnDeviceAdded(L"{0.0.1.00000000}.{fake}"); }
void Removed(IMMNotificationClient* client) { client->OnDeviceRemoved(L"{0.0.1.00000000}.{fake}"); }
void VolumeChanged(IMMNotificationClient* client) {
    // PKEY_AudioEndpoint_FullRangeSpeakers stands for any property but the name.
    client->OnPropertyValueChanged(L"{0.0.1.00000000}.{fake}",
                                   PROPERTYKEY{{0x1da5d803, 0xd492, 0x4edd, {0x8c, 0x23, 0xe0, 0xc0, 0xff, 0xee, 0x7f, 0x0e}}, 6});
}

}  // namespace

TEST_F(CaptureDeviceChange, TheListFollowsTheDevicesWhileTheSourceDelivers) {
    OpenCapture();
    ASSERT_TRUE(WaitForFake([] { return Fake.Blocks.size() >= 2; }));
    const size_t atOpen = ListedCaptureSources().size();
    ASSERT_GE(atOpen, 2u) << "the default input and the one listed device";

    SetListedDevices(2);
    Tell(Added);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(ListedReach(atOpen + 1)) << "the new device was not listed";

    SetListedDevices(1);
    Tell(Removed);
    EXPECT_TRUE(ListedReach(atOpen)) << "the device that went is still listed";

    const size_t blocksBefore = [] {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        return Fake.Blocks.size();
    }();
    EXPECT_TRUE(WaitForFake([blocksBefore] { return Fake.Blocks.size() >= blocksBefore + 3; }))
        << "the source stopped delivering";
    std::lock_guard<std::mutex> lock(Fake.Lock);
    EXPECT_EQ(Fake.Opens, 1) << "a device change reopened the source";
    EXPECT_EQ(Fake.Closes, 0);
}

TEST_F(CaptureDeviceChange, OtherPropertiesDoNotListAgain) {
    OpenCapture();
    ASSERT_TRUE(WaitForFake([] { return Fake.Blocks.size() >= 2; }));
    int32_t listing = 0;
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        listing = Fake.ListingCalls;
    }
    Tell(VolumeChanged);
    EXPECT_FALSE(WaitForFake([listing] { return Fake.ListingCalls != listing; }, 1s));
}

TEST_F(CaptureDeviceChange, AChosenDeviceThatComesIsOpenedWhenTheSystemSaysSo) {
    // Named as the fake's caps name every device; absent while none is listed.
    SetListedDevices(0);
    App.Source = SourceChoice{SourceKind::RecordingDevice, "", "Fake device"};
    OpenCapture();
    // Each open lists once: seven misses put the next try RetryDelayMs(7) after the last.
    constexpr int32_t Misses = 7;
    ASSERT_TRUE(WaitForFake([] { return Fake.ListingCalls >= Misses; }));
    FakeTicks lastTry = 0;
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        EXPECT_EQ(Fake.Opens, 0);
        lastTry = Fake.LastDeviceCount;
    }

    SetListedDevices(1);
    Tell(Added);
    ASSERT_TRUE(WaitForFake([] { return Fake.Opens >= 1; }));
    std::lock_guard<std::mutex> lock(Fake.Lock);
    EXPECT_LT(Fake.OpenAttempts.back(), lastTry + static_cast<FakeTicks>(RetryDelayMs(Misses)))
        << "opened on the back-off, not when the system said the device came";
}

TEST_F(CaptureDeviceChange, TheClientIsUnregisteredAndReleasedWhenCaptureCloses) {
    OpenCapture();
    ASSERT_TRUE(WaitForFake([] { return Fake.Blocks.size() >= 1; }));
    ASSERT_NE(Seam.State().Registered.load(), nullptr);
    ASSERT_TRUE(CloseCapture());
    EXPECT_EQ(Seam.State().Registered.load(), nullptr);
    EXPECT_EQ(Seam.Outstanding(), 0);
}
