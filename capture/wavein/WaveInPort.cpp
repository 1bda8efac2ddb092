/*
 * Keeps two tables: the system's functions, and a fixed one whose entries each pass through Seam
 * to the member they name. Capture code holds the second, so UseCapturePort swaps only what lies
 * behind it.
 */
#include "capture/wavein/WaveInPort.h"

#include "capture/base/WatchedPort.h"

namespace {

// Filled by position, so the order must follow the struct's fields; several entries share a
// signature, and swapping those would still compile.
const WaveInPort SystemTable = {waveInOpen,  waveInPrepareHeader, waveInUnprepareHeader, waveInAddBuffer,
                                waveInStart, waveInReset,         waveInClose,           waveInGetNumDevs,
                                waveInGetDevCapsW, waveInMessage};

// The installed table; see WatchedPort.h for who may change it, and when.
CPortSeam<WaveInPort> Seam(SystemTable);

const WaveInPort WatchedTable = {
    Watched<Seam, &WaveInPort::Open>,        Watched<Seam, &WaveInPort::Prepare>,
    Watched<Seam, &WaveInPort::Unprepare>,   Watched<Seam, &WaveInPort::Add>,
    Watched<Seam, &WaveInPort::Start>,       Watched<Seam, &WaveInPort::Reset>,
    Watched<Seam, &WaveInPort::Close>,       Watched<Seam, &WaveInPort::DeviceCount>,
    Watched<Seam, &WaveInPort::DeviceCaps>,  Watched<Seam, &WaveInPort::Message>};

}  // namespace

const WaveInPort& SystemWaveIn() { return Seam.SystemTable(); }

const WaveInPort& CapturePort() { return WatchedTable; }

void UseCapturePort(const WaveInPort& port) { Seam.Use(port); }
