/*
 * Defines the one Platform record, whose present parameters start out zeroed.
 */
#include "state/PlatformRecords.h"

PlatformRecords Platform;
