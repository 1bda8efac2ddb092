// Entry point of the windowed analyser. The command line is not used.

#include "analyser/AnalyserRun.h"
#include "state/AppState.h"
#include "state/HelpTexts.h"

const char* const ProgramHelpText = AnalyserHelpText;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    return RunAnalyser(instance, showCommand);
}
