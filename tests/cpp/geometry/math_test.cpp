// Vector, quaternion, bounding-box, 4x4 matrix stack, 3x3 and LU-inverse routines against
// hand-computed values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/math/inverse.h"
#include "geometry/math/matrix.h"
#include "geometry/math/mtx.h"
#include "geometry/math/trackball.h"
#include "geometry/math/vector.h"

namespace {

// Default tolerance for ExpectVec. Passing 0 instead demands exact equality.
constexpr double kEps = 1e-12;
constexpr double kPi = 3.141592653589793;

// Only want.size() components are checked, so a longer array can be compared by its leading part.
void ExpectVec(const double* got, std::vector<double> want, double eps = kEps) {
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], eps) << "component " << i;
}

// The 16 values are copied in the order given. The hand-computed cases below read them as
// m[4*row+col].
MTX Make(std::vector<double> v) {
    MTX m;
    for (int i = 0; i < 16; ++i) m[i] = v[static_cast<size_t>(i)];
    return m;
}

// ---- vectors -----------------------------------------------------------------------------------

TEST(GeometryVector, UnitVScalesOrKeepsAZeroVector) {
    // A zero vector is left as it is. The returned length is that fixed small value rather than 0,
    // and it is compared exactly.
    double z[3] = {0, 0, 0};
    EXPECT_EQ(UnitV(z), 9.999999682655225e-21);
    ExpectVec(z, {0, 0, 0}, 0);
    // UnitVD returns the length before scaling: {3,0,4} gives 5 and becomes {0.6,0,0.8}.
    double v[3] = {3, 0, 4};
    EXPECT_EQ(UnitVD(v), 5.0);
    ExpectVec(v, {0.6, 0, 0.8});
}

TEST(GeometryVector, CrossProducts) {
    const double a[3] = {2, 0, 0}, b[3] = {0, 3, 0}, p[3] = {4, 0, 0};
    double out[3];
    // CrossV returns the length of a x b (2*3 = 6) and writes the unit normal. XrossV below writes
    // the raw product {0,0,6}.
    EXPECT_DOUBLE_EQ(CrossV(a, b, out), 6.0);
    ExpectVec(out, {0, 0, 1});
    XrossV(a, b, out);
    ExpectVec(out, {0, 0, 6});
    // Parallel inputs have no normal: the output is zeroed and the same small sentinel length is
    // returned.
    EXPECT_EQ(CrossVD(a, p, out), 9.999999682655225e-21);  // parallel: no normal
    ExpectVec(out, {0, 0, 0}, 0);
    double c[3] = {1, 2, 3};
    const double d[3] = {0, 0, 1};
    // With c = {1,2,3} and d = {0,0,1}, c x d = (2*1-3*0, 3*0-1*1, 0) = {2,-1,0}. That result only
    // comes out if the inputs are read before out is written.
    XrossV(c, d, c);  // output aliasing an input
    ExpectVec(c, {2, -1, 0});
}

TEST(GeometryVector, Arithmetic) {
    const double a[3] = {1, 2, 3}, b[3] = {4, -5, 6};
    double out[3];
    AddV(a, b, out);
    ExpectVec(out, {5, -3, 9});
    SubV(a, b, out);
    ExpectVec(out, {-3, 7, -3});
    ScaleV(a, out, 2);
    ExpectVec(out, {2, 4, 6});
    MultiV(out, 0.5);
    ExpectVec(out, {1, 2, 3});
    AddV2(b, out);
    ExpectVec(out, {5, -3, 9});
    NegV(a, out);
    ExpectVec(out, {-1, -2, -3});
    // AddRatioV forms 2a - b = (2-4, 4+5, 6-6) = {-2,9,0}.
    AddRatioV(a, b, out, 2, -1);
    ExpectVec(out, {-2, 9, 0});
    SetV(b, out);
    ExpectVec(out, {4, -5, 6});
    ZeroV(out);
    ExpectVec(out, {0, 0, 0});
    // 1*4 + 2*(-5) + 3*6 = 12. The distance below uses the difference {-3,7,-3}, giving sqrt(67).
    EXPECT_EQ(DotV(a, b), 12.0);
    EXPECT_DOUBLE_EQ(LenV(a), std::sqrt(14.0));
    EXPECT_DOUBLE_EQ(DisV(a, b), std::sqrt(9 + 49 + 9.0));
}

TEST(GeometryVector, AreasAndAngles) {
    const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {2, 3, 0}, d[3] = {0, 3, 0};
    // The quad spans 2 by 3, giving 6. Listing a,b,b,a makes it collapse to a line of area 0.
    EXPECT_DOUBLE_EQ(Area4V(a, b, c, d), 6.0);
    EXPECT_DOUBLE_EQ(Area4V(a, b, b, a), 0.0);  // degenerate
    const double x[3] = {1, 0, 0}, y[3] = {0, 5, 0}, xy[3] = {1, 1, 0};
    EXPECT_NEAR(AngleV(x, y), kPi / 2, kEps);
    EXPECT_NEAR(AngleV(x, xy), kPi / 4, kEps);
    // The angle is taken at the middle point a, between the directions to b and to d, so 90
    // degrees here.
    EXPECT_NEAR(AngleBy3PointsV(b, a, d), kPi / 2, kEps);
    EXPECT_NEAR(AngleBy3PointsV(b, a, b), 0.0, 1e-7);  // acos clamped at 1
}

TEST(GeometryVector, Projections) {
    const double p[3] = {1, 5, 2}, q[3] = {0, 0, 0}, r[3] = {4, 0, 0};
    double out[3];
    // The foot of p on the line through q and r is {1,0,0}, its x coordinate kept.
    ProjectToLineV(p, q, r, out);
    ExpectVec(out, {1, 0, 0});
    double pt[3] = {1, 5, 2};
    const double n[3] = {0, 0, 1}, onPlane[3] = {7, 7, -1};
    // The point is moved in place onto the plane z = -1, which passes through onPlane with normal
    // n.
    ProjectToPlaneV(pt, onPlane, n);
    ExpectVec(pt, {1, 5, -1});

    const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0}, c[3] = {0, 4, 0};
    const double inside[3] = {1, 1, 3}, outside[3] = {3, 3, -2};
    // Return 1 means the foot lies inside the triangle. The foot is written either way, so the
    // outside case still yields {3,3,0}, past the hypotenuse since 3+3 > 4.
    EXPECT_EQ(ProjectToTriangleV(inside, a, b, c, out), 1);
    ExpectVec(out, {1, 1, 0});
    EXPECT_EQ(ProjectToTriangleV(outside, a, b, c, out), 0);
    ExpectVec(out, {3, 3, 0});
    // The triangle's boundary counts as inside: both a vertex and the midpoint of an edge return
    // 1.
    EXPECT_EQ(IsTriangleContainPointV(b, a, b, c), 1);  // a vertex
    const double edge[3] = {2, 0, 0};
    EXPECT_EQ(IsTriangleContainPointV(edge, a, b, c), 1);
}

TEST(GeometryVector, LocalCoordinateSystem) {
    struct Case {
        std::vector<double> d1, d2, want1, want2;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},   // both zero: the x and y axes
        {{2, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}},   // d2 turned to a right angle
        {{0, 0, 3}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}},   // parallel: moved off the line
        {{1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}},  // opposite: moved off the line too
    };
    for (const Case& c : cases) {
        double d1[3] = {c.d1[0], c.d1[1], c.d1[2]}, d2[3] = {c.d2[0], c.d2[1], c.d2[2]};
        // Both directions are rewritten in place. For example d2 = {1,1,0} loses its part along d1
        // = {1,0,0} and becomes {0,1,0}.
        GetAProperLocalCoordSystem(d1, d2);
        ExpectVec(d1, c.want1);
        ExpectVec(d2, c.want2);
    }
}

TEST(GeometryVector, BoundingBox) {
    double lo[3], hi[3];
    // After Init, lo and hi are set so that the box reads as void until a first point is added;
    // hi[0] is checked exactly against the starting value.
    BoundBox_Init(lo, hi);
    EXPECT_TRUE(BoundBox_IsVoid(lo, hi));
    EXPECT_EQ(hi[0], -3.4028234663852886e38);
    const double p[3] = {1, -2, 3}, q[3] = {4, 2, 3};
    BoundBox_AddPoint(lo, hi, p);
    EXPECT_FALSE(BoundBox_IsVoid(lo, hi));
    BoundBox_AddPoint(lo, hi, q);
    ExpectVec(lo, {1, -2, 3});
    ExpectVec(hi, {4, 2, 3});
    // The corners differ by {3,4,0}, so the diagonal is 5.
    EXPECT_DOUBLE_EQ(BoundBox_DiagonalLength(lo, hi), 5.0);
}

// ---- quaternions -------------------------------------------------------------------------------

TEST(GeometryQuat, TrackballAndAxisOfTheIdentity) {
    double q[4] = {9, 9, 9, 9};
    // Equal start and end points mean no drag: q becomes the identity {0,0,0,1}, scalar last, and
    // every 9 is overwritten.
    trackball(q, 0.1, 0.2, 0.1, 0.2);
    ExpectVec(q, {0, 0, 0, 1}, 0);
    double axis[3], angle = -1;
    // The identity yields angle 0 and a zero axis rather than dividing by a zero sine.
    quat_to_axis(q, axis, &angle);
    EXPECT_EQ(angle, 0.0);
    ExpectVec(axis, {0, 0, 0}, 0);

    // A horizontal drag turns about the vertical screen axis.
    trackball(q, 0.0, 0.0, 0.5, 0.0);
    // Only the y component is nonzero, negative, and the result stays a unit quaternion.
    EXPECT_NEAR(q[0], 0.0, kEps);
    EXPECT_LT(q[1], 0.0);
    EXPECT_NEAR(q[2], 0.0, kEps);
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, kEps);
}

TEST(GeometryQuat, AxisAngleMatrixRoundTrips) {
    struct Case {
        std::vector<double> axis;
        double degrees;
    };
    const Case cases[] = {{{0, 0, 1}, 90},  {{0, 0, 2}, 180}, {{1, 0, 0}, 180},
                          {{0, 1, 0}, 180}, {{1, 1, 1}, 120}, {{1, -2, 0.5}, 33}};
    for (const Case& c : cases) {
        double axis[3] = {c.axis[0], c.axis[1], c.axis[2]};
        double q[4], m[16], back[4], axisBack[3], angle;
        // The angle goes in as radians, but quat_to_axis returns degrees, which is why the check
        // below compares against c.degrees.
        axis_to_quat(axis, q, c.degrees * kPi / 180);
        EXPECT_NEAR(LenV(axis), 1.0, kEps);  // normalised in place
        build_rotmatrix(m, q);
        rotmatrix_to_quat(back, m);
        // q and -q are the same rotation.
        const double sign = back[3] * q[3] + DotV(back, q) < 0 ? -1 : 1;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(sign * back[i], q[i], 1e-9) << c.degrees;
        quat_to_axis(q, axisBack, &angle);
        EXPECT_NEAR(angle, c.degrees, 1e-9);
        ExpectVec(axisBack, {axis[0], axis[1], axis[2]}, 1e-9);
    }
    // Column vectors: 90 degrees about z takes x to y.
    double z[3] = {0, 0, 1}, q[4], m[16];
    axis_to_quat(z, q, kPi / 2);
    build_rotmatrix(m, q);
    // Read as m[4*row+col], row 1 is {1,0,0}, so R times (1,0,0) gives (0,1,0).
    ExpectVec(m, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST(GeometryQuat, CompositionAndInverse) {
    double x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
    double qx[4], qz[4], both[4];
    axis_to_quat(x, qx, kPi / 2);
    axis_to_quat(z, qz, kPi / 2);
    add_quats(qx, qz, both);  // first qx, then qz
    double mx[16], mz[16], mb[16];
    build_rotmatrix(mx, qx);
    build_rotmatrix(mz, qz);
    build_rotmatrix(mb, both);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            // The combined matrix must equal mz times mx in that indexing, which is how qx comes
            // to be applied before qz.
            for (int k = 0; k < 3; ++k) sum += mz[4 * r + k] * mx[4 * k + c];
            EXPECT_NEAR(mb[4 * r + c], sum, kEps);
        }
    double inv[4], id[4];
    // A quaternion composed with its inverse gives the identity {0,0,0,1}.
    inverse_quat(inv, both);
    add_quats(both, inv, id);
    ExpectVec(id, {0, 0, 0, 1});
    double zero[4] = {0, 0, 0, 0};
    // A zero quaternion has no inverse. The result stays all zero instead of becoming a division
    // by zero.
    inverse_quat(inv, zero);
    ExpectVec(inv, {0, 0, 0, 0}, 0);
}

TEST(GeometryQuat, RepeatedCompositionStaysUnit) {
    double axis[3] = {1, 2, 3}, step[4], q[4] = {0, 0, 0, 1};
    axis_to_quat(axis, step, 0.1);
    // Scaling up the scalar part makes the step's norm about 0.1% above 1.
    step[3] *= 1.001;  // a slightly long step: the drift the normalisation takes out
    // Left unchecked, that growth would reach roughly 1.001^294 ≈ 1.34 over these 294 products,
    // outside the 0.2 bound tested next.
    for (int i = 0; i < 98 * 3; ++i) add_quats(step, q, q);
    EXPECT_LT(std::fabs(normalize_quat(q) - 1.0), 0.2);
}

TEST(GeometryQuat, ZeroAxisRotatesNothing) {
    double v[3] = {0, 0, 0};
    // vnormal leaves a zero vector at zero. The quaternion built from it rotates nothing, so the
    // matrix is the identity.
    vnormal(v);
    ExpectVec(v, {0, 0, 0}, 0);
    double q[4], m[16];
    axis_to_quat(v, q, 1.0);
    build_rotmatrix(m, q);
    ExpectVec(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// ---- the matrix stack --------------------------------------------------------------------------

class GeometryMatrix : public ::testing::Test {
protected:
    void SetUp() override {
        // Every MTX call in these tests works on the current matrix, so each test starts from a
        // fresh one made current.
        m = NewMTX();
        MTXMakeCurrent(m);
    }
    void TearDown() override { DeleteMTX(m); }
    MTX* m = nullptr;
};

TEST_F(GeometryMatrix, RightHandedAxisRotations) {
    struct Case {
        int op;
        std::vector<double> from, to;
    };
    const Case cases[] = {
        {65, {1, 0, 0}, {0, 1, 0}},  // about z
        {17, {0, 1, 0}, {0, 0, 1}},  // about x
        {33, {0, 0, 1}, {1, 0, 0}},  // about y
    };
    for (const Case& c : cases) {
        // Operations accumulate on the current matrix, so each case begins from the identity
        // again.
        MTXReset();
        // The value is an angle in degrees.
        MTXOp(c.op, 90);
        double p[3] = {c.from[0], c.from[1], c.from[2]};
        MTXTransform(p);
        ExpectVec(p, c.to);
    }
}

TEST_F(GeometryMatrix, ComposedOperations) {
    MTXTranslate(1, 2, 3);
    // Translation comes first, then the scale: z = (1+3)*2 = 8.
    MTXOp(68, 2);  // then scale z by 2
    double p[3] = {0, 0, 1};
    MTXTransform(p);
    ExpectVec(p, {1, 2, 8});

    MTXReset();
    // For a mirror the value is not used: 123 still just negates y, and the scale then triples x,
    // so {1,1,1} becomes {3,-1,1}.
    MTXOp(MTX_MIRROR | MTX_Y, 123);
    MTXOp(MTX_SCALE | MTX_X, 3);
    MTXOp(MTX_TRANSLATE, 5);  // no axis: nothing
    MTXOp(MTX_X | MTX_Y, 5);  // no operation: nothing
    double q[3] = {1, 1, 1};
    MTXTransform(q);
    ExpectVec(q, {3, -1, 1});
    // The lowest bit of each group counts: 1|2 with 64|32 is a rotation about y.
    MTXReset();
    MTXOp(1 | 2 | 32 | 64, 90);
    double r[3] = {0, 0, 1};
    MTXTransform(r);
    ExpectVec(r, {1, 0, 0});
}

TEST_F(GeometryMatrix, RotationsAboutLines) {
    const double point[3] = {1, 0, 0}, axis[3] = {0, 0, 1};
    // The turn is about the line through point: (2,0,0) is 1 from the axis, turns to (0,1,0)
    // relative to it, and lands at {1,1,0}.
    MTXTRT(point, axis, 90);
    double p[3] = {2, 0, 0};
    MTXTransform(p);
    ExpectVec(p, {1, 1, 0});

    // Without the sign change the quaternion matrix turns row vectors the other way.
    MTXReset();
    const double longAxis[3] = {0, 0, 7};
    // The axis is normalised first, so its length of 7 does not change the result.
    MTXRotateVector(90, longAxis);
    double q[3] = {1, 0, 0};
    MTXTransform(q);
    ExpectVec(q, {0, -1, 0});
}

TEST_F(GeometryMatrix, DirectionsIgnoreTheTranslation) {
    MTXTranslate(10, 20, 30);
    double v[3] = {0, 0, 5};
    // Direction transform: the translation is dropped and the result comes out unit length, so
    // {0,0,5} gives {0,0,1}.
    MTXTransform2(v);
    ExpectVec(v, {0, 0, 1});
    MTXOp(MTX_ROTATE | MTX_Z, 90);
    double w[3] = {2, 0, 0};
    // Only the rotation acts, and the length 2 is kept.
    MTXTransformGlobalTransl2Local(w);
    ExpectVec(w, {0, 2, 0});
}

TEST_F(GeometryMatrix, SaveStack) {
    MTXOp(MTX_TRANSLATE | MTX_X, 1);
    for (int i = 0; i < 40; ++i) {  // past the first 16 places
        PushMTX();
        MTXOp(MTX_TRANSLATE | MTX_X, 1);
    }
    // Each push saved the x translation before the next +1, so the stack holds 1..40 with 41
    // current. Popping 39 times leaves 2.
    for (int i = 0; i < 39; ++i) PopMTX();
    EXPECT_EQ((*m)[12], 2.0);
    PopMTX();
    EXPECT_EQ((*m)[12], 1.0);
    // Popping an empty stack leaves the matrix unchanged.
    PopMTX();  // empty: nothing
    EXPECT_EQ((*m)[12], 1.0);

    PushMTX();
    // Making a new matrix clears the current one.
    MTX* other = NewMTX();  // no matrix current any more
    EXPECT_EQ(CurrentMTX(), nullptr);
    double p[3] = {1, 2, 3};
    // With no current matrix the transform leaves the point unchanged.
    MTXTransform(p);
    ExpectVec(p, {1, 2, 3}, 0);
    // A change of current matrix empties the stack, so the push above is lost and the pop below
    // has nothing to restore; x stays 2.
    MTXMakeCurrent(other);  // another current matrix: the stack is emptied
    MTXMakeCurrent(m);
    MTXOp(MTX_TRANSLATE | MTX_X, 1);
    PopMTX();
    EXPECT_EQ((*m)[12], 2.0);
    // Deleting a matrix that is not current leaves m current.
    DeleteMTX(other);
    EXPECT_EQ(CurrentMTX(), m);
}

TEST(GeometryMtx, ProductsWithAliasing) {
    const MTX a = Make({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1});
    const MTX b = Make({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    MTX sep, alias = a;
    // out = a times b, indexed m[4*row+col]: row 3 of a, (3,4,5,1), times b gives (-4,3,10,1).
    Mul2Mtx44(&sep, &a, &b);
    // Writing into the left operand gives the same product, so the inputs are fully read before
    // any write.
    Mul2Mtx44(&alias, &alias, &b);
    ExpectVec(sep.e, {-2, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, -4, 3, 10, 1});
    ExpectVec(alias.e, {-2, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, -4, 3, 10, 1});
    double v[4] = {1, 1, 1, 1};
    // The row vector {1,1,1,1} times a sums a's rows: (1+0+0+3, 2+1+0+4, 0+0+1+5, 1) = {4,7,6,1}.
    Mul2Mtx14(v, v, &a);
    ExpectVec(v, {4, 7, 6, 1});
    const double m3[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    double w[3] = {1, 0, -1};
    // {1,0,-1} times m3 is row 0 minus row 2 = {-6,-6,-7}, written over the input.
    Mul2Mtx1n(w, w, m3, 3);
    ExpectVec(w, {-6, -6, -7});
    MTX c;
    SetMtx44(&c, &b);
    ExpectVec(c.e, std::vector<double>(b.e, b.e + 16), 0);
}

TEST(GeometryMtx, ThreeByThreeRoutines) {
    const double a[9] = {1, 2, 0, 0, 1, 0, 3, 0, 1}, b[9] = {0, 1, 0, -1, 0, 0, 0, 0, 2};
    double out[9] = {1, 2, 0, 0, 1, 0, 3, 0, 1};
    // Row 0 of a, (1,2,0), gives 1*(0,1,0) + 2*(-1,0,0) = (-2,1,0). out is both an input and the
    // output.
    MatMul3x3(out, out, b);  // out = a
    ExpectVec(out, {-2, 1, 0, -1, 0, 0, 0, 3, 2});
    double t[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    Transpose3D(t);
    ExpectVec(t, {1, 4, 7, 2, 5, 8, 3, 6, 9}, 0);
    Transpose3D(t);
    ExpectVec(t, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0);
    double m4[16];
    // The 3x3 fills the upper left of the 4x4; the last row and column are those of the identity.
    Matrix3x3to4x4(a, m4);
    ExpectVec(m4, {1, 2, 0, 0, 0, 1, 0, 0, 3, 0, 1, 0, 0, 0, 0, 1}, 0);

    double s[6] = {1, 2, 3, 0, 0, 0};
    const double rz[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    // The six values are three diagonal terms followed by off-diagonal ones. A quarter turn about
    // z swaps xx with yy and keeps zz.
    RotateSymmetricMatrix(s, rz);
    ExpectVec(s, {2, 1, 3, 0, 0, 0});
    double shear[6] = {0, 0, 0, 1, 0, 0};  // xy = 1
    // The same turn flips the sign of the xy term.
    RotateSymmetricMatrix(shear, rz);
    ExpectVec(shear, {0, 0, 0, -1, 0, 0});
}

// ---- the LU inverse ----------------------------------------------------------------------------

// Inverts m; checks the result against want and m times it against the identity.
void ExpectInverse(const MTX& m, const std::vector<double>& want) {
    MTX inv;
    // Return 1 means the matrix was inverted.
    ASSERT_EQ(InverseMtx44(&inv, &m), 1);
    ExpectVec(inv.e, want, 1e-12);
    MTX id;
    Mul2Mtx44(&id, &m, &inv);
    // The product with the original must give the identity, which catches a wrong inverse that
    // happens to match a wrong expectation.
    ExpectVec(id.e, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-12);
}

TEST(GeometryInverse, HandComputedInverses) {
    struct Case {
        const char* what;
        std::vector<double> m, inv;
    };
    const Case cases[] = {
        {"identity",
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"diagonal",
         {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1},
         {0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 0.125, 0, 0, 0, 0, 1}},
        {"translation",
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -5, -6, -7, 1}},
        // First element 0: needs a row exchange.
        {"90 about z",
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"90 about x",
         {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1},
         {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {"90 about y with a move",
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1},
         {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 3, -2, -1, 1}},
        {"axis swap",
         {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1},
         {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // Tags each failure with the case's name.
        SCOPED_TRACE(c.what);
        ExpectInverse(Make(c.m), c.inv);
    }
}

TEST(GeometryInverse, ComposedTransformUndoes) {
    MTX* m = NewMTX();
    MTXMakeCurrent(m);
    const double point[3] = {1, 2, 3}, axis[3] = {1, 1, 0};
    // A 0.001 scale plus a large translation makes the matrix poorly conditioned. The round trip
    // must still come back within 1e-9.
    MTXOp(MTX_SCALE | MTX_Y, 0.001);
    MTXTRT(point, axis, 37);
    MTXTranslate(-4, 5, 600);
    MTX inv;
    ASSERT_EQ(InverseMtx44(&inv, m), 1);
    double p[3] = {7, -8, 9};
    MTXTransform(p);
    // Replacing the current matrix with its inverse makes the second transform undo the first.
    SetMtx44(m, &inv);
    MTXTransform(p);
    ExpectVec(p, {7, -8, 9}, 1e-9);
    DeleteMTX(m);
}

TEST(GeometryInverse, SingularMatricesAreRefused) {
    // The output is prefilled with 42 so that a refused inversion can be shown to write nothing.
    const std::vector<double> sentinel(16, 42.0);
    const std::vector<std::vector<double>> cases = {
        std::vector<double>(16, 0.0),
        {1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1},      // two rows in proportion
        {1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1},      // rank 3: zero last pivot column
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1e-12, 0, 0, 0, 0, 1},  // below the pivot tolerance
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},      // last pivot exactly 0
    };
    for (const auto& c : cases) {
        MTX m = Make(c), inv = Make(sentinel);
        EXPECT_EQ(InverseMtx44(&inv, &m), 0);
        ExpectVec(inv.e, sentinel, 0);  // untouched
    }
    double r0[2] = {1, 2}, r1[2] = {3, 4};
    double* a[2] = {r0, r1};
    double o0[2], o1[2];
    double* o[2] = {o0, o1};
    // Size 0 is refused.
    EXPECT_EQ(InverseMatrix(a, 0, o), 0);
    // For [[1,2],[3,4]] the determinant is -2, so the inverse is [[-2,1],[1.5,-0.5]].
    ASSERT_EQ(InverseMatrix(a, 2, o), 1);
    ExpectVec(o0, {-2, 1});
    ExpectVec(o1, {1.5, -0.5});
    // The input rows are left as they were.
    ExpectVec(r0, {1, 2}, 0);  // the input is not changed
}

TEST(GeometryInverse, DescriptorRoutines) {
    quillstack st;
    // The stack supplies the matrices' memory; Too_EndSta at the end must leave its values empty.
    Too_IniSta(&st);
    quillrmatrix a, inv;
    EXPECT_EQ(Math_IsIniDouMat(&a), 1);
    // Tridiagonal, banded storage: row i holds columns i-1, i, i+1.
    ASSERT_EQ(Math_MakMemDouMat(&a, 2, 2, QUILL_BAND_MATRIX, 1, &st), 0);
    const double band[3][3] = {{0, 2, -1}, {-1, 2, -1}, {-1, 2, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a.rows[i][j] = band[i][j];
    // 4 times the inverse of tridiagonal [-1,2,-1] is [[3,2,1],[2,4,2],[1,2,3]], hence the
    // quarters below.
    ASSERT_EQ(Math_InvDouMat(&a, 0, &inv, &st), 0);
    const double want[3][3] = {{0.75, 0.5, 0.25}, {0.5, 1, 0.5}, {0.25, 0.5, 0.75}};
    for (int i = 0; i < 3; ++i) ExpectVec(inv.rows[i], {want[i][0], want[i][1], want[i][2]});
    long long lastRow, lastCol;
    Math_DouMatInd(&inv, &lastRow, &lastCol);
    EXPECT_EQ(lastRow, 2);
    EXPECT_EQ(lastCol, 2);
    // Banded storage makes LU decomposition return 1.
    EXPECT_EQ(Math_LUDecSquMat(&a), 1);  // banded storage is not decomposed in place

    // An output that is too small is refused; a large enough one takes the result.
    quillrmatrix full, small, big;
    ASSERT_EQ(Math_MakMemDouMat(&full, 1, 1, QUILL_FULL_MATRIX, 0, &st), 0);
    full.rows[0][0] = 0, full.rows[0][1] = 2, full.rows[1][0] = 4, full.rows[1][1] = 0;
    ASSERT_EQ(Math_MakMemDouMat(&small, 0, 0, QUILL_FULL_MATRIX, 0, &st), 0);
    // Last indices 0,0 make a 1x1 output, too small for a 2x2 inverse, so 1 is returned.
    EXPECT_EQ(Math_InvDouMat(&full, 0, &small, &st), 1);
    ASSERT_EQ(Math_MakMemDouMat(&big, 3, 3, QUILL_FULL_MATRIX, 0, &st), 0);
    // A 4x4 output is accepted, and only its leading 2x2 is read back.
    ASSERT_EQ(Math_InvDouMat(&full, 0, &big, &st), 0);
    ExpectVec(big.rows[0], {0, 0.25});
    ExpectVec(big.rows[1], {0.5, 0});
    // The factors solve further right-hand sides.
    const double rhs[2] = {6, 8};
    double x[2];
    // full now holds the factors: [[0,2],[4,0]] x = (6,8) gives x2 = 6/2 = 3 and x1 = 8/4 = 2.
    ASSERT_EQ(Math_ForEliBacSubDou(&full, rhs, x), 0);
    ExpectVec(x, {2, 3});
    quillrmatrix notSquare;
    ASSERT_EQ(Math_MakMemDouMat(&notSquare, 1, 2, QUILL_FULL_MATRIX, 0, &st), 0);
    // A 2x3 matrix is refused with 1.
    EXPECT_EQ(Math_InvDouMat(&notSquare, 0, &inv, &st), 1);
    Too_EndSta(&st);
    EXPECT_TRUE(st.values.empty());
}

TEST(GeometryInverse, FloatingRangeChecks) {
    struct Case {
        short op;
        double a, b;
        int want;
    };
    const Case cases[] = {
        {1, 1e308, 1e308, 1}, {1, 1e308, -1e308, 0}, {1, 1, 2, 0},           {2, 1e308, -1e308, 1},
        {2, 1e308, 1e308, 0}, {3, 1e200, 1e200, 1},  {3, 1e-200, 1e-200, 1}, {3, 0, 1e300, 0},
        {3, 2, 3, 0},         {4, 1, 0, 1},          {4, 0, 0, 1},           {4, 0, 5, 0},
        {4, 1e300, 1e-10, 1}, {4, 1e-300, 1e10, 1},  {4, 6, 3, 0},           {7, 1, 0, 0},
    };
    // Each op has pairs returning 0, where the result stays in range, and pairs at the edges of
    // the double range returning 1. Op 7 is outside the tested ones and gives 0.
    for (const Case& c : cases) EXPECT_EQ(SysChk_FloExp(c.op, c.a, c.b), c.want) << c.op << " " << c.a << " " << c.b;
}

}  // namespace
