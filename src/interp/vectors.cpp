// Vector and matrix values: structures whose payload is a block of doubles, with the class
// operations the compiler and executor call for them, and the built-ins that make them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "interp/builtins.h"
#include "interp/code.h"
#include "interp/diag.h"
#include "interp/exec.h"

namespace interp {

namespace {

// The payload of a structure: its element array definition.
const ArrayDef* Payload(const PSymbol* d) {
    // Accepts both structure values and structure type names (SK_STRUCTDEF), so descriptors from
    // declarations and from type lookups reach the same payload; anything else, or a structure
    // without a definition, yields null.
    if (d == nullptr || (d->kind != SK_STRUCT && d->kind != SK_STRUCTDEF) || d->sdef == nullptr) return nullptr;
    return d->sdef->elemDef;
}

// True only for a payload with a positive element count whose elements are float constants or
// variables; a payload with an open first dimension (count <= 0) is rejected here.
bool Numeric(const PSymbol* d) {
    const ArrayDef* p = Payload(d);
    return p != nullptr && p->count > 0 && (p->element.kind == SK_CONST || p->element.kind == SK_VAR) &&
           p->element.vtype == VT_FLOAT;
}

// Dimension slots run from last to first, so slot 0 holds the row length; Rows gives 0 for a
// one-dimensional vector, which makes the diagonal step in VectorOverload equal 1.
int Columns(const ArrayDef* p) { return p->dims[0]; }
int Rows(const ArrayDef* p) { return p->ndims == 2 ? p->dims[1] : 0; }

bool Square(const PSymbol* d) {
    const ArrayDef* p = Payload(d);
    return Numeric(d) && p->ndims == 2 && p->dims[0] == p->dims[1];
}

bool Scalar(const PSymbol* d) {
    // A plain int or float value, not a pointer-free check: ptrLevel is not looked at.
    return d != nullptr && (d->kind == SK_CONST || d->kind == SK_VAR) && (d->vtype == VT_INT || d->vtype == VT_FLOAT);
}

double ScalarValue(const Value8* v, const PSymbol* d) { return d->vtype == VT_INT ? static_cast<double>(v->i) : v->d; }

// The copy shares the definitions of `like` rather than owning them; aux = 1 sets the transient
// mark the header describes for return descriptors, and notify is cleared so the result triggers
// no notifier.
PSymbol* Transient(const PSymbol* like) {
    PSymbol* t = CopyPSymbol(like);
    t->kind = SK_STRUCT;
    t->vtype = VT_STRUCT;
    t->ptrLevel = 0;
    t->notify = nullptr;
    t->aux = 1;
    return t;
}

// A structure type of the given payload dimensions (first to last), named when a type of that
// name has named fields.
PSymbol* PayloadType(const std::vector<int>& dims, const PSymbol* like) {
    // Dims come first to last: {2,3} gives count 6 and the name Matrix2x3, while {4} keeps the
    // "_vtype_" name because only Vector1..Vector3 are looked up.
    int64_t count = 1;
    for (int d : dims) count *= d;
    char name[64] = "_vtype_";
    if (dims.size() == 1 && dims[0] <= 3)
        snprintf(name, sizeof name, "Vector%d", dims[0]);
    else if (dims.size() == 2 && dims[0] <= 4 && dims[1] <= 4)
        snprintf(name, sizeof name, "Matrix%dx%d", dims[0], dims[1]);
    if (strcmp(name, "_vtype_") != 0) {
        // Type names live in namespace 0; a found named type is reused as is, so its field names
        // stay available on the result.
        const _Symbol* named = FindSymbol(GlobalSymbolTable(), name, 0);
        if (named != nullptr) return Transient(named);
    }
    PSymbol* t = Transient(like);
    StructDef* sd = CreateStructDef();
    *sd = *like->sdef;
    sd->link = nullptr;
    strcpy(sd->name, "_vtype_");
    sd->nfields = 0;
    memset(sd->fields, 0, sizeof sd->fields);
    memset(sd->owns, 0, sizeof sd->owns);
    ArrayDef* ad = CreateArrayDef();
    *ad = *like->sdef->elemDef;
    ad->link = nullptr;
    ad->ndims = static_cast<int32_t>(dims.size());
    for (int i = 0; i < MAX_ARRAY_DIMS; ++i)
        ad->dims[i] = i < ad->ndims ? dims[static_cast<size_t>(ad->ndims - 1 - i)] : 0;
    ad->count = static_cast<int32_t>(count);
    sd->elemDef = ad;
    sd->size = static_cast<int32_t>(8 * count);
    // Both new definitions record the transient descriptor as owner, tying their lifetime to it.
    sd->owner = t;
    ad->owner = t;
    t->sdef = sd;
    t->size = sd->size;
    return t;
}

// Returns dims first to last, the reverse of the slot order, matching the argument order of
// PayloadType.
std::vector<int> DimsOf(const ArrayDef* p) {
    std::vector<int> d;
    for (int i = p->ndims - 1; i >= 0; --i) d.push_back(p->dims[i]);
    return d;
}

// calloc zero-fills, which Rotation and Cross_ rely on for entries they never set; n <= 0 returns
// null just like an allocation failure.
double* NewDoubles(int64_t n) { return n > 0 ? static_cast<double*>(calloc(static_cast<size_t>(n), 8)) : nullptr; }

// Positional initialisation follows the field order of Overloads, so VectorFree serves as both
// freeObj and destroyObj.
Overloads g_vectorOps = {VectorNew,    VectorFree,       VectorFree, VectorOverload, VectorOverloadType,
                         VectorAssign, VectorAssignTest, VectorAbs,  VectorEq};

}  // namespace

// Every vector and matrix type gets the address of this one shared table.
Overloads* VectorOverloads() { return &g_vectorOps; }

void GenericFree(void* value, void*) { free(value); }

// The third argument is ignored; the block holds `count` objects of p->count doubles each, laid
// out back to back.
void* VectorNew(StructDef* def, int64_t count, int) {
    const ArrayDef* p = def != nullptr ? def->elemDef : nullptr;
    if (p == nullptr || count <= 0 || p->count <= 0) return nullptr;
    double* m = NewDoubles(count * p->count);
    if (m == nullptr) {
        ErrorPrint("malloc failed in VectorNew()");
        return nullptr;
    }
    // Square payloads start as identity matrices: for a 3x3 the step n + 1 = 4 sets indices 0, 4
    // and 8 of each object, while other shapes stay all zero.
    if (p->ndims == 2 && p->dims[0] == p->dims[1]) {
        int n = p->dims[0];
        for (int64_t k = 0; k < count; ++k)
            for (int i = 0; i < n; ++i) m[k * p->count + i * (n + 1)] = 1.0;
    }
    return m;
}

void VectorFree(void* object) { free(object); }

// Scalar with structure allows ops 1 to 3 only on square payloads, and ops 1 to 4 when the scalar
// is on the right; the result reuses the structure's type.
PSymbol* VectorOverloadType(int op, PSymbol* l, PSymbol* r) {
    if (Scalar(l) && r != nullptr && r->kind == SK_STRUCT) {
        if (op >= 1 && op <= 3 && Square(r)) return Transient(r);
        return nullptr;
    }
    if (l != nullptr && l->kind == SK_STRUCT && Scalar(r)) {
        if (op >= 1 && op <= 4 && Square(l)) return Transient(l);
        return nullptr;
    }
    if (!Numeric(l) || !Numeric(r)) return nullptr;
    const ArrayDef* lp = Payload(l);
    const ArrayDef* rp = Payload(r);
    // Ops 1 and 2 need identical shape, slot by slot, and keep the left type.
    if (op == 1 || op == 2) {
        if (lp->count != rp->count || lp->ndims != rp->ndims) return nullptr;
        for (int i = 0; i < lp->ndims; ++i)
            if (lp->dims[i] != rp->dims[i]) return nullptr;
        return Transient(l);
    }
    // Only op 3 is a product here, and the combined rank may not exceed 9.
    if (op != 3 || lp->ndims + rp->ndims > 9) return nullptr;
    std::vector<int> ld = DimsOf(lp), rd = DimsOf(rp);
    // The inner dimensions must agree: {2,3} times {3,4} gives {2,4}, {3} times {3,3} gives {3},
    // and {3} times {3} is the dot product below.
    if (ld.back() != rd.front()) return nullptr;
    if (ld.size() == 1 && rd.size() == 1) {
        PSymbol* t = CreatePSymbol();  // the dot product: a plain float
        t->kind = SK_CONST;
        t->vtype = VT_FLOAT;
        t->size = 8;
        return t;
    }
    std::vector<int> dims(ld.begin(), ld.end() - 1);
    dims.insert(dims.end(), rd.begin() + 1, rd.end());
    // A product that drops every dimension, or one exceeding MAX_ARRAY_DIMS, has no result type.
    if (dims.empty() || dims.size() > static_cast<size_t>(MAX_ARRAY_DIMS)) return nullptr;
    return PayloadType(dims, l);
}

void* VectorOverload(int op, Value8* lv, PSymbol* ld, Value8* rv, PSymbol* rd) {
    // The dot product is returned as the address of this static double, so each such call
    // overwrites the previous result.
    static double dot;
    bool ls = Scalar(ld), rs = Scalar(rd);
    if (ls && rs) return nullptr;
    const PSymbol* md = ls ? rd : ld;
    const ArrayDef* p = Payload(md);
    if (p == nullptr || p->count <= 0) return nullptr;
    // The non-scalar operand's storage is read through its pointer slot; a null pointer ends the
    // operation with null.
    const double* m = static_cast<const double*>(ls ? rv->p : lv->p);
    if (m == nullptr) return nullptr;
    int64_t n = p->count;
    if (ls || rs) {
        double s = ls ? ScalarValue(lv, ld) : ScalarValue(rv, rd);
        double* out = NewDoubles(n);
        if (out == nullptr) return nullptr;
        memcpy(out, m, static_cast<size_t>(n * 8));
        // Adding or subtracting a scalar touches only the diagonal, step rows + 1; for a vector,
        // Rows is 0, so step 1 and all cols elements change.
        int cols = Columns(p), step = Rows(p) + 1;
        switch (op) {
            case 1:
                for (int i = 0; i < cols; ++i) out[i * step] += s;
                break;
            case 2:
                for (int i = 0; i < cols; ++i) out[i * step] -= s;
                // With the scalar on the left, s - M is formed as -(M - s), negating every element
                // after the diagonal subtraction.
                if (ls)
                    for (int64_t i = 0; i < n; ++i) out[i] = -out[i];
                break;
            case 3:
                for (int64_t i = 0; i < n; ++i) out[i] *= s;
                break;
            case 4:
                // Division by zero yields an all-zero result rather than infinities.
                for (int64_t i = 0; i < n; ++i) out[i] = s == 0.0 ? 0.0 : out[i] / s;
                break;
            default:
                free(out);
                return nullptr;
        }
        return out;
    }
    const double* b = static_cast<const double*>(rv->p);
    const ArrayDef* q = Payload(rd);
    if (b == nullptr || q == nullptr) return nullptr;
    if (op == 1 || op == 2) {
        double* out = NewDoubles(n);
        if (out == nullptr) return nullptr;
        // Elementwise work stops at the shorter of the two payloads; unwritten elements stay zero
        // from calloc.
        for (int64_t i = 0; i < n && i < q->count; ++i) out[i] = op == 1 ? m[i] + b[i] : m[i] - b[i];
        return out;
    }
    if (op != 3) return nullptr;
    int64_t k = Columns(p);  // the left operand's row length
    if (k <= 0 || q->count % k != 0) return nullptr;
    // Row-major product: a 3x3 (n = 9, k = 3) times a Vector3 (count 3) gives rows 3 and cols 1,
    // three outputs; two Vector3s give rows = cols = 1, the dot product.
    int64_t rows = n / k, cols = q->count / k;
    if (rows * cols == 1) {
        dot = 0.0;
        for (int64_t i = 0; i < k; ++i) dot += m[i] * b[i];
        return &dot;
    }
    double* out = NewDoubles(rows * cols);
    if (out == nullptr) return nullptr;
    for (int64_t i = 0; i < rows; ++i)
        for (int64_t j = 0; j < cols; ++j) {
            double sum = 0.0;
            for (int64_t x = 0; x < k; ++x) sum += m[i * k + x] * b[x * cols + j];
            out[i * cols + j] = sum;
        }
    return out;
}

int VectorAssignTest(StructDef* def, PSymbol* d) {
    // Scalars are always accepted; a structure source is accepted when its byte size fits in the
    // target.
    if (Scalar(d)) return 1;
    return d != nullptr && d->kind == SK_STRUCT && def != nullptr && d->size <= def->size ? 1 : 0;
}

void VectorAssign(void* target, StructDef* def, Value8* value, PSymbol* d) {
    if (target == nullptr || def == nullptr || def->elemDef == nullptr) return;
    const ArrayDef* p = def->elemDef;
    double* t = static_cast<double*>(target);
    if (d != nullptr && d->kind == SK_STRUCT) {
        // Copies the smaller of the two sizes, so a shorter source leaves the tail of the target
        // unchanged.
        if (value->p != nullptr) memcpy(t, value->p, static_cast<size_t>(std::min(d->size, def->size)));
        CallStructNotifiers(def, target);
        return;
    }
    if (!Scalar(d)) return;
    double s = ScalarValue(value, d);
    // Only zero may go into a non-square payload; a non-zero scalar on a square one sets s on the
    // diagonal after all elements are zeroed, e.g. 2 into a 2x2 gives {2,0,0,2}.
    if (s != 0.0 && !(p->ndims == 2 && p->dims[0] == p->dims[1])) {
        ErrorPrint("at runtime: Assignment of non-zero constant to non-square matrix");
        return;
    }
    for (int64_t i = 0; i < p->count; ++i) t[i] = 0.0;
    if (s != 0.0)
        for (int i = 0; i < p->dims[0]; ++i) t[i * (p->dims[0] + 1)] = s;
    // Notifiers run after every completed write, whether from a structure or from a scalar.
    CallStructNotifiers(def, target);
}

double VectorAbs(void* storage, StructDef* def) {
    if (storage == nullptr || def == nullptr || def->elemDef == nullptr) return 0.0;
    // The norm covers only the first dims[0] doubles, the row length, so for a matrix it is the
    // length of its first row.
    int n = def->elemDef->dims[0];
    const double* v = static_cast<const double*>(storage);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += v[i] * v[i];
    return n > 0 ? std::sqrt(sum) : 0.0;
}

int VectorEq(void* l, void* ldef, void* r, void* rdef) {
    // Identical addresses compare equal before any null check, so two null operands count as
    // equal.
    if (l == r) return 1;
    const StructDef* a = static_cast<const StructDef*>(ldef);
    const StructDef* b = static_cast<const StructDef*>(rdef);
    if (l == nullptr || r == nullptr || a == nullptr || b == nullptr) return 0;
    // Two definitions with the same field count and byte size are compared bytewise over a->size
    // bytes.
    if (a->nfields != b->nfields || a->size != b->size) return 0;
    return memcmp(l, r, static_cast<size_t>(a->size)) == 0 ? 1 : 0;
}

// ---- transpose and inverse ----

namespace {

// A private copy of a matrix type, rows and columns exchanged when asked.
PSymbol* MatrixResult(const PSymbol* x, bool exchange) {
    PSymbol* t = Transient(x);
    StructDef* sd = CreateStructDef();
    *sd = *x->sdef;
    sd->link = nullptr;
    ArrayDef* ad = CreateArrayDef();
    *ad = *x->sdef->elemDef;
    ad->link = nullptr;
    // Only a non-square transpose changes shape, and then the field names no longer fit, so they
    // are dropped; a square copy keeps them.
    if (exchange && ad->dims[0] != ad->dims[1]) {
        std::swap(ad->dims[0], ad->dims[1]);
        sd->nfields = 0;
        memset(sd->fields, 0, sizeof sd->fields);
    }
    memset(sd->owns, 0, sizeof sd->owns);
    sd->elemDef = ad;
    // Results of transpose and inverse are storage from NewDoubles, so they are released with
    // free().
    sd->release = GenericFree;
    sd->owner = t;
    ad->owner = t;
    t->sdef = sd;
    return t;
}

bool Matrix2D(const PSymbol* x) {
    const ArrayDef* p = Payload(x);
    return p != nullptr && p->ndims == 2 && p->count >= 1;
}

}  // namespace

PSymbol* TransposeType(PSymbol** args, int n) {
    if (n != 1 || !Matrix2D(args[0])) return nullptr;
    return MatrixResult(args[0], true);
}

PSymbol* MatrixInvertType(PSymbol** args, int n) {
    if (n != 1 || !Matrix2D(args[0])) return nullptr;
    const ArrayDef* p = Payload(args[0]);
    // Inversion is available only for 2x2 and 3x3 payloads, matching the two routines below.
    if (p->dims[0] != p->dims[1] || (p->dims[0] != 2 && p->dims[0] != 3)) return nullptr;
    return MatrixResult(args[0], false);
}

void _Matrix3x3Invert(double* r, const double* a) {
    // Determinant of the row-major matrix by cofactor expansion; r receives the adjugate scaled by
    // 1/d.
    double d = a[0] * a[4] * a[8] + a[5] * a[1] * a[6] + a[2] * a[3] * a[7] - a[2] * a[4] * a[6] - a[0] * a[5] * a[7] -
               a[1] * a[8] * a[3];
    double k = 1.0;
    // On a zero determinant the message is printed and k stays 1, so r holds the unscaled
    // adjugate.
    if (d == 0.0)
        ErrorPrint("zero determinant while inverting 3x3 matrix");
    else
        k = 1.0 / d;
    r[0] = (a[4] * a[8] - a[5] * a[7]) * k;
    r[1] = -(a[1] * a[8] - a[2] * a[7]) * k;
    r[2] = (a[1] * a[5] - a[2] * a[4]) * k;
    r[3] = -(a[3] * a[8] - a[5] * a[6]) * k;
    r[4] = (a[0] * a[8] - a[2] * a[6]) * k;
    r[5] = -(a[0] * a[5] - a[2] * a[3]) * k;
    r[6] = (a[3] * a[7] - a[4] * a[6]) * k;
    r[7] = -(a[0] * a[7] - a[1] * a[6]) * k;
    r[8] = (a[0] * a[4] - a[1] * a[3]) * k;
}

void _Matrix2x2Invert(double* r, const double* a) {
    // Same scheme for 2x2: with a zero determinant r is the adjugate {a3, -a1, -a2, a0}.
    double d = a[0] * a[3] - a[1] * a[2];
    double k = 1.0;
    if (d == 0.0)
        ErrorPrint("zero determinant while inverting 2x2 matrix");
    else
        k = 1.0 / d;
    r[0] = a[3] * k;
    r[1] = -a[1] * k;
    r[2] = -a[2] * k;
    r[3] = a[0] * k;
}

// tr(m): slots m, descriptor.
Value8 Transpose_(FunctionFrame*, Value8* a, int) {
    // A null result comes back on a missing payload, missing storage or a non-matrix descriptor.
    Value8 r;
    r.p = nullptr;
    const PSymbol* d = static_cast<const PSymbol*>(a[1].p);
    const ArrayDef* p = Payload(d);
    const double* m = static_cast<const double*>(a[0].p);
    if (p == nullptr || m == nullptr || p->ndims != 2) return r;
    int rows = p->dims[1], cols = p->dims[0];
    double* t = NewDoubles(static_cast<int64_t>(rows) * cols);
    if (t == nullptr) {
        SetExecError(EXEC_MALLOC);
        return r;
    }
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) t[j * rows + i] = m[i * cols + j];
    r.p = t;
    return r;
}

// Arguments follow the tr() layout: storage in slot 0, descriptor in slot 1.
Value8 MatrixInvert_(FunctionFrame*, Value8* a, int) {
    Value8 r;
    r.p = nullptr;
    const PSymbol* d = static_cast<const PSymbol*>(a[1].p);
    const ArrayDef* p = Payload(d);
    const double* m = static_cast<const double*>(a[0].p);
    if (p == nullptr || m == nullptr || p->ndims != 2 || p->dims[0] != p->dims[1]) return r;
    int n = p->dims[0];
    if (n != 2 && n != 3) return r;
    double* out = NewDoubles(n * n);
    if (out == nullptr) {
        SetExecError(EXEC_MALLOC);
        return r;
    }
    if (n == 3)
        _Matrix3x3Invert(out, m);
    else
        _Matrix2x2Invert(out, m);
    r.p = out;
    return r;
}

// ---- rotations (degrees, whatever the angle unit of the executor) and the cross product ----

namespace {

// Returns a row-major 3x3 rotation about x (axis 0), y (axis 1) or z (any other axis), after
// converting degrees to radians; entries left unset stay zero from calloc.
double* Rotation(int axis, double degrees) {
    double* m = NewDoubles(9);
    if (m == nullptr) return nullptr;
    double a = degrees * 0.017453292519943295, s = std::sin(a), c = std::cos(a);
    switch (axis) {
        case 0:
            m[0] = 1;
            m[4] = c;
            m[5] = -s;
            m[7] = s;
            m[8] = c;
            break;
        case 1:
            m[0] = c;
            m[2] = s;
            m[4] = 1;
            m[6] = -s;
            m[8] = c;
            break;
        default:
            m[0] = c;
            m[1] = -s;
            m[3] = s;
            m[4] = c;
            m[8] = 1;
            break;
    }
    return m;
}

// Only a null matrix prints `fail` and sets EXEC_MALLOC, which is why the successful paths pass an
// empty message.
Value8 RotationResult(double* m, const char* fail) {
    Value8 r;
    r.p = m;
    if (m == nullptr) {
        ErrorPrint("%s", fail);
        SetExecError(EXEC_MALLOC);
    }
    return r;
}

}  // namespace

// Has the ReleaseProc shape; the definition argument is unused.
void RotFree(void* value, void*) { free(value); }

Value8 Rx_(FunctionFrame*, Value8* a, int) { return RotationResult(Rotation(0, a[0].d), "malloc failed in in Rx()"); }
Value8 Ry_(FunctionFrame*, Value8* a, int) { return RotationResult(Rotation(1, a[0].d), "malloc failed in Ry"); }
Value8 Rz_(FunctionFrame*, Value8* a, int) { return RotationResult(Rotation(2, a[0].d), "malloc failed in Rz()"); }

// rot(axis, angle) = c I + s [u]x + (1 - c) u u^T with u the normalised axis.
Value8 Rot_(FunctionFrame*, Value8* a, int) {
    double* m = NewDoubles(9);
    if (m == nullptr) return RotationResult(nullptr, "malloc failed in Rot()");
    const double* v = static_cast<const double*>(a[0].p);
    // A null axis pointer reads as the zero vector and, like any zero-length axis, yields the
    // identity.
    double x = v != nullptr ? v[0] : 0, y = v != nullptr ? v[1] : 0, z = v != nullptr ? v[2] : 0;
    double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0.0) {
        m[0] = m[4] = m[8] = 1.0;
        return RotationResult(m, "");
    }
    // The axis is normalised first, so (0,0,2) and (0,0,1) give the same matrix, the z rotation.
    x /= len, y /= len, z /= len;
    double ang = a[1].d * 0.017453292519943295, s = std::sin(ang), c = std::cos(ang), t = 1 - c;
    m[0] = c + t * x * x;
    m[1] = t * x * y - s * z;
    m[2] = t * x * z + s * y;
    m[3] = t * x * y + s * z;
    m[4] = c + t * y * y;
    m[5] = t * y * z - s * x;
    m[6] = t * x * z - s * y;
    m[7] = t * y * z + s * x;
    m[8] = c + t * z * z;
    return RotationResult(m, "");
}

Value8 Cross_(FunctionFrame*, Value8* a, int) {
    Value8 r;
    const double* u = static_cast<const double*>(a[0].p);
    const double* v = static_cast<const double*>(a[1].p);
    double* w = NewDoubles(3);
    r.p = w;
    // Null operands still return the zero-filled w, a zero vector; only an allocation failure
    // returns null with EXEC_MALLOC set.
    if (w == nullptr || u == nullptr || v == nullptr) {
        if (w == nullptr) SetExecError(EXEC_MALLOC);
        return r;
    }
    w[0] = u[1] * v[2] - u[2] * v[1];
    w[1] = u[2] * v[0] - u[0] * v[2];
    w[2] = u[0] * v[1] - u[1] * v[0];
    return r;
}

}  // namespace interp
