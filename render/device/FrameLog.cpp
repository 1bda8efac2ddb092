/*
 * Counts what happens between two presents and writes it as one line per frame to a log, with the
 * texts drawn going to a second log. The notifications only add to counters and a string; the
 * present writes the lines and then clears them for the next frame. Either log may be unnamed, and
 * with neither named no sink is made.
 */
#include "render/device/FrameLog.h"

#include "state/handles/UniqueHandle.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The path the variable names, empty when it names none.
std::string PathIn(const char* variable) {
    char path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA(variable, path, MAX_PATH);
    // For a value that does not fit, the call returns the size needed, so a path too long for the
    // buffer counts as none rather than being cut short.
    return length == 0 || length >= MAX_PATH ? std::string() : std::string(path, length);
}

long long MillisecondsNow() {
    LARGE_INTEGER count{}, frequency{};
    if (!QueryPerformanceCounter(&count) || !QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) return 0;
    // Multiplying before dividing keeps the milliseconds: 15,000 ticks at 10,000,000 a second give
    // 1, not 0.
    return static_cast<long long>(count.QuadPart * 1000 / frequency.QuadPart);
}

// A log file, opened at its first line.
class CLogFile {
public:
    explicit CLogFile(std::string path) : Path(std::move(path)) {}
    bool Named() const { return !Path.empty(); }
    void Write(const char* line, DWORD length) {
        if (!Opened) Open();
        DWORD written = 0;
        if (File) WriteFile(File.get(), line, length, &written, nullptr);
    }

private:
    void Open() {
        // Set before the attempt, so a file that cannot be opened is tried once and later lines
        // are dropped, not retried at every frame.
        Opened = true;
        if (Path.empty()) return;
        // Shared, so that a reader can follow the file while the program runs.
        const HANDLE file = CreateFileA(Path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // CreateFileA reports failure as INVALID_HANDLE_VALUE, not null, so File takes only a real
        // handle and the test in Write holds.
        if (file != INVALID_HANDLE_VALUE) File.reset(file);
    }
    std::string Path;
    CUniqueHandle<HANDLE, &CloseHandle> File;
    bool Opened = false;
};

class CFrameLogFiles final : public IFrameSink {
public:
    CFrameLogFiles(std::string framePath, std::string textPath)
        : Log(std::move(framePath)), TextLog(std::move(textPath)) {}

    void Draw() override { ++Draws; }
    void CacheDraw() override { ++CacheDraws; }
    void LiveUpdate() override { ++LiveUpdates; }
    void HistoryRow() override { ++HistoryRows; }
    void MeterUpdate() override { MeterUpdates = true; }
    bool WantsText() const override { return TextLog.Named(); }
    void Text(const std::string& text) override {
        // The tab goes before each text, so two texts in frame 3 read "frame 3", tab, first, tab,
        // second.
        FrameText += '\t';
        FrameText += text;
    }
    void Presented(int32_t width, int32_t height) override {
        // Counted whichever log is named and never reset, so the same number marks the same frame
        // in both.
        ++Frames;
        if (Log.Named()) WriteFrameLine(width, height);
        if (TextLog.Named()) {
            const std::string texts = "frame " + std::to_string(Frames) + FrameText + "\n";
            TextLog.Write(texts.c_str(), static_cast<DWORD>(texts.size()));
        }
        FrameText.clear();
        Draws = CacheDraws = HistoryRows = 0;
        LiveUpdates = 0;
        MeterUpdates = false;
    }

private:
    void WriteFrameLine(int32_t width, int32_t height) {
        char line[160];
        const int length = std::snprintf(
            line, sizeof line, "frame %llu draws %llu cache %llu live %d rows %llu width %d height %d meter %d at %lld\n",
            static_cast<unsigned long long>(Frames), static_cast<unsigned long long>(Draws),
            static_cast<unsigned long long>(CacheDraws), LiveUpdates != 0 ? 1 : 0,
            static_cast<unsigned long long>(HistoryRows), width, height, MeterUpdates ? 1 : 0, MillisecondsNow());
        if (length > 0) Log.Write(line, static_cast<DWORD>(length));
    }

    CLogFile Log;
    CLogFile TextLog;
    std::string FrameText;   // the texts of the frame being composed, each after a tab
    uint64_t Frames = 0;
    // Since the frame before.
    uint64_t Draws = 0;
    uint64_t CacheDraws = 0;
    uint64_t LiveUpdates = 0;
    uint64_t HistoryRows = 0;
    bool MeterUpdates = false;
};

}  // namespace

std::unique_ptr<IFrameSink> FrameLogFromEnvironment() {
    std::string frames = PathIn(FrameLogVariable), texts = PathIn(TextLogVariable);
    if (frames.empty() && texts.empty()) return nullptr;
    return std::make_unique<CFrameLogFiles>(std::move(frames), std::move(texts));
}
