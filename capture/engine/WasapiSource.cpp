#include "capture/engine/WasapiSource.h"

#include "capture/engine/watch/DefaultPlaybackWatch.h"
#include "capture/engine/port/EngineRef.h"
#include "capture/engine/endpoints/EngineStream.h"
#include "capture/base/KernelHandle.h"
#include "capture/core/SampleConversion.h"
#include "capture/base/WideText.h"
#include "state/AppState.h"
#include "state/FrameLoopWake.h"

#include <wrl/client.h>

#include <algorithm>

namespace {

// How often the engine is read: about once per engine period, so that what
// comes in reaches the analysis within a short buffer's time.
constexpr LONG PollMs = 10;

// Packets taken in one TakeBlocks at most: a second of 10 ms packets, so that
// an engine that never runs dry still lets the supervisor look at its stop.
constexpr int32_t MostPacketsPerTake = 100;

// A loopback stream that has given nothing for this long is playing silence.
constexpr uint64_t PlaybackGapMs = 200;

// What the converter's sink is given: the run, which it only reads, and where
// the samples go.
struct ConvertedSink {
    const CRunFlags& Run;
    ISampleSink& Samples;
};

// context is the source's ConvertedSink.
void AnalyseConverted(const int16_t* samples, int32_t count, void* context) {
    const ConvertedSink& sink = *static_cast<const ConvertedSink*>(context);
    // A close that has begun wants no more samples.
    if (sink.Run.Closing()) return;
    sink.Samples.Analyse(samples, count);
    // The frame loop sleeps until something is owed: what came in may be.
    WakeFrameLoop();
}

// A stream whose endpoint is gone, whose Stop is no longer needed.
bool EngineGone(HRESULT result) {
    return result == AUDCLNT_E_DEVICE_INVALIDATED || result == AUDCLNT_E_SERVICE_NOT_RUNNING;
}

class CWasapiSource final : public ICaptureSource {
public:
    CWasapiSource(bool playback, std::wstring endpointId, const CRunFlags& run, ISampleSink& samples)
        : Playback(playback), EndpointId(std::move(endpointId)), Run(run), Sink{run, samples},
          Converter(App.CaptureBufferLength) {}

    ~CWasapiSource() override {
        if (!Abandoned() && Close()) return;
        // What the engine or the enumerator may still use is left to the process's end.
        LeaveAll();
    }

    CWasapiSource(const CWasapiSource&) = delete;
    CWasapiSource& operator=(const CWasapiSource&) = delete;

    bool Open(bool& started) override {
        started = false;
        if (Stream.Client || Watch != nullptr) return false;
        if (!OpenStream()) {
            if (!Abandoned()) Close();
            return false;
        }
        if (Abandoned()) return true;
        started = StartStream();
        return true;
    }

    HANDLE WakeHandle() const override { return Timer.get(); }

    SourceOutcome TakeBlocks() override {
        SourceOutcome outcome;
        if (!Running) return outcome;
        if (Watch != nullptr && Watch->Changed()) outcome.Faulted = true;
        for (int32_t packet = 0; packet < MostPacketsPerTake && !outcome.Faulted; ++packet) {
            if (!TakePacket(outcome)) break;
        }
        if (Playback && !outcome.Faulted && !Abandoned()) FillPlaybackGap(outcome);
        return outcome;
    }

    bool Close() override {
        if (Timer) CancelWaitableTimer(Timer.get());
        if (Running) {
            const HRESULT stopped = EnginePort().Stop(Stream.Client.get());
            if (Abandoned() || (FAILED(stopped) && !EngineGone(stopped))) return false;
            Running = false;
        }
        if (Watch != nullptr) {
            const HRESULT unregistered = EnginePort().UnregisterNotifications(Enumerator.get(), Watch.Get());
            if (Abandoned() || FAILED(unregistered)) return false;
            // The enumerator holds it no longer.
            Watch.Reset();
        }
        return ReleaseInOrder();
    }

private:
    bool Abandoned() const { return Run.Abandoned(); }

    void* SinkContext() const { return const_cast<ConvertedSink*>(&Sink); }

    // Enumerator, watch (playback), endpoint, stream and converter. False as
    // soon as one fails, with what was got still held.
    bool OpenStream() {
        if (FAILED(EnginePort().CreateEnumerator(Enumerator.Receive())) || Abandoned() || !Enumerator) return false;
        if (Playback && !WatchDefault()) return false;
        const HRESULT found = Playback
                                  ? EnginePort().DefaultEndpoint(Enumerator.get(), eRender, eConsole, Endpoint.Receive())
                                  : EnginePort().EndpointById(Enumerator.get(), EndpointId.c_str(), Endpoint.Receive());
        if (FAILED(found) || Abandoned() || !Endpoint) return false;
        const DWORD flags = Playback ? AUDCLNT_STREAMFLAGS_LOOPBACK : 0;
        if (FAILED(OpenEngineStream(Endpoint.get(), flags, Run, Stream)) || Abandoned()) return false;
        if (!Timer) Timer.reset(CreateWaitableTimerW(nullptr, FALSE, nullptr));
        return Timer && Converter.Start(Stream.Format);
    }

    // Registered before the endpoint is looked up, so that a change during the
    // open is not missed.
    bool WatchDefault() {
        // Made with the one reference the owner takes over.
        Watch.Attach(new CDefaultPlaybackWatch);
        const HRESULT registered = EnginePort().RegisterNotifications(Enumerator.get(), Watch.Get());
        if (Abandoned()) return false;
        if (SUCCEEDED(registered)) return true;
        Watch.Reset();
        return false;
    }

    bool StartStream() {
        LARGE_INTEGER due;
        due.QuadPart = -static_cast<LONGLONG>(PollMs) * 10'000;
        if (!SetWaitableTimer(Timer.get(), &due, PollMs, nullptr, nullptr, FALSE)) return false;
        const HRESULT result = EnginePort().Start(Stream.Client.get());
        if (Abandoned() || FAILED(result)) return false;
        Running = true;
        LastFramesMs = GetTickCount64();
        return true;
    }

    // One packet taken into the converter. False when there was none, or a call failed.
    bool TakePacket(SourceOutcome& outcome) {
        UINT32 waiting = 0;
        HRESULT result = EnginePort().NextPacketSize(Stream.Capture.get(), &waiting);
        if (Abandoned()) return false;
        if (FAILED(result)) outcome.Faulted = true;
        if (FAILED(result) || waiting == 0) return false;
        BYTE* data = nullptr;
        UINT32 frames = 0;
        DWORD flags = 0;
        result = EnginePort().GetBuffer(Stream.Capture.get(), &data, &frames, &flags);
        if (Abandoned()) return false;
        if (FAILED(result)) outcome.Faulted = true;
        if (FAILED(result) || result == AUDCLNT_S_BUFFER_EMPTY) return false;
        const bool silent = (flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0;
        if (frames > 0) {
            Converter.Feed(data, static_cast<int32_t>(frames), silent, AnalyseConverted, SinkContext());
            outcome.Delivered = true;
            LastFramesMs = GetTickCount64();
        }
        result = EnginePort().ReleaseBuffer(Stream.Capture.get(), frames);
        if (Abandoned()) return false;
        if (FAILED(result)) outcome.Faulted = true;
        return SUCCEEDED(result);
    }

    // The engine runs a loopback stream only while something plays: the time
    // it gave nothing is silence.
    void FillPlaybackGap(SourceOutcome& outcome) {
        const uint64_t now = GetTickCount64();
        if (now - LastFramesMs < PlaybackGapMs) return;
        // A thread that was held up for long makes up for one second at most.
        const uint64_t gapMs = std::min<uint64_t>(now - LastFramesMs, 1000);
        const auto frames = static_cast<int32_t>(gapMs * static_cast<uint64_t>(Stream.Format.Rate) / 1000);
        Converter.Feed(nullptr, frames, true, AnalyseConverted, SinkContext());
        outcome.Delivered = true;
        LastFramesMs = now;
    }

    // The stream first, the endpoint and the enumerator last. False when
    // abandoned during one of the releases.
    bool ReleaseInOrder() {
        Stream.Capture.reset();
        if (Abandoned()) return false;
        Stream.Client.reset();
        if (Abandoned()) return false;
        Endpoint.reset();
        if (Abandoned()) return false;
        Enumerator.reset();
        return !Abandoned();
    }

    void LeaveAll() {
        Stream.Capture.Leave();
        Stream.Client.Leave();
        Endpoint.Leave();
        Enumerator.Leave();
        Watch.Detach();
        Timer.release();
    }

    const bool Playback;
    const std::wstring EndpointId;
    const CRunFlags& Run;
    const ConvertedSink Sink;
    CSourceConverter Converter;
    CEngineRef<IMMDeviceEnumerator> Enumerator;
    // Registered with Enumerator while not null; our one reference.
    Microsoft::WRL::ComPtr<CDefaultPlaybackWatch> Watch;
    CEngineRef<IMMDevice> Endpoint;
    EngineStream Stream;
    KernelHandle Timer;
    bool Running = false;      // Start succeeded and no Stop has since
    uint64_t LastFramesMs = 0;  // the latest packet with frames in it, or the start
};

}  // namespace

std::unique_ptr<ICaptureSource> MakePlaybackSource(const CRunFlags& run, ISampleSink& samples) {
    return std::make_unique<CWasapiSource>(true, std::wstring(), run, samples);
}

std::unique_ptr<ICaptureSource> MakeEndpointSource(const std::string& endpointId, const CRunFlags& run,
                                                   ISampleSink& samples) {
    return std::make_unique<CWasapiSource>(false, WideFromUtf8(endpointId), run, samples);
}
