// Plain matrix arithmetic: the 4x4 transformation matrix MTX, products of row vectors with
// matrices, and the 3x3 routines of the transformation code.
//
// Matrices are row-major. Points are row vectors: (x, y, z, 1) times the matrix, so the
// translation sits in the fourth row (elements 12, 13, 14) and "A, then B" is A times B.
#pragma once

struct MTX {
    double e[16];
    double& operator[](int i) { return e[i]; }
    double operator[](int i) const { return e[i]; }
    double* data() { return e; }
    const double* data() const { return e; }
};

void IdentMtx44(MTX* m);
void SetMtx44(MTX* dst, const MTX* src);
// dst = a times b; dst may be a or b.
void Mul2Mtx44(MTX* dst, const MTX* a, const MTX* b);
// dst = the 4-vector v times m; dst may be v.
void Mul2Mtx14(double* dst, const double* v, const MTX* m);
// dst = the n-vector v times the n x n matrix m; dst may be v.
void Mul2Mtx1n(double* dst, const double* v, const double* m, int n);

// 3x3 matrices are 9 doubles; a symmetric tensor is 6 doubles: xx, yy, zz, xy, yz, zx.
// out = a times b; out may be a but not b.
void MatMul3x3(double* out, const double* a, const double* b);
void Transpose3D(double* m);
// m4 = m3 in the upper-left corner, 0 in the rest of the fourth row and column, 1 in the corner.
void Matrix3x3to4x4(const double* m3, double* m4);
// s = r transposed times s times r.
void RotateSymmetricMatrix(double* s, const double* r);
