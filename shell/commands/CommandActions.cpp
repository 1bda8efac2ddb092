#include "shell/commands/CommandActions.h"

#include "capture/Capture.h"
#include "capture/core/SourceCycle.h"
#include "shell/commands/KeepCommands.h"
#include "state/AppState.h"

#include <windows.h>

#include <algorithm>

namespace {

// The mode changes when the bar comes up again. The wait runs inside the
// window procedure, so the frame loop stands still while the bar is held.
void WaitForSpaceRelease() {
    while (GetAsyncKeyState(VK_SPACE) != 0) Sleep(50);
}

// Names are held in UTF-8; a menu shows UTF-16.
std::wstring WideText(const std::string& text) {
    const int size = static_cast<int>(text.size());
    std::wstring wide(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

}  // namespace

int32_t NextChoice(const std::vector<CommandChoice>& choices, int32_t current) {
    if (choices.empty()) return current;
    const auto at = std::find_if(choices.begin(), choices.end(),
                                 [current](const CommandChoice& c) { return c.Value == current; });
    if (at == choices.end() || at + 1 == choices.end()) return choices.front().Value;
    return (at + 1)->Value;
}

int32_t ChosenValue(const CommandCall& call, const std::vector<CommandChoice>& choices, int32_t current) {
    return call.ByKey ? NextChoice(choices, current) : call.Choice;
}

// The space bar goes round waterfall, spectrogram, oscilloscope; the menu goes
// straight to its mode. Either installs it empty at the idle step.
void RunDisplayMode(const CommandCall& call) {
    // The keyboard's repeats of a held bar are the same press.
    if (call.ByKey && call.Repeated) return;
    if (call.ByKey) WaitForSpaceRelease();
    // From the mode already asked for: a second press before the idle step has
    // installed the first goes one mode further.
    const int32_t mode = ChosenValue(call, DisplayModeChoices(), App.RequestedMode);
    // The mode shown picked again from the menu changes nothing.
    if (!call.ByKey && mode == App.RequestedMode) return;
    App.RequestedMode = mode;
    App.ModeChangePending = 1;
    // No frame was drawn while the bar was held.
    App.FrameNeeded = 1;
}

int32_t DisplayModeState() { return App.RequestedMode; }

std::vector<CommandChoice> DisplayModeChoices() {
    return {{L"Waterfall", WaterfallMode}, {L"Spectrogram", SpectrogramMode}, {L"Oscilloscope", OscilloscopeMode}};
}

// The display restarts empty in the mode asked for, so a switch just before is
// not undone.
void RunClear(const CommandCall&) {
    App.ModeChangePending = 1;
    App.Analysis.RaiseGeometryDirty();
    ++App.PeakTraceEpoch;
}

// The history stays: the idle step draws it again at the new axis. A held
// picture is let go first, as the wide spectrum does.
void RunFrequencyScale(const CommandCall& call) {
    App.PictureHeld = 0;
    App.FrequencyScale = ChosenValue(call, FrequencyScaleChoices(), App.FrequencyScale);
    App.AxisChangePending = 1;
    App.FrameNeeded = 1;
}

int32_t FrequencyScaleState() { return App.FrequencyScale; }

std::vector<CommandChoice> FrequencyScaleChoices() { return {{L"Linear", LinearScale}, {L"Logarithmic", LogScale}}; }

// The labels show at the next frame. A held picture would keep the old axis
// under the new labels.
void RunWideSpectrum(const CommandCall&) {
    App.PictureHeld = 0;
    App.LargeSpectrum = App.LargeSpectrum != LargeSpectrumOff ? LargeSpectrumOff : LargeSpectrumOn;
    // The rows made before stand at their own frequencies on the new axis.
    App.AxisChangePending = 1;
    App.FrameNeeded = 1;
}

int32_t WideSpectrumState() { return App.LargeSpectrum != LargeSpectrumOff ? 1 : 0; }

// The scheme shows through the idle step's next rebuild, which asks for its
// own frame.
void RunColours(const CommandCall& call) { App.ColorMode = ChosenValue(call, ColoursChoices(), App.ColorMode); }

int32_t ColoursState() { return App.ColorMode; }

std::vector<CommandChoice> ColoursChoices() {
    return {{L"Red", RedScheme}, {L"Green", GreenScheme}, {L"Blue", BlueScheme}, {L"Heat", HeatScheme}};
}

// History keeps levels on the scale and over the floor they were made with, so
// a new scale or floor restarts the display empty, as a mode switch does.
void RunLevelScale(const CommandCall& call) {
    const int32_t scale = ChosenValue(call, LevelScaleChoices(), App.LevelScale);
    if (scale == App.LevelScale) return;
    App.LevelScale = scale;
    App.ModeChangePending = 1;
    App.FrameNeeded = 1;
}

int32_t LevelScaleState() { return App.LevelScale; }

std::vector<CommandChoice> LevelScaleChoices() { return {{L"Automatic", AutomaticLevels}, {L"dBFS", DbfsLevels}}; }

namespace {

// The floor moves only on the dBFS scale, and only within its range.
void MoveFloor(int32_t deeper) {
    if (App.LevelScale != DbfsLevels) return;
    const int32_t depth = std::clamp(App.LevelFloor + deeper, ShallowestFloorDepth, DeepestFloorDepth);
    if (depth == App.LevelFloor) return;
    App.LevelFloor = depth;
    App.ModeChangePending = 1;
    App.FrameNeeded = 1;
}

}  // namespace

void RunFloorLower(const CommandCall&) { MoveFloor(FloorDepthStep); }

void RunFloorHigher(const CommandCall&) { MoveFloor(-FloorDepthStep); }

// The text level shows at the next frame.
void RunTextLevel(const CommandCall& call) {
    App.TextLevel = ChosenValue(call, TextLevelChoices(), App.TextLevel);
    App.FrameNeeded = 1;
}

int32_t TextLevelState() { return App.TextLevel; }

std::vector<CommandChoice> TextLevelChoices() {
    return {{L"All", TextLabelsAndHelp}, {L"Labels only", TextLabelsOnly}, {L"None", TextNone}};
}

// The key only picks from the capture thread's latest listing and hands the
// choice over: no device is asked anything here, so an audio server that does
// not answer cannot hold up the window. The capture thread opens the new
// source as soon as it can; the display restarts empty, as after a mode
// switch, and fills from that source's first block. The key moves on in the
// listing's cycle; the menu picks a listed source by its place in the listing
// it showed.
void RunInput(const CommandCall& call) {
    const std::vector<SourceChoice> listed = ListedCaptureSources();
    SourceChoice next;
    if (call.ByKey) {
        next = NextSource(listed, App.Source);
    } else {
        // A listing that changed under the open menu no longer holds what it
        // showed at that place: nothing is opened.
        if (call.Choice < 0 || static_cast<size_t>(call.Choice) >= listed.size()) return;
        next = listed[static_cast<size_t>(call.Choice)];
        if (next == App.Source) return;
    }
    App.Source = next;
    ChangeCaptureSource();
    ++App.PeakTraceEpoch;
    // A mode switch asked for just before is kept: it is installed empty too.
    App.ModeChangePending = 1;
}

// The place of the source open now in the listing; -1 when it is not listed.
int32_t InputState() { return FindStoredSource(ListedCaptureSources(), App.Source); }

// Before the first listing the menu shows the source chosen, alone.
std::vector<CommandChoice> InputChoices() {
    const std::vector<SourceChoice> listed = ListedCaptureSources();
    std::vector<CommandChoice> choices;
    for (size_t i = 0; i < listed.size(); ++i)
        choices.push_back({WideText(SourceShownName(listed[i])), static_cast<int32_t>(i)});
    if (choices.empty()) choices.push_back({WideText(SourceShownName(App.Source)), -1});
    return choices;
}

// The analysis averages from its next row on; what is drawn already stays.
void RunAverage(const CommandCall&) { App.Average = App.Average != AverageOff ? AverageOff : AverageOn; }

int32_t AverageState() { return App.Average != AverageOff ? 1 : 0; }

// The key goes round none, peak hold, max hold; the menu goes straight to its
// trace. Either starts the trace again, so this is also how a max hold is emptied.
void RunPeakTrace(const CommandCall& call) {
    App.PeakTrace = ChosenValue(call, PeakTraceChoices(), App.PeakTrace);
    ++App.PeakTraceEpoch;
    App.FrameNeeded = 1;
}

int32_t PeakTraceState() { return App.PeakTrace; }

std::vector<CommandChoice> PeakTraceChoices() {
    return {{L"None", PeakTraceNone}, {L"Peak hold", PeakHold}, {L"Max hold", MaxHold}};
}

// Held, blocks are analysed and not added; going on adds the newest one at
// once, so the picture carries on from the sound of now.
void RunHold(const CommandCall&) {
    App.PictureHeld = App.PictureHeld ? 0 : 1;
    if (!App.PictureHeld) App.Analysis.RaiseGeometryDirty();
    App.FrameNeeded = 1;
}

int32_t HoldState() { return App.PictureHeld; }

void RunAbout(const CommandCall&) { App.AboutRequested = 1; }

void RunCopyPicture(const CommandCall&) { CopyPicture(); }

void RunSavePicture(const CommandCall&) { SavePictureAndSpectrum(); }
