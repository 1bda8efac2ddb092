#pragma once
// The picture cache: the spectrogram's or the waterfall's rows as drawn, kept in
// a render-target texture of the client's size between blocks, so that a block
// draws one new row instead of every row and a frame copies the cache onto the
// back buffer in up to four rectangles (the cache's rows never move, so the
// screen's top-left corner lies anywhere in it and the copy wraps around its
// edges). Where each row lies in it: render/CacheLayout.h.
//
// Per block: the row that drops off is drawn again in the background colour over
// the pixels it still owns (each row has a depth of its own and this pass uses
// the depth test "equal"); the texels that come back in at the screen's bottom
// row (and the waterfall's left column) are cleared; in the waterfall the row
// that was the newest is drawn again in its muted colours the same way; the new
// row is drawn on top. Anything the cache cannot follow that way (the first
// build, a restore, a clear or a mode change, a colour scheme change, a change of
// the frequency axis, a failed draw, the depths running out) draws every row
// again from History in one pass.
// The cache is derived from History and can always be rebuilt from it.
//
// Threads: everything here, the cache's objects and its state, belongs to the
// main thread; each renderer (render/renderer/Renderer.h) holds one cache. The cache's
// objects live in the default pool: made by Create at every device restore,
// released by Release before every reset and at shutdown.

#include "render/core/CacheLayout.h"
#include "render/core/RowGeometry.h"
#include "render/device/FrameLog.h"
#include "render/device/RowStream.h"
#include "render/rows/RowRing.h"

#include <windows.h>
#include <d3d9.h>
#include <wrl/client.h>

#include <cstdint>
#include <vector>

// What the cache costs, for measuring and tests (render/PictureCacheProbe.h).
struct PictureCacheCounts {
    uint64_t Rebuilds = 0;   // passes that drew every row
    uint64_t Steps = 0;      // one-row steps
    uint64_t Draws = 0;      // strips drawn into the cache
    uint64_t Bytes = 0;      // memory of the target and the depth surface
};

class CPictureCache {
public:
    // The cache's target and depth surface at the client's size in format (the
    // back buffer's), the row stream, and the target cleared to the background.
    // What cannot be made is left out: without a target the rows are drawn
    // straight from History by the frames. The strips and copies are counted
    // into log, where there is one (render/device/FrameLog.h).
    void Create(IDirect3DDevice9* device, D3DFORMAT format, const IntRect& client, int32_t vertices,
                IFrameSink* log);
    void Release();

    // Whether the target and its depth surface exist.
    bool Made() const { return Objects.Target && Objects.Depth; }
    // The row stream (it exists without the cache), for the strips drawn directly.
    CRowStream& RowStream() { return Stream; }

    // Pushes the new line (setup.Bins magnitudes of spectrum) onto the ring
    // over History and brings the cache up to it: the one-row step when it can,
    // every row otherwise. Spectrogram and waterfall only.
    void AdvanceRows(RowRing& ring, const RowSetup& setup, const float* spectrum, std::vector<int32_t>& history);

    // Draws every row again from History as it is, at setup's axis and colours
    // (the frequency axis changed); nothing is pushed. Only once the ring holds
    // setup's rows.
    void Redraw(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history);

    // The waterfall's newest row drawn again in the muted colours of the rows
    // behind it, over its own pixels, once a live row has taken its place at the
    // front (render/LiveRow.h): the frame draws the live row on top in the solid
    // colour. Once per newest row; the next one-row step does the same for it in
    // any case.
    void MuteNewestRow(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history);

    // Copies the cache over the whole back buffer; outside a scene. False when
    // there is no cache to show or the copy failed.
    bool CopyAll();
    // The same for the part of the back buffer inside area (client pixels) only.
    bool CopyIn(const IntRect& area);

    // How often the target has been drawn into or cleared, since the program
    // started: a frame that finds the count it found before copies the same
    // pixels from the cache as that one.
    uint64_t ChangeCount() const { return Changes; }

private:
    friend struct PictureCacheProbe;

    struct Surfaces {
        Microsoft::WRL::ComPtr<IDirect3DTexture9> Texture;
        Microsoft::WRL::ComPtr<IDirect3DSurface9> Target;
        Microsoft::WRL::ComPtr<IDirect3DSurface9> Depth;
        int32_t Width = 0;
        int32_t Height = 0;
    };
    // What the target holds: the rows of which ring, in which mode and scheme,
    // up to which serial, and the serial whose depth is index 1.
    struct CachedRows {
        bool Valid = false;
        RowMode Mode = RowMode::Spectrogram;
        RowPalette Palette{-1};
        int32_t Scale = -1;
        uint32_t Epoch = 0;
        int32_t RowCount = -1;
        int32_t Vertices = 0;
        int64_t Newest = 0;
        int64_t DepthBase = 0;
        bool NewestMuted = false;   // the waterfall's newest row is in muted colours
    };
    // How a row is drawn: on top, clipped to the screen (a new row, or every row
    // of a rebuild); or again over the pixels it still owns, in its own colours
    // or in the background.
    enum class Pass { OnTop, OwnPixels, Erase };
    struct RowToDraw {
        int64_t Serial;
        int32_t Age;             // its row number now
        const int32_t* Levels;   // as shown (ShownLevels), read before the next row is mapped
        bool Newest;             // the waterfall's solid colour
    };
    class Scene;

    bool MakeTarget(D3DFORMAT format, int32_t width, int32_t height);
    bool Usable() const { return Device && Made() && Stream.Made(); }
    void WriteRowAtZero(const RowToDraw& row, Pass pass);
    bool DrawRow(const CacheLayout& layout, const RowToDraw& row, Pass pass);
    bool CachedFor(const RowRing& ring, const RowSetup& setup) const;
    bool DepthsLeftForOneMore(const RowRing& ring) const;
    void Rebuild(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history);
    void ClearReentering(const CacheLayout& layout, int64_t newest);
    void Step(RowRing& ring, const RowSetup& setup, const float* spectrum, std::vector<int32_t>& history);

    // The device it was made on and the sink it counts into (its renderer's),
    // null while nothing is made.
    IDirect3DDevice9* Device = nullptr;
    IFrameSink* Log = nullptr;
    Surfaces Objects;
    CRowStream Stream;
    CachedRows Cached;
    PictureCacheCounts Cost;
    uint64_t Changes = 0;
    int64_t DepthRows = CacheDepthRows;
    // Kept so that a block allocates nothing once the first has.
    std::vector<LineVertex> RowVertices;
    std::vector<LineVertex> CopyVertices;
    std::vector<RowCopy> Copies;
    std::vector<ShowPart> Parts;
};
