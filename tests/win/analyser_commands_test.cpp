/*
 * Checks that key presses and command menu items change the shell's state as the command table
 * says. The state is global, in App and AppOutput(), so a typical test writes a full snapshot with
 * Install, sends one key through HandleCommandKey or one item through RunCommandMenuItem, and
 * compares what Current reads back. Tests that press a key or build a menu call ResetShellState
 * first, because nothing else separates them from the test before. Capture and picture calls go to
 * fakes, which record the calls, supply the source list and run hooks. The last test differs in
 * that it injects a real space bar press into the system.
 */
#include "shell/commands/CommandActions.h"
#include "shell/commands/CommandMenu.h"
#include "shell/commands/Commands.h"
#include "shell/loop/FrameLoop.h"
#include "capture/base/CaptureSource.h"
#include "state/AppState.h"
#include "tests/win/analyser_fakes_test.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <ostream>
#include <thread>

namespace {

// Every field a key command may touch.
struct CommandState {
    // The defaults are the starting state that the cases build on. Mode 1 is the waterfall, 0 the
    // spectrogram and 2 the scope. Field order matters: the cases use designated initialisers,
    // which must follow declaration order, and Current fills the fields by position.
    int32_t WorkMode = 1;
    // Space moves this field and leaves WorkMode alone, so the two differ until the idle step
    // installs the new mode.
    int32_t RequestedMode = 1;
    // Set by more than mode switches: clear, a new level scale or floor, a new row step and a new
    // input also set it, to restart the display empty in the mode already asked for.
    int32_t ModeChangePending = 0;
    int32_t GeometryDirty = 0;
    int32_t LargeSpectrum = 1;
    // 0 shows all text, 1 the labels only and 2 none; the H key steps through them in that order.
    int32_t TextLevel = 0;
    int32_t ColorMode = 0;
    int32_t AboutRequested = 0;
    int32_t FrameNeeded = 0;
    int32_t FrequencyScale = 0;
    // Set when the kept history has to be drawn again at another axis, as after W, L or F. Those
    // commands leave ModeChangePending alone, since that would empty the history.
    int32_t AxisChangePending = 0;
    int32_t PictureHeld = 0;
    int32_t LevelScale = 0;
    // Moves in steps of 10 between 40 and 160. From 120 one key gives 130 and the other 110; at
    // either end the key still counts as handled but changes nothing and asks for no restart.
    int32_t LevelFloor = 120;
    // T halves it and comes round: 8192, 4096, 2048, 1024, then 8192 again. A value outside that
    // series, such as 3000, goes to 8192.
    int32_t RowStep = 8192;
    // F doubles it and comes round: 4096, 8192, 16384, 32768, then 4096 again.
    int32_t TransformSize = 8192;
    // Compares every field, which lets one EXPECT_EQ also catch a command that changes a setting
    // it has no business with. A new field joins the comparison by itself, but Install, Current
    // and the printer need it added by hand.
    bool operator==(const CommandState&) const = default;
};

// Lets a failed comparison name each field and its value; without it googletest would print the
// struct as raw bytes.
std::ostream& operator<<(std::ostream& out, const CommandState& s) {
    return out << "{WorkMode " << s.WorkMode << ", RequestedMode " << s.RequestedMode
               << ", ModeChangePending " << s.ModeChangePending << ", GeometryDirty "
               << s.GeometryDirty << ", LargeSpectrum " << s.LargeSpectrum << ", TextLevel "
               << s.TextLevel << ", ColorMode " << s.ColorMode << ", AboutRequested "
               << s.AboutRequested << ", FrameNeeded " << s.FrameNeeded << ", FrequencyScale "
               << s.FrequencyScale << ", AxisChangePending " << s.AxisChangePending << ", PictureHeld " << s.PictureHeld
               << ", LevelScale " << s.LevelScale << ", LevelFloor " << s.LevelFloor << ", RowStep " << s.RowStep
               << ", TransformSize " << s.TransformSize << "}";
}

void Install(const CommandState& s) {
    // Only the snapshot's fields are written. App.Source and the fakes keep what they had, so
    // tests that depend on those set them separately.
    App.WorkMode = s.WorkMode;
    App.RequestedMode = s.RequestedMode;
    App.ModeChangePending = s.ModeChangePending;
    AppOutput().GeometryDirty = s.GeometryDirty;
    App.LargeSpectrum = s.LargeSpectrum;
    App.TextLevel = s.TextLevel;
    App.ColorMode = s.ColorMode;
    App.AboutRequested = s.AboutRequested;
    App.FrameNeeded = s.FrameNeeded;
    App.FrequencyScale = s.FrequencyScale;
    App.AxisChangePending = s.AxisChangePending;
    App.PictureHeld = s.PictureHeld;
    App.LevelScale = s.LevelScale;
    App.LevelFloor = s.LevelFloor;
    App.HistoryRowStep = s.RowStep;
    App.TransformSize = s.TransformSize;
}

CommandState Current() {
    // The values are matched to fields by position alone. Nearly all are int32_t, so two swapped
    // entries would compile and then be compared under the wrong names.
    return CommandState{App.WorkMode, App.RequestedMode, App.ModeChangePending,
                        AppOutput().GeometryDirty, App.LargeSpectrum, App.TextLevel,
                        App.ColorMode, App.AboutRequested, App.FrameNeeded,
                        App.FrequencyScale, App.AxisChangePending, App.PictureHeld,
                        App.LevelScale, App.LevelFloor, App.HistoryRowStep.load(), App.TransformSize.load()};
}

struct CommandCase {
    const char* Name;
    uint32_t Key;
    CommandKeys Keys;
    // Fields a case leaves out take the starting defaults, so {} is the starting state.
    CommandState Before;
    bool Handled;
    // The full state expected, not a list of changes: a field left out must be at its default, not
    // merely unchanged. ClearKeepsTheScope therefore repeats WorkMode 2 and RequestedMode 2 here,
    // or 1 would be expected for both.
    CommandState After;
};

std::ostream& operator<<(std::ostream& out, const CommandCase& c) { return out << c.Name; }

using enum CommandKeys;

// The rows with Handled false guard against taking a virtual key code for a character. Letter keys
// have the codes of the upper case letters, while VK_NUMPAD1 is 0x61, the code of a lower case a,
// and VK_SUBTRACT is 0x6D, that of a lower case m. Folding case before the lookup would make the
// keypad run the commands for A and M.
const CommandCase CommandCases[] = {
    {"SpaceFromWaterfallAsksSpectrogram", VK_SPACE, Analyser, {}, true,
     {.RequestedMode = 0, .ModeChangePending = 1, .FrameNeeded = 1}},
    {"SpaceFromSpectrogramAsksScope", VK_SPACE, Analyser, {.WorkMode = 0, .RequestedMode = 0}, true,
     {.WorkMode = 0, .RequestedMode = 2, .ModeChangePending = 1, .FrameNeeded = 1}},
    {"SpaceFromScopeAsksWaterfall", VK_SPACE, Analyser, {.WorkMode = 2, .RequestedMode = 2}, true,
     {.WorkMode = 2, .RequestedMode = 1, .ModeChangePending = 1, .FrameNeeded = 1}},
    // A second press before the idle step has installed the first goes on from it.
    {"SpaceGoesOnFromAPendingSwitch", VK_SPACE, Analyser, {.RequestedMode = 0, .ModeChangePending = 1},
     true, {.RequestedMode = 2, .ModeChangePending = 1, .FrameNeeded = 1}},
    {"SpaceWorksInTheSaver", VK_SPACE, Saver, {}, true,
     {.RequestedMode = 0, .ModeChangePending = 1, .FrameNeeded = 1}},
    {"ClearKeepsTheScope", 'C', Analyser, {.WorkMode = 2, .RequestedMode = 2}, true,
     {.WorkMode = 2, .RequestedMode = 2, .ModeChangePending = 1, .GeometryDirty = 1}},
    {"ClearKeepsAPendingSwitch", 'C', Analyser, {.RequestedMode = 0, .ModeChangePending = 1}, true,
     {.RequestedMode = 0, .ModeChangePending = 1, .GeometryDirty = 1}},
    // The labels and the text show at the next frame, so these ask for one; the
    // scheme shows with the next rebuild, which asks for its own.
    {"LargeSpectrumOff", 'W', Analyser, {}, true, {.LargeSpectrum = 0, .FrameNeeded = 1, .AxisChangePending = 1}},
    {"LargeSpectrumOn", 'W', Saver, {.LargeSpectrum = 0}, true, {.FrameNeeded = 1, .AxisChangePending = 1}},
    {"TextZeroToOne", 'H', Analyser, {}, true, {.TextLevel = 1, .FrameNeeded = 1}},
    {"TextOneToTwo", 'H', Analyser, {.TextLevel = 1}, true, {.TextLevel = 2, .FrameNeeded = 1}},
    {"TextTwoToZero", 'H', Saver, {.TextLevel = 2}, true, {.FrameNeeded = 1}},
    {"ColorModeRedToGreen", 'S', Analyser, {}, true, {.ColorMode = 1}},
    {"ColorModeGreenToBlue", 'S', Analyser, {.ColorMode = 1}, true, {.ColorMode = 2}},
    {"ColorModeBlueToHeat", 'S', Saver, {.ColorMode = 2}, true, {.ColorMode = 3}},
    {"ColorModeHeatToRed", 'S', Analyser, {.ColorMode = 3}, true, {}},
    // History keeps levels on one scale and floor: a change restarts the display
    // empty, in the saver too; the floor moves only on the dBFS scale.
    {"DbfsScale", 'D', Analyser, {}, true, {.ModeChangePending = 1, .FrameNeeded = 1, .LevelScale = 1}},
    {"AutomaticScaleInTheSaver", 'D', Saver, {.LevelScale = 1}, true, {.ModeChangePending = 1, .FrameNeeded = 1}},
    {"FloorLower", VK_OEM_4, Analyser, {.LevelScale = 1}, true,
     {.ModeChangePending = 1, .FrameNeeded = 1, .LevelScale = 1, .LevelFloor = 130}},
    {"FloorHigherInTheSaver", VK_OEM_6, Saver, {.LevelScale = 1}, true,
     {.ModeChangePending = 1, .FrameNeeded = 1, .LevelScale = 1, .LevelFloor = 110}},
    {"FloorStopsAtTheDeepest", VK_OEM_4, Analyser, {.LevelScale = 1, .LevelFloor = 160}, true,
     {.LevelScale = 1, .LevelFloor = 160}},
    {"FloorStopsAtTheShallowest", VK_OEM_6, Analyser, {.LevelScale = 1, .LevelFloor = 40}, true,
     {.LevelScale = 1, .LevelFloor = 40}},
    {"FloorStaysOnTheAutomaticScale", VK_OEM_4, Saver, {}, true, {}},
    // The history is drawn again at the other axis, in the saver too.
    {"LogAxis", 'L', Analyser, {}, true, {.FrameNeeded = 1, .FrequencyScale = 1, .AxisChangePending = 1}},
    {"LinearAxisInTheSaver", 'L', Saver, {.FrequencyScale = 1}, true, {.FrameNeeded = 1, .AxisChangePending = 1}},
    // The new source's first block lands on an empty display, as after a mode switch.
    {"InputRestartsTheDisplayEmpty", 'I', Analyser, {.WorkMode = 2, .RequestedMode = 2}, true,
     {.WorkMode = 2, .RequestedMode = 2, .ModeChangePending = 1}},
    {"InputKeepsAPendingSwitch", 'I', Analyser, {.RequestedMode = 2, .ModeChangePending = 1}, true,
     {.RequestedMode = 2, .ModeChangePending = 1}},
    {"InputWorksInTheSaver", 'I', Saver, {}, true, {.ModeChangePending = 1}},
    {"AboutAsksTheDialog", 'A', Analyser, {}, true, {.AboutRequested = 1}},
    {"AboutIsNoCommandInTheSaver", 'A', Saver, {}, false, {}},
    // Going on takes the newest block at once.
    {"HoldHoldsThePicture", 'P', Analyser, {}, true, {.FrameNeeded = 1, .PictureHeld = 1}},
    {"HoldAgainGoesOn", 'P', Analyser, {.PictureHeld = 1}, true, {.GeometryDirty = 1, .FrameNeeded = 1}},
    {"HoldIsNoCommandInTheSaver", 'P', Saver, {}, false, {}},
    {"LargeSpectrumEndsTheHold", 'W', Analyser, {.PictureHeld = 1}, true,
     {.LargeSpectrum = 0, .FrameNeeded = 1, .AxisChangePending = 1}},
    {"LogAxisEndsTheHold", 'L', Analyser, {.PictureHeld = 1}, true, {.FrameNeeded = 1, .FrequencyScale = 1, .AxisChangePending = 1}},
    {"TextKeepsTheHold", 'H', Analyser, {.PictureHeld = 1}, true, {.TextLevel = 1, .FrameNeeded = 1, .PictureHeld = 1}},
    // A new step restarts the history empty, in the mode asked for.
    {"RowStepHalves", 'T', Analyser, {}, true, {.ModeChangePending = 1, .FrameNeeded = 1, .RowStep = 4096}},
    {"RowStepKeepsAPendingSwitch", 'T', Analyser, {.RequestedMode = 0, .ModeChangePending = 1, .RowStep = 2048}, true,
     {.RequestedMode = 0, .ModeChangePending = 1, .FrameNeeded = 1, .RowStep = 1024}},
    {"RowStepComesRoundInTheSaver", 'T', Saver, {.RowStep = 1024}, true, {.ModeChangePending = 1, .FrameNeeded = 1}},
    {"RowStepFromAJunkValueStartsAgain", 'T', Analyser, {.RowStep = 3000}, true,
     {.ModeChangePending = 1, .FrameNeeded = 1}},
    // The history stays and is drawn again at the new axis; a held picture is let go.
    {"TransformSizeDoubles", 'F', Analyser, {}, true,
     {.FrameNeeded = 1, .AxisChangePending = 1, .TransformSize = 16384}},
    {"TransformSizeEndsTheHold", 'F', Analyser, {.PictureHeld = 1, .TransformSize = 32768}, true,
     {.FrameNeeded = 1, .AxisChangePending = 1, .TransformSize = 4096}},
    {"TransformSizeComesRoundInTheSaver", 'F', Saver, {.TransformSize = 4096}, true,
     {.FrameNeeded = 1, .AxisChangePending = 1}},
    {"LetterX", 'X', Analyser, {}, false, {}},
    {"F1", VK_F1, Analyser, {}, false, {}},
    {"Escape", VK_ESCAPE, Analyser, {}, false, {}},
    {"Shift", VK_SHIFT, Analyser, {}, false, {}},
    {"KeypadOneIsNotLowerCaseA", VK_NUMPAD1, Analyser, {}, false, {}},
    {"KeypadSubtractIsNotLowerCaseM", VK_SUBTRACT, Analyser, {}, false, {}},
};

class CommandKey : public testing::TestWithParam<CommandCase> {
protected:
    // Clears what the previous case left in the shared state; Install alone would not reset the
    // source or the recorded calls.
    void SetUp() override { ResetShellState(); }
};

TEST_P(CommandKey, ChangesOnlyItsOwnSetting) {
    const CommandCase& c = GetParam();
    Install(c.Before);
    // The false says this is a first press and not a keyboard repeat. Whether the key was taken is
    // checked apart from the state, because a handled key may change nothing, as at the end of the
    // floor's range.
    EXPECT_EQ(HandleCommandKey(c.Key, false, c.Keys), c.Handled);
    EXPECT_EQ(Current(), c.After);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, CommandKey, testing::ValuesIn(CommandCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandKeys, SpaceCycleComesBackAfterThreeModeChanges) {
    ResetShellState();
    int32_t seen[3];
    // Starting from the waterfall, mode 1, the three presses ask for 0, 2 and 1. Copying the
    // request to WorkMode after each press makes the next one start from an installed mode, unlike
    // the pending case in the table.
    for (int32_t& mode : seen) {
        HandleCommandKey(VK_SPACE, false, CommandKeys::Analyser);
        mode = App.RequestedMode;
        App.WorkMode = App.RequestedMode;  // what the next idle step does
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 2);
    EXPECT_EQ(seen[2], 1);
}

// The keyboard repeats a held bar; those repeats, however many, are the one
// press, while a new press before the idle step goes one mode further.
TEST(CommandKeys, AHeldBarIsOnePressAndANewPressIsAnother) {
    ResetShellState();
    EXPECT_TRUE(HandleCommandKey(VK_SPACE, false, CommandKeys::Analyser));
    // A repeat returns true, so it counts as taken, yet the request stays at 0. Had the five
    // repeats counted as presses, the cycle of three would have ended on another mode.
    for (int repeat = 0; repeat < 5; ++repeat) EXPECT_TRUE(HandleCommandKey(VK_SPACE, true, CommandKeys::Saver));
    EXPECT_EQ(App.RequestedMode, 0);
    HandleCommandKey(VK_SPACE, false, CommandKeys::Analyser);
    EXPECT_EQ(App.RequestedMode, 2);
    EXPECT_EQ(App.WorkMode, 1) << "nothing is installed before the idle step";
}

// Ctrl changes only the combinations bound to a command of their own; any
// other letter with Ctrl held does what it does alone.
TEST(CommandKeys, CtrlWithAnUnboundLetterIsTheLetter) {
    ResetShellState();
    EXPECT_TRUE(HandleCommandKey('C', false, CommandKeys::Analyser, true));
    EXPECT_TRUE(HandleCommandKey('S', false, CommandKeys::Analyser, true));
    // The list must match exactly and in order, so neither combination may make a further recorded
    // call. It is checked before H is pressed.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"CopyPicture", "SavePictureAndSpectrum"}));
    EXPECT_EQ(App.ModeChangePending, 0) << "Ctrl+C is no clear";
    EXPECT_TRUE(HandleCommandKey('H', false, CommandKeys::Analyser, true));
    EXPECT_EQ(App.TextLevel, TextLabelsOnly);
    EXPECT_FALSE(HandleCommandKey('X', false, CommandKeys::Analyser, true));
}

// A key taken twice would run whichever entry comes first and hide the other.
TEST(CommandTable, NoTwoCommandsOfOneProgramShareAKey) {
    const auto table = CommandTable();
    // Compares each pair once. Ctrl is part of the key, so C for clear and Ctrl+C for the copy do
    // not clash.
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j)
            EXPECT_FALSE(table[i].Key.VirtualKey == table[j].Key.VirtualKey && table[i].Key.Ctrl == table[j].Key.Ctrl)
                << table[i].Id << " and " << table[j].Id;
}

// Every entry is found by its own key in each program that serves it, and a
// choice's key goes through all its items and comes back.
TEST(CommandTable, EachKeyFindsItsEntryAndAChoiceCyclesThroughItsItems) {
    for (const Command& command : CommandTable()) {
        // Compares addresses, not contents: the lookup has to return the very entry of the table,
        // so CommandTable must refer to the same entries on each call.
        EXPECT_EQ(FindKeyCommand(command.Key.VirtualKey, command.Key.Ctrl, CommandKeys::Analyser), &command) << command.Id;
        const bool inSaver = command.Server == CommandServer::BothPrograms;
        // Checks both directions at once: an entry served by both programs must be found with the
        // saver's keys, and an entry of the analyser alone must not be.
        EXPECT_EQ(FindKeyCommand(command.Key.VirtualKey, command.Key.Ctrl, CommandKeys::Saver) == &command, inSaver)
            << command.Id;
        if (command.Mark != CommandMark::Choice) continue;
        const std::vector<CommandChoice> choices = command.Choices();
        ASSERT_FALSE(choices.empty()) << command.Id;
        int32_t value = choices.front().Value;
        // Runs one step per item, and the modulo makes the last step expect the first item again.
        // With three items the expected positions are 1, 2 and 0.
        for (size_t step = 1; step <= choices.size(); ++step) {
            value = NextChoice(choices, value);
            EXPECT_EQ(value, choices[step % choices.size()].Value) << command.Id << " step " << step;
        }
    }
}


// The marked items' texts of the menu built now, among the commands whose
// state CommandState holds.
std::vector<std::wstring> MarkedItems(const CommandMenuModel& model) {
    // Marks of commands outside this list, such as the row step, are left out of the result, so
    // the expected lists need not name them.
    const std::vector<std::string> known = {"display-mode", "frequency-scale", "wide-spectrum", "colours",
                                            "text", "input", "hold", "clear", "copy-picture", "save-picture",
                                            "about"};
    // Collected in menu order, which the comparison with the expected list then checks too. Marked
    // is tested before Source is read, so a marked item must have a Source while an unmarked one
    // may have none.
    std::vector<std::wstring> marked;
    for (const CommandMenuNode& node : model.Nodes)
        for (const CommandMenuItem& item : node.Items)
            if (item.Marked && std::find(known.begin(), known.end(), item.Source->Id) != known.end())
                marked.push_back(item.Text);
    return marked;
}

struct MenuCase {
    const char* Name;
    CommandState State;
    std::vector<std::wstring> Marked;
};

std::ostream& operator<<(std::ostream& out, const MenuCase& c) { return out << c.Name; }

// An item's text is its label, a tab and the key. All items of one choice carry the same key,
// since that key steps through them.
const MenuCase MenuCases[] = {
    {"StartingState", {},
     {L"Waterfall\tSpace", L"Linear\tL", L"&Wide spectrum\tW", L"Red\tS", L"All\tH", L"default recording device\tI"}},
    {"EverythingMoved",
     {.WorkMode = 2, .RequestedMode = 2, .LargeSpectrum = 0, .TextLevel = 2, .ColorMode = 2, .FrequencyScale = 1,
      .PictureHeld = 1},
     {L"Oscilloscope\tSpace", L"Logarithmic\tL", L"Blue\tS", L"None\tH", L"default recording device\tI",
      L"&Hold\tP"}},
    // A mode asked for and not yet installed is the one the menu marks.
    {"PendingSpectrogram", {.RequestedMode = 0, .ModeChangePending = 1, .TextLevel = 1, .ColorMode = 1},
     {L"Spectrogram\tSpace", L"Linear\tL", L"&Wide spectrum\tW", L"Green\tS", L"Labels only\tH",
      L"default recording device\tI"}},
};

class CommandMenuMarks : public testing::TestWithParam<MenuCase> {
protected:
    void SetUp() override { ResetShellState(); }
};

TEST_P(CommandMenuMarks, FollowTheState) {
    // The state must be in place before the menu is built, because the marks are set while
    // building.
    Install(GetParam().State);
    EXPECT_EQ(MarkedItems(BuildCommandMenu()), GetParam().Marked);
}

INSTANTIATE_TEST_SUITE_P(States, CommandMenuMarks, testing::ValuesIn(MenuCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The submenus and items stand in this order, whatever others come between.
TEST(CommandMenu, ListsTheCommandsInOrderWithTheirKeys) {
    ResetShellState();
    const std::vector<std::wstring> expected = {L"&Display", L"&Frequency axis", L"&Colours", L"&Text", L"&Input",
                                                L"&Hold\tP", L"C&lear\tC", L"C&opy picture\tCtrl+C",
                                                L"Save pictu&re and spectrum...\tCtrl+S", L"&About...\tA"};
    std::vector<std::wstring> shown;
    // A node with a title is a submenu and is listed by that title. A node without one stands for
    // its first item, so it must have at least one; an item with no Source is no command and is
    // passed over.
    for (const CommandMenuNode& node : BuildCommandMenu().Nodes) {
        if (!node.Title.empty()) shown.push_back(node.Title);
        else if (node.Items[0].Source != nullptr) shown.push_back(node.Items[0].Text);
    }
    auto at = shown.begin();
    for (const std::wstring& title : expected) {
        // Each search starts where the last one ended, which is what checks the order. Once a
        // title is not found, the position stays at the end and the titles after it are reported
        // as well.
        at = std::find(at, shown.end(), title);
        EXPECT_NE(at, shown.end()) << "missing or out of order: " << testing::PrintToString(title);
    }
}

// The letter after an &, lower case; 0 for a text without one.
wchar_t Mnemonic(const std::wstring& text) {
    const size_t at = text.find(L'&');
    // Gives o for "C&opy picture" and r for "Save pictu&re and spectrum...". An & that ends the
    // text counts as none, which also keeps the index inside the string.
    return at == std::wstring::npos || at + 1 >= text.size() ? 0 : static_cast<wchar_t>(towlower(text[at + 1]));
}

// A letter two items of one menu share picks neither: it only moves between them.
TEST(CommandMenu, NoTwoItemsOfOneMenuShareALetter) {
    ResetShellState();
    const CommandMenuModel model = BuildCommandMenu();
    // Entry 0 is the top level, and each submenu appends an entry of its own. A letter may
    // therefore serve once at the top and again inside a submenu.
    std::vector<std::vector<std::wstring>> menus(1);
    for (const CommandMenuNode& node : model.Nodes) {
        if (!node.Title.empty()) {
            // The lists are reached by index each time, because emplace_back may move them and
            // leave a kept reference dangling.
            menus[0].push_back(node.Title);
            menus.emplace_back();
            for (const CommandMenuItem& item : node.Items) menus.back().push_back(item.Text);
        } else if (node.Items[0].Source != nullptr) {
            menus[0].push_back(node.Items[0].Text);
        }
    }
    for (const std::vector<std::wstring>& texts : menus)
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(Mnemonic(texts[i]) != 0 && Mnemonic(texts[i]) == Mnemonic(texts[j]))
                    << testing::PrintToString(texts[i]) << " and " << testing::PrintToString(texts[j]);
}

// The input menu lists each source by the status line's name, the current one
// marked; picking one hands it to capture as the key would reach it.
TEST(CommandMenu, InputListsTheSourcesAndOpensThePickedOne) {
    ResetShellState();
    const SourceChoice a{SourceKind::RecordingDevice, "{a}", "Monitor of A"};
    // The default source comes first, then the device, then playback. The playback entry has an
    // empty name, yet the menu must still show a text for it.
    Fakes.Listed = {ListedSource{}, ListedSource{a, 0}, ListedSource{SourceChoice{SourceKind::Playback, "", ""}, 1}};
    App.Source = a;
    std::vector<std::wstring> items;
    CommandMenuModel model = BuildCommandMenu();
    uint32_t playback = 0;
    for (const CommandMenuNode& node : model.Nodes) {
        if (node.Title != L"&Input") continue;
        for (const CommandMenuItem& item : node.Items) {
            items.push_back(item.Text + (item.Marked ? L" *" : L""));
            // Choices count from 0 in listing order, so 2 is the playback entry. Its id is kept
            // because RunCommandMenuItem takes an id, not a position.
            if (item.Choice == 2) playback = item.Id;
        }
    }
    EXPECT_EQ(items, (std::vector<std::wstring>{L"default recording device\tI", L"Monitor of A\tI *",
                                                L"what this computer plays\tI"}));
    std::vector<SourceChoice> handed;
    // Runs inside the faked call and reads App.Source at that moment, so the new source must be
    // stored before capture is told. The lambda refers to the local list and must not run once
    // this test has returned.
    Fakes.Hooks["ChangeCaptureSource"] = [&] { handed.push_back(App.Source); };
    ASSERT_TRUE(RunCommandMenuItem(model, playback));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].Kind, SourceKind::Playback);
    EXPECT_EQ(App.ModeChangePending, 1);
}

// Every item does what its key does from the same state: a switch's or an
// action's item exactly, a choice's item for the value the key moves on to.
TEST(CommandMenu, EachItemRunsTheSameCommandAsItsKey) {
    // The second start moves several settings off their defaults, so that choices step from other
    // items and the held picture is there to be let go.
    const CommandState starts[] = {{}, {.RequestedMode = 0, .LargeSpectrum = 0, .TextLevel = 2, .ColorMode = 2,
                                        .FrequencyScale = 1, .PictureHeld = 1}};
    for (const CommandState& start : starts) {
        ResetShellState();
        // With a second source listed, the input choice has somewhere to go; with the default
        // alone its key would come back to the same one.
        Fakes.Listed = {ListedSource{}, ListedSource{SourceChoice{SourceKind::RecordingDevice, "{a}", "A"}, 0}};
        Install(start);
        const CommandMenuModel model = BuildCommandMenu();
        for (const CommandMenuNode& node : model.Nodes)
            for (const CommandMenuItem& item : node.Items) {
                if (item.Source == nullptr) continue;
                const Command& command = *item.Source;
                // The items before this one have changed the state, and command.State() below
                // reads it, so the start is put back first.
                Install(start);
                // The key can reach just one item of a choice, the one after the current value.
                // The other items have no key press to be compared with and are skipped.
                if (command.Mark == CommandMark::Choice && item.Choice != NextChoice(command.Choices(), command.State()))
                    continue;
                Install(start);
                App.Source = SourceChoice{};
                // The entry's own Ctrl flag is passed on; without it the copy item would be
                // compared with the clear that a plain C gives.
                ASSERT_TRUE(HandleCommandKey(command.Key.VirtualKey, false, CommandKeys::Analyser, command.Key.Ctrl));
                const CommandState byKey = Current();
                const SourceChoice sourceByKey = App.Source;
                // Puts back what the key changed, so that the menu item starts from the same
                // state. The source is not part of the snapshot and is reset and compared by
                // itself.
                Install(start);
                App.Source = SourceChoice{};
                ASSERT_TRUE(RunCommandMenuItem(model, item.Id));
                EXPECT_EQ(Current(), byKey) << command.Id << " " << testing::PrintToString(item.Text);
                EXPECT_EQ(App.Source, sourceByKey) << command.Id;
            }
    }
}

SourceChoice Device(const char* id, const char* name) {
    return SourceChoice{SourceKind::RecordingDevice, id, name};
}

// Each press picks the next of the capture thread's latest listing and hands it
// to that thread; a device that has gone away since steps back to the default.
TEST(CommandKeys, InputGoesThroughTheListedSourcesAndHandsEachToCapture) {
    ResetShellState();
    const SourceChoice a = Device("{a}", "Monitor of A");
    const SourceChoice b = Device("{b}", "Monitor of B");
    Fakes.Listed = {ListedSource{}, ListedSource{a, 0}, ListedSource{b, 1}};
    std::vector<SourceChoice> handed;
    // Copies the source at each call, so the list keeps the order in which capture received them.
    Fakes.Hooks["ChangeCaptureSource"] = [&] { handed.push_back(App.Source); };
    for (int press = 0; press < 3; ++press) HandleCommandKey('I', false, CommandKeys::Analyser);
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0].Name, "Monitor of A");
    EXPECT_EQ(handed[0].EndpointId, "{a}");
    EXPECT_EQ(handed[1].Name, "Monitor of B");
    EXPECT_EQ(handed[2].Kind, SourceKind::DefaultInput);
    // One listing for each press: the sources are asked for anew every time and not remembered
    // from the first press.
    EXPECT_EQ(CallCount("ListedCaptureSources"), 3);

    // Device b is current but no longer listed, so there is no place in the list to go on from.
    // The press has to pick the default, and not device a.
    App.Source = b;
    Fakes.Listed = {ListedSource{}, ListedSource{a, 0}};
    HandleCommandKey('I', false, CommandKeys::Saver);
    EXPECT_EQ(App.Source.Kind, SourceKind::DefaultInput);
}

void SendSpace(bool down) {
    // The event goes to the whole system and not just to this test, so every press sent must be
    // followed by a release, or the bar stays down for whatever runs next.
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_SPACE;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(input));
}

// The mode command is given only once the bar is up again, however long it is held.
TEST(CommandKeys, SpaceWaitsForTheBarToComeUp) {
    ResetShellState();
    SendSpace(true);
    // Without the injected press showing here, the handler would see no held bar and the test
    // would prove nothing. The bar is released before the skip, because GTEST_SKIP leaves the
    // function at once.
    if (GetAsyncKeyState(VK_SPACE) == 0) {
        SendSpace(false);
        GTEST_SKIP() << "this system does not report injected keys in the asynchronous state";
    }
    // Atomic because the releasing thread writes it while this thread reads it.
    std::atomic<bool> releasing{false};
    std::thread releaser([&] {
        Sleep(300);
        // Set before the release is sent, so a handler that returns because the bar came up is
        // sure to find it true. A handler that does not wait returns well within the 300 ms and
        // finds it false.
        releasing = true;
        SendSpace(false);
    });
    HandleCommandKey(VK_SPACE, false, CommandKeys::Analyser);
    // Read before the join; afterwards the flag would be true whether or not the handler had
    // waited.
    const bool releasedFirst = releasing;
    // The thread must be joined before it is destroyed, or the program terminates. Joining also
    // makes sure the release has been sent before the test ends.
    releaser.join();
    EXPECT_TRUE(releasedFirst);
    EXPECT_EQ(App.RequestedMode, 0);
    EXPECT_EQ(App.ModeChangePending, 1);
}

}  // namespace
