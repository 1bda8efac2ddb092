#pragma once
// Keeping what the display shows: the picture to the clipboard (Ctrl+C), the
// picture and the spectrum to files (Ctrl+S). Main thread; the analyser's
// commands (shell/keep/KeepCommands.cpp). A failure is told in a message box
// with the system's text, and the display goes on.

// The picture as drawn, without the pointer's readout, onto the clipboard.
void CopyPicture();
// Takes the picture and the newest spectrum (or trace) now, asks for a name
// and writes NAME.png and NAME.csv whole, or neither.
void SavePictureAndSpectrum();
