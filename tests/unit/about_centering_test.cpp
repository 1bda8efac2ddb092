/*
 * Checks CentredPosition against a table: each case gives a reference, a work area and a dialog
 * size, with the top-left corner expected. The corner is centred on the reference and then pulled
 * back inside the work area.
 */
#include "about/Centering.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    IntRect reference;
    IntRect workArea;
    int32_t width, height;
    int32_t x, y;
};

const IntRect Screen{0, 0, 1280, 1024};

// In the first case the owner's middle is (100 + 900) / 2 = 500, less half the width of 200 gives
// x 400. Past the right edge, 1400 - 150 = 1250 would overrun, so x becomes 1280 - 300 = 980.
const Case Cases[] = {
    {"centred on the owner", {100, 100, 900, 700}, Screen, 200, 100, 400, 350},
    {"centred on the work area", Screen, Screen, 266, 130, 507, 447},
    {"odd dialog sizes lose the half pixel", {100, 100, 901, 701}, Screen, 201, 101, 400, 350},
    {"owner past the left edge", {-700, 100, 100, 700}, Screen, 300, 100, 0, 350},
    {"owner past the right edge", {1000, 100, 1800, 700}, Screen, 300, 100, 980, 350},
    {"owner above the top", {100, -560, 900, 40}, Screen, 200, 100, 400, 0},
    {"owner below the bottom", {100, 900, 900, 1500}, Screen, 200, 100, 400, 924},
    {"owner in the top-left corner", {-400, -300, 100, 100}, Screen, 300, 200, 0, 0},
    {"owner in the bottom-right corner", {1200, 950, 1700, 1300}, Screen, 300, 200, 980, 824},
    {"work area not at the origin", {0, 0, 100, 100}, {40, 30, 1240, 994}, 200, 100, 40, 30},
    // (-3 + 0) / 2 is -1 when halving truncates toward zero; flooring would give -2.
    {"negative halving truncates toward zero", {-3, -5, 0, 0}, {-100, -100, 100, 100}, 1, 1, -1, -2},
    {"too wide for the work area keeps the left edge", {0, 0, 1280, 1024}, Screen, 1400, 100, 0, 462},
};

TEST(Centering, PlacesTheDialogOverItsReferenceInsideTheWorkArea) {
    for (const Case& c : Cases) {
        const IntPoint p = CentredPosition(c.reference, c.workArea, c.width, c.height);
        EXPECT_EQ(p.X, c.x) << c.what;
        EXPECT_EQ(p.Y, c.y) << c.what;
    }
}

}  // namespace
