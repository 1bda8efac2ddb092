#pragma once
// Recovery from a lost device: when a frame may draw, when it must wait and when
// it asks for a reset. Portable: results are plain HRESULT values.

#include <cstdint>

// The Direct3D 9 results that matter here (same values as d3d9.h).
inline constexpr long ResultOk = 0;
inline constexpr long ResultDeviceLost = static_cast<long>(0x88760868u);
inline constexpr long ResultDeviceNotReset = static_cast<long>(0x88760869u);

enum class FrameAction {
    Draw,           // the device works: draw the frame
    Skip,           // the device is lost and cannot be reset yet: draw nothing
    RequestReset,   // the device can be reset: ask for the resize path
};

// What a frame does. cooperativeLevel is TestCooperativeLevel's answer; it is
// asked only while the device is marked lost, so it is ignored otherwise.
FrameAction DecideFrame(bool lost, long cooperativeLevel);

// Whether the result of Present or BeginScene means the device was lost.
bool LosesDevice(long result);

// The lost mark of the one device (main thread only).
bool DeviceMarkedLost();
void MarkDeviceLost();
void ClearDeviceLost();
