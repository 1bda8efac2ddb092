#pragma once
// Input shared by the transform tests: uniform values over the 16-bit range.

#include <cstddef>
#include <random>
#include <vector>

inline std::vector<float> RandomInput(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-32768.0f, 32767.0f);
    std::vector<float> x(n);
    for (auto& v : x) v = dist(rng);
    return x;
}
