/*
 * Works out which texels of the cache target a row's copies cover, which texels the screen shows,
 * and which ones to clear as rows scroll. PlaceOf turns a serial into an offset, and the copy
 * planners, ShowOrigin and the re-entering rectangles all derive from it, so they agree only when
 * given the same layout. The bounds functions measure a row as written at row 0; PlanCopies then
 * shifts that extent around the target and keeps the copies that land inside. No state is kept
 * here, and output vectors are cleared before they are filled.
 */
#include "render/core/CacheLayout.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The remainder takes the sign of the dividend, so a negative one is lifted by size: Wrap(-3, 800)
// goes from -3 to 797. A size of zero or less gives 0 instead of dividing by zero.
int32_t Wrap(int64_t value, int32_t size) {
    if (size <= 0) return 0;
    const int64_t rest = value % size;
    return static_cast<int32_t>(rest < 0 ? rest + size : rest);
}

// Geometry-space pixel rows [bottom, top) as target rows.
IntRect TargetRect(const CacheLayout& layout, int32_t left, int32_t bottom, int32_t right, int32_t top) {
    // Flipping y swaps the edges: at height 600 the bottom pixel row [0, 1) becomes target rows
    // [599, 600).
    return {left, layout.Height - top, right, layout.Height - bottom};
}

bool Empty(const IntRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles that do not overlap give crossed or equal edges, which Empty recognises.
IntRect Intersect(const IntRect& a, const IntRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

IntRect WholeTarget(const CacheLayout& layout) { return {0, 0, layout.Width, layout.Height}; }

// The pixels a copy's vertices can touch (target pixels).
IntRect CopyExtent(const CacheLayout& layout, const RowBounds& b, CachePoint shift) {
    const int32_t left = static_cast<int32_t>(std::floor(b.Left)) + shift.X;
    // The right and top edges are exclusive, so one more pixel keeps the one the rounded-up edge
    // may touch.
    const int32_t right = static_cast<int32_t>(std::ceil(b.Right)) + shift.X + 1;
    const int32_t bottom = static_cast<int32_t>(std::floor(b.Bottom)) + shift.Y;
    const int32_t top = static_cast<int32_t>(std::ceil(b.Top)) + shift.Y + 1;
    return TargetRect(layout, left, bottom, right, top);
}

// Points of a row (as at row 0) beyond the screen's top or right edge are never
// shown, as the rows only move up and right; points further below or left than
// a screen's size never reach it. So no copy is needed beyond those.
RowBounds Reachable(const CacheLayout& layout, RowBounds b) {
    const float w = static_cast<float>(layout.Width), h = static_cast<float>(layout.Height);
    b.Left = std::clamp(b.Left, -w, w);
    b.Right = std::clamp(b.Right, -w, w);
    b.Bottom = std::clamp(b.Bottom, -h, h);
    b.Top = std::clamp(b.Top, -h, h);
    return b;
}

// The bounds only decide whether a copy is needed; clipOf supplies the rectangle stored with it.
template <typename Clip>
void PlanCopies(const CacheLayout& layout, int64_t serial, const RowBounds& given, Clip clipOf,
                std::vector<RowCopy>& out) {
    out.clear();
    // Must come before Reachable, whose clamps need a positive range, and leaves no copies for an
    // empty target.
    if (layout.Width <= 0 || layout.Height <= 0) return;
    const RowBounds bounds = Reachable(layout, given);
    const CachePoint place = PlaceOf(layout, serial);
    // Place lies in [0, size) and the bounds within one size either way, so these shifts take in
    // each copy that can reach the target. At width 800 and place 799, a = 0 shows a row's first
    // column at the right edge and a = -1 shows the rest from column 0.
    for (int32_t a = -2; a <= 1; ++a)
        for (int32_t b = -2; b <= 1; ++b) {
            const CachePoint shift{place.X + a * layout.Width, place.Y + b * layout.Height};
            const IntRect extent = Intersect(CopyExtent(layout, bounds, shift), WholeTarget(layout));
            if (Empty(extent)) continue;
            const IntRect clip = clipOf(shift);
            if (Empty(Intersect(clip, extent))) continue;
            // The clip is stored whole, not cut down to the extent, so redrawing a changed part
            // uses the same clip as the full row.
            out.push_back({shift, clip});
        }
}

}  // namespace

CacheLayout CacheLayoutFor(int32_t width, int32_t height, RowMode mode) {
    CacheLayout layout;
    // Negative sizes become 0, for which Wrap returns 0 and PlanCopies plans nothing.
    layout.Width = std::max(width, 0);
    layout.Height = std::max(height, 0);
    layout.Step = mode == RowMode::Waterfall ? CachePoint{1, 1} : CachePoint{0, 1};
    return layout;
}

// Each newer serial sits one step lower, wrapping at the edge: at height 600, serial 1 lies at Y
// 599 and serial 600 is back at 0.
CachePoint PlaceOf(const CacheLayout& layout, int64_t serial) {
    return {Wrap(-serial * layout.Step.X, layout.Width), Wrap(-serial * layout.Step.Y, layout.Height)};
}

// In the spectrogram the levels only colour the row, so its height is just the margin around
// RowBottom. A count of zero or less gives all-zero bounds.
RowBounds SpectrumRowBounds(const int32_t* levels, int32_t count, RowMode mode) {
    RowBounds b;
    if (count <= 0) return b;
    b.Left = RowLeft - 1.0f;
    b.Right = RowLeft + RowStep * static_cast<float>(count - 1) + 1.0f;
    float low = 0.0f, high = 0.0f;
    if (mode == RowMode::Waterfall) {
        int32_t least = 1, most = 1;   // vertex 0 always uses the level 1
        for (int32_t i = 1; i < count; ++i) {
            least = std::min(least, levels[i]);
            most = std::max(most, levels[i]);
        }
        low = static_cast<float>(least) / LevelsPerPixel;
        high = static_cast<float>(most) / LevelsPerPixel;
    }
    b.Bottom = RowBottom + low - 1.0f;
    b.Top = RowBottom + high + 1.0f;
    return b;
}

bool ChangedRowBounds(const int32_t* before, const int32_t* now, int32_t count, RowMode mode, RowPalette palette,
                      RowBounds& out) {
    // A negative last also means that no change has been found yet; in that case out is left
    // untouched.
    int32_t first = count, last = -1;
    int32_t least = 0, most = 0;
    // Vertex 0 stands at a fixed level whatever its row holds.
    for (int32_t i = 1; i < count; ++i) {
        if (LooksTheSame(before[i], now[i], mode, palette)) continue;
        // Seeds the range from a real level, since starting from 0 would stretch the bounds down
        // to level 0.
        if (last < 0) least = most = now[i];
        // A moved vertex moves both segments that meet at it: if only vertex 4 of 10 changes,
        // vertices 3 to 5 are measured, in both drawings, so the old curve is covered as well as
        // the new.
        const int32_t from = i - 1, to = std::min(i + 1, count - 1);
        for (int32_t j = from; j <= to; ++j)
            for (const int32_t level : {LevelAt(before, j), LevelAt(now, j)}) {
                least = std::min(least, level);
                most = std::max(most, level);
            }
        first = std::min(first, from);
        last = std::max(last, to);
    }
    if (last < 0) return false;
    const bool waterfall = mode == RowMode::Waterfall;
    out.Left = RowLeft + RowStep * static_cast<float>(first) - 1.0f;
    out.Right = RowLeft + RowStep * static_cast<float>(last) + 1.0f;
    out.Bottom = RowBottom + (waterfall ? static_cast<float>(least) / LevelsPerPixel : 0.0f) - 1.0f;
    out.Top = RowBottom + (waterfall ? static_cast<float>(most) / LevelsPerPixel : 0.0f) + 1.0f;
    return true;
}

void PlanRowCopies(const CacheLayout& layout, int64_t serial, const RowBounds& bounds, std::vector<RowCopy>& out) {
    PlanCopies(layout, serial, bounds, [&](CachePoint) { return WholeTarget(layout); }, out);
}

void PlanClippedRowCopies(const CacheLayout& layout, int64_t serial, int32_t age, const RowBounds& bounds,
                          std::vector<RowCopy>& out) {
    // The copy's texels that show the screen: the screen moved by the copy's
    // shift less the row's own step from row 0.
    PlanCopies(layout, serial, bounds, [&](CachePoint shift) {
        // For 800 columns in the waterfall, serial 5 at age 2 has place 795. The copy shifted by
        // 795 starts the screen at 793 and is clipped to columns 793 to 799; the copy shifted by
        // -5 gets columns 0 to 792.
        const int32_t left = shift.X - age * layout.Step.X;
        const int32_t bottom = shift.Y - age * layout.Step.Y;
        return Intersect(TargetRect(layout, left, bottom, left + layout.Width, bottom + layout.Height),
                         WholeTarget(layout));
    }, out);
}

CachePoint ShowOrigin(const CacheLayout& layout, int64_t newest) {
    const CachePoint place = PlaceOf(layout, newest);
    // Y changes sign because places count upward and texels downward: at height 600, place 599
    // gives texel row 1.
    return {place.X, Wrap(-static_cast<int64_t>(place.Y), layout.Height)};
}

void PlanShowParts(const CacheLayout& layout, int64_t newest, std::vector<ShowPart>& out) {
    out.clear();
    const CachePoint origin = ShowOrigin(layout, newest);
    const int32_t w = layout.Width, h = layout.Height;
    // The screen splits where the texels wrap. With width 800 and origin 799, screen column 0
    // shows texel 799 and the others start again at texel 0; with origin 0 the second part is
    // empty and dropped.
    const int32_t splitX = w - origin.X, splitY = h - origin.Y;
    for (const auto& [left, right, texelX] : {std::tuple{0, splitX, origin.X}, std::tuple{splitX, w, 0}})
        for (const auto& [top, bottom, texelY] : {std::tuple{0, splitY, origin.Y}, std::tuple{splitY, h, 0}}) {
            const IntRect screen{left, top, right, bottom};
            if (!Empty(screen)) out.push_back({screen, {texelX, texelY}});
        }
}

IntRect ReenteringRow(const CacheLayout& layout, int64_t newest) {
    const CachePoint origin = ShowOrigin(layout, newest);
    // The bottom screen row is height - 1 below the origin, wrapped: at height 600 and origin row
    // 1 it is texel row 0.
    const int32_t row = Wrap(static_cast<int64_t>(layout.Height) - 1 + origin.Y, layout.Height);
    return {0, row, layout.Width, row + 1};
}

IntRect ReenteringColumn(const CacheLayout& layout, int64_t newest) {
    if (layout.Step.X == 0) return {};
    const CachePoint origin = ShowOrigin(layout, newest);
    return {origin.X, 0, origin.X + 1, layout.Height};
}

// 800 / 65536 is four 65536ths of the 200-unit depth range. Index 16000 gives 100 - 195.3125 =
// -95.3125, still inside the near plane.
float CacheRowZ(int64_t index) {
    return 100.0f - static_cast<float>(index) * (800.0f / 65536.0f);
}
