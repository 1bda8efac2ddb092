#pragma once
// The sound as the capture thread takes it, in buffers of any length: the
// latest samples are kept, and every HistoryRowStep new samples the latest
// window of them (CurrentTransformSize samples; FftSize in the oscilloscope)
// are analysed as one history row, exactly as AnalyseBlock
// analyses a block of them (analysis/BlockAnalysis.h). At the default step the
// rows are whole blocks one after another; shorter steps make rows whose
// windows overlap. Short buffers make the sound reach the picture sooner; the
// history still advances one row per step. Portable.
//
// Threads: the capture thread only, one at a time, from the first call to the
// last (the kept samples are its own). What is published goes into the
// analysis output the stream is made with (state/AnalysisOutput.h).

#include "analysis/BlockAnalysis.h"
#include "analysis/meter/LevelMeter.h"
#include "state/AnalysisOutput.h"

#include <cstdint>
#include <memory>
#include <vector>

// Where a source hands the samples it takes: the sample stream below, or a
// test's recorder in its place. Capture thread only.
class ISampleSink {
public:
    virtual ~ISampleSink() = default;
    // A newly opened source begins a new stream.
    virtual void Start() = 0;
    // Takes count samples.
    virtual void Analyse(const int16_t* samples, int32_t count) = 0;
    // Once a source has taken everything that came in: the live row over the
    // latest samples. True when something was published, for the caller to
    // wake the frame loop.
    virtual bool AnalyseLatest() = 0;
};

class CSampleStream final : public ISampleSink {
public:
    explicit CSampleStream(CAnalysisOutput& output);
    CSampleStream(const CSampleStream&) = delete;
    CSampleStream& operator=(const CSampleStream&) = delete;

    // A newly opened source begins a new stream. The samples kept from the one
    // before are dropped (the latest samples read as zeros until new ones
    // come), and the next history row is made once the new source has given
    // HistoryRowStep samples, over a window that holds them last. The only call that allocates, and only the
    // first time.
    void Start() override;

    // Takes count samples (nothing when samples is null or count is not
    // positive). Each time HistoryRowStep samples have come in since the last
    // history row, the latest window of samples goes to AnalyseBlock as the
    // next one, with the level meter's reading at its end published just
    // before it.
    // Allocates nothing once the stream has started.
    void Analyse(const int16_t* samples, int32_t count) override;

    // Once a source has taken everything that came in: the live row over the
    // latest window of samples (AnalyseLive; the wide spectrum, which
    // transforms the first half of its window, gets the latest half there and
    // zeros after it), unless no sample came in since the last one or fewer
    // than a window have come since the stream started; and the level meter's
    // reading over the latest MeterWindow samples, whenever samples came in,
    // published in the live row's own step where one is published.
    // True when a live row, a trace or a new meter reading was published, for
    // the caller to wake the frame loop.
    bool AnalyseLatest() override;

private:
    void Append(const int16_t* samples, int32_t count);
    const int16_t* LiveWindow(int32_t window);
    int32_t Window() const;
    MeterReading MeterNow() const;

    // The latest Keep() samples, contiguous and in order, end at Samples[End].
    // The store holds twice that, so a buffer is copied in whole and the kept
    // samples are moved back to the front only once the store's end is reached.
    std::vector<int16_t> Samples;
    int32_t End = 0;
    int32_t SinceRow = 0;       // samples taken since the last history row
    bool SinceLatest = false;   // samples came in since the last live row
    int32_t Taken = 0;          // samples since the start, up to the largest window
    // The wide spectrum's live window: the latest half of the samples, then zeros.
    std::vector<int16_t> WideLive;
    CAnalysisOutput& Output;
    CBlockAnalysis Analysis;
    CLevelMeter Meter;
};

// A capture run's stream over output, made by the capture thread when the run
// begins. Tests that put a recorder in place of the analysis define this
// themselves and link no analysis.
std::unique_ptr<ISampleSink> MakeSampleStream(CAnalysisOutput& output);
