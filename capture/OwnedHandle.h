#pragma once
// A kernel handle (event, thread) closed by its owner's destructor. Windows
// code only.

#include <windows.h>

class COwnedHandle {
public:
    COwnedHandle() = default;
    explicit COwnedHandle(HANDLE handle) : Handle(handle) {}
    ~COwnedHandle() { Reset(); }
    COwnedHandle(const COwnedHandle&) = delete;
    COwnedHandle& operator=(const COwnedHandle&) = delete;

    HANDLE Get() const { return Handle; }
    explicit operator bool() const { return Handle != nullptr; }

    void Reset(HANDLE handle = nullptr) {
        if (Handle != nullptr) CloseHandle(Handle);
        Handle = handle;
    }

private:
    HANDLE Handle = nullptr;
};
