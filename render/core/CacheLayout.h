#pragma once
// Where the picture cache (render/device/cache/PictureCache.h) keeps its rows, as pure
// arithmetic.
//
// The cache is a render target of the client's size that is never scrolled. Each
// row is drawn once, at a place fixed by its serial number: the row that the
// straightforward drawing shows at row r of the newest serial S lies in the cache
// where the screen shows it, offset by Place(S) and wrapped around the target's
// edges. Place(s) = (-s * Step) mod size, Step (0, 1) in the spectrogram and (1, 1)
// in the waterfall, so the rows' places stay put while the window that the screen
// shows moves by one step per block. A row that crosses an edge of the target is
// drawn in up to four copies, each clipped (scissor) to the texels that show a
// point of the screen at the time, so nothing that today falls off the top or the
// right edge is drawn. Each block the texels that come back in at the bottom row
// and, in the waterfall, the left column of the screen are cleared: they held what
// scrolled off the top or the right.
//
// Coordinates: geometry space (pixels from the bottom-left corner, y upward) for
// places and shifts; target pixels (from the top-left corner, y downward, right
// and bottom exclusive) for clip and clear rectangles and for what the screen
// shows.

#include "render/core/RowGeometry.h"
#include "state/values/IntRect.h"

#include <cstdint>
#include <vector>

struct CachePoint {
    int32_t X = 0;
    int32_t Y = 0;
};

struct CacheLayout {
    int32_t Width = 0;
    int32_t Height = 0;
    CachePoint Step;   // from one row to the next older one
};

CacheLayout CacheLayoutFor(int32_t width, int32_t height, RowMode mode);

// Geometry-space offset of the row with this serial, each coordinate in [0, size).
CachePoint PlaceOf(const CacheLayout& layout, int64_t serial);

// A row's extent as written at row 0 (geometry space), with a pixel of margin.
struct RowBounds {
    float Left = 0, Right = 0, Bottom = 0, Top = 0;
};
RowBounds SpectrumRowBounds(const int32_t* levels, int32_t count, RowMode mode);
// The extent at row 0 of what differs between two drawings of row 0 of count
// vertices, before and now: the strip's segments on either side of each vertex
// that does not look the same (LooksTheSame), as they lay before and as they
// lie now, with the same margin. False when every vertex looks the same.
bool ChangedRowBounds(const int32_t* before, const int32_t* now, int32_t count, RowMode mode, RowPalette palette,
                      RowBounds& out);

// One copy of a row: its vertices as written at row 0, moved by Shift; drawn
// only inside Clip (target pixels).
struct RowCopy {
    CachePoint Shift;
    IntRect Clip;
};

// The copies of the row with this serial that reach into the target. With a
// screen clip (age = the row's current row number) each is clipped to the
// texels that show the screen now, and copies left empty are dropped; without,
// Clip is the whole target (the copies a row was drawn with, for drawing it again
// over its own pixels).
void PlanRowCopies(const CacheLayout& layout, int64_t serial, const RowBounds& bounds, std::vector<RowCopy>& out);
void PlanClippedRowCopies(const CacheLayout& layout, int64_t serial, int32_t age, const RowBounds& bounds,
                          std::vector<RowCopy>& out);

// The texel (target pixels) that the screen's top-left pixel shows while
// `newest` is the newest serial; the screen pixel (x, y) shows texel
// ((x + X) mod width, (y + Y) mod height).
CachePoint ShowOrigin(const CacheLayout& layout, int64_t newest);

// The screen as up to four rectangles of the target, for a device that cannot
// wrap texture coordinates: Screen is where a part lies on the screen, Texel the
// target pixel under its top-left corner.
struct ShowPart {
    IntRect Screen;
    CachePoint Texel;
};
void PlanShowParts(const CacheLayout& layout, int64_t newest, std::vector<ShowPart>& out);

// The target pixels that show the screen's bottom row and, where rows step
// sideways, its left column (an empty rectangle otherwise), once `newest` is the
// newest serial.
IntRect ReenteringRow(const CacheLayout& layout, int64_t newest);
IntRect ReenteringColumn(const CacheLayout& layout, int64_t newest);

// Depth of the rows. Each row drawn since the cache was last cleared has its own
// depth, nearer for newer rows, so that a row can be drawn again over exactly the
// pixels it still owns (depth test "equal"). Index 1 is the first row drawn after
// a clear; after CacheDepthRows rows the cache is cleared and drawn again.
inline constexpr int64_t CacheDepthRows = 16000;
// z (between the projection's near plane -100 and far plane 100) of row `index`:
// four steps of a 16-bit depth buffer apart, so that neighbours never round to
// the same depth.
float CacheRowZ(int64_t index);
