#pragma once
// For tests only: the pieces of the transform they compare against or put in
// place of its own. The program never includes this header.

#include "analysis/fft/FftTables.h"

#include <cstdint>

struct FftTesting {
    // Exchanges the two floats (the reference transforms' bit reversal).
    static void Swap(float* a, float* b) {
        const float t = *a;
        *a = *b;
        *b = t;
    }

    // Transforms made with tables take their result buffers from allocate, so
    // that a test can count them or make them fail.
    static void UseAllocator(CFftTableCache& tables, FftBufferAllocator allocate) { tables.Allocate = allocate; }
};
