// KwdUtility's frames and distances over 3-D points: schema helpers that need the vector
// routines, so they are built here, one layer above the schema that declares them.
#include "schema/utility.h"

#include <cmath>

#include "geometry/math/vector.h"

double KwdUtility::Dist2Nodes(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void KwdUtility::FormMatrixFrom3Points(const double* p0, const double* p1, const double* p2, double* m) {
    double x[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double w[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    double y[3], z[3];
    UnitV(x);
    CrossV(x, w, z);
    CrossV(z, x, y);
    // Columns x, y, z.
    for (int r = 0; r < 3; ++r) {
        m[3 * r + 0] = x[r];
        m[3 * r + 1] = y[r];
        m[3 * r + 2] = z[r];
    }
}

void KwdUtility::BuildCoordSysWith3Pts(const double* p0, const double* p1, const double* p2, double* a1, double* a2,
                                       double* a3, long long which) {
    if (which < 0 || which > 3) return;
    // The chosen axis, the one before it in the cycle a1 -> a2 -> a3 -> a1, and the third.
    double* axes[3] = {a1, a2, a3};
    const int chosen = which <= 1 ? 0 : static_cast<int>(which) - 1;
    double* along = axes[chosen];
    double* normal = axes[(chosen + 2) % 3];
    double* rest = axes[(chosen + 1) % 3];

    const double d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double w[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    double n[3], r[3];
    CrossV(d, w, n);
    double u[3] = {d[0], d[1], d[2]};
    UnitV(u);
    CrossV(n, u, r);
    for (int i = 0; i < 3; ++i) {
        along[i] = u[i];
        normal[i] = n[i];
        rest[i] = r[i];
    }
}
