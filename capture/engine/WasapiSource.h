#pragma once
// Sources read through the audio engine (IAudioClient in shared mode): what the
// default playback device plays (loopback), and any capture endpoint by its
// identifier. Each hands the analysis 48000 Hz mono 16-bit buffers of at most
// CaptureBufferLength samples, converted by the engine where it can and by
// CSourceConverter where it cannot.
//
// The reader polls the engine on a periodic timer (WakeHandle), every 10 ms,
// about once per engine period, rather than waiting for the engine's
// per-period event: a loopback stream, which on Windows sends no event and no
// packet while nothing plays, is read the same way as any other, and the
// playback source counts a gap in the engine's packets as silence, so the
// display goes on scrolling through a pause in the music.
//
// Every engine call goes through EnginePort(). A failing call,
// AUDCLNT_E_DEVICE_INVALIDATED, or (for the playback) the default playback
// device changing is reported as a fault, for the supervisor to close the
// source and open it again. Once the run is abandoned (the main thread stopped
// waiting for an engine call that did not return) nothing is touched or
// released after the call under way returns. Allocation happens at Open only.
// Capture thread only, COM initialised there; Windows code only.

#include "analysis/SampleStream.h"
#include "capture/core/RunFlags.h"
#include "capture/base/CaptureSource.h"

#include <memory>
#include <string>

// What the default playback device plays, following the default as it changes.
// Each source hands what it takes to samples, which is to outlive it.
std::unique_ptr<ICaptureSource> MakePlaybackSource(const CRunFlags& run, ISampleSink& samples);

// One capture endpoint, by its identifier (UTF-8).
std::unique_ptr<ICaptureSource> MakeEndpointSource(const std::string& endpointId, const CRunFlags& run,
                                                   ISampleSink& samples);
