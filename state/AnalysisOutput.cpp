/*
 * Hands spectrum rows, oscilloscope traces and meter readings from a publishing thread to a
 * reading one, through buffers behind one mutex and atomic flags that say what is new. A row's
 * publish checks that its buffer is large enough, writes under the lock and then raises a flag.
 * The reader lowers the flag first and looks at the data afterwards, through CAnalysisRead for
 * rows, so a publish in between raises the flag again instead of being lost. Size has to run
 * before rows are accepted, since empty buffers make a publish drop its row.
 */
#include "state/AnalysisOutput.h"

#include <algorithm>
#include <cstddef>

namespace {

bool Holds(size_t size, int32_t wanted) { return size >= static_cast<size_t>(wanted); }

// Serials 16 apart share a slot: 4 and 20 both map to slot 4, so the later row replaces the
// earlier one.
size_t SlotOf(int64_t serial) { return static_cast<size_t>(serial % EarlierRowCount); }

}  // namespace

int32_t CAnalysisOutput::LineEntries(int32_t transformLength) const {
    // The constructor keeps LineSize at or above RowSize, which std::clamp requires. With sizes
    // 4096 and 16384, a length of 2048 gives 4096 entries, 8192 gives 8192 and 32768 gives 16384.
    return std::clamp(transformLength, RowSize, LineSize);
}

bool CAnalysisOutput::ReadInProgress() const { return GeometryBusy.load(std::memory_order_acquire) != 0; }

void CAnalysisOutput::PublishScope(const int16_t* samples, int32_t count, const BlockPeak& peak) {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    if (!Holds(ScopeSamples.size(), RowSize)) return;
    int32_t* scope = ScopeSamples.data();
    // The whole row is rewritten, so a short block leaves no tail of the previous trace, and
    // samples is not read at or beyond count.
    for (int32_t i = 0; i < RowSize; ++i) scope[i] = i < count ? int32_t{samples[i]} : 0;
    Peak = peak;
    GeometryDirty.store(1, std::memory_order_release);
}

bool CAnalysisOutput::PublishLiveScope(const int16_t* samples, int32_t count, const BlockPeak& peak) {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    if (!Holds(ScopeSamples.size(), RowSize)) return false;
    int32_t* scope = ScopeSamples.data();
    bool changed = false;
    for (int32_t i = 0; i < RowSize; ++i) {
        const int32_t value = i < count ? int32_t{samples[i]} : 0;
        // The short circuit skips only the comparison; the store below still runs for each sample
        // after a difference is found.
        changed = changed || scope[i] != value;
        scope[i] = value;
    }
    // An unchanged trace returns before the held reading is taken, which leaves it for
    // ReleaseMeter.
    if (!changed) return false;
    Peak = peak;
    ReleaseHeldMeter();
    GeometryDirty.store(1, std::memory_order_release);
    return true;
}

void CAnalysisOutput::PublishSpectrum(const float* line, int32_t transformLength, const BlockPeak& peak,
                                     float fullScale, const float* unaveraged, float unaveragedFullScale) {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    const int32_t entries = LineEntries(transformLength);
    // Returning before anything is written means a dropped row uses up no serial.
    if (!Holds(SpectrumLine.size(), entries)) return;
    // A row whose own spectrum has no room goes without it, as an unaveraged row.
    Averaged = unaveraged != nullptr && Holds(UnaveragedLine.size(), entries) ? 1 : 0;
    if (Averaged != 0) {
        std::copy(unaveraged, unaveraged + entries, UnaveragedLine.data());
        UnaveragedFullScale = unaveragedFullScale;
    }
    // The newest row keeps its place among the earlier ones: its buffer
    // changes hands, nothing is allocated.
    PublishedRow& earlier = EarlierRows[SlotOf(SpectrumSerial)];
    // The slot's buffer becomes SpectrumLine in the swap, so it must have room for the new row.
    // With SpectrumSerial at 20, row 20 goes into slot 4 and the new row becomes 21.
    if (Holds(earlier.Line.size(), entries)) {
        earlier.Line.swap(SpectrumLine);
        earlier.Length = SpectrumLength;
        earlier.FullScale = SpectrumFullScale;
    }
    // Values beyond entries are left over from whichever row last used this buffer; SpectrumLength
    // tells how far the new one reaches.
    std::copy(line, line + entries, SpectrumLine.data());
    SpectrumLength = transformLength;
    SpectrumFullScale = fullScale;
    ++SpectrumSerial;
    Peak = peak;
    // LiveDirty may still be up from an earlier live row, so a reader that takes it has to look at
    // LiveCurrent too.
    LiveCurrent = 0;
    GeometryDirty.store(1, std::memory_order_release);
}

bool CAnalysisOutput::PublishLive(const float* line, int32_t transformLength, float fullScale) {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    const int32_t entries = LineEntries(transformLength);
    if (!Holds(LiveLine.size(), entries)) return false;
    // LiveCurrent is part of the test because a history row or a clear lowers it: the same values
    // must then be published again to count as current.
    if (LiveCurrent != 0 && LiveLength == transformLength && LiveFullScale == fullScale &&
        std::equal(line, line + entries, LiveLine.data()))
        return false;
    std::copy(line, line + entries, LiveLine.data());
    LiveLength = transformLength;
    LiveFullScale = fullScale;
    LiveCurrent = 1;
    ReleaseHeldMeter();
    LiveDirty.store(1, std::memory_order_release);
    return true;
}

bool CAnalysisOutput::PublishMeter(const MeterReading& now, bool rowFollows) {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    // No flag is raised here; the history row that follows raises GeometryDirty, which announces
    // this reading with it.
    if (rowFollows) {
        MeterAtRow = now;
        return false;
    }
    if (now == MeterNow) return false;
    MeterNow = now;
    MeterDirty.store(1, std::memory_order_release);
    return true;
}

void CAnalysisOutput::HoldMeter(const MeterReading& now) {
    // A second hold before a release replaces the first, so only the latest reading is published.
    HeldMeter = now;
    MeterHeld = true;
}

bool CAnalysisOutput::ReleaseMeter() {
    if (!MeterHeld) return false;
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    return ReleaseHeldMeter();
}

// The caller must already hold AnalysisLock, as std::mutex cannot be locked again by its owner.
// The hold ends even when the reading equals MeterNow and nothing is announced.
bool CAnalysisOutput::ReleaseHeldMeter() {
    if (!MeterHeld) return false;
    MeterHeld = false;
    if (HeldMeter == MeterNow) return false;
    MeterNow = HeldMeter;
    MeterDirty.store(1, std::memory_order_release);
    return true;
}

void CAnalysisOutput::Size() {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    SpectrumLine.assign(static_cast<size_t>(LineSize), 0.0f);
    UnaveragedLine.assign(static_cast<size_t>(LineSize), 0.0f);
    Averaged = 0;
    for (PublishedRow& earlier : EarlierRows) earlier.Line.assign(static_cast<size_t>(LineSize), 0.0f);
    // Serials keep counting across a sizing. If it happens at serial 40, row 40 is refused from
    // then on, and row 41 can be had as an earlier row once 42 is published.
    ClearedSerial = SpectrumSerial;
    LiveLine.assign(static_cast<size_t>(LineSize), 0.0f);
    ScopeSamples.assign(static_cast<size_t>(RowSize), 0);
}

void CAnalysisOutput::Clear() {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    std::fill(SpectrumLine.begin(), SpectrumLine.end(), 0.0f);
    std::fill(UnaveragedLine.begin(), UnaveragedLine.end(), 0.0f);
    Averaged = 0;
    // This alone bars the earlier rows, so their buffers need no zeroing. No dirty flag is raised
    // here; a rebuild is asked for through RaiseGeometryDirty.
    ClearedSerial = SpectrumSerial;
    std::fill(LiveLine.begin(), LiveLine.end(), 0.0f);
    LiveCurrent = 0;
    std::fill(ScopeSamples.begin(), ScopeSamples.end(), 0);
    Peak = BlockPeak{};
    Clears.fetch_add(1, std::memory_order_release);
}

void CAnalysisOutput::EmptySpectrumAndLiveLines() {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    SpectrumLine.clear();
    // clear alone would keep the capacity; shrink_to_fit asks for the memory to be released.
    SpectrumLine.shrink_to_fit();
    UnaveragedLine.clear();
    UnaveragedLine.shrink_to_fit();
    Averaged = 0;
    for (PublishedRow& earlier : EarlierRows) {
        earlier.Line.clear();
        earlier.Line.shrink_to_fit();
    }
    ClearedSerial = SpectrumSerial;
    LiveLine.clear();
    LiveLine.shrink_to_fit();
    MeterNow = MeterAtRow = MeterReading{};
    MeterDirty.store(1, std::memory_order_release);
}

void CAnalysisOutput::RaiseGeometryDirty() { GeometryDirty.store(1, std::memory_order_release); }

bool CAnalysisOutput::TakeGeometryDirty() { return GeometryDirty.exchange(0, std::memory_order_acquire) != 0; }

bool CAnalysisOutput::TakeLiveDirty() { return LiveDirty.exchange(0, std::memory_order_acquire) != 0; }

bool CAnalysisOutput::TakeMeter(MeterReading& now) {
    // The flag is lowered before the copy: a reading published in between is copied now and
    // announced once more, at worst a repeat.
    if (MeterDirty.exchange(0, std::memory_order_acquire) == 0) return false;
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    now = MeterNow;
    return true;
}

CAnalysisOutput::LatestTaken CAnalysisOutput::TakeLatest() {
    const std::lock_guard<std::mutex> hold(AnalysisLock);
    LatestTaken taken;
    taken.Live = LiveDirty.exchange(0, std::memory_order_acquire) != 0;
    taken.Metered = MeterDirty.exchange(0, std::memory_order_acquire) != 0;
    if (taken.Metered) taken.Meter = MeterNow;
    return taken;
}

bool CAnalysisOutput::Announced() const {
    return GeometryDirty.load(std::memory_order_acquire) != 0 || LiveDirty.load(std::memory_order_acquire) != 0 ||
           MeterDirty.load(std::memory_order_acquire) != 0;
}

CAnalysisRead::CAnalysisRead(CAnalysisOutput& output) : Output(output) {
    // The flag goes up before the lock and comes down after the unlock, so it covers the whole
    // time the lock is held. A second CAnalysisRead on the same thread while one lives would lock
    // the mutex twice.
    Output.GeometryBusy.store(1);
    Output.AnalysisLock.lock();
}

CAnalysisRead::~CAnalysisRead() {
    Output.AnalysisLock.unlock();
    Output.GeometryBusy.store(0);
}

// The reference is good only while this object lives: a later publish swaps the buffer and writes
// into it.
const std::vector<float>& CAnalysisRead::Spectrum() const { return Output.SpectrumLine; }

int32_t CAnalysisRead::SpectrumLength() const { return Output.SpectrumLength; }

float CAnalysisRead::SpectrumFullScale() const { return Output.SpectrumFullScale; }
bool CAnalysisRead::SpectrumAveraged() const { return Output.Averaged != 0; }

const std::vector<float>& CAnalysisRead::Unaveraged() const {
    return Output.Averaged != 0 ? Output.UnaveragedLine : Output.SpectrumLine;
}

float CAnalysisRead::UnaveragedFullScale() const {
    return Output.Averaged != 0 ? Output.UnaveragedFullScale : Output.SpectrumFullScale;
}

int64_t CAnalysisRead::SpectrumSerial() const { return Output.SpectrumSerial; }

const PublishedRow* CAnalysisRead::EarlierSpectrum(int64_t serial) const {
    const int64_t newest = Output.SpectrumSerial;
    // With the newest at 20 and no clear, serials 4 to 19 pass; 3 is refused because its slot now
    // holds 19. After a clear at 10, only 11 to 19 pass.
    if (serial >= newest || serial <= Output.ClearedSerial || serial < newest - EarlierRowCount) return nullptr;
    const PublishedRow& earlier = Output.EarlierRows[SlotOf(serial)];
    return Holds(earlier.Line.size(), Output.LineEntries(earlier.Length)) ? &earlier : nullptr;
}

const std::vector<int32_t>& CAnalysisRead::Scope() const { return Output.ScopeSamples; }

BlockPeak CAnalysisRead::Peak() const { return Output.Peak; }

const std::vector<float>& CAnalysisRead::Live() const { return Output.LiveLine; }

int32_t CAnalysisRead::LiveLength() const { return Output.LiveLength; }

float CAnalysisRead::LiveFullScale() const { return Output.LiveFullScale; }

// A history row leaves the values in LiveLine as they were, so this, not the contents of Live,
// tells whether they may be shown.
bool CAnalysisRead::LiveCurrent() const { return Output.LiveCurrent != 0; }

MeterReading CAnalysisRead::MeterAtRow() const { return Output.MeterAtRow; }
