#include "engine/display/ClipPolygonAgainstBound.h"

#include <gtest/gtest.h>

namespace Orvel::Test {

namespace {

TLVertex At(float x, float y, float u = 0.0f, std::uint32_t color = 0xFF000000u) {
    TLVertex v;
    v.sx = x;
    v.sy = y;
    v.tu = u;
    v.color = color;
    return v;
}

D3DVertexList<TLVertex> Polygon(std::initializer_list<TLVertex> vertices) {
    D3DVertexList<TLVertex> list;
    for (const TLVertex& v : vertices) {
        list.PushBack(v);
    }
    return list;
}

} // namespace

TEST(ClipPolygonAgainstBoundTest, SmallPolygonsAndEdgeCases) {
    D3DVertexList<TLVertex> out;
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(0, 0.0f, Polygon({}), out);
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(0, 0.0f, Polygon({At(1, 1)}), out);
    EXPECT_EQ(out.Size(), 0u);
    // Two vertices: the one edge is visited twice.
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(0, 0.0f, Polygon({At(-1, 0), At(1, 0)}), out);
    EXPECT_LE(out.Size(), 3u);
    EXPECT_GE(out.Size(), 2u);
}

TEST(ClipPolygonAgainstBoundTest, BoundsKeepOrCutVerticesOnThem) {
    D3DVertexList<TLVertex> out;
    // u exactly 0 stays for KeepAtLeast at 0.
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(3, 0.0f, Polygon({At(0, 0, 0.0f), At(1, 0, 0.5f), At(0, 1, 0.5f)}),
                                                   out);
    ASSERT_EQ(out.Size(), 3u);
    EXPECT_EQ(out[1].tu, 0.5f);
    // u exactly 1 is cut for KeepBelow at 1, a cut vertex at 1 takes its place.
    out.Clear();
    ClipPolygonAgainstBound<ClipSide::KeepBelow>(3, 1.0f, Polygon({At(0, 0, 1.0f), At(1, 0, 0.0f), At(0, 1, 0.0f)}),
                                                 out);
    // Both edges of the cut vertex end on the bound, where it stood.
    ASSERT_EQ(out.Size(), 4u);
    EXPECT_EQ(out[0].tu, 1.0f);
    EXPECT_EQ(out[0].sx, 0.0f);
    EXPECT_EQ(out[1].tu, 1.0f);
    EXPECT_EQ(out[2].tu, 0.0f);
}

TEST(ClipPolygonAgainstBoundTest, QuadInsideStaysInOrderAndOutsideVanishes) {
    const auto quad = Polygon({At(1, 1), At(1, 3), At(3, 3), At(3, 1)});
    D3DVertexList<TLVertex> out;
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(0, 0.0f, quad, out);
    ASSERT_EQ(out.Size(), 4u);
    // The closing edge appends the first vertex first.
    EXPECT_EQ(out[0].sx, 1.0f);
    EXPECT_EQ(out[0].sy, 1.0f);
    EXPECT_EQ(out[3].sx, 3.0f);
    out.Clear();
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(0, 10.0f, quad, out);
    EXPECT_EQ(out.Size(), 0u);
    // A component index beyond the layout reads 0: kept at bound 0, dropped at bound 1.
    out.Clear();
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(9, 0.0f, quad, out);
    EXPECT_EQ(out.Size(), 4u);
    out.Clear();
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(9, 1.0f, quad, out);
    EXPECT_EQ(out.Size(), 0u);
}

TEST(ClipPolygonAgainstBoundTest, CutColoursLieBetweenTheirVertices) {
    D3DVertexList<TLVertex> out;
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(
        0, 0.0f, Polygon({At(-2, 0, 0, 0xFF000000u), At(2, 0, 0, 0x80FFFFFFu), At(2, 2, 0, 0x80FFFFFFu)}), out);
    bool found = false;
    for (std::size_t i = 0; i < out.Size(); ++i) {
        if (out[i].sx == 0.0f) {
            found = true;
            EXPECT_EQ(out[i].color, 0xBF7F7F7Fu);
        }
    }
    EXPECT_TRUE(found);
    // Equal colours are copied.
    EXPECT_EQ(InterpolateTLVertex(At(0, 0, 0, 0x12345678u), At(1, 0, 0, 0x12345678u), 0.3f).color, 0x12345678u);
    Vertex3D a{0, 0, 0, 0xFF000000u, 0, 0, 1, 1};
    Vertex3D b{2, 0, 0, 0xFF000000u, 1, 1, 3, 5};
    const Vertex3D half = InterpolateVertex3D(a, b, 0.5f);
    EXPECT_EQ(half.x, 1.0f);
    EXPECT_EQ(half.u2, 2.0f);
    EXPECT_EQ(half.v2, 3.0f);
    EXPECT_EQ(GetVertex3DComponent(b, 6), 5.0f);
    EXPECT_EQ(GetVertex3DComponent(b, 7), 0.0f);
}

// A clipped triangle stays within the list's inline room; beyond it the list grows.
TEST(D3DVertexListTest, GrowsBeyondItsInlineRoom) {
    D3DVertexList<TLVertex> list;
    for (int i = 0; i < 100; ++i) {
        list.PushBack(At(static_cast<float>(i), 0));
    }
    EXPECT_FALSE(list.OnHeap());
    list.PushBack(At(100, 0));
    EXPECT_TRUE(list.OnHeap());
    EXPECT_EQ(list.Capacity(), 200u);
    EXPECT_EQ(list[100].sx, 100.0f);
    EXPECT_EQ(list[57].sx, 57.0f);
    D3DVertexList<TLVertex> copy(list);
    EXPECT_EQ(copy.Size(), 101u);
    EXPECT_EQ(copy[100].sx, 100.0f);
}

// Texture-space clipping: a triangle reaching past u = 1 is cut there.
TEST(ClipPolygonAgainstBoundTest, TextureSpaceClip) {
    auto polygon = Polygon({At(0, 0, 0.5f), At(2, 0, 1.5f), At(0, 2, 0.5f)});
    polygon[0].tv = 0.25f;
    polygon[1].tv = 0.25f;
    polygon[2].tv = 0.75f;
    ClipTLPolygonToTexture(polygon);
    ASSERT_GE(polygon.Size(), 3u);
    for (std::size_t i = 0; i < polygon.Size(); ++i) {
        EXPECT_GE(polygon[i].tu, 0.0f);
        EXPECT_LE(polygon[i].tu, 1.0f);
    }
}

} // namespace Orvel::Test
