#pragma once
// The Direct3D 9 device and everything made on it. Main thread.

#include <cstdint>

int32_t VerticesPerRow();

long InitDevice();              // HRESULT of a failed creation; success is Device != null
void FinishDeviceSetup();       // what follows device creation (shared with the saver's device)
void RestoreDeviceObjects();
void ReleaseDeviceObjects();
void ResetDevice();
void ShutdownDevice();
