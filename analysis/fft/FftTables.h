#pragma once
// What a transform of one length and direction needs besides its data: the
// twiddle factors of every stage and the bit-reversed order. Computing them
// once and keeping them lets every later transform of that length skip the
// recurrence and the index arithmetic.

#include "analysis/fft/Fft.h"

#include <cstdint>
#include <memory>

struct FftTables {
    uint32_t Length = 0;  // points, a power of two
    int32_t Direction = 1;  // +1 or -1
    // Reversed[k] is k with its log2(Length) bits in reverse order.
    std::unique_ptr<uint32_t[]> Reversed;
    // Twiddle k of the stage with half-span h at float index 2 * (h - 1 + k)
    // (real part) and the next (imaginary part): Length - 1 factors in all,
    // the stages one after another from h = 1.
    std::unique_ptr<float[]> Twiddles;
    // The same factors widened to double (exactly), real and imaginary parts
    // apart, at index h - 1 + k: the AVX2 path multiplies in double and reads
    // eight consecutive factors of a stage at a time.
    std::unique_ptr<double[]> WideRe;
    std::unique_ptr<double[]> WideIm;
};

// Builds the tables for `length` points (a power of two) and direction +1 or
// -1. The factors come from the same single-precision recurrence, two sines
// per stage, that a transform without tables would run, so they are the very
// numbers it would use. Returns null when the memory cannot be had.
std::unique_ptr<FftTables> MakeFftTables(uint32_t length, int32_t direction);

// Allocates a result buffer (`floats` floats, freed with delete[]), or returns
// null when it cannot.
using FftBufferAllocator = float* (*)(uint32_t floats);
float* AllocateFftBuffer(uint32_t floats);

// The tables of every length and direction used so far, made on first use and
// kept until the cache is destroyed, a work area for the transforms that need
// one besides their result buffer, and the path the transforms made with it
// run. Not thread-safe: one owner, one thread.
class CFftTableCache {
public:
    // A path the CPU lacks runs as Portable.
    explicit CFftTableCache(FftPath path = FastestFftPath()) : ChosenPath(path) {}
    CFftTableCache(const CFftTableCache&) = delete;
    CFftTableCache& operator=(const CFftTableCache&) = delete;

    FftPath Path() const { return ChosenPath; }

    // The tables for a power-of-two `length` from 1 to 2^30 and direction +1 or
    // -1, or null when they cannot be allocated.
    const FftTables* Find(uint32_t length, int32_t direction);

    // At least `floats` floats of scratch, kept for later calls (a larger
    // request replaces it), or null when they cannot be allocated. Its contents
    // are not kept from one call to the next.
    float* Work(uint32_t floats);

    // A result buffer for a transform made with these tables (AllocateFftBuffer,
    // unless a test has put another allocator in its place).
    float* AllocateBuffer(uint32_t floats) { return Allocate(floats); }

private:
    // Tests replace the allocator through analysis/fft/FftTesting.h.
    friend struct FftTesting;

    FftPath ChosenPath;
    FftBufferAllocator Allocate = AllocateFftBuffer;
    std::unique_ptr<FftTables> Slots[31][2];
    std::unique_ptr<float[]> WorkArea;
    uint32_t WorkFloats = 0;
};
