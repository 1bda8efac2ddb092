#pragma once
// One reference to an audio engine object (enumerator, endpoint, client,
// property store), released by its owner's destructor through EnginePort(), so
// that a release is watched and a test can see it like any other engine call.
// Owned and used by one thread. Windows code only.

#include "capture/engine/port/AudioEnginePort.h"

#include <utility>

template <typename Object>
class CEngineRef {
public:
    CEngineRef() = default;
    ~CEngineRef() { reset(); }
    CEngineRef(CEngineRef&& other) noexcept : Held(other.Leave()) {}
    CEngineRef& operator=(CEngineRef&& other) noexcept {
        if (this != &other) {
            reset();
            Held = other.Leave();
        }
        return *this;
    }
    CEngineRef(const CEngineRef&) = delete;
    CEngineRef& operator=(const CEngineRef&) = delete;

    Object* get() const { return Held; }
    explicit operator bool() const { return Held != nullptr; }

    // For a call that hands out a new reference: drops the one held first.
    Object** Receive() {
        reset();
        return &Held;
    }

    void reset() {
        if (Object* const old = std::exchange(Held, nullptr)) EnginePort().Release(old);
    }

    // Gives the reference up unreleased: left to the process's end, for an
    // object that a driver call that did not return may still use.
    Object* Leave() { return std::exchange(Held, nullptr); }

private:
    Object* Held = nullptr;
};
