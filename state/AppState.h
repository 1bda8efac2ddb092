#pragma once
// The one record of the running program. Both threads use it: the main thread
// (window, frame loop, device, geometry, settings, dialog) and the capture
// thread (wave-in buffers and the block analysis). Fields that cross between the
// two are atomic 32-bit values; everything else belongs to the main thread.
//
// The record holds platform handles as pointers to the platform's own
// forward-declared types, so this header needs no Windows header. Records that
// the platform defines by value live in PlatformRecords (state/PlatformRecords.h).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

struct HWND__;
struct HFONT__;
struct HWAVEIN__;
struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DVertexBuffer9;
class CTextFont;

// Same layout as the platform's RECT: left, top, right, bottom.
struct IntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

inline constexpr int32_t MaxRowCount = 2048;
inline constexpr int32_t ModuleDirectorySize = 260;

inline constexpr char AnalyserHelpText[] =
    "Keyboard controls: 'space' - switch mode, 'c' - clear, 'w' - wide spectrum, "
    "'h' - hide text, 's' - skin change, 'a' - about";
inline constexpr char SaverHelpText[] =
    "Keyboard controls: 'space' - switch mode, 'c' - clear, 'w' - wide spectrum, "
    "'h' - hide text, 's' - skin change";

// Defined once by each program (the analyser's or the saver's line above), and by
// the test programs.
extern const char* const ProgramHelpText;

struct AppState {
    // Fixed sizes.
    const int32_t FftSize = 8192;
    const int32_t SampleRate = 48000;
    const int32_t CaptureBlockLength = 8192;
    const int32_t XStep = 2;
    std::atomic<int32_t> AutoGain{1};

    // Display settings. WorkMode and LargeSpectrum are read by the capture thread.
    std::atomic<int32_t> WorkMode{1};
    int32_t RequestedMode = 1;
    std::atomic<int32_t> LargeSpectrum{1};
    int32_t ColorMode = 0;
    int32_t TextLevel = 0;
    int32_t RowCount = 600;

    // Hand-over flags. GeometryDirty is stored with release after the data it
    // announces and loaded with acquire.
    std::atomic<int32_t> ModeChangePending{0};
    std::atomic<int32_t> GeometryDirty{0};
    std::atomic<int32_t> ResizePending{0};
    std::atomic<int32_t> AboutRequested{0};
    std::atomic<int32_t> GeometryBusy{0};
    std::atomic<int32_t> CaptureClosing{0};

    // Main thread: advanced whenever the row buffers or History are made anew or
    // zeroed (a device restore, a clear), so that geometry kept from earlier builds
    // knows it must be written again.
    uint32_t DisplayEpoch = 0;

    // Held while the analysis publishes SpectrumLine or ScopeSamples, while the
    // geometry reads them and while they are cleared, so that a block already
    // under way when GeometryBusy goes up can never be seen half written.
    std::mutex AnalysisLock;

    // Handles and device objects (main thread).
    HWND__* MainWindow = nullptr;
    IntRect ClientRect;
    IDirect3D9* Direct3D = nullptr;
    IDirect3DDevice9* Device = nullptr;
    CTextFont* Font = nullptr;
    HFONT__* GdiFont = nullptr;
    IDirect3DVertexBuffer9* RowBuffers[MaxRowCount] = {};
    HWAVEIN__* WaveIn = nullptr;

    // Analysis and history arrays.
    std::vector<float> SpectrumLine;
    std::vector<int32_t> ScopeSamples;
    std::vector<int32_t> History;

    // Texts. Each program names its own help line (ProgramHelpText).
    const char* HelpText = ProgramHelpText;
    const char* WebShortcutName = "Web.url";
    char ModuleDirectory[ModuleDirectorySize] = {};
};

extern AppState App;
