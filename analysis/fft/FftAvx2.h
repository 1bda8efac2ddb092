#pragma once
// The transform with AVX2 and FMA, for CPUs that have them. The rest of the
// program is built for plain x86-64; only these functions use the
// instructions, and only after Avx2Supported has said yes.

#include "analysis/fft/FftTables.h"

#include <cstdint>

// Whether this CPU and its operating system run AVX2 and FMA code.
bool Avx2Supported();

// The shortest transform the AVX2 path runs: its first pass works on 64
// elements at a time.
inline constexpr uint32_t Avx2MinLength = 64;

// Transforms the first `received` values (the rest as 0.0) into `buffer`
// (2 × tables.Length floats, interleaved complex), the same bits as
// LoadReversed followed by PortableButterflies. tables.Length is at least
// Avx2MinLength; `work` is scratch of 2 × tables.Length floats.
void Avx2Transform(float* buffer, const float* values, uint32_t received, const FftTables& tables, float* work);
