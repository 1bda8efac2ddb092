/*
 * Builds the text for the place under the pointer, the peak and level lines, and the box the
 * readout stands in. PointerReadoutParts turns client pixels into a sample or a vertex, looks up
 * its values and hands them to the scope or spectrum formatter. The resulting parts stay separate
 * until JoinedReadout, so that FitReadout can drop some of them where the width is short. All of
 * it works from its arguments and keeps no state.
 */
#include "render/overlay/lines/Readout.h"

#include "analysis/meter/LevelMeter.h"
#include "render/core/RowGeometry.h"
#include "render/overlay/lines/NoteNames.h"
#include "state/AppState.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Text past 95 characters is cut by snprintf; a formatting error gives an empty string, which
// JoinedReadout leaves out.
template <typename... Values>
std::string Formatted(const char* format, Values... values) {
    char text[96];
    const int length = std::snprintf(text, sizeof text, format, values...);
    return length > 0 ? std::string(text) : std::string();
}

// Frequency and note, two spaces apart; the note is left out where there is none.
std::string WithNote(const std::string& frequency, double hertz) {
    const std::string note = NoteText(hertz);
    return note.empty() ? frequency : frequency + "  " + note;
}

constexpr char PartGap[] = "  ";

// Tests low first, so with high below low the result may be high. PlaceReadout relies on its own
// later checks for that case, which std::clamp does not allow.
int32_t Clamped(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }

// Pointer offsets from its hot spot: clear of the arrow below and right of it,
// and a little gap on the other sides.
constexpr int32_t RightOffset = 14;
constexpr int32_t BelowOffset = 20;
constexpr int32_t OtherSideGap = 6;

}  // namespace

// Decimals follow the size: 50 reads "50.0 Hz", 440 "440 Hz" and 12500 "12.50 kHz".
std::string ReadoutFrequencyText(double hertz) {
    if (hertz < 100.0) return Formatted("%.1f Hz", hertz);
    if (hertz < 10000.0) return Formatted("%.0f Hz", hertz);
    return Formatted("%.2f kHz", hertz / 1000.0);
}

std::string DbfsText(float dbfs) {
    // Negated so that NaN reads as silence too.
    if (!(dbfs > -std::numeric_limits<float>::infinity())) return "-inf dBFS";
    // From 0.05 the value rounds to at least 0.1 and gets a plus; below that, zero reads "0.0
    // dBFS" without a sign.
    return Formatted(dbfs >= 0.05f ? "%+.1f dBFS" : "%.1f dBFS", double{dbfs});
}

std::string PeakLineText(const BlockPeak& peak) {
    // A frequency of zero, below zero or NaN counts as no peak.
    if (!(peak.Hertz > 0.0f)) return "Peak: -";
    return "Peak: " + WithNote(Formatted("%.1f Hz", double{peak.Hertz}), peak.Hertz) + PartGap + DbfsText(peak.Dbfs);
}

std::string LevelLineText(const MeterReading& reading) {
    const auto rms = static_cast<float>(RmsDbfs(reading));
    const auto peak = static_cast<float>(PeakDbfs(reading));
    std::string text = "Level: " + DbfsText(rms) + PartGap + "peak " + DbfsText(peak);
    // One side has to be a std::string, since two character arrays cannot be added.
    if (reading.Clipped) text += PartGap + std::string("clipped");
    return text;
}

// The place leads without a gap before it; empty parts take their gap with them.
std::string JoinedReadout(const ReadoutParts& parts) {
    std::string text = parts.Place;
    for (const std::string* part : {&parts.Note, &parts.Level, &parts.Peak, &parts.Age})
        if (!part->empty()) text += PartGap + *part;
    return text;
}

// Takes the parts by value, since it clears them one after another: peak, level, note, then age.
// The text is measured before each drop, so nothing goes that would have fitted. The place alone
// is returned even where it is wider than the room.
std::string FitReadout(ReadoutParts parts, int32_t width, const std::function<int32_t(const std::string&)>& measure) {
    // What goes first matters least beside the pointer's place.
    for (std::string* dropped : {&parts.Peak, &parts.Level, &parts.Note, &parts.Age}) {
        const std::string text = JoinedReadout(parts);
        if (measure(text) <= width) return text;
        dropped->clear();
    }
    return JoinedReadout(parts);
}

ReadoutParts SpectrumReadoutParts(const SpectrumReading& reading) {
    ReadoutParts parts;
    parts.Place = ReadoutFrequencyText(reading.Hertz);
    parts.Note = NoteText(reading.Hertz);
    // Below the floor the exact level is unknown, so the floor stands as a bound: 120 gives "<
    // -120 dBFS".
    parts.Level = reading.BelowFloor > 0 ? Formatted("< -%d dBFS", reading.BelowFloor) : DbfsText(reading.Dbfs);
    if (reading.HasTrace) parts.Peak = "peak " + DbfsText(reading.TraceDbfs);
    // A negative age means that there is none to show.
    if (reading.SecondsAgo >= 0.0) parts.Age = Formatted("%.1f s ago", reading.SecondsAgo);
    return parts;
}

std::string SpectrumReadoutText(const SpectrumReading& reading) { return JoinedReadout(SpectrumReadoutParts(reading)); }

ReadoutParts ScopeReadoutParts(const ScopeReading& reading) {
    // Signed share of full scale: a sample at minus half of it reads "-50 %".
    const double percent = 100.0 * reading.Sample / SampleFullScale;
    ReadoutParts parts;
    parts.Place = Formatted("%.2f ms", reading.Milliseconds);
    parts.Level = Formatted("%+.0f %%", percent);
    return parts;
}

std::string ScopeReadoutText(const ScopeReading& reading) { return JoinedReadout(ScopeReadoutParts(reading)); }

// Keeps the fraction, so the frequency also changes between two vertices: with an XStep of 2, 5
// pixels right of the first vertex gives 2.5. Held to the row's first and last vertex.
double PointerVertex(const ReadoutLayout& layout, int32_t x) {
    if (layout.Vertices <= 0 || layout.XStep <= 0) return 0.0;
    const double vertex = (x - layout.ClientRect.left - double{RowLeft}) / layout.XStep;
    return vertex < 0.0 ? 0.0 : (vertex > layout.Vertices - 1 ? layout.Vertices - 1 : vertex);
}

// Rows count upward while y grows downward, so row 0 lies RowBottom above the client's bottom
// edge. Outside the rows the result is -1.
int32_t SpectrogramRowAt(const ReadoutLayout& layout, int32_t y) {
    const int32_t row = layout.ClientRect.bottom - RowBottom - y;
    return row >= 0 && row < layout.RowCount ? row : -1;
}

int32_t ScopeSampleOffset(const ReadoutLayout& layout, int32_t x) {
    // Two samples a vertex, one a pixel.
    const int32_t last = layout.Vertices > 0 ? 2 * (layout.Vertices - 1) : 0;
    // A row of 513 vertices ends at offset 1024; a pointer beyond either end reads the sample at
    // that end.
    return Clamped(x - layout.ClientRect.left - RowLeft, 0, last);
}

double ScopeMilliseconds(const ReadoutLayout& layout, int32_t offset) {
    return layout.SampleRate > 0 ? 1000.0 * offset / layout.SampleRate : 0.0;
}

IntRect PlaceReadout(int32_t x, int32_t y, int32_t width, int32_t height, const IntRect& client,
                     int32_t dpi) {
    const int32_t gap = DpiScaled(OtherSideGap, dpi);
    int32_t left = x + DpiScaled(RightOffset, dpi);
    // Where the box would cross the right edge it flips to the pointer's left; the same goes for
    // the bottom edge and above. The clamps then handle a client with room on neither side.
    if (left + width > client.right) left = x - gap - width;
    int32_t top = y + DpiScaled(BelowOffset, dpi);
    if (top + height > client.bottom) top = y - gap - height;
    left = Clamped(left, client.left, client.right - width);
    top = Clamped(top, client.top, client.bottom - height);
    // A client narrower than the text keeps its start in view.
    if (left < client.left) left = client.left;
    // As with the left edge, a client lower than the box keeps the box's top in view.
    if (top < client.top) top = client.top;
    return {left, top, left + width, top + height};
}

ReadoutParts PointerReadoutParts(const ReadoutSource& source, int32_t x, int32_t y) {
    const ReadoutLayout& layout = source.Layout;
    if (RowModeOf(source.WorkMode) == RowMode::Scope) {
        const int32_t offset = ScopeSampleOffset(layout, x);
        // The offset counts from the trigger, the array from its own start. A place outside the
        // array reads as 0 instead of being looked up.
        const int32_t at = source.TriggerStart + offset;
        const bool inside = source.ScopeSamples != nullptr && at >= 0 && at < source.FftSize;
        return ScopeReadoutParts({ScopeMilliseconds(layout, offset), inside ? source.ScopeSamples[at] : 0});
    }
    const double vertex = PointerVertex(layout, x);
    SpectrumReading reading;
    reading.Hertz = FrequencyAtVertex(source.Axis, vertex);
    // Levels exist per whole vertex, so they use the rounded one while the frequency keeps the
    // fraction. Without vertices `nearest` is 0, and the tests against Vertices below prevent any
    // lookup.
    const auto nearest = static_cast<int32_t>(std::lround(vertex));
    const int32_t level = source.NewestLevels != nullptr && nearest < layout.Vertices ? source.NewestLevels[nearest] : 0;
    reading.Dbfs = DbfsOfKeptLevel(level, source.NewestFullScale, source.Levels);
    // On the dBFS scale a level of 0 stands for everything down there, so the text gives the floor
    // as a bound instead of a value.
    if (source.Levels.Scale == DbfsLevels && level <= 0) reading.BelowFloor = source.Levels.FloorDepth;
    if (source.TraceLevels != nullptr && RowModeOf(source.WorkMode) == RowMode::Waterfall && nearest < layout.Vertices) {
        reading.HasTrace = true;
        // Trace levels may come from rows with different full scales; where no scale per vertex is
        // given, the newest row's serves.
        const float fullScale = source.TraceFullScales != nullptr ? source.TraceFullScales[nearest] : source.NewestFullScale;
        reading.TraceDbfs = DbfsOfKeptLevel(source.TraceLevels[nearest], fullScale, source.Levels);
    }
    // Only the spectrogram's y picks a row in time; elsewhere the age stays out. The level shown
    // is still the newest row's, whichever row is pointed at.
    if (RowModeOf(source.WorkMode) == RowMode::Spectrogram && source.SecondsAgo) {
        const int32_t row = SpectrogramRowAt(layout, y);
        if (row >= 0) reading.SecondsAgo = source.SecondsAgo(row);
    }
    return SpectrumReadoutParts(reading);
}

std::string PointerReadoutText(const ReadoutSource& source, int32_t x, int32_t y) {
    return JoinedReadout(PointerReadoutParts(source, x, y));
}

int32_t ReadoutTextRoom(const IntRect& client, int32_t dpi) {
    // Padding counts on both sides. A tiny client can make this negative, and FitReadout given
    // such a width keeps just the place.
    return client.Width() - 2 * DpiScaled(ReadoutPadding, dpi);
}
