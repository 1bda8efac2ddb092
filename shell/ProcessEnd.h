#pragma once
// The end of a process whose capture stop gave up (CloseCapture returned false).

#include <cstdint>

// Ends the process with exitCode at once; everything to be kept must be saved
// before. Returning from WinMain would end it through the C runtime's exit and
// ExitProcess, which detach every DLL: the audio driver's detach tears down its
// connection to the audio server under the capture thread that is still inside
// one of its calls, and the process dies there (under Wine of SIGSEGV, so the
// exit code is lost). TerminateProcess ends every thread and detaches nothing.
void EndProcessLeavingCapture(int32_t exitCode);
