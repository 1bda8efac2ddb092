#pragma once
// The per-block analysis (capture thread) and the clearing of what it shows
// (main thread).

#include "analysis/spectrum/SpectrumAverage.h"
#include "analysis/spectrum/SpectrumSteps.h"
#include "analysis/fft/Fft.h"
#include "analysis/fft/FftTables.h"
#include "state/AnalysisOutput.h"

#include <cstdint>
#include <memory>

// The window weights, the transform's tables and result buffers and the line a
// block is worked in, kept from block to block so that a block allocates
// nothing once the first one has. Blocks are to come from one thread at a time:
// the one that owns the object (the capture thread's sample stream,
// analysis/SampleStream.h).
class CBlockAnalysis {
public:
    // What it analyses is published into output.
    explicit CBlockAnalysis(CAnalysisOutput& output) : Output(output) {}
    CBlockAnalysis(const CBlockAnalysis&) = delete;
    CBlockAnalysis& operator=(const CBlockAnalysis&) = delete;

    // Capture thread: turns one block of 16-bit samples into the analysis
    // output: SpectrumLine in the spectrogram and waterfall, from a transform
    // of CurrentTransformSize points (half that with the wide spectrum) over a
    // window of that many samples, ScopeSamples (FftSize samples) in the
    // oscilloscope, in every mode the frequency of the block's strongest
    // peak (analysis/spectrum/PeakFrequency.h), and raises GeometryDirty: one history
    // row. While the averaged curve is on, the row is the average and its own
    // spectrum goes with it (UnaveragedLine). The result is computed privately and published in one step; a block
    // that meets a read of the output waits for it to end, and is kept. A block
    // is also dropped (nothing written, no GeometryDirty) when the array it
    // would fill holds fewer entries than the row has, or when memory for its
    // transform cannot be had. A negative count, or null samples, count as an
    // empty block (all zeros).
    void AnalyseBlock(const int16_t* samples, int32_t count);

    // Capture thread: the live row over count samples (the latest
    // CurrentTransformSize),
    // with the same window, transform, magnitudes and gain as AnalyseBlock,
    // into LiveLine with LiveDirty; in the oscilloscope the samples themselves
    // into ScopeSamples with their peak and GeometryDirty, as AnalyseBlock does
    // there. Skipped, before any work, while the main thread reads the output.
    // True when something new was published; false when skipped, when nothing
    // could be published, or when the row or trace is the one published last
    // (no frame is owed for it).
    bool AnalyseLive(const int16_t* samples, int32_t count);

    // Capture thread: count more samples of sound have come in; the averaged
    // curve weighs each line by the sound since the one before.
    void NoteSoundPassed(int32_t count) { SinceAverage += count > 0 ? count : 0; }
    // Capture thread: the averaged curve starts again from the next line (a
    // new source).
    void RestartAverage() { Average.Restart(); }

private:
    // Tests reach the gain and the tables through analysis/BlockAnalysisTesting.h.
    friend struct BlockAnalysisTesting;

    // What a spectrum line is published with.
    struct LineFacts {
        int32_t Length = 0;          // the transform length
        BlockPeak Peak;
        float FullScale = 0.0f;      // the magnitude that reads 0 dBFS (analysis/spectrum/Dbfs.h)
        // The line's own magnitudes while it is an average (null otherwise),
        // without the gain, and their 0 dBFS magnitude.
        const float* Own = nullptr;
        float OwnFullScale = 0.0f;
    };

    float* WorkLine(int32_t size);
    float* PublishedLine(int32_t size);
    float* OwnWorkLine(int32_t size);
    void KeepOwnLine(const float* line, int32_t n, int32_t size, int32_t received, LineFacts& facts);
    BlockPeak PeakOfWholeBlock(const float* line, int32_t size, int32_t received, int32_t samplePeak);
    BlockPeak PeakOf(const float* bins, int32_t size, int32_t received) const;
    bool AnalyseSpectrum(const int16_t* samples, int32_t count, float* line, LineFacts& facts, int32_t size,
                         bool keepOwn);
    BlockPeak ScopePeak(const int16_t* samples, int32_t count);
    float AverageLine(float* line, int32_t length, float max, bool on);

    CAnalysisOutput& Output;
    WindowTable Window;
    CFftTableCache Transform;
    CFft Fft;
    // The whole block's transform, for the peak, when the display's is shorter
    // (the wide spectrum) or there is none (the oscilloscope).
    CFft WholeFft;
    std::unique_ptr<float[]> Line;
    int32_t LineLength = 0;
    // A history row's own magnitudes while the average takes their place in
    // it, as long as the published line; made anew only for a longer one.
    std::unique_ptr<float[]> OwnLine;
    int32_t OwnLineLength = 0;
    // The gain normalisation; only tests turn it off, to see the raw magnitudes.
    bool AutoGain = true;
    // The averaged curve (App.Average), the samples since the line it took
    // last, and the output's clears it has seen: a clear starts it again.
    SpectrumAverage Average;
    int64_t SinceAverage = 0;
    uint32_t AverageClears = 0;
};

// The transform size rows are made at now: App.TransformSize, or the default
// where it holds none of the F key's sizes. Read once per row, so a row made
// across a change is of one size or the other, whole.
int32_t CurrentTransformSize();

// Main thread: zeroes the output's three rows (SpectrumLine, LiveLine and
// ScopeSamples), whatever their sizes, and leaves no peak and no live row
// standing (the rows' History is the display's: render/rows/RowHistory.h). Does
// not raise GeometryDirty.
void ClearAnalysis();
