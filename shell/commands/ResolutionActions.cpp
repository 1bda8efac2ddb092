#include "shell/commands/ResolutionActions.h"

#include "shell/commands/CommandActions.h"
#include "state/AppState.h"

// Rows of two steps side by side would put two time scales into one picture:
// the history restarts empty, as after a mode switch, in the mode asked for.
// The step shown picked again from the menu changes nothing.
void RunRowStep(const CommandCall& call) {
    const int32_t step = ChosenValue(call, RowStepChoices(), App.HistoryRowStep.load());
    if (step == App.HistoryRowStep.load()) return;
    App.HistoryRowStep = step;
    App.ModeChangePending = 1;
    App.FrameNeeded = 1;
}

int32_t RowStepState() { return App.HistoryRowStep.load(); }

// In the order of RowSteps (state/values/DisplayModes.h).
std::vector<CommandChoice> RowStepChoices() {
    return {{L"5.86 rows a second (8192 samples)", 8192},
            {L"11.7 rows a second (4096 samples)", 4096},
            {L"23.4 rows a second (2048 samples)", 2048},
            {L"46.9 rows a second (1024 samples)", 1024}};
}

// The history stays: each row keeps its own bins, and the idle step draws
// every row again at the new axis. A held picture is let go first, as the
// wide spectrum does.
void RunTransformSize(const CommandCall& call) {
    const int32_t size = ChosenValue(call, TransformSizeChoices(), App.TransformSize.load());
    if (size == App.TransformSize.load()) return;
    App.PictureHeld = 0;
    App.TransformSize = size;
    App.AxisChangePending = 1;
    App.FrameNeeded = 1;
}

int32_t TransformSizeState() { return App.TransformSize.load(); }

// In the order of TransformSizes (state/values/DisplayModes.h).
std::vector<CommandChoice> TransformSizeChoices() {
    return {{L"8192 points (5.86 Hz a bin)", 8192},
            {L"16384 points (2.93 Hz a bin)", 16384},
            {L"32768 points (1.46 Hz a bin)", 32768},
            {L"4096 points (11.7 Hz a bin)", 4096}};
}
