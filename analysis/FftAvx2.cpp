#include "analysis/FftAvx2.h"

#include "analysis/FftPortable.h"

#include <immintrin.h>

#include <cstdint>

// Each butterfly's arithmetic is that of Butterfly (FftButterfly.h): the
// twiddle product in double, its parts rounded to float, the sums in float.
// A fused multiply-add gives the same double there, because the product it
// absorbs is exact anyway.
#define VS_AVX2 __attribute__((target("avx2,fma")))

namespace {

const float* StageTwiddles(const float* twiddles, uint32_t h) { return twiddles + 2 * (h - 1); }

// Four twiddles (wr, wi interleaved, floats) as the double vectors that
// multiply two elements each: real parts [wr0 wr0 wr1 wr1], imaginary parts
// [wi0 wi0 wi1 wi1], and the same for twiddles 2 and 3.
struct Twiddle4 {
    __m256d Re01, Im01, Re23, Im23;
};

VS_AVX2 inline Twiddle4 LoadTwiddles(const float* twiddles) {
    const __m256d w01 = _mm256_cvtps_pd(_mm_loadu_ps(twiddles));
    const __m256d w23 = _mm256_cvtps_pd(_mm_loadu_ps(twiddles + 4));
    return {_mm256_movedup_pd(w01), _mm256_permute_pd(w01, 0b1111), _mm256_movedup_pd(w23),
            _mm256_permute_pd(w23, 0b1111)};
}

VS_AVX2 inline Twiddle4 LoadWide(const double* wide) {
    return {_mm256_loadu_pd(wide), _mm256_loadu_pd(wide + 4), _mm256_loadu_pd(wide + 8), _mm256_loadu_pd(wide + 12)};
}

// One twiddle for all four elements.
VS_AVX2 inline Twiddle4 BroadcastTwiddle(const float* twiddle) {
    const __m256d re = _mm256_set1_pd(twiddle[0]);
    const __m256d im = _mm256_set1_pd(twiddle[1]);
    return {re, im, re, im};
}

// Two elements [a0 b0 a1 b1] times their twiddles: [wr a - wi b, wr b + wi a].
VS_AVX2 inline __m256d Twist(__m256d x, __m256d re, __m256d im) {
    const __m256d swapped = _mm256_permute_pd(x, 0b0101);
    return _mm256_fmaddsub_pd(x, re, _mm256_mul_pd(swapped, im));
}

// Four butterflies on registers: `top` and `bottom` hold four elements each.
VS_AVX2 inline void Butterfly4(__m256& top, __m256& bottom, const Twiddle4& w) {
    const __m256d t01 = Twist(_mm256_cvtps_pd(_mm256_castps256_ps128(bottom)), w.Re01, w.Im01);
    const __m256d t23 = Twist(_mm256_cvtps_pd(_mm256_extractf128_ps(bottom, 1)), w.Re23, w.Im23);
    const __m256 t = _mm256_set_m128(_mm256_cvtpd_ps(t23), _mm256_cvtpd_ps(t01));
    bottom = _mm256_sub_ps(top, t);
    top = _mm256_add_ps(top, t);
}

VS_AVX2 inline __m256 AsFloats(__m256d x) { return _mm256_castpd_ps(x); }
VS_AVX2 inline __m256d AsPairs(__m256 x) { return _mm256_castps_pd(x); }

// The stages of half-span 1, 2 and 4 on eight elements held in two registers.
VS_AVX2 inline void FirstStages(float* elements, const float* twiddles, const Twiddle4& w2, const Twiddle4& w4) {
    __m256 v0 = _mm256_loadu_ps(elements);
    __m256 v1 = _mm256_loadu_ps(elements + 8);
    // Half-span 1: elements 0 2 4 6 against 1 3 5 7, all with twiddle 0.
    __m256 top = AsFloats(_mm256_shuffle_pd(AsPairs(v0), AsPairs(v1), 0b0000));
    __m256 bottom = AsFloats(_mm256_shuffle_pd(AsPairs(v0), AsPairs(v1), 0b1111));
    Butterfly4(top, bottom, BroadcastTwiddle(twiddles));
    v0 = AsFloats(_mm256_unpacklo_pd(AsPairs(top), AsPairs(bottom)));
    v1 = AsFloats(_mm256_unpackhi_pd(AsPairs(top), AsPairs(bottom)));
    // Half-span 2: elements 0 1 4 5 against 2 3 6 7.
    top = _mm256_permute2f128_ps(v0, v1, 0x20);
    bottom = _mm256_permute2f128_ps(v0, v1, 0x31);
    Butterfly4(top, bottom, w2);
    v0 = _mm256_permute2f128_ps(top, bottom, 0x20);
    v1 = _mm256_permute2f128_ps(top, bottom, 0x31);
    // Half-span 4: elements 0 to 3 against 4 to 7.
    Butterfly4(v0, v1, w4);
    _mm256_storeu_ps(elements, v0);
    _mm256_storeu_ps(elements + 8, v1);
}

// One stage of half-span h >= 4.
VS_AVX2 void Stage(float* buffer, uint32_t length, uint32_t h, const double* twiddles) {
    for (uint32_t g = 0; g < length; g += 2 * h) {
        float* top = buffer + 2 * g;
        float* bottom = top + 2 * h;
        for (uint32_t j = 0; j < h; j += 4) {
            __m256 p = _mm256_loadu_ps(top + 2 * j);
            __m256 q = _mm256_loadu_ps(bottom + 2 * j);
            Butterfly4(p, q, LoadWide(twiddles + 8 * j));
            _mm256_storeu_ps(top + 2 * j, p);
            _mm256_storeu_ps(bottom + 2 * j, q);
        }
    }
}

// The stages of half-span h and 2h (h >= 4) in one pass: each group of four
// quarters goes through both stages while it is in registers.
VS_AVX2 void StagePair(float* buffer, uint32_t length, uint32_t h, const double* twiddlesH, const double* twiddles2H) {
    for (uint32_t g = 0; g < length; g += 4 * h) {
        float* q0 = buffer + 2 * g;
        float* q1 = q0 + 2 * h;
        float* q2 = q1 + 2 * h;
        float* q3 = q2 + 2 * h;
        for (uint32_t j = 0; j < h; j += 4) {
            __m256 a = _mm256_loadu_ps(q0 + 2 * j);
            __m256 b = _mm256_loadu_ps(q1 + 2 * j);
            __m256 c = _mm256_loadu_ps(q2 + 2 * j);
            __m256 d = _mm256_loadu_ps(q3 + 2 * j);
            const Twiddle4 wh = LoadWide(twiddlesH + 8 * j);
            Butterfly4(a, b, wh);
            Butterfly4(c, d, wh);
            Butterfly4(a, c, LoadWide(twiddles2H + 8 * j));
            Butterfly4(b, d, LoadWide(twiddles2H + 8 * (j + h)));
            _mm256_storeu_ps(q0 + 2 * j, a);
            _mm256_storeu_ps(q1 + 2 * j, b);
            _mm256_storeu_ps(q2 + 2 * j, c);
            _mm256_storeu_ps(q3 + 2 * j, d);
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

VS_AVX2 void Avx2Butterflies(float* buffer, const FftTables& tables) {
    const uint32_t length = tables.Length;
    if (length < 8) {
        // Shorter than the eight elements the first pass holds.
        PortableButterflies(buffer, tables);
        return;
    }
    const float* twiddles = tables.Twiddles.get();
    const __m256d w2 = _mm256_cvtps_pd(_mm_loadu_ps(StageTwiddles(twiddles, 2)));
    const Twiddle4 pairOf2 = {_mm256_movedup_pd(w2), _mm256_permute_pd(w2, 0b1111), _mm256_movedup_pd(w2),
                              _mm256_permute_pd(w2, 0b1111)};
    const Twiddle4 fourOf4 = LoadTwiddles(StageTwiddles(twiddles, 4));
    for (uint32_t k = 0; k < length; k += 8)
        FirstStages(buffer + 2 * k, StageTwiddles(twiddles, 1), pairOf2, fourOf4);
    const double* wide = tables.WideTwiddles.get();
    uint32_t h = 8;
    for (; 4 * h <= length; h *= 4) StagePair(buffer, length, h, wide + 8 * (h - 1), wide + 8 * (2 * h - 1));
    if (h < length) Stage(buffer, length, h, wide + 8 * (h - 1));
}
