#pragma once
// For tests only: what a test changes in a block analysis to see one step
// alone. The program never includes this header.

#include "analysis/BlockAnalysis.h"

struct BlockAnalysisTesting {
    // Off, the lines keep their raw magnitudes.
    static void SetAutoGain(CBlockAnalysis& analysis, bool on) { analysis.AutoGain = on; }
    static bool AutoGain(const CBlockAnalysis& analysis) { return analysis.AutoGain; }
    // The tables its transforms run with (and take their buffers from).
    static CFftTableCache& Tables(CBlockAnalysis& analysis) { return analysis.Transform; }
};
