#include "analysis/fft/FftPortable.h"

#include "analysis/fft/FftButterfly.h"

void LoadReversed(float* buffer, const float* values, uint32_t received, const FftTables& tables) {
    const uint32_t* reversed = tables.Reversed.get();
    for (uint32_t k = 0; k < tables.Length; ++k) {
        const uint32_t from = reversed[k];
        buffer[2 * k] = from < received ? values[from] : 0.0f;
        buffer[2 * k + 1] = 0.0f;
    }
}

// Within a stage every butterfly reads only that stage's input, so the groups
// can run one after another, each over its contiguous run of twiddles.
void PortableButterflies(float* buffer, const FftTables& tables) {
    const uint32_t length = tables.Length;
    for (uint32_t h = 1; h < length; h *= 2) {
        const float* twiddles = tables.Twiddles.get() + 2 * (h - 1);
        for (uint32_t g = 0; g < length; g += 2 * h) {
            float* top = buffer + 2 * g;
            float* bottom = top + 2 * h;
            for (uint32_t k = 0; k < h; ++k)
                Butterfly(top + 2 * k, bottom + 2 * k, twiddles[2 * k], twiddles[2 * k + 1]);
        }
    }
}
