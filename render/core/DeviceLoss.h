#pragma once
// Recovery from a lost device: when a frame may draw, when it must wait and when
// it asks for a reset. Portable: results are HRESULT values held as 32-bit
// integers (a native long may be wider, which would make the failure codes
// positive).

#include <cstdint>

// The Direct3D 9 results that matter here (same values as d3d9.h).
inline constexpr int32_t ResultOk = 0;
inline constexpr int32_t ResultDeviceLost = static_cast<int32_t>(0x88760868u);
inline constexpr int32_t ResultDeviceNotReset = static_cast<int32_t>(0x88760869u);

enum class FrameAction {
    Draw,           // the device works: draw the frame
    Skip,           // the device is lost and cannot be reset yet: draw nothing
    RequestReset,   // the device can be reset: ask for the resize path
};

// What a frame does. cooperativeLevel is TestCooperativeLevel's answer; it is
// asked only while the device is marked lost, so it is ignored otherwise.
FrameAction DecideFrame(bool lost, int32_t cooperativeLevel);

// Whether the result of Present or BeginScene means the device was lost.
bool LosesDevice(int32_t result);

// The lost mark of the one device (main thread only).
bool DeviceMarkedLost();
void MarkDeviceLost();
void ClearDeviceLost();
