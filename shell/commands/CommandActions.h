#pragma once
// The actions of the command table (shell/commands/CommandTable.cpp), with the states
// their menu items mark and the items of the choices. Main thread. Each action
// serves its key and its menu item (shell/commands/Commands.h, CommandCall).

#include "shell/commands/Commands.h"

#include <cstdint>
#include <vector>

// The value after current in choices' order; after the last, and for a value
// not listed, the first.
int32_t NextChoice(const std::vector<CommandChoice>& choices, int32_t current);
// A call's value for a choice: the next after current for a key, the item's for
// the menu.
int32_t ChosenValue(const CommandCall& call, const std::vector<CommandChoice>& choices, int32_t current);

void RunDisplayMode(const CommandCall& call);
int32_t DisplayModeState();
std::vector<CommandChoice> DisplayModeChoices();

void RunClear(const CommandCall& call);

void RunFrequencyScale(const CommandCall& call);
int32_t FrequencyScaleState();
std::vector<CommandChoice> FrequencyScaleChoices();

void RunWideSpectrum(const CommandCall& call);
int32_t WideSpectrumState();

void RunColours(const CommandCall& call);
int32_t ColoursState();
std::vector<CommandChoice> ColoursChoices();

void RunLevelScale(const CommandCall& call);
int32_t LevelScaleState();
std::vector<CommandChoice> LevelScaleChoices();
void RunFloorLower(const CommandCall& call);
void RunFloorHigher(const CommandCall& call);

void RunTextLevel(const CommandCall& call);
int32_t TextLevelState();
std::vector<CommandChoice> TextLevelChoices();

void RunInput(const CommandCall& call);
int32_t InputState();
std::vector<CommandChoice> InputChoices();

void RunAverage(const CommandCall& call);
int32_t AverageState();

void RunPeakTrace(const CommandCall& call);
int32_t PeakTraceState();
std::vector<CommandChoice> PeakTraceChoices();

void RunHold(const CommandCall& call);
int32_t HoldState();

void RunAbout(const CommandCall& call);

// shell/commands/KeepCommands.h
void RunCopyPicture(const CommandCall& call);
void RunSavePicture(const CommandCall& call);
