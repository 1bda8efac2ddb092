#include "render/core/device/DeviceLoss.h"

FrameAction DecideFrame(bool lost, int32_t cooperativeLevel) {
    if (!lost) return FrameAction::Draw;
    switch (cooperativeLevel) {
    case ResultOk:
        // The loss passed without a reset (the device objects are still valid).
        return FrameAction::Draw;
    case ResultDeviceNotReset:
        return FrameAction::RequestReset;
    default:
        // Still lost, or an error that a reset cannot mend now: ask again next frame.
        return FrameAction::Skip;
    }
}

bool LosesDevice(int32_t result) {
    return result == ResultDeviceLost;
}
