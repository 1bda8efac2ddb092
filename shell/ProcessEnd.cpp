/*
 * Ends the calling process from within, so the call does not return.
 */
#include "shell/ProcessEnd.h"

#include <windows.h>

void EndProcessLeavingCapture(int32_t exitCode) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
}
