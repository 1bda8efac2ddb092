/*
 * Blocks the calling thread for a fixed 100 ms.
 */
#include "shell/ShutdownPause.h"

#include <windows.h>

void PauseForLastCallback() {
    Sleep(LastCallbackPauseMs);
}
