/*
 * Answers two questions about the audio engine's endpoints, a name and whether playback can be
 * recorded. Both public functions open their own enumerator and look up one endpoint through it,
 * so no state passes from one call to the next. A failure at any step ends in an empty string or
 * false, with no reason given.
 */
#include "capture/AudioEndpoints.h"

#include "capture/EngineRef.h"
#include "capture/EngineStream.h"
#include "capture/WideText.h"

#include <cstdint>

namespace {

// PKEY_Device_FriendlyName, spelt out here so that no GUID library is linked for it.
constexpr PROPERTYKEY FriendlyNameKey = {
    {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};

CEngineRef<IMMDeviceEnumerator> OpenEnumerator() {
    CEngineRef<IMMDeviceEnumerator> enumerator;
    // Drops whatever a failed call may have left, so callers need only test for null.
    if (FAILED(EnginePort().CreateEnumerator(enumerator.Receive()))) enumerator.reset();
    return enumerator;
}

// A property's value, cleared by its owner.
struct PropertyValue {
    // Starts as VT_EMPTY, so the clear in the destructor is valid even when the read failed.
    PropertyValue() { PropVariantInit(&Value); }
    ~PropertyValue() { PropVariantClear(&Value); }
    PropertyValue(const PropertyValue&) = delete;
    PropertyValue& operator=(const PropertyValue&) = delete;
    PROPVARIANT Value;
};

std::string ReadFriendlyName(IMMDevice* endpoint) {
    CEngineRef<IPropertyStore> properties;
    if (FAILED(EnginePort().OpenProperties(endpoint, properties.Receive())) || !properties) return {};
    PropertyValue name;
    // The union holds a wide string only under VT_LPWSTR; under another type pwszVal would be
    // meaningless.
    if (FAILED(EnginePort().ReadProperty(properties.get(), FriendlyNameKey, &name.Value)) || name.Value.vt != VT_LPWSTR)
        return {};
    return Utf8FromWide(name.Value.pwszVal);
}

}  // namespace

std::string EndpointFriendlyName(const std::string& endpointId) {
    const std::wstring id = WideFromUtf8(endpointId);
    if (id.empty()) return {};
    const CEngineRef<IMMDeviceEnumerator> enumerator = OpenEnumerator();
    if (!enumerator) return {};
    CEngineRef<IMMDevice> endpoint;
    if (FAILED(EnginePort().EndpointById(enumerator.get(), id.c_str(), endpoint.Receive())) || !endpoint) return {};
    return ReadFriendlyName(endpoint.get());
}

bool PlaybackCaptureAvailable(const CRunFlags& run) {
    const CEngineRef<IMMDeviceEnumerator> enumerator = OpenEnumerator();
    if (!enumerator) return false;
    CEngineRef<IMMDevice> endpoint;
    if (FAILED(EnginePort().DefaultEndpoint(enumerator.get(), eRender, eConsole, endpoint.Receive())) || !endpoint)
        return false;
    // Opened only as a trial: the result counts, and the stream goes no further than this
    // function.
    EngineStream stream;
    return SUCCEEDED(OpenEngineStream(endpoint.get(), AUDCLNT_STREAMFLAGS_LOOPBACK, run, stream));
}
