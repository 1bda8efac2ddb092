#pragma once
// The transform in plain C++, for every CPU: the tables' order and factors,
// stage by stage.

#include "analysis/fft/FftTables.h"

#include <cstdint>

// Loads the first `received` values (the rest as 0.0) into `buffer` (2 ×
// tables.Length floats, interleaved complex) in bit-reversed order.
void LoadReversed(float* buffer, const float* values, uint32_t received, const FftTables& tables);

// Runs every stage of butterflies on the loaded buffer.
void PortableButterflies(float* buffer, const FftTables& tables);
