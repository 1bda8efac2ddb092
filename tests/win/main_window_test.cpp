/*
 * Opens a real window, then pumps the thread's queue by hand so a test needs no running message
 * loop.
 */
#include "tests/win/main_window_test.h"

#include "shell/MainWindow.h"

#include <gtest/gtest.h>

// gtest's ASSERT macros need a void function, hence the reference for the result.
void OpenMainWindow(WNDPROC procedure, int width, int height, HWND& window) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(RegisterMainClass(instance, procedure));
    window = CreateMainWindow(instance, width, height);
    ASSERT_NE(window, nullptr);
}

bool DispatchPostedUntilEmpty() {
    MSG taken;
    bool quit = false;
    while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT belongs to no window, so it is recorded instead of dispatched.
        if (taken.message != WM_QUIT) {
            DispatchMessageA(&taken);
            continue;
        }
        quit = true;
        EXPECT_EQ(taken.wParam, 0u);
    }
    return quit;
}
