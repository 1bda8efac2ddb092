#pragma once
// The main window's renderer as the tests reach it: the one the run or the
// test's own window made (App.Renderers' first), or one made for App.MainWindow
// when none was yet. ResetAppState gives it back with the record.

#include "render/renderer/Renderer.h"
#include "state/AppState.h"

inline CRenderer& TestRenderer() {
    if (App.Renderers.empty()) App.Renderers.push_back(MakeRenderer(App.MainWindow));
    return *App.Renderers.front();
}
