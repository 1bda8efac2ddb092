#pragma once
// The shell tests' main window: a real one of the shell's class on the test's
// own thread, and the messages its procedure posts, handled in turn.

#include <windows.h>

// Registers the main class with procedure and creates a main window of
// width x height into window, with its renderer (App.Renderers' only one, no
// device yet); a fatal test failure when either fails (call it
// under ASSERT_NO_FATAL_FAILURE).
void OpenMainWindow(WNDPROC procedure, int width, int height, HWND& window);

// Dispatches every message waiting in the thread's queue, including those the
// dispatched ones post; true when the quit message was among them, which fails
// the test unless it carries 0.
bool DispatchPostedUntilEmpty();
