#pragma once
// The analysis output: what the capture thread's analysis hands to the main
// thread's display. The newest history row (SpectrumLine and its
// SpectrumLength and SpectrumFullScale, or ScopeSamples in the oscilloscope,
// with Peak), the live row (LiveLine, LiveLength, LiveFullScale,
// LiveCurrent), the level meter's readings (MeterNow, MeterAtRow), the flags
// that announce them
// and the lock that guards them. Portable: no Windows header.
//
// Threads and order, field by field:
// - SpectrumLine, SpectrumLength, SpectrumFullScale, ScopeSamples, Peak,
//   LiveLine, LiveLength, LiveFullScale and LiveCurrent, under AnalysisLock: the capture thread computes
//   every row privately, then writes it in one short step under the lock
//   (Publish*); no lock is held across a transform. The main thread sizes,
//   zeroes and empties the arrays under the same lock (Size, Clear,
//   EmptySpectrumAndLiveLines), and reads them only through an CAnalysisRead.
//   The sizes may change while capture runs, so a publish that finds an array
//   too small for a row drops the row.
// - UnaveragedLine, UnaveragedFullScale and Averaged, under AnalysisLock:
//   written by the capture thread in the same step as the history row they
//   go with (PublishSpectrum). While the averaged curve is on, SpectrumLine is
//   the average and UnaveragedLine the row's own spectrum before it was folded
//   in (Averaged 1); otherwise Averaged is 0 and SpectrumLine is both, with
//   nothing copied. Sized, zeroed and emptied with SpectrumLine by the main
//   thread, which reads them only through an CAnalysisRead (the save).
// - Peak goes with the row it was measured on, a history row or, in the
//   oscilloscope, a trace (the live trace too): written in the same locked
//   step, before GeometryDirty, and read in the same CAnalysisRead as the array
//   it was measured with. A live spectrum row leaves it alone. A clear sets it
//   to NoPeak.
// - LiveCurrent: raised with each live row, lowered by each history row and
//   each clear, so a live row made before a history row is never shown after it.
// - SpectrumSerial, ClearedSerial and EarlierRows, under AnalysisLock: every
//   history row published gets the next serial (SpectrumSerial, the newest's);
//   the row it replaces in SpectrumLine moves into EarlierRows, so that rows
//   published faster than the main thread builds them are all still there
//   for it (CAnalysisRead::EarlierSpectrum) while they are among the newest
//   EarlierRowCount. A clear sets ClearedSerial to the newest serial: no row
//   from before it is handed out again.
// - GeometryDirty: raised (release) by the capture thread after each history
//   row or oscilloscope trace it publishes, and by the main thread when the
//   rows must be built again from what is here (a clear, a device restore, the
//   end of a hold). The main thread takes it with an acquire exchange before it
//   reads what it announces (TakeGeometryDirty).
// - LiveDirty: raised (release) by the capture thread after each live row;
//   taken the same way by the main thread (TakeLiveDirty, TakeLatest).
// - Clears: counted up by the main thread at each Clear (release), read by the
//   capture thread (acquire) before it makes each row, so that what it carries
//   from row to row (the averaged curve) starts again after a clear.
// - MeterNow and MeterAtRow, under AnalysisLock: the capture thread's level
//   meter reading at every buffer it takes (MeterNow, for the meter's bar) and,
//   in the same step, just before each history row it publishes (MeterAtRow,
//   for the level line, which so names the newest row's moment as the peak
//   line does). The main thread copies MeterNow out in TakeMeter or
//   TakeLatest, holding the lock for that copy alone (no GeometryBusy:
//   nothing waits on it for long), and MeterAtRow in an CAnalysisRead. A clear
//   leaves them: they describe the sound, not the picture; a closed capture
//   makes them silence.
// - HeldMeter and MeterHeld, capture thread only: a buffer's reading waits
//   there (HoldMeter) for the buffer's live row, which takes it into MeterNow
//   in its own locked step, or for ReleaseMeter when no live row comes.
// - MeterDirty: raised (release) by the capture thread with each MeterNow that
//   differs from the one before, taken (acquire exchange) by TakeMeter. With a
//   live row it is raised in the live row's locked step, and TakeLatest
//   takes it with LiveDirty under the lock too: a buffer's reading and
//   its live row are taken in one step, never one without the other, so that
//   they make one frame.
// - GeometryBusy: raised and lowered by the main thread around every
//   CAnalysisRead, raised before the lock is taken, so a row already being
//   published is waited for. The capture thread reads it (acquire) before each
//   live transform (ReadInProgress) and skips that transform while it is up: the
//   next buffer brings a newer live row. History rows are not skipped: they
//   wait for the lock and are kept, so none is lost to the main thread reading
//   often.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// A peak's frequency when there is no peak to name: a quiet block (its sample peak at or
// below the quiet limit of the gain normalisation), an empty one, or none yet.
inline constexpr float NoPeak = -1.0f;

// A block's strongest peak (analysis/spectrum/PeakFrequency.h): its frequency, or
// NoPeak, and the tone's level there in dBFS (meaningless with NoPeak).
struct BlockPeak {
    float Hertz = NoPeak;
    float Dbfs = 0.0f;
};

// The level meter's reading (analysis/meter/LevelMeter.h), raw, so that two
// readings compare exactly.
struct MeterReading {
    double MeanSquare = 0.0;   // of the latest samples, in squared sample units
    int32_t Peak = 0;          // the held sample peak's magnitude, 0 to 32768
    bool Clipped = false;      // a sample at either rail within the hold
    bool operator==(const MeterReading&) const = default;
};

// History rows kept besides the newest for a main thread that builds them
// late: a third of a second at the shortest row step.
inline constexpr int32_t EarlierRowCount = 16;

// A history row as it was published: its magnitudes, the transform length
// they come from and the magnitude that reads 0 dBFS in it.
struct PublishedRow {
    std::vector<float> Line;
    int32_t Length = 0;
    float FullScale = 0.0f;
};

class CAnalysisOutput {
public:
    // Rows of size values (FftSize): the arrays stay empty until Size. Spectrum
    // lines from transforms longer than that take as many values as the
    // transform has points, up to lineSize (the largest transform).
    explicit CAnalysisOutput(int32_t size, int32_t lineSize = 0) : RowSize(size), LineSize(std::max(size, lineSize)) {}
    CAnalysisOutput(const CAnalysisOutput&) = delete;
    CAnalysisOutput& operator=(const CAnalysisOutput&) = delete;

    // Capture thread: true while the main thread reads the output; a live row
    // that would begin then is skipped.
    bool ReadInProgress() const;
    // The values a spectrum line of a transform of transformLength points takes
    // (never fewer than a row's): a publisher's line holds at least as many.
    int32_t LineEntries(int32_t transformLength) const;
    // Capture thread: the row's size of samples, zero beyond count, into
    // ScopeSamples, and the block's peak into Peak.
    void PublishScope(const int16_t* samples, int32_t count, const BlockPeak& peak);
    // Capture thread: the latest samples as PublishScope writes them, with
    // GeometryDirty raised only when they differ from the trace there now (true).
    bool PublishLiveScope(const int16_t* samples, int32_t count, const BlockPeak& peak);
    // Capture thread: a row of line (FftSize values, or as many as the transform
    // has points where it has more) into SpectrumLine, whose magnitudes come
    // from a transform of transformLength bins, the magnitude that reads
    // 0 dBFS in it (analysis/spectrum/Dbfs.h) and the block's peak. While line
    // is an average, unaveraged is the row's own spectrum (as many values, its
    // 0 dBFS magnitude unaveragedFullScale); null when line is that itself.
    void PublishSpectrum(const float* line, int32_t transformLength, const BlockPeak& peak, float fullScale,
                         const float* unaveraged = nullptr, float unaveragedFullScale = 0.0f);
    // Capture thread: a row of line into LiveLine, the live row over the
    // latest samples, from a transform of transformLength bins, with its
    // 0 dBFS magnitude, and LiveDirty raised. A live row identical to the one
    // published last changes nothing and raises nothing (false): it would cost
    // a frame that shows nothing new.
    bool PublishLive(const float* line, int32_t transformLength, float fullScale);
    // Capture thread: the meter's reading into MeterAtRow when a history row
    // follows (the bar waits for the buffer's end), into MeterNow otherwise.
    // True when MeterNow changed (MeterDirty raised), for the caller to wake
    // the frame loop.
    bool PublishMeter(const MeterReading& now, bool rowFollows);
    // Capture thread: the latest buffer's reading, held for the live row
    // published next (PublishLive, PublishLiveScope), which puts it into
    // MeterNow in the same locked step.
    void HoldMeter(const MeterReading& now);
    // Capture thread: a reading still held, no live row having taken it,
    // published on its own (PublishMeter). True when MeterNow changed.
    bool ReleaseMeter();

    // Main thread: the three arrays, and the earlier rows, a row of zeros each
    // (device set-up).
    void Size();
    // Main thread: the three arrays zero, whatever their sizes, no peak, and
    // no earlier row handed out again.
    void Clear();
    // Capture thread: how many clears there have been.
    uint32_t ClearCount() const { return Clears.load(std::memory_order_acquire); }
    // Main thread: SpectrumLine, the earlier rows and LiveLine emptied and
    // their memory given back (capture closed); spectrum and live rows are
    // dropped until they are sized again. The oscilloscope's trace stays; the
    // meter reads silence.
    void EmptySpectrumAndLiveLines();

    // Main thread: the rows are to be built again from what is here.
    void RaiseGeometryDirty();
    // Main thread: whether a history row, a trace or a rebuild was announced
    // since the last take, lowering the flag (acquire).
    bool TakeGeometryDirty();
    // Main thread: whether a live row was published since the last take,
    // lowering the flag (acquire).
    bool TakeLiveDirty();
    // Main thread: whether a meter reading was published since the last
    // take, lowering the flag (acquire); if so, now receives the latest.
    bool TakeMeter(MeterReading& now);
    // Main thread: the live row's and the meter's flags at once, under the
    // lock the capture thread raises a live row's and its buffer's reading
    // under: the two are taken in one step.
    struct LatestTaken {
        bool Live = false;       // as TakeLiveDirty
        bool Metered = false;    // as TakeMeter, with Meter the latest reading
        MeterReading Meter;
    };
    LatestTaken TakeLatest();
    // Main thread: whether any flag is up, without taking it (acquire).
    bool Announced() const;

private:
    friend class CAnalysisRead;
    // Under AnalysisLock: a held reading into MeterNow.
    bool ReleaseHeldMeter();
    // Tests open the fields through tests/support/AnalysisOutputFields.h.
    friend struct AnalysisOutputFields;

    const int32_t RowSize;
    const int32_t LineSize;
    std::mutex AnalysisLock;
    std::vector<float> SpectrumLine;
    // The transform length SpectrumLine's magnitudes come from (the wide
    // spectrum halves it), written with it.
    int32_t SpectrumLength = 4096;
    // The magnitude that reads 0 dBFS in SpectrumLine (the gain it carries
    // undone), written with it; 0 while no line was published.
    float SpectrumFullScale = 0.0f;
    // The newest history row's own spectrum while SpectrumLine is its average.
    std::vector<float> UnaveragedLine;
    float UnaveragedFullScale = 0.0f;
    int32_t Averaged = 0;
    int64_t SpectrumSerial = 0;
    int64_t ClearedSerial = 0;
    // The rows published before the newest: the one of serial s in slot
    // s mod EarlierRowCount.
    PublishedRow EarlierRows[EarlierRowCount];
    std::vector<int32_t> ScopeSamples;
    // The strongest peak of the block published last; measured in every mode.
    BlockPeak Peak;
    // The live row: the magnitudes of the latest samples, made at every short
    // buffer between two history rows, and the transform length they come from.
    std::vector<float> LiveLine;
    int32_t LiveLength = 4096;
    float LiveFullScale = 0.0f;
    // Whether LiveLine is newer than the newest history row.
    int32_t LiveCurrent = 0;
    MeterReading MeterNow;
    MeterReading MeterAtRow;
    MeterReading HeldMeter;
    bool MeterHeld = false;
    std::atomic<int32_t> GeometryDirty{0};
    std::atomic<int32_t> LiveDirty{0};
    std::atomic<int32_t> MeterDirty{0};
    std::atomic<int32_t> GeometryBusy{0};
    std::atomic<uint32_t> Clears{0};
};

// Main thread: the output held still for as long as this lives.
class CAnalysisRead {
public:
    explicit CAnalysisRead(CAnalysisOutput& output);
    ~CAnalysisRead();
    CAnalysisRead(const CAnalysisRead&) = delete;
    CAnalysisRead& operator=(const CAnalysisRead&) = delete;

    const std::vector<float>& Spectrum() const;
    // The transform length of the newest spectrum line (its bins' width).
    int32_t SpectrumLength() const;
    // The magnitude that reads 0 dBFS in the newest spectrum line.
    float SpectrumFullScale() const;
    // Whether the newest spectrum line is the averaged curve; the row's own
    // spectrum is then Unaveraged (with its own 0 dBFS magnitude), else
    // Unaveraged is Spectrum itself.
    bool SpectrumAveraged() const;
    const std::vector<float>& Unaveraged() const;
    float UnaveragedFullScale() const;
    // The newest spectrum line's serial: how many history rows were published.
    int64_t SpectrumSerial() const;
    // The history row of an earlier serial than the newest; null once it is
    // older than the newest EarlierRowCount, from before the last clear, or
    // not there.
    const PublishedRow* EarlierSpectrum(int64_t serial) const;
    const std::vector<int32_t>& Scope() const;
    BlockPeak Peak() const;
    // The live row over the latest samples, its transform length, and whether
    // it is newer than the newest history row.
    const std::vector<float>& Live() const;
    int32_t LiveLength() const;
    float LiveFullScale() const;
    bool LiveCurrent() const;
    // The meter's reading taken just before the newest history row.
    MeterReading MeterAtRow() const;

private:
    CAnalysisOutput& Output;
};
