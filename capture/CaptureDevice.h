#pragma once
// One wave-in device at a time on the capture thread: the wave mapper opened
// with the capture format, both headers (Platform.CaptureHeaders) given fresh
// buffers and queued, and at the end the headers taken back and the device
// closed. Every wave-in call goes through CapturePort(). Windows code only.
//
// A device that refuses to close may still write into its buffers, so they are
// freed only once it has closed; until then the device stays held and the
// next Close tries again. Once abandoned is set (the main thread stopped
// waiting for a driver call that did not return) nothing is touched after the
// call under way returns: the driver keeps the device, headers and buffers.

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstdint>

class CCaptureDevice {
public:
    explicit CCaptureDevice(const std::atomic<int32_t>& abandoned) : AbandonedFlag(abandoned) {}
    // Closes a device still held, unless abandoned.
    ~CCaptureDevice();
    CCaptureDevice(const CCaptureDevice&) = delete;
    CCaptureDevice& operator=(const CCaptureDevice&) = delete;

    // Opens the wave mapper for 48 kHz mono 16-bit, its notifications going to
    // the function signal with instance, gives both headers new buffers, queues
    // them and starts input. False when the open failed (no device is held
    // then). Started says whether every call after the open succeeded.
    bool Open(DWORD_PTR signal, DWORD_PTR instance, bool& started);

    // Stops input, unprepares the headers still prepared, closes the device and
    // frees the buffers. True once no device is held.
    bool Close();

    HWAVEIN Handle() const { return Device; }
    bool Abandoned() const { return AbandonedFlag.load(std::memory_order_acquire) != 0; }

private:
    bool StartBuffers();

    const std::atomic<int32_t>& AbandonedFlag;
    HWAVEIN Device = nullptr;
};
