/*
 * Builds the bit-reversed order and twiddle factors for a length and direction, and keeps them in
 * a cache that owns them. Find maps its arguments to a slot and fills an empty one through
 * MakeFftTables, which copies the wide factors from the finished float ones, so that fill comes
 * last. A failed allocation leaves the slot empty, and the next Find tries again.
 */
#include "analysis/fft/FftTables.h"

#include "analysis/fft/FftTwiddle.h"

#include <new>

namespace {

uint32_t Log2(uint32_t powerOfTwo) {
    uint32_t bits = 0;
    while ((1u << bits) < powerOfTwo) ++bits;
    return bits;
}

// For length 8, reversed[3] is 6, so reversed[6] is 6 >> 1 = 3: 110 becomes 011. A length of 1 has
// no bits, but the loop is then skipped and the shift by bits - 1 never runs.
void FillReversed(uint32_t* reversed, uint32_t length) {
    const uint32_t bits = Log2(length);
    reversed[0] = 0;
    // Each index's reversal is its half's reversal shifted down, with the
    // low bit moved to the top.
    for (uint32_t k = 1; k < length; ++k)
        reversed[k] = (reversed[k >> 1] >> 1) | ((k & 1u) << (bits - 1));
}

void FillTwiddles(float* twiddles, uint32_t length, int32_t direction) {
    for (uint32_t h = 1; h < length; h *= 2) {
        const TwiddleStep step = StageStep(h, direction);
        float wr = 1.0f;
        float wi = 0.0f;
        // The stages before h hold 1 + 2 + ... + h / 2 = h - 1 factors, so h = 4 starts at float
        // 6.
        float* stage = twiddles + 2 * (h - 1);
        for (uint32_t k = 0; k < h; ++k) {
            stage[2 * k] = wr;
            stage[2 * k + 1] = wi;
            AdvanceTwiddle(wr, wi, step);
        }
    }
}

void FillWide(double* re, double* im, const float* twiddles, uint32_t length) {
    for (uint32_t k = 0; k + 1 < length; ++k) {
        re[k] = twiddles[2 * k];
        im[k] = twiddles[2 * k + 1];
    }
}

}  // namespace

float* AllocateFftBuffer(uint32_t floats) { return new (std::nothrow) float[floats]; }

std::unique_ptr<FftTables> MakeFftTables(uint32_t length, int32_t direction) {
    std::unique_ptr<FftTables> tables(new (std::nothrow) FftTables);
    if (tables == nullptr) return nullptr;
    tables->Length = length;
    tables->Direction = direction;
    tables->Reversed.reset(new (std::nothrow) uint32_t[length]);
    // One spare pair keeps the array non-empty for a single point.
    tables->Twiddles.reset(new (std::nothrow) float[2 * length]);
    tables->WideRe.reset(new (std::nothrow) double[length]);
    tables->WideIm.reset(new (std::nothrow) double[length]);
    if (tables->Reversed == nullptr || tables->Twiddles == nullptr || tables->WideRe == nullptr ||
        tables->WideIm == nullptr)
        return nullptr;
    FillReversed(tables->Reversed.get(), length);
    FillTwiddles(tables->Twiddles.get(), length, direction);
    FillWide(tables->WideRe.get(), tables->WideIm.get(), tables->Twiddles.get(), length);
    return tables;
}

const FftTables* CFftTableCache::Find(uint32_t length, int32_t direction) {
    // Length 1024 with direction -1 lands in Slots[10][1].
    std::unique_ptr<FftTables>& slot = Slots[Log2(length)][direction < 0 ? 1 : 0];
    if (slot == nullptr) slot = MakeFftTables(length, direction);
    return slot.get();
}

float* CFftTableCache::Work(uint32_t floats) {
    if (WorkArea != nullptr && WorkFloats >= floats) return WorkArea.get();
    // The size is zeroed first so that a failed allocation cannot leave the old one standing.
    // Replacing the area invalidates pointers returned earlier.
    WorkFloats = 0;
    WorkArea.reset(new (std::nothrow) float[floats]);
    if (WorkArea == nullptr) return nullptr;
    WorkFloats = floats;
    return WorkArea.get();
}
