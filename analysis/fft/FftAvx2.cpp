#include "analysis/fft/FftAvx2.h"

#include "analysis/fft/FftPortable.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

// Each butterfly's arithmetic is that of Butterfly (FftButterfly.h): the
// twiddle product in double, its parts rounded to float, the sums in float.
// A fused multiply-add gives the same double there, because the product it
// absorbs is exact anyway.
//
// The work runs on real and imaginary parts held apart, eight elements to a
// register, so that a butterfly needs no shuffles; the first pass gathers the
// input in bit-reversed order and the last one writes the result interleaved.
#define VARNELSCOPE_AVX2 __attribute__((target("avx2,fma")))

namespace {

// Eight twiddles in double: real parts of the first four and the last four,
// then the imaginary parts.
struct Twiddle8 {
    __m256d ReLo, ReHi, ImLo, ImHi;
};

VARNELSCOPE_AVX2 inline Twiddle8 LoadTwiddles(const FftTables& tables, uint32_t index) {
    const double* re = tables.WideRe.get() + index;
    const double* im = tables.WideIm.get() + index;
    return {_mm256_loadu_pd(re), _mm256_loadu_pd(re + 4), _mm256_loadu_pd(im), _mm256_loadu_pd(im + 4)};
}

// One twiddle for all eight butterflies.
VARNELSCOPE_AVX2 inline Twiddle8 BroadcastTwiddle(const FftTables& tables, uint32_t index) {
    const __m256d re = _mm256_broadcast_sd(tables.WideRe.get() + index);
    const __m256d im = _mm256_broadcast_sd(tables.WideIm.get() + index);
    return {re, re, im, im};
}

VARNELSCOPE_AVX2 inline __m256d LowHalf(__m256 x) { return _mm256_cvtps_pd(_mm256_castps256_ps128(x)); }
VARNELSCOPE_AVX2 inline __m256d HighHalf(__m256 x) { return _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)); }
VARNELSCOPE_AVX2 inline __m256 Narrow(__m256d low, __m256d high) {
    return _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low));
}

// Eight butterflies: the bottom elements (re, im) times their twiddles, added
// to and taken from the top ones.
VARNELSCOPE_AVX2 inline void Butterfly8(__m256& topRe, __m256& topIm, __m256& bottomRe, __m256& bottomIm,
                               const Twiddle8& w) {
    const __m256d aLo = LowHalf(bottomRe), aHi = HighHalf(bottomRe);
    const __m256d bLo = LowHalf(bottomIm), bHi = HighHalf(bottomIm);
    const __m256 tr = Narrow(_mm256_fmsub_pd(w.ReLo, aLo, _mm256_mul_pd(w.ImLo, bLo)),
                             _mm256_fmsub_pd(w.ReHi, aHi, _mm256_mul_pd(w.ImHi, bHi)));
    const __m256 ti = Narrow(_mm256_fmadd_pd(w.ReLo, bLo, _mm256_mul_pd(w.ImLo, aLo)),
                             _mm256_fmadd_pd(w.ReHi, bHi, _mm256_mul_pd(w.ImHi, aHi)));
    bottomRe = _mm256_sub_ps(topRe, tr);
    bottomIm = _mm256_sub_ps(topIm, ti);
    topRe = _mm256_add_ps(topRe, tr);
    topIm = _mm256_add_ps(topIm, ti);
}

// values[first, first + 8), with those from `received` on read as 0.0 and
// never touched.
VARNELSCOPE_AVX2 inline __m256 LoadInput(const float* values, uint32_t first, uint32_t received) {
    if (first >= received) return _mm256_setzero_ps();
    if (received - first >= 8) return _mm256_loadu_ps(values + first);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i present = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(received - first)), lanes);
    return _mm256_maskload_ps(values + first, present);
}

// Rows become columns: afterwards x[c] holds element c of every former row.
VARNELSCOPE_AVX2 inline void Transpose8(__m256 x[8]) {
    __m256 t[8], s[8];
#pragma GCC unroll 8
    for (int r = 0; r < 8; r += 2) {
        t[r] = _mm256_unpacklo_ps(x[r], x[r + 1]);
        t[r + 1] = _mm256_unpackhi_ps(x[r], x[r + 1]);
    }
#pragma GCC unroll 8
    for (int r = 0; r < 8; r += 4) {
        s[r] = _mm256_shuffle_ps(t[r], t[r + 2], _MM_SHUFFLE(1, 0, 1, 0));
        s[r + 1] = _mm256_shuffle_ps(t[r], t[r + 2], _MM_SHUFFLE(3, 2, 3, 2));
        s[r + 2] = _mm256_shuffle_ps(t[r + 1], t[r + 3], _MM_SHUFFLE(1, 0, 1, 0));
        s[r + 3] = _mm256_shuffle_ps(t[r + 1], t[r + 3], _MM_SHUFFLE(3, 2, 3, 2));
    }
#pragma GCC unroll 8
    for (int c = 0; c < 4; ++c) {
        x[c] = _mm256_permute2f128_ps(s[c], s[c + 4], 0x20);
        x[c + 4] = _mm256_permute2f128_ps(s[c], s[c + 4], 0x31);
    }
}

// The load and the stages of half-span 1, 2 and 4. Position 8m + i of the
// bit-reversed order holds input rev3(i) · N/8 + t, where m is t reversed in
// the remaining bits. So register i takes eight consecutive inputs from
// rev3(i) · N/8 + t0 on, each lane one group of eight positions; the three
// stages then pair whole registers, and a transpose turns each lane back into
// its group, which goes to position Reversed[t0 + lane] (that is 8m).
VARNELSCOPE_AVX2 void FirstStages(float* re, float* im, const float* values, uint32_t received, const FftTables& tables) {
    constexpr uint32_t Rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const uint32_t eighth = tables.Length / 8;
    for (uint32_t t0 = 0; t0 < eighth; t0 += 8) {
        // Fully unrolled, so that both arrays stay in registers.
        __m256 r[8], m[8];
#pragma GCC unroll 8
        for (uint32_t i = 0; i < 8; ++i) {
            r[i] = LoadInput(values, Rev3[i] * eighth + t0, received);
            m[i] = _mm256_setzero_ps();
        }
        // Element i meets i + h when bit h of i is clear, with twiddle i mod h.
#pragma GCC unroll 3
        for (uint32_t h = 1; h < 8; h *= 2) {
#pragma GCC unroll 8
            for (uint32_t i = 0; i < 8; ++i)
                if ((i & h) == 0)
                    Butterfly8(r[i], m[i], r[i + h], m[i + h], BroadcastTwiddle(tables, h - 1 + (i & (h - 1))));
        }
        Transpose8(r);
        Transpose8(m);
#pragma GCC unroll 8
        for (uint32_t lane = 0; lane < 8; ++lane) {
            const uint32_t at = tables.Reversed[t0 + lane];
            _mm256_storeu_ps(re + at, r[lane]);
            _mm256_storeu_ps(im + at, m[lane]);
        }
    }
}

// Eight elements written interleaved, real part first, from `out` on.
VARNELSCOPE_AVX2 inline void StoreInterleaved(float* out, __m256 re, __m256 im) {
    const __m256 low = _mm256_unpacklo_ps(re, im);
    const __m256 high = _mm256_unpackhi_ps(re, im);
    _mm256_storeu_ps(out, _mm256_permute2f128_ps(low, high, 0x20));
    _mm256_storeu_ps(out + 8, _mm256_permute2f128_ps(low, high, 0x31));
}

// One stage of half-span h >= 8, in place.
VARNELSCOPE_AVX2 void Stage(float* re, float* im, uint32_t h, const FftTables& tables) {
    for (uint32_t g = 0; g < tables.Length; g += 2 * h) {
        for (uint32_t j = 0; j < h; j += 8) {
            const uint32_t top = g + j, bottom = top + h;
            __m256 pr = _mm256_loadu_ps(re + top), pi = _mm256_loadu_ps(im + top);
            __m256 qr = _mm256_loadu_ps(re + bottom), qi = _mm256_loadu_ps(im + bottom);
            Butterfly8(pr, pi, qr, qi, LoadTwiddles(tables, h - 1 + j));
            _mm256_storeu_ps(re + top, pr);
            _mm256_storeu_ps(im + top, pi);
            _mm256_storeu_ps(re + bottom, qr);
            _mm256_storeu_ps(im + bottom, qi);
        }
    }
}

// The stages of half-span h and 2h (h >= 8) in one pass: each group of four
// quarters goes through both while it is in registers. The results go back in
// place, or, when `out` is not null, interleaved into `out`.
VARNELSCOPE_AVX2 void StagePair(float* re, float* im, uint32_t h, const FftTables& tables, float* out) {
    for (uint32_t g = 0; g < tables.Length; g += 4 * h) {
        float* const r0 = re + g;
        float* const i0 = im + g;
        for (uint32_t j = 0; j < h; j += 8) {
            __m256 ar = _mm256_loadu_ps(r0 + j), ai = _mm256_loadu_ps(i0 + j);
            __m256 br = _mm256_loadu_ps(r0 + h + j), bi = _mm256_loadu_ps(i0 + h + j);
            __m256 cr = _mm256_loadu_ps(r0 + 2 * h + j), ci = _mm256_loadu_ps(i0 + 2 * h + j);
            __m256 dr = _mm256_loadu_ps(r0 + 3 * h + j), di = _mm256_loadu_ps(i0 + 3 * h + j);
            const Twiddle8 wh = LoadTwiddles(tables, h - 1 + j);
            Butterfly8(ar, ai, br, bi, wh);
            Butterfly8(cr, ci, dr, di, wh);
            Butterfly8(ar, ai, cr, ci, LoadTwiddles(tables, 2 * h - 1 + j));
            Butterfly8(br, bi, dr, di, LoadTwiddles(tables, 2 * h - 1 + j + h));
            if (out != nullptr) {
                float* const o = out + 2 * (g + j);
                StoreInterleaved(o, ar, ai);
                StoreInterleaved(o + 2 * h, br, bi);
                StoreInterleaved(o + 4 * h, cr, ci);
                StoreInterleaved(o + 6 * h, dr, di);
            } else {
                _mm256_storeu_ps(r0 + j, ar);
                _mm256_storeu_ps(i0 + j, ai);
                _mm256_storeu_ps(r0 + h + j, br);
                _mm256_storeu_ps(i0 + h + j, bi);
                _mm256_storeu_ps(r0 + 2 * h + j, cr);
                _mm256_storeu_ps(i0 + 2 * h + j, ci);
                _mm256_storeu_ps(r0 + 3 * h + j, dr);
                _mm256_storeu_ps(i0 + 3 * h + j, di);
            }
        }
    }
}

}  // namespace

bool Avx2Supported() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return supported;
}

// After the first pass the stages from h = 8 remain: one alone if their number
// is odd, then pairs, the last of which writes the result.
VARNELSCOPE_AVX2 void Avx2Transform(float* buffer, const float* values, uint32_t received, const FftTables& tables,
                           float* work) {
    const uint32_t length = tables.Length;
    float* re = work;
    float* im = work + length;
    FirstStages(re, im, values, received, tables);
    uint32_t stages = 0;
    for (uint32_t h = 8; h < length; h *= 2) ++stages;
    uint32_t h = 8;
    if (stages % 2 == 1) {
        Stage(re, im, h, tables);
        h *= 2;
    }
    for (; h < length; h *= 4) StagePair(re, im, h, tables, 4 * h == length ? buffer : nullptr);
}

#else

// Elsewhere there is no AVX2, and the transform is never sent here.
bool Avx2Supported() { return false; }

void Avx2Transform(float* buffer, const float* values, uint32_t received, const FftTables& tables, float*) {
    LoadReversed(buffer, values, received, tables);
    PortableButterflies(buffer, tables);
}

#endif
