/*
 * Builds CSV text from named columns of doubles, each with its own count of decimals. The column
 * makers turn a spectrum line, ready dBFS values or raw samples into such columns, and CsvText
 * joins what it is given under one header row. Names are written as they are, without quoting, so
 * they must hold no comma, quote or line break.
 */
#include "export/core/CsvText.h"

#include "analysis/spectrum/Dbfs.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// std::to_chars knows no locale: the decimal mark is always a dot.
void AppendNumber(std::string& out, double value, int decimals) {
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    char text[64];
    const auto written = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
    out.append(text, written.ptr);
}

// The shortest column sets the number of rows, so no column is read past its end; surplus values
// of longer ones are left out.
size_t RowCount(const std::vector<CsvColumn>& columns) {
    size_t rows = columns.empty() ? 0 : columns.front().Values.size();
    for (const CsvColumn& column : columns) rows = std::min(rows, column.Values.size());
    return rows;
}

}  // namespace

// With no columns the result is a single line break.
std::string CsvText(const std::vector<CsvColumn>& columns) {
    std::string out;
    for (size_t c = 0; c < columns.size(); ++c) out += (c ? "," : "") + columns[c].Name;
    out += "\r\n";
    const size_t rows = RowCount(columns);
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c) out += ',';
            AppendNumber(out, columns[c].Values[r], columns[c].Decimals);
        }
        out += "\r\n";
    }
    return out;
}

namespace {

// The bins above half the transform mirror those below it.
int32_t BinsShown(int32_t transformLength) { return std::min(transformLength / 2 + 1, std::max(transformLength, 0)); }

}  // namespace

// A transform of 8 at 48000 Hz gives five rows, 0 to 24000 Hz in steps of 6000, so line must hold
// at least five values. A length of zero or less gives no rows and never reaches the division.
std::vector<CsvColumn> SpectrumColumns(const float* line, int32_t transformLength, float fullScale,
                                       int32_t sampleRate) {
    CsvColumn hertz{"frequency_hz", {}, 3};
    for (int32_t k = 0; k < BinsShown(transformLength); ++k)
        hertz.Values.push_back(static_cast<double>(k) * sampleRate / transformLength);
    return {hertz, LevelColumn("level_dbfs", line, transformLength, fullScale)};
}

CsvColumn LevelColumn(const char* name, const float* line, int32_t transformLength, float fullScale) {
    CsvColumn level{name, {}, 2};
    for (int32_t k = 0; k < BinsShown(transformLength); ++k) level.Values.push_back(DbfsOf(line[k], fullScale));
    return level;
}

// These values are in dBFS already and are only widened to double, with no scaling.
CsvColumn DbfsColumn(const char* name, const std::vector<float>& dbfs) {
    return {name, std::vector<double>(dbfs.begin(), dbfs.end()), 2};
}

// Time counts from the first sample: at 48000 Hz, index 48 is 1.000 ms. Samples fit a double
// exactly and print without decimals.
std::vector<CsvColumn> ScopeColumns(const int32_t* samples, int32_t count, int32_t sampleRate) {
    CsvColumn time{"time_ms", {}, 3};
    CsvColumn sample{"sample", {}, 0};
    for (int32_t i = 0; i < count; ++i) {
        time.Values.push_back(1000.0 * i / sampleRate);
        sample.Values.push_back(samples[i]);
    }
    return {time, sample};
}
