// present_reference WIDTH HEIGHT RATE [ROWS [TOP]] [whole=K] [discard] [immediate]:
// the floor under a Direct3D 9 program's frames, for telling the analyser's own
// cost from Wine's and Mesa's (bench/measure_session_cpu.py drives it).
//
// A windowed device over a WIDTH x HEIGHT client area that draws RATE frames a
// second, each one Clear and one Present and nothing else. With ROWS (> 0) it
// presents only the ROWS rows from client row TOP down (TOP defaults to the rows
// just above the bottom 20, where the newest row of a picture lies), as a frame
// that changed only there would: copy swap, the same rectangle as source and
// destination, and only that rectangle cleared; with whole=K every K-th frame is
// whole instead, as a picture whose history moves on now and then presents.
// ROWS 0 or absent: the whole frame. "discard" takes the discard swap for whole frames; "immediate" presents
// without waiting for the display's refresh. Frames are paced against the clock
// from the first one, so a slow frame does not slow the rate that follows.
//
// The clear colour changes every frame so that what is presented is never
// identical to what is on screen. A figure-making program, not a test.

#include <windows.h>
#include <d3d9.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int BottomStrip = 20;

struct Options {
    int Width = 800;
    int Height = 600;
    double Rate = 6.0;
    int Rows = 0;
    int Top = -1;
    int WholeEvery = 0;
    bool Discard = false;
    bool Immediate = false;
};

Options ReadOptions(int argc, char** argv) {
    Options o;
    int position = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "discard") == 0) {
            o.Discard = true;
        } else if (std::strcmp(argv[i], "immediate") == 0) {
            o.Immediate = true;
        } else if (std::strncmp(argv[i], "whole=", 6) == 0) {
            o.WholeEvery = std::atoi(argv[i] + 6);
        } else {
            switch (position++) {
            case 0: o.Width = std::atoi(argv[i]); break;
            case 1: o.Height = std::atoi(argv[i]); break;
            case 2: o.Rate = std::atof(argv[i]); break;
            case 3: o.Rows = std::atoi(argv[i]); break;
            case 4: o.Top = std::atoi(argv[i]); break;
            default: break;
            }
        }
    }
    if (o.Width < 1) o.Width = 1;
    if (o.Height < 1) o.Height = 1;
    if (o.Rate <= 0.0) o.Rate = 1.0;
    if (o.Rows > o.Height) o.Rows = o.Height;
    if (o.Rows > 0 && (o.Top < 0 || o.Top + o.Rows > o.Height)) {
        o.Top = o.Height - BottomStrip - o.Rows;
        if (o.Top < 0) o.Top = 0;
    }
    return o;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(HINSTANCE instance, const Options& o) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = "PRESENT_REFERENCE";
    RegisterClassA(&windowClass);
    RECT frame{0, 0, o.Width, o.Height};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowA("PRESENT_REFERENCE", "Present reference", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                         frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
}

IDirect3DDevice9* MakeDevice(IDirect3D9* direct3D, HWND window, const Options& o) {
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = static_cast<UINT>(o.Width);
    params.BackBufferHeight = static_cast<UINT>(o.Height);
    params.BackBufferFormat = D3DFMT_UNKNOWN;
    // A rectangle in Present asks for the copy swap: the rest of the back buffer
    // must still hold what was presented before.
    params.SwapEffect = (o.Rows > 0 || !o.Discard) ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    params.PresentationInterval = o.Immediate ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_ONE;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device)))
        return nullptr;
    return device;
}

D3DCOLOR FrameColour(unsigned frame) {
    const unsigned level = 0x40 + (frame % 64);
    return D3DCOLOR_XRGB(0x20, level, 0xA0);
}

HRESULT DrawFrame(IDirect3DDevice9* device, const Options& o, unsigned frame) {
    const bool whole = o.Rows <= 0 || (o.WholeEvery > 0 && frame % static_cast<unsigned>(o.WholeEvery) == 0);
    if (whole) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, FrameColour(frame), 1.0f, 0);
        return device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    const RECT part{0, o.Top, o.Width, o.Top + o.Rows};
    const D3DRECT cleared{part.left, part.top, part.right, part.bottom};
    device->Clear(1, &cleared, D3DCLEAR_TARGET, FrameColour(frame), 1.0f, 0);
    return device->Present(&part, &part, nullptr, nullptr);
}

// Waits for the next frame's time while answering messages; false once the
// window is gone.
bool WaitUntil(LONGLONG due, LONGLONG ticksPerSecond) {
    MSG message{};
    for (;;) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return false;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        if (now.QuadPart >= due) return true;
        const LONGLONG ms = (due - now.QuadPart) * 1000 / ticksPerSecond;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms > 0 ? ms : 0), QS_ALLINPUT);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ReadOptions(argc, argv);
    HWND window = MakeWindow(GetModuleHandleA(nullptr), o);
    if (!window) return 1;
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3D) return 2;
    IDirect3DDevice9* device = MakeDevice(direct3D, window, o);
    if (!device) {
        direct3D->Release();
        return 3;
    }
    // The whole client area once, so that a partial frame has a picture around it.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, FrameColour(0), 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);

    LARGE_INTEGER frequency{}, start{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const double period = static_cast<double>(frequency.QuadPart) / o.Rate;
    for (unsigned frame = 1;; ++frame) {
        if (!WaitUntil(start.QuadPart + static_cast<LONGLONG>(period * frame), frequency.QuadPart)) break;
        if (device->TestCooperativeLevel() != D3D_OK) continue;
        DrawFrame(device, o, frame);
    }
    device->Release();
    direct3D->Release();
    return 0;
}
