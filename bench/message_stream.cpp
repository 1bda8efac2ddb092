// message_stream RATE SECONDS: posts RATE mouse-move messages a second (at the
// same point, as a pointer resting on the window would give) to the analyser's
// main window for SECONDS, paced by the clock; waits up to a minute for the
// window first. Prints how many it posted and how many the full queue refused.
// Exit code 1 when no window was found. A load for benchmarks, not a test.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int rate = argc > 1 ? std::atoi(argv[1]) : 2000;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 30.0;
    using Clock = std::chrono::steady_clock;
    HWND window = nullptr;
    for (const auto until = Clock::now() + std::chrono::seconds(60); !window && Clock::now() < until; Sleep(100))
        window = FindWindowA("TOLMIRA_CLASS", nullptr);
    if (!window) return 1;
    const auto start = Clock::now();
    long posted = 0, refused = 0;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= seconds) break;
        while (posted + refused < rate * elapsed) {
            if (PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100))) ++posted;
            else ++refused;
        }
        Sleep(1);
    }
    std::printf("posted %ld refused %ld in %.1f s\n", posted, refused, seconds);
    return 0;
}
