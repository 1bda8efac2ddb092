/*
 * Keeps a picture of the rows in a render target, in step with the ring they come from.
 * AdvanceRows takes a new line and chooses between Step, which touches only the rows affected, and
 * Rebuild, which draws them all. Both go through DrawRow, which builds a row's strip at the
 * origin, shifts it to each planned place and streams it. Cached records what the target holds and
 * drives that choice, so a failed draw that clears Cached.Valid leads to a rebuild at the next
 * line. CopyIn uses the same record to lay the picture on the back buffer.
 */
#include "render/device/cache/PictureCache.h"

#include "render/core/device/DeviceSizes.h"
#include "render/core/RowLayout.h"
#include "render/device/FrameLog.h"

#include <algorithm>
#include <iterator>

using Microsoft::WRL::ComPtr;

namespace {

constexpr D3DFORMAT DepthFormat = D3DFMT_D16;

}  // namespace

// Draws into the cache's target and depth surface while it lives, and puts the
// device's own target, depth surface and depth test back afterwards.
class CPictureCache::Scene {
public:
    // Every scene may change what the target holds: it counts into changes.
    Scene(IDirect3DDevice9* device, const Surfaces& objects, uint64_t& changes) : Device(device) {
        ++changes;
        Device->GetRenderTarget(0, SavedTarget.GetAddressOf());
        Device->GetDepthStencilSurface(SavedDepth.GetAddressOf());
        Device->GetRenderState(D3DRS_ZFUNC, &SavedDepthTest);
        // The chain stops at the first failure, so Began means both surfaces are bound and the
        // scene is open. The destructor puts the saved surfaces back in either case.
        Began = SUCCEEDED(Device->SetRenderTarget(0, objects.Target.Get())) &&
                SUCCEEDED(Device->SetDepthStencilSurface(objects.Depth.Get())) && SUCCEEDED(Device->BeginScene());
    }
    ~Scene() {
        if (Began) Device->EndScene();
        // An OnTop pass leaves the scissor test on. It ends up off here whatever it was before the
        // scene, while the depth function returns to its saved value.
        Device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        Device->SetRenderState(D3DRS_ZFUNC, SavedDepthTest);
        Device->SetRenderTarget(0, SavedTarget.Get());
        // SavedDepth is null when the device had no depth surface; setting null then unbinds the
        // cache's own.
        Device->SetDepthStencilSurface(SavedDepth.Get());
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool Ok() const { return Began; }

private:
    IDirect3DDevice9* Device;
    ComPtr<IDirect3DSurface9> SavedTarget;
    ComPtr<IDirect3DSurface9> SavedDepth;
    DWORD SavedDepthTest = D3DCMP_LESSEQUAL;
    bool Began = false;
};

bool CPictureCache::MakeTarget(D3DFORMAT format, int32_t width, int32_t height) {
    // Everything is built in a local and moved into Objects only when complete, so a failure
    // halfway releases the pieces and leaves Objects as it was.
    Surfaces made;
    if (FAILED(Device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, D3DUSAGE_RENDERTARGET,
                                     format, D3DPOOL_DEFAULT, made.Texture.GetAddressOf(), nullptr)) ||
        FAILED(made.Texture->GetSurfaceLevel(0, made.Target.GetAddressOf())) ||
        FAILED(Device->CreateDepthStencilSurface(static_cast<UINT>(width), static_cast<UINT>(height), DepthFormat,
                                                 D3DMULTISAMPLE_NONE, 0, FALSE, made.Depth.GetAddressOf(),
                                                 nullptr)))
        return false;
    made.Width = width;
    made.Height = height;
    Objects = std::move(made);
    return true;
}

void CPictureCache::WriteRowAtZero(const RowToDraw& row, Pass pass) {
    const int32_t n = Cached.Vertices;
    RowVertices.resize(static_cast<size_t>(n));
    if (Cached.Mode == RowMode::Waterfall)
        WriteWaterfallRow(RowVertices.data(), row.Levels, n, 0, Cached.Palette.Scheme, row.Newest);
    else
        WriteSpectrogramRow(RowVertices.data(), row.Levels, n, 0, Cached.Palette);
    // Only the colours change. The positions must be those of the first drawing, or the strip
    // would miss pixels the row still owns.
    if (pass == Pass::Erase)
        for (LineVertex& v : RowVertices) v.diffuse = BackgroundColour;
}

bool CPictureCache::DrawRow(const CacheLayout& layout, const RowToDraw& row, Pass pass) {
    WriteRowAtZero(row, pass);
    const RowBounds bounds = SpectrumRowBounds(row.Levels, Cached.Vertices, Cached.Mode);
    if (pass == Pass::OnTop)
        PlanClippedRowCopies(layout, row.Serial, row.Age, bounds, Copies);
    else
        PlanRowCopies(layout, row.Serial, bounds, Copies);
    // OnTop may cover what older rows left. The other passes touch only pixels whose stored depth
    // is exactly this row's, so rows drawn over it since stay intact.
    Device->SetRenderState(D3DRS_ZFUNC, pass == Pass::OnTop ? D3DCMP_LESSEQUAL : D3DCMP_EQUAL);
    Device->SetRenderState(D3DRS_SCISSORTESTENABLE, pass == Pass::OnTop ? TRUE : FALSE);

    // The depth follows the serial, not the age, so a later redraw computes the same value the
    // equal test looks for. After a rebuild at Newest 100 with 50 rows, DepthBase is 51: serial 51
    // has index 1, serial 100 has index 50.
    const float z = CacheRowZ(row.Serial - Cached.DepthBase + 1);
    bool drawn = true;
    for (const RowCopy& copy : Copies) {
        const float dx = static_cast<float>(copy.Shift.X), dy = static_cast<float>(copy.Shift.Y);
        CopyVertices.resize(RowVertices.size());
        for (size_t i = 0; i < RowVertices.size(); ++i) {
            const LineVertex& v = RowVertices[i];
            CopyVertices[i] = {v.x + dx, v.y + dy, z, v.diffuse};
        }
        if (pass == Pass::OnTop) {
            const RECT clip{copy.Clip.left, copy.Clip.top, copy.Clip.right, copy.Clip.bottom};
            Device->SetScissorRect(&clip);
        }
        // DrawStrip stands before the && so that a failed copy does not keep the remaining copies
        // from being drawn.
        drawn = Stream.DrawStrip(CopyVertices.data(), static_cast<int32_t>(CopyVertices.size())) && drawn;
        ++Cost.Draws;
        Note(Log, &IFrameSink::CacheDraw);
    }
    return drawn;
}

// Newest must match too: after a row pushed without being drawn here, a step would erase the wrong
// serial.
bool CPictureCache::CachedFor(const RowRing& ring, const RowSetup& setup) const {
    return Cached.Valid && Cached.Mode == RowModeOf(setup.WorkMode) && Cached.Palette == PaletteOf(setup) &&
           Cached.Scale == setup.FrequencyScale && Cached.Epoch == setup.Epoch &&
           Cached.RowCount == setup.RowCount && Cached.Vertices == setup.Vertices && RingMatches(ring, setup) &&
           Cached.Newest == ring.Newest;
}

bool CPictureCache::DepthsLeftForOneMore(const RowRing& ring) const {
    // The next serial, Newest + 1, would get index Newest + 2 - DepthBase. With Newest 100 and
    // DepthBase 51 that is 51, so a step needs DepthRows of at least 51.
    return ring.Newest + 2 - Cached.DepthBase <= DepthRows;
}

void CPictureCache::Rebuild(RowRing& ring, const RowSetup& setup, const std::vector<int32_t>& history) {
    // Emptied first, so that a scene that fails to begin leaves the cache invalid.
    Cached = {};
    const Scene scene(Device, Objects, Changes);
    if (!scene.Ok()) return;
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BackgroundColour, 1.0f, 0);
    // Filled in before the loop because DrawRow reads the mode, palette, vertex count and
    // DepthBase from Cached. Valid is provisional until the loop's result replaces it.
    Cached = {true,        RowModeOf(setup.WorkMode), PaletteOf(setup),          setup.FrequencyScale,
               setup.Epoch, setup.RowCount,            setup.Vertices,             ring.Newest,
               ring.Newest - setup.RowCount + 1};
    const CacheLayout layout = CacheLayoutFor(Objects.Width, Objects.Height, Cached.Mode);
    bool drawn = true;
    // Oldest row first, so that newer rows land over older ones.
    for (int32_t r = setup.RowCount - 1; r >= 0; --r)
        drawn = DrawRow(layout, {ring.Newest - r, r, ShownLevels(ring, setup, history, r), r == 0}, Pass::OnTop) &&
                drawn;
    Cached.Valid = drawn;
    ++Cost.Rebuilds;
}

void CPictureCache::ClearReentering(const CacheLayout& layout, int64_t newest) {
    D3DRECT rects[2];
    DWORD count = 0;
    for (const IntRect& r : {ReenteringRow(layout, newest), ReenteringColumn(layout, newest)})
        if (r.right > r.left && r.bottom > r.top) rects[count++] = {r.left, r.top, r.right, r.bottom};
    // Clear does not accept a rectangle list with a count of zero, hence the test. Depth is reset
    // with the colour, so no old row's depth remains in texels that now show another place.
    if (count) Device->Clear(count, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BackgroundColour, 1.0f, 0);
}

// The one-row step. The row that drops off is erased while History still holds it.
void CPictureCache::Step(RowRing& ring, const RowSetup& setup, const float* spectrum,
                         std::vector<int32_t>& history) {
    const Scene scene(Device, Objects, Changes);
    const int32_t rows = setup.RowCount;
    const CacheLayout layout = CacheLayoutFor(Objects.Width, Objects.Height, Cached.Mode);
    bool drawn = scene.Ok();
    // With Newest 100 and 50 rows this is serial 51 at age 49. It has to come before PushRow,
    // while the row's levels can still be read.
    if (drawn)
        drawn = DrawRow(layout, {ring.Newest - rows + 1, rows - 1, ShownLevels(ring, setup, history, rows - 1), false},
                        Pass::Erase);
    // Runs even when the scene or the erase failed: the line must reach the history whatever
    // happens to the picture.
    PushRow(ring, setup, spectrum, history);
    Cached.Newest = ring.Newest;
    Cached.NewestMuted = false;
    if (drawn) {
        ClearReentering(layout, ring.Newest);
        // The former newest row is now at age 1. With a single row it has already been erased, so
        // there is nothing to mute.
        if (Cached.Mode == RowMode::Waterfall && rows > 1)
            drawn = DrawRow(layout, {ring.Newest - 1, 1, ShownLevels(ring, setup, history, 1), false}, Pass::OwnPixels);
        drawn = DrawRow(layout, {ring.Newest, 0, ShownLevels(ring, setup, history, 0), true}, Pass::OnTop) && drawn;
    }
    Cached.Valid = drawn;
    ++Cost.Steps;
}

void CPictureCache::Create(IDirect3DDevice9* device, D3DFORMAT format, const IntRect& client, int32_t vertices,
                           IFrameSink* log) {
    Release();
    // Returning here leaves Device null, so Usable is false and CopyIn reports failure.
    if (!device || vertices < MinVerticesPerRow) return;
    Device = device;
    Log = log;
    // Made before the target, so the stream remains available for direct drawing if the target
    // cannot be created.
    Stream.Create(device, vertices);
    const int32_t width = client.Width(), height = client.Height();
    if (height <= 0 || !MakeTarget(format == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : format, width, height)) return;
    // Cached stays invalid after this clear, so the first line goes through Rebuild.
    const Scene scene(Device, Objects, Changes);
    if (scene.Ok()) Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BackgroundColour, 1.0f, 0);
}

void CPictureCache::Release() {
    Objects = {};
    Stream.Release();
    Cached = {};
    Device = nullptr;
    Log = nullptr;
}

void CPictureCache::AdvanceRows(RowRing& ring, const RowSetup& given, const float* spectrum,
                                std::vector<int32_t>& history) {
    const RowSetup setup = BoundedSetup(given);
    if (setup.Vertices == 0 || setup.RowCount == 0 || !HistoryFits(setup, history)) return;
    // Without a usable cache the row still goes into the ring and history, from which a picture
    // can be built later.
    if (!Usable()) {
        PushRow(ring, setup, spectrum, history);
        return;
    }
    // Step pushes the row itself, between erasing and drawing; the path below pushes first because
    // Rebuild reads the history with the new row in it.
    if (CachedFor(ring, setup) && DepthsLeftForOneMore(ring)) {
        Step(ring, setup, spectrum, history);
        return;
    }
    PushRow(ring, setup, spectrum, history);
    Rebuild(ring, setup, history);
}

void CPictureCache::MuteNewestRow(RowRing& ring, const RowSetup& given, const std::vector<int32_t>& history) {
    const RowSetup setup = BoundedSetup(given);
    if (!Usable() || setup.RowCount == 0 || !HistoryFits(setup, history) || !CachedFor(ring, setup) ||
        Cached.Mode != RowMode::Waterfall || Cached.NewestMuted)
        return;
    const Scene scene(Device, Objects, Changes);
    // Nothing has been drawn yet, so Cached still describes the target and stays valid.
    if (!scene.Ok()) return;
    const CacheLayout layout = CacheLayoutFor(Objects.Width, Objects.Height, Cached.Mode);
    Cached.NewestMuted = DrawRow(layout, {ring.Newest, 0, ShownLevels(ring, setup, history, 0), false}, Pass::OwnPixels);
    // A row left half drawn is drawn again with every other at the next build.
    if (!Cached.NewestMuted) Cached.Valid = false;
}

void CPictureCache::Redraw(RowRing& ring, const RowSetup& given, const std::vector<int32_t>& history) {
    const RowSetup setup = BoundedSetup(given);
    if (setup.Vertices == 0 || setup.RowCount == 0 || !HistoryFits(setup, history) || !RingMatches(ring, setup))
        return;
    if (Usable()) Rebuild(ring, setup, history);
}

bool CPictureCache::CopyAll() { return CopyIn(IntRect{0, 0, Objects.Width, Objects.Height}); }

bool CPictureCache::CopyIn(const IntRect& area) {
    if (!Device || !Made()) return false;
    ComPtr<IDirect3DSurface9> back;
    if (FAILED(Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.GetAddressOf()))) return false;
    PlanShowParts(CacheLayoutFor(Objects.Width, Objects.Height, Cached.Mode), Cached.Newest, Parts);
    for (const ShowPart& part : Parts) {
        // Intersects the part with the area; a part wholly outside it gets a width or height of
        // zero or less and is skipped.
        const IntRect screen{std::max(part.Screen.left, area.left), std::max(part.Screen.top, area.top),
                             std::min(part.Screen.right, area.right), std::min(part.Screen.bottom, area.bottom)};
        if (screen.Width() <= 0 || screen.Height() <= 0) continue;
        const RECT to{screen.left, screen.top, screen.right, screen.bottom};
        // Moves the source by as much as the clipping moved the destination. For a part at screen
        // 0 and texel 300 with area.left 40, x is 340. Both rectangles keep equal sizes, so
        // nothing is scaled.
        const LONG x = part.Texel.X + (screen.left - part.Screen.left);
        const LONG y = part.Texel.Y + (screen.top - part.Screen.top);
        const RECT from{x, y, x + screen.Width(), y + screen.Height()};
        // Parts copied before a failure stay on the back buffer.
        if (FAILED(Device->StretchRect(Objects.Target.Get(), &from, back.Get(), &to, D3DTEXF_NONE))) return false;
        Note(Log, &IFrameSink::Draw);
    }
    return true;
}
