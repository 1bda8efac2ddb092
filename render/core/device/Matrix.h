#pragma once
// Row-major 4x4 matrices as Direct3D uses them (row vectors, v' = v * M).

struct Matrix4 {
    float m[4][4];
};

// Left-handed orthographic projection of a w x h view volume between zn and zf.
Matrix4 MatrixOrthoLH(float w, float h, float zn, float zf);
Matrix4 MatrixTranslation(float x, float y, float z);
Matrix4 MatrixIdentity();
// The product first * second: applies first's transform, then second's.
Matrix4 MatrixMultiply(const Matrix4& first, const Matrix4& second);
