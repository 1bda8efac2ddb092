#pragma once
// The system's own text for a failure, for the message box that reports it.
// Windows only.

#include <windows.h>

#include <string>

// The system's message for result (a Win32 error's HRESULT or any other),
// or its number where the system has none.
std::wstring SystemErrorText(HRESULT result);
