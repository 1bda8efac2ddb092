#include "render/device/FrameLog.h"

#include "state/UniqueHandle.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The log file, opened at the first presented frame when the variable is set.
class FrameLogFile {
public:
    explicit FrameLogFile(const char* variable) : Variable(variable) {}
    void Write(const char* line, DWORD length) {
        if (!Opened) Open();
        DWORD written = 0;
        if (File) WriteFile(File.get(), line, length, &written, nullptr);
    }

private:
    void Open() {
        Opened = true;
        char path[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableA(Variable, path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return;
        // Shared, so that a reader can follow the file while the program runs.
        const HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) File.reset(file);
    }
    const char* Variable;
    UniqueHandle<HANDLE, &CloseHandle> File;
    bool Opened = false;
};

FrameLogFile Log{FrameLogVariable};
FrameLogFile TextLog{TextLogVariable};
std::string FrameText;   // the texts of the frame being composed, each after a tab
uint64_t Presented = 0;
uint64_t Draws = 0;
uint64_t DrawsAtLastPresent = 0;
uint64_t CacheDraws = 0;
uint64_t CacheDrawsAtLastPresent = 0;
uint64_t LiveUpdates = 0;
uint64_t LiveUpdatesAtLastPresent = 0;
uint64_t HistoryRows = 0;
uint64_t HistoryRowsAtLastPresent = 0;
int32_t PresentedWidth = 0;
int32_t PresentedHeight = 0;

}  // namespace

void CountDraw() {
    ++Draws;
}

void CountCacheDraw() {
    ++CacheDraws;
}

void CountLiveUpdate() {
    ++LiveUpdates;
}

void CountHistoryRow() {
    ++HistoryRows;
}

void NotePresentedArea(int32_t width, int32_t height) {
    PresentedWidth = width;
    PresentedHeight = height;
}

void NoteFrameText(const std::string& text) {
    FrameText += '\t';
    FrameText += text;
}

void CountPresent() {
    ++Presented;
    char line[128];
    const int length = std::snprintf(line, sizeof line, "frame %llu draws %llu cache %llu live %d rows %llu width %d height %d\n",
                                     static_cast<unsigned long long>(Presented),
                                     static_cast<unsigned long long>(Draws - DrawsAtLastPresent),
                                     static_cast<unsigned long long>(CacheDraws - CacheDrawsAtLastPresent),
                                     LiveUpdates != LiveUpdatesAtLastPresent ? 1 : 0,
                                     static_cast<unsigned long long>(HistoryRows - HistoryRowsAtLastPresent),
                                     PresentedWidth, PresentedHeight);
    DrawsAtLastPresent = Draws;
    CacheDrawsAtLastPresent = CacheDraws;
    LiveUpdatesAtLastPresent = LiveUpdates;
    HistoryRowsAtLastPresent = HistoryRows;
    if (length > 0) Log.Write(line, static_cast<DWORD>(length));
    const std::string texts = "frame " + std::to_string(Presented) + FrameText + "\n";
    TextLog.Write(texts.c_str(), static_cast<DWORD>(texts.size()));
    FrameText.clear();
}

uint64_t PresentedFrames() {
    return Presented;
}

uint64_t DrawCalls() {
    return Draws;
}
