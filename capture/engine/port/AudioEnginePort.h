#pragma once
// The audio engine's calls (MMDevice enumerator, endpoints, their properties,
// IAudioClient and IAudioCaptureClient) gathered in one table, as the wave-in
// calls are in WaveInPort, so that a test can refuse, fail or hold any of them
// while the rest stay the system's. Every call made through EnginePort() is
// watched (capture/base/WatchedPort.h). The caller's thread has COM initialised.
// Windows code only.

#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>
#include <propsys.h>

struct AudioEnginePort {
    // CoCreateInstance of the MMDevice enumerator.
    HRESULT (*CreateEnumerator)(IMMDeviceEnumerator** enumerator);
    HRESULT (*DefaultEndpoint)(IMMDeviceEnumerator* enumerator, EDataFlow flow, ERole role, IMMDevice** device);
    HRESULT (*EndpointById)(IMMDeviceEnumerator* enumerator, LPCWSTR id, IMMDevice** device);
    HRESULT (*RegisterNotifications)(IMMDeviceEnumerator* enumerator, IMMNotificationClient* client);
    HRESULT (*UnregisterNotifications)(IMMDeviceEnumerator* enumerator, IMMNotificationClient* client);
    HRESULT (*OpenProperties)(IMMDevice* device, IPropertyStore** properties);
    HRESULT (*ReadProperty)(IPropertyStore* properties, const PROPERTYKEY& key, PROPVARIANT* value);
    // IMMDevice::Activate for IAudioClient.
    HRESULT (*ActivateClient)(IMMDevice* device, IAudioClient** client);
    HRESULT (*MixFormat)(IAudioClient* client, WAVEFORMATEX** format);
    // IAudioClient::Initialize in shared mode.
    HRESULT (*Initialize)(IAudioClient* client, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                          const WAVEFORMATEX* format);
    // IAudioClient::GetService for IAudioCaptureClient.
    HRESULT (*CaptureService)(IAudioClient* client, IAudioCaptureClient** capture);
    HRESULT (*Start)(IAudioClient* client);
    HRESULT (*Stop)(IAudioClient* client);
    HRESULT (*NextPacketSize)(IAudioCaptureClient* capture, UINT32* frames);
    HRESULT (*GetBuffer)(IAudioCaptureClient* capture, BYTE** data, UINT32* frames, DWORD* flags);
    HRESULT (*ReleaseBuffer)(IAudioCaptureClient* capture, UINT32 frames);
    // IUnknown::Release of any of the objects above.
    ULONG (*Release)(IUnknown* object);
};

// The system's own calls.
const AudioEnginePort& SystemAudioEngine();

// What capture calls: the installed table, watched.
const AudioEnginePort& EnginePort();

// Installs the table that EnginePort forwards to (the system's to begin with).
// For tests, while capture is closed, as for the wave-in table: the capture
// thread asks the engine for the endpoints' names at every open, with or
// without an engine source, and the thread's start orders the table before
// its first use. The table must outlive its use.
void UseEnginePort(const AudioEnginePort& port);
