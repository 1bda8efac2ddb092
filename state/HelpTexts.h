#pragma once
// The help line of each program. Each program's entry names its own as
// ProgramHelpText (declared in state/AppState.h).

inline constexpr char AnalyserHelpText[] =
    "Keyboard controls: 'space' - switch mode, 'c' - clear, 'w' - wide spectrum, "
    "'h' - hide text, 's' - skin change, 'a' - about, 'l' - log scale";
inline constexpr char SaverHelpText[] =
    "Keyboard controls: 'space' - switch mode, 'c' - clear, 'w' - wide spectrum, "
    "'h' - hide text, 's' - skin change, 'l' - log scale";
