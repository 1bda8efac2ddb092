#pragma once
// The preview: a still picture painted into a window of the display control
// panel. Main thread only; no audio and no Direct3D.

#include <windows.h>

// The preview's picture (bitmap 130), held by ShowSaverPreview for as long as
// its window lives; the window finds it through GWLP_USERDATA. Whoever empties
// it deletes the bitmap first; one still held is deleted by the destructor.
class CPreviewBitmap {
public:
    CPreviewBitmap() = default;
    ~CPreviewBitmap();
    CPreviewBitmap(const CPreviewBitmap&) = delete;
    CPreviewBitmap& operator=(const CPreviewBitmap&) = delete;

    HBITMAP Get() const { return Bitmap; }
    // Takes ownership; a bitmap held before is deleted first.
    void Hold(HBITMAP bitmap);
    // Deletes the bitmap; the handle is emptied only when the deletion succeeds.
    void Delete();

private:
    HBITMAP Bitmap = nullptr;
};

inline constexpr char PreviewClassName[] = "SAVER_PREVIEW";
inline constexpr int PreviewBitmapSize = 96;

// Runs the whole preview over the client area of parent and returns once the
// preview window is gone.
void ShowSaverPreview(HINSTANCE instance, HWND parent);
// The preview window's procedure. A window made with a CPreviewBitmap* as its
// creation parameter paints that bitmap; one made without paints black.
LRESULT CALLBACK SaverPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The picture a preview window paints; null when it has none.
HBITMAP PreviewBitmapOf(HWND preview);

// Copies width x height pixels of bitmap, from its top-left corner, to (x, y) of target.
void DrawBitmap(HBITMAP bitmap, HDC target, int x, int y, int width, int height);

// Where the picture's top-left corner goes in a client rectangle: its centre
// (halves rounded toward zero) less half the picture.
POINT PreviewOrigin(const RECT& client);
