/*
 * Gives the global Platform record its storage, separate from App.
 */
#include "app/PlatformRecords.h"

PlatformRecords Platform;
