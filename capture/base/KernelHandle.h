#pragma once
// An event, timer or thread handle, closed by its owner. Windows code only.

#include "state/handles/UniqueHandle.h"

#include <windows.h>

using KernelHandle = CUniqueHandle<HANDLE, &CloseHandle>;
