// A small Windows program that the end-to-end tests of the audio engine's
// sources drive (tests/e2e/test_wasapi_source.py):
//
//   wasapi_probe STATUS_FILE [program-converts]
//
// It reads the default capture endpoint through MakeEndpointSource on a thread
// of its own, closing the source when it faults or stops delivering and
// opening it again every half second, as the capture supervisor does. With
// program-converts the engine is refused the conversion, so the stream comes
// in the engine's mix format and the program converts it. STATUS_FILE is kept
// up to date with key=value lines: blocks, peak_bin (the loudest bin of the
// newest 8192-point spectrum), opens, failed_opens, give_ups (faults: those
// for a reported fault rather than a stall), the stream's
// format (stream_tag, stream_rate, stream_channels, stream_bits,
// engine_converts), and the reading thread's processor time (cpu_ms over
// run_ms since its first open). When STATUS_FILE.stop appears it closes the
// source and exits with 0 (3 when the close was refused).
//
// The reading thread's processor time over 30 s, for example:
//   scripts/with-winenv sh -c 'wine build/windows/bin/wasapi_probe.exe Z:/tmp/st & sleep 32; touch /tmp/st.stop; wait'

#include "analysis/SampleStream.h"
#include "capture/engine/port/AudioEnginePort.h"
#include "capture/base/ComScope.h"
#include "capture/engine/WasapiSource.h"
#include "state/AppState.h"
#include "state/HelpTexts.h"
#include "tests/win/default_capture_id.h"
#include "tests/win/probe_file.h"
#include "tests/support/AnalysisOutputFields.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

const char* const ProgramHelpText = AnalyserHelpText;

namespace {

constexpr ULONGLONG ProbeDeadlineMs = 300000;
constexpr ULONGLONG ReopenMs = 500;
constexpr ULONGLONG StallMs = 1500;
constexpr ULONGLONG FirstDeliveryMs = 4000;

std::atomic<bool> ProgramConverts{false};
CRunFlags Run;
std::atomic<bool> Stopping{false};

struct ReaderCounts {
    std::atomic<long> Opens{0};
    std::atomic<long> FailedOpens{0};
    std::atomic<long> GiveUps{0};
    std::atomic<long> Faults{0};  // give-ups for a fault the source reported, not a stall
    std::atomic<long> CloseRefused{0};
    std::atomic<DWORD> Tag{0}, Rate{0}, Channels{0}, Bits{0}, Converts{0};
};
ReaderCounts Counts;

AudioEnginePort ProbePort;

HRESULT ProbeInitialize(IAudioClient* client, DWORD flags, REFERENCE_TIME duration, const WAVEFORMATEX* format) {
    if ((flags & AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM) != 0 && ProgramConverts.load())
        return AUDCLNT_E_UNSUPPORTED_FORMAT;
    const HRESULT result = SystemAudioEngine().Initialize(client, flags, duration, format);
    if (SUCCEEDED(result)) {
        Counts.Tag.store(format->wFormatTag);
        Counts.Rate.store(format->nSamplesPerSec);
        Counts.Channels.store(format->nChannels);
        Counts.Bits.store(format->wBitsPerSample);
        Counts.Converts.store((flags & AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM) != 0 ? 1 : 0);
    }
    return result;
}

// One reading thread's life: open, read, give up and reopen, close at the stop.
DWORD WINAPI ReadEndpoint(void*) {
    const CComScope com;
    const std::string endpoint = DefaultCaptureId();
    // The thread's own stream into the analysis, as the capture thread holds one.
    CSampleStream stream(App.Analysis);
    std::unique_ptr<ICaptureSource> source = MakeEndpointSource(endpoint, Run, stream);
    bool open = false;
    ULONGLONG lastDelivery = 0, nextOpen = 0, stallAfter = FirstDeliveryMs;
    while (!Stopping.load()) {
        const ULONGLONG now = GetTickCount64();
        if (!open) {
            if (now < nextOpen) {
                Sleep(20);
                continue;
            }
            bool started = false;
            open = source->Open(started);
            if (open && started) {
                ++Counts.Opens;
                lastDelivery = now;
                stallAfter = FirstDeliveryMs;
                continue;
            }
            ++Counts.FailedOpens;
            if (open && !source->Close()) ++Counts.CloseRefused;
            open = false;
            nextOpen = now + ReopenMs;
            continue;
        }
        WaitForSingleObject(source->WakeHandle(), 1000);
        const SourceOutcome outcome = source->TakeBlocks();
        if (outcome.Delivered) {
            lastDelivery = GetTickCount64();
            stallAfter = StallMs;
        }
        if (outcome.Faulted || GetTickCount64() - lastDelivery > stallAfter) {
            ++Counts.GiveUps;
            if (outcome.Faulted) ++Counts.Faults;
            if (!source->Close()) ++Counts.CloseRefused;
            open = false;
            nextOpen = GetTickCount64() + ReopenMs;
        }
    }
    if (open && !source->Close()) ++Counts.CloseRefused;
    return 0;
}

int LoudestBin() {
    std::lock_guard<std::mutex> lock(AppOutput().AnalysisLock);
    const auto& line = AppOutput().SpectrumLine;
    return static_cast<int>(std::max_element(line.begin() + 1, line.begin() + App.FftSize / 2) - line.begin());
}

ULONGLONG ThreadCpuMs(HANDLE thread) {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return 0;
    const auto ticks = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return (ticks(kernel) + ticks(user)) / 10000;
}

void WriteStatus(const std::string& path, long blocks, int peak, ULONGLONG cpuMs, ULONGLONG runMs, const char* state) {
    char text[640];
    std::snprintf(text, sizeof text,
                  "state=%s\nblocks=%ld\npeak_bin=%d\nopens=%ld\nfailed_opens=%ld\ngive_ups=%ld\nfaults=%ld\n"
                  "close_refused=%ld\n"
                  "stream_tag=%lu\nstream_rate=%lu\nstream_channels=%lu\nstream_bits=%lu\nengine_converts=%lu\n"
                  "cpu_ms=%llu\nrun_ms=%llu\n",
                  state, blocks, peak, Counts.Opens.load(), Counts.FailedOpens.load(), Counts.GiveUps.load(),
                  Counts.Faults.load(), Counts.CloseRefused.load(), static_cast<unsigned long>(Counts.Tag.load()),
                  static_cast<unsigned long>(Counts.Rate.load()), static_cast<unsigned long>(Counts.Channels.load()),
                  static_cast<unsigned long>(Counts.Bits.load()), static_cast<unsigned long>(Counts.Converts.load()),
                  cpuMs, runMs);
    WriteWholeFile(path, text);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "program-converts")) {
        std::fprintf(stderr, "usage: wasapi_probe STATUS_FILE [program-converts]\n");
        return 64;
    }
    const std::string status = argv[1];
    const std::string stop = status + ".stop";
    ProgramConverts.store(argc == 3);
    ProbePort = SystemAudioEngine();
    ProbePort.Initialize = ProbeInitialize;
    UseEnginePort(ProbePort);

    AppOutput().SpectrumLine.assign(App.FftSize, 0.0f);
    AppOutput().ScopeSamples.assign(App.FftSize, 0);
    App.WorkMode.store(1);
    App.LargeSpectrum.store(0);
    const HANDLE reader = CreateThread(nullptr, 0, ReadEndpoint, nullptr, 0, nullptr);
    if (reader == nullptr) return 1;
    const ULONGLONG start = GetTickCount64();
    long blocks = 0;
    int peak = 0;
    ULONGLONG lastWrite = 0;
    WriteStatus(status, 0, 0, 0, 0, "reading");
    while (!Exists(stop) && GetTickCount64() - start < ProbeDeadlineMs) {
        if (App.Analysis.TakeGeometryDirty()) {
            ++blocks;
            peak = LoudestBin();
        }
        const ULONGLONG now = GetTickCount64();
        if (now - lastWrite >= 100) {
            WriteStatus(status, blocks, peak, ThreadCpuMs(reader), now - start, "reading");
            lastWrite = now;
        }
        Sleep(5);
    }
    const ULONGLONG cpuMs = ThreadCpuMs(reader);
    const ULONGLONG runMs = GetTickCount64() - start;
    Stopping.store(true);
    WaitForSingleObject(reader, INFINITE);
    CloseHandle(reader);
    WriteStatus(status, blocks, peak, cpuMs, runMs, Counts.CloseRefused.load() == 0 ? "closed" : "close-refused");
    return Counts.CloseRefused.load() == 0 ? 0 : 3;
}
