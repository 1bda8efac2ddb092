#include "capture/engine/port/AudioEnginePort.h"

#include "capture/base/WatchedPort.h"

namespace {

// An entry that calls one of the object's own methods with the entry's
// arguments as they are: ComMethod<&IAudioClient::Start>.
template <auto Method>
struct ComMethodEntry;

template <typename Object, typename Result, typename... Args, Result (STDMETHODCALLTYPE Object::*Method)(Args...)>
struct ComMethodEntry<Method> {
    static Result Call(Object* object, Args... args) { return (object->*Method)(args...); }
};

template <auto Method>
inline constexpr auto ComMethod = &ComMethodEntry<Method>::Call;

// The entries that add arguments of their own.
HRESULT SystemCreateEnumerator(IMMDeviceEnumerator** enumerator) {
    return CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                            reinterpret_cast<void**>(enumerator));
}

HRESULT SystemOpenProperties(IMMDevice* device, IPropertyStore** properties) {
    return device->OpenPropertyStore(STGM_READ, properties);
}

HRESULT SystemActivateClient(IMMDevice* device, IAudioClient** client) {
    return device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(client));
}

HRESULT SystemInitialize(IAudioClient* client, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                         const WAVEFORMATEX* format) {
    return client->Initialize(AUDCLNT_SHAREMODE_SHARED, streamFlags, bufferDuration, 0, format, nullptr);
}

HRESULT SystemCaptureService(IAudioClient* client, IAudioCaptureClient** capture) {
    return client->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void**>(capture));
}

HRESULT SystemGetBuffer(IAudioCaptureClient* capture, BYTE** data, UINT32* frames, DWORD* flags) {
    return capture->GetBuffer(data, frames, flags, nullptr, nullptr);
}

const AudioEnginePort SystemTable = {
    SystemCreateEnumerator,
    ComMethod<&IMMDeviceEnumerator::GetDefaultAudioEndpoint>,
    ComMethod<&IMMDeviceEnumerator::GetDevice>,
    ComMethod<&IMMDeviceEnumerator::RegisterEndpointNotificationCallback>,
    ComMethod<&IMMDeviceEnumerator::UnregisterEndpointNotificationCallback>,
    SystemOpenProperties,
    ComMethod<&IPropertyStore::GetValue>,
    SystemActivateClient,
    ComMethod<&IAudioClient::GetMixFormat>,
    SystemInitialize,
    SystemCaptureService,
    ComMethod<&IAudioClient::Start>,
    ComMethod<&IAudioClient::Stop>,
    ComMethod<&IAudioCaptureClient::GetNextPacketSize>,
    SystemGetBuffer,
    ComMethod<&IAudioCaptureClient::ReleaseBuffer>,
    ComMethod<&IUnknown::Release>};

// The installed table; see WatchedPort.h for who may change it, and when.
CPortSeam<AudioEnginePort> Seam(SystemTable);

const AudioEnginePort WatchedTable = {
    Watched<Seam, &AudioEnginePort::CreateEnumerator>,
    Watched<Seam, &AudioEnginePort::DefaultEndpoint>,
    Watched<Seam, &AudioEnginePort::EndpointById>,
    Watched<Seam, &AudioEnginePort::RegisterNotifications>,
    Watched<Seam, &AudioEnginePort::UnregisterNotifications>,
    Watched<Seam, &AudioEnginePort::OpenProperties>,
    Watched<Seam, &AudioEnginePort::ReadProperty>,
    Watched<Seam, &AudioEnginePort::ActivateClient>,
    Watched<Seam, &AudioEnginePort::MixFormat>,
    Watched<Seam, &AudioEnginePort::Initialize>,
    Watched<Seam, &AudioEnginePort::CaptureService>,
    Watched<Seam, &AudioEnginePort::Start>,
    Watched<Seam, &AudioEnginePort::Stop>,
    Watched<Seam, &AudioEnginePort::NextPacketSize>,
    Watched<Seam, &AudioEnginePort::GetBuffer>,
    Watched<Seam, &AudioEnginePort::ReleaseBuffer>,
    Watched<Seam, &AudioEnginePort::Release>};

}  // namespace

const AudioEnginePort& SystemAudioEngine() { return Seam.SystemTable(); }

const AudioEnginePort& EnginePort() { return WatchedTable; }

void UseEnginePort(const AudioEnginePort& port) { Seam.Use(port); }
