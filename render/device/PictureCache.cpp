/*
 * Draws history rows into an offscreen target and copies that target to the back buffer.
 * AdvanceRows takes in a line of spectrum and compares Cached, the record of what the target
 * holds, with the ring: on a match Step changes the rows that differ, otherwise Rebuild draws them
 * all. Both work inside a CacheScene and go through DrawRow, which shifts a strip to its places
 * and sends it through Stream. A failed draw clears Cached.Valid, so the next advance rebuilds.
 * CopyPictureCacheIn reads Cached.Newest to find where the parts lie.
 */
#include "render/device/PictureCache.h"

#include "render/core/CacheLayout.h"
#include "render/core/DeviceSizes.h"
#include "render/device/FrameLog.h"
#include "render/device/RowStream.h"
#include "state/AppState.h"
#include "state/PlatformRecords.h"

#include <windows.h>
#include <d3d9.h>
#include <wrl/client.h>

#include <algorithm>
#include <iterator>

using Microsoft::WRL::ComPtr;

namespace {

// Two bytes a pixel, which PictureCacheCost counts on.
constexpr D3DFORMAT DepthFormat = D3DFMT_D16;

struct CacheObjects {
    ComPtr<IDirect3DTexture9> Texture;
    ComPtr<IDirect3DSurface9> Target;
    ComPtr<IDirect3DSurface9> Depth;
    // The size the target was made at; layouts are worked out from it, not from the current client
    // rectangle.
    int32_t Width = 0;
    int32_t Height = 0;
};

// What the target holds: the rows of which ring, in which mode and scheme, up
// to which serial, and the serial whose depth is index 1.
struct CachedRows {
    // True only after a pass in which every strip was drawn; while it is false CachedFor fails and
    // the next advance draws all rows.
    bool Valid = false;
    RowMode Mode = RowMode::Spectrogram;
    int32_t Scheme = -1;
    int32_t Scale = -1;
    uint32_t Epoch = 0;
    int32_t RowCount = -1;
    int32_t Vertices = 0;
    // Serial of row 0; row r has serial Newest - r.
    int64_t Newest = 0;
    int64_t DepthBase = 0;
    bool NewestMuted = false;   // the waterfall's newest row is in muted colours
};

CacheObjects Objects;
CRowStream Stream;
CachedRows Cached;
PictureCacheCounts Cost;
// Highest depth index a row may get before a rebuild numbers the rows afresh.
int64_t DepthRows = CacheDepthRows;

// Kept so that a block allocates nothing once the first has.
std::vector<LineVertex> RowVertices;
// The strip shifted to one of its places; RowVertices stays as built, so one row serves all its
// copies.
std::vector<LineVertex> CopyVertices;
std::vector<RowCopy> Copies;
std::vector<ShowPart> Parts;

// Follows the back buffer's format so that the copy to it needs no conversion. A windowed device
// may be given UNKNOWN there, but a texture needs a real format.
D3DFORMAT TargetFormat() {
    const D3DFORMAT format = Platform.PresentParams.BackBufferFormat;
    return format == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : format;
}

// Builds into a local and moves it over once all three objects exist: a failure part way leaves
// Objects as it was, and the ComPtrs release what was made.
bool MakeTarget(IDirect3DDevice9* device, int32_t width, int32_t height) {
    CacheObjects made;
    if (FAILED(device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, D3DUSAGE_RENDERTARGET,
                                     TargetFormat(), D3DPOOL_DEFAULT, made.Texture.GetAddressOf(), nullptr)) ||
        FAILED(made.Texture->GetSurfaceLevel(0, made.Target.GetAddressOf())) ||
        FAILED(device->CreateDepthStencilSurface(static_cast<UINT>(width), static_cast<UINT>(height), DepthFormat,
                                                 D3DMULTISAMPLE_NONE, 0, FALSE, made.Depth.GetAddressOf(),
                                                 nullptr)))
        return false;
    made.Width = width;
    made.Height = height;
    Objects = std::move(made);
    return true;
}

// Draws into the cache's target and depth surface while it lives, and puts the
// device's own target, depth surface and depth test back afterwards.
class CacheScene {
public:
    explicit CacheScene(IDirect3DDevice9* device) : Device(device) {
        Device->GetRenderTarget(0, SavedTarget.GetAddressOf());
        Device->GetDepthStencilSurface(SavedDepth.GetAddressOf());
        Device->GetRenderState(D3DRS_ZFUNC, &SavedDepthTest);
        // The chain stops at the first failure, so Began is true only when BeginScene succeeded.
        // No other scene may be open on the device at this point.
        Began = SUCCEEDED(Device->SetRenderTarget(0, Objects.Target.Get())) &&
                SUCCEEDED(Device->SetDepthStencilSurface(Objects.Depth.Get())) && SUCCEEDED(Device->BeginScene());
    }
    // Runs after a failed start too, since the target may already have been switched by then. The
    // scene has to end before the targets change. The scissor test is turned off, not put back to
    // an earlier value.
    ~CacheScene() {
        if (Began) Device->EndScene();
        Device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        Device->SetRenderState(D3DRS_ZFUNC, SavedDepthTest);
        Device->SetRenderTarget(0, SavedTarget.Get());
        Device->SetDepthStencilSurface(SavedDepth.Get());
    }
    CacheScene(const CacheScene&) = delete;
    CacheScene& operator=(const CacheScene&) = delete;

    bool Ok() const { return Began; }

private:
    IDirect3DDevice9* Device;
    ComPtr<IDirect3DSurface9> SavedTarget;
    ComPtr<IDirect3DSurface9> SavedDepth;
    DWORD SavedDepthTest = D3DCMP_LESSEQUAL;
    bool Began = false;
};

// How a row is drawn: on top, clipped to the screen (a new row, or every row of
// a rebuild); or again over the pixels it still owns, in its own colours or in
// the background.
enum class Pass { OnTop, OwnPixels, Erase };

struct RowToDraw {
    // Fixes the row's place in the cache and, less Cached.DepthBase, its depth.
    int64_t Serial;
    int32_t Age;   // its row number now
    const int32_t* Levels;   // as shown (ShownLevels), read before the next row is mapped
    bool Newest;   // the waterfall's solid colour
};

// Builds the strip as row number 0, in Cached's mode and scheme; DrawRow then adds the shift of
// each copy. Cached must therefore be filled in before any row is drawn.
void WriteRowAtZero(const RowToDraw& row, Pass pass) {
    const int32_t n = Cached.Vertices;
    RowVertices.resize(static_cast<size_t>(n));
    if (Cached.Mode == RowMode::Waterfall)
        WriteWaterfallRow(RowVertices.data(), row.Levels, n, 0, Cached.Scheme, row.Newest);
    else
        WriteSpectrogramRow(RowVertices.data(), row.Levels, n, 0, Cached.Scheme);
    // Only the colours change: the erasing strip must keep the geometry of the first drawing to
    // cover the same pixels.
    if (pass == Pass::Erase)
        for (LineVertex& v : RowVertices) v.diffuse = BackgroundColour;
}

// Builds the strip once, plans where it lies in the cache and draws it at each of those places.
// False when any copy failed, though the remaining ones are still tried.
bool DrawRow(IDirect3DDevice9* device, const CacheLayout& layout, const RowToDraw& row, Pass pass) {
    WriteRowAtZero(row, pass);
    const RowBounds bounds = SpectrumRowBounds(row.Levels, Cached.Vertices, Cached.Mode);
    if (pass == Pass::OnTop)
        PlanClippedRowCopies(layout, row.Serial, row.Age, bounds, Copies);
    else
        PlanRowCopies(layout, row.Serial, bounds, Copies);
    // EQUAL lets through just the pixels whose stored depth is still this row's, so what other
    // rows have since covered stays untouched. That works only if a serial gives exactly the same
    // z each time, hence DepthBase must not change between rebuilds.
    device->SetRenderState(D3DRS_ZFUNC, pass == Pass::OnTop ? D3DCMP_LESSEQUAL : D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, pass == Pass::OnTop ? TRUE : FALSE);

    // With DepthBase 151, serial 151 has index 1 and serial 250 has index 100.
    const float z = CacheRowZ(row.Serial - Cached.DepthBase + 1);
    bool drawn = true;
    for (const RowCopy& copy : Copies) {
        const float dx = static_cast<float>(copy.Shift.X), dy = static_cast<float>(copy.Shift.Y);
        CopyVertices.resize(RowVertices.size());
        for (size_t i = 0; i < RowVertices.size(); ++i) {
            const LineVertex& v = RowVertices[i];
            // The whole strip takes the row's single depth, whatever z the row writer left in the
            // vertex.
            CopyVertices[i] = {v.x + dx, v.y + dy, z, v.diffuse};
        }
        if (pass == Pass::OnTop) {
            const RECT clip{copy.Clip.left, copy.Clip.top, copy.Clip.right, copy.Clip.bottom};
            device->SetScissorRect(&clip);
        }
        drawn = Stream.DrawStrip(CopyVertices.data(), static_cast<int32_t>(CopyVertices.size())) && drawn;
        ++Cost.Draws;
        CountCacheDraw();
    }
    return drawn;
}

// Whether the target shows just what one more row can be added to. Comparing Newest catches rows
// that were pushed while nothing could be drawn: the ring has then moved on and Cached has not.
bool CachedFor(const RowRing& ring, const RowSetup& setup) {
    return Cached.Valid && Cached.Mode == RowModeOf(setup.WorkMode) && Cached.Scheme == SchemeOf(setup.ColorMode) &&
           Cached.Scale == setup.FrequencyScale && Cached.Epoch == setup.Epoch && Cached.RowCount == setup.RowCount && Cached.Vertices == setup.Vertices &&
           RingMatches(ring, setup) && Cached.Newest == ring.Newest;
}

// The coming row has serial Newest + 1 and so index Newest + 2 - DepthBase. With DepthBase 151 and
// 1000 depths, a Newest of 1149 still gives 1000 and passes; 1150 gives 1001 and forces a rebuild.
bool DepthsLeftForOneMore(const RowRing& ring) { return ring.Newest + 2 - Cached.DepthBase <= DepthRows; }

void Rebuild(IDirect3DDevice9* device, RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history) {
    // Emptied first, so that a scene that cannot begin leaves the cache marked invalid.
    Cached = {};
    const CacheScene scene(device);
    if (!scene.Ok()) return;
    // Depths go too: those left from an earlier numbering could hide new rows or pass the EQUAL
    // test for the wrong one.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BackgroundColour, 1.0f, 0);
    // The last value is DepthBase, the oldest row's serial: 100 rows with the newest at 250 give
    // 151.
    Cached = {true,           RowModeOf(setup.WorkMode), SchemeOf(setup.ColorMode),        setup.FrequencyScale,
            setup.Epoch,    setup.RowCount,            setup.Vertices, ring.Newest, ring.Newest - setup.RowCount + 1};
    const CacheLayout layout = CacheLayoutFor(Objects.Width, Objects.Height, Cached.Mode);
    bool drawn = true;
    // Oldest first, so that newer rows land over older ones.
    for (int32_t r = setup.RowCount - 1; r >= 0; --r)
        drawn = DrawRow(device, layout, {ring.Newest - r, r, ShownLevels(ring, setup, history, r), r == 0},
                        Pass::OnTop) &&
                drawn;
    Cached.Valid = drawn;
    ++Cost.Rebuilds;
}

void ClearReentering(IDirect3DDevice9* device, const CacheLayout& layout, int64_t newest) {
    D3DRECT rects[2];
    DWORD count = 0;
    // Either rectangle can be empty and is then skipped. With none left the call is dropped,
    // because a count of zero is how Clear is asked for the whole target.
    for (const IntRect& r : {ReenteringRow(layout, newest), ReenteringColumn(layout, newest)})
        if (r.right > r.left && r.bottom > r.top) rects[count++] = {r.left, r.top, r.right, r.bottom};
    if (count) device->Clear(count, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BackgroundColour, 1.0f, 0);
}

// The one-row step. The row that drops off is erased while History still holds it.
void Step(IDirect3DDevice9* device, RowRing& ring, const RowSetup& setup, const float* spectrum,
          std::vector<int32_t>& history) {
    const CacheScene scene(device);
    const int32_t rows = setup.RowCount;
    const CacheLayout layout = CacheLayoutFor(Objects.Width, Objects.Height, Cached.Mode);
    bool drawn = scene.Ok();
    // With 100 rows and Newest at 250 this is serial 151, the last that still fits before 251
    // comes in.
    if (drawn)
        drawn = DrawRow(device, layout,
                        {ring.Newest - rows + 1, rows - 1, ShownLevels(ring, setup, history, rows - 1), false},
                        Pass::Erase);
    // Pushed even when drawing failed: history must not lose a line, and the cleared Valid has the
    // picture rebuilt from it.
    PushRow(ring, setup, spectrum, history);
    Cached.Newest = ring.Newest;
    Cached.NewestMuted = false;
    if (drawn) {
        // Uses the serial after the push, and comes before the new row is drawn so that it cannot
        // wipe any of it.
        ClearReentering(device, layout, ring.Newest);
        // With a single row the former newest has just been erased, so there is nothing to mute.
        if (Cached.Mode == RowMode::Waterfall && rows > 1)
            drawn = DrawRow(device, layout, {ring.Newest - 1, 1, ShownLevels(ring, setup, history, 1), false},
                            Pass::OwnPixels);
        drawn = DrawRow(device, layout, {ring.Newest, 0, ShownLevels(ring, setup, history, 0), true}, Pass::OnTop) &&
                drawn;
    }
    Cached.Valid = drawn;
    ++Cost.Steps;
}

}  // namespace

void CreatePictureCache() {
    ReleasePictureCache();
    IDirect3DDevice9* device = App.Device.get();
    if (!device) return;
    const int32_t vertices = VerticesPerRowFor(App.ClientRect.Width(), App.FftSize);
    if (vertices < MinVerticesPerRow) return;
    // Made before the target, so that strips can still be drawn directly when the target cannot be
    // made. Users ask Made() for the outcome.
    Stream.Create(device, vertices);
    const int32_t width = App.ClientRect.Width(), height = App.ClientRect.Height();
    if (height <= 0 || !MakeTarget(device, width, height)) return;
    // Gives a frame copied before the first row plain background. Cached stays empty, so the first
    // advance is a rebuild.
    const CacheScene scene(device);
    if (scene.Ok()) device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BackgroundColour, 1.0f, 0);
}

void ReleasePictureCache() {
    Objects = {};
    Stream.Release();
    // A new target holds no rows, so the record of the old one must go with it.
    Cached = {};
}

bool PictureCacheMade() { return Objects.Target && Objects.Depth; }

CRowStream& RowStream() { return Stream; }

void AdvanceRows(RowRing& ring, const RowSetup& given, const float* spectrum, std::vector<int32_t>& history) {
    const RowSetup setup = BoundedSetup(given);
    if (setup.Vertices == 0 || setup.RowCount == 0 || !HistoryFits(setup, history)) return;
    IDirect3DDevice9* device = App.Device.get();
    // Without a cache the line still enters history. Cached.Newest then lags behind the ring,
    // which rules out a one-row step later.
    if (!device || !PictureCacheMade() || !Stream.Made()) {
        PushRow(ring, setup, spectrum, history);
        return;
    }
    if (CachedFor(ring, setup) && DepthsLeftForOneMore(ring)) {
        Step(device, ring, setup, spectrum, history);
        return;
    }
    // Rebuild draws what the ring holds, so the line has to be in it first.
    PushRow(ring, setup, spectrum, history);
    Rebuild(device, ring, setup, history);
}

void MuteNewestCachedRow(RowRing& ring, const RowSetup& given, const std::vector<int32_t>& history) {
    const RowSetup setup = BoundedSetup(given);
    IDirect3DDevice9* device = App.Device.get();
    if (!device || !PictureCacheMade() || !Stream.Made() || setup.RowCount == 0 || !HistoryFits(setup, history) ||
        !CachedFor(ring, setup) || Cached.Mode != RowMode::Waterfall || Cached.NewestMuted)
        return;
    const CacheScene scene(device);
    if (!scene.Ok()) return;
    const CacheLayout layout = CacheLayoutFor(Objects.Width, Objects.Height, Cached.Mode);
    // Same serial and levels as when the row was first drawn, with Newest false for the muted
    // colours; equal depth keeps the redraw to its own pixels.
    Cached.NewestMuted =
        DrawRow(device, layout, {ring.Newest, 0, ShownLevels(ring, setup, history, 0), false}, Pass::OwnPixels);
    // A row left half drawn is drawn again with every other at the next build.
    if (!Cached.NewestMuted) Cached.Valid = false;
}

void RedrawPictureCache(RowRing& ring, const RowSetup& given, const std::vector<int32_t>& history) {
    const RowSetup setup = BoundedSetup(given);
    if (setup.Vertices == 0 || setup.RowCount == 0 || !HistoryFits(setup, history) || !RingMatches(ring, setup))
        return;
    IDirect3DDevice9* device = App.Device.get();
    if (device && PictureCacheMade() && Stream.Made()) Rebuild(device, ring, setup, history);
}

bool CopyPictureCache() { return CopyPictureCacheIn(IntRect{0, 0, Objects.Width, Objects.Height}); }

// Cuts each part of the plan to area and copies the matching texels. False can come after some
// parts were already copied.
bool CopyPictureCacheIn(const IntRect& area) {
    IDirect3DDevice9* device = App.Device.get();
    if (!device || !PictureCacheMade()) return false;
    ComPtr<IDirect3DSurface9> back;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.GetAddressOf()))) return false;
    PlanShowParts(CacheLayoutFor(Objects.Width, Objects.Height, Cached.Mode), Cached.Newest, Parts);
    for (const ShowPart& part : Parts) {
        const IntRect screen{std::max(part.Screen.left, area.left), std::max(part.Screen.top, area.top),
                             std::min(part.Screen.right, area.right), std::min(part.Screen.bottom, area.bottom)};
        if (screen.Width() <= 0 || screen.Height() <= 0) continue;
        const RECT to{screen.left, screen.top, screen.right, screen.bottom};
        // The source moves by as much as was cut off: a part at screen 0 and texel 300, cut to
        // start at 40, is read from texel 340.
        const LONG x = part.Texel.X + (screen.left - part.Screen.left);
        const LONG y = part.Texel.Y + (screen.top - part.Screen.top);
        const RECT from{x, y, x + screen.Width(), y + screen.Height()};
        // Both rectangles have the same size, so texels go over one to one and no filter is
        // needed.
        if (FAILED(device->StretchRect(Objects.Target.Get(), &from, back.Get(), &to, D3DTEXF_NONE))) return false;
        CountDraw();
    }
    return true;
}

PictureCacheCounts PictureCacheCost() {
    PictureCacheCounts counts = Cost;
    // Four bytes of colour and two of depth a pixel: 1000 by 500 gives 3,000,000. The cast comes
    // first so that the product is 64-bit.
    counts.Bytes = PictureCacheMade() ? static_cast<uint64_t>(Objects.Width) * Objects.Height * (4 + 2) : 0;
    return counts;
}

// Takes effect at the next advance; 1 or less restores the default.
void LimitPictureCacheDepths(int64_t rows) { DepthRows = rows > 1 ? rows : CacheDepthRows; }
