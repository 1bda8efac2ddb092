#pragma once
// The line under the help line that names the sound source in use, and says so
// while it is not delivering: a frozen picture is never taken for a silent one.
// Drawn at text level 0 only, in the help line's font and colour. Main thread;
// Windows code only.

#include "state/values/SourceChoice.h"

#include <cstdint>
#include <functional>
#include <string>

class CRenderer;

// The line says so once no buffer has come for this long.
inline constexpr int64_t SilenceShownAfterMs = 1000;

// The whole seconds since the latest buffer once they reach
// SilenceShownAfterMs; 0 before then.
int32_t SilentSeconds(int64_t latestBufferMs, int64_t nowMs);
// How long after nowMs SilentSeconds next changes.
int64_t MsToNextSilentSecond(int64_t latestBufferMs, int64_t nowMs);

// "Input ('i'): " and the source, with " - waiting for the device" while it
// does not deliver, or " - no sound for 3 s" while it delivers but nothing has
// come for silentSeconds, then " · " and the settings' summary when there is
// one (render/overlay/lines/SettingsSummary.h). A device's name is UTF-8, as the
// choice keeps it.
std::string StatusLineText(const SourceChoice& source, bool delivering, int32_t silentSeconds = 0,
                           const std::string& summary = {});

// head + name + tail when measure finds it no wider than width; otherwise the
// name is cut at its end and followed by "...", as far as needed for the whole
// to fit, so that what the tail says stays in view. The texts are UTF-8; the
// name is cut between whole characters.
std::string FitStatusLine(const std::string& head, const std::string& name, const std::string& tail,
                          int width, const std::function<int(const std::string&)>& measure);

// nowMs below is GetTickCount64's reading, the clock App.LatestBufferMs is
// stamped by; taken by the caller, so that what the line says at a given time
// does not depend on how long drawing it takes.

// Draws App.Source's line in the renderer's font, shortened to the client's width, with the delivering
// state App.SourceDelivering holds now and the seconds from App.LatestBufferMs
// to nowMs, with its top at `top` (the line under the help text); returns the
// text drawn.
std::string DrawStatusLine(CRenderer& renderer, int top, int64_t nowMs);

// True when a frame is owed because the line would now read otherwise than
// when it was last drawn, in any window whose renderer draws text (the capture
// side wakes the frame loop when its delivering state changes; the count of
// seconds without sound changes with the clock alone). False while the text
// level hides the line.
bool StatusLineOutdated(int64_t nowMs);

// How long the frame loop may sleep before the line's count of seconds
// without sound next changes; 0xFFFFFFFF (endlessly) while the line is hidden
// or its source does not deliver, which the capture side wakes the loop to say.
uint32_t StatusLineWaitMilliseconds(int64_t nowMs);
