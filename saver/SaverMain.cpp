// Entry point of the screen saver. Windows starts it with "/s" to run full
// screen, "/p <window>" for the control panel's preview and "/c" for settings.

#include "saver/SaverRun.h"
#include "state/AppState.h"
#include "state/HelpTexts.h"

const char* const ProgramHelpText = SaverHelpText;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    return RunSaver(instance, commandLine, showCommand);
}
