#include "render/StatusLine.h"

#include "render/Frame.h"
#include "render/TextFont.h"
#include "state/AppState.h"

#include <windows.h>

namespace {

std::string Shown;  // the text drawn last (main thread)

bool Delivering() { return App.SourceDelivering.load(std::memory_order_acquire) != 0; }

std::string CurrentText() { return StatusLineText(App.Source, Delivering()); }

// The font's glyphs are those of the system's code page.
std::string InCodePage(const std::string& utf8) {
    const int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (wide <= 0) return utf8;
    std::wstring text(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), wide);
    const int narrow = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (narrow <= 0) return utf8;
    std::string converted(static_cast<size_t>(narrow), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, converted.data(), narrow, nullptr, nullptr);
    converted.resize(static_cast<size_t>(narrow - 1));
    return converted;
}

}  // namespace

std::string StatusLineText(const SourceChoice& source, bool delivering) {
    std::string text = "Input ('i'): ";
    switch (source.Kind) {
    case SourceKind::DefaultInput: text += "default recording device"; break;
    case SourceKind::RecordingDevice: text += source.Name; break;
    case SourceKind::Playback: text += "what this computer plays"; break;
    }
    if (!delivering) text += " - waiting for the device";
    return text;
}

void DrawStatusLine() {
    if (!App.Font) return;
    const std::string text = CurrentText();
    // The help line's top is at 10; this one starts where that line ends.
    const int top = 10 + App.Font->LineHeight();
    RECT corner{10, top, 10, top};
    App.Font->DrawTextA(InCodePage(text).c_str(), -1, &corner, DT_NOCLIP, HelpColour);
    Shown = text;
}

bool StatusLineOutdated() { return App.TextLevel == TextLabelsAndHelp && CurrentText() != Shown; }
