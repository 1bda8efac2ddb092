#pragma once
// The averaged curve: an exponential average of the powers of successive
// spectrum lines, with a time constant of AverageSeconds, weighted by the
// sound that passed between two lines so that lines made at uneven intervals
// (the live rows at every short buffer, the history rows at each block) count
// for the time they stand for. Portable.
//
// Threads: the capture thread's block analysis owns it (analysis/BlockAnalysis.h)
// and is its only user.

#include <cstdint>
#include <vector>

inline constexpr double AverageSeconds = 1.0;

class SpectrumAverage {
public:
    // The next line starts the average afresh: it is shown as it is.
    void Restart() { Length = 0; }

    // Folds the n magnitudes of line (the bins of a transform of n points) into
    // the average over the `elapsed` samples at sampleRate since the line
    // before, and writes the average's magnitudes back into line. A line of
    // another length, whose bins stand for other frequencies, or the first
    // after Restart, starts the average with itself. Allocates only when a
    // line is longer than any before. Returns the largest magnitude written.
    float Fold(float* line, int32_t n, int64_t elapsed, int32_t sampleRate);

private:
    // The bins of the lines averaged; zero until a line has started the average.
    int32_t Length = 0;
    std::vector<double> Power;
};
