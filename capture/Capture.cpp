#include "capture/Capture.h"

#include "analysis/AnalysisOutput.h"
#include "capture/CaptureThread.h"
#include "state/AppState.h"

void OpenCapture() {
    if (CaptureThreadRunning()) return;
    App.SourceDelivering.store(0, std::memory_order_release);
    StartCaptureThread(App.Source);
}

void ChangeCaptureSource() { ChangeCaptureThreadSource(App.Source); }

bool CloseCapture() {
    if (!CaptureThreadRunning()) return true;
    // A thread left inside a driver call may still be on its way through a
    // buffer, so the analysis output is left alone then.
    if (!StopCaptureThread()) return false;
    EmptySpectrumLine();
    App.SourceDelivering.store(0, std::memory_order_release);
    return true;
}

std::vector<SourceChoice> ListedCaptureSources() { return CaptureThreadListedSources(); }

CaptureProgress ReadCaptureProgress() { return CaptureRunProgress(); }

bool TakeFoundCaptureSource() { return TakeCaptureThreadFoundSource(App.Source); }
