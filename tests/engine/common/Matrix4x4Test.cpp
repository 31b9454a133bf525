/*
 * Checks the identity and orthographic setters on a 16-element matrix. Each test first fills it
 * with a marker value, which shows the elements a setter writes and those it leaves alone.
 */
#include "engine/common/Matrix4x4.h"

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

TEST(Matrix4x4, IdentityHasOnesOnTheDiagonalOnly) {
    Matrix4x4 matrix;
    matrix.m.fill(3.0f);
    matrix.SetIdentity();
    for (std::size_t i = 0; i < 16; ++i) {
        // The diagonal sits at indices 0, 5, 10 and 15, the multiples of 5.
        EXPECT_EQ(matrix.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
}

TEST(Matrix4x4, OrthoSetsItsFiveElementsAndLeavesTheRest) {
    struct Case {
        float width, height, zNear, zFar;
        float m0, m5, m10, m14;
    };
    // With depths 1 and 5 the range is 4, so element 10 is 1 / 4 = 0.25 and element 14 is -1 / 4 =
    // -0.25.
    for (const Case& c : {Case{640, 480, 0, 1, 2.0f / 640, 2.0f / 480, 1.0f, 0.0f},
                          Case{1024, 768, 0, 1, 2.0f / 1024, 2.0f / 768, 1.0f, 0.0f},
                          Case{800, 600, 1, 5, 2.0f / 800, 2.0f / 600, 0.25f, -0.25f}}) {
        Matrix4x4 matrix;
        matrix.m.fill(7.0f);
        matrix.SetOrtho(c.width, c.height, c.zNear, c.zFar);
        EXPECT_FLOAT_EQ(matrix.m[0], c.m0);
        EXPECT_FLOAT_EQ(matrix.m[5], c.m5);
        EXPECT_FLOAT_EQ(matrix.m[10], c.m10);
        EXPECT_FLOAT_EQ(matrix.m[14], c.m14);
        EXPECT_EQ(matrix.m[15], 1.0f);
        for (const std::size_t untouched : {1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u, 11u, 12u, 13u}) {
            EXPECT_EQ(matrix.m[untouched], 7.0f) << untouched;
        }
    }
}

} // namespace
} // namespace Orvel::Test
