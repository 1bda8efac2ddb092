// frame_loop_rate [SECONDS]: the real frame loop (shell/loop/FrameLoop.cpp, or the
// one of another tree built in its place) over stand-ins for the parts it
// drives, against a stream of posted messages at 0, 500 and 2000 a second while
// a block arrives every 170.7 ms as from capture. Prints, per rate, the idle
// steps, the frames presented, the blocks rebuilt against those published and
// the messages handled, each per second. A figure, not a test.
//
// The stand-ins include nothing of the loop's tree but the record and the
// loop's own header and the renderer's class, which the loop drives each
// window's renderer through, so that the program builds against the loop of
// any tree since (and that tree's record).

#include "about/AboutBox.h"
#include "render/renderer/Renderer.h"
#include "shell/loop/FrameLoop.h"
#include "state/AppState.h"
#include "state/FrameLoopWake.h"
#include "state/HelpTexts.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <type_traits>

const char* const ProgramHelpText = AnalyserHelpText;

namespace {

using Clock = std::chrono::steady_clock;

// The loop as the saver runs it, with no About box to open. A tree from before
// the loop named what it does with an About request took false for it.
template <typename Requests>
int32_t RunSaverLoop(int32_t (*loop)(Requests)) {
    if constexpr (std::is_same_v<Requests, bool>) return loop(false);
    else return loop(Requests::Leave);
}

std::atomic<long> Steps{0}, Frames{0}, Rebuilds{0}, Handled{0};
std::atomic<bool> Stopping{false};

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        ++Handled;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Posts `rate` messages a second to window, paced by the clock, until told to stop.
void Stream(HWND window, int rate, const std::atomic<bool>& run) {
    if (rate == 0) return;
    const auto start = Clock::now();
    long posted = 0;
    while (run) {
        const double due = rate * std::chrono::duration<double>(Clock::now() - start).count();
        while (posted < due && run) {
            if (PostMessageA(window, WM_APP, 0, 0)) ++posted;
            else break;
        }
        Sleep(1);
    }
}

// A block every 8192 / 48000 s, published and announced as capture does.
void Blocks(const std::atomic<bool>& run, std::atomic<long>& published) {
    const auto start = Clock::now();
    const auto period = std::chrono::microseconds(170667);
    while (run) {
        std::this_thread::sleep_until(start + period * (published + 1));
        ++published;
        App.Analysis.RaiseGeometryDirty();
        WakeFrameLoop();
    }
}

}  // namespace

// Stand-ins: a device that is always ready, frames that always present, a
// rebuild that only counts, an input line that never owes a frame (a tree
// whose loop has no such line leaves it unused).
bool DeviceReadyToDraw(CRenderer&) {
    ++Steps;   // once in every idle step
    if (Stopping) PostQuitMessage(0);
    return true;
}
bool RenderFrame(CRenderer&) {
    ++Frames;
    return true;
}
bool RenderLiveFrame(CRenderer& renderer, bool) { return RenderFrame(renderer); }
void CRowScene::Build() { ++Rebuilds; }
void CRowScene::PassOverRows() {}
void CRowScene::RedrawRows() {}
bool CRowScene::RefreshLiveRow() { return false; }
bool CRowScene::TraceOutdated() { return false; }
uint32_t CRowScene::TraceWaitMilliseconds() { return 0xFFFFFFFFu; }
// A tree from before the level meter has no bar to show.
#if __has_include("render/renderer/MeterView.h")
bool CMeterView::Show(const MeterReading&) { return false; }
#endif
void ResetDevice(CRenderer&) {}
void ClearAnalysis() {}
void CRowScene::ClearHistory() {}
bool StatusLineOutdated(int64_t) { return false; }
uint32_t StatusLineWaitMilliseconds(int64_t) { return 0xFFFFFFFFu; }
bool TakeFoundCaptureSource() { return false; }
CRenderer::~CRenderer() = default;
CRenderer* MainRenderer() { return App.Renderers.empty() ? nullptr : App.Renderers.front().get(); }
INT_PTR CAboutBox::DoModal(HWND) { return 1; }
BOOL CAboutBox::ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) { return FALSE; }

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    WNDCLASSA counting{};
    counting.lpfnWndProc = CountingProc;
    counting.hInstance = GetModuleHandleA(nullptr);
    counting.lpszClassName = "LOOP_RATE_WINDOW";
    RegisterClassA(&counting);
    HWND window = CreateWindowExA(0, "LOOP_RATE_WINDOW", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                                  counting.hInstance, nullptr);
    // One window's renderer, with no device: the stand-ins draw nothing.
    App.Renderers.push_back(OwnNew(new CRenderer(window)));
    std::printf("%-10s %12s %10s %16s %14s\n", "posted/s", "idle steps/s", "frames/s", "blocks rebuilt",
                "handled/s");
    for (int rate : {0, 500, 2000}) {
        Steps = Frames = Rebuilds = Handled = 0;
        Stopping = false;
        std::atomic<bool> run{true};
        std::atomic<long> published{0};
        std::thread stream(Stream, window, rate, std::cref(run));
        std::thread blocks(Blocks, std::cref(run), std::ref(published));
        long steps = 0, frames = 0, rebuilt = 0, handled = 0, sent = 0;
        std::thread timer([&] {
            // Counted from the first second on, so the start-up does not count.
            Sleep(1000);
            const long s0 = Steps, f0 = Frames, r0 = Rebuilds, h0 = Handled, p0 = published;
            Sleep(static_cast<DWORD>(seconds * 1000));
            steps = Steps - s0, frames = Frames - f0, rebuilt = Rebuilds - r0, handled = Handled - h0;
            sent = published - p0;
            run = false;
            Stopping = true;
        });
        RunSaverLoop(&RunFrameLoop);
        timer.join();
        stream.join();
        blocks.join();
        // Whatever the stream left behind goes before the next rate.
        MSG left;
        while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
        std::printf("%-10d %12.1f %10.2f %9ld of %4ld %14.1f\n", rate, steps / seconds, frames / seconds, rebuilt,
                    sent, handled / seconds);
        std::fflush(stdout);
    }
    App.Renderers.clear();
    DestroyWindow(window);
    return 0;
}
