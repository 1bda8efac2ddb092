#pragma once
// Cutting the program's own path down to its directory.

#include <cstdint>

// `path` holds `length` characters as the platform's module-name query filled a
// buffer of `capacity` bytes. Cuts it after its last '\' or '/', keeping the
// separator; index 0 is never cut. A path that could not be read (length 0) or
// that was cut short by the buffer (length reaching capacity) gives the empty
// string, since a directory taken from a partial path would be the wrong one.
void TrimToDirectory(char* path, uint32_t length, uint32_t capacity);
