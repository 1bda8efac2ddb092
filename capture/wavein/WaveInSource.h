#pragma once
// Sound through wave-in: the wave mapper (the system's default input) or one
// recording device by its number now, 48 kHz mono 16-bit, in WaveInBufferCount
// buffers of CaptureBufferLength samples that circulate between the driver and
// the capture thread. Every wave-in call goes through CapturePort(). Windows code
// only.
//
// The source owns everything the driver works with while its device is open:
// the device handle, the headers and their buffers, and the notification's
// target (an auto-reset event, WakeHandle, and the flag of a close the device
// announced). All of it lives in one record whose address the driver is given
// at the open.
//
// Threads and order: the capture thread calls every member function. The
// driver writes a header (the recorded length, then the done bit) from the
// moment waveInAddBuffer takes it until it marks it done, then calls the
// notification on a thread of its own, which only raises the close flag
// (release, on WIM_CLOSE) and sets the event. The capture thread, woken by the
// event, reads the done bits afresh and the close flag (acquire), and takes each
// returned buffer through TakeReturnedBuffer: unprepare, analyse, prepare, add.
//
// A device that refuses to close may still write into its buffers and call its
// notification, so the record is freed only once a close has succeeded: a
// refused Close keeps it whole for the next Close to try again, and a source
// destroyed while its device still refuses leaves the record to the process's
// end. Once the run is abandoned (the main thread stopped waiting for a driver
// call that did not return) nothing is touched after the call under way returns.

#include "analysis/SampleStream.h"
#include "capture/core/RunFlags.h"
#include "capture/base/CaptureSource.h"

#include <windows.h>

#include <memory>

// Short buffers bring the sound to the analysis soon after it is recorded;
// with this many queued (341 ms of sound) the driver always has one to fill
// while the capture thread analyses or waits to be scheduled.
inline constexpr int WaveInBufferCount = 16;

// Every buffer it takes goes to samples, which is to outlive the source.
std::unique_ptr<ICaptureSource> MakeWaveInSource(UINT device, const CRunFlags& run, ISampleSink& samples);
