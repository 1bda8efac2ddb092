#pragma once
// A platform handle closed by its owner's destructor. Close is the platform's own
// release call for the handle's kind (RegCloseKey, CloseHandle, DeleteObject,
// DeleteDC), named where the handle's type is known; an empty handle is never
// passed to it. Portable: this header names no platform type. COM objects are
// held by Microsoft::WRL::ComPtr, the audio engine's by CEngineRef (whose
// release goes through the engine's watched port, capture/engine/port/EngineRef.h),
// and those of AppState, which sees their types only declared, by Owned
// (state/handles/Owned.h).

#include <utility>

template <typename Handle, auto Close>
class CUniqueHandle {
public:
    CUniqueHandle() = default;
    explicit CUniqueHandle(Handle handle) : Value(handle) {}
    ~CUniqueHandle() { reset(); }
    CUniqueHandle(CUniqueHandle&& other) noexcept : Value(other.release()) {}
    CUniqueHandle& operator=(CUniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    CUniqueHandle(const CUniqueHandle&) = delete;
    CUniqueHandle& operator=(const CUniqueHandle&) = delete;

    Handle get() const { return Value; }
    explicit operator bool() const { return Value != Handle{}; }
    // Gives the handle up without closing it.
    Handle release() { return std::exchange(Value, Handle{}); }
    void reset(Handle handle = Handle{}) {
        const Handle old = std::exchange(Value, handle);
        if (old != Handle{}) Close(old);
    }

private:
    Handle Value{};
};
