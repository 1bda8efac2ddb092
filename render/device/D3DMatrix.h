#pragma once
// The core's matrices in the form the device takes them; both are row-major with
// row vectors, so the entries carry over as they are.

#include "render/core/device/Matrix.h"

#include <d3d9.h>

inline D3DMATRIX ToD3D(const Matrix4& matrix) {
    D3DMATRIX out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = matrix.m[i][j];
    return out;
}
