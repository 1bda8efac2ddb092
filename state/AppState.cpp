/*
 * Defines the one App record, built from its default member initialisers.
 */
#include "state/AppState.h"

AppState App;
