#pragma once
// The row scene: the rows built from the analysis output, and their drawing, for
// one renderer (render/renderer/Renderer.h), which holds it. Main thread only.
//
// The spectrogram and the waterfall keep their rows in History, a ring
// (render/RowRing.h), and their picture in the renderer's picture cache
// (render/PictureCache.h): a build pushes the new line and draws it into the
// cache, a frame copies the cache onto the back buffer before its scene. Without a
// cache (it could not be made) the frame's scene draws every History row straight. The oscilloscope's two strips are built into
// plain memory and drawn by every frame directly. History is the renderer's
// window's (render/setup/WindowDisplay.h): whatever makes it anew or zeroes it does so
// through render/rows/RowHistory.h, which moves the epoch on, so the next build
// draws every row again. All strips go through the one row stream.

#include "render/core/RowGeometry.h"
#include "render/rows/BinPeak.h"
#include "render/rows/LiveRow.h"
#include "render/rows/PeakTrace.h"
#include "render/rows/RowRing.h"
#include "state/AppState.h"
#include "state/values/IntRect.h"

#include <cstdint>
#include <utility>
#include <vector>

class CRenderer;

class CRowScene {
public:
    explicit CRowScene(CRenderer& renderer) : Renderer(renderer) {}
    CRowScene(const CRowScene&) = delete;
    CRowScene& operator=(const CRowScene&) = delete;

    // When GeometryDirty was set, or a build was owed: every history row
    // published since this scene's last build, oldest first, or the newest line
    // again when none was (a clear, a restore, the end of a hold). Each scene
    // keeps its own place in the output's rows, so every window's scene builds
    // each row once, whatever the others have built.
    void Build();
    // While the picture is held: the rows published so far are passed over,
    // so that the build after the hold goes on from the sound of now.
    void PassOverRows();
    // A build from what the analysis output holds now, owed to this scene alone
    // (its device was set up or restored, and its History made anew): the
    // other windows' scenes add no row for it. The frame loop takes it as it
    // takes GeometryDirty.
    void OweBuild() { BuildOwed = true; }
    bool TakeBuildOwed() { return std::exchange(BuildOwed, false); }
    bool BuildIsOwed() const { return BuildOwed; }
    // Every History row zero (a clear or a mode change); the next build draws
    // them all again.
    void ClearHistory();
    // After the frequency axis changed: the rows drawn again from History at
    // the new axis, without a new line.
    void RedrawRows();
    // When LiveDirty was set: the live row taken for row 0 (render/rows/LiveRow.h),
    // which every scene takes from the output for itself.
    // True when the picture changed and a frame is owed.
    bool RefreshLiveRow();
    // Before the scene: in the spectrogram and the waterfall, the picture cache
    // copied over the whole back buffer. True when it was; the frame needs no
    // clear then.
    bool CopyCachedRows();
    // For a frame that shows only what changed: the client pixels that row 0
    // covered in the last frame drawn or covers now (over the same cached
    // pixels as that frame, only around the segments of row 0 and the trace
    // that do not look the same; unless the row owes the frame nothing:
    // withRow false), and those of `also` (the level meter's bar where it
    // changes, or empty), which the frame copies from the picture cache;
    // possibly empty without the row. False when only a whole frame can show
    // the change (no cache, the oscilloscope, no row 0 drawn in this epoch
    // yet, or, with the row, no live row standing).
    bool LiveArea(IntRect& area, const IntRect& also, bool withRow);
    // Inside the scene, called by RenderFrame: what no copy showed, and the live row.
    void DrawRows();

    // The samples the last oscilloscope build drew (FftSize of them once built).
    const std::vector<int32_t>& ScopeSamples() const { return ScopeCopy; }
    // The peak of the block the last build showed (Hz, or NoPeak): the picture's,
    // held with it.
    const BlockPeak& ShownPeak() const { return PeakCopy; }
    // The level meter's reading at the newest history row, for the level line:
    // held with the picture like the peak.
    const MeterReading& ShownMeter() const { return MeterCopy; }
    // The levels the newest spectrum row shows at its Vertices vertices on the
    // current axis, and the transform length its bins came from; null and 0 before
    // the rows were built in this epoch. Valid until the next rebuild or call.
    const int32_t* NewestShownLevels();
    int32_t NewestTransformLength() const;
    // The magnitude that reads 0 dBFS in the newest row's line (the live row's
    // while one stands); 0 before the rows were built in this epoch.
    float NewestFullScale();
    // Seconds since row `row` (0 the newest) of the spectrum history was pushed;
    // negative for a row that holds nothing pushed since History was last made
    // anew or zeroed.
    double RowSecondsAgo(int32_t row) const;

    // The peak trace (render/rows/PeakTrace.h): the levels the last frame drew
    // it at, null while none was drawn (no trace chosen, not the waterfall).
    const int32_t* DrawnTraceLevels() const;
    // The levels a frame drawn now draws it at, and the 0 dBFS magnitude each
    // is read against (the line its peak came from); null while it draws none.
    // For what is read before the frame's scene.
    const int32_t* TraceLevelsToDraw();
    const float* TraceFullScalesToDraw();
    // Whether a frame is owed for the trace alone: it stands in other pixels
    // than the last frame drew it, and has for longer than a live frame takes
    // to come (a peak falls with the clock alone, while no row comes). A held
    // picture holds the trace too.
    bool TraceOutdated();
    // Milliseconds until the trace may next move on its own; 0xFFFFFFFF
    // (endlessly) while it stands still.
    uint32_t TraceWaitMilliseconds();
    // The trace bin by bin (render/rows/BinPeak.h), in dBFS, for the bins of
    // a transform of transformLength points as it stands now (as it stood
    // when the picture was held); false, dbfs empty, while there is none.
    bool TraceDbfs(int32_t transformLength, std::vector<float>& dbfs) const;

private:
    friend struct RowSceneProbe;

    // The oscilloscope's two strips in plain memory: baseline in slot 0, trace in 1.
    class CScopeRowStore final : public IRowStore {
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
    // The levels of row 0 (or of the peak trace) as the last frame drew it,
    // for which rows, and over which of the picture cache's contents (its
    // change count then).
    struct DrawnRowZero {
        bool Valid = false;
        uint32_t Epoch = 0;
        int32_t WorkMode = -1;
        uint64_t CacheChanges = 0;
        std::vector<int32_t> Levels;
    };

    // The levels of the window's History (render/setup/WindowDisplay.h).
    std::vector<int32_t>& History();
    void CopyAnalysisOutput(RowSetup& setup);
    void CopyEarlierRows(const CAnalysisRead& output, const RowSetup& setup);
    void PushCopiedRows(RowSetup& setup);
    void NotePushTime(bool ringRestarted, const RowSetup& setup, int32_t rowsBehindNewest);
    void NoteDrawn(DrawnRowZero& drawn, const RowSetup& setup, const int32_t* levels) const;
    bool ChangedSinceDrawn(const RowSetup& setup, const int32_t* live, IntRect& area);
    void BuildScope(const RowSetup& setup);
    void DrawScope(const RowSetup& setup);
    void DrawHistoryStraight(const RowSetup& setup, bool underLive);
    void DrawStraightRowOnTop(int32_t count);
    void DrawLiveRow(const RowSetup& setup, const int32_t* levels);
    void TakeTrace(const std::vector<float>* line, int32_t transformLength, float fullScale);
    const int32_t* TraceLevelsNow(const RowSetup& setup);
    const int32_t* TraceLevelsAtClock(const RowSetup& setup);
    void DrawTrace(const RowSetup& setup, const int32_t* levels);

    CRenderer& Renderer;
    bool BuildOwed = false;
    RowRing Ring;
    CLiveRow Live;
    CScopeRowStore Scope;
    // What one rebuild reads of the analysis output, copied while the analysis is held off.
    std::vector<float> SpectrumCopy;
    // The rows published before the newest and not built yet, oldest first:
    // EarlierCount of them are in use, the vector keeps its buffers.
    std::vector<PublishedRow> EarlierCopies;
    int32_t EarlierCount = 0;
    // The serial of the newest history row built (or passed over).
    int64_t BuiltSerial = 0;
    std::vector<int32_t> ScopeCopy;
    BlockPeak PeakCopy;
    MeterReading MeterCopy;
    // When each History row was pushed (steady clock, seconds), by History row;
    // negative for a row pushed before the ring last started again.
    std::vector<double> PushTimes;
    // A row as drawn straight, kept so that a frame allocates nothing.
    std::vector<LineVertex> StraightRow;
    DrawnRowZero LastRowZero;
    CPeakTrace Trace;
    // The trace's bins, fed with it.
    CBinPeak TraceBins;
    // The trace's clock (steady seconds), standing still while the picture is held.
    double TraceClock = 0.0;
    // The trace as the last frame drew it, for the same rows as LastRowZero.
    DrawnRowZero LastTrace;
    double TraceDrawnAt = 0.0;   // on the trace's clock
    // The live area was found for the trace at TraceClock: the frame's scene
    // draws it there.
    bool TraceTimedForFrame = false;
    // The last live area left row 0 and the trace out, though its scene drew
    // them: what the window shows of them may be older than LastRowZero and
    // LastTrace.
    bool RowLeftOutOfArea = false;
};
