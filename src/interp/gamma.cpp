// The incomplete gamma function P(a, x) for a = 1/2: a power series for small x and a continued
// fraction for large x, with Gamma(1/2) from a polynomial approximation.
#include "interp/gamma.h"

#include <cmath>

#include "interp/diag.h"

namespace interp {

namespace {

constexpr double kA = 0.5;
constexpr double kTolerance = 3e-7;

// Gamma(1 + t) ~ 1 + b1 t + ... + b8 t^8 for 0 <= t <= 1; Gamma(1/2) = 2 Gamma(3/2).
double GammaHalf() {
    static const double b[8] = {-0.577191652, 0.988205891, -0.897056937, 0.918206857,
                                -0.756704078, 0.482199394, -0.193527818, 0.035868343};
    double sum = 1.0, t = 1.0;
    for (double bi : b) {
        t *= 0.5;
        sum += bi * t;
    }
    return 2.0 * sum;
}

}  // namespace

double cp_inc_gammaA(double x) {
    if (x == 0.0) return 0.0;
    if (x < 0.0) Printf("ERROR: x = %f in cp_inc_gammaA.", x);
    double term = 1.0 / kA, sum = term, ap = kA;
    bool converged = false;
    for (int n = 0; n < 499; ++n) {
        ap += 1.0;
        term = term / ap * x;
        sum += term;
        if (term < std::fabs(sum) * kTolerance) {
            converged = true;
            break;
        }
    }
    if (!converged) Printf("ERROR: cp_inc_gammaA not converged.\n");
    return sum * std::exp(-x) * std::sqrt(x) / GammaHalf();
}

double cp_inc_gammaB(double x) {
    // Convergents A_i / B_i of 1/(b0 + a1/(b1 + a2/(b2 + ...))), b_i = x + 2i + 1 - a, a_i = i(a - i).
    double am2 = 1.0, am1 = 0.0, bm2 = 0.0, bm1 = 1.0;
    double h = 0.0, previous = 0.0;
    bool converged = false;
    for (int i = 0; i < 500; ++i) {
        double ai = i == 0 ? 1.0 : i * (kA - i);
        double bi = x + 2.0 * i + 1.0 - kA;
        double A = bi * am1 + ai * am2;
        double B = bi * bm1 + ai * bm2;
        if (B != 0.0) {
            h = A / B;
            if (std::fabs(h) * kTolerance > std::fabs(previous - h)) {
                converged = true;
                break;
            }
            am1 /= B;
            bm1 /= B;
            A = h;
            B = 1.0;
            previous = h;
        }
        am2 = am1;
        bm2 = bm1;
        am1 = A;
        bm1 = B;
    }
    if (!converged) {
        Printf("\n\n\n");
        Printf("WARNING: Too many iterations in cp_inc_gammaB(a=%g,x=%g).\n", kA, x);
        Printf("         Typically caused by a preceding mathematical operation.\n");
        Printf("         Check for: (i) division by zero or\n");
        Printf("                    (ii) log of a negative number.\n");
        Printf("ERROR: Mathematical library routine cp_inc_gammaB cannot proceed.\n");
    }
    return 1.0 - std::exp(-x) * std::sqrt(x) * h / GammaHalf();
}

}  // namespace interp
