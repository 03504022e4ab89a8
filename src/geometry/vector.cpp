/*
 * Normalises three-element double arrays in place and forms normalised cross products. CrossV
 * computes all three components into locals before writing out, so out may alias a or b, then lets
 * UnitV scale out and returns the length UnitV reports.
 */
#include "geometry/vector.h"

#include <cmath>

namespace {
// The guard values are single-precision constants widened to double.
constexpr double kTinyLength = static_cast<double>(1e-20f);
constexpr double kHugeScale = static_cast<double>(1e20f);
}  // namespace

double UnitV(double* v)
{
    double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    double scale;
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

double CrossV(const double* a, const double* b, double* out)
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    return UnitV(out);
}
