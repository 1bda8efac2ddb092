/*
 * Packs the picture into one block of global memory and offers it to the clipboard, freeing the
 * block itself on each path where the clipboard did not take it.
 */
#include "export/Clipboard.h"

#include "export/core/DibBytes.h"

#include <cstring>
#include <vector>

namespace {

// Movable global memory holding bytes; the clipboard owns it once SetClipboardData took it.
HGLOBAL GlobalCopy(const std::vector<uint8_t>& bytes) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory == nullptr) return nullptr;
    void* at = GlobalLock(memory);
    if (at == nullptr) {
        GlobalFree(memory);
        return nullptr;
    }
    std::memcpy(at, bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
}

}  // namespace

bool CopyPictureToClipboard(HWND owner, const PictureBits& picture) {
    HGLOBAL memory = GlobalCopy(PackedDib(picture));
    if (memory == nullptr) return false;
    if (!OpenClipboard(owner)) {
        // The error is saved first, since the clean-up calls may overwrite what the caller is to
        // read.
        const DWORD error = GetLastError();
        GlobalFree(memory);
        SetLastError(error);
        return false;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(CF_DIB, memory) != nullptr;
    const DWORD error = GetLastError();
    CloseClipboard();
    // After a success the block belongs to the system, and freeing it here would corrupt the
    // clipboard.
    if (!set) GlobalFree(memory);
    SetLastError(error);
    return set;
}
