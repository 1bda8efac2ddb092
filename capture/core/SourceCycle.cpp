/*
 * Looks sources up by position in a list passed in, and keeps no state between calls.
 * FindStoredSource resolves a saved choice to an index, while NextSource first finds where the
 * current choice stands through CyclePlace and then steps one on. Both try a device's identifier
 * before its name. They differ where several devices share a name: the stored lookup takes the
 * first of them, the cycle the last.
 */
#include "capture/core/SourceCycle.h"

namespace {

int32_t FindKind(const std::vector<SourceChoice>& listed, SourceKind kind) {
    for (size_t i = 0; i < listed.size(); ++i) {
        if (listed[i].Kind == kind) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t FindDeviceById(const std::vector<SourceChoice>& listed, const std::string& endpointId) {
    // Without this, an empty identifier would match a listed device whose own identifier is empty.
    if (endpointId.empty()) {
        return -1;
    }
    for (size_t i = 0; i < listed.size(); ++i) {
        if (listed[i].Kind == SourceKind::RecordingDevice && listed[i].EndpointId == endpointId) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The first device of that name from `start` on, or -1.
int32_t FindDeviceByName(const std::vector<SourceChoice>& listed, const std::string& name, size_t start) {
    if (name.empty()) {
        return -1;
    }
    for (size_t i = start; i < listed.size(); ++i) {
        if (listed[i].Kind == SourceKind::RecordingDevice && listed[i].Name == name) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Where the cycle stands for `current`: its listed place, or for a device
// found only by a shared name, the last device of that name; -1 when not listed.
int32_t CyclePlace(const std::vector<SourceChoice>& listed, const SourceChoice& current) {
    if (current.Kind != SourceKind::RecordingDevice) {
        return FindKind(listed, current.Kind);
    }
    const int32_t byId = FindDeviceById(listed, current.EndpointId);
    if (byId >= 0) {
        return byId;
    }
    int32_t place = FindDeviceByName(listed, current.Name, 0);
    // With two devices of one name at 1 and 2, place ends at 2 and the step goes to 3. Stopping at
    // 1 would give 2, which is found by name at 1 again, so the cycle would never pass 2.
    for (int32_t later = place; later >= 0; later = FindDeviceByName(listed, current.Name, static_cast<size_t>(later) + 1)) {
        place = later;
    }
    return place;
}

}  // namespace

int32_t FindStoredSource(const std::vector<SourceChoice>& listed, const SourceChoice& stored) {
    switch (stored.Kind) {
    case SourceKind::DefaultInput:
    case SourceKind::Playback:
        return FindKind(listed, stored.Kind);
    case SourceKind::RecordingDevice: {
        const int32_t byId = FindDeviceById(listed, stored.EndpointId);
        return byId >= 0 ? byId : FindDeviceByName(listed, stored.Name, 0);
    }
    }
    return -1;
}

SourceChoice NextSource(const std::vector<SourceChoice>& listed, const SourceChoice& current) {
    const int32_t place = CyclePlace(listed, current);
    if (place < 0) {
        const int32_t start = FindKind(listed, SourceKind::DefaultInput);
        // An empty list always ends here, so the remainder below never divides by zero.
        return start >= 0 ? listed[static_cast<size_t>(start)] : SourceChoice{};
    }
    // In a list of four, place 3 gives (3 + 1) % 4 = 0, the first source.
    return listed[(static_cast<size_t>(place) + 1) % listed.size()];
}
