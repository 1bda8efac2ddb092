#pragma once
// What the status line says of the display settings that differ from their
// defaults ("46.9 rows/s · FFT 32768 · average"), so that a picture made with
// other settings is never read as one made with the usual ones. Portable.
//
// Each setting that can differ gives one entry of the table in
// SettingsSummary.cpp: a function that names it, or gives nothing at its
// default. Adding a setting to the summary is adding its entry there.

#include <string>

struct AppState;

// One entry: the setting's part of the summary, or "" at its default.
using SummaryPart = std::string (*)(const AppState& state);

// The rows a second of a step other than the default, to three figures:
// "11.7 rows/s", "23.4 rows/s", "46.9 rows/s".
std::string RowStepPart(const AppState& state);

// "FFT 32768" and the like for a transform size other than the default.
std::string TransformSizePart(const AppState& state);
// "average" while the averaged curve is on.
std::string AveragePart(const AppState& state);
// "peak hold" or "max hold" while a peak trace is shown.
std::string PeakTracePart(const AppState& state);

// Every entry's part that is not empty, in the table's order, joined by " · ";
// "" when every setting is at its default.
std::string SettingsSummary(const AppState& state);
