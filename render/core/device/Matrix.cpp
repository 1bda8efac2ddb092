/*
 * Builds the projection and translation by overwriting entries of an identity matrix, with offsets
 * in the fourth row as row vectors need.
 */
#include "render/core/device/Matrix.h"

Matrix4 MatrixIdentity() {
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

Matrix4 MatrixOrthoLH(float w, float h, float zn, float zf) {
    Matrix4 r = MatrixIdentity();
    r.m[0][0] = 2.0f / w;
    r.m[1][1] = 2.0f / h;
    // Depth runs from 0 at zn to 1 at zf, which must differ: with -100 and 100, z = 0 lands at
    // 0.5.
    r.m[2][2] = 1.0f / (zf - zn);
    r.m[3][2] = zn / (zn - zf);
    return r;
}

Matrix4 MatrixTranslation(float x, float y, float z) {
    Matrix4 r = MatrixIdentity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix4 MatrixMultiply(const Matrix4& first, const Matrix4& second) {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += first.m[i][k] * second.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}
