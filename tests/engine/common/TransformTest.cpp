/*
 * Checks the 3x3 matrix first and then the lazy transform against it. The matrix tests fix the
 * conventions: direction of rotation, order of operations, and row-by-column products. The
 * parameterized test then sends one list of calls both to a plain matrix and to a LazyTransform
 * and compares where sample points land. The last tests cover worked points and the refresh of the
 * composed matrix after changes and a reset.
 */
#include "engine/common/LazyTransform.h"
#include "engine/common/Matrix3x3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

struct Point {
    float x;
    float y;
};

constexpr float kPi = std::numbers::pi_v<float>;
// Rotations go through float sine and cosine, so results are compared within this margin. The
// cosine of a float quarter turn, for one, isn't exactly zero.
constexpr float kTolerance = 1e-4f;

TEST(Matrix3x3, IdentityAndUnsetConstruction) {
    const Matrix3x3 identity;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(identity.m[r][c], r == c ? 1.0f : 0.0f);
        }
    }
    Matrix3x3 asked(true);
    EXPECT_EQ(asked.m[2][2], 1.0f);
    EXPECT_EQ(asked.m[0][1], 0.0f);
}

// A positive quarter turn takes (1, 0) to (0, -1), which fixes the sign of the sine terms.
TEST(Matrix3x3, RotateQuarterTurnMapsXAxisDown) {
    Matrix3x3 m;
    m.Rotate(kPi / 2);
    const Point p = m.TransformPoint(Point{1, 0});
    EXPECT_NEAR(p.x, 0.0f, kTolerance);
    EXPECT_NEAR(p.y, -1.0f, kTolerance);
}

TEST(Matrix3x3, OperationsApplyAfterWhatIsInTheMatrix) {
    Matrix3x3 m;
    m.Translate(10, 0);
    m.Scale(2, 3);
    // (1, 1) + (10, 0) = (11, 1), then scaled: (22, 3)
    const Point p = m.TransformPoint(Point{1, 1});
    EXPECT_FLOAT_EQ(p.x, 22.0f);
    EXPECT_FLOAT_EQ(p.y, 3.0f);
}

TEST(Matrix3x3, MultiplyIsRowByColumn) {
    // Passing false asks for no identity setup, so the loop below writes each of the nine cells
    // before the product reads them.
    Matrix3x3 a(false);
    Matrix3x3 b(false);
    float v = 1;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Row by row, a holds 1 to 9 and b holds 9 down to 1. The two differ, so swapped
            // operands would change the sums below.
            a.m[r][c] = v;
            b.m[r][c] = 10 - v;
            v += 1;
        }
    }
    const Matrix3x3 p = a.Multiply(b);
    // Row 0 of a: 1 2 3; column 0 of b: 9 6 3.
    EXPECT_FLOAT_EQ(p.m[0][0], 1 * 9 + 2 * 6 + 3 * 3);
    // Row 2 of a: 7 8 9; column 2 of b: 7 4 1.
    EXPECT_FLOAT_EQ(p.m[2][2], 7 * 7 + 8 * 4 + 9 * 1);
    // Row 1 of a: 4 5 6; column 0 of b: 9 6 3.
    EXPECT_FLOAT_EQ(p.m[1][0], 4 * 9 + 5 * 6 + 6 * 3);
}

TEST(Matrix3x3, TransformVectorUsesTheThirdRowAndNoDivision) {
    Matrix3x3 m;
    m.m[2][0] = 1;
    m.m[2][1] = 2;
    m.m[2][2] = 3;
    m.m[0][2] = 5;
    // The third component is 2, so the 5 in row 0 adds 10 and x becomes 11. The third row gives
    // 1*1 + 2*2 + 3*2 = 11.
    const auto v = m.TransformVector(1, 2, 2);
    EXPECT_FLOAT_EQ(v[0], 1 + 5 * 2);
    EXPECT_FLOAT_EQ(v[1], 2);
    EXPECT_FLOAT_EQ(v[2], 1 + 4 + 6);
    // A point has an implied third component of 1, so x = 1 + 5 = 6. The third row would give 1 +
    // 4 + 3 = 8 here, and x isn't divided by it.
    const Point p = m.TransformPoint(Point{1, 2});
    EXPECT_FLOAT_EQ(p.x, 6);
}

enum class Op { Translate, Rotate, Scale };

// For a rotation a is the angle and b is ignored.
struct Call {
    Op op;
    float a;
    float b;
};

// The general flag is what IsGeneral() must report once the whole list has been applied.
struct TransformCase {
    const char* name;
    std::vector<Call> calls;
    bool general;
};

// Applies the calls one after another to a plain matrix: what the lazy form must equal.
Matrix3x3 InOrder(const std::vector<Call>& calls) {
    Matrix3x3 m;
    for (const Call& c : calls) {
        switch (c.op) {
            case Op::Translate:
                m.Translate(c.a, c.b);
                break;
            case Op::Rotate:
                m.Rotate(c.a);
                break;
            case Op::Scale:
                m.Scale(c.a, c.b);
                break;
        }
    }
    return m;
}

class LazyTransformOrder : public testing::TestWithParam<TransformCase> {};

TEST_P(LazyTransformOrder, EqualsTheCallsAppliedInOrder) {
    const TransformCase& tc = GetParam();
    LazyTransform lazy;
    for (const Call& c : tc.calls) {
        switch (c.op) {
            case Op::Translate:
                lazy.Translate(c.a, c.b);
                break;
            case Op::Rotate:
                lazy.Rotate(c.a);
                break;
            case Op::Scale:
                lazy.Scale(c.a, c.b);
                break;
        }
    }
    // The flag is read before the matrix is composed, so it reflects the calls alone.
    EXPECT_EQ(lazy.IsGeneral(), tc.general);
    const Matrix3x3 expected = InOrder(tc.calls);
    const Matrix3x3& actual = lazy.ComposedMatrix();
    // These three points don't lie on one line, so they determine an affine map. Agreement on them
    // covers rotation, scale and translation together.
    for (const Point p : {Point{0, 0}, Point{1, 1}, Point{-3, 7}}) {
        const Point e = expected.TransformPoint(p);
        const Point a = actual.TransformPoint(p);
        EXPECT_NEAR(a.x, e.x, kTolerance) << "point " << p.x << "," << p.y;
        EXPECT_NEAR(a.y, e.y, kTolerance) << "point " << p.x << "," << p.y;
    }
}

// The rows show where the compact form ends. A scale may come before a translation, and a rotation
// may sit between two translations, without the transform becoming general. A rotation or scale
// after that later translation makes it general, as does mixing rotation with scale. Of the
// mirrors only (-1, 1) stays compact. The flag never changes the expected points, which come from
// the plain matrix in each row.
INSTANTIATE_TEST_SUITE_P(
    Cases, LazyTransformOrder,
    testing::Values(
        TransformCase{"Identity", {}, false}, TransformCase{"TranslateOnly", {{Op::Translate, 3, 4}}, false},
        TransformCase{"TranslateRotateTranslate",
                      {{Op::Translate, -5, -5}, {Op::Rotate, 0.7f, 0}, {Op::Translate, 20, 30}},
                      false},
        TransformCase{"TwoRotationsAdd", {{Op::Rotate, 0.3f, 0}, {Op::Rotate, 0.5f, 0}}, false},
        TransformCase{"ScaleThenTranslate", {{Op::Scale, 2, 2}, {Op::Translate, 10, 0}}, false},
        TransformCase{"TranslateThenScale", {{Op::Translate, 10, 0}, {Op::Scale, 2, 2}}, true},
        TransformCase{"MirrorUnitScale", {{Op::Scale, -1, 1}}, false},
        TransformCase{"MirrorAndStretch", {{Op::Scale, -2, 1}}, true},
        TransformCase{"NegativeYScale", {{Op::Scale, 1, -1}}, true},
        TransformCase{"ScaleThenRotate", {{Op::Scale, 2, 2}, {Op::Rotate, kPi / 2, 0}}, true},
        TransformCase{"RotateThenScale", {{Op::Rotate, 0.4f, 0}, {Op::Scale, 2, 3}}, true},
        TransformCase{"RotateAfterSecondTranslation",
                      {{Op::Rotate, 0.5f, 0}, {Op::Translate, 10, 0}, {Op::Rotate, 0.5f, 0}},
                      true},
        TransformCase{
            "ScaleAfterSecondTranslation", {{Op::Scale, 2, 2}, {Op::Translate, 10, 0}, {Op::Scale, 3, 3}}, true},
        TransformCase{"GeneralKeepsFollowingCalls",
                      {{Op::Translate, 1, 2}, {Op::Scale, 2, 2}, {Op::Rotate, 1.0f, 0}, {Op::Translate, 5, 6}},
                      true}),
    [](const testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

TEST(LazyTransform, DocumentedPoints) {
    // Here (1, 1) moves to (11, 1) and is then doubled to (22, 2).
    LazyTransform translatedThenScaled;
    translatedThenScaled.Translate(10, 0);
    translatedThenScaled.Scale(2, 2);
    Point p = translatedThenScaled.ComposedMatrix().TransformPoint(Point{1, 1});
    EXPECT_FLOAT_EQ(p.x, 22);
    EXPECT_FLOAT_EQ(p.y, 2);

    LazyTransform scaledThenTranslated;
    scaledThenTranslated.Scale(2, 2);
    scaledThenTranslated.Translate(10, 0);
    // A translation that follows a scale is kept in the second pair and the first stays zero. With
    // the scale applied before it, (1, 1) becomes (2, 2) and then (12, 2).
    EXPECT_FLOAT_EQ(scaledThenTranslated.Translate2X(), 10);
    EXPECT_FLOAT_EQ(scaledThenTranslated.Translate1X(), 0);
    p = scaledThenTranslated.ComposedMatrix().TransformPoint(Point{1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 2);
}

TEST(LazyTransform, RebuildsAfterChangesAndResets) {
    LazyTransform t;
    t.Translate(1, 0);
    // Reading the matrix between the two translations matters: a result kept from this first read
    // would still show 1 when 3 is expected.
    EXPECT_FLOAT_EQ(t.ComposedMatrix().m[0][2], 1);
    t.Translate(2, 0);
    EXPECT_FLOAT_EQ(t.ComposedMatrix().m[0][2], 3);
    // Leaves a scale behind, after a translation, so that the reset has something to clear.
    t.Scale(-1, 1);
    t.ResetToIdentity();
    EXPECT_FALSE(t.IsGeneral());
    EXPECT_FALSE(t.HasRotation());
    EXPECT_FALSE(t.HasScale());
    // The flags alone wouldn't show a stale matrix, so the composed cells are compared with the
    // identity too.
    const Matrix3x3& m = t.ComposedMatrix();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
        }
    }
}

} // namespace
} // namespace Orvel::Test
