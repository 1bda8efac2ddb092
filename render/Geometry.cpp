#include "render/Geometry.h"

#include "analysis/AnalysisOutput.h"
#include "render/D3DMatrix.h"
#include "render/Device.h"
#include "render/DeviceSizes.h"
#include "render/FrameLog.h"
#include "render/RowGeometry.h"
#include "render/RowHistory.h"
#include "render/RowRing.h"
#include "state/AppState.h"

#include <d3d9.h>
#include <wrl/client.h>

#include <algorithm>
#include <vector>

namespace {

// The device's row buffers as the geometry writes them.
class DeviceRowStore final : public RowStore {
public:
    bool HasBuffer(int32_t buffer) const override {
        return buffer >= 0 && buffer < MaxRowCount && App.RowBuffers[buffer];
    }
    LineVertex* Open(int32_t buffer) override {
        void* data = nullptr;
        // Every write fills the whole row, so the old contents may be discarded:
        // the lock never waits for frames that still draw them.
        if (FAILED(App.RowBuffers[buffer]->Lock(0, 0, &data, D3DLOCK_DISCARD)) || !data)
            return nullptr;
        return static_cast<LineVertex*>(data);
    }
    void Close(int32_t buffer) override { App.RowBuffers[buffer]->Unlock(); }
};

RowRing Ring;

// What one rebuild reads of the analysis output, copied while the analysis is held off.
std::vector<float> SpectrumCopy;
std::vector<int32_t> ScopeCopy;
// The strips of the frame being drawn, kept so that a frame allocates nothing.
std::vector<RowDraw> Draws;

RowSetup CurrentSetup() {
    RowSetup setup;
    setup.WorkMode = App.WorkMode.load();
    setup.ColorMode = App.ColorMode;
    setup.RowCount = App.RowCount;
    setup.Vertices = VerticesPerRow();
    setup.FftSize = App.FftSize;
    setup.ClientRect = App.ClientRect;
    setup.Epoch = RowsEpoch();
    return BoundedSetup(setup);
}

// Copies count entries of source into target, zero beyond what source holds.
template <typename T>
void CopyPadded(const std::vector<T>& source, std::vector<T>& target, int32_t count) {
    target.assign(static_cast<size_t>(count), T{});
    std::copy_n(source.begin(), std::min(source.size(), target.size()), target.begin());
}

void CopyAnalysisOutput(const RowSetup& setup) {
    const AnalysisRead output;
    if (RowModeOf(setup.WorkMode) == RowMode::Scope)
        CopyPadded(output.Scope(), ScopeCopy, setup.FftSize);
    else
        CopyPadded(output.Spectrum(), SpectrumCopy, setup.Vertices);
}

// The device state DrawRows changes, put back afterwards: the text is drawn next.
struct SavedDrawState {
    DWORD Fvf = 0;
    Microsoft::WRL::ComPtr<IDirect3DVertexBuffer9> Stream;
    UINT Offset = 0;
    UINT Stride = 0;
    D3DMATRIX World = ToD3D(MatrixIdentity());
};

SavedDrawState SaveDrawState(IDirect3DDevice9* device) {
    SavedDrawState saved;
    device->GetFVF(&saved.Fvf);
    device->GetStreamSource(0, saved.Stream.GetAddressOf(), &saved.Offset, &saved.Stride);
    D3DMATRIX world;
    if (SUCCEEDED(device->GetTransform(D3DTS_WORLD, &world))) saved.World = world;
    return saved;
}

void RestoreDrawState(IDirect3DDevice9* device, const SavedDrawState& saved) {
    device->SetTransform(D3DTS_WORLD, &saved.World);
    device->SetStreamSource(0, saved.Stream.Get(), saved.Offset, saved.Stride);
    device->SetFVF(saved.Fvf);
}

}  // namespace

void BuildGeometry() {
    const RowSetup setup = CurrentSetup();
    CopyAnalysisOutput(setup);
    DeviceRowStore store;
    BuildRows(Ring, setup, SpectrumCopy.data(), ScopeCopy.data(), App.History, store);
}

void CurrentRowDraws(std::vector<RowDraw>& draws) {
    PlanRowDraws(Ring, CurrentSetup(), DeviceRowStore{}, draws);
}

void DrawRows() {
    IDirect3DDevice9* device = App.Device.get();
    if (!device) return;
    const RowSetup setup = CurrentSetup();
    PlanRowDraws(Ring, setup, DeviceRowStore{}, Draws);
    if (Draws.empty()) return;

    const SavedDrawState saved = SaveDrawState(device);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    float shiftX = 0.0f, shiftY = 0.0f;
    D3DMATRIX world = ToD3D(MatrixIdentity());
    device->SetTransform(D3DTS_WORLD, &world);
    for (const RowDraw& draw : Draws) {
        if (draw.ShiftX != shiftX || draw.ShiftY != shiftY) {
            shiftX = draw.ShiftX;
            shiftY = draw.ShiftY;
            world = ToD3D(MatrixTranslation(shiftX, shiftY, 0.0f));
            device->SetTransform(D3DTS_WORLD, &world);
        }
        device->SetStreamSource(0, App.RowBuffers[draw.Buffer], 0, sizeof(LineVertex));
        device->DrawPrimitive(D3DPT_LINESTRIP, 0, static_cast<UINT>(setup.Vertices - 1));
        CountDraw();
    }
    RestoreDrawState(device, saved);
}
