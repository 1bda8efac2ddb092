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

// Whether a device was lost and has not been reset since: set when a present
// or a scene reports the loss or a reset fails, cleared by a creation or a
// reset that succeeds, or when the loss passed by itself. One per device, held
// by its renderer (main thread).
class CDeviceLostMark {
public:
    bool Marked() const { return Lost; }
    void Mark() { Lost = true; }
    void Clear() { Lost = false; }

private:
    bool Lost = false;
};
