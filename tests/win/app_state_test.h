#pragma once
// Puts App back as the program holds it when it is loaded. The record is made
// anew in place, so every field takes its declared start value and a field
// added later needs nothing here. Its destructor gives back the device objects
// and the GDI font it owns. Only while no other thread uses the record (capture
// closed).

#include "state/AppState.h"

#include <new>

inline void ResetAppState() {
    App.~AppState();
    new (&App) AppState();
}
