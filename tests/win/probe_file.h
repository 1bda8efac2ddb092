#pragma once
// How the test probes hand their results to the test that polls for them: the
// whole text is written beside the target and renamed over it, so a reader
// never sees half of it.

#include <windows.h>

#include <cstdio>
#include <string>

inline bool WriteWholeFile(const std::string& path, const std::string& text) {
    const std::string partial = path + ".part";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fputs(text.c_str(), file) >= 0;
    if (std::fclose(file) != 0 || !written) return false;
    return MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
