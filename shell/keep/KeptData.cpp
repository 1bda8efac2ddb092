#include "shell/keep/KeptData.h"

#include "export/core/CsvText.h"
#include "render/Frame.h"
#include "render/core/RowGeometry.h"
#include "render/renderer/Renderer.h"
#include "render/setup/DisplaySetup.h"
#include "state/AppState.h"

#include <algorithm>

namespace {

// The samples the trace shows: from its start, over the width of its vertices
// (each vertex stands two samples further on).
std::string ScopeCsv(const CAnalysisRead& read, const WindowDisplay& display) {
    const std::vector<int32_t>& samples = read.Scope();
    const auto size = static_cast<int32_t>(samples.size());
    const int32_t vertices = VerticesPerRow(display);
    const int32_t start = TraceStart(samples.data(), size, vertices, ScopeLayoutOf(display.ClientRect).Scale);
    const int32_t count = std::clamp(2 * vertices, 0, std::max(0, size - start));
    return CsvText(ScopeColumns(samples.data() + start, count, App.SampleRate));
}

}  // namespace

HRESULT TakeMainPicture(PictureBits& picture) {
    CRenderer* renderer = MainRenderer();
    if (renderer == nullptr || !TakePicture(*renderer, picture)) return D3DERR_INVALIDCALL;
    return S_OK;
}

std::string CurrentCsvText() {
    const CAnalysisRead read(App.Analysis);
    if (App.WorkMode == OscilloscopeMode) {
        // The trace as the main window lays it out.
        const CRenderer* renderer = MainRenderer();
        const WindowDisplay none;
        return ScopeCsv(read, renderer != nullptr ? renderer->Display : none);
    }
    const std::vector<float>& line = read.Spectrum();
    const int32_t length = std::min(read.SpectrumLength(), static_cast<int32_t>(line.size()));
    return CsvText(SpectrumColumns(line.data(), length, read.SpectrumFullScale(), App.SampleRate));
}
