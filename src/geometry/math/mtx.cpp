/*
 * Row-major 4x4 and 3x3 matrix helpers with element (r, c) at e[4r + c], multiplying vectors on
 * the left as rows. Products go through a temporary, so the output may be one of the inputs.
 */
#include "geometry/math/mtx.h"

#include <algorithm>
#include <vector>

void IdentMtx44(MTX* m) {
    std::fill(m->e, m->e + 16, 0.0);
    m->e[0] = m->e[5] = m->e[10] = m->e[15] = 1.0;
}

void SetMtx44(MTX* dst, const MTX* src) {
    if (dst != src) std::copy(src->e, src->e + 16, dst->e);
}

void Mul2Mtx44(MTX* dst, const MTX* a, const MTX* b) {
    double t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a->e[4 * r + k] * b->e[4 * k + c];
            t[4 * r + c] = sum;
        }
    std::copy(t, t + 16, dst->e);
}

void Mul2Mtx14(double* dst, const double* v, const MTX* m) { Mul2Mtx1n(dst, v, m->e, 4); }

void Mul2Mtx1n(double* dst, const double* v, const double* m, int n) {
    if (n <= 0) return;
    // Up to eight components use this stack buffer; larger n uses the vector.
    double small[8];
    std::vector<double> large;
    double* t = small;
    if (n > 8) {
        large.resize(static_cast<size_t>(n));
        t = large.data();
    }
    for (int c = 0; c < n; ++c) {
        double sum = 0.0;
        for (int k = 0; k < n; ++k) sum += v[k] * m[n * k + c];
        t[c] = sum;
    }
    std::copy(t, t + n, dst);
}

void MatMul3x3(double* out, const double* a, const double* b) {
    double t[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
    std::copy(t, t + 9, out);
}

void Transpose3D(double* m) {
    // Swaps (0,1)-(1,0), (0,2)-(2,0) and (1,2)-(2,1) in place.
    std::swap(m[1], m[3]);
    std::swap(m[2], m[6]);
    std::swap(m[5], m[7]);
}

void Matrix3x3to4x4(const double* m3, double* m4) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m4[4 * r + c] = m3[3 * r + c];
        m4[4 * r + 3] = 0.0;
    }
    m4[12] = m4[13] = m4[14] = 0.0;
    m4[15] = 1.0;
}

void RotateSymmetricMatrix(double* s, const double* r) {
    // s is packed as xx, yy, zz, xy, yz, xz: s[3] fills (0,1) and (1,0), s[4] fills (1,2), s[5]
    // fills (0,2).
    const double full[9] = {s[0], s[3], s[5], s[3], s[1], s[4], s[5], s[4], s[2]};
    double rt[9] = {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]};
    Transpose3D(rt);
    double sr[9], out[9];
    MatMul3x3(sr, full, r);
    // out = transpose(r) times s times r. It stays symmetric, so the six packed entries are read
    // back from its diagonal and upper triangle.
    MatMul3x3(out, rt, sr);
    s[0] = out[0];
    s[1] = out[4];
    s[2] = out[8];
    s[3] = out[1];
    s[4] = out[5];
    s[5] = out[2];
}
