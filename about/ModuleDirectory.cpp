/*
 * Cuts a path to its directory in place.
 */
#include "about/ModuleDirectory.h"

void TrimToDirectory(char* path, uint32_t length, uint32_t capacity) {
    if (capacity == 0) return;
    if (length == 0 || length >= capacity) {
        path[0] = '\0';
        return;
    }
    path[length] = '\0';
    // With "C:\x.exe" (length 8), indices 7 down to 3 are zeroed and the backslash at 2 stops the
    // loop.
    for (uint32_t i = length - 1; i > 0 && path[i] != '\\' && path[i] != '/'; --i) path[i] = '\0';
}
