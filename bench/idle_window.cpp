// idle_window [WIDTH HEIGHT] [cursor] [paced] [count=PATH]: the least a Wine
// window pays for the pointer's moves over it, for telling Wine's and the X
// server's own handling of motion from the analyser's (bench/frame_pacing_cpu.py
// drives it).
//
// A WIDTH x HEIGHT client area (800 x 600 by default) at the screen's top left
// that draws nothing and takes WM_MOUSEMOVE itself, doing nothing with it; the
// thread sleeps in GetMessage between messages. With "cursor" each move also
// reads the pointer's place and the window under it (GetCursorPos,
// WindowFromPoint, ScreenToClient), the calls a program makes that does not
// trust a move's own place. With "paced", a pass over the messages that took a
// move is followed by 16 ms of sleep blind to input, as a loop that shows moves
// once a screen refresh may wait: the motion that comes meanwhile waits in
// Wine's and the X server's queues and is taken at once. count=PATH writes the
// moves taken so far to PATH once a second. A figure-making program, not a test.

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

struct Options {
    int Width = 800;
    int Height = 600;
    bool ReadsCursor = false;
    bool Paced = false;
    const char* CountFile = nullptr;
};

Options ReadOptions(int argc, char** argv) {
    Options o;
    int position = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "cursor") == 0) {
            o.ReadsCursor = true;
        } else if (std::strcmp(argv[i], "paced") == 0) {
            o.Paced = true;
        } else if (std::strncmp(argv[i], "count=", 6) == 0) {
            o.CountFile = argv[i] + 6;
        } else if (position == 0) {
            o.Width = std::atoi(argv[i]);
            ++position;
        } else if (position == 1) {
            o.Height = std::atoi(argv[i]);
            ++position;
        }
    }
    if (o.Width < 1) o.Width = 1;
    if (o.Height < 1) o.Height = 1;
    return o;
}

// What each move does beyond being taken; a pointer found elsewhere is
// counted so that the calls cannot be left out as unused.
struct MoveState {
    bool ReadsCursor = false;
    unsigned Outside = 0;
    unsigned Taken = 0;
    const char* CountFile = nullptr;
};

void WriteCount(const MoveState& state) {
    if (state.CountFile == nullptr) return;
    HANDLE file = CreateFileA(state.CountFile, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    char text[32];
    const int length = wsprintfA(text, "%u\n", state.Taken);
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(file);
}

void ReadCursor(HWND window, MoveState& state) {
    POINT cursor{};
    if (!GetCursorPos(&cursor) || WindowFromPoint(cursor) != window || !ScreenToClient(window, &cursor))
        ++state.Outside;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE: {
        auto* state = reinterpret_cast<MoveState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (state == nullptr) return 0;
        ++state->Taken;
        if (state->ReadsCursor) ReadCursor(window, *state);
        return 0;
    }
    case WM_TIMER: {
        auto* state = reinterpret_cast<MoveState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (state != nullptr) WriteCount(*state);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND MakeWindow(HINSTANCE instance, const Options& o) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "IDLE_WINDOW";
    RegisterClassA(&windowClass);
    RECT frame{0, 0, o.Width, o.Height};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowA("IDLE_WINDOW", "Idle window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                         frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ReadOptions(argc, argv);
    MoveState state;
    state.ReadsCursor = o.ReadsCursor;
    HWND window = MakeWindow(GetModuleHandleA(nullptr), o);
    if (!window) return 1;
    state.CountFile = o.CountFile;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    if (o.CountFile != nullptr) SetTimer(window, 1, 1000, nullptr);
    MSG message{};
    if (!o.Paced) {
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        return static_cast<int>(message.wParam);
    }
    for (;;) {
        const unsigned before = state.Taken;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (state.Taken != before) {
            Sleep(16);
        } else {
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
    }
}
