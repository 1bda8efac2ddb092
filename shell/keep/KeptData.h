#pragma once
// What a save keeps, taken at the moment it is asked for: the picture and the
// CSV text of the newest spectrum line or, in the oscilloscope, of the trace
// shown. Main thread. Windows only.

#include "state/values/PictureBits.h"

#include <windows.h>

#include <string>

// The main window's picture (render/Frame.h, TakePicture); a failure's result
// when there is no device that can draw or be read.
HRESULT TakeMainPicture(PictureBits& picture);
// The CSV text of what the display shows now (export/core/CsvText.h).
std::string CurrentCsvText();
