#pragma once
// What the saver's command line asks for. Portable: the caller lowers the text
// first (CharLowerA on Windows), so the switches match in either case.

#include <cstdint>

enum class SaverAction {
    None,         // empty or unrecognised: end at once
    FullScreen,   // "/s" anywhere
    Preview,      // "/p" and a window handle
    Configure,    // "/c": the About box
};

struct SaverCommand {
    SaverAction Action = SaverAction::None;
    // Preview only: the number after the first "/p". Zero when none could be
    // read; the caller still has to ask the system whether it is a window.
    int64_t PreviewHandle = 0;
};

// "/s" outranks "/p", which outranks "/c". A null pointer reads as empty.
SaverCommand ParseSaverCommandLine(const char* lowered);

// A signed decimal number at the start of text: blanks skipped, an optional
// sign, digits up to the first non-digit; no digits gives 0. A window handle is
// pointer-sized, so the number is 64-bit; a longer digit string saturates at
// the 64-bit limits instead of wrapping round into some other handle.
int64_t ReadHandleNumber(const char* text);
