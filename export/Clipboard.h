#pragma once
// The picture onto the clipboard as CF_DIB (export/core/DibBytes.h), in place
// of what it held. Main thread. Windows only.

#include "state/values/PictureBits.h"

#include <windows.h>

// False when the clipboard cannot be opened (another program holds it) or the
// memory cannot be had; GetLastError says why.
bool CopyPictureToClipboard(HWND owner, const PictureBits& picture);
