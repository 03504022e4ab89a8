// 3-vector routines over plain double[3] arrays.
#pragma once

// Normalises v in place and returns its length. A vector shorter than the single-precision
// 1e-20 is scaled by 1e20 instead (so a zero vector stays zero) and the floor is returned.
double UnitV(double* v);

// out = a x b, normalised like UnitV; returns the length of a x b, floored like UnitV.
// out may be the same array as a or b.
double CrossV(const double* a, const double* b, double* out);
