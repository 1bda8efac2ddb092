/*
 * Checks the matrix functions against matrices written out by hand, then through the points they
 * move. The convention throughout is a row vector on the left of the matrix, so a translation sits
 * in row 3 and the first operand of a product acts first. Element-wise tests pin each builder and
 * the product, and the last test chains them into the client-pixel projection.
 */
#include "render/core/device/Matrix.h"

#include <gtest/gtest.h>

namespace {

struct Point {
    float x, y, z;
};

// Row vector times matrix, then the perspective divide.
Point Transform(const Matrix4& m, Point p) {
    // The fourth component is 1 so that row 3, the translation, is added to the point.
    const float in[4] = {p.x, p.y, p.z, 1.0f};
    float out[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) out[j] += in[k] * m.m[k][j];
    // The matrices used here have 0, 0, 0, 1 as their last column, so the divisor stays 1.
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

void ExpectMatrix(const Matrix4& actual, const float (&expected)[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(actual.m[i][j], expected[i][j]) << "at " << i << "," << j;
}

// The client-pixel projection: translation by half the size, then the
// orthographic projection, near -100 and far 100.
Matrix4 PixelProjection(float w, float h) {
    // The order matters: x = 0 first moves to -w/2, and the scale 2/w then takes it to -1. With
    // the operands swapped, the shift would be applied in clip units.
    return MatrixMultiply(MatrixTranslation(-w * 0.5f, -h * 0.5f, 0.0f), MatrixOrthoLH(w, h, -100.0f, 100.0f));
}

TEST(Matrix, OrthoLHFollowsThePublishedMatrix) {
    struct Case {
        float w, h, zn, zf;
    };
    for (const Case& c : {Case{800, 600, -100, 100}, Case{2, 4, 1, 11}, Case{1920, 1080, 0.5f, 1000}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.zn << ".." << c.zf);
        // Depth runs from 0 at zn to 1 at zf. For zn = 1 and zf = 11 the scale is 0.1 and the
        // offset -0.1, so z = 11 gives 1.1 - 0.1 = 1.
        const float expected[4][4] = {{2 / c.w, 0, 0, 0},
                                      {0, 2 / c.h, 0, 0},
                                      {0, 0, 1 / (c.zf - c.zn), 0},
                                      {0, 0, c.zn / (c.zn - c.zf), 1}};
        ExpectMatrix(MatrixOrthoLH(c.w, c.h, c.zn, c.zf), expected);
    }
}

TEST(Matrix, TranslationAndIdentity) {
    const float translation[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-400, 3.5f, 7, 1}};
    ExpectMatrix(MatrixTranslation(-400, 3.5f, 7), translation);
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    ExpectMatrix(MatrixIdentity(), identity);
}

TEST(Matrix, MultiplyIsTheRowByColumnProduct) {
    Matrix4 a{}, b{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a.m[i][j] = static_cast<float>(i * 4 + j + 1);        // 1..16
            // Row 0 is 2 1 2 3 and row 1 is 0 3 2 3. Neither matrix is symmetric, so swapped
            // operands or a transposed index change the result.
            b.m[i][j] = static_cast<float>((i == j ? 2 : 0) + j);  // distinct columns
        }
    const Matrix4 product = MatrixMultiply(a, b);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            EXPECT_FLOAT_EQ(product.m[i][j], sum);
        }
    // Hand-worked entry: row 0 of a (1 2 3 4) times column 1 of b (1 3 1 1).
    EXPECT_FLOAT_EQ(product.m[0][1], 1 * 1 + 2 * 3 + 3 * 1 + 4 * 1);
    // Identity on either side must leave a as it was.
    ExpectMatrix(MatrixMultiply(a, MatrixIdentity()), a.m);
    ExpectMatrix(MatrixMultiply(MatrixIdentity(), a), a.m);
}

TEST(Matrix, ProductAppliesTheFirstOperandFirst) {
    // Scale by 2 then move by 10 puts x = 1 at 12; the other order would give 22.
    Matrix4 scale = MatrixIdentity();
    scale.m[0][0] = 2;
    const Point p = Transform(MatrixMultiply(scale, MatrixTranslation(10, 0, 0)), {1, 0, 0});
    EXPECT_FLOAT_EQ(p.x, 12.0f);
}

TEST(Matrix, PixelProjectionMapsTheClientAreaOntoClipSpace) {
    struct Case {
        float w, h;
        Point in, clip;
    };
    const Case cases[] = {
        {800, 600, {0, 0, 0}, {-1, -1, 0.5f}},       // bottom-left corner
        {800, 600, {800, 600, 0}, {1, 1, 0.5f}},     // top-right corner
        {800, 600, {400, 300, 0}, {0, 0, 0.5f}},     // middle
        {800, 600, {800, 0, 0}, {1, -1, 0.5f}},      // x right, y up
        {800, 600, {10, 20, -100}, {-0.975f, -14.0f / 15, 0}},  // near plane
        {800, 600, {10, 20, 100}, {-0.975f, -14.0f / 15, 1}},   // far plane
        {1000, 700, {0, 700, 0}, {-1, 1, 0.5f}},
        {1000, 700, {250, 175, 50}, {-0.5f, -0.5f, 0.75f}},
    };
    // Traced for x = 10, y = 20, z = -100 in 800x600: x gives 20/800 - 1 = -0.975, y gives 40/600
    // - 1 = -14/15, and z gives -100/200 + 0.5 = 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " (" << c.in.x << "," << c.in.y << "," << c.in.z << ")");
        const Point out = Transform(PixelProjection(c.w, c.h), c.in);
        // The tolerance is absolute because some expected values are 0, where a comparison in
        // units of the last place would allow almost no rounding residue.
        EXPECT_NEAR(out.x, c.clip.x, 1e-6);
        EXPECT_NEAR(out.y, c.clip.y, 1e-6);
        EXPECT_NEAR(out.z, c.clip.z, 1e-6);
    }
}

}  // namespace
