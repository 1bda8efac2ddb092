#include "render/Geometry.h"

#include "analysis/BlockAnalysis.h"
#include "app/AppState.h"
#include "render/Device.h"
#include "render/RowGeometry.h"

#include <d3d9.h>

#include <algorithm>
#include <vector>

namespace {

// The device's row buffers as the geometry writes them.
class DeviceRowStore final : public RowStore {
public:
    const void* Identity(int32_t buffer) const override {
        return buffer >= 0 && buffer < MaxRowCount ? App.RowBuffers[buffer] : nullptr;
    }
    LineVertex* Open(int32_t buffer) override {
        void* data = nullptr;
        if (FAILED(App.RowBuffers[buffer]->Lock(0, 0, &data, 0))) return nullptr;
        return static_cast<LineVertex*>(data);
    }
    void Close(int32_t buffer) override { App.RowBuffers[buffer]->Unlock(); }
};

// What one rebuild reads of the analysis output, copied while the analysis is held off.
std::vector<float> SpectrumCopy;
std::vector<int32_t> ScopeCopy;

RowSetup CurrentSetup() {
    RowSetup setup;
    setup.WorkMode = App.WorkMode.load();
    setup.ColorMode = App.ColorMode;
    setup.RowCount = App.RowCount;
    setup.Vertices = VerticesPerRow();
    setup.FftSize = App.FftSize;
    setup.ClientRect = App.ClientRect;
    return BoundedSetup(setup);
}

// Copies count entries of source into target, zero beyond what source holds.
template <typename T>
void CopyPadded(const std::vector<T>& source, std::vector<T>& target, int32_t count) {
    target.assign(static_cast<size_t>(count), T{});
    std::copy_n(source.begin(), std::min(source.size(), target.size()), target.begin());
}

void CopyAnalysisOutput(const RowSetup& setup) {
    BeginGeometryRead();
    if (RowModeOf(setup.WorkMode) == RowMode::Scope)
        CopyPadded(App.ScopeSamples, ScopeCopy, setup.FftSize);
    else
        CopyPadded(App.SpectrumLine, SpectrumCopy, setup.Vertices);
    EndGeometryRead();
}

}  // namespace

void BuildGeometry() {
    const RowSetup setup = CurrentSetup();
    CopyAnalysisOutput(setup);
    DeviceRowStore store;
    BuildRowsStraight(setup, SpectrumCopy.data(), ScopeCopy.data(), App.History, store);
}

void DrawRows() {
    IDirect3DDevice9* device = App.Device;
    if (!device) return;
    const RowSetup setup = CurrentSetup();
    static std::vector<RowDraw> draws;
    PlanRowDrawsStraight(setup, DeviceRowStore{}, draws);
    if (draws.empty()) return;

    // Text is drawn after the rows with its own vertex format and stream.
    DWORD oldFvf = 0;
    device->GetFVF(&oldFvf);
    IDirect3DVertexBuffer9* oldStream = nullptr;
    UINT oldOffset = 0, oldStride = 0;
    device->GetStreamSource(0, &oldStream, &oldOffset, &oldStride);

    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    for (const RowDraw& draw : draws) {
        device->SetStreamSource(0, App.RowBuffers[draw.Buffer], 0, sizeof(LineVertex));
        device->DrawPrimitive(D3DPT_LINESTRIP, 0, static_cast<UINT>(setup.Vertices - 1));
    }

    device->SetStreamSource(0, oldStream, oldOffset, oldStride);
    if (oldStream) oldStream->Release();
    device->SetFVF(oldFvf);
}
