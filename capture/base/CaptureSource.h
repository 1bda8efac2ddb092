#pragma once
// One source of sound as the capture supervisor drives it: open, wait, take
// what came in, close. Each kind of source (the wave mapper or one wave-in
// device, the audio engine's loopback of the default playback device) has one
// owner behind this interface, and the supervisor and its decisions are the
// same for all of them. Every source hands the analysis exactly what it takes:
// 48000 Hz mono 16-bit buffers of at most CaptureBufferLength samples. Capture thread
// only, from construction to destruction. Windows code only.

#include <windows.h>


// What one TakeBlocks found.
struct SourceOutcome {
    bool Delivered = false;  // at least one filled buffer or packet came in
    bool Faulted = false;    // a call failed, or the source announced that it is gone
};

class ICaptureSource {
public:
    virtual ~ICaptureSource() = default;

    // Opens the source and starts it delivering. False when it could not be
    // opened: nothing is held then. Started is false when it opened but a call
    // after the open failed; the supervisor then gives it up as a fault.
    virtual bool Open(bool& started) = 0;

    // Signalled when the open source may have something to take or has
    // something to say; the supervisor waits on it beside its stop event.
    virtual HANDLE WakeHandle() const = 0;

    // Takes everything that came in since the last call, every buffer going
    // to the sample sink the source was made with (analysis/SampleStream.h).
    virtual SourceOutcome TakeBlocks() = 0;

    // Stops the source and lets it go. True once nothing is held. False when
    // the system refused: then everything the driver may still use (buffers,
    // headers, the notification's target) stays alive, and the next Close
    // tries again.
    virtual bool Close() = 0;
};
