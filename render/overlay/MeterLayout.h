#pragma once
// The level meter's bar at the client's right edge: where it stands, how much
// of it is lit and where its peak tick is, from a reading
// (analysis/meter/LevelMeter.h). Client pixels, y downward. Portable.
//
// The bar spans the floor (at its bottom, level with row 0) to 0 dBFS (at its
// top), as high as the waterfall's newest curve can rise, so that its levels
// stand beside the curve's. It is as wide as a reader's eye wants it (scaled
// with the DPI); its height, like the rows', is not.

#include "analysis/spectrum/SpectrumSteps.h"
#include "render/core/RowLayout.h"
#include "state/AnalysisOutput.h"
#include "state/values/Dpi.h"
#include "state/values/IntRect.h"

#include <cstdint>

// At 96 DPI.
inline constexpr int32_t MeterWidth = 12;
inline constexpr int32_t MeterTickHeight = 2;
// The height of 0 dBFS above the bar's bottom: the waterfall's curve at the
// gain's ceiling.
inline constexpr int32_t MeterHeight = static_cast<int32_t>(SpectrumCeiling / LevelsPerPixel);
// The bar's floor on the automatic level scale.
inline constexpr double AutomaticMeterFloor = -120.0;

// The track is drawn opaque, so that the bar reads the same over any row.
inline constexpr uint32_t MeterTrackColour = 0xFF262626;
inline constexpr uint32_t MeterLitColour = 0xFF30D860;
inline constexpr uint32_t MeterClippedColour = 0xFFFF3030;
inline constexpr uint32_t MeterTickColour = 0xFFF0F0F0;
// A lit part that moved by fewer pixels than this owes no frame of its own.
inline constexpr int32_t MeterStillPixels = 2;

struct MeterPicture {
    IntRect Track;            // the whole bar; empty when the client has no room for it
    int32_t LitTop = 0;       // the lit part runs from here to Track.bottom
    IntRect Tick;             // the peak tick; empty for none (the peak at or below the floor)
    bool Clipped = false;     // lit in MeterClippedColour
    bool operator==(const MeterPicture&) const = default;
};

// The bar for reading in client at dpi, from floorDbfs (negative) to 0 dBFS:
// the lit part is the RMS, the tick the held sample peak, both held to the
// track.
MeterPicture LayoutMeter(const IntRect& client, int32_t dpi, double floorDbfs, const MeterReading& reading);

// Whether a screen that shows `drawn` owes a frame for `now`: for another
// track, clip colour or tick, or a lit part moved by MeterStillPixels or more.
// A move of a pixel waits for the next whole frame: a quiet room's noise
// wavers by about that from buffer to buffer, and a frame for each would cost
// far more than it shows.
bool MeterOwesFrame(const MeterPicture& drawn, const MeterPicture& now);
// The rows of the tracks, across their whole width, where the two differ;
// empty where they do not.
IntRect MeterChangedArea(const MeterPicture& drawn, const MeterPicture& now);
