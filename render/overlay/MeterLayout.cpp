/*
 * Turns a level reading into the rectangles of a bar and compares two such pictures. LayoutMeter
 * maps the RMS and the peak to rows through PixelsAbove. MeterOwesFrame tells whether the change
 * is worth a frame, and MeterChangedArea gives the rows to repaint. Nothing is remembered here, so
 * the caller has to keep the picture it last drew.
 */
#include "render/overlay/MeterLayout.h"

#include "analysis/meter/LevelMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Pixels above the track's bottom for a level, held to the track: the floor
// and below at 0, 0 dBFS and above at its height.
int32_t PixelsAbove(double dbfs, double floorDbfs, int32_t height) {
    // Negated so that a NaN level also lands at 0. With a floor of -120 and a height of 200, -30
    // dBFS is a share of 0.75, 150 pixels.
    if (!(dbfs > floorDbfs)) return 0;
    const double share = std::min(1.0, (dbfs - floorDbfs) / -floorDbfs);
    return static_cast<int32_t>(std::lround(share * height));
}

bool Empty(const IntRect& r) { return r.Width() <= 0 || r.Height() <= 0; }

// An empty rectangle adds nothing; its corners would otherwise stretch the union.
IntRect Bounds(const IntRect& a, const IntRect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Rows top to bottom of a track, across its width.
IntRect TrackRows(const IntRect& track, int32_t top, int32_t bottom) { return {track.left, top, track.right, bottom}; }

}  // namespace

MeterPicture LayoutMeter(const IntRect& client, int32_t dpi, double floorDbfs, const MeterReading& reading) {
    MeterPicture picture;
    const int32_t bottom = client.bottom - RowBottom;
    const int32_t top = std::max(client.top, bottom - MeterHeight);
    const int32_t left = std::max(client.left, client.right - DpiScaled(MeterWidth, dpi));
    // The floor must be negative because PixelsAbove divides by -floorDbfs.
    if (bottom <= top || client.right <= left || !(floorDbfs < 0.0)) return picture;
    picture.Track = {left, top, client.right, bottom};
    const int32_t height = bottom - top;
    picture.LitTop = bottom - PixelsAbove(RmsDbfs(reading), floorDbfs, height);
    picture.Clipped = reading.Clipped;
    const double peak = PeakDbfs(reading);
    if (peak > floorDbfs) {
        const int32_t tick = std::min(height, DpiScaled(MeterTickHeight, dpi));
        const int32_t centre = bottom - PixelsAbove(peak, floorDbfs, height);
        // The tick is no higher than the track, so the upper limit stays at or below top's row, as
        // std::clamp requires.
        const int32_t tickTop = std::clamp(centre - tick / 2, top, bottom - tick);
        picture.Tick = {left, tickTop, client.right, tickTop + tick};
    }
    return picture;
}

// `drawn` must be the picture on screen, not the last one computed, or a slow drift of single
// pixels would never add up to a frame.
bool MeterOwesFrame(const MeterPicture& drawn, const MeterPicture& now) {
    if (drawn.Track != now.Track || drawn.Clipped != now.Clipped || drawn.Tick != now.Tick) return true;
    return std::abs(drawn.LitTop - now.LitTop) >= MeterStillPixels;
}

IntRect MeterChangedArea(const MeterPicture& drawn, const MeterPicture& now) {
    if (drawn.Track != now.Track) return Bounds(drawn.Track, now.Track);
    const IntRect& track = now.Track;
    IntRect area;
    // Another colour relights all of the lit part, and the lit top moved
    // between the two tops.
    if (drawn.Clipped != now.Clipped)
        area = TrackRows(track, std::min(drawn.LitTop, now.LitTop), track.bottom);
    else if (drawn.LitTop != now.LitTop)
        area = TrackRows(track, std::min(drawn.LitTop, now.LitTop), std::max(drawn.LitTop, now.LitTop));
    // Both ticks count: the old one is erased, the new one drawn.
    if (drawn.Tick != now.Tick) area = Bounds(Bounds(area, drawn.Tick), now.Tick);
    return area;
}
