#include "capture/engine/endpoints/AudioEndpoints.h"

#include "capture/engine/port/EngineRef.h"
#include "capture/engine/endpoints/EngineStream.h"
#include "capture/base/WideText.h"

#include <cstdint>

namespace {

CEngineRef<IMMDeviceEnumerator> OpenEnumerator() {
    CEngineRef<IMMDeviceEnumerator> enumerator;
    if (FAILED(EnginePort().CreateEnumerator(enumerator.Receive()))) enumerator.reset();
    return enumerator;
}

// A property's value, cleared by its owner.
struct PropertyValue {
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
    EngineStream stream;
    return SUCCEEDED(OpenEngineStream(endpoint.get(), AUDCLNT_STREAMFLAGS_LOOPBACK, run, stream));
}
