// Array, structure and function definitions: records, sizes, layouts and one-level dereference.
#include <algorithm>
#include <climits>
#include <cstring>

#include "interp/diag.h"
#include "interp/pool.h"
#include "interp/symbols.h"

namespace interp {

namespace {

// The Create and Free functions below take definition records from these pools and return them
// with Put; the string is the message each pool is constructed with.
Pool<FuncDef, 128> g_funcDefPool("malloc failed for CreateFuncDef()");
Pool<ArrayDef, 32> g_arrayDefPool("malloc failed in CreateArrayDef()");
Pool<StructDef, 32> g_structDefPool("malloc failed in CreateStructDef()");

// A symbol counts as an array, or as a structure, whether its kind is the plain kind or the
// matching ...DEF kind, so callers may pass either.
bool IsArrayKind(int k) { return k == SK_ARRAY || k == SK_ARRAYDEF; }
bool IsStructKind(int k) { return k == SK_STRUCT || k == SK_STRUCTDEF; }

// Size and definition of an element, argument or return value of the given value type.
bool TypedSize(int vtype, const PSymbol* type, int32_t* size, void** def) {
    switch (vtype) {
        case VT_VOID:
            *size = 0;
            return true;
        case VT_INT:
        case VT_FLOAT:
            *size = 8;
            return true;
        case VT_CHAR:
            *size = 1;
            return true;
        case VT_FUNC:
            *size = 8;
            // When no type symbol is given, *def keeps whatever it held before.
            if (type != nullptr) *def = type->def;
            return true;
        case VT_STRUCT:
        case VT_ARRAY:
            *size = type != nullptr ? type->size : 0;
            *def = type != nullptr ? type->def : nullptr;
            return true;
        default:
            return false;
    }
}

// Makes the array definition an array or structure symbol needs.
ArrayDef* EnsureArrayDef(PSymbol* s) {
    if (IsArrayKind(s->kind)) {
        if (s->adef == nullptr) {
            s->adef = CreateArrayDef();
            s->adef->owner = s;
            strcpy(s->adef->element.name, "array_value");
        }
        s->vtype = VT_ARRAY;
        return s->adef;
    }
    if (s->sdef == nullptr) {
        s->sdef = CreateStructDef();
        s->sdef->owner = s;
    }
    // The element record's owner is s, the same as the StructDef's owner; FreeStructDef relies on
    // that match to free it.
    if (s->sdef->elemDef == nullptr) {
        s->sdef->elemDef = CreateArrayDef();
        s->sdef->elemDef->owner = s;
        strcpy(s->sdef->elemDef->element.name, "array_value");
    }
    s->vtype = VT_STRUCT;
    return s->sdef->elemDef;
}

}  // namespace

FuncDef* CreateFuncDef() { return g_funcDefPool.Get(); }
ArrayDef* CreateArrayDef() { return g_arrayDefPool.Get(); }
StructDef* CreateStructDef() { return g_structDefPool.Get(); }

// Only argument symbols flagged FA_OWNED are freed. The slots and flags are cleared so a reused
// record starts empty.
void FreeFuncDef(FuncDef* def) {
    if (def == nullptr) return;
    for (int i = 0; i < MAX_FUNC_ARGS; ++i) {
        if ((def->flags[i] & FA_OWNED) && def->args[i] != nullptr) FreeSymbol(def->args[i]);
        def->args[i] = nullptr;
        def->flags[i] = 0;
    }
    _Symbol& r = def->ret;
    // The return definition is freed only if the return symbol itself owns it. A definition copied
    // from a type symbol by TypedSize has that type symbol as owner, so it is left alone.
    if (r.def != nullptr) {
        if (r.vtype == VT_STRUCT && r.sdef->owner == &r)
            FreeStructDef(r.sdef);
        else if (r.vtype == VT_ARRAY && r.adef->owner == &r)
            FreeArrayDef(r.adef);
    }
    g_funcDefPool.Put(def);
}

// Nested owned array element definitions are released in a loop rather than by recursion. A
// structure element is released through FreeStructDef instead.
void FreeArrayDef(ArrayDef* def) {
    while (def != nullptr) {
        ArrayDef* next = nullptr;
        _Symbol& el = def->element;
        if (el.def != nullptr) {
            if (el.vtype == VT_ARRAY && el.adef->owner == &el)
                next = el.adef;
            else if (el.vtype == VT_STRUCT && el.sdef->owner == &el)
                FreeStructDef(el.sdef);
        }
        g_arrayDefPool.Put(def);
        def = next;
    }
}

void FreeStructDef(StructDef* def) {
    if (def == nullptr) return;
    // When the pool reports this record as its head, the record is treated as already freed: only
    // an error is printed, and the fields are not touched.
    if (g_structDefPool.IsHead(def)) {
        ErrorPrint("StructDef freed twice");
        return;
    }
    for (int i = 0; i < MAX_STRUCT_FIELDS; ++i) {
        if (def->owns[i] && def->fields[i] != nullptr) FreeSymbol(def->fields[i]);
        def->fields[i] = nullptr;
        def->owns[i] = 0;
    }
    // The element layout is released only when it belongs to the same symbol as this StructDef.
    // Both EnsureArrayDef and DereferenceArray set the two owners to the same symbol.
    if (def->elemDef != nullptr && def->elemDef->owner == def->owner) FreeArrayDef(def->elemDef);
    g_structDefPool.Put(def);
}

// Frees s's definition only when s owns it. Otherwise s->def stays set and the shared definition
// is untouched. The pointer is cleared only after a free.
void FreeOwnedDefinition(PSymbol* s) {
    if (s == nullptr || s->def == nullptr) return;
    if (s->vtype == VT_FUNC && s->fdef->owner == s)
        FreeFuncDef(s->fdef);
    else if (s->vtype == VT_STRUCT && s->sdef->owner == s)
        FreeStructDef(s->sdef);
    else if (s->vtype == VT_ARRAY && s->adef->owner == s)
        FreeArrayDef(s->adef);
    else
        return;
    s->def = nullptr;
}

ArrayDef* ArrayDefOf(const PSymbol* s) {
    if (s == nullptr || s->def == nullptr) return nullptr;
    if (IsArrayKind(s->kind)) return s->adef;
    // A structure without an element layout yields null here.
    if (IsStructKind(s->kind)) return s->sdef->elemDef;
    return nullptr;
}

// Pointer and string elements always take 8 bytes, whatever element.size holds.
int ArrayElementSize(const ArrayDef* def) {
    if (def == nullptr) return 0;
    return def->element.kind == SK_POINTER || def->element.kind == SK_STRING ? 8 : def->element.size;
}

// Fills in the element descriptor, then recomputes s->size. For example, a char element (size 1)
// in an array of count 10 gives s->size 10. A void element is reported and leaves size 0 without
// recomputing s->size.
void DefineArrayValue(PSymbol* s, int kind, int vtype, int ptrLevel, const PSymbol* type) {
    if (s == nullptr) {
        ErrorPrint("NULL Symbol passed to DefineArrayValue");
        return;
    }
    if (!IsArrayKind(s->kind) && !IsStructKind(s->kind)) {
        ErrorPrint("DefineArrayValue called for non-array symbol");
        return;
    }
    ArrayDef* def = EnsureArrayDef(s);
    _Symbol& el = def->element;
    el.kind = kind;
    el.vtype = vtype;
    el.ptrLevel = ptrLevel;
    if (vtype == VT_VOID) {
        ErrorPrint("VOID type for array passed to DefineArrayValue");
        el.size = 0;
        return;
    }
    if (!TypedSize(vtype, type, &el.size, &el.def)) {
        ErrorPrint("unsupported data type passed to DefineArrayValue");
        return;
    }
    s->ptrLevel = 0;
    SetArraySizeof(s);
}

// The checks on every dimension and on the running product run before EnsureArrayDef, so a
// rejected geometry leaves s unchanged. For example, {70000, 70000} multiplies to 4.9e9, which
// exceeds INT32_MAX, so the call returns -1.
int DefineArrayGeom(PSymbol* s, int ndims, const int64_t* dims) {
    if (s == nullptr) {
        ErrorPrint("NULL Symbol passed to DefineArrayGeom");
        return -1;
    }
    if (ndims < 1 || ndims > MAX_ARRAY_DIMS) {
        ErrorPrint("number of indices for DefineArrayGeom out of range");
        return -1;
    }
    if (!IsArrayKind(s->kind) && !IsStructKind(s->kind)) {
        ErrorPrint("DefineArrayGeom called for non-array symbol");
        return -1;
    }
    int64_t count = 1;
    for (int i = 0; i < ndims; ++i) {
        int64_t d = dims[i];
        if (d > INT32_MAX || d < INT32_MIN) {
            ErrorPrint("array dimension out of range");
            return -1;
        }
        count *= d;
        // The product may be negative, down to -INT32_MAX. SetArraySizeof then treats a count of 0
        // or less as a 16-byte value.
        if (count > INT32_MAX || count < -static_cast<int64_t>(INT32_MAX)) {
            ErrorPrint("array size exceeds the limit");
            return -1;
        }
    }
    ArrayDef* def = EnsureArrayDef(s);
    def->ndims = ndims;
    // Dimensions are stored reversed, with the last index first. For {2,3,4}, dims becomes
    // {4,3,2,0,...} and count becomes 24.
    for (int i = 0; i < MAX_ARRAY_DIMS; ++i) def->dims[i] = i < ndims ? static_cast<int32_t>(dims[ndims - 1 - i]) : 0;
    def->count = static_cast<int32_t>(count);
    s->ptrLevel = 0;
    return SetArraySizeof(s) < 0 ? -1 : 0;
}

// Allows calls such as DefineArrayGeom(s, {2, 3}).
int DefineArrayGeom(PSymbol* s, std::initializer_list<int64_t> dims) {
    return DefineArrayGeom(s, static_cast<int>(dims.size()), dims.begin());
}

// For example, count 24 with 8-byte elements gives 192. The product is formed in 64 bits so
// overflow is caught before narrowing. Returns the size, -1 on overflow, or 0 when there is no
// array definition.
int SetArraySizeof(PSymbol* s) {
    ArrayDef* def = ArrayDefOf(s);
    if (def == nullptr) {
        s->size = 0;
        return 0;
    }
    int64_t size = def->count <= 0 ? 16 : static_cast<int64_t>(def->count) * ArrayElementSize(def);
    if (size > INT32_MAX) {
        ErrorPrint("array size exceeds the limit");
        s->size = 0;
        return -1;
    }
    s->size = static_cast<int32_t>(size);
    // A structure used as an array mirrors the byte size into its StructDef.
    if (IsStructKind(s->kind) && s->sdef != nullptr) s->sdef->size = s->size;
    return s->size;
}

// Builds a new definition rather than editing the old one, which stays in place for any other
// symbol that refers to it. Because dims are stored innermost first, keeping the first ndims
// entries drops the outermost dimensions. For example, dims {4,3,2} with levels 1 becomes {4,3}
// with count 12.
int DereferenceArray(PSymbol* s, int levels) {
    if (s == nullptr) {
        ErrorPrint("NULL pointer passed to DereferenceArray");
        return -1;
    }
    ArrayDef* old;
    if (IsArrayKind(s->kind)) {
        old = s->adef;
        if (old == nullptr) {
            ErrorPrint("Symbol with NULL array def passed to DereferenceArray");
            return -1;
        }
    } else if (IsStructKind(s->kind)) {
        if (s->sdef == nullptr) {
            ErrorPrint("Symbol with NULL struct def passed to DereferenceArray");
            return -1;
        }
        old = s->sdef->elemDef;
        if (old == nullptr) {
            ErrorPrint("Symbol with NULL struct.array def passed to DereferenceArray");
            return -1;
        }
    } else {
        ErrorPrint("Symbol with NULL array def passed to DereferenceArray");
        return -1;
    }
    ArrayDef* def = CreateArrayDef();
    *def = *old;
    // The copy must not carry the old record's link. s becomes its owner so the free routines will
    // release it.
    def->link = nullptr;
    def->owner = s;
    def->ndims = old->ndims - levels;
    int64_t count = 1;
    // When no dimensions remain, or the count is out of range, the result describes a single
    // element with count 1.
    if (def->ndims < 1 || def->ndims > MAX_ARRAY_DIMS) {
        count = 1;
    } else {
        for (int i = 0; i < def->ndims; ++i) count *= def->dims[i];
    }
    // A negative ndims clears every dimension slot.
    for (int i = def->ndims < 0 ? 0 : def->ndims; i < MAX_ARRAY_DIMS; ++i) def->dims[i] = 0;
    def->count = static_cast<int32_t>(count);
    if (IsArrayKind(s->kind)) {
        s->adef = def;
    } else {
        // The structure copy gets no fields and no ownership flags, so freeing it cannot release
        // the original structure's field symbols.
        StructDef* sd = CreateStructDef();
        *sd = *s->sdef;
        sd->link = nullptr;
        strcpy(sd->name, "_dereference_");
        sd->nfields = 0;
        memset(sd->fields, 0, sizeof sd->fields);
        memset(sd->owns, 0, sizeof sd->owns);
        sd->elemDef = def;
        sd->owner = s;
        s->sdef = sd;
    }
    SetArraySizeof(s);
    return 0;
}

// A new FuncDef is created only when s does not already hold a function definition. A function
// value itself occupies 8 bytes, whatever its return type.
void DefineFuncValue(PSymbol* s, int kind, int vtype, int ptrLevel, const PSymbol* type) {
    if (s == nullptr) {
        ErrorPrint("NULL Symbol passed to DefineFuncValue");
        return;
    }
    if (s->fdef == nullptr || s->vtype != VT_FUNC) {
        s->fdef = CreateFuncDef();
        s->fdef->owner = s;
    }
    _Symbol& r = s->fdef->ret;
    r.kind = kind;
    r.vtype = vtype;
    r.ptrLevel = ptrLevel;
    strcpy(r.name, "function_value");
    if (!TypedSize(vtype, type, &r.size, &r.def)) {
        ErrorPrint("unsupported return data type for DefineFuncValue");
        return;
    }
    s->ptrLevel = 0;
    s->vtype = VT_FUNC;
    s->size = 8;
}

// argc grows to the highest index defined plus one. Defining index 3 first gives argc 4, with
// slots 0 to 2 still null.
void DefineFuncArgs(PSymbol* s, int index, int kind, int vtype, int ptrLevel, const PSymbol* type) {
    if (s == nullptr) {
        ErrorPrint("NULL Symbol passed to DefineFuncArgs");
        return;
    }
    if (index < 0 || index >= MAX_FUNC_ARGS) {
        ErrorPrint("argument number in DefineFuncArgs out of range");
        return;
    }
    if (s->fdef == nullptr || s->vtype != VT_FUNC) {
        s->fdef = CreateFuncDef();
        s->fdef->owner = s;
        s->vtype = VT_FUNC;
    }
    FuncDef* fd = s->fdef;
    if (fd->argc < index + 1) fd->argc = index + 1;
    // Only symbols created here are flagged FA_OWNED. A symbol already placed in the slot keeps
    // its flags, so FreeFuncDef will not free it.
    if (fd->args[index] == nullptr) {
        fd->args[index] = CreateSymbol();
        fd->flags[index] |= FA_OWNED;
    }
    _Symbol* a = fd->args[index];
    a->kind = kind;
    a->vtype = vtype;
    a->ptrLevel = ptrLevel;
    int32_t size = 0;
    void* def = nullptr;
    // A function-typed argument is 8 bytes with no definition, bypassing TypedSize, which would
    // copy the type's definition.
    if (vtype == VT_FUNC) {
        size = 8;
    } else if (!TypedSize(vtype, type, &size, &def)) {
        ErrorPrint("unsupported return data type for DefineFuncArgs");
        return;
    }
    a->size = size;
    a->def = def;
}

// SymbolAlignmentOffset passes 0 for int, 1 for float and 2 for char. Unknown codes are reported
// and fall back to 8.
int AlignmentOffset(int dataType) {
    switch (dataType) {
        case 0:
        case 1:
        case 3:
            return 8;
        case 2:
            return 1;
        default:
            ErrorPrint("internal Error in AlignmentOffset()");
            return 8;
    }
}

// Arrays with elements align like their element type. Element-layout structures align like their
// element. Field structures align to their largest field's alignment, with a minimum of 1. For
// example, char and int fields give 8.
int SymbolAlignmentOffset(const PSymbol* s) {
    switch (s->kind) {
        case SK_CONST:
        case SK_VAR:
            if (s->vtype == VT_INT) return AlignmentOffset(0);
            if (s->vtype == VT_FLOAT) return AlignmentOffset(1);
            if (s->vtype == VT_CHAR) return AlignmentOffset(2);
            break;
        case SK_ARRAY: {
            const ArrayDef* d = s->adef;
            if (d != nullptr && d->count > 0) return SymbolAlignmentOffset(&d->element);
            return 8;
        }
        case SK_STRUCT: {
            const StructDef* d = s->sdef;
            if (d == nullptr) return 1;
            if (d->elemDef != nullptr) return SymbolAlignmentOffset(&d->elemDef->element);
            int a = 1;
            for (int i = 0; i < d->nfields && i < MAX_STRUCT_FIELDS; ++i)
                if (d->fields[i] != nullptr) a = std::max(a, SymbolAlignmentOffset(d->fields[i]));
            return a;
        }
        case SK_FUNC:
        case SK_POINTER:
        case SK_STRING:
        case SK_DBPOINTER:
            return 8;
        default:
            break;
    }
    ErrorPrint("internal Error in SymbolAlignmentOffset(%d)", s->vtype);
    return 8;
}

// A structure with an element layout places field i at i times the element size and takes its size
// from s->size. That size is set by SetArraySizeof, so that call must come first.
void SetStructSizeof(PSymbol* s) {
    if (s == nullptr || s->vtype != VT_STRUCT || s->sdef == nullptr) return;
    StructDef* d = s->sdef;
    if (d->elemDef != nullptr) {
        int es = ArrayElementSize(d->elemDef);
        for (int i = 0; i < d->nfields && i < MAX_STRUCT_FIELDS; ++i) d->offsets[i] = i * es;
        d->size = s->size;
        return;
    }
    int64_t offset = 0;
    int largest = 1;
    for (int i = 0; i < d->nfields && i < MAX_STRUCT_FIELDS; ++i) {
        const _Symbol* f = d->fields[i];
        // A null field is skipped, and its offset entry is left as it was.
        if (f == nullptr) continue;
        // Each field's offset is rounded up to its alignment, and the total is rounded to the
        // largest alignment. For example, a char then an int gives offsets 0 and 8 and a size of
        // 16. An int then a char gives offsets 0 and 8, an end at 9, and a size of 16.
        int a = SymbolAlignmentOffset(f);
        offset = (offset + a - 1) / a * a;
        d->offsets[i] = static_cast<int32_t>(offset);
        switch (f->kind) {
            case SK_FUNC:
            case SK_POINTER:
            case SK_STRING:
            case SK_DBPOINTER:
                offset += 8;
                break;
            default:
                offset += f->size;
                break;
        }
        largest = std::max(largest, a);
    }
    offset = (offset + largest - 1) / largest * largest;
    if (offset > INT32_MAX) {
        ErrorPrint("structure size exceeds the limit");
        offset = 0;
    }
    d->size = static_cast<int32_t>(offset);
    s->size = d->size;
}

// Size of the value slot rather than the object. Arrays, structures, functions and pointers are
// held as 8-byte references.
int SymbolValueSize(const PSymbol* s) {
    if (s == nullptr) return 0;
    switch (s->kind) {
        case SK_CONST:
        case SK_VAR:
            if (s->vtype == VT_INT || s->vtype == VT_FLOAT) return 8;
            if (s->vtype == VT_CHAR) return 1;
            return 0;
        case SK_ARRAY:
        case SK_FUNC:
        case SK_STRUCT:
        case SK_POINTER:
        case SK_STRING:
        case SK_DBPOINTER:
            return 8;
        default:
            return 0;
    }
}

// Removes one pointer level from a pointer or string symbol. Either value argument may be null, in
// which case only the descriptor is updated. Reading through a null address returns -1.
int DereferencePSymbol(Value8* dstValue, PSymbol* dst, const Value8* srcValue, const PSymbol* src) {
    if (src == nullptr || dst == nullptr || (src->kind != SK_POINTER && src->kind != SK_STRING)) return -1;
    CopyDescriptor(dst, src);
    dst->ptrLevel = src->ptrLevel - 1;
    const char* p = srcValue != nullptr ? static_cast<const char*>(srcValue->p) : nullptr;
    // While levels remain, the 8 bytes at the address are the next pointer.
    if (dst->ptrLevel > 0) {
        if (srcValue != nullptr && dstValue != nullptr) {
            if (p == nullptr) return -1;
            memcpy(dstValue, p, 8);
        }
        return 0;
    }
    // A source at level 0 would give -1 here, so the level is clamped to 0.
    dst->ptrLevel = 0;
    switch (src->vtype) {
        case VT_INT:
        case VT_FLOAT:
            dst->kind = SK_VAR;
            if (dstValue != nullptr && srcValue != nullptr) {
                if (p == nullptr) return -1;
                memcpy(dstValue, p, 8);
            }
            return 0;
        case VT_CHAR:
            dst->kind = SK_VAR;
            if (dstValue != nullptr && srcValue != nullptr) {
                if (p == nullptr) return -1;
                // Only the first byte of the destination is written; the other bytes keep their
                // previous contents.
                dstValue->b[0] = static_cast<unsigned char>(*p);
            }
            return 0;
        case VT_FUNC:
            dst->kind = SK_FUNC;
            // Functions and structures are referred to by address, so the address itself becomes
            // the value and nothing is read.
            if (dstValue != nullptr && srcValue != nullptr) dstValue->p = const_cast<char*>(p);
            return 0;
        case VT_STRUCT:
            dst->kind = SK_STRUCT;
            if (dstValue != nullptr && srcValue != nullptr) dstValue->p = const_cast<char*>(p);
            return 0;
        case VT_ARRAY:
            dst->kind = SK_ARRAY;
            if (dstValue != nullptr && srcValue != nullptr) {
                if (p == nullptr) return -1;
                memcpy(dstValue, p, 8);
            }
            return 0;
        default:
            return -1;
    }
}

}  // namespace interp
