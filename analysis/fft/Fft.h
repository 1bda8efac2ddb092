#pragma once
// The program's own radix-2 complex FFT: decimation in time, single
// precision, unscaled, with an owned result buffer that is kept for the next
// call of the same length. The portable path works in that buffer; the AVX2
// path works in scratch kept with the tables and writes the result last.
// Which path runs, and what allocates the result buffer, is the table cache's
// (analysis/fft/FftTables.h).

#include <cstdint>

class CFftTableCache;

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
    // This form makes the twiddle and order tables for the one call, and runs
    // the fastest path; a caller that transforms repeatedly passes a cache that
    // keeps them, and runs the cache's path.
    void Transform(const float* values, uint32_t count, uint32_t length, int32_t direction);
    void Transform(const float* values, uint32_t count, uint32_t length, int32_t direction, CFftTableCache& tables);

private:
    bool Reserve(uint32_t floats, CFftTableCache& tables);
    void Release();
};

// The butterfly code a transform runs; every path gives the same bits.
enum class FftPath { Portable, Avx2 };

// Whether this CPU can run the path.
bool FftPathAvailable(FftPath path);

// The fastest path this CPU has.
FftPath FastestFftPath();
