/*
 * Asks the Core Audio device enumerator for the default console capture endpoint and returns its
 * identifier as UTF-8, with any failed step leaving the result empty.
 */
#include "tests/win/default_capture_id.h"

#include "capture/base/WideText.h"

#include <windows.h>
#include <mmdeviceapi.h>

std::string DefaultCaptureId() {
    IMMDeviceEnumerator* enumerator = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                reinterpret_cast<void**>(&enumerator))))
        return {};
    IMMDevice* device = nullptr;
    std::string id;
    if (SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eCapture, eConsole, &device))) {
        LPWSTR text = nullptr;
        if (SUCCEEDED(device->GetId(&text))) id = Utf8FromWide(text);
        // GetId allocates the string for its caller to free; after a failure the pointer is null,
        // which CoTaskMemFree ignores.
        CoTaskMemFree(text);
        device->Release();
    }
    enumerator->Release();
    return id;
}
