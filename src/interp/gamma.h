// Regularised lower incomplete gamma function P(1/2, x), behind the normal distribution.
#pragma once

namespace interp {

double cp_inc_gammaA(double x);  // power series, for small x
double cp_inc_gammaB(double x);  // continued fraction, for large x

}  // namespace interp
