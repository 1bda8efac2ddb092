#pragma once
// Puts App back as the program holds it when it is loaded. The record is made
// anew in place, so every field takes its declared start value and a field
// added later needs nothing here. Its destructor gives back the device objects
// it owns; the GDI font, which the program keeps to its end, is deleted here.
// Only while no other thread uses the record (capture closed).

#include "state/AppState.h"

#include <windows.h>

#include <new>

inline void ResetAppState() {
    if (App.GdiFont) DeleteObject(App.GdiFont);
    App.~AppState();
    new (&App) AppState();
}
