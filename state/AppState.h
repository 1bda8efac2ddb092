#pragma once
// The one record of the running program.
//
// Threads: the main thread (window, frame loop, device, geometry, settings,
// dialog) owns every field unless its comment says otherwise. The capture
// thread (the sound source and the block analysis; the source owns its device
// and buffers, capture/) reads WorkMode, LargeSpectrum, Average, HistoryRowStep and
// TransformSize,
// writes LatestBufferMs and SourceDelivering, and publishes into Analysis, whose own
// header gives its rules (state/AnalysisOutput.h). The fields it touches here
// are atomics; the order each one is written and read in is at its declaration.
//
// The record holds platform handles as pointers to the platform's own
// forward-declared types, and the windows' renderers as owners (state/handles/Owned.h),
// so this header needs no Windows header.

#include "state/AnalysisOutput.h"
#include "state/values/DisplayModes.h"
#include "state/handles/Owned.h"
#include "state/values/PointerFramePacing.h"
#include "state/values/SourceChoice.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct HWND__;
class CCaptureService;
class CRenderer;

inline constexpr int32_t MaxRowCount = 2048;
inline constexpr int32_t ModuleDirectorySize = 260;

// Defined once by each program (one of the lines of state/HelpTexts.h), and by
// the test programs.
extern const char* const ProgramHelpText;

struct AppState {
    // Fixed sizes.
    // The oscilloscope's samples, and the default transform size.
    const int32_t FftSize = 8192;
    // Entries of each History row: the bins of the largest transform up to its
    // half, where the bins above mirror those below.
    const int32_t HistoryRowLength = LargestTransformSize / 2 + 1;
    const int32_t SampleRate = 48000;
    // Samples per capture buffer at most: how often the sound reaches the
    // analysis (21.3 ms at 48 kHz).
    const int32_t CaptureBufferLength = 1024;

    // Display settings. WorkMode and LargeSpectrum are written by the main thread
    // (keys, settings, the mode-change step) and read by the capture thread with
    // relaxed loads: a block analysed with the value from just before a change is
    // cleared or replaced by the next one.
    std::atomic<int32_t> WorkMode{WaterfallMode};
    int32_t RequestedMode = WaterfallMode;
    std::atomic<int32_t> LargeSpectrum{LargeSpectrumOn};
    int32_t ColorMode = RedScheme;
    int32_t FrequencyScale = LinearScale;
    // The averaged curve: written by the main thread (key, settings), read by
    // the capture thread's analysis with a relaxed load at each row; the row
    // made across a change is the only one that may follow the old value.
    std::atomic<int32_t> Average{AverageOff};
    // The trace over the waterfall's newest curve (render/rows/PeakTrace.h).
    int32_t PeakTrace = PeakTraceNone;
    // Moved on by what empties the peak trace beyond its own rules (C, M, I):
    // each renderer's trace starts again when it sees it move.
    uint32_t PeakTraceEpoch = 0;
    int32_t LevelScale = AutomaticLevels;
    // The dBFS scale's floor, its depth in dB (120 is -120 dBFS).
    int32_t LevelFloor = DefaultFloorDepth;
    int32_t TextLevel = TextLabelsAndHelp;
    // Samples from one history row to the next (the T key and the settings on
    // the main thread; the capture thread reads it relaxed at every buffer).
    // Each row is the transform of the latest FftSize samples at its boundary.
    // A change clears the history, so a row made with the step from just
    // before it is never shown beside the new ones.
    std::atomic<int32_t> HistoryRowStep{DefaultRowStep};
    // The points of each row's transform (the F key and the settings on the
    // main thread; the capture thread reads it relaxed once a buffer). Rows
    // keep the bins of the size they were made at.
    std::atomic<int32_t> TransformSize{DefaultTransformSize};
    // The sound source the user chose (main thread: the settings and the key
    // that cycles it). The capture thread never reads it directly.
    SourceChoice Source;
    // The program's capture, owned by its run (capture/Capture.h
    // CProgramCapture), which points this at it for as long as it lives; null
    // otherwise. Set and cleared by the main thread while no capture thread runs.
    CCaptureService* Capture = nullptr;

    // Requests from the window procedure to the next idle step (main thread).
    int32_t ModeChangePending = 0;
    int32_t ResizePending = 0;
    int32_t AboutRequested = 0;
    // Raised by the L key once FrequencyScale has changed: the rows are drawn
    // again from History at the new axis.
    int32_t AxisChangePending = 0;
    // The picture held still (the analyser's hold key; main thread). Blocks go
    // on arriving and being analysed; the idle step takes their GeometryDirty
    // and adds nothing. Ended by the key again, the wide-spectrum key and every
    // mode-change step (clear, mode switch, input, resize).
    int32_t PictureHeld = 0;
    // The pointer over the client area (the analyser's window procedure, main
    // thread): PointerInside from the first move over the
    // client until the pointer leaves it, the window is sized or moved away
    // from it, or a frame finds it outside (render/PointerReadout.h, which
    // draws the readout where the pointer is at that frame).
    int32_t PointerInside = 0;
    // Raised while the system has been asked to report the pointer's leaving;
    // it ends the request when it reports.
    int32_t PointerLeaveTracked = 0;
    // The moves not shown yet, and when a frame for them alone is due (main
    // thread: the window procedure and the frame loop's idle step).
    CPointerFramePacing PointerFrames;
    // The system modal loops open on the main window (main thread,
    // shell/loop/ModalLoops.h); they nest, and the first one starts the timer that
    // runs the display under them.
    int32_t OpenModalLoops = 0;

    // The rows the capture thread's analysis hands over, with the flags that
    // announce them and the lock that guards them.
    CAnalysisOutput Analysis{FftSize, LargestTransformSize};
    // Whether the chosen source delivers: raised by the capture thread (release)
    // when the open source has handed over a block, lowered when it is given
    // up, closed or not there, each change followed by WakeFrameLoop; read by
    // the main thread (acquire) for the status line. Written by the main thread
    // only while no capture thread runs (0 at OpenCapture and after CloseCapture).
    std::atomic<int32_t> SourceDelivering{0};
    // When the open source last handed over a buffer, in GetTickCount64's
    // milliseconds: stored by the capture thread (release) as each one comes,
    // before that buffer can raise SourceDelivering; read by the main thread
    // (acquire) while SourceDelivering is up, for the status line's count of
    // the seconds without sound. Nothing wakes the frame loop for it: the
    // status line owes itself a frame each time its count would change.
    std::atomic<int64_t> LatestBufferMs{0};

    // Main thread only: raised by whatever changes the picture or needs it shown
    // again (a rebuild, a mode change, a text change, a device restore, a paint
    // message, the end of a modal wait); read and lowered by the idle step, which
    // draws and presents a frame only while it is up. Lowered before the frame is
    // drawn, so a change made by the steps after the frame asks for the next one.
    int32_t FrameNeeded = 0;
    // Main thread only: raised when a live row changed row 0 and nothing else
    // changed (render/renderer/RowScene.h RefreshLiveRow); the idle step then draws and
    // presents only the rectangle the live row covers, where the device allows
    // it, and a whole frame otherwise. FrameNeeded wins over it.
    int32_t LiveFrameNeeded = 0;
    // Main thread only: raised when the level meter's bar changed
    // (render/renderer/MeterView.h Show); a frame owed by it alone presents
    // only the bar's rectangle. LiveFrameNeeded and FrameNeeded win over it.
    int32_t MeterFrameNeeded = 0;

    // Handles (main thread).
    HWND__* MainWindow = nullptr;
    // The renderers of the program's windows (render/renderer/Renderer.h), the main
    // window's first (main thread): made by the run once its windows exist, each
    // with its device, text and picture, and its own client area, DPI and
    // History of rows; given back with the record, or when the run ends.
    std::vector<Owned<CRenderer>> Renderers;

    // Texts. Each program names its own help line (ProgramHelpText).
    const char* HelpText = ProgramHelpText;
    const char* WebShortcutName = "Web.url";
    char ModuleDirectory[ModuleDirectorySize] = {};
};

extern AppState App;
