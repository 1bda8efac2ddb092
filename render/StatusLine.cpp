/*
 * Composes the line naming the sound source, its delivery state and the settings, draws it
 * shortened to the window, and works out when it would read differently. DrawStatusLine leaves the
 * full text in the renderer's StatusShown; StatusLineOutdated composes the text anew and compares
 * the two, so both have to build it from the same parts. StatusLineWaitMilliseconds gives the time
 * until the clock alone changes the text.
 */
#include "render/StatusLine.h"

#include "render/renderer/Renderer.h"
#include "render/overlay/OverlayStyle.h"
#include "render/overlay/lines/SettingsSummary.h"
#include "render/text/TextFont.h"
#include "settings/Utf16Text.h"
#include "state/AppState.h"

#include <windows.h>

#include <functional>
#include <string>

namespace {

bool Delivering() { return App.SourceDelivering.load(std::memory_order_acquire) != 0; }

// Read only while the source delivers: until its first buffer the time may
// be an earlier source's.
int32_t CurrentSilentSeconds(bool delivering, int64_t nowMs) {
    return delivering ? SilentSeconds(App.LatestBufferMs.load(std::memory_order_acquire), nowMs) : 0;
}

std::string CurrentText(int64_t nowMs) {
    const bool delivering = Delivering();
    return StatusLineText(App.Source, delivering, CurrentSilentSeconds(delivering, nowMs), SettingsSummary(App));
}

}  // namespace

namespace {

constexpr const char* Head = "Input ('i'): ";
constexpr const char* WaitingTail = " - waiting for the device";
constexpr const char* Ellipsis = "...";
// The line keeps the same inset from the right edge as from the left, 10
// pixels at 96 DPI.
constexpr int Inset = 10;

std::string SourceTail(bool delivering, int32_t silentSeconds) {
    if (!delivering) return WaitingTail;
    if (silentSeconds <= 0) return {};
    return " - no sound for " + std::to_string(silentSeconds) + " s";
}

// The settings' summary stays in view behind the source's state: only the name
// is shortened.
std::string Tail(bool delivering, int32_t silentSeconds, const std::string& summary) {
    const std::string tail = SourceTail(delivering, silentSeconds);
    return summary.empty() ? tail : tail + " \xC2\xB7 " + summary;
}

}  // namespace

int32_t SilentSeconds(int64_t latestBufferMs, int64_t nowMs) {
    const int64_t silent = nowMs - latestBufferMs;
    // Whole seconds, rounded down: 999 ms gives 0, 2500 ms gives 2.
    return silent >= SilenceShownAfterMs ? static_cast<int32_t>(silent / 1000) : 0;
}

int64_t MsToNextSilentSecond(int64_t latestBufferMs, int64_t nowMs) {
    const int64_t silent = nowMs - latestBufferMs;
    if (silent < SilenceShownAfterMs) return SilenceShownAfterMs - silent;
    // The result is never 0, so a caller sleeping on it does not spin: 2300 ms of silence gives
    // 700, and exactly 2000 gives a full 1000.
    return 1000 - silent % 1000;
}

std::string StatusLineText(const SourceChoice& source, bool delivering, int32_t silentSeconds,
                           const std::string& summary) {
    return Head + SourceShownName(source) + Tail(delivering, silentSeconds, summary);
}

std::string FitStatusLine(const std::string& head, const std::string& name, const std::string& tail,
                          int width, const std::function<int(const std::string&)>& measure) {
    std::string line = head + name + tail;
    if (measure(line) <= width) return line;
    // What is left for the name once head, dots and tail are measured together: width 300 with 220
    // taken leaves 80. When it is negative, the name is cut to nothing, the test for empty ends
    // the loop, and head, dots and tail are returned uncut.
    const int room = width - measure(head + Ellipsis + tail);
    std::string kept = name;
    while (!kept.empty() && measure(kept) > room) kept.resize(LastCharacterStart(kept));
    return head + kept + Ellipsis + tail;
}

std::string DrawStatusLine(CRenderer& renderer, int top, int64_t nowMs) {
    if (!renderer.Font) return {};
    CTextFont& font = *renderer.Font;
    const bool delivering = Delivering();
    const int32_t silentSeconds = CurrentSilentSeconds(delivering, nowMs);
    const int inset = DpiScaled(Inset, renderer.Display.Dpi);
    // The inset is taken off both sides: at 96 DPI a client 800 pixels wide leaves 780 for the
    // text.
    const int width = renderer.Display.ClientRect.Width() - 2 * inset;
    const std::string summary = SettingsSummary(App);
    const std::string fitted =
        FitStatusLine(Head, SourceShownName(App.Source), Tail(delivering, silentSeconds, summary), width,
                      [&font](const std::string& text) { return font.TextWidth(text); });
    RECT corner{inset, top, inset, top};
    font.DrawLine(fitted, corner, DT_NOCLIP, HelpColour);
    // The full text is kept, not the fitted one, because StatusLineOutdated compares against
    // unshortened text; with the fitted one, a shortened line would ask for a new frame every
    // time.
    renderer.StatusShown = StatusLineText(App.Source, delivering, silentSeconds, summary);
    return fitted;
}

bool StatusLineOutdated(int64_t nowMs) {
    if (App.TextLevel != TextLabelsAndHelp) return false;
    const std::string text = CurrentText(nowMs);
    // A renderer without a font is skipped: DrawStatusLine returns before setting its StatusShown,
    // so the comparison could stay unequal and keep asking for frames.
    for (const Owned<CRenderer>& renderer : App.Renderers)
        if (renderer->Font && renderer->StatusShown != text) return true;
    return false;
}

uint32_t StatusLineWaitMilliseconds(int64_t nowMs) {
    // Without delivery the count stays 0 whatever the clock says, so there is no moment to wake
    // for.
    if (App.TextLevel != TextLabelsAndHelp || !Delivering()) return INFINITE;
    const int64_t wait = MsToNextSilentSecond(App.LatestBufferMs.load(std::memory_order_acquire), nowMs);
    return static_cast<uint32_t>(wait);
}
