/*
 * Turns screen drags into quaternion rotations for a virtual trackball and converts between
 * quaternions, axis-angle pairs and 4x4 rotation matrices. trackball lifts both screen points with
 * ProjectToSphere and builds the quaternion through axis_to_quat. add_quats composes a step onto a
 * running rotation, and build_rotmatrix turns that rotation into a matrix. The only shared state
 * is g_quatAdds, which add_quats counts across every caller so that its output is renormalised
 * every 98th call.
 */
#include "geometry/math/trackball.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
// The ball's radius and its derived values, as single-precision numbers.
constexpr double kBallRadius = 0.800000011920929;
constexpr double kBallEdge = 0.5656854333786078;  // radius / sqrt(2): sphere meets hyperbola
// The hyperbola's height r^2/2 / d equals the sphere's height r/sqrt(2) at kBallEdge, so the two
// surfaces join without a step.
constexpr double kBallRadius2 = 0.6400000190734865;
constexpr double kHalfRadius2 = 0.32000002048987736;
constexpr double kBallDiameter = 1.600000023841858;
constexpr int kRenormalizeCount = 97;

// Shared by all callers, so the renormalising call comes every 98th call in total, not every 98th
// call of one chain.
int g_quatAdds = 0;  // add_quats calls since the last normalisation

// Height of the screen point over the ball: a sphere near the centre, a hyperbolic sheet
// further out, so that a drag off the ball still turns smoothly.
double ProjectToSphere(double x, double y) {
    const double d = std::sqrt(x * x + y * y);
    // At d = 0 this is the top of the ball, 0.8; at d = kBallEdge both branches give about 0.5657.
    if (d < kBallEdge) return std::sqrt(kBallRadius2 - d * d);
    return kHalfRadius2 / d;
}

}  // namespace

void vzero(double* v) { v[0] = v[1] = v[2] = 0.0; }

void vset(double* v, double x, double y, double z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

void vsub(const double* a, const double* b, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

void vcopy(const double* src, double* dst) {
    for (int i = 0; i < 3; ++i) dst[i] = src[i];
}

void vcross(const double* a, const double* b, double* out) {
    // Built in a temporary so out may be a or b.
    const double t[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    vcopy(t, out);
}

double vlength(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void vscale(double* v, double s) {
    for (int i = 0; i < 3; ++i) v[i] *= s;
}

void vnormal(double* v) {
    // A zero axis would turn into NaNs and from there into every point it rotates.
    const double len = vlength(v);
    if (len > 0.0) vscale(v, 1.0 / len);
}

double vdot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void vadd(const double* a, const double* b, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] + b[i];
}

// Changes the caller's axis array. q has unit length only when the axis is non-zero.
void axis_to_quat(double* axis, double* q, double angle) {
    vnormal(axis);
    vcopy(axis, q);
    vscale(q, std::sin(angle / 2.0));
    q[3] = std::cos(angle / 2.0);
}

void trackball(double* q, double x1, double y1, double x2, double y2) {
    // With no drag there is no axis, so the identity (0, 0, 0, 1) is returned.
    if (x1 == x2 && y1 == y2) {
        vzero(q);
        q[3] = 1.0;
        return;
    }
    const double p1[3] = {x1, y1, ProjectToSphere(x1, y1)};
    const double p2[3] = {x2, y2, ProjectToSphere(x2, y2)};
    double axis[3], d[3];
    // Swapping p1 and p2 would flip the axis and so the turning sense.
    vcross(p2, p1, axis);
    vsub(p1, p2, d);
    // The chord over the diameter is the sine of half the arc. Example: (0, 0) to (0.4, 0) gives
    // p1 = (0, 0, 0.8) and p2 = (0.4, 0, 0.693), chord 0.414, t 0.259, angle 30 degrees. Hyperbola
    // points can lie further apart than the diameter, hence the clamp.
    const double t = std::clamp(vlength(d) / kBallDiameter, -1.0, 1.0);
    axis_to_quat(axis, q, 2.0 * std::asin(t));
}

double normalize_quat(double* q) {
    const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (len > 0.0)
        for (int i = 0; i < 4; ++i) q[i] /= len;
    return len;
}

void add_quats(const double* q1, const double* q2, double* out) {
    // The result is the Hamilton product q2 q1: the rotation q1 followed by q2.
    double t1[3], t2[3], t3[3], sum[4];
    vcopy(q1, t1);
    vscale(t1, q2[3]);
    vcopy(q2, t2);
    vscale(t2, q1[3]);
    vcross(q2, q1, t3);
    vadd(t1, t2, sum);
    vadd(t3, sum, sum);
    sum[3] = q1[3] * q2[3] - vdot(q1, q2);
    // Copied out only after every read, so out may alias q1 or q2.
    for (int i = 0; i < 4; ++i) out[i] = sum[i];
    // Rounding drifts a long chain of compositions off unit length.
    if (++g_quatAdds > kRenormalizeCount) {
        g_quatAdds = 0;
        normalize_quat(out);
    }
}

void build_rotmatrix(double* m, const double* q) {
    // Assumes a unit q. Example: q = (0, 0, 0.7071, 0.7071), 90 degrees about z, gives m[1] = -1
    // and m[4] = 1, taking the column vector (1, 0, 0) to (0, 1, 0).
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double rows[16] = {
        1.0 - 2.0 * (y * y + z * z),
        2.0 * (x * y - z * w),
        2.0 * (z * x + y * w),
        0.0,
        2.0 * (x * y + z * w),
        1.0 - 2.0 * (z * z + x * x),
        2.0 * (y * z - x * w),
        0.0,
        2.0 * (z * x - y * w),
        2.0 * (y * z + x * w),
        1.0 - 2.0 * (y * y + x * x),
        0.0,
        0.0,
        0.0,
        0.0,
        1.0,
    };
    std::copy(rows, rows + 16, m);
}

void quat_to_axis(double* q, double* axis, double* angleDegrees) {
    normalize_quat(q);
    // After normalising, w is the cosine of half the angle. The clamp keeps acos in its domain.
    const double w = std::clamp(q[3], -1.0, 1.0);
    *angleDegrees = 2.0 * std::acos(w) * 180.0 / kPi;
    double s = std::sqrt(1.0 - w * w);
    // Near the identity, sin(angle/2) is about zero, so the vector part is returned as it is
    // instead of being divided by nearly zero.
    if (std::fabs(s) < 5e-6) s = 1.0;
    for (int i = 0; i < 3; ++i) axis[i] = q[i] / s;
}

void rotmatrix_to_quat(double* q, const double* m) {
    // Reads the upper-left 3x3 of a row-major 4x4 laid out as build_rotmatrix writes it.
    auto at = [m](int r, int c) { return m[4 * r + c]; };
    // For a unit quaternion this is 4 w^2, so s = 4|w| and q[3] = |w|.
    const double trace = at(0, 0) + at(1, 1) + at(2, 2) + 1.0;
    if (trace > 1.1920929e-7) {
        const double s = 2.0 * std::sqrt(trace);
        q[0] = (at(2, 1) - at(1, 2)) / s;
        q[1] = (at(0, 2) - at(2, 0)) / s;
        q[2] = (at(1, 0) - at(0, 1)) / s;
        q[3] = s / 4.0;
    } else if (at(0, 0) > at(1, 1) && at(0, 0) > at(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + at(0, 0) - at(1, 1) - at(2, 2));
        q[0] = s / 4.0;
        q[1] = (at(1, 0) + at(0, 1)) / s;
        q[2] = (at(0, 2) + at(2, 0)) / s;
        q[3] = (at(2, 1) - at(1, 2)) / s;
    } else if (at(1, 1) > at(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + at(1, 1) - at(0, 0) - at(2, 2));
        q[0] = (at(1, 0) + at(0, 1)) / s;
        q[1] = s / 4.0;
        q[2] = (at(2, 1) + at(1, 2)) / s;
        q[3] = (at(0, 2) - at(2, 0)) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + at(2, 2) - at(0, 0) - at(1, 1));
        q[0] = (at(0, 2) + at(2, 0)) / s;
        q[1] = (at(2, 1) + at(1, 2)) / s;
        q[2] = s / 4.0;
        q[3] = (at(1, 0) - at(0, 1)) / s;
    }
}

void inverse_quat(double* dst, const double* src) {
    // The inverse is the conjugate over the squared norm; for a unit q it is just the conjugate.
    const double n = src[0] * src[0] + src[1] * src[1] + src[2] * src[2] + src[3] * src[3];
    const double w = src[3];
    if (n <= 0.0) {  // a zero quaternion has no inverse
        std::fill(dst, dst + 4, 0.0);
        return;
    }
    for (int i = 0; i < 3; ++i) dst[i] = -src[i] / n;
    dst[3] = w / n;
}
