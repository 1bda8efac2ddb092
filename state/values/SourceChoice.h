#pragma once
// Which sound source the user chose: its kind, and for a recording device the
// system's endpoint identifier and its full name. Never an index: indices change
// as devices come and go. Portable.

#include <cstdint>
#include <string>

enum class SourceKind : int32_t {
    DefaultInput = 0,     // the system's default recording device (the wave mapper)
    RecordingDevice = 1,  // one recording device, found by EndpointId, then by Name
    Playback = 2,         // what the default playback device plays (loopback)
};

struct SourceChoice {
    SourceKind Kind = SourceKind::DefaultInput;
    // The endpoint identifier the system gives the device; empty where it gives none.
    std::string EndpointId;
    // The device's full (friendly) name.
    std::string Name;
    bool operator==(const SourceChoice&) const = default;
};

// The source's name as the status line and the input menu show it.
inline std::string SourceShownName(const SourceChoice& source) {
    switch (source.Kind) {
    case SourceKind::DefaultInput: return "default recording device";
    case SourceKind::RecordingDevice: return source.Name;
    case SourceKind::Playback: return "what this computer plays";
    }
    return {};
}
