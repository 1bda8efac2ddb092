// The kept-rows rebuild against the straightforward one: after every step of many
// sequences of blocks, colour and mode changes, clears, resizes and lost buffers,
// the frame draws the same strips in the same order, every vertex at the same place
// (after its row's translation) within 1e-3 pixel and in the same colour bit for
// bit. The twin program advances the display epoch where the real one does: in a
// device restore and in a clear.

#include "render/DeviceSizes.h"
#include "render/RowRing.h"
#include "state/DisplayModes.h"
#include "tests/unit/geometry_memory_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>

namespace {

// A small stand-in for the program: its settings, the analysis output, and two
// sets of row buffers and histories, one per rebuild.
struct TwinGeometry {
    int32_t FftSize;
    RowSetup Setup;
    std::vector<float> Spectrum;
    std::vector<int32_t> Scope;

    MemoryRowStore StraightStore{0, 0};
    std::vector<int32_t> StraightHistory;

    MemoryRowStore RingStore{0, 0};
    std::vector<int32_t> RingHistory;
    RowRing Ring;

    explicit TwinGeometry(int32_t fftSize, int32_t width, int32_t height, int32_t workMode)
        : FftSize(fftSize), Spectrum(fftSize, 0.0f), Scope(fftSize, 0) {
        Setup.WorkMode = workMode;
        Setup.FftSize = fftSize;
        Resize(width, height);
    }

    // What a device restore does: fresh zero-filled buffers for the client size, a
    // zeroed history and a new epoch.
    void Resize(int32_t width, int32_t height) {
        Setup.ClientRect = {0, 0, width, height};
        Setup.RowCount = RowCountFor(height);
        Setup.Vertices = VerticesPerRowFor(width, FftSize);
        const int32_t length = std::max(Setup.Vertices, 0);
        StraightStore.Resize(Setup.RowCount, length);
        RingStore.Resize(Setup.RowCount, length);
        StraightHistory.assign(static_cast<size_t>(Setup.RowCount) * FftSize, 0);
        RingHistory.assign(static_cast<size_t>(Setup.RowCount) * FftSize, 0);
        ++Setup.Epoch;
    }

    void RestoreAtTheSameSize() { Resize(Setup.ClientRect.right, Setup.ClientRect.bottom); }

    // The mode-change step: install the mode and clear the arrays, which advances
    // the epoch.
    void ModeChange(int32_t mode) {
        Setup.WorkMode = mode;
        std::fill(Spectrum.begin(), Spectrum.end(), 0.0f);
        std::fill(Scope.begin(), Scope.end(), 0);
        std::fill(StraightHistory.begin(), StraightHistory.end(), 0);
        std::fill(RingHistory.begin(), RingHistory.end(), 0);
        ++Setup.Epoch;
    }

    // A slot left without a buffer: a failed creation, or the device letting go.
    void MakeMissing(int32_t slot) {
        if (slot >= static_cast<int32_t>(StraightStore.Missing.size())) return;
        StraightStore.Missing[slot] = true;
        RingStore.Missing[slot] = true;
    }

    // A reset that failed: every buffer released, History as it was.
    void LoseEveryBuffer() {
        for (int32_t slot = 0; slot < static_cast<int32_t>(StraightStore.Missing.size()); ++slot)
            MakeMissing(slot);
    }

    void Build() {
        BuildRowsStraight(Setup, Spectrum.data(), Scope.data(), StraightHistory, StraightStore);
        BuildRows(Ring, Setup, Spectrum.data(), Scope.data(), RingHistory, RingStore);
    }
};

// An empty string when both rebuilds draw the same frame, else the first
// difference. Strips of buffers that were never written draw nothing wherever they
// lie; the kept rows cannot tell them from rows kept through a clear (the epoch only
// says that one of the two happened), so their place is not compared. blankStrips
// counts them.
std::string CompareFrames(const TwinGeometry& twin, int32_t* blankStrips = nullptr) {
    std::vector<RowDraw> straight, ring;
    PlanRowDrawsStraight(twin.Setup, twin.StraightStore, straight);
    PlanRowDraws(twin.Ring, twin.Setup, twin.RingStore, ring);
    const int32_t n = BoundedSetup(twin.Setup).Vertices;
    std::ostringstream why;
    if (straight.size() != ring.size()) {
        why << "strips " << straight.size() << " vs " << ring.size();
        return why.str();
    }
    if (blankStrips) *blankStrips = 0;
    for (size_t s = 0; s < straight.size(); ++s) {
        const LineVertex* a = twin.StraightStore.Row(straight[s].Buffer).data();
        const LineVertex* b = twin.RingStore.Row(ring[s].Buffer).data();
        if (NeverWritten(a, n) && NeverWritten(b, n)) {
            if (blankStrips) ++*blankStrips;
            continue;
        }
        for (int32_t i = 0; i < n; ++i) {
            const float ax = a[i].x + straight[s].ShiftX, ay = a[i].y + straight[s].ShiftY;
            const float bx = b[i].x + ring[s].ShiftX, by = b[i].y + ring[s].ShiftY;
            const bool near = std::fabs(ax - bx) <= 1e-3f && std::fabs(ay - by) <= 1e-3f && a[i].z == b[i].z;
            if (!near || a[i].diffuse != b[i].diffuse) {
                why << "strip " << s << " vertex " << i << ": (" << ax << ", " << ay << ", " << a[i].z
                    << ") 0x" << std::hex << a[i].diffuse << std::dec << " vs (" << bx << ", " << by << ", "
                    << b[i].z << ") 0x" << std::hex << b[i].diffuse;
                return why.str();
            }
        }
    }
    return {};
}

// The used entries of every history row, in row order, must agree too.
std::string CompareHistories(const TwinGeometry& twin) {
    const RowSetup s = BoundedSetup(twin.Setup);
    if (twin.Ring.RowCount >= 0 && twin.Ring.RowCount != s.RowCount) return {};   // not built at this size yet
    for (int32_t r = 0; r < s.RowCount; ++r) {
        const int32_t* a = twin.StraightHistory.data() + static_cast<size_t>(r) * twin.FftSize;
        const int32_t* b =
            twin.RingHistory.data() + static_cast<size_t>(HistoryRowOf(twin.Ring, r)) * twin.FftSize;
        if (!std::equal(a, a + s.Vertices, b)) return "history row " + std::to_string(r);
    }
    return {};
}

// ---- block contents ------------------------------------------------------------------

void RandomBlock(TwinGeometry& twin, std::mt19937& random) {
    std::uniform_int_distribution<int32_t> kind(0, 5);
    std::uniform_real_distribution<float> level(0.0f, 262000.0f);
    std::uniform_int_distribution<int32_t> sample(-32768, 32767);
    const int32_t k = kind(random);
    for (int32_t i = 0; i < twin.FftSize; ++i) {
        const float x = static_cast<float>(i);
        switch (k) {
        case 0: twin.Spectrum[i] = level(random); break;                                 // noise
        case 1: twin.Spectrum[i] = 0.0f; break;                                          // silence
        case 2: twin.Spectrum[i] = 250000.0f / (1.0f + std::fabs(x - 40.0f)); break;     // one peak
        case 3: twin.Spectrum[i] = random() % 3 == 0 ? 0.0f : level(random); break;      // sparse
        case 4: twin.Spectrum[i] = 0.4f + static_cast<float>(i % 7); break;              // tiny levels
        default: twin.Spectrum[i] = -1.0f * static_cast<float>(i % 5); break;            // negative
        }
        switch (k % 3) {
        case 0: twin.Scope[i] = sample(random); break;
        case 1: twin.Scope[i] = static_cast<int32_t>(16000.0f * std::sin(x * 0.05f + 1.0f)); break;
        default: twin.Scope[i] = i < twin.FftSize - 3 ? 0 : -20000; break;   // late crossing
        }
    }
}

// ---- the sequences ---------------------------------------------------------------------

struct Size {
    int32_t width, height;
};

// Client areas from the smallest that draws anything to a few hundred rows, with a
// row length past the history row (clamped) among them.
const Size Sizes[] = {{64, 40}, {30, 3}, {24, 2}, {21, 50}, {250, 120}, {620, 30}, {100, 1}, {41, 11}};

void RunSequence(uint32_t seed, int32_t steps) {
    std::mt19937 random(seed);
    auto pick = [&](int32_t bound) { return static_cast<int32_t>(random() % bound); };
    const Size first = Sizes[pick(std::size(Sizes))];
    TwinGeometry twin(256, first.width, first.height, pick(3));
    twin.Build();   // the start-up build

    for (int32_t step = 0; step < steps; ++step) {
        const int32_t what = pick(100);
        std::string done;
        if (what < 55) {
            RandomBlock(twin, random);
            twin.Build();
            done = "block";
        } else if (what < 65) {
            twin.Setup.ColorMode = pick(5) - 1;   // includes values outside 0..2
            done = "colour";
        } else if (what < 75) {
            // The space bar: next mode, cleared arrays, and the rebuild in the same step.
            const int32_t next[] = {2, 0, 1};
            twin.ModeChange(next[std::clamp(twin.Setup.WorkMode, 0, 2)]);
            twin.Build();
            done = "mode switch";
        } else if (what < 80) {
            twin.Setup.WorkMode = pick(5) - 1;   // a mode set without a clear (settings, 3, -1)
            done = "mode set";
        } else if (what < 85) {
            twin.ModeChange(twin.Setup.WorkMode);   // the C key: clear, then rebuild at once
            twin.Build();
            done = "clear";
        } else if (what < 90) {
            // A reset that failed: no buffers, then the mode-change step; the blocks
            // that follow find nothing to write until a reset succeeds.
            twin.LoseEveryBuffer();
            twin.ModeChange(twin.Setup.WorkMode);
            twin.Build();
            done = "failed reset";
        } else {
            // A resize: reset, mode-change step and the rebuild, all in one idle step.
            const Size size = Sizes[pick(std::size(Sizes))];
            if (pick(3) == 0)
                twin.RestoreAtTheSameSize();   // restored from minimised
            else
                twin.Resize(size.width, size.height);
            // Now and then some buffers could not be made.
            for (int32_t gaps = pick(3) == 0 ? 1 + pick(4) : 0; gaps > 0; --gaps)
                twin.MakeMissing(pick(std::max(twin.Setup.RowCount, 1)));
            twin.ModeChange(twin.Setup.WorkMode);
            twin.Build();
            done = "resize";
        }
        const std::string frame = CompareFrames(twin);
        ASSERT_EQ(frame, "") << "seed " << seed << " step " << step << " after " << done;
        const std::string history = CompareHistories(twin);
        ASSERT_EQ(history, "") << "seed " << seed << " step " << step << " after " << done;
    }
}

TEST(RowRing, DrawsWhatTheStraightRebuildDraws) {
    for (uint32_t seed = 1; seed <= 60; ++seed) RunSequence(seed, 150);
}

// Structured: one mode and scheme at a time, long enough for every row to scroll out.
TEST(RowRing, LongRunsInEveryModeAndScheme) {
    std::mt19937 random(7);
    for (int32_t mode : {0, 1, 2, 3}) {
        for (int32_t scheme : {0, 1, 2}) {
            TwinGeometry twin(512, 120, 40, mode);
            twin.Setup.ColorMode = scheme;
            for (int32_t block = 0; block < 90; ++block) {
                RandomBlock(twin, random);
                twin.Build();
                ASSERT_EQ(CompareFrames(twin), "") << "mode " << mode << " scheme " << scheme
                                                   << " block " << block;
            }
        }
    }
}

// A 4K-wide client area, where the waterfall's muted colours reach the top of
// their range toward the right edge: both rebuilds hold them there alike.
TEST(RowRing, WideWaterfallAgreesWithTheStraightRebuild) {
    std::mt19937 random(13);
    for (int32_t scheme : {RedScheme, GreenScheme, BlueScheme}) {
        TwinGeometry twin(8192, 3840, 12, 1);
        twin.Setup.ColorMode = scheme;
        for (int32_t block = 0; block < 14; ++block) {
            std::uniform_real_distribution<float> loud(200000.0f, 262000.0f);
            for (float& level : twin.Spectrum) level = loud(random);
            twin.Build();
            ASSERT_EQ(CompareFrames(twin), "") << "scheme " << scheme << " block " << block;
        }
    }
}

TEST(RowRing, FullSizeWindowOverAFewBlocks) {
    std::mt19937 random(11);
    TwinGeometry twin(8192, 800, 600, 1);
    for (int32_t block = 0; block < 4; ++block) {
        RandomBlock(twin, random);
        twin.Build();
        ASSERT_EQ(CompareFrames(twin), "") << block;
        ASSERT_EQ(CompareHistories(twin), "") << block;
    }
    twin.Setup.WorkMode = 0;
    twin.Build();
    ASSERT_EQ(CompareFrames(twin), "");
}

int32_t WritesSince(const std::vector<int32_t>& before, const MemoryRowStore& store) {
    int32_t writes = 0;
    for (size_t p = 0; p < before.size(); ++p) writes += store.Writes[p] - before[p];
    return writes;
}

// The point of the ring: a block rewrites one row (two in the waterfall, where the
// previous newest row loses its solid colour), not all of them.
TEST(RowRing, ABlockWritesOnlyTheRowsThatChange) {
    struct Case {
        int32_t mode;
        int32_t writesPerBlock;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 2}}) {
        TwinGeometry twin(256, 120, 40, c.mode);
        twin.Build();
        twin.Build();
        const auto before = twin.RingStore.Writes;
        twin.Build();
        EXPECT_EQ(WritesSince(before, twin.RingStore), c.writesPerBlock) << "mode " << c.mode;
    }
}

// What rewrites every row once, after which a block is back to its one row.
TEST(RowRing, ChangesRewriteEveryRowOnce) {
    struct Case {
        const char* what;
        void (*change)(TwinGeometry&);
    };
    const Case cases[] = {
        {"scheme", [](TwinGeometry& t) { t.Setup.ColorMode = 2; }},
        {"mode set", [](TwinGeometry& t) { t.Setup.WorkMode = 1; }},
        {"clear", [](TwinGeometry& t) { t.ModeChange(0); }},
        // The epoch alone, History untouched: the program's word is all it takes.
        {"new epoch", [](TwinGeometry& t) { ++t.Setup.Epoch; }},
        {"oscilloscope between",
         [](TwinGeometry& t) {
             t.Setup.WorkMode = 2;
             t.Build();
             t.Setup.WorkMode = 0;
         }},
    };
    std::mt19937 random(9);
    for (const Case& c : cases) {
        TwinGeometry twin(256, 120, 40, 0);
        for (int32_t block = 0; block < 3; ++block) {
            RandomBlock(twin, random);
            twin.Build();
        }
        c.change(twin);
        auto before = twin.RingStore.Writes;
        RandomBlock(twin, random);
        twin.Build();
        EXPECT_EQ(WritesSince(before, twin.RingStore), twin.Setup.RowCount) << c.what;
        EXPECT_EQ(CompareFrames(twin), "") << c.what;
        before = twin.RingStore.Writes;
        RandomBlock(twin, random);
        twin.Build();
        EXPECT_EQ(WritesSince(before, twin.RingStore), twin.Setup.WorkMode == 1 ? 2 : 1) << c.what;
        EXPECT_EQ(CompareFrames(twin), "") << c.what;
    }
}

// A buffer that could not be locked holds stale rows for a while; one good build
// later both rebuilds agree again.
TEST(RowRing, RecoversFromAFailedLock) {
    std::mt19937 random(3);
    for (int32_t mode : {0, 1}) {
        TwinGeometry twin(256, 60, 20, mode);
        for (int32_t block = 0; block < 5; ++block) {
            RandomBlock(twin, random);
            twin.Build();
        }
        for (int32_t slot = 0; slot < twin.Setup.RowCount; ++slot) {
            twin.StraightStore.Locked[slot] = true;
            twin.RingStore.Locked[slot] = true;
            RandomBlock(twin, random);
            twin.Build();
            twin.StraightStore.Locked[slot] = false;
            twin.RingStore.Locked[slot] = false;
            RandomBlock(twin, random);
            twin.Build();
            ASSERT_EQ(CompareFrames(twin), "") << "mode " << mode << " slot " << slot;
        }
    }
}

// A clear restarts the rows however the loud and silent rows lie: the newest row
// silent and older ones loud, loud rows about to scroll out, all silent.
TEST(RowRing, AClearRestartsTheRowsWhereverTheLevelsLie) {
    const char* const patterns[] = {"L", "LS", "LSSSSS", "LSSSSSS", "LSSSSSSS", "SLSLS", "SSSS",
                                    "LLLLLLLLL", "SSSSSSSL", "LSSSSSSSSSSL"};
    for (const char* pattern : patterns) {
        for (int32_t mode : {0, 1}) {
            TwinGeometry twin(64, 60, 8, mode);   // 7 rows
            for (const char* p = pattern; *p; ++p) {
                for (int32_t i = 0; i < twin.FftSize; ++i)
                    twin.Spectrum[i] = *p == 'L' ? 1000.0f + static_cast<float>(i) : 0.0f;
                twin.Build();
            }
            twin.ModeChange(mode);
            twin.Build();
            EXPECT_EQ(CompareFrames(twin), "") << pattern << " mode " << mode;
            EXPECT_EQ(CompareHistories(twin), "") << pattern << " mode " << mode;
        }
    }
}

// Through the oscilloscope and back, the frames drawn before the next block show
// the spectrum rows the buffers still hold, each where it was, and the two
// oscilloscope rows untranslated. After a restore in the oscilloscope the other
// buffers are blank and draw nothing; either way the next block draws alike.
TEST(RowRing, RowsKeptThroughTheOscilloscope) {
    std::mt19937 random(5);
    for (const bool restore : {false, true}) {
        for (int32_t mode : {0, 1}) {
            TwinGeometry twin(256, 60, 20, mode);   // 18 rows
            for (int32_t block = 0; block < 6; ++block) {
                RandomBlock(twin, random);
                twin.Build();
            }
            twin.ModeChange(2);   // the space bar
            RandomBlock(twin, random);
            twin.Build();
            if (restore) {
                twin.RestoreAtTheSameSize();
                twin.ModeChange(2);
                twin.Build();
            }
            twin.ModeChange(mode);   // drawn before the next block arrives
            int32_t blank = -1;
            ASSERT_EQ(CompareFrames(twin, &blank), "") << mode << " " << restore;
            EXPECT_EQ(blank, restore ? twin.Setup.RowCount - 2 : 0) << mode << " " << restore;
            RandomBlock(twin, random);
            twin.Build();
            ASSERT_EQ(CompareFrames(twin, &blank), "") << mode << " " << restore;
            EXPECT_EQ(blank, 0);
        }
    }
}

// Slots without a buffer hand the work to the straightforward rebuild; once a
// restore makes them all, the ring takes over again. The program only loses buffers
// all at once or makes fresh ones in a new epoch; here a few go in mid-run, with no
// new epoch, so History must be put back in its plain order for the hand-over
// (frames compared after each build: until then the kept rows' buffers draw as
// the straightforward rebuild places them).
TEST(RowRing, MissingBuffersHandOverToTheStraightRebuildAndBack) {
    std::mt19937 random(13);
    for (int32_t mode : {0, 1, 2}) {
        TwinGeometry twin(256, 60, 20, mode);
        for (int32_t block = 0; block < 7; ++block) {
            RandomBlock(twin, random);
            twin.Build();
        }
        for (int32_t slot : {0, 4, twin.Setup.RowCount - 1}) twin.MakeMissing(slot);
        for (int32_t block = 0; block < 4; ++block) {
            RandomBlock(twin, random);
            twin.Build();
            ASSERT_EQ(CompareFrames(twin), "") << "mode " << mode << " block " << block;
            ASSERT_EQ(CompareHistories(twin), "") << "mode " << mode << " block " << block;
        }
        std::vector<RowDraw> draws;
        PlanRowDraws(twin.Ring, twin.Setup, twin.RingStore, draws);
        ASSERT_EQ(draws.size(), mode == 2 ? 1u : static_cast<size_t>(twin.Setup.RowCount - 3));

        // A failed reset: nothing to draw or write, the history still moves on.
        twin.LoseEveryBuffer();
        twin.ModeChange(mode);
        for (int32_t block = 0; block < 3; ++block) {
            RandomBlock(twin, random);
            twin.Build();
            ASSERT_EQ(CompareFrames(twin), "") << "mode " << mode;
            ASSERT_EQ(CompareHistories(twin), "") << "mode " << mode;
        }
        PlanRowDraws(twin.Ring, twin.Setup, twin.RingStore, draws);
        EXPECT_TRUE(draws.empty());

        twin.RestoreAtTheSameSize();
        twin.ModeChange(mode);
        twin.Build();
        ASSERT_EQ(CompareFrames(twin), "") << "mode " << mode;
        for (int32_t block = 0; block < 3; ++block) {
            const auto before = twin.RingStore.Writes;
            RandomBlock(twin, random);
            twin.Build();
            EXPECT_EQ(WritesSince(before, twin.RingStore), mode == 0 ? 1 : 2) << "mode " << mode;
            ASSERT_EQ(CompareFrames(twin), "") << "mode " << mode;
            ASSERT_EQ(CompareHistories(twin), "") << "mode " << mode;
        }
    }
}

TEST(RowRing, FreshBuffersBeforeTheFirstBuildDrawAsTheyAre) {
    TwinGeometry twin(256, 60, 20, 1);
    EXPECT_EQ(CompareFrames(twin), "");
    std::vector<RowDraw> draws;
    PlanRowDraws(twin.Ring, twin.Setup, twin.RingStore, draws);
    ASSERT_EQ(static_cast<int32_t>(draws.size()), twin.Setup.RowCount);
    EXPECT_EQ(draws.front().Buffer, twin.Setup.RowCount - 1);
    EXPECT_EQ(draws.back().Buffer, 0);
}

}  // namespace
