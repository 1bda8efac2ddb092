/*
 * Opens a main window through the shell's own registration and creation calls, and drains the
 * thread's queue for tests of its procedure.
 */
#include "tests/win/main_window_test.h"

#include "render/renderer/Renderer.h"
#include "shell/window/MainWindow.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

void OpenMainWindow(WNDPROC procedure, int width, int height, HWND& window) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(RegisterMainClass(instance, procedure));
    window = CreateMainWindow(instance, width, height);
    ASSERT_NE(window, nullptr);
    App.Renderers.clear();
    App.Renderers.push_back(MakeRenderer(window));
}

bool DispatchPostedUntilEmpty() {
    MSG taken;
    bool quit = false;
    while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT belongs to no window, so it is noted instead of dispatched, and the loop
        // continues until nothing waits.
        if (taken.message != WM_QUIT) {
            DispatchMessageA(&taken);
            continue;
        }
        quit = true;
        EXPECT_EQ(taken.wParam, 0u);
    }
    return quit;
}
