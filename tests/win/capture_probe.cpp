// A small Windows program that the end-to-end capture tests drive:
//
//   capture_probe STATUS_FILE [DEVICE_NAME]
//
// It opens capture (from the recording device of that full name, or the
// default input), counts the analysed blocks and keeps STATUS_FILE up to date
// with key=value lines (state, blocks, beats, last_block_ms, close_ms, run_ms,
// the capture thread's opens, failed_opens, give_ups, device_open, and its
// processor time so far, capture_cpu_ms), rewritten
// whole so that a reader never sees half a file. When a file named
// STATUS_FILE.stop appears it closes capture, checks what the close left behind
// and exits with one of the ProbeExit codes below.

#include "capture/Capture.h"
#include "capture/CaptureServiceProbe.h"

#include "state/AppState.h"
#include "state/HelpTexts.h"
#include "tests/win/probe_file.h"
#include "tests/support/AnalysisOutputFields.h"

#include <windows.h>

#include <cstdio>
#include <string>

const char* const ProgramHelpText = AnalyserHelpText;

namespace {

enum ProbeExit : int {
    ClosedCleanly = 0,    // the close returned and released everything
    CloseLeftState = 4,   // something was still held after the close, or a second close acted
    NeverStopped = 5,     // no stop file came within the probe's own deadline
    Usage = 64,
};

constexpr ULONGLONG ProbeDeadlineMs = 300000;
constexpr DWORD PollMs = 5;
constexpr ULONGLONG BeatMs = 250;

struct Progress {
    const char* State = "capturing";
    long Blocks = 0;
    long Beats = 0;
    long long LastBlockMs = -1;
    long long CloseMs = -1;
    unsigned long long RunMs = 0;
};

void WriteStatus(const std::string& path, const Progress& p) {
    const CaptureProgress capture = ReadCaptureProgress();
    char text[640];
    std::snprintf(text, sizeof text,
                  "state=%s\nblocks=%ld\nbeats=%ld\nlast_block_ms=%lld\nclose_ms=%lld\nrun_ms=%llu\n"
                  "opens=%d\nfailed_opens=%d\ngive_ups=%d\ndevice_open=%d\ncapture_cpu_ms=%llu\n",
                  p.State, p.Blocks, p.Beats, p.LastBlockMs, p.CloseMs, p.RunMs, capture.Opens, capture.FailedOpens,
                  capture.GiveUps, capture.DeviceOpen ? 1 : 0,
                  static_cast<unsigned long long>(CaptureThreadCpuMs()));
    WriteWholeFile(path, text);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A second close must find capture closed and leave the state alone.
bool SecondCloseDoesNothing() {
    AppOutput().SpectrumLine.assign(1, 1.0f);
    CloseCapture();
    return AppOutput().SpectrumLine.size() == 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: capture_probe STATUS_FILE [DEVICE_NAME]\n");
        return Usage;
    }
    const std::string status = argv[1];
    const std::string stop = status + ".stop";
    Progress progress;

    AppOutput().SpectrumLine.assign(App.FftSize, 0.0f);
    AppOutput().ScopeSamples.assign(App.FftSize, 0);
    if (argc == 3) App.Source = SourceChoice{SourceKind::RecordingDevice, "", argv[2]};
    const CProgramCapture programCapture;
    const ULONGLONG start = GetTickCount64();
    OpenCapture();

    WriteStatus(status, progress);
    ULONGLONG lastBeat = start;
    while (!Exists(stop)) {
        const ULONGLONG now = GetTickCount64();
        if (now - start > ProbeDeadlineMs) return NeverStopped;
        progress.RunMs = now - start;
        bool changed = false;
        if (App.Analysis.TakeGeometryDirty()) {
            ++progress.Blocks;
            progress.LastBlockMs = static_cast<long long>(now - start);
            changed = true;
        }
        if (now - lastBeat >= BeatMs) {
            ++progress.Beats;
            lastBeat = now;
            changed = true;
        }
        if (changed) WriteStatus(status, progress);
        Sleep(PollMs);
    }

    const ULONGLONG closeStart = GetTickCount64();
    CloseCapture();
    progress.CloseMs = static_cast<long long>(GetTickCount64() - closeStart);
    const CaptureProgress capture = ReadCaptureProgress();
    const bool released = !capture.DeviceOpen && capture.SourcesKept == 0 && AppOutput().SpectrumLine.empty() &&
                          AppOutput().SpectrumLine.capacity() == 0;
    const bool secondIdle = SecondCloseDoesNothing();
    progress.State = released && secondIdle ? "closed" : "close-left-state";
    WriteStatus(status, progress);
    return released && secondIdle ? ClosedCleanly : CloseLeftState;
}
