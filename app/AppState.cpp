/*
 * Defines App, the global state record that the program's parts share.
 */
#include "app/AppState.h"

AppState App;
