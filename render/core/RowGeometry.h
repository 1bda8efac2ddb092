#pragma once
// The arithmetic of the display rows, free of any device: the vertex record, the
// colour schemes, the vertices of the spectrogram, waterfall and oscilloscope rows,
// the settings a rebuild works with and the limits that keep it inside its arrays.
// Where the rows lie is render/core/RowLayout.h.
//
// Geometry space is client pixels with the origin at the bottom-left corner and y
// upward. The colour and position arithmetic is single precision throughout
// (float, with log10 taken on a float).

#include "render/core/LevelScale.h"
#include "render/core/RowLayout.h"
#include "state/AppState.h"
#include "state/values/IntRect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

struct LineVertex {
    float x;
    float y;
    float z;
    uint32_t diffuse;   // ARGB: alpha in the top byte, then red, green, blue
};
static_assert(sizeof(LineVertex) == 16, "the device reads LineVertex with a stride of 16");

inline constexpr uint32_t BaselineColour = 0xFF7F7F7F;
inline constexpr uint32_t SilentWaterfallColour = 0xFF010101;
// The peak trace's yellow, which no scheme's newest curve is drawn in.
inline constexpr uint32_t TraceColour = 0xFFFFFF00;

// The three ways a row is drawn. Every work mode other than 1 and 2 draws as a
// spectrogram.
enum class RowMode : int32_t { Spectrogram = 0, Waterfall = 1, Scope = 2 };
RowMode RowModeOf(int32_t workMode);
// 0 red, 1 green, 3 heat, anything else blue.
int32_t SchemeOf(int32_t colorMode);

// How a spectrogram row's levels become colours: the scheme, and the level
// scale they were kept on. A bare scheme is on the automatic scale.
struct RowPalette {
    RowPalette(int32_t scheme = BlueScheme, int32_t levelScale = AutomaticLevels)   // NOLINT: a scheme is a palette
        : Scheme(scheme), LevelScale(levelScale) {}
    bool operator==(const RowPalette&) const = default;
    int32_t Scheme;
    int32_t LevelScale;
};

// Alpha 255 and, per component, the integer part of component x 255 held to 0..255.
uint32_t PackColour(float red, float green, float blue);
// The waterfall's newest curve and the oscilloscope's trace.
uint32_t SolidColour(int32_t scheme);
// On the automatic scale a logarithm of the level, on the dBFS scale the level's
// place on the scale; in either, the heat scheme's colour at that fraction, the
// others' main channel at it and the two others at half.
uint32_t SpectrogramColour(int32_t level, RowPalette palette);

// Whether a vertex of row 0 drawn at level `now` looks as drawn at `before`:
// in the waterfall in the same pixel row (the rasteriser puts a vertex into
// the pixel whose centre is nearest, and the newest curve's colour is solid),
// in the spectrogram in the same colour (its height is fixed).
bool LooksTheSame(int32_t before, int32_t now, RowMode mode, RowPalette palette);
// A waterfall row that is no longer the newest one; in heat the scheme's muted
// colour at the level's fraction of the top (render/core/LevelScale.h), on
// either scale.
uint32_t WaterfallColour(int32_t level, int32_t vertex, int32_t scheme);

// A spectrum magnitude as a history level: truncated toward zero, kept within
// int32_t (NaN gives 0).
int32_t LevelOf(float magnitude);

// The level a row's vertex is drawn at: vertex 0, where the row starts from
// its base, always at the level 1.
inline int32_t LevelAt(const int32_t* levels, int32_t vertex) { return vertex == 0 ? 1 : levels[vertex]; }

// Row vertices as they lie at history row `row`. levels holds the row's history
// entries; vertex 0 always uses the level 1 (LevelAt).
void WriteSpectrogramRow(LineVertex* out, const int32_t* levels, int32_t count, int32_t row,
                         RowPalette palette);
void WriteWaterfallRow(LineVertex* out, const int32_t* levels, int32_t count, int32_t row,
                       int32_t scheme, bool newest);
void WriteSpectrumRow(LineVertex* out, const int32_t* levels, int32_t count, int32_t row,
                      RowMode mode, RowPalette palette);
// The peak trace: where the waterfall's newest curve of these levels lies, in TraceColour.
void WriteTraceRow(LineVertex* out, const int32_t* levels, int32_t count);

// The oscilloscope. samples holds sampleCount entries; reads past the end give 0.
struct ScopeLayout {
    int32_t Baseline;   // y of the baseline, 20 pixels above the middle
    int32_t Scale;      // client height - 40
};
// The sample whose offset is the whole Scale: s(j) = sample x Scale / ScopeFullSample,
// truncated toward zero.
inline constexpr int64_t ScopeFullSample = 32668;
ScopeLayout ScopeLayoutOf(const IntRect& client);
int32_t ScopeOffset(int32_t sample, int32_t scale);
// First even j < 2 x count at which s(j) and s(j + 2) lie on different sides of
// zero (an offset of 0 counts as non-negative); 0 when there is none.
int32_t FindTrigger(const int32_t* samples, int32_t sampleCount, int32_t count, int32_t scale);
// Where the trace of count vertices starts: the latest even j whose trace of
// 2 x count samples still fits, at which s(j) and s(j + 2) lie on different
// sides of zero, searched back over 2 x count samples; the latest start itself
// when there is none. So the trace ends among the newest samples, not at the
// oldest end of the window. With fewer samples than a trace: FindTrigger's start.
int32_t TraceStart(const int32_t* samples, int32_t sampleCount, int32_t count, int32_t scale);
void WriteBaseline(LineVertex* out, int32_t count, int32_t baseline);
void WriteTrace(LineVertex* out, const int32_t* samples, int32_t sampleCount, int32_t count,
                const ScopeLayout& layout, int32_t start, int32_t scheme);

// Where the rows are written. On Windows these are the device's vertex buffers; in
// tests and benchmarks plain memory.
class IRowStore {
public:
    // Whether slot `buffer` holds a buffer (a failed creation leaves it empty).
    virtual bool HasBuffer(int32_t buffer) const = 0;
    // The buffer's vertices, writable until Close; null when it cannot be written now.
    virtual LineVertex* Open(int32_t buffer) = 0;
    virtual void Close(int32_t buffer) = 0;

protected:
    ~IRowStore() = default;
};

// The settings and sizes one rebuild works with, read once from the program's state.
struct RowSetup {
    int32_t WorkMode = 1;
    int32_t ColorMode = 0;
    int32_t RowCount = 0;   // rows and buffers in use
    int32_t Vertices = 0;   // vertices per row
    int32_t FftSize = 0;    // length of a history row
    int32_t ScopeLength = 8192;   // samples of the oscilloscope's array
    // The entries of each history row kept (the new line's first Bins values):
    // at least Vertices, and on the log axis's behalf the bins up to 20 kHz.
    int32_t Bins = 0;
    int32_t FrequencyScale = 0;       // LinearScale or LogScale
    int32_t TransformLength = 8192;   // of the new line's bins
    float LineFullScale = 0.0f;       // the new line's 0 dBFS magnitude (analysis/spectrum/Dbfs.h)
    LevelScaleSetup Levels;           // how its magnitudes are kept
    int32_t SampleRate = 48000;
    // Samples from one history row to the next (HistoryRowStep).
    int32_t RowStepSamples = DefaultRowStep;
    IntRect ClientRect;
    // Advanced whenever the buffers or History were made anew or zeroed: rows kept
    // from an earlier epoch are no longer what History holds.
    uint32_t Epoch = 0;
};

// The palette the setup's rows are coloured with.
RowPalette PaletteOf(const RowSetup& setup);

// The limits that keep every read and write inside its array: RowCount within the
// buffer table, Vertices within a history row, no rows at all below two vertices,
// Bins from Vertices up to a history row.
RowSetup BoundedSetup(RowSetup setup);
// History must hold RowCount x FftSize entries; rows are not touched otherwise.
bool HistoryFits(const RowSetup& setup, const std::vector<int32_t>& history);

// The oscilloscope rows: baseline into buffer baselineSlot, trace into traceSlot
// (either may be missing, given as -1). scope holds ScopeLength samples.
struct ScopeRowsWritten {
    bool Baseline;
    bool Trace;
};
ScopeRowsWritten BuildScopeRows(const RowSetup& setup, const int32_t* scope, IRowStore& store,
                    int32_t baselineSlot, int32_t traceSlot);

// Copies count entries of source into target, zero beyond what source holds:
// how a row's copy of the analysis output is taken.
template <typename T>
void CopyPadded(const std::vector<T>& source, std::vector<T>& target, int32_t count) {
    target.resize(static_cast<size_t>(count));
    const size_t copied = std::min(source.size(), target.size());
    std::copy_n(source.begin(), copied, target.begin());
    std::fill(target.begin() + static_cast<std::ptrdiff_t>(copied), target.end(), T{});
}

// Opens the buffer in slot, writes it with fill and closes it; a missing or
// unlockable buffer is left alone. Returns whether it was written.
template <typename Fill>
bool WriteBuffer(IRowStore& store, int32_t slot, Fill fill) {
    if (slot < 0 || !store.HasBuffer(slot)) return false;
    LineVertex* out = store.Open(slot);
    if (!out) return false;
    fill(out);
    store.Close(slot);
    return true;
}

