#pragma once
// One capture stream of the audio engine in shared mode: an IAudioClient on an
// endpoint, initialised in the analysis's own format where the engine converts
// to it and in the engine's mix format where it does not, and the
// IAudioCaptureClient that reads it. Windows code only; the caller's thread
// has COM initialised.

#include "capture/core/RunFlags.h"
#include "capture/engine/port/EngineRef.h"
#include "capture/core/SampleConversion.h"

#include <cstdint>

// The buffer the engine keeps for the stream, in 100 ns units: 1 s, many
// times the reader's polling period, so a late poll loses nothing.
inline constexpr REFERENCE_TIME EngineBufferDuration = 10'000'000;

struct EngineStream {
    CEngineRef<IAudioClient> Client;
    CEngineRef<IAudioCaptureClient> Capture;
    // What the packets hold.
    StreamFormat Format;
    // The engine converts to 48000 Hz mono 16-bit itself.
    bool EngineConverts = false;
};

// Activates a client on the endpoint and initialises it with streamFlags added
// (the loopback flag, for the playback): first asking the engine to convert to
// 48000 Hz mono 16-bit, then, where it refuses, in its mix format. S_OK once
// Client and Capture are both set; otherwise the answer of the call that
// failed, or E_ABORT when the run is abandoned after a call (what was got is then
// still in stream, for the caller to leave alone).
HRESULT OpenEngineStream(IMMDevice* endpoint, DWORD streamFlags, const CRunFlags& run,
                         EngineStream& stream);

// How the converter is to read a format the engine gives: false for one it
// cannot take (24-bit packed samples, an unknown encoding).
bool DescribeEngineFormat(const WAVEFORMATEX& format, StreamFormat& described);
