// Vector and matrix type names ("Vector3", "Matrix3x3", ...), made in the global table on their
// first lookup.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "interp/diag.h"
#include "interp/symbols.h"

namespace interp {

namespace {

// The product of all dimensions may not exceed 1 << 20, that is 1048576 elements.
constexpr int64_t kMaxElements = 1 << 20;  // a type name cannot ask for unbounded storage

// Makes one 8-byte float member, stores it in slot index of def with its byte offset, and marks
// def as its owner; the name is copied with strncpy, bounded by SYMBOL_NAME_MAX.
_Symbol* MakeField(const char* name, int offset, StructDef* def, int index) {
    _Symbol* f = CreateSymbol();
    f->kind = SK_VAR;
    f->vtype = VT_FLOAT;
    f->size = 8;
    strncpy(f->name, name, SYMBOL_NAME_MAX);
    f->ns = 1;
    def->fields[index] = f;
    def->offsets[index] = offset;
    def->owns[index] = 1;
    return f;
}

}  // namespace

// Only namespace 0 is served. The name is a six-letter prefix followed by dimensions split by 'x',
// each 1 to 9 digits and at least 1: "matrix3x4" becomes "Matrix3x4" with dims {3, 4} and 12
// elements.
_Symbol* FindMathSymbol(const char* name, int ns) {
    if (ns != 0 || name == nullptr) return nullptr;
    size_t len = strlen(name);
    // At least one character must follow the prefix, and the length bound keeps the copy inside
    // its buffer.
    if (len < 7 || len > SYMBOL_NAME_MAX) return nullptr;
    if (strncmp(name, "vector", 6) != 0 && strncmp(name, "Vector", 6) != 0 && strncmp(name, "matrix", 6) != 0 &&
        strncmp(name, "Matrix", 6) != 0)
        return nullptr;
    char copy[SYMBOL_NAME_MAX + 1];
    strcpy(copy, name);
    // Capitalising the first letter makes both spellings name one global symbol.
    if (copy[0] == 'v') copy[0] = 'V';
    if (copy[0] == 'm') copy[0] = 'M';
    int64_t dims[MAX_ARRAY_DIMS];
    int nd = 0;
    int64_t total = 1;
    for (const char* p = copy + 6;;) {
        const char* x = strchr(p, 'x');
        size_t seg = x != nullptr ? static_cast<size_t>(x - p) : strlen(p);
        // An empty segment, as in "Vector3x", or more than nine digits is rejected; nine digits
        // keep each value below 10^9, so the running product cannot overflow int64.
        if (seg == 0 || seg > 9 || nd == MAX_ARRAY_DIMS) return nullptr;
        int64_t v = 0;
        for (size_t i = 0; i < seg; ++i) {
            if (p[i] < '0' || p[i] > '9') return nullptr;
            v = v * 10 + (p[i] - '0');
        }
        if (v < 1) return nullptr;
        total *= v;
        if (total > kMaxElements) return nullptr;
        dims[nd++] = v;
        if (x == nullptr) break;
        p = x + 1;
    }
    SymbolTable* g = GlobalSymbolTable();
    _Symbol* s = CreateDefinedSymbol(g, copy, SK_STRUCTDEF);
    // An existing definition is returned as it is, so each type is built only once.
    if (s->sdef != nullptr) return s;
    s->vtype = VT_STRUCT;
    DefineArrayValue(s, SK_VAR, VT_FLOAT, 0, nullptr);
    if (DefineArrayGeom(s, nd, dims) < 0) {
        // A failed geometry removes the new symbol, so a rejected name leaves nothing in the
        // table.
        DestroySymbol(g, copy, SK_STRUCTDEF);
        return nullptr;
    }
    StructDef* def = s->sdef;
    snprintf(def->name, sizeof def->name, "%s", copy);
    // Named members exist only for vectors of 1 to 3 elements and matrices up to 4x4; larger types
    // have the array geometry alone.
    if (nd == 1 && dims[0] <= 3) {
        static const char* const kAxes[] = {"x", "y", "z"};
        for (int i = 0; i < dims[0]; ++i) MakeField(kAxes[i], i * 8, def, i);
        def->nfields = static_cast<int32_t>(dims[0]);
    } else if (nd == 2 && dims[0] <= 4 && dims[1] <= 4) {
        int k = 0;
        for (int r = 1; r <= dims[0]; ++r)
            for (int c = 1; c <= dims[1]; ++c) {
                char field[16];
                snprintf(field, sizeof field, "a%d%d", r, c);
                // Offsets are row-major: in Matrix3x4, a23 lies at ((2-1)*4 + (3-1))*8 = 48.
                MakeField(field, static_cast<int>(((r - 1) * dims[1] + (c - 1)) * 8), def, k++);
            }
        def->nfields = k;
    }
    def->overloads = VectorOverloads();
    // The element definition shares the same overload table.
    def->elemDef->overloads = def->overloads;
    return s;
}

}  // namespace interp
