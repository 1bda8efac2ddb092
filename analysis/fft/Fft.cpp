/*
 * Transforms real input into a buffer the object owns. Transform checks the length, reserves the
 * buffer, finds the tables and hands them to Run, which picks the butterfly code. A rejected
 * length or a failed allocation ends with the buffer released, so a null Buffer marks failure.
 */
#include "analysis/fft/Fft.h"

#include "analysis/fft/FftAvx2.h"
#include "analysis/fft/FftPortable.h"
#include "analysis/fft/FftTables.h"

namespace {

constexpr uint32_t MaxLength = 1u << 30;

// Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, 6 & 5 is 4.
bool IsPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// The AVX2 path when it is chosen, the CPU has it, the length suits it and its
// scratch can be had; the portable one otherwise, with the same bits.
void Run(float* buffer, const float* values, uint32_t received, const FftTables& tables, CFftTableCache& cache) {
    if (cache.Path() == FftPath::Avx2 && FftPathAvailable(FftPath::Avx2) && tables.Length >= Avx2MinLength) {
        if (float* work = cache.Work(2 * tables.Length)) {
            Avx2Transform(buffer, values, received, tables, work);
            return;
        }
    }
    LoadReversed(buffer, values, received, tables);
    PortableButterflies(buffer, tables);
}

}  // namespace

bool FftPathAvailable(FftPath path) { return path == FftPath::Portable || Avx2Supported(); }

FftPath FastestFftPath() { return FftPathAvailable(FftPath::Avx2) ? FftPath::Avx2 : FftPath::Portable; }

CFft::~CFft() { Release(); }

void CFft::Release() {
    delete[] Buffer;
    Buffer = nullptr;
    BufferLength = 0;
}

bool CFft::Reserve(uint32_t floats, CFftTableCache& tables) {
    if (Buffer != nullptr && BufferLength == floats) return true;
    // Released before allocating, so a failure leaves the object empty and not holding an older
    // result.
    Release();
    Buffer = tables.AllocateBuffer(floats);
    if (Buffer == nullptr) return false;
    BufferLength = floats;
    return true;
}

void CFft::Transform(const float* values, uint32_t count, uint32_t length, int32_t direction) {
    CFftTableCache once;
    Transform(values, count, length, direction, once);
}

void CFft::Transform(const float* values, uint32_t count, uint32_t length, int32_t direction,
                     CFftTableCache& tables) {
    if (!IsPowerOfTwo(length) || length > MaxLength) {
        Release();
        return;
    }
    if (!Reserve(2 * length, tables)) return;
    const FftTables* found = tables.Find(length, direction < 0 ? -1 : 1);
    // The buffer is reserved but not yet filled; releasing it keeps stale values from passing as a
    // result.
    if (found == nullptr) {
        Release();
        return;
    }
    // Null values count as none received, whatever count says, so the input is all zeros.
    const uint32_t received = values == nullptr ? 0 : (count < length ? count : length);
    Run(Buffer, values, received, *found, tables);
}
