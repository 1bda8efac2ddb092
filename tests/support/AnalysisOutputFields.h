#pragma once
// The analysis output's fields, open, for tests only: to set a case up
// (sentinels, odd sizes, flags, the lock held) and to look at what was
// published without going through the hand-over. The program itself reaches
// them only through CAnalysisOutput's members and CAnalysisRead.

#include "state/AnalysisOutput.h"
#include "state/AppState.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

struct AnalysisOutputFields {
    explicit AnalysisOutputFields(CAnalysisOutput& output)
        : SpectrumLine(output.SpectrumLine), SpectrumLength(output.SpectrumLength),
          SpectrumFullScale(output.SpectrumFullScale), ScopeSamples(output.ScopeSamples), Peak(output.Peak), LiveLine(output.LiveLine),
          LiveLength(output.LiveLength), LiveFullScale(output.LiveFullScale), LiveCurrent(output.LiveCurrent), GeometryDirty(output.GeometryDirty),
          LiveDirty(output.LiveDirty), GeometryBusy(output.GeometryBusy), AnalysisLock(output.AnalysisLock) {}

    std::vector<float>& SpectrumLine;
    int32_t& SpectrumLength;
    float& SpectrumFullScale;
    std::vector<int32_t>& ScopeSamples;
    BlockPeak& Peak;
    std::vector<float>& LiveLine;
    int32_t& LiveLength;
    float& LiveFullScale;
    int32_t& LiveCurrent;
    std::atomic<int32_t>& GeometryDirty;
    std::atomic<int32_t>& LiveDirty;
    std::atomic<int32_t>& GeometryBusy;
    std::mutex& AnalysisLock;
};

// The fields of the program's one output, App.Analysis.
inline AnalysisOutputFields AppOutput() { return AnalysisOutputFields(App.Analysis); }
