#include "render/renderer/RowScene.h"

#include "render/setup/DisplaySetup.h"
#include "render/renderer/Renderer.h"
#include "render/core/device/DeviceSizes.h"
#include "render/core/FrequencyAxis.h"
#include "render/draw/DrawStateScope.h"
#include "render/device/FrameLog.h"
#include "render/device/cache/PictureCache.h"
#include "render/rows/LiveRow.h"
#include "state/AppState.h"

#include <d3d9.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <utility>
#include <vector>

namespace {

// The live row and the trace go over the frame with no depth test; the rest
// is the strips' own state, already set around them.
constexpr RenderSetting NoDepthTest[] = {{D3DRS_ZENABLE, D3DZB_FALSE}};
constexpr DrawStates OnTopStates{NoDepthTest, {}, {}, 0, false, false};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Client pixels (y downward) of a row-0 extent (geometry space, y upward), a
// pixel wider each way for the rasteriser's rounding, inside the client area.
IntRect ClientPixelsOf(const RowBounds& b, const IntRect& client) {
    const int32_t height = client.Height();
    IntRect r{static_cast<int32_t>(std::floor(b.Left)) - 1, height - static_cast<int32_t>(std::ceil(b.Top)) - 1,
              static_cast<int32_t>(std::ceil(b.Right)) + 2, height - static_cast<int32_t>(std::floor(b.Bottom)) + 2};
    r.left = std::clamp(r.left, 0, client.Width());
    r.right = std::clamp(r.right, 0, client.Width());
    r.top = std::clamp(r.top, 0, height);
    r.bottom = std::clamp(r.bottom, 0, height);
    return r;
}

// A little more than a short buffer of sound (21.3 ms): how long a live frame
// may take to come.
constexpr double LiveFrameWait = 0.025;

IntRect Joined(const IntRect& a, const IntRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

std::vector<int32_t>& CRowScene::History() { return Renderer.Display.History.Levels(); }

// Called after each push: a ring that starts again forgets every row's time. A
// row built late with newer ones behind it stands for the sound of a step per
// row before the newest.
void CRowScene::NotePushTime(bool ringRestarted, const RowSetup& setup, int32_t rowsBehindNewest) {
    if (ringRestarted || PushTimes.size() != static_cast<size_t>(setup.RowCount))
        PushTimes.assign(static_cast<size_t>(setup.RowCount), -1.0);
    const double late = static_cast<double>(rowsBehindNewest) * setup.RowStepSamples / setup.SampleRate;
    if (setup.RowCount > 0) PushTimes[static_cast<size_t>(HistoryRowOf(Ring, 0))] = Now() - late;
}

void CRowScene::NoteDrawn(DrawnRowZero& drawn, const RowSetup& setup, const int32_t* levels) const {
    drawn.Valid = levels != nullptr;
    if (levels == nullptr) return;
    drawn.Epoch = setup.Epoch;
    drawn.WorkMode = setup.WorkMode;
    drawn.CacheChanges = Renderer.Cache.ChangeCount();
    drawn.Levels.assign(levels, levels + setup.Vertices);
}


// The rows after BuiltSerial and before the newest that the output still holds.
void CRowScene::CopyEarlierRows(const CAnalysisRead& output, const RowSetup& setup) {
    EarlierCount = 0;
    const int64_t newest = output.SpectrumSerial();
    for (int64_t serial = std::max(BuiltSerial + 1, newest - EarlierRowCount); serial < newest; ++serial) {
        const PublishedRow* row = output.EarlierSpectrum(serial);
        if (row == nullptr) continue;
        if (EarlierCopies.size() <= static_cast<size_t>(EarlierCount)) EarlierCopies.emplace_back();
        PublishedRow& copy = EarlierCopies[static_cast<size_t>(EarlierCount++)];
        CopyPadded(row->Line, copy.Line, setup.Bins);
        copy.Length = row->Length;
        copy.FullScale = row->FullScale;
    }
}

// The new line's transform length and 0 dBFS magnitude go into setup with it.
void CRowScene::CopyAnalysisOutput(RowSetup& setup) {
    const CAnalysisRead output(App.Analysis);
    PeakCopy = output.Peak();
    MeterCopy = output.MeterAtRow();
    if (RowModeOf(setup.WorkMode) == RowMode::Scope) {
        CopyPadded(output.Scope(), ScopeCopy, setup.ScopeLength);
        return;
    }
    CopyEarlierRows(output, setup);
    BuiltSerial = output.SpectrumSerial();
    CopyPadded(output.Spectrum(), SpectrumCopy, setup.Bins);
    setup.TransformLength = output.SpectrumLength();
    setup.LineFullScale = output.SpectrumFullScale();
}

// The earlier rows first, then the newest line, each with its own transform
// length and 0 dBFS magnitude.
void CRowScene::PushCopiedRows(RowSetup& setup) {
    const int32_t newestLength = setup.TransformLength;
    const float newestFullScale = setup.LineFullScale;
    for (int32_t i = 0; i <= EarlierCount; ++i) {
        const bool newest = i == EarlierCount;
        const bool restarts = !RingMatches(Ring, setup);
        const PublishedRow* earlier = newest ? nullptr : &EarlierCopies[static_cast<size_t>(i)];
        setup.TransformLength = earlier != nullptr ? earlier->Length : newestLength;
        setup.LineFullScale = earlier != nullptr ? earlier->FullScale : newestFullScale;
        const std::vector<float>& line = earlier != nullptr ? earlier->Line : SpectrumCopy;
        Renderer.Cache.AdvanceRows(Ring, setup, line.data(), History());
        Note(Renderer.Log.get(), &IFrameSink::HistoryRow);
        NotePushTime(restarts, setup, EarlierCount - i);
        TakeTrace(&line, setup.TransformLength, setup.LineFullScale);
    }
}

void CRowScene::PassOverRows() {
    const CAnalysisRead output(App.Analysis);
    BuiltSerial = output.SpectrumSerial();
}

void CRowScene::BuildScope(const RowSetup& setup) {
    if (Scope.Vertices != setup.Vertices) Scope.Resize(setup.Vertices);
    const ScopeRowsWritten written = BuildScopeRows(setup, ScopeCopy.data(), Scope, setup.RowCount > 0 ? 0 : -1,
                                                    setup.RowCount > 1 ? 1 : -1);
    Scope.Built = written.Baseline && written.Trace;
}

void CRowScene::DrawScope(const RowSetup& setup) {
    if (!Scope.Built || Scope.Vertices != setup.Vertices) return;
    const LineVertex* rows = Scope.Rows.data();
    CRowStream& stream = Renderer.Cache.RowStream();
    // The trace first: the baseline lies over it.
    IFrameSink* log = Renderer.Log.get();
    if (stream.DrawStrip(rows + setup.Vertices, setup.Vertices)) Note(log, &IFrameSink::Draw);
    if (stream.DrawStrip(rows, setup.Vertices)) Note(log, &IFrameSink::Draw);
}

// Every History row, oldest first, as the straightforward drawing lays them out;
// only once the rows were built in this epoch, before that the frame is empty.
// Under a live row the waterfall's newest History row takes the colours of the
// rows behind it, as the picture cache gives it then.
void CRowScene::DrawHistoryStraight(const RowSetup& setup, bool underLive) {
    if (!RingMatches(Ring, setup) || !HistoryFits(setup, History())) return;
    const RowMode mode = RowModeOf(setup.WorkMode);
    const RowPalette palette = PaletteOf(setup);
    StraightRow.resize(static_cast<size_t>(setup.Vertices));
    for (int32_t r = setup.RowCount - 1; r >= 0; --r) {
        const int32_t* levels = ShownLevels(Ring, setup, History(), r);
        if (mode == RowMode::Waterfall && r == 0 && underLive)
            WriteWaterfallRow(StraightRow.data(), levels, setup.Vertices, 0, palette.Scheme, false);
        else
            WriteSpectrumRow(StraightRow.data(), levels, setup.Vertices, r, mode, palette);
        if (Renderer.Cache.RowStream().DrawStrip(StraightRow.data(), setup.Vertices))
            Note(Renderer.Log.get(), &IFrameSink::Draw);
    }
}

// StraightRow's first count vertices over what the frame has drawn or copied;
// no depth test, since the copied picture left none.
void CRowScene::DrawStraightRowOnTop(int32_t count) {
    const CDrawStateScope<OnTopStates> onTop(Renderer.Device.get());
    if (Renderer.Cache.RowStream().DrawStrip(StraightRow.data(), count)) Note(Renderer.Log.get(), &IFrameSink::Draw);
}

// The live row where row 0 lies, in row 0's colours.
void CRowScene::DrawLiveRow(const RowSetup& setup, const int32_t* levels) {
    StraightRow.resize(static_cast<size_t>(setup.Vertices));
    WriteSpectrumRow(StraightRow.data(), levels, setup.Vertices, 0, RowModeOf(setup.WorkMode), PaletteOf(setup));
    DrawStraightRowOnTop(setup.Vertices);
}

// Every row 0 shown goes into the trace, in both spectrum modes, so that the
// waterfall's trace has missed nothing of the spectrogram's time; its bins
// take the line row 0 was drawn from, where there is one.
void CRowScene::TakeTrace(const std::vector<float>* line, int32_t transformLength, float fullScale) {
    const int32_t* levels = NewestShownLevels();
    if (levels == nullptr || App.PictureHeld) return;
    TraceClock = Now();
    const TraceBasis basis = CurrentTraceBasis(Renderer.Display);
    Trace.Take(basis, levels, NewestFullScale(), TraceClock, TraceFallPerSecond());
    if (line != nullptr) TraceBins.Take(basis, *line, transformLength, fullScale, TraceClock);
}

// Only the waterfall draws it.
const int32_t* CRowScene::TraceLevelsNow(const RowSetup& setup) {
    if (RowModeOf(setup.WorkMode) != RowMode::Waterfall) return nullptr;
    if (!App.PictureHeld) TraceClock = Now();
    return TraceLevelsAtClock(setup);
}

const int32_t* CRowScene::TraceLevelsAtClock(const RowSetup& setup) {
    if (RowModeOf(setup.WorkMode) != RowMode::Waterfall) return nullptr;
    return Trace.LevelsAt(CurrentTraceBasis(Renderer.Display), TraceClock, TraceFallPerSecond());
}

// In yellow, which no scheme's newest curve is drawn in, over the live row.
void CRowScene::DrawTrace(const RowSetup& setup, const int32_t* levels) {
    StraightRow.resize(static_cast<size_t>(setup.Vertices));
    WriteTraceRow(StraightRow.data(), levels, setup.Vertices);
    DrawStraightRowOnTop(setup.Vertices);
}

const int32_t* CRowScene::DrawnTraceLevels() const {
    return LastTrace.Valid && !LastTrace.Levels.empty() ? LastTrace.Levels.data() : nullptr;
}

const int32_t* CRowScene::TraceLevelsToDraw() {
    const RowSetup setup = CurrentRowSetup(Renderer.Display);
    return setup.Vertices > 0 ? TraceLevelsNow(setup) : nullptr;
}

const float* CRowScene::TraceFullScalesToDraw() {
    return TraceLevelsToDraw() != nullptr ? Trace.FullScales(CurrentTraceBasis(Renderer.Display)) : nullptr;
}

// While the sound changes a live frame comes every short buffer and draws the
// trace as it stands; the trace's own frame for a fall step waits that long
// for one, so that it is drawn only where no live frame would draw it.
bool CRowScene::TraceOutdated() {
    const RowSetup setup = CurrentRowSetup(Renderer.Display);
    if (RowModeOf(setup.WorkMode) != RowMode::Waterfall || setup.Vertices == 0 || App.PictureHeld) return false;
    // Never earlier than the frame drawn last: one drawn since a step already
    // shows it, and comparing it with the trace before that step would ask for
    // frames until the wait is over.
    const double due = std::max(Now() - LiveFrameWait, TraceDrawnAt);
    const int32_t* now = Trace.LevelsAt(CurrentTraceBasis(Renderer.Display), due, TraceFallPerSecond());
    const int32_t* drawn = DrawnTraceLevels();
    if (now == nullptr || drawn == nullptr) return (now == nullptr) != (drawn == nullptr);
    return LastTrace.Levels.size() != static_cast<size_t>(setup.Vertices) ||
           !DrawsTheSame(drawn, now, setup.Vertices, RowMode::Waterfall, SchemeOf(setup.ColorMode));
}

bool CRowScene::TraceDbfs(int32_t transformLength, std::vector<float>& dbfs) const {
    const double now = App.PictureHeld ? TraceClock : Now();
    return TraceBins.DbfsAt(CurrentTraceBasis(Renderer.Display), transformLength, now, dbfs);
}

uint32_t CRowScene::TraceWaitMilliseconds() {
    const RowSetup setup = CurrentRowSetup(Renderer.Display);
    if (RowModeOf(setup.WorkMode) != RowMode::Waterfall || App.PictureHeld) return INFINITE;
    // The next step after the one drawn last, once a live frame has had its
    // time to draw it.
    const double now = Now();
    const double due = std::max(now - LiveFrameWait, TraceDrawnAt);
    const double seconds = Trace.SecondsToNextMove(CurrentTraceBasis(Renderer.Display), due, TraceFallPerSecond());
    if (seconds < 0.0) return INFINITE;
    const double wait = due + seconds + LiveFrameWait - now;
    return static_cast<uint32_t>(std::clamp(std::ceil(wait * 1000.0), 1.0, 60000.0));
}

void CRowScene::Build() {
    RowSetup setup = CurrentRowSetup(Renderer.Display);
    if (setup.Vertices == 0) return;
    CopyAnalysisOutput(setup);
    if (RowModeOf(setup.WorkMode) == RowMode::Scope) {
        BuildScope(setup);
        // The trace follows the latest samples: each build is a live update.
        Note(Renderer.Log.get(), &IFrameSink::LiveUpdate);
        return;
    }
    const CDrawStateScope<StripStates> strips(Renderer.Device.get());
    PushCopiedRows(setup);
}

void CRowScene::ClearHistory() { Renderer.Display.History.Clear(); }

void CRowScene::RedrawRows() {
    const RowSetup setup = CurrentRowSetup(Renderer.Display);
    if (setup.Vertices == 0 || RowModeOf(setup.WorkMode) == RowMode::Scope) return;
    const CDrawStateScope<StripStates> strips(Renderer.Device.get());
    Renderer.Cache.Redraw(Ring, setup, History());
    if (Live.Levels(Ring, setup) != nullptr) Renderer.Cache.MuteNewestRow(Ring, setup, History());
}

bool CRowScene::RefreshLiveRow() {
    const RowSetup setup = CurrentRowSetup(Renderer.Display);
    if (setup.Vertices == 0) return false;
    const bool changed = Live.Take(App.Analysis, Ring, setup, History());
    // Even a live row that looks the same may raise the trace by a little.
    TakeTrace(Live.Magnitudes(Ring, setup), Live.TransformLength(), Live.FullScale(Ring, setup));
    if (!changed) return false;
    {
        const CDrawStateScope<StripStates> strips(Renderer.Device.get());
        Renderer.Cache.MuteNewestRow(Ring, setup, History());
    }
    Note(Renderer.Log.get(), &IFrameSink::LiveUpdate);
    return true;
}

bool CRowScene::CopyCachedRows() {
    const RowSetup setup = CurrentRowSetup(Renderer.Display);
    return setup.Vertices != 0 && RowModeOf(setup.WorkMode) != RowMode::Scope && Renderer.Cache.CopyAll();
}

// Over the same cached pixels as the last frame, only the segments of row 0
// and of the trace whose ends moved draw other pixels than it did: the area
// around those, old and new. False when that cannot be told (the cache has
// changed since, the last frame's area left the row out, a trace comes or
// goes) or nothing moved.
bool CRowScene::ChangedSinceDrawn(const RowSetup& setup, const int32_t* live, IntRect& area) {
    if (std::exchange(RowLeftOutOfArea, false) || LastRowZero.CacheChanges != Renderer.Cache.ChangeCount())
        return false;
    const RowMode mode = RowModeOf(setup.WorkMode);
    const int32_t* drawnTrace = DrawnTraceLevels();
    const int32_t* trace = TraceLevelsNow(setup);
    if ((drawnTrace == nullptr) != (trace == nullptr) ||
        (trace != nullptr && LastTrace.Levels.size() != static_cast<size_t>(setup.Vertices)))
        return false;
    bool changed = false;
    const auto join = [&](const int32_t* before, const int32_t* now) {
        RowBounds bounds;
        if (!ChangedRowBounds(before, now, setup.Vertices, mode, PaletteOf(setup), bounds)) return;
        const IntRect pixels = ClientPixelsOf(bounds, setup.ClientRect);
        area = changed ? Joined(area, pixels) : pixels;
        changed = true;
    };
    join(LastRowZero.Levels.data(), live);
    if (trace != nullptr) join(drawnTrace, trace);
    // The frame draws the trace as it stood for this area, not as it stands
    // a moment later.
    TraceTimedForFrame = changed;
    return changed;
}

bool CRowScene::LiveArea(IntRect& area, const IntRect& also, bool withRow) {
    const RowSetup setup = CurrentRowSetup(Renderer.Display);
    const RowMode mode = RowModeOf(setup.WorkMode);
    if (setup.Vertices == 0 || mode == RowMode::Scope || !Renderer.Cache.Made() || !LastRowZero.Valid ||
        LastRowZero.Epoch != setup.Epoch || LastRowZero.WorkMode != setup.WorkMode ||
        LastRowZero.Levels.size() != static_cast<size_t>(setup.Vertices))
        return false;
    if (!withRow) {
        // The trace may move in this frame's scene outside the area.
        RowLeftOutOfArea = true;
        area = also;
        return true;
    }
    const int32_t* live = Live.Levels(Ring, setup);
    if (live == nullptr) return false;
    if (ChangedSinceDrawn(setup, live, area)) {
        if (also.Width() > 0 && also.Height() > 0) area = Joined(area, also);
        return area.Width() > 0 && area.Height() > 0;
    }
    const IntRect before = ClientPixelsOf(SpectrumRowBounds(LastRowZero.Levels.data(), setup.Vertices, mode),
                                          setup.ClientRect);
    const IntRect now = ClientPixelsOf(SpectrumRowBounds(live, setup.Vertices, mode), setup.ClientRect);
    area = Joined(before, now);
    // The trace stands over the newest curve; where it was drawn and where it
    // is drawn now are part of the change.
    for (const int32_t* trace : {DrawnTraceLevels(), TraceLevelsNow(setup)})
        if (trace != nullptr)
            area = Joined(area, ClientPixelsOf(SpectrumRowBounds(trace, setup.Vertices, mode), setup.ClientRect));
    if (also.Width() > 0 && also.Height() > 0) area = Joined(area, also);
    return area.Width() > 0 && area.Height() > 0;
}

void CRowScene::DrawRows() {
    IDirect3DDevice9* device = Renderer.Device.get();
    if (!device) return;
    const RowSetup setup = CurrentRowSetup(Renderer.Display);
    if (setup.Vertices == 0) return;
    const bool scope = RowModeOf(setup.WorkMode) == RowMode::Scope;
    const bool copied = !scope && Renderer.Cache.Made();   // the frame copied the rows
    const int32_t* live = scope ? nullptr : Live.Levels(Ring, setup);
    NoteDrawn(LastRowZero, setup, scope ? nullptr : live != nullptr ? live : NewestShownLevels());
    const int32_t* trace = std::exchange(TraceTimedForFrame, false) ? TraceLevelsAtClock(setup) : TraceLevelsNow(setup);
    NoteDrawn(LastTrace, setup, trace);
    TraceDrawnAt = TraceClock;
    if (copied && live == nullptr && trace == nullptr) return;
    const CDrawStateScope<StripStates> strips(device);
    if (scope)
        DrawScope(setup);
    else if (!copied)
        DrawHistoryStraight(setup, live != nullptr);
    if (live != nullptr) DrawLiveRow(setup, live);
    if (trace != nullptr) DrawTrace(setup, trace);
}

const int32_t* CRowScene::NewestShownLevels() {
    const RowSetup setup = CurrentRowSetup(Renderer.Display);
    if (!RingMatches(Ring, setup) || !HistoryFits(setup, History()) || setup.RowCount <= 0) return nullptr;
    if (const int32_t* live = Live.Levels(Ring, setup)) return live;
    return ShownLevels(Ring, setup, History(), 0);
}

int32_t CRowScene::NewestTransformLength() const {
    const RowSetup setup = CurrentRowSetup(Renderer.Display);
    if (!RingMatches(Ring, setup) || setup.RowCount <= 0) return 0;
    const auto at = static_cast<size_t>(HistoryRowOf(Ring, 0));
    return at < Ring.Lengths.size() ? Ring.Lengths[at] : 0;
}

float CRowScene::NewestFullScale() {
    const RowSetup setup = CurrentRowSetup(Renderer.Display);
    if (!RingMatches(Ring, setup) || setup.RowCount <= 0) return 0.0f;
    // A live row of silence has no full scale, and no level to read against one.
    const float live = Live.FullScale(Ring, setup);
    return live > 0.0f ? live : RowFullScale(Ring, 0);
}

double CRowScene::RowSecondsAgo(int32_t row) const {
    const RowSetup setup = CurrentRowSetup(Renderer.Display);
    if (!RingMatches(Ring, setup) || row < 0 || row >= setup.RowCount) return -1.0;
    const auto at = static_cast<size_t>(HistoryRowOf(Ring, row));
    if (at >= PushTimes.size() || PushTimes[at] < 0.0) return -1.0;
    return Now() - PushTimes[at];
}
