#pragma once
// The spectrum and the oscilloscope's trace as CSV text: a header of column
// names, then one row a value, numbers with a dot whatever the locale (the
// file is read by programs, not by people in their own notation). Portable.

#include <cstdint>
#include <string>
#include <vector>

struct CsvColumn {
    std::string Name;
    std::vector<double> Values;
    int Decimals;
};

// The header and as many rows as the shortest column has values, "\r\n" after
// each line. Minus infinity (a bin with nothing in it) is written "-inf".
std::string CsvText(const std::vector<CsvColumn>& columns);

// frequency_hz (3 decimals) and level_dbfs (2) for the bins of a line of
// transformLength magnitudes from 0 Hz up to half the sample rate, the levels
// against the line's full-scale magnitude (analysis/spectrum/Dbfs.h).
std::vector<CsvColumn> SpectrumColumns(const float* line, int32_t transformLength, float fullScale,
                                       int32_t sampleRate);

// A column of levels (2 decimals) for the same bins as SpectrumColumns: from
// the magnitudes of another line of that transform against its full scale
// (the averaged curve), or from levels already in dBFS, one a bin (the peak
// trace's).
CsvColumn LevelColumn(const char* name, const float* line, int32_t transformLength, float fullScale);
CsvColumn DbfsColumn(const char* name, const std::vector<float>& dbfs);

// time_ms (3 decimals, from the trace's first sample) and sample (whole) for
// count samples.
std::vector<CsvColumn> ScopeColumns(const int32_t* samples, int32_t count, int32_t sampleRate);
