#pragma once
// A borderless window of the test's own, whose client area is exactly the size
// asked for, set up as the program's main window for the device code.

#include "state/AppState.h"
#include "tests/win/test_renderer.h"

#include <windows.h>

#include <gtest/gtest.h>

class DeviceTestWindow {
public:
    DeviceTestWindow(int width, int height) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = ClassName;
        windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        RegisterClassA(&windowClass);   // fails harmlessly when already registered
        // A popup without a sizing frame: its client is its whole area, and no
        // size limit of the screen applies to it.
        Handle = CreateWindowExA(0, ClassName, "Device test", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        Pump();
    }

    ~DeviceTestWindow() {
        if (Handle) DestroyWindow(Handle);
        Pump();
    }

    DeviceTestWindow(const DeviceTestWindow&) = delete;
    DeviceTestWindow& operator=(const DeviceTestWindow&) = delete;

    HWND Window() const { return Handle; }

    void Resize(int width, int height) {
        SetWindowPos(Handle, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
    }

    IntRect Client() const {
        RECT r{};
        GetClientRect(Handle, &r);
        return {r.left, r.top, r.right, r.bottom};
    }

    // The window as the program's main window, as start-up leaves it, with
    // its renderer: the one it has, or a new one with no device yet.
    void MakeMainWindow() const {
        App.MainWindow = Handle;
        if (RendererOf(Handle) == nullptr) {
            App.Renderers.clear();
            App.Renderers.push_back(MakeRenderer(Handle));
        }
        TestRenderer().Display.ClientRect = Client();
    }

    static void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

private:
    static constexpr char ClassName[] = "VARNELSCOPE_DEVICE_TEST";
    HWND Handle = nullptr;
};
