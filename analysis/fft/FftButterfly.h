#pragma once
// One radix-2 butterfly of the transform, the arithmetic every path shares.

// Element `bottom` is multiplied by the twiddle (wr, wi) and the product is
// added to and taken from element `top`. The product's two parts are formed in
// double: a product of two floats is exact there, so each part is rounded once,
// to double and then to float. The sums are single-precision operations: for
// a sum of two floats, rounding the exact sum to double and then to float gives
// the float rounding of the exact sum, so they need no widening.
inline void Butterfly(float* top, float* bottom, float wr, float wi) {
    const double a = bottom[0], b = bottom[1];
    const float tempr = static_cast<float>(double{wr} * a - double{wi} * b);
    const float tempi = static_cast<float>(double{wr} * b + double{wi} * a);
    const float p = top[0], q = top[1];
    bottom[0] = p - tempr;
    bottom[1] = q - tempi;
    top[0] = p + tempr;
    top[1] = q + tempi;
}
