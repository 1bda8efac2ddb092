/*
 * Turns levels and scope samples into coloured line vertices, one strip per row. Spectrum rows go
 * through WriteSpectrumRow, which picks the spectrogram or waterfall writer; scope rows go through
 * BuildScopeRows, which finds a start with TraceStart and then writes the baseline and the trace.
 * Colours pass through PackColour, apart from fixed constants. The writers fill count vertices and
 * check no buffer size, so a setup should pass through BoundedSetup first.
 */
#include "render/core/RowGeometry.h"

#include "render/core/HeatScheme.h"
#include "state/values/DisplayModes.h"

#include <algorithm>
#include <cmath>
#include <limits>

RowMode RowModeOf(int32_t workMode) {
    if (workMode == WaterfallMode) return RowMode::Waterfall;
    if (workMode == OscilloscopeMode) return RowMode::Scope;
    return RowMode::Spectrogram;
}

int32_t SchemeOf(int32_t colorMode) {
    // An unknown colour mode falls back to blue, so later code meets only the four schemes.
    return colorMode == RedScheme || colorMode == GreenScheme || colorMode == HeatScheme ? colorMode : BlueScheme;
}

namespace {

// Levels per step of an older waterfall row's colour: the brighter channel rises
// by level / WaterfallColourLevels steps of 1/255.
constexpr float WaterfallColourLevels = 1224.0f;

// Integer part of a component on the 0..255 scale, held to that range. The waterfall's
// muted channels grow with the vertex index and pass 255 on wide rows; taking the low
// byte there would turn the brightest part of the curve dark or red.
uint32_t ColourByte(float component) {
    // Both ends are tested before the cast, because converting an out-of-range float or NaN to an
    // integer is undefined.
    const float scaled = component * 255.0f;
    if (!(scaled > 0.0f)) return 0;   // negative, zero or NaN
    if (scaled >= 255.0f) return 255;
    return static_cast<uint32_t>(scaled);
}

// Components given as (main, other, other): the scheme picks which one is the main.
uint32_t SchemeColour(float main, float other, int32_t scheme) {
    if (scheme == RedScheme) return PackColour(main, other, other);
    if (scheme == GreenScheme) return PackColour(other, main, other);
    return PackColour(other, other, main);
}

}  // namespace

uint32_t PackColour(float red, float green, float blue) {
    // The top byte is a full alpha, followed by red, green and blue.
    return 0xFF000000u | ColourByte(red) << 16 | ColourByte(green) << 8 | ColourByte(blue);
}

uint32_t SolidColour(int32_t scheme) {
    if (scheme == HeatScheme) return HeatColour(HeatYellowAt);
    if (scheme == RedScheme) return 0xFFB20000;
    if (scheme == GreenScheme) return 0xFF00B200;
    return 0xFF0000B2;
}

// On the automatic scale brightness follows the logarithm of the level: level 1000 gives 20 * 3 +
// 2 = 62, so the main channel is about 124 of 255 and the others about 62.
uint32_t SpectrogramColour(int32_t level, RowPalette palette) {
    if (palette.LevelScale == DbfsLevels) {
        const float t = LevelFraction(level);
        return palette.Scheme == HeatScheme ? HeatColour(t) : SchemeColour(t, 0.5f * t, palette.Scheme);
    }
    // Level 0 has its own value because its logarithm is minus infinity.
    float l = level == 0 ? 1.0f / 255.0f
                         : (20.0f * std::log10(static_cast<float>(level)) + 2.0f) / 255.0f;
    // Negative levels (never a magnitude) give NaN here; they count as dark.
    if (!(l >= 0.0f)) l = 0.0f;
    // Capping at one half keeps the doubled main channel at or below 1; levels past roughly 1.9
    // million all look alike.
    if (l > 0.5f) l = 0.5f;
    return palette.Scheme == HeatScheme ? HeatColour(2.0f * l) : SchemeColour(2.0f * l, l, palette.Scheme);
}

uint32_t WaterfallColour(int32_t level, int32_t vertex, int32_t scheme) {
    if (level == 0) return SilentWaterfallColour;
    if (scheme == HeatScheme) return HeatColour(LevelFraction(level), MutedHeatBrightness);
    // Level 122400 lifts by 100 steps, so at vertex 100 the main channel is 130 and the other two
    // are 100 + 20 + 2 = 122.
    const float lift = static_cast<float>(level) / WaterfallColourLevels;
    const float a = lift + 20.0f + static_cast<float>(vertex) / 50.0f;
    const float b = lift + 30.0f;
    return SchemeColour(b / 255.0f, a / 255.0f, scheme);
}

int32_t LevelOf(float magnitude) {
    if (std::isnan(magnitude)) return 0;
    // A float of 2^31 does not fit an int32_t, so the clamp stops at the float just below it.
    constexpr float top = 2147483520.0f;   // largest float below 2^31
    return static_cast<int32_t>(std::clamp(magnitude, -top, top));
}

void WriteSpectrogramRow(LineVertex* out, const int32_t* levels, int32_t count, int32_t row,
                         RowPalette palette) {
    const float y = RowBottom + static_cast<float>(row);
    for (int32_t i = 0; i < count; ++i)
        out[i] = {RowLeft + RowStep * static_cast<float>(i), y, 0.0f,
                  SpectrogramColour(LevelAt(levels, i), palette)};
}

// ChangedRowBounds uses this to skip vertices whose redraw would change nothing. It judges row 0,
// where the waterfall curve has one solid colour, so there only the height counts, to the nearest
// pixel.
bool LooksTheSame(int32_t before, int32_t now, RowMode mode, RowPalette palette) {
    if (before == now) return true;
    if (mode == RowMode::Waterfall) {
        const auto pixelRow = [](int32_t level) { return std::floor(static_cast<float>(level) / LevelsPerPixel + 0.5f); };
        return pixelRow(before) == pixelRow(now);
    }
    // Different levels can pack to the same colour, as all those beyond the brightness cap do.
    return SpectrogramColour(before, palette) == SpectrogramColour(now, palette);
}

void WriteWaterfallRow(LineVertex* out, const int32_t* levels, int32_t count, int32_t row,
                       int32_t scheme, bool newest) {
    // The row number moves the curve right and up by the same number of pixels, matching the
    // waterfall's step of (1, 1) in CacheLayoutFor.
    const float shift = static_cast<float>(row);
    const uint32_t solid = SolidColour(scheme);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t v = LevelAt(levels, i);
        out[i] = {RowLeft + RowStep * static_cast<float>(i) + shift,
                  RowBottom + shift + static_cast<float>(v) / LevelsPerPixel, 0.0f,
                  newest ? solid : WaterfallColour(v, i, scheme)};
    }
}

void WriteSpectrumRow(LineVertex* out, const int32_t* levels, int32_t count, int32_t row,
                      RowMode mode, RowPalette palette) {
    if (mode == RowMode::Waterfall)
        WriteWaterfallRow(out, levels, count, row, palette.Scheme, row == 0);
    else
        WriteSpectrogramRow(out, levels, count, row, palette);
}

void WriteTraceRow(LineVertex* out, const int32_t* levels, int32_t count) {
    // The scheme passed here has no lasting effect: the loop below replaces each colour.
    WriteWaterfallRow(out, levels, count, 0, RedScheme, true);
    for (int32_t i = 0; i < count; ++i) out[i].diffuse = TraceColour;
}

// A client from 0 to 600 gets its baseline at 320 and a scale of 560.
ScopeLayout ScopeLayoutOf(const IntRect& client) {
    return {(client.top + client.bottom) / 2 + 20, client.bottom - client.top - 40};
}

int32_t ScopeOffset(int32_t sample, int32_t scale) {
    // The product of a 32-bit sample and a client height can pass 2^31.
    return static_cast<int32_t>(static_cast<int64_t>(sample) * scale / ScopeFullSample);
}

namespace {

int32_t OffsetAt(const int32_t* samples, int32_t sampleCount, int32_t index, int32_t scale) {
    // Positions past the last sample read as silence, so a short block ends in a flat line. A
    // negative index is not caught; callers start from 0 or above.
    return index < sampleCount ? ScopeOffset(samples[index], scale) : 0;
}

}  // namespace

// Looks for the first sign change in either direction, in steps of two samples as WriteTrace reads
// them, and returns the position just before it. Without one, or with a count of zero or less, the
// result is 0.
int32_t FindTrigger(const int32_t* samples, int32_t sampleCount, int32_t count, int32_t scale) {
    for (int32_t j = 0; j <= 2 * (count - 1); j += 2) {
        const bool here = OffsetAt(samples, sampleCount, j, scale) >= 0;
        const bool next = OffsetAt(samples, sampleCount, j + 2, scale) >= 0;
        if (here != next) return j;
    }
    return 0;
}

// Searches backward, so the newest crossing wins. With 4096 samples and 1000 vertices, latest is
// 2096 and the search runs from 2094 down to 96; a trace from 2096 reads its last sample at 4094.
// Clearing the low bit keeps the start even.
int32_t TraceStart(const int32_t* samples, int32_t sampleCount, int32_t count, int32_t scale) {
    // The latest start whose trace still ends inside the samples; with fewer
    // samples than a trace the search from the first one stands.
    const int64_t latest = (int64_t{sampleCount} - 2 * int64_t{count}) & ~int64_t{1};
    if (count <= 0 || latest < 2) return FindTrigger(samples, sampleCount, count, scale);
    const int64_t earliest = std::max<int64_t>(0, latest - 2 * int64_t{count});
    for (int64_t at = latest - 2; at >= earliest; at -= 2) {
        const auto j = static_cast<int32_t>(at);
        const bool here = OffsetAt(samples, sampleCount, j, scale) >= 0;
        const bool next = OffsetAt(samples, sampleCount, j + 2, scale) >= 0;
        if (here != next) return j;
    }
    // No crossing within one trace length, so the newest full trace is shown.
    return static_cast<int32_t>(latest);
}

void WriteBaseline(LineVertex* out, int32_t count, int32_t baseline) {
    const float y = static_cast<float>(baseline);
    for (int32_t k = 0; k < count; ++k)
        out[k] = {RowLeft + RowStep * static_cast<float>(k), y, 0.0f, BaselineColour};
}

void WriteTrace(LineVertex* out, const int32_t* samples, int32_t sampleCount, int32_t count,
                const ScopeLayout& layout, int32_t start, int32_t scheme) {
    const uint32_t colour = SolidColour(scheme);
    for (int32_t k = 0; k < count; ++k) {
        const int32_t offset = OffsetAt(samples, sampleCount, start + 2 * k, layout.Scale);
        // Offsets are subtracted from the baseline, so positive samples get a smaller y.
        out[k] = {RowLeft + RowStep * static_cast<float>(k),
                  static_cast<float>(layout.Baseline - offset), 0.0f, colour};
    }
}

RowPalette PaletteOf(const RowSetup& setup) { return {SchemeOf(setup.ColorMode), setup.Levels.Scale}; }

// The order matters: FftSize is settled first, then Vertices is held to it, and only then can Bins
// be clamped between the two, as the clamp needs its lower limit not to exceed the upper. An
// FftSize of 1 with 5 vertices ends with 0 vertices and Bins in 0 to 1.
RowSetup BoundedSetup(RowSetup setup) {
    setup.RowCount = std::clamp(setup.RowCount, 0, MaxRowCount);
    setup.FftSize = std::max(setup.FftSize, 0);
    setup.Vertices = std::min(setup.Vertices, setup.FftSize);
    // A strip needs two vertices; below that there is nothing to build or draw.
    if (setup.Vertices < 2) setup.Vertices = 0;
    setup.Bins = std::clamp(setup.Bins, setup.Vertices, setup.FftSize);
    return setup;
}

bool HistoryFits(const RowSetup& setup, const std::vector<int32_t>& history) {
    // Widening before the multiplication avoids 32-bit overflow. Both factors must be
    // non-negative, as BoundedSetup leaves them, or they would turn into huge sizes.
    return history.size() >= static_cast<size_t>(setup.RowCount) * setup.FftSize;
}


// The scope array must hold at least ScopeLength samples. Baseline and trace go to separate slots,
// and the outcome of each write is returned on its own.
ScopeRowsWritten BuildScopeRows(const RowSetup& setup, const int32_t* scope, IRowStore& store,
                                int32_t baselineSlot, int32_t traceSlot) {
    const int32_t n = setup.Vertices;
    const ScopeLayout layout = ScopeLayoutOf(setup.ClientRect);
    ScopeRowsWritten written;
    written.Baseline = WriteBuffer(store, baselineSlot, [&](LineVertex* out) {
        WriteBaseline(out, n, layout.Baseline);
    });
    written.Trace = WriteBuffer(store, traceSlot, [&](LineVertex* out) {
        // The search and the drawing must use the same count and scale, or the trace could start
        // away from the crossing that was found.
        const int32_t start = TraceStart(scope, setup.ScopeLength, n, layout.Scale);
        WriteTrace(out, scope, setup.ScopeLength, n, layout, start, SchemeOf(setup.ColorMode));
    });
    return written;
}
