#pragma once
// The program's own radix-2 complex FFT: decimation in time, single
// precision, unscaled, with an owned result buffer that is kept for the next
// call of the same length. The portable path works in that buffer; the AVX2
// path works in scratch kept with the tables and writes the result last.

#include <cstdint>

class FftTableCache;

class CFft {
public:
    // Interleaved complex results: element k has its real part at 2k and its
    // imaginary part at 2k + 1. Null and 0 while the object holds no buffer.
    float* Buffer = nullptr;
    uint32_t BufferLength = 0;  // floats in Buffer, twice the number of points

    CFft() = default;
    ~CFft();
    CFft(const CFft&) = delete;
    CFft& operator=(const CFft&) = delete;

    // Transforms `length` points of the real input `values` (read only below
    // both `count` and `length`; missing values count as 0.0) into Buffer, in
    // natural order. A negative `direction` gives the negative exponent, any
    // other value the positive one.
    //
    // `length` must be a power of two from 1 to 2^30 (2^31 points would not fit
    // BufferLength). Any other length, 0 included, is rejected: the object is
    // left empty (Buffer null, BufferLength 0) and nothing is computed. If the
    // buffer or the tables cannot be allocated the object is likewise left
    // empty, so a caller that finds Buffer null after the call has no result.
    //
    // This form makes the twiddle and order tables for the one call; a caller
    // that transforms repeatedly passes a cache that keeps them.
    void Transform(const float* values, uint32_t count, uint32_t length, int32_t direction);
    void Transform(const float* values, uint32_t count, uint32_t length, int32_t direction, FftTableCache& tables);

    // Exchanges the two floats.
    static void Swap(float* a, float* b);

private:
    bool Reserve(uint32_t floats);
    void Release();
};

// Allocates the work buffer (`floats` floats, freed with delete[]), or returns
// null when it cannot. Replaceable so that tests can make allocation fail; it
// must not be changed while a transform may be running.
using FftBufferAllocator = float* (*)(uint32_t floats);
float* AllocateFftBuffer(uint32_t floats);
extern FftBufferAllocator FftAllocate;

// The butterfly code a transform runs; every path gives the same bits.
enum class FftPath { Portable, Avx2 };

// Whether this CPU can run the path.
bool FftPathAvailable(FftPath path);

// The path transforms use: at start-up the fastest one this CPU has. Tests set
// it to compare the paths; a path the CPU lacks runs as Portable. It must not
// be changed while a transform may be running.
extern FftPath FftChosenPath;
