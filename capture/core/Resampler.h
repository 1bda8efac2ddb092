#pragma once
// A streaming band-limited resampler for one channel: each output sample is
// the input interpolated at its exact time by a Kaiser-windowed sinc whose
// cutoff sits below the lower of the two Nyquist frequencies. The kernel is
// tabulated at ResamplerPhases fractional positions and interpolated linearly
// between them. Output sample k lies at input time k * inputRate / outputRate
// (samples before the stream's start count as zeros), so the output lags the
// input by the kernel's half width. Portable; allocates only in Start.

#include <cstdint>
#include <vector>

// Zero crossings of the sinc on each side of the centre, at the lower rate.
constexpr int32_t ResamplerZeroCrossings = 40;
// The cutoff, as a fraction of the lower Nyquist frequency.
constexpr double ResamplerCutoff = 0.92;
// Kaiser window shape: about 90 dB of stop-band attenuation.
constexpr double ResamplerKaiserBeta = 9.0;
// Fractional positions tabulated between two input samples.
constexpr int32_t ResamplerPhases = 1024;

class CResampler {
public:
    // Builds the kernel for the two rates and empties the history. Process
    // then takes up to maxInput samples per call.
    void Start(int32_t inputRate, int32_t outputRate, int32_t maxInput);

    // The most output samples one Process call of maxInput samples can give.
    int32_t MaxOutput() const;

    // Takes count input samples (count <= maxInput) and writes every output
    // sample whose kernel they complete into output; returns how many.
    int32_t Process(const float* input, int32_t count, float* output);

private:
    void BuildTable();
    float Interpolate(int32_t first) const;
    void DropConsumed();

    int32_t InputRate = 0;
    int32_t OutputRate = 0;
    int32_t MaxInput = 0;
    int32_t Half = 0;                 // taps per side; 2 * Half taps in all
    std::vector<float> Table;         // (ResamplerPhases + 1) rows of 2 * Half taps
    std::vector<float> History;       // input samples still needed, then the new ones
    int32_t Held = 0;                 // samples in History
    int32_t Index = 0;                // the input sample at or before the next output's time
    int32_t Fraction = 0;             // the rest of that time, in 1 / OutputRate of a sample
};
