#pragma once
// A table of driver calls (wave-in's, the audio engine's) as capture sees it:
// the installed table, the system's unless a test has put its own in, and the
// watched table that capture calls, whose every entry marks its call on the
// calling thread's watch (DriverCallWatch.h) while it forwards it to the same
// entry of the installed table. Windows code only (x64: one calling convention,
// so the system's functions and the table's entries share their types).

#include "capture/base/DriverCallWatch.h"

template <typename Port>
class CPortSeam {
public:
    explicit constexpr CPortSeam(const Port& system) : System(system), Installed(&system) {}
    CPortSeam(const CPortSeam&) = delete;
    CPortSeam& operator=(const CPortSeam&) = delete;

    const Port& SystemTable() const { return System; }
    const Port& InstalledTable() const { return *Installed; }
    // For tests, while capture is closed: the capture thread's start orders
    // the table before that thread's first call. The table must outlive its use.
    void Use(const Port& port) { Installed = &port; }

private:
    const Port& System;
    const Port* Installed;
};

template <auto& Seam, auto Member>
struct WatchedEntry;

template <typename Port, CPortSeam<Port>& Seam, typename Result, typename... Args, Result (*Port::*Member)(Args...)>
struct WatchedEntry<Seam, Member> {
    static Result Call(Args... args) {
        const CDriverCallMark mark;
        return (Seam.InstalledTable().*Member)(args...);
    }
};

// The watched entry for the table's Member: Watched<Seam, &Port::Open>.
template <auto& Seam, auto Member>
inline constexpr auto Watched = &WatchedEntry<Seam, Member>::Call;
