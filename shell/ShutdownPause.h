#pragma once
// The pause of the shutdown between closing capture and releasing what the
// capture callback reads.

inline constexpr unsigned long LastCallbackPauseMs = 100;

// Gives a capture callback that was already running when capture closed the
// time to finish, before the arrays and the device objects go away.
void PauseForLastCallback();
