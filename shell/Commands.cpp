#include "shell/Commands.h"

#include "capture/Capture.h"
#include "capture/core/SourceCycle.h"
#include "state/AppState.h"

#include <windows.h>

namespace {

constexpr uint32_t KeyA = 0x41;
constexpr uint32_t KeyC = 0x43;
constexpr uint32_t KeyH = 0x48;
constexpr uint32_t KeyI = 0x49;
constexpr uint32_t KeyL = 0x4C;
constexpr uint32_t KeyP = 0x50;
constexpr uint32_t KeyS = 0x53;
constexpr uint32_t KeyW = 0x57;

// Spectrogram, oscilloscope, waterfall, and round again.
int32_t NextMode(int32_t mode) {
    switch (mode) {
    case WaterfallMode: return SpectrogramMode;
    case SpectrogramMode: return OscilloscopeMode;
    default: return WaterfallMode;
    }
}

// The text level and the colour scheme: 0, 1, 2 and round again.
int32_t NextOfThree(int32_t value) {
    return value >= 2 ? 0 : value + 1;
}

// The mode changes when the bar comes up again. The wait runs inside the
// window procedure, so the frame loop stands still while the bar is held.
void WaitForSpaceRelease() {
    while (GetAsyncKeyState(VK_SPACE) != 0) Sleep(50);
}

// The key only picks from the capture thread's latest listing and hands the
// choice over: no device is asked anything here, so an audio server that does
// not answer cannot hold up the window. The capture thread opens the new
// source as soon as it can; the display restarts empty, as after a mode
// switch, and fills from that source's first block.
void NextInput() {
    App.Source = NextSource(ListedCaptureSources(), App.Source);
    ChangeCaptureSource();
    // A mode switch asked for just before is kept: it is installed empty too.
    App.ModeChangePending = 1;
}

// Held, blocks are analysed and not added; going on adds the newest one at
// once, so the picture carries on from the sound of now.
void ToggleHold() {
    App.PictureHeld = App.PictureHeld ? 0 : 1;
    if (!App.PictureHeld) App.Analysis.RaiseGeometryDirty();
    App.FrameNeeded = 1;
}

}  // namespace

bool HandleCommandKey(uint32_t virtualKey, bool repeated, CommandKeys keys) {
    switch (virtualKey) {
    case VK_SPACE:
        // The keyboard's repeats of a held bar are the same press.
        if (repeated) return true;
        WaitForSpaceRelease();
        // From the mode already asked for: a second press before the idle step
        // has installed the first goes one mode further.
        App.RequestedMode = NextMode(App.RequestedMode);
        App.ModeChangePending = 1;
        // No frame was drawn while the bar was held.
        App.FrameNeeded = 1;
        return true;
    case KeyC:
        // The display restarts empty in the mode asked for, so a switch just
        // before is not undone.
        App.ModeChangePending = 1;
        App.Analysis.RaiseGeometryDirty();
        return true;
    // The labels and the text level show at the next frame; the scheme and a
    // clear show through the idle step's own rebuild.
    case KeyW:
        // A held picture would keep the old axis under the new labels.
        App.PictureHeld = 0;
        App.LargeSpectrum = App.LargeSpectrum != LargeSpectrumOff ? LargeSpectrumOff : LargeSpectrumOn;
        App.FrameNeeded = 1;
        return true;
    case KeyH:
        App.TextLevel = NextOfThree(App.TextLevel);
        App.FrameNeeded = 1;
        return true;
    case KeyS:
        App.ColorMode = NextOfThree(App.ColorMode);
        return true;
    // The history stays: the idle step draws it again at the new axis. A held
    // picture is let go first, as W does.
    case KeyL:
        App.PictureHeld = 0;
        App.FrequencyScale = App.FrequencyScale == LogScale ? LinearScale : LogScale;
        App.AxisChangePending = 1;
        App.FrameNeeded = 1;
        return true;
    case KeyI:
        NextInput();
        return true;
    case KeyA:
        if (keys != CommandKeys::Analyser) return false;
        App.AboutRequested = 1;
        return true;
    case KeyP:
        if (keys != CommandKeys::Analyser) return false;
        ToggleHold();
        return true;
    default:
        return false;
    }
}
