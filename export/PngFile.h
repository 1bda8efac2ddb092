#pragma once
// The picture as a PNG file, through the Windows Imaging Component. Main
// thread (COM is started there for the call's length). Windows only.

#include "state/values/PictureBits.h"

#include <windows.h>

#include <string>

// Writes the picture to path (made or replaced). The result of the first call
// that failed; the HRESULT of a Win32 error carries its code.
HRESULT WritePngFile(const std::wstring& path, const PictureBits& picture);
