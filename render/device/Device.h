#pragma once
// The Direct3D 9 device and everything made on it. Main thread.

#include <cstdint>

long InitDevice();              // HRESULT of a failed creation; success is Device != null
// The device on MainWindow from Platform.PresentParams (filled by the caller), with
// hardware vertex processing when the HAL offers any, then FinishDeviceSetup.
// Shared by the windowed and the full-screen device.
long CreateMainDevice();
void FinishDeviceSetup();       // what follows device creation
void RestoreDeviceObjects();
void ReleaseDeviceObjects();
// At the window's client area when windowed; full screen at the size and
// format the device was made with (see ResetClientRect).
void ResetDevice();
void ShutdownDevice();
