#pragma once
// The level meter's statistics over the sound as the capture thread takes it:
// the RMS of the latest samples, and the sample peak and the clips held for a
// while. Every sample taken is looked at, so a clip inside a buffer that the
// display never shows on its own is still held. Time is counted in samples: a
// hold lasts as long as the sound that follows it. Portable.
//
// Threads: one thread at a time, the capture thread's sample stream
// (analysis/SampleStream.h) from its start on. Allocates nothing.

#include "state/AnalysisOutput.h"

#include <cstdint>

// The samples the RMS is taken over: one short capture buffer, 21.3 ms at
// 48 kHz, whatever lengths the source hands its sound over in.
inline constexpr int32_t MeterWindow = 1024;
// How long the peak tick and the clip mark are held, in seconds of sound.
inline constexpr int32_t MeterHoldSeconds = 2;
// A sample at either rail counts as clipped: the converter could not say more.
inline constexpr int32_t ClipHigh = 32767;
inline constexpr int32_t ClipLow = -32768;

class CLevelMeter {
public:
    // Holds lasting MeterHoldSeconds at sampleRate.
    explicit CLevelMeter(int32_t sampleRate) : HoldSamples(int64_t{MeterHoldSeconds} * sampleRate) {}

    // A new stream: nothing held.
    void Start();
    // Takes count samples in order, for the held peak and the clip mark.
    void Take(const int16_t* samples, int32_t count);
    // The reading now: the RMS over the count latest samples (the caller's
    // store holds them, normally MeterWindow of them), with the peak and the
    // clip mark held.
    MeterReading Reading(const int16_t* latest, int32_t count) const;

private:
    int64_t HoldSamples;
    int32_t HeldPeak = 0;                 // the largest magnitude since it was set
    int64_t PeakAge = 0;                  // samples since HeldPeak was set
    int64_t SinceClip = INT64_MAX / 2;    // samples since the last one at a rail
};

// The sample magnitude of 0 dBFS.
inline constexpr double MeterFullScale = 32768.0;
// The reading's RMS in dBFS, in AES17 terms: a full-scale sine reads 0 dBFS
// (its RMS is full scale over root two), a full-scale square +3.0 dBFS; minus
// infinity for silence.
double RmsDbfs(const MeterReading& reading);
// The held sample peak in dBFS: -32768 reads 0 dBFS; minus infinity for silence.
double PeakDbfs(const MeterReading& reading);
