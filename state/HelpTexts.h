#pragma once
// The help text of each program. Each program's entry names its own as
// ProgramHelpText (declared in state/AppState.h). The keys are separated by
// ", ": the text wraps only there (render/overlay/lines/HelpLayout.h).

inline constexpr char AnalyserHelpText[] =
    "Keyboard controls: 'space' - switch mode, 'c' - clear, 'w' - wide spectrum, "
    "'h' - hide text, 's' - skin change, 'a' - about, 'l' - log scale, 'd' - dB scale, '[' ']' - floor, "
    "'i' - input, 'p' - hold, 't' - rows/s, 'f' - FFT size, 'v' - average, 'm' - peak hold";
inline constexpr char SaverHelpText[] =
    "Keyboard controls: 'space' - switch mode, 'c' - clear, 'w' - wide spectrum, "
    "'h' - hide text, 's' - skin change, 'l' - log scale, 'd' - dB scale, '[' ']' - floor, 'i' - input, "
    "'t' - rows/s, 'f' - FFT size, 'v' - average, 'm' - peak hold";
