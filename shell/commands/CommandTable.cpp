/*
 * Binds each command's key to its action, its place in the right-click menu and the functions that
 * report its state and values. The key handler searches the entries from the top and takes the
 * first that fits the key, Ctrl and the program, so a second entry with the same three would never
 * answer its key. Choices leave the label null, since their items carry their own, while switches
 * and actions name one. C alone clears and Ctrl+C copies the picture; in the saver, which is not
 * served the copy, Ctrl+C falls back to C and clears.
 */
#include "shell/commands/CommandActions.h"
#include "shell/commands/Commands.h"
#include "shell/commands/ResolutionActions.h"

#include <windows.h>

#include <array>

namespace {

using enum CommandServer;
using enum CommandMark;

// In the menu's order. Entries of one submenu are listed together where its
// first entry stands. An & in a label marks the letter that picks it in the
// menu.
const std::array Commands{
    Command{"display-mode", {VK_SPACE}, BothPrograms, RunDisplayMode, L"&Display", nullptr, Choice,
            DisplayModeState, DisplayModeChoices},
    Command{"frequency-scale", {'L'}, BothPrograms, RunFrequencyScale, L"&Frequency axis", nullptr, Choice,
            FrequencyScaleState, FrequencyScaleChoices},
    Command{"wide-spectrum", {'W'}, BothPrograms, RunWideSpectrum, L"&Frequency axis", L"&Wide spectrum", Switch,
            WideSpectrumState},
    Command{"row-step", {'T'}, BothPrograms, RunRowStep, L"Ro&ws a second", nullptr, Choice, RowStepState,
            RowStepChoices},
    Command{"transform-size", {'F'}, BothPrograms, RunTransformSize, L"Transform si&ze", nullptr, Choice,
            TransformSizeState, TransformSizeChoices},
    Command{"colours", {'S'}, BothPrograms, RunColours, L"&Colours", nullptr, Choice, ColoursState, ColoursChoices},
    Command{"level-scale", {'D'}, BothPrograms, RunLevelScale, L"Level &scale", nullptr, Choice, LevelScaleState,
            LevelScaleChoices},
    Command{"floor-lower", {VK_OEM_4}, BothPrograms, RunFloorLower, L"Level &scale", L"Floor &lower", Action},
    Command{"floor-higher", {VK_OEM_6}, BothPrograms, RunFloorHigher, L"Level &scale", L"Floor &higher", Action},
    Command{"text", {'H'}, BothPrograms, RunTextLevel, L"&Text", nullptr, Choice, TextLevelState, TextLevelChoices},
    Command{"average", {'V'}, BothPrograms, RunAverage, nullptr, L"A&verage", Switch, AverageState},
    Command{"peak-trace", {'M'}, BothPrograms, RunPeakTrace, L"&Peak trace", nullptr, Choice, PeakTraceState,
            PeakTraceChoices},
    Command{"input", {'I'}, BothPrograms, RunInput, L"&Input", nullptr, Choice, InputState, InputChoices},
    Command{"hold", {'P'}, AnalyserOnly, RunHold, nullptr, L"&Hold", Switch, HoldState, nullptr, true},
    Command{"clear", {'C'}, BothPrograms, RunClear, nullptr, L"C&lear", Action},
    Command{"copy-picture", {'C', true}, AnalyserOnly, RunCopyPicture, nullptr, L"C&opy picture", Action, nullptr,
            nullptr, true},
    Command{"save-picture", {'S', true}, AnalyserOnly, RunSavePicture, nullptr, L"Save pictu&re and spectrum...",
            Action},
    Command{"about", {'A'}, AnalyserOnly, RunAbout, nullptr, L"&About...", Action, nullptr, nullptr, true},
};

}  // namespace

// The span views the constant array itself and copies nothing, so pointers to its entries, such as
// those FindKeyCommand returns, stay valid while the program runs.
std::span<const Command> CommandTable() { return Commands; }
