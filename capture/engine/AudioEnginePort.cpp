/*
 * Routes the audio engine's calls through two layers of function tables. Callers get WatchedTable
 * from EnginePort(); each of its functions sets a CDriverCallMark and forwards to the same entry
 * of the table Installed points at. That is SystemTable until UseEnginePort puts another in its
 * place, and SystemTable's functions make the real COM calls. The marks are thus set whichever
 * table is installed, and the functions pass results back unchanged, leaving errors to the caller.
 */
#include "capture/engine/AudioEnginePort.h"

namespace {

HRESULT SystemCreateEnumerator(IMMDeviceEnumerator** enumerator) {
    // __uuidof takes both identifiers from the declarations, so no GUID library has to be linked
    // for them.
    return CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                            reinterpret_cast<void**>(enumerator));
}

HRESULT SystemDefaultEndpoint(IMMDeviceEnumerator* enumerator, EDataFlow flow, ERole role, IMMDevice** device) {
    // With no device for that flow and role this fails with E_NOTFOUND, which callers meet as an
    // ordinary failure.
    return enumerator->GetDefaultAudioEndpoint(flow, role, device);
}

HRESULT SystemEndpointById(IMMDeviceEnumerator* enumerator, LPCWSTR id, IMMDevice** device) {
    return enumerator->GetDevice(id, device);
}

HRESULT SystemRegisterNotifications(IMMDeviceEnumerator* enumerator, IMMNotificationClient* client) {
    return enumerator->RegisterEndpointNotificationCallback(client);
}

HRESULT SystemUnregisterNotifications(IMMDeviceEnumerator* enumerator, IMMNotificationClient* client) {
    return enumerator->UnregisterEndpointNotificationCallback(client);
}

HRESULT SystemOpenProperties(IMMDevice* device, IPropertyStore** properties) {
    // Read access is enough for looking up names, and needs no administrator rights.
    return device->OpenPropertyStore(STGM_READ, properties);
}

HRESULT SystemReadProperty(IPropertyStore* properties, const PROPERTYKEY& key, PROPVARIANT* value) {
    // The caller initialises the value beforehand and clears it afterwards, since a string in it
    // is allocated memory.
    return properties->GetValue(key, value);
}

HRESULT SystemActivateClient(IMMDevice* device, IAudioClient** client) {
    return device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(client));
}

// The engine allocates the format with CoTaskMemAlloc, and the caller frees it with CoTaskMemFree.
HRESULT SystemMixFormat(IAudioClient* client, WAVEFORMATEX** format) { return client->GetMixFormat(format); }

HRESULT SystemInitialize(IAudioClient* client, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                         const WAVEFORMATEX* format) {
    // The 0 is the device period, which must be zero in shared mode; the final null puts the
    // stream in the default audio session.
    return client->Initialize(AUDCLNT_SHAREMODE_SHARED, streamFlags, bufferDuration, 0, format, nullptr);
}

HRESULT SystemCaptureService(IAudioClient* client, IAudioCaptureClient** capture) {
    return client->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void**>(capture));
}

HRESULT SystemStart(IAudioClient* client) { return client->Start(); }

HRESULT SystemStop(IAudioClient* client) { return client->Stop(); }

HRESULT SystemNextPacketSize(IAudioCaptureClient* capture, UINT32* frames) {
    // Gives 0 frames when no packet is waiting, which is how a polling reader knows to stop.
    return capture->GetNextPacketSize(frames);
}

HRESULT SystemGetBuffer(IAudioCaptureClient* capture, BYTE** data, UINT32* frames, DWORD* flags) {
    // The two nulls decline the device position and the performance counter time, both optional. A
    // successful call that gave a packet has to be paired with ReleaseBuffer before the next
    // packet is got.
    return capture->GetBuffer(data, frames, flags, nullptr, nullptr);
}

// The count is either the whole packet as GetBuffer gave it, or 0 to leave the packet to be read
// again.
HRESULT SystemReleaseBuffer(IAudioCaptureClient* capture, UINT32 frames) { return capture->ReleaseBuffer(frames); }

ULONG SystemRelease(IUnknown* object) { return object->Release(); }

// Filled by position, so the order must follow the fields of AudioEnginePort. Start and Stop have
// the same signature, as do the two notification calls, so swapping either pair would compile
// without a word.
const AudioEnginePort SystemTable = {
    SystemCreateEnumerator, SystemDefaultEndpoint, SystemEndpointById,   SystemRegisterNotifications,
    SystemUnregisterNotifications, SystemOpenProperties, SystemReadProperty, SystemActivateClient,
    SystemMixFormat,        SystemInitialize,      SystemCaptureService, SystemStart,
    SystemStop,             SystemNextPacketSize,  SystemGetBuffer,      SystemReleaseBuffer,
    SystemRelease};

// Read anew at each watched call, and set to the system's table from the start, so capture works
// without any call to UseEnginePort.
const AudioEnginePort* Installed = &SystemTable;

HRESULT WatchedCreateEnumerator(IMMDeviceEnumerator** enumerator) {
    // The mark is a local, so it lasts until the forwarded call has returned; the functions below
    // follow the same pattern.
    const CDriverCallMark mark;
    return Installed->CreateEnumerator(enumerator);
}

HRESULT WatchedDefaultEndpoint(IMMDeviceEnumerator* enumerator, EDataFlow flow, ERole role, IMMDevice** device) {
    const CDriverCallMark mark;
    return Installed->DefaultEndpoint(enumerator, flow, role, device);
}

HRESULT WatchedEndpointById(IMMDeviceEnumerator* enumerator, LPCWSTR id, IMMDevice** device) {
    const CDriverCallMark mark;
    return Installed->EndpointById(enumerator, id, device);
}

HRESULT WatchedRegisterNotifications(IMMDeviceEnumerator* enumerator, IMMNotificationClient* client) {
    const CDriverCallMark mark;
    return Installed->RegisterNotifications(enumerator, client);
}

HRESULT WatchedUnregisterNotifications(IMMDeviceEnumerator* enumerator, IMMNotificationClient* client) {
    const CDriverCallMark mark;
    return Installed->UnregisterNotifications(enumerator, client);
}

HRESULT WatchedOpenProperties(IMMDevice* device, IPropertyStore** properties) {
    const CDriverCallMark mark;
    return Installed->OpenProperties(device, properties);
}

HRESULT WatchedReadProperty(IPropertyStore* properties, const PROPERTYKEY& key, PROPVARIANT* value) {
    const CDriverCallMark mark;
    return Installed->ReadProperty(properties, key, value);
}

HRESULT WatchedActivateClient(IMMDevice* device, IAudioClient** client) {
    const CDriverCallMark mark;
    return Installed->ActivateClient(device, client);
}

HRESULT WatchedMixFormat(IAudioClient* client, WAVEFORMATEX** format) {
    const CDriverCallMark mark;
    return Installed->MixFormat(client, format);
}

HRESULT WatchedInitialize(IAudioClient* client, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                          const WAVEFORMATEX* format) {
    const CDriverCallMark mark;
    return Installed->Initialize(client, streamFlags, bufferDuration, format);
}

HRESULT WatchedCaptureService(IAudioClient* client, IAudioCaptureClient** capture) {
    const CDriverCallMark mark;
    return Installed->CaptureService(client, capture);
}

HRESULT WatchedStart(IAudioClient* client) {
    const CDriverCallMark mark;
    return Installed->Start(client);
}

HRESULT WatchedStop(IAudioClient* client) {
    const CDriverCallMark mark;
    return Installed->Stop(client);
}

HRESULT WatchedNextPacketSize(IAudioCaptureClient* capture, UINT32* frames) {
    const CDriverCallMark mark;
    return Installed->NextPacketSize(capture, frames);
}

HRESULT WatchedGetBuffer(IAudioCaptureClient* capture, BYTE** data, UINT32* frames, DWORD* flags) {
    const CDriverCallMark mark;
    return Installed->GetBuffer(capture, data, frames, flags);
}

HRESULT WatchedReleaseBuffer(IAudioCaptureClient* capture, UINT32 frames) {
    const CDriverCallMark mark;
    return Installed->ReleaseBuffer(capture, frames);
}

ULONG WatchedRelease(IUnknown* object) {
    // CEngineRef releases through here from its destructor, so releases on early returns are
    // marked too.
    const CDriverCallMark mark;
    return Installed->Release(object);
}

// Filled by position like SystemTable, with the same need to keep to the order of the fields.
const AudioEnginePort WatchedTable = {
    WatchedCreateEnumerator, WatchedDefaultEndpoint, WatchedEndpointById,   WatchedRegisterNotifications,
    WatchedUnregisterNotifications, WatchedOpenProperties, WatchedReadProperty, WatchedActivateClient,
    WatchedMixFormat,        WatchedInitialize,      WatchedCaptureService, WatchedStart,
    WatchedStop,             WatchedNextPacketSize,  WatchedGetBuffer,      WatchedReleaseBuffer,
    WatchedRelease};

}  // namespace

// The table without marks: calls made directly through it are not watched.
const AudioEnginePort& SystemAudioEngine() { return SystemTable; }

// The same table whatever is installed, so a reference kept by a caller stays good after
// UseEnginePort.
const AudioEnginePort& EnginePort() { return WatchedTable; }

// Only the address is kept, not a copy. The table passed must not be the one EnginePort() returns,
// as the watched functions would then forward to themselves without end.
void UseEnginePort(const AudioEnginePort& port) { Installed = &port; }
