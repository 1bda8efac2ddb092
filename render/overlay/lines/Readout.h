#pragma once
// What the overlay reads out: the pointer's readout next to the pointer, and
// the peak and hold lines under the status line. Texts and places only, as
// arithmetic over the rows' layout (render/core/RowLayout.h). Portable.
//
// Formats: "1000 Hz  B5 +21 cents  -42.1 dBFS" over the spectrum, with
// "  peak -3.2 dBFS" while the waterfall shows a peak trace and "  4.1 s ago" in
// the spectrogram; "7.25 ms  +48 %" over the oscilloscope;
// "Peak: 1000.0 Hz  B5 +21 cents  -6.0 dBFS" or "Peak: -"; the level meter's
// line "Level: -18.3 dBFS  peak -12.0 dBFS", with "  clipped" after it while a
// clip is held. A readout wider than the client is shortened (FitReadout).

#include "analysis/spectrum/SpectrumSteps.h"
#include "render/core/FrequencyAxis.h"
#include "render/core/LevelScale.h"
#include "render/core/RowLayout.h"
#include "state/AnalysisOutput.h"
#include "state/values/Dpi.h"
#include "state/values/IntRect.h"

#include <cstdint>
#include <functional>
#include <string>

inline constexpr char HoldLineText[] = "Held - 'p' to go on";
inline constexpr double SampleFullScale = 32768.0;

// One decimal below 100 Hz, whole hertz below 10 kHz, kHz with two decimals above.
std::string ReadoutFrequencyText(double hertz);
// A level in dBFS with one decimal ("-42.1 dBFS", "+0.2 dBFS"); "-inf dBFS"
// for silence.
std::string DbfsText(float dbfs);
// "Peak: 1000.0 Hz  B5 +21 cents  -6.0 dBFS"; "Peak: -" for NoPeak.
std::string PeakLineText(const BlockPeak& peak);
// The level meter's line for a reading (analysis/meter/LevelMeter.h).
std::string LevelLineText(const MeterReading& reading);

// A readout's parts, joined two spaces apart (Place, Note, Level, Peak, Age);
// empty ones are left out.
struct ReadoutParts {
    std::string Place;  // the frequency, or the time after the trigger
    std::string Note;   // the note nearest the frequency, if any
    std::string Level;  // the level there, or the sample's share of full scale
    std::string Age;    // the age of the spectrogram row under the pointer, if any
    std::string Peak;   // the peak trace's level there, if one is shown; joined after Level
};
std::string JoinedReadout(const ReadoutParts& parts);
// The readout no wider than width as measure finds it: whole where it fits,
// otherwise without the peak, then without its level, then without its note as
// well, then without the row's age; the place alone is kept even where that does not fit.
std::string FitReadout(ReadoutParts parts, int32_t width, const std::function<int32_t(const std::string&)>& measure);

struct SpectrumReading {
    double Hertz = 0.0;        // at the pointer's x on the current axis
    float Dbfs = 0.0f;         // the newest row's level there
    // Set where the level lies at or below the dBFS scale's floor, which is
    // all that row can tell of it: the floor's depth in dB.
    int32_t BelowFloor = 0;
    // The peak trace's level there, while one is shown. On the automatic scale
    // it is read against the full scale of the line its peak came from.
    bool HasTrace = false;
    float TraceDbfs = 0.0f;
    double SecondsAgo = -1.0;  // of the row under the pointer; negative: not read
};
ReadoutParts SpectrumReadoutParts(const SpectrumReading& reading);
std::string SpectrumReadoutText(const SpectrumReading& reading);

struct ScopeReading {
    double Milliseconds = 0.0;   // after the trigger
    int32_t Sample = 0;
};
ReadoutParts ScopeReadoutParts(const ScopeReading& reading);
std::string ScopeReadoutText(const ScopeReading& reading);

// The layout the pointer is read against.
struct ReadoutLayout {
    IntRect ClientRect;
    int32_t Vertices = 0;    // of a row
    int32_t RowCount = 0;
    int32_t XStep = RowStep;
    int32_t SampleRate = 48000;
};

// The vertex of the newest row under client x, between vertices, held to the row.
double PointerVertex(const ReadoutLayout& layout, int32_t x);
// The row (0 the newest) of the spectrogram under client y, or -1 off the rows.
int32_t SpectrogramRowAt(const ReadoutLayout& layout, int32_t y);
// Samples after the trigger under client x (one a pixel), held to the trace.
int32_t ScopeSampleOffset(const ReadoutLayout& layout, int32_t x);
double ScopeMilliseconds(const ReadoutLayout& layout, int32_t offset);

// What the pointer is read from: the display's layout and settings and what the
// picture shows.
struct ReadoutSource {
    ReadoutLayout Layout;
    int32_t WorkMode = 1;
    FrequencyAxis Axis;   // the newest row's
    int32_t FftSize = 8192;
    const int32_t* NewestLevels = nullptr;   // Vertices levels of row 0
    const int32_t* TraceLevels = nullptr;    // Vertices levels of the waterfall's peak trace, if shown
    // The 0 dBFS magnitude each trace level is read against; null: row 0's.
    const float* TraceFullScales = nullptr;
    float NewestFullScale = 0.0f;            // row 0's 0 dBFS magnitude
    LevelScaleSetup Levels;                  // the scale row 0's levels were kept on
    // Seconds since row r was recorded, negative for a row that holds no record.
    std::function<double(int32_t)> SecondsAgo;
    const int32_t* ScopeSamples = nullptr;   // FftSize samples
    int32_t TriggerStart = 0;
};

// The readout for the pointer at client (x, y).
ReadoutParts PointerReadoutParts(const ReadoutSource& source, int32_t x, int32_t y);
std::string PointerReadoutText(const ReadoutSource& source, int32_t x, int32_t y);

// The readout stands on a dark backing this far beyond its text on every
// side, at 96 DPI.
inline constexpr int32_t ReadoutPadding = 4;
// The room a readout's text has in a client of that width: what the backing's
// padding leaves of it.
int32_t ReadoutTextRoom(const IntRect& client, int32_t dpi = BaseDpi);

// Where a readout of width x height goes for the pointer at (x, y): below and
// right of it, on its other side near the right or bottom edge, and inside the
// client area whatever the size.
// The offsets from the pointer are given at 96 DPI and scaled by dpi.
IntRect PlaceReadout(int32_t x, int32_t y, int32_t width, int32_t height, const IntRect& client,
                     int32_t dpi = BaseDpi);
