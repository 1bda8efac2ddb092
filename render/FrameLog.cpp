/*
 * Keeps running totals of draws, cache draws and presents, and turns them into one log line per
 * present. CountDraw and CountCacheDraw only add to their totals; CountPresent subtracts the
 * totals remembered at the previous present, then remembers the new ones. The file is opened by
 * the first write.
 */
#include "render/FrameLog.h"

#include "state/UniqueHandle.h"

#include <windows.h>

#include <cstdio>

namespace {

// The log file, opened at the first presented frame when the variable is set.
class FrameLogFile {
public:
    void Write(const char* line, DWORD length) {
        if (!Opened) Open();
        DWORD written = 0;
        if (File) WriteFile(File.get(), line, length, &written, nullptr);
    }

private:
    void Open() {
        // Set before the attempt, so a missing variable or a failed open is not tried again on
        // later frames.
        Opened = true;
        char path[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableA(FrameLogVariable, path, MAX_PATH);
        // Zero means no usable value; MAX_PATH or more means the path did not fit the buffer.
        if (length == 0 || length >= MAX_PATH) return;
        // Shared, so that a reader can follow the file while the program runs.
        const HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) File.reset(file);
    }
    UniqueHandle<HANDLE, &CloseHandle> File;
    bool Opened = false;
};

FrameLogFile Log;
uint64_t Presented = 0;
uint64_t Draws = 0;
uint64_t DrawsAtLastPresent = 0;
uint64_t CacheDraws = 0;
uint64_t CacheDrawsAtLastPresent = 0;

}  // namespace

void CountDraw() {
    ++Draws;
}

void CountCacheDraw() {
    ++CacheDraws;
}

void CountPresent() {
    ++Presented;
    // Three 20-digit counts and the fixed text come to 81 characters, so the line cannot be cut
    // short.
    char line[96];
    const int length = std::snprintf(line, sizeof line, "frame %llu draws %llu cache %llu\n",
                                     static_cast<unsigned long long>(Presented),
                                     static_cast<unsigned long long>(Draws - DrawsAtLastPresent),
                                     static_cast<unsigned long long>(CacheDraws - CacheDrawsAtLastPresent));
    // Moved on even when no file is open. Totals of 12, then 20, report 8 draws.
    DrawsAtLastPresent = Draws;
    CacheDrawsAtLastPresent = CacheDraws;
    if (length > 0) Log.Write(line, static_cast<DWORD>(length));
}

uint64_t PresentedFrames() {
    return Presented;
}

uint64_t DrawCalls() {
    return Draws;
}
