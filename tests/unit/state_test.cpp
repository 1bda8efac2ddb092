#include "state/AppState.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

// A fresh record, as the program holds it at load time.
TEST(AppState, StartsWithTheDocumentedValues) {
    const AppState& s = App;
    EXPECT_EQ(s.FftSize, 8192);
    EXPECT_EQ(s.SampleRate, 48000);
    EXPECT_EQ(s.HistoryRowStep.load(), 8192);
    EXPECT_EQ(s.WorkMode.load(), 1);
    EXPECT_EQ(s.RequestedMode, 1);
    EXPECT_EQ(s.LargeSpectrum.load(), 1);
    EXPECT_EQ(s.ColorMode, 0);
    EXPECT_EQ(s.TextLevel, 0);
    EXPECT_EQ(s.FrequencyScale, 0);
    EXPECT_EQ(s.ModeChangePending, 0);
    EXPECT_EQ(s.ResizePending, 0);
    EXPECT_EQ(s.AboutRequested, 0);
    const AnalysisOutputFields output = AppOutput();
    for (const auto* flag : {&output.GeometryDirty, &output.LiveDirty, &output.GeometryBusy})
        EXPECT_EQ(flag->load(), 0);
    EXPECT_EQ(s.MainWindow, nullptr);
    // A new renderer's own start values: device_test; its window's display's:
    // row_history_test.
    EXPECT_TRUE(s.Renderers.empty());
    EXPECT_TRUE(output.SpectrumLine.empty());
    EXPECT_TRUE(output.ScopeSamples.empty());
    EXPECT_STREQ(s.HelpText,
                 "Keyboard controls: 'space' - switch mode, 'c' - clear, 'w' - wide spectrum, "
                 "'h' - hide text, 's' - skin change, 'a' - about, 'l' - log scale, 'd' - dB scale, "
                 "'[' ']' - floor, 'i' - input, 'p' - hold, 't' - rows/s, 'f' - FFT size, 'v' - average, "
                 "'m' - peak hold");
    EXPECT_STREQ(s.WebShortcutName, "Web.url");
    EXPECT_EQ(std::strlen(s.ModuleDirectory), 0u);
    EXPECT_EQ(sizeof(s.ModuleDirectory), 260u);
}

TEST(AppState, SharedValuesAreLockFree32BitAtomics) {
    for (const std::atomic<int32_t>* shared : {&App.WorkMode, &App.LargeSpectrum,
                                               &AppOutput().GeometryDirty, &AppOutput().GeometryBusy}) {
        EXPECT_TRUE(shared->is_lock_free());
        EXPECT_EQ(sizeof(*shared), 4u);
    }
}

// A COM-like object that counts the references given back.
struct CountedObject {
    int Releases = 0;
    unsigned long Release() { return static_cast<unsigned long>(++Releases); }
};

TEST(Owned, GivesBackExactlyOnceWhateverWayTheOwnerEnds) {
    // Lives on the stack, and Release only counts, so the object can be owned again after it was
    // given back.
    CountedObject object;
    {
        Owned<CountedObject> owner = OwnCom(&object);
        Owned<CountedObject> moved = std::move(owner);
        EXPECT_TRUE(owner == nullptr);
        EXPECT_EQ(object.Releases, 0);
    }
    EXPECT_EQ(object.Releases, 1);   // by the destructor of the one holding it

    Owned<CountedObject> owner = OwnCom(&object);
    owner.reset();
    owner.reset();
    EXPECT_EQ(object.Releases, 2);   // reset gives it back once, an empty owner nothing
    EXPECT_TRUE(OwnCom<CountedObject>(nullptr) == nullptr);
}

TEST(Owned, ObjectsOfOurOwnAreDeleted) {
    // Static, because a local class cannot use an automatic variable of the function around it.
    static int destroyed = 0;
    struct Tracked {
        ~Tracked() { ++destroyed; }
    };
    { Owned<Tracked> owner = OwnNew(new Tracked); }
    Owned<Tracked> replaced = OwnNew(new Tracked);
    replaced = OwnNew(new Tracked);
    // One from the end of the block, one from the assignment; the third object is still owned
    // here.
    EXPECT_EQ(destroyed, 2);
}

// When the pointer's moves get a frame of their own: a refresh interval after
// the first move not yet shown, or, while live frames come, once the next one
// is overdue. Times in milliseconds after a made-up start.
namespace {

using Pacing = CPointerFramePacing;

Pacing::Clock::time_point At(double milliseconds) {
    return Pacing::Clock::time_point{} + std::chrono::hours(1) +
           std::chrono::duration_cast<Pacing::Clock::duration>(std::chrono::duration<double, std::milli>(milliseconds));
}

double MillisecondsOf(Pacing::Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - At(0)).count();
}

struct PacingCase {
    const char* What;
    double LiveFrame;               // a live frame presented then; negative: none
    std::vector<double> Moves;      // after it
    double Due;
};

const PacingCase PacingCases[] = {
    {"no live frame: a refresh interval after the first move", -1, {100, 101, 110}, 116.667},
    {"a live frame long ago", 0, {100, 105}, 116.667},
    {"just after a live frame: the next one, overdue", 100, {101, 102, 125}, 132.0},
    {"half-way to the next live frame", 100, {111}, 132.0},
    {"late after a live frame", 100, {120}, 136.667},
};

class PointerPacing : public testing::TestWithParam<PacingCase> {};

TEST_P(PointerPacing, AFrameForTheMovesAloneIsDueOnce) {
    const PacingCase& c = GetParam();
    Pacing pacing;
    EXPECT_FALSE(pacing.MovesOwed());
    if (c.LiveFrame >= 0) pacing.NoteFrame(At(c.LiveFrame), true);
    for (double move : c.Moves) pacing.NoteMove(At(move));
    ASSERT_TRUE(pacing.MovesOwed());
    EXPECT_NEAR(MillisecondsOf(pacing.Due()), c.Due, 0.01) << c.What;
    // Any frame shows them; a whole frame that is not a live one does not put
    // off the next moves' frame.
    pacing.NoteFrame(At(c.Moves.back() + 1), false);
    EXPECT_FALSE(pacing.MovesOwed());
    pacing.NoteMove(At(300));
    EXPECT_NEAR(MillisecondsOf(pacing.Due()), 316.667, 0.01) << c.What;
    pacing.Forget();
    EXPECT_FALSE(pacing.MovesOwed());
}

INSTANTIATE_TEST_SUITE_P(Moves, PointerPacing, testing::ValuesIn(PacingCases));

}  // namespace
