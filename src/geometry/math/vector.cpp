/*
 * Implements 3-vector arithmetic on double[3] arrays, the geometric queries built from it, and
 * axis-aligned bounding boxes. Normalising goes through UnitV, whose floor keeps a zero vector
 * zero. CrossV, the projections, AngleBy3PointsV and GetAProperLocalCoordSystem rely on that.
 * ProjectToTriangleV chains CrossV, ProjectToPlaneV and IsTriangleContainPointV. A box starts
 * inverted, so the first added point sets both corners.
 */
#include "geometry/math/vector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
// The guard values are single-precision constants widened to double.
constexpr double kTinyLength = static_cast<double>(1e-20f);
constexpr double kHugeScale = static_cast<double>(1e20f);
constexpr double kNearVertex = static_cast<double>(1e-6f);
constexpr double kBoxLimit = static_cast<double>(FLT_MAX);
constexpr double kTwoPi = 2.0 * 3.141592653589793;
constexpr double kAngleSlack = 1.7453292519943296e-4;  // 0.01 degree
}  // namespace

double UnitV(double* v) {
    double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    double scale;
    // Example: (1e-21, 0, 0) becomes (0.1, 0, 0) and about 1e-20 is returned, so a tiny vector
    // does not come out of unit length.
    if (len < kTinyLength) {
        len = kTinyLength;
        scale = kHugeScale;
    } else {
        scale = 1.0 / len;
    }
    v[0] *= scale;
    v[1] *= scale;
    v[2] *= scale;
    return len;
}

double UnitVD(double* v) { return UnitV(v); }

void XrossV(const double* a, const double* b, double* out) {
    // Kept in locals until all three are known, so out may alias a or b.
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

double CrossV(const double* a, const double* b, double* out) {
    XrossV(a, b, out);
    // For parallel a and b, out stays zero and the floor is returned.
    return UnitV(out);
}

double CrossVD(const double* a, const double* b, double* out) { return CrossV(a, b, out); }

void NegV(const double* v, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = -v[i];
}

void AddV(const double* a, const double* b, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] + b[i];
}

void AddV2(const double* a, double* b) {
    for (int i = 0; i < 3; ++i) b[i] += a[i];
}

void SubV(const double* a, const double* b, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

void ScaleV(const double* v, double* out, double s) {
    for (int i = 0; i < 3; ++i) out[i] = s * v[i];
}

void MultiV(double* v, double s) {
    for (int i = 0; i < 3; ++i) v[i] *= s;
}

void SetV(const double* src, double* dst) {
    for (int i = 0; i < 3; ++i) dst[i] = src[i];
}

void ZeroV(double* v) { v[0] = v[1] = v[2] = 0.0; }

double DotV(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double LenV(const double* v) { return std::sqrt(DotV(v, v)); }

double DisV(const double* a, const double* b) {
    double d[3];
    SubV(a, b, d);
    return LenV(d);
}

void AddRatioV(const double* a, const double* b, double* out, double s, double t) {
    for (int i = 0; i < 3; ++i) out[i] = s * a[i] + t * b[i];
}

double Area4V(const double* a, const double* b, const double* c, const double* d) {
    double t[3], u[3];
    for (int i = 0; i < 3; ++i) {
        // t and u are the difference and the sum of the diagonals c-a and d-b, so t x u is twice
        // their cross product. Lagrange's identity gives |t x u| without a cross product. Unit
        // square: t = (2, 0, 0), u = (0, 2, 0), sqrt(16)/4 = 1.
        t[i] = (b[i] + c[i]) - (a[i] + d[i]);
        u[i] = (c[i] + d[i]) - (a[i] + b[i]);
    }
    const double tu = DotV(t, u);
    // Rounding can take a degenerate quadrilateral a hair below zero.
    return std::sqrt(std::max(0.0, DotV(t, t) * DotV(u, u) - tu * tu)) / 4.0;
}

double AngleV(const double* a, const double* b) {
    double n[3];
    XrossV(a, b, n);
    // Needs no unit inputs and stays accurate near 0 and pi. A zero vector gives 0.
    return std::atan2(LenV(n), DotV(a, b));
}

double AngleBy3PointsV(const double* p, const double* q, const double* r) {
    double u[3], w[3];
    SubV(p, q, u);
    SubV(r, q, w);
    // If p or r coincides with q, the zero vector stays zero and the result is pi/2.
    UnitV(u);
    UnitV(w);
    // Rounding can push the dot product of unit vectors just past 1 or -1.
    return std::acos(std::clamp(DotV(u, w), -1.0, 1.0));
}

void ProjectToLineV(const double* p, const double* q, const double* r, double* out) {
    double u[3], d[3];
    SubV(r, q, u);
    UnitV(u);
    SubV(p, q, d);
    // The signed distance of the foot from q. If q equals r, u stays zero and out is q.
    const double along = DotV(u, d);
    for (int i = 0; i < 3; ++i) out[i] = q[i] + u[i] * along;
}

void ProjectToPlaneV(double* p, const double* q, const double* n) {
    double d[3], un[3];
    SubV(p, q, d);
    SetV(n, un);
    UnitV(un);
    // The distance is measured along the normalised copy, but the step is taken along n as passed.
    const double off = -DotV(d, un);
    for (int i = 0; i < 3; ++i) p[i] += n[i] * off;
}

int IsTriangleContainPointV(const double* p, const double* a, const double* b, const double* c) {
    double pa[3], pb[3], pc[3];
    SubV(a, p, pa);
    SubV(b, p, pb);
    SubV(c, p, pc);
    // The direction towards a vertex that p sits on is undefined, so that case is settled first.
    if (LenV(pa) < kNearVertex || LenV(pb) < kNearVertex || LenV(pc) < kNearVertex) return 1;
    // Inside, the three angles seen from p close the full turn.
    const double sum = AngleV(pa, pb) + AngleV(pa, pc) + AngleV(pb, pc);
    return sum > kTwoPi || std::fabs(sum - kTwoPi) < kAngleSlack ? 1 : 0;
}

int ProjectToTriangleV(const double* p, const double* a, const double* b, const double* c, double* out) {
    double ab[3], cb[3], n[3];
    SubV(a, b, ab);
    SubV(c, b, cb);
    // CrossV returns a unit normal, as the step in ProjectToPlaneV needs. A degenerate triangle
    // gives a zero normal and leaves the point unmoved.
    CrossV(ab, cb, n);
    SetV(p, out);
    ProjectToPlaneV(out, a, n);
    return IsTriangleContainPointV(out, a, b, c);
}

void GetAProperLocalCoordSystem(double* d1, double* d2) {
    constexpr double kSmall = 1e-6;
    if (LenV(d1) > kSmall)
        UnitV(d1);
    else
        d1[0] = 1, d1[1] = 0, d1[2] = 0;
    if (LenV(d2) > kSmall)
        UnitV(d2);
    else
        d2[0] = 0, d2[1] = 1, d2[2] = 0;
    // A d2 along d1 (either way round) spans no plane: push it off the line first.
    bool same = true, opposite = true;
    for (int i = 0; i < 3; ++i) {
        same = same && std::fabs(d1[i] - d2[i]) <= kSmall;
        opposite = opposite && std::fabs(d1[i] + d2[i]) <= kSmall;
    }
    // Example: d1 = d2 = (1, 0, 0) sets d2[1], making (1, 1, 0). The crosses below then give d2 =
    // (0, 1, 0).
    if (same || opposite) {
        if (std::fabs(d2[1]) > std::fabs(d2[0]))
            d2[0] = 1;
        else
            d2[1] = 1;
    }
    double w[3];
    // w is the unit normal of the plane, and w x d1 lies in that plane at right angles to d1. Both
    // crosses are of perpendicular unit vectors, so d2 comes out of unit length.
    CrossV(d1, d2, w);
    CrossV(w, d1, d2);
}

void BoundBox_Init(double* min, double* max) {
    for (int i = 0; i < 3; ++i) {
        // An inverted box, so any first point becomes both min and max.
        min[i] = kBoxLimit;
        max[i] = -kBoxLimit;
    }
}

// Only max[0] is tested: it keeps its initial value until a point is added.
bool BoundBox_IsVoid(const double* /*min*/, const double* max) { return max[0] <= -kBoxLimit; }

void BoundBox_AddPoint(double* min, double* max, const double* p) {
    for (int i = 0; i < 3; ++i) {
        min[i] = std::min(min[i], p[i]);
        max[i] = std::max(max[i], p[i]);
    }
}

double BoundBox_DiagonalLength(const double* min, const double* max) { return DisV(min, max); }
