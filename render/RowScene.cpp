#include "render/RowScene.h"

#include "render/DisplaySetup.h"
#include "render/core/CacheLayout.h"
#include "render/core/DeviceSizes.h"
#include "render/device/FrameLog.h"
#include "render/core/FrequencyAxis.h"
#include "render/rows/LiveRow.h"
#include "render/device/PictureCache.h"
#include "render/rows/RowHistory.h"
#include "render/device/RowStream.h"
#include "state/AppState.h"

#include <d3d9.h>
#include <wrl/client.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <vector>

namespace {

// The oscilloscope's two strips in plain memory: baseline in slot 0, trace in 1.
class ScopeRowStore final : public RowStore {
public:
    bool HasBuffer(int32_t buffer) const override { return buffer == 0 || buffer == 1; }
    LineVertex* Open(int32_t buffer) override { return Rows.data() + static_cast<size_t>(buffer) * Vertices; }
    void Close(int32_t) override {}

    void Resize(int32_t vertices) {
        Vertices = vertices;
        Rows.assign(static_cast<size_t>(2 * vertices), LineVertex{});
        Built = false;
    }
    std::vector<LineVertex> Rows;
    int32_t Vertices = 0;
    bool Built = false;
};

RowRing Ring;
ScopeRowStore Scope;

// What one rebuild reads of the analysis output, copied while the analysis is held off.
std::vector<float> SpectrumCopy;
std::vector<int32_t> ScopeCopy;
float PeakCopy = NoPeak;
// When each History row was pushed (steady clock, seconds), by History row;
// negative for a row pushed before the ring last started again.
std::vector<double> PushTimes;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Called around each push: a ring that starts again forgets every row's time.
void NotePushTime(bool ringRestarted, const RowSetup& setup) {
    if (ringRestarted || PushTimes.size() != static_cast<size_t>(setup.RowCount))
        PushTimes.assign(static_cast<size_t>(setup.RowCount), -1.0);
    if (setup.RowCount > 0) PushTimes[static_cast<size_t>(HistoryRowOf(Ring, 0))] = Now();
}
// A row as drawn straight, kept so that a frame allocates nothing.
std::vector<LineVertex> StraightRow;

// The levels of row 0 as the last frame drew it, and for which rows.
struct DrawnRowZero {
    bool Valid = false;
    uint32_t Epoch = 0;
    int32_t WorkMode = -1;
    std::vector<int32_t> Levels;
};
DrawnRowZero LastRowZero;

void NoteDrawnRowZero(const RowSetup& setup, const int32_t* levels) {
    LastRowZero.Valid = levels != nullptr;
    if (levels == nullptr) return;
    LastRowZero.Epoch = setup.Epoch;
    LastRowZero.WorkMode = setup.WorkMode;
    LastRowZero.Levels.assign(levels, levels + setup.Vertices);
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

// The new line's transform length goes into setup with it.
void CopyAnalysisOutput(RowSetup& setup) {
    const AnalysisRead output(App.Analysis);
    PeakCopy = output.PeakHertz();
    if (RowModeOf(setup.WorkMode) == RowMode::Scope) {
        CopyPadded(output.Scope(), ScopeCopy, setup.FftSize);
    } else {
        CopyPadded(output.Spectrum(), SpectrumCopy, setup.Bins);
        setup.TransformLength = output.SpectrumLength();
    }
}

void BuildScope(const RowSetup& setup) {
    if (Scope.Vertices != setup.Vertices) Scope.Resize(setup.Vertices);
    const ScopeRowsWritten written = BuildScopeRows(setup, ScopeCopy.data(), Scope, setup.RowCount > 0 ? 0 : -1,
                                                    setup.RowCount > 1 ? 1 : -1);
    Scope.Built = written.Baseline && written.Trace;
}

void DrawScope(const RowSetup& setup) {
    if (!Scope.Built || Scope.Vertices != setup.Vertices) return;
    const LineVertex* rows = Scope.Rows.data();
    // The trace first: the baseline lies over it.
    if (RowStream().DrawStrip(rows + setup.Vertices, setup.Vertices)) CountDraw();
    if (RowStream().DrawStrip(rows, setup.Vertices)) CountDraw();
}

// Every History row, oldest first, as the straightforward drawing lays them out;
// only once the rows were built in this epoch, before that the frame is empty.
// Under a live row the waterfall's newest History row takes the colours of the
// rows behind it, as the picture cache gives it then.
void DrawHistoryStraight(const RowSetup& setup, bool underLive) {
    if (!RingMatches(Ring, setup) || !HistoryFits(setup, App.History)) return;
    const RowMode mode = RowModeOf(setup.WorkMode);
    const int32_t scheme = SchemeOf(setup.ColorMode);
    StraightRow.resize(static_cast<size_t>(setup.Vertices));
    for (int32_t r = setup.RowCount - 1; r >= 0; --r) {
        const int32_t* levels = ShownLevels(Ring, setup, App.History, r);
        if (mode == RowMode::Waterfall && r == 0 && underLive)
            WriteWaterfallRow(StraightRow.data(), levels, setup.Vertices, 0, scheme, false);
        else
            WriteSpectrumRow(StraightRow.data(), levels, setup.Vertices, r, mode, scheme);
        if (RowStream().DrawStrip(StraightRow.data(), setup.Vertices)) CountDraw();
    }
}

// The live row where row 0 lies, in row 0's colours, over what the frame has
// drawn or copied there; no depth test, since the copied picture left none.
void DrawLiveRow(IDirect3DDevice9* device, const RowSetup& setup, const int32_t* levels) {
    StraightRow.resize(static_cast<size_t>(setup.Vertices));
    WriteSpectrumRow(StraightRow.data(), levels, setup.Vertices, 0, RowModeOf(setup.WorkMode),
                     SchemeOf(setup.ColorMode));
    DWORD depth = D3DZB_TRUE;
    device->GetRenderState(D3DRS_ZENABLE, &depth);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    if (RowStream().DrawStrip(StraightRow.data(), setup.Vertices)) CountDraw();
    device->SetRenderState(D3DRS_ZENABLE, depth);
}

// The device state the strips change, put back afterwards: the text is drawn next.
struct SavedDrawState {
    DWORD Fvf = 0;
    Microsoft::WRL::ComPtr<IDirect3DVertexBuffer9> Stream;
    UINT Offset = 0;
    UINT Stride = 0;
};

SavedDrawState SaveDrawState(IDirect3DDevice9* device) {
    SavedDrawState saved;
    device->GetFVF(&saved.Fvf);
    device->GetStreamSource(0, saved.Stream.GetAddressOf(), &saved.Offset, &saved.Stride);
    return saved;
}

void RestoreDrawState(IDirect3DDevice9* device, const SavedDrawState& saved) {
    device->SetStreamSource(0, saved.Stream.Get(), saved.Offset, saved.Stride);
    device->SetFVF(saved.Fvf);
}

}  // namespace

void BuildGeometry() {
    RowSetup setup = CurrentRowSetup();
    if (setup.Vertices == 0) return;
    CopyAnalysisOutput(setup);
    if (RowModeOf(setup.WorkMode) == RowMode::Scope) {
        BuildScope(setup);
        // The trace follows the latest samples: each build is a live update.
        CountLiveUpdate();
        return;
    }
    const SavedDrawState saved = App.Device ? SaveDrawState(App.Device.get()) : SavedDrawState{};
    const bool restarts = !RingMatches(Ring, setup);
    AdvanceRows(Ring, setup, SpectrumCopy.data(), App.History);
    CountHistoryRow();
    NotePushTime(restarts, setup);
    if (App.Device) RestoreDrawState(App.Device.get(), saved);
}

void RedrawRows() {
    const RowSetup setup = CurrentRowSetup();
    if (setup.Vertices == 0 || RowModeOf(setup.WorkMode) == RowMode::Scope) return;
    const SavedDrawState saved = App.Device ? SaveDrawState(App.Device.get()) : SavedDrawState{};
    RedrawPictureCache(Ring, setup, App.History);
    if (LiveLevels(Ring, setup) != nullptr) MuteNewestCachedRow(Ring, setup, App.History);
    if (App.Device) RestoreDrawState(App.Device.get(), saved);
}

bool RefreshLiveRow() {
    const RowSetup setup = CurrentRowSetup();
    if (setup.Vertices == 0 || !TakeLiveRow(App.Analysis, Ring, setup, App.History)) return false;
    const SavedDrawState saved = App.Device ? SaveDrawState(App.Device.get()) : SavedDrawState{};
    MuteNewestCachedRow(Ring, setup, App.History);
    if (App.Device) RestoreDrawState(App.Device.get(), saved);
    CountLiveUpdate();
    return true;
}

bool CopyCachedRows() {
    const RowSetup setup = CurrentRowSetup();
    return setup.Vertices != 0 && RowModeOf(setup.WorkMode) != RowMode::Scope && CopyPictureCache();
}

bool CopyCachedLiveArea(IntRect& area) {
    const RowSetup setup = CurrentRowSetup();
    const RowMode mode = RowModeOf(setup.WorkMode);
    if (setup.Vertices == 0 || mode == RowMode::Scope || !PictureCacheMade() || !LastRowZero.Valid ||
        LastRowZero.Epoch != setup.Epoch || LastRowZero.WorkMode != setup.WorkMode ||
        LastRowZero.Levels.size() != static_cast<size_t>(setup.Vertices))
        return false;
    const int32_t* live = LiveLevels(Ring, setup);
    if (live == nullptr) return false;
    const IntRect before = ClientPixelsOf(SpectrumRowBounds(LastRowZero.Levels.data(), setup.Vertices, mode),
                                          setup.ClientRect);
    const IntRect now = ClientPixelsOf(SpectrumRowBounds(live, setup.Vertices, mode), setup.ClientRect);
    area = {std::min(before.left, now.left), std::min(before.top, now.top), std::max(before.right, now.right),
            std::max(before.bottom, now.bottom)};
    return area.Width() > 0 && area.Height() > 0 && CopyPictureCacheIn(area);
}

void DrawRows() {
    IDirect3DDevice9* device = App.Device.get();
    if (!device) return;
    const RowSetup setup = CurrentRowSetup();
    if (setup.Vertices == 0) return;
    const bool scope = RowModeOf(setup.WorkMode) == RowMode::Scope;
    const bool copied = !scope && PictureCacheMade();   // the frame copied the rows
    const int32_t* live = scope ? nullptr : LiveLevels(Ring, setup);
    NoteDrawnRowZero(setup, scope ? nullptr : live != nullptr ? live : NewestShownLevels());
    if (copied && live == nullptr) return;
    const SavedDrawState saved = SaveDrawState(device);
    if (scope)
        DrawScope(setup);
    else if (!copied)
        DrawHistoryStraight(setup, live != nullptr);
    if (live != nullptr) DrawLiveRow(device, setup, live);
    RestoreDrawState(device, saved);
}

const RowRing& CurrentRowRing() { return Ring; }

const std::vector<LineVertex>& CurrentScopeRows() { return Scope.Rows; }

const std::vector<int32_t>& CurrentScopeSamples() { return ScopeCopy; }

float ShownPeakHertz() { return PeakCopy; }

const int32_t* NewestShownLevels() {
    const RowSetup setup = CurrentRowSetup();
    if (!RingMatches(Ring, setup) || !HistoryFits(setup, App.History) || setup.RowCount <= 0) return nullptr;
    if (const int32_t* live = LiveLevels(Ring, setup)) return live;
    return ShownLevels(Ring, setup, App.History, 0);
}

int32_t NewestTransformLength() {
    const RowSetup setup = CurrentRowSetup();
    if (!RingMatches(Ring, setup) || setup.RowCount <= 0) return 0;
    const auto at = static_cast<size_t>(HistoryRowOf(Ring, 0));
    return at < Ring.Lengths.size() ? Ring.Lengths[at] : 0;
}

double RowSecondsAgo(int32_t row) {
    const RowSetup setup = CurrentRowSetup();
    if (!RingMatches(Ring, setup) || row < 0 || row >= setup.RowCount) return -1.0;
    const auto at = static_cast<size_t>(HistoryRowOf(Ring, row));
    if (at >= PushTimes.size() || PushTimes[at] < 0.0) return -1.0;
    return Now() - PushTimes[at];
}
