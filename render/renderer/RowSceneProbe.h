#pragma once
// What tests read of a row scene (render/Geometry.h); the program itself never
// includes this header. Main thread.

#include "render/renderer/RowScene.h"

struct RowSceneProbe {
    // The ring over History as the last build left it.
    static const RowRing& Ring(const CRowScene& scene) { return scene.Ring; }
    // The oscilloscope's strips as the last build left them: baseline, then trace.
    static const std::vector<LineVertex>& ScopeRows(const CRowScene& scene) { return scene.Scope.Rows; }
};
