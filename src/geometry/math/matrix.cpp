/*
 * Keeps one process-wide current matrix, a count of live matrices and a save stack in g_mtx. The
 * stack is prepared by the first NewMTX and released by the last DeleteMTX. MTXMakeCurrent chooses
 * the matrix that MTXOp and the other compositions right-multiply. Points are row vectors, so each
 * new operation applies after the earlier ones. PushMTX and PopMTX save and restore copies of the
 * current values.
 */
#include "geometry/math/matrix.h"

#include <cmath>
#include <initializer_list>
#include <new>
#include <vector>

#include "geometry/math/trackball.h"
#include "geometry/math/vector.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr size_t kStackStart = 16;

struct MatrixState {
    MTX* current = nullptr;
    long long live = 0;        // matrices made and not yet deleted
    bool stackExists = false;  // the save stack lives while a matrix does
    std::vector<MTX> stack;    // saved copies, top at the back
};

MatrixState g_mtx;

// Lowest set bit of value among the given bits, 0 when none is set.
int LowestOf(int value, std::initializer_list<int> bits) {
    // Bits are listed low to high, so MTX_ROTATE | MTX_SCALE | MTX_Z picks a rotation about z.
    for (int b : bits)
        if (value & b) return b;
    return 0;
}

void MulCurrent(const MTX& e) { Mul2Mtx44(g_mtx.current, g_mtx.current, &e); }

// v times the upper-left 3x3 of current.
void Rotate3(double* v) {
    const double* m = g_mtx.current->e;
    const double x = v[0], y = v[1], z = v[2];
    for (int c = 0; c < 3; ++c) v[c] = x * m[c] + y * m[4 + c] + z * m[8 + c];
}

}  // namespace

MTX* NewMTX() {
    MTX* m = new (std::nothrow) MTX;
    if (!m) return nullptr;
    IdentMtx44(m);
    // Only the first live matrix prepares the stack. A new matrix never becomes current by itself,
    // so MTXMakeCurrent must follow.
    if (g_mtx.live++ == 0) {
        g_mtx.stack.clear();
        g_mtx.stack.reserve(kStackStart);
        g_mtx.stackExists = true;
    }
    g_mtx.current = nullptr;
    return m;
}

void DeleteMTX(MTX* m) {
    if (!m) return;
    if (m == g_mtx.current) g_mtx.current = nullptr;
    delete m;
    if (g_mtx.live > 0 && --g_mtx.live == 0) {
        // Swapping with an empty vector releases the stack's memory, which clear would keep.
        std::vector<MTX>().swap(g_mtx.stack);
        g_mtx.stackExists = false;
    }
}

void MTXMakeCurrent(MTX* m) {
    if (m != g_mtx.current) g_mtx.stack.clear();
    g_mtx.current = m;
}

MTX* CurrentMTX() { return g_mtx.current; }

void MTXReset() {
    if (g_mtx.current) IdentMtx44(g_mtx.current);
}

void MTXOp(int op, double value) {
    if (!g_mtx.current) return;
    const int what = LowestOf(op, {MTX_ROTATE, MTX_TRANSLATE, MTX_SCALE, MTX_MIRROR});
    const int axis = LowestOf(op, {MTX_X, MTX_Y, MTX_Z});
    if (!what || !axis) return;
    const int a = axis == MTX_X ? 0 : axis == MTX_Y ? 1 : 2;
    MTX e;
    IdentMtx44(&e);
    switch (what) {
        case MTX_ROTATE: {
            const double rad = value * kPi / 180.0;
            const double c = std::cos(rad), s = std::sin(rad);
            // The two axes turned, in right-handed order: (y, z), (z, x), (x, y).
            const int i = (a + 1) % 3, j = (a + 2) % 3;
            // e[5 * i] is diagonal element (i, i). For z, i = 0 and j = 1, so row x becomes (c, s,
            // 0): with row vectors, x turns toward y.
            e[5 * i] = c;
            e[4 * i + j] = s;
            e[4 * j + i] = -s;
            e[5 * j] = c;
            break;
        }
        case MTX_TRANSLATE:
            // Row 3 holds translation because points are rows with w = 1.
            e[12 + a] = value;
            break;
        case MTX_SCALE:
            e[5 * a] = value;
            break;
        case MTX_MIRROR:
            e[5 * a] = -1.0;
            break;
    }
    MulCurrent(e);
}

void MTXTranslate(double x, double y, double z) {
    MTXOp(MTX_TRANSLATE | MTX_X, x);
    MTXOp(MTX_TRANSLATE | MTX_Y, y);
    MTXOp(MTX_TRANSLATE | MTX_Z, z);
}

void MTXRotateVector(double angle, const double* axis) {
    if (!g_mtx.current) return;
    double a[3] = {axis[0], axis[1], axis[2]};
    double q[4];
    axis_to_quat(a, q, angle * kPi / 180.0);
    MTX r;
    build_rotmatrix(r.e, q);
    MulCurrent(r);
}

void MTXTRT(const double* point, const double* axis, double angle) {
    if (!g_mtx.current) return;
    // Moves point to the origin, turns by angle (MTXRotateVector turns points by minus its
    // argument) and moves back, each composed after the last.
    MTXTranslate(-point[0], -point[1], -point[2]);
    MTXRotateVector(-angle, axis);
    MTXTranslate(point[0], point[1], point[2]);
}

void MTXTransform(double* p) {
    if (!g_mtx.current) return;
    const double v[4] = {p[0], p[1], p[2], 1.0};
    double out[4];
    // The fourth component is dropped without dividing by it.
    Mul2Mtx14(out, v, g_mtx.current);
    p[0] = out[0];
    p[1] = out[1];
    p[2] = out[2];
}

void MTXTransform2(double* v) {
    if (!g_mtx.current) return;
    UnitV(v);
    // Only the 3x3 part is used, so translation never moves a direction.
    Rotate3(v);
}

void MTXTransformGlobalTransl2Local(double* v) {
    if (g_mtx.current) Rotate3(v);
}

void PushMTX() {
    if (g_mtx.current && g_mtx.stackExists) g_mtx.stack.push_back(*g_mtx.current);
}

void PopMTX() {
    if (!g_mtx.current || g_mtx.stack.empty()) return;
    *g_mtx.current = g_mtx.stack.back();
    g_mtx.stack.pop_back();
}
