#include "capture/Capture.h"

#include "capture/CaptureService.h"
#include "state/AppState.h"

CProgramCapture::CProgramCapture() : Service(OwnNew(new CCaptureService)) { App.Capture = Service.get(); }

CProgramCapture::~CProgramCapture() { App.Capture = nullptr; }

void OpenCapture() {
    if (App.Capture == nullptr || App.Capture->Running()) return;
    App.SourceDelivering.store(0, std::memory_order_release);
    App.Capture->Start(App.Source);
}

void ChangeCaptureSource() {
    if (App.Capture != nullptr) App.Capture->ChangeSource(App.Source);
}

bool CloseCapture() {
    if (App.Capture == nullptr || !App.Capture->Running()) return true;
    // A thread left inside a driver call may still be on its way through a
    // buffer, so the analysis output is left alone then.
    if (!App.Capture->Stop()) return false;
    App.Analysis.EmptySpectrumAndLiveLines();
    App.SourceDelivering.store(0, std::memory_order_release);
    return true;
}

std::vector<SourceChoice> ListedCaptureSources() {
    return App.Capture != nullptr ? App.Capture->ListedSources() : std::vector<SourceChoice>{};
}

bool TakeFoundCaptureSource() { return App.Capture != nullptr && App.Capture->TakeFoundSource(App.Source); }
