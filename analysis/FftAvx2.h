#pragma once
// The transform's butterflies with AVX2 and FMA, for CPUs that have them. The
// rest of the program is built for plain x86-64; only these functions use the
// instructions, and only after Avx2Supported has said yes.

#include "analysis/FftTables.h"

// Whether this CPU and its operating system run AVX2 and FMA code.
bool Avx2Supported();

// Runs every stage of butterflies on a buffer that LoadReversed has filled;
// the same bits as PortableButterflies.
void Avx2Butterflies(float* buffer, const FftTables& tables);
