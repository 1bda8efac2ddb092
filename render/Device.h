#pragma once
// The Direct3D 9 device and everything made on it. Main thread.

#include <cstdint>

// Vertices of every row at the current client width: (width - 20) / 2, never
// negative and never more than a history row holds (FftSize).
int32_t VerticesPerRow();

long InitDevice();              // HRESULT of a failed creation; success is Device != null
// The device on MainWindow from Platform.PresentParams (filled by the caller), with
// hardware vertex processing when the HAL offers any, then FinishDeviceSetup.
// Shared by the windowed and the full-screen device.
long CreateMainDevice();
void FinishDeviceSetup();       // what follows device creation
void RestoreDeviceObjects();
void ReleaseDeviceObjects();
void ResetDevice();
void ShutdownDevice();

// The sizes a client area gives, as pure arithmetic (portable, tested natively).
// Rows: nine tenths of the height, at most MaxRowCount, none for an empty area.
int32_t RowCountFor(int32_t clientHeight);
int32_t VerticesPerRowFor(int32_t clientWidth, int32_t fftSize);

// Rows are drawn as line strips and need two vertices at least; below that no
// row buffer is made.
inline constexpr int32_t MinVerticesPerRow = 2;
