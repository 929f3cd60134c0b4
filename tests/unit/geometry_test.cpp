/*
 * Checks the collision rules of Rect for points, rectangles and lines at their edges, then the
 * arithmetic of MXVector, its cross product, Normalize and v(). Each test builds its values
 * directly and compares them with hand-worked numbers, so a case table shows the expected result
 * beside its input.
 */
#include <gtest/gtest.h>

#include "engine_ext/mxmath.h"
#include "talmoor/engine/Rect.h"

TEST(RectTest, EdgesCountAsInside) {
    const Rect r(10, 20, 30, 40);
    struct Case { int px, py; bool in; };
    // Read as x, y, width, height: the inside runs from 10 to 40 in x and from 20 to 60 in y, with
    // both ends included.
    const Case cases[] = {{10, 20, true},  {40, 20, true},  {10, 60, true}, {40, 60, true},
                          {41, 20, false}, {10, 61, false}, {9, 30, false}, {25, 19, false}};
    for (const Case& c : cases) EXPECT_EQ(r.ColPoint(c.px, c.py), c.in) << c.px << "," << c.py;
    // A negative width or height leaves nothing inside, not even the corner.
    EXPECT_FALSE(Rect(0, 0, -1, 5).ColPoint(0, 0));
    EXPECT_FALSE(Rect(0, 0, 5, -1).ColPoint(0, 0));
}

TEST(RectTest, TouchingRectanglesOverlap) {
    const Rect a(0, 0, 10, 10);
    // The second rectangle shares only the corner 10,10 with the first, and that still counts; one
    // that starts at 11 does not.
    EXPECT_TRUE(a.ColRect(Rect(10, 10, 5, 5)));
    EXPECT_FALSE(a.ColRect(Rect(11, 0, 5, 5)));
    EXPECT_TRUE(a.ColRect(Rect(2, 2, 1, 1)));
    EXPECT_TRUE(Rect(2, 2, 1, 1).ColRect(a));
}

TEST(RectTest, LineTestsEndButNotStart) {
    const Rect r(10, 10, 5, 5);
    struct Case { int x1, y1, x2, y2; bool hit; };
    const Case cases[] = {
        {0, 12, 20, 12, true},    // crosses
        {0, 0, 10, 10, true},     // ends on the corner
        {10, 10, 0, 0, false},    // starts on the corner and leaves: the start is not tested
        {12, 12, 12, 12, false},  // length 0
        {0, 0, 0, 30, false},     // passes beside
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.ColLine(c.x1, c.y1, c.x2, c.y2), c.hit) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST(MXVectorTest, Arithmetic) {
    const MXVector a(1, 2, 3), b(4, 5, 6);
    const MXVector sum = a + b, diff = b - a, scaled = a * 2.0f;
    EXPECT_FLOAT_EQ(sum.x, 5); EXPECT_FLOAT_EQ(sum.y, 7); EXPECT_FLOAT_EQ(sum.z, 9);
    EXPECT_FLOAT_EQ(diff.x, 3); EXPECT_FLOAT_EQ(diff.z, 3);
    EXPECT_FLOAT_EQ(scaled.z, 6);
    // Between two vectors, * is the dot product: 1*4 + 2*5 + 3*6 = 32.
    EXPECT_FLOAT_EQ(a * b, 32);
    MXVector c = a;
    EXPECT_FLOAT_EQ(c *= b, 32);
    EXPECT_FLOAT_EQ(c.x, 1);  // the in-place dot leaves the vector alone
    c += b;
    c -= a;
    EXPECT_FLOAT_EQ(c.y, 5);
    const MXVector inv = a.Inverse();
    EXPECT_FLOAT_EQ(inv.y, -2);
    EXPECT_FLOAT_EQ(MXVector(3, 0, 4).GetLength(), 5);
    EXPECT_FLOAT_EQ(MXVector(3, 0, 4).GetSQLength(), 25);
}

TEST(MXVectorTest, CrossProductAndNormal) {
    // Here & is the cross product: i & j gives k, and j & k gives i.
    const MXVector k = MXVector::i & MXVector::j;
    EXPECT_FLOAT_EQ(k.x, 0); EXPECT_FLOAT_EQ(k.y, 0); EXPECT_FLOAT_EQ(k.z, 1);
    const MXVector i = MXVector::j & MXVector::k;
    EXPECT_FLOAT_EQ(i.x, 1); EXPECT_FLOAT_EQ(i.y, 0); EXPECT_FLOAT_EQ(i.z, 0);

    MXVector zero;
    // A zero vector stays zero through Normalize.
    zero.Normalize();
    EXPECT_EQ(zero.x, 0); EXPECT_EQ(zero.y, 0); EXPECT_EQ(zero.z, 0);
    MXVector v(3, 0, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f); EXPECT_FLOAT_EQ(v.y, 0); EXPECT_FLOAT_EQ(v.z, 0.8f);

    const auto d = MXVector(1, 2, 3).v();
    // The fourth component of v() is 0.
    EXPECT_EQ(d[0], 1.0); EXPECT_EQ(d[1], 2.0); EXPECT_EQ(d[2], 3.0); EXPECT_EQ(d[3], 0.0);
}
