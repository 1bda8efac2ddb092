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

namespace {

// The newest history row's own spectrum; with the averaged curve on, that
// curve beside it; under the peak trace the waterfall shows, the trace's bins.
std::vector<CsvColumn> SpectrumCsvColumns(const CAnalysisRead& read, const CRenderer* renderer) {
    const std::vector<float>& line = read.Spectrum();
    const std::vector<float>& own = read.Unaveraged();
    const int32_t length =
        std::min({read.SpectrumLength(), static_cast<int32_t>(line.size()), static_cast<int32_t>(own.size())});
    std::vector<CsvColumn> columns = SpectrumColumns(own.data(), length, read.UnaveragedFullScale(), App.SampleRate);
    if (App.Average != AverageOff)
        columns.push_back(LevelColumn("average_dbfs", line.data(), length, read.SpectrumFullScale()));
    std::vector<float> peak;
    const bool traceShown = App.WorkMode == WaterfallMode && (App.PeakTrace == PeakHold || App.PeakTrace == MaxHold);
    if (traceShown && renderer != nullptr && renderer->Scene.TraceDbfs(length, peak))
        columns.push_back(DbfsColumn("peak_dbfs", peak));
    return columns;
}

}  // namespace

std::string CurrentCsvText() {
    const CRenderer* renderer = MainRenderer();
    std::vector<CsvColumn> columns;
    {
        // Only the copy out holds the analysis off; the text is made after.
        const CAnalysisRead read(App.Analysis);
        if (App.WorkMode == OscilloscopeMode) {
            // The trace as the main window lays it out.
            const WindowDisplay none;
            return ScopeCsv(read, renderer != nullptr ? renderer->Display : none);
        }
        columns = SpectrumCsvColumns(read, renderer);
    }
    return CsvText(columns);
}
