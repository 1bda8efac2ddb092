#pragma once
// The actions of the history's time and frequency resolution in the command
// table (shell/commands/CommandTable.cpp): the rows a second and the transform size,
// with their menu items' states and choices. Main thread.

#include "shell/commands/Commands.h"

#include <cstdint>
#include <vector>

void RunRowStep(const CommandCall& call);
int32_t RowStepState();
std::vector<CommandChoice> RowStepChoices();

void RunTransformSize(const CommandCall& call);
int32_t TransformSizeState();
std::vector<CommandChoice> TransformSizeChoices();
