/*
 * Checks when a pointer move ends the run and how coordinates come out of a packed message word.
 * The first test plays moves in order into one PointerRest per row, so an answer depends on the
 * position recorded earlier, and then looks at the record left behind. The second test feeds
 * packed values to PointerX and PointerY, which need no state.
 */
#include "saver/core/SaverPointer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Move {
    int32_t x;
    int32_t y;
    bool ends;
};

struct Case {
    const char* what;
    std::vector<Move> moves;   // from the start state, in order
    int32_t lastX;             // the record afterwards
    int32_t lastY;
};

TEST(SaverPointer, OnlyAMoveAwayFromTheFirstPositionEnds) {
    // In the last row the first move stores X as -1, which still counts as nothing seen. So (200,
    // 100) replaces the record without ending, and (201, 100) ends.
    const Case cases[] = {
        {"the first move only records", {{640, 512, false}}, 640, 512},
        {"moves at the same place change nothing",
         {{640, 512, false}, {640, 512, false}, {640, 512, false}}, 640, 512},
        {"one pixel to the right ends", {{640, 512, false}, {641, 512, true}}, 640, 512},
        {"one pixel up ends", {{640, 512, false}, {640, 511, true}}, 640, 512},
        {"an ending move leaves the record alone",
         {{10, 20, false}, {300, 400, true}, {10, 20, false}, {11, 20, true}}, 10, 20},
        {"a first position at the origin counts", {{0, 0, false}, {0, 1, true}}, 0, 0},
        {"negative positions count", {{-5, -7, false}, {-5, -7, false}, {-6, -7, true}}, -5, -7},
        {"-1 in the record still means none seen",
         {{-1, 30, false}, {200, 100, false}, {201, 100, true}}, 200, 100},
    };
    for (const Case& c : cases) {
        PointerRest rest;
        for (size_t i = 0; i < c.moves.size(); ++i) {
            const Move& m = c.moves[i];
            EXPECT_EQ(rest.MoveEndsRun(m.x, m.y), m.ends) << c.what << ", move " << i;
        }
        EXPECT_EQ(rest.X, c.lastX) << c.what;
        EXPECT_EQ(rest.Y, c.lastY) << c.what;
    }
}

TEST(SaverPointer, CoordinatesAreSignedSixteenBitWords) {
    struct Word {
        uint64_t lParam;
        int32_t x;
        int32_t y;
    };
    // X is the low 16 bits and Y the next 16, both sign-extended: 0x0001FFFE gives -2 and 1. The
    // last row shows that bits above the lower 32 are ignored.
    const Word cases[] = {
        {0x00000000, 0, 0},
        {0x02000280, 640, 512},
        {0xFFFFFFFF, -1, -1},
        {0x0001FFFE, -2, 1},
        {0x7FFF8000, -32768, 32767},
        {0x80007FFF, 32767, -32768},
        {0xDEADBEEF00050006ULL, 6, 5},
    };
    for (const Word& c : cases) {
        EXPECT_EQ(PointerX(c.lParam), c.x) << std::hex << c.lParam;
        EXPECT_EQ(PointerY(c.lParam), c.y) << std::hex << c.lParam;
    }
}

}  // namespace
