#pragma once
// The fixture of the tests that draw text on the real device: the test's own
// 800 x 600 window as the main window, the device and the text renderer made,
// and everything given back afterwards.

#include "render/renderer/Device.h"
#include "state/AppState.h"
#include "tests/win/app_state_test.h"
#include "tests/win/device_test_pixels.h"
#include "tests/win/device_test_window.h"

#include <d3d9.h>

#include <gtest/gtest.h>

class TextDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        window.MakeMainWindow();
        InitDevice(TestRenderer());
        ASSERT_NE(TestRenderer().Device, nullptr);
        ASSERT_NE(TestRenderer().Font, nullptr);
    }
    void TearDown() override {
        ShutdownDevice(TestRenderer());
        ResetAppState();
    }

    // What draw() draws over a target cleared to background, read back before
    // it is presented.
    template <typename Draw>
    Picture Drawn(D3DCOLOR background, Draw draw) {
        TestRenderer().Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
        TestRenderer().Device->BeginScene();
        draw();
        TestRenderer().Device->EndScene();
        return ReadBackBuffer(TestRenderer().Device.get());
    }

    DeviceTestWindow window{800, 600};
};
