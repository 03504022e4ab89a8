// Sizes, fresh storage of an argument's type, and deep copies.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "interp/builtins.h"
#include "interp/diag.h"
#include "interp/exec.h"

namespace interp {

namespace {

constexpr int64_t kMaxBytes = int64_t{1} << 31;  // one allocation of a script stays below 2 GiB
constexpr int kMaxCopyDepth = 64;                // deep copies follow pointers this far, no further
// Records handed out for variable-length arrays during one DataCopy; DataCopy_ resets the used
// count on each call, so an earlier copy's records are overwritten by the next call, and at most
// this many open arrays can be copied in one call.
constexpr int kCopyRecords = 10;

// The {elements, count} records that NewArray and New return for open arrays live here; each call
// rewrites its record, so a result must be read before the same built-in runs again.
Value8 g_arrayRecord[2];
Value8 g_singleRecord[2];
Value8 g_copyRecords[kCopyRecords][2];
int g_copyRecordsUsed = 0;

bool IsTypeName(const PSymbol* d) { return d->kind == SK_TYPEDEF; }

int ElementSizeOf(const ArrayDef* ad) { return ArrayElementSize(ad); }

Overloads* StructOverloads(const PSymbol* d) { return d->sdef != nullptr ? d->sdef->overloads : nullptr; }

// Gives zeroed storage for count items of size bytes, or null when either is zero or negative or
// count exceeds kMaxBytes / size; e.g. size 24 allows at most 89478485 items, since 2147483648 /
// 24 rounds down to that.
void* Zeroed(int64_t count, int64_t size) {
    if (count <= 0 || size <= 0 || count > kMaxBytes / size) return nullptr;
    return calloc(static_cast<size_t>(count), static_cast<size_t>(size));
}

void* CopyOf(const void* source, const PSymbol* d, void* destination, int depth);

// Fixes up what a copied structure or element refers to, so that the copy shares nothing.
bool DeepField(char* at, const _Symbol* f, int depth) {
    // The field's bytes at at were already copied whole; each case replaces an embedded pointer
    // with one to fresh storage, recursing with depth raised so that pointer cycles stop at
    // kMaxCopyDepth in CopyOf.
    switch (f->kind) {
        case SK_POINTER: {
            void* target;
            memcpy(&target, at, 8);
            if (target == nullptr) return true;
            PSymbol down{};
            Value8 pv, dv{};
            pv.p = target;
            if (DereferencePSymbol(&dv, &down, &pv, f) < 0) return true;  // nothing to follow
            // Structures and arrays are copied from the pointed-to storage, anything else from the
            // value DereferencePSymbol read into dv; either way a new object one level deeper
            // takes the pointer's place.
            void* copy = CopyOf(down.kind == SK_STRUCT || down.kind == SK_ARRAY ? target : static_cast<void*>(&dv),
                                &down, nullptr, depth + 1);
            // A null copy is a failure only when an execution error is pending; otherwise, as for
            // a structure of size 0, null is stored in the pointer.
            if (copy == nullptr && ExecErrorNumber() != EXEC_OK) return false;
            memcpy(at, &copy, 8);
            return true;
        }
        case SK_STRING: {
            char* text;
            memcpy(&text, at, 8);
            if (text == nullptr) return true;
            char* copy = strdup(text);
            // A failed strdup returns false, which CopyOf turns into EXEC_MALLOC.
            if (copy == nullptr) return false;
            memcpy(at, &copy, 8);
            return true;
        }
        case SK_STRUCT:
            if (f->sdef == nullptr) return true;
            // Nested structure fields are fixed up in place at their offsets inside this field.
            for (int i = 0; i < f->sdef->nfields && i < MAX_STRUCT_FIELDS; ++i)
                if (f->sdef->fields[i] != nullptr &&
                    !DeepField(at + f->sdef->offsets[i], f->sdef->fields[i], depth + 1))
                    return false;
            return true;
        case SK_ARRAY: {
            const ArrayDef* ad = f->adef;
            if (ad == nullptr) return true;
            if (ad->count <= 0) {
                // An open array field is a record {elements, count}: the elements are copied.
                Value8* rec = reinterpret_cast<Value8*>(at);
                if (rec[0].p == nullptr || rec[1].i <= 0) return true;
                int64_t es = ElementSizeOf(ad);
                void* copy = Zeroed(rec[1].i, es);
                if (copy == nullptr) return false;
                // Zeroed has already limited count times es to at most kMaxBytes, so this byte
                // count cannot overflow; rec[0] is switched to the copy only after every element
                // is fixed up.
                memcpy(copy, rec[0].p, static_cast<size_t>(rec[1].i * es));
                for (int64_t i = 0; i < rec[1].i; ++i)
                    if (!DeepField(static_cast<char*>(copy) + i * es, &ad->element, depth + 1)) return false;
                rec[0].p = copy;
                return true;
            }
            // A fixed-length array field holds its elements inline, so each one is fixed up where
            // it lies.
            int64_t es = ElementSizeOf(ad);
            for (int64_t i = 0; i < ad->count; ++i)
                if (!DeepField(at + i * es, &ad->element, depth + 1)) return false;
            return true;
        }
        default:
            return true;
    }
}

// A copy of the object of descriptor d whose bytes lie at source, into destination or new storage.
void* CopyOf(const void* source, const PSymbol* d, void* destination, int depth) {
    // depth counts pointers followed since the top-level DataCopyA call; going above kMaxCopyDepth
    // stops the copy with EXEC_MALLOC. With destination null the result is new storage; otherwise
    // the bytes go into destination, which is returned.
    if (depth > kMaxCopyDepth) {
        ErrorPrint("DataCopy: pointers followed too deep");
        SetExecError(EXEC_MALLOC);
        return nullptr;
    }
    switch (d->kind) {
        case SK_CONST:
        case SK_VAR: {
            // Char values copy one byte, others eight; fresh storage is 8 zeroed bytes, so a char
            // slot's other bytes stay zero, and a type name gets that zeroed storage with nothing
            // copied.
            int size = d->vtype == VT_CHAR ? 1 : 8;
            void* out = destination != nullptr ? destination : calloc(1, 8);
            if (out == nullptr) break;
            if (source != nullptr && !IsTypeName(d)) memcpy(out, source, static_cast<size_t>(size));
            return out;
        }
        case SK_POINTER:
        case SK_DBPOINTER: {
            void* out = destination != nullptr ? destination : calloc(1, 8);
            if (out == nullptr) break;
            // Pointers are copied shallow: the new slot addresses the same object as the source.
            if (source != nullptr) memcpy(out, source, 8);
            return out;
        }
        case SK_STRING: {
            void* out = destination != nullptr ? destination : calloc(1, 8);
            if (out == nullptr) break;
            const char* text = nullptr;
            if (source != nullptr) memcpy(&text, source, 8);
            // The new slot holds its own duplicate of the text; a null text, or no source, leaves
            // the slot null.
            char* copy = text != nullptr ? strdup(text) : nullptr;
            memcpy(out, &copy, 8);
            return out;
        }
        case SK_STRUCT:
        case SK_STRUCTDEF: {
            // A structure of size zero or less gives null without setting an error.
            if (d->size <= 0) return nullptr;
            char* out =
                static_cast<char*>(destination != nullptr ? destination : calloc(1, static_cast<size_t>(d->size)));
            if (out == nullptr) {
                ErrorPrint("malloc failed in DataCopyA for structure");
                break;
            }
            // A structure definition yields only zeroed storage; for an instance the bytes are
            // copied and then each field is made deep by DeepField at the same depth.
            if (d->kind == SK_STRUCTDEF || source == nullptr) return out;
            memcpy(out, source, static_cast<size_t>(d->size));
            const StructDef* sd = d->sdef;
            for (int i = 0; sd != nullptr && i < sd->nfields && i < MAX_STRUCT_FIELDS; ++i)
                if (sd->fields[i] != nullptr && !DeepField(out + sd->offsets[i], sd->fields[i], depth)) {
                    SetExecError(EXEC_MALLOC);
                    return nullptr;
                }
            return out;
        }
        case SK_ARRAY: {
            const ArrayDef* ad = d->adef;
            if (ad == nullptr) return nullptr;
            int64_t es = ElementSizeOf(ad);
            // A fixed array returns its elements' storage directly; an open one returns a record
            // from g_copyRecords pointing at them.
            if (ad->count > 0) {
                char* out = static_cast<char*>(destination != nullptr ? destination : Zeroed(ad->count, es));
                if (out == nullptr) {
                    ErrorPrint("malloc failed in DataCopyA for fixed array[%d]", ad->count);
                    break;
                }
                if (source != nullptr) {
                    memcpy(out, source, static_cast<size_t>(ad->count * es));
                    for (int64_t i = 0; i < ad->count; ++i)
                        if (!DeepField(out + i * es, &ad->element, depth)) {
                            SetExecError(EXEC_MALLOC);
                            return nullptr;
                        }
                }
                return out;
            }
            // A variable first dimension: a new record {elements, count}.
            if (g_copyRecordsUsed >= kCopyRecords) {
                ErrorPrint("DataCopy: more than %d arrays of variable length", kCopyRecords);
                SetExecError(EXEC_MALLOC);
                return nullptr;
            }
            Value8* rec = g_copyRecords[g_copyRecordsUsed++];
            rec[0].p = nullptr;
            rec[1].i = 0;
            int64_t count = d->count;
            // Without a count from the descriptor or without a source the result is the empty
            // record {null, 0}, not null.
            if (count <= 0 || source == nullptr) return rec;
            char* out = static_cast<char*>(Zeroed(count, es));
            if (out == nullptr) {
                ErrorPrint("malloc failed in DataCopyA for variable array[%d]", static_cast<int>(count));
                break;
            }
            memcpy(out, source, static_cast<size_t>(count * es));
            for (int64_t i = 0; i < count; ++i)
                if (!DeepField(out + i * es, &ad->element, depth)) {
                    SetExecError(EXEC_MALLOC);
                    return nullptr;
                }
            rec[0].p = out;
            rec[1].i = count;
            return rec;
        }
        default:
            return nullptr;
    }
    // Each break above follows a failed allocation; all of them end here with EXEC_MALLOC and a
    // null result.
    SetExecError(EXEC_MALLOC);
    return nullptr;
}

}  // namespace

int64_t Sizeof(const void*, const PSymbol* d) {
    // Walks the descriptor down through nested array elements, multiplying their counts into mult,
    // and returns the element size times mult; e.g. an array of 3 arrays of 4 ints gives mult 3,
    // then 12, then 8 * 12 = 96. The first parameter is not read.
    int64_t mult = 1;
    while (d != nullptr) {
        switch (d->kind) {
            case SK_NONE:
            case SK_INLINE:
            case SK_CARRAY:
                return 0;
            case SK_CONST:
            case SK_VAR:
                return d->vtype == VT_INT || d->vtype == VT_FLOAT ? 8 * mult : d->vtype == VT_CHAR ? mult : 0;
            case SK_ARRAY:
            case SK_ARRAYDEF: {
                const ArrayDef* ad = d->adef;
                if (ad == nullptr) return 0;
                int64_t count = ad->count;
                // An open array takes this instance's count from the descriptor; an open array
                // definition has no instance and so has size 0.
                if (count <= 0) {
                    if (d->kind == SK_ARRAYDEF) return 0;
                    count = d->count;
                    if (count <= 0) return 0;
                }
                mult *= count;
                // Pointer and string elements are 8-byte slots, so the walk stops there.
                if (ad->element.kind == SK_POINTER || ad->element.kind == SK_STRING) return 8 * mult;
                d = &ad->element;
                continue;
            }
            case SK_STRUCT:
            case SK_STRUCTDEF:
                return d->size * mult;
            case SK_TYPEDEF:
                // A type name with a pointer level is an 8-byte slot; without one it sizes like a
                // scalar.
                if (d->ptrLevel != 0) return 8 * mult;
                return d->vtype == VT_INT || d->vtype == VT_FLOAT ? 8 * mult : d->vtype == VT_CHAR ? mult : 0;
            default:
                // Remaining kinds up to SK_TYPEDEF in enumeration order count as 8-byte slots,
                // later ones as 0.
                return d->kind <= SK_TYPEDEF ? 8 * mult : 0;
        }
    }
    return 0;
}

PSymbol* CreateArrayType(PSymbol** args, int n) {
    // Builds the descriptor of an open array whose elements have the type of args[0]; its size is
    // 16, the two 8-byte values of an {elements, count} record.
    if (n < 1 || args[0] == nullptr) return nullptr;
    const PSymbol* x = args[0];
    PSymbol* t = CreatePSymbol();
    t->kind = SK_ARRAY;
    t->vtype = VT_ARRAY;
    ArrayDef* ad = CreateArrayDef();
    ad->owner = t;
    // From a fixed array the copy gains one open dimension and a negated count, e.g. a
    // one-dimensional 5-element array becomes two dimensions, the new one -1, with count -5. An
    // open or already maximal array fails, freeing both new objects.
    if (x->kind == SK_ARRAY || x->kind == SK_ARRAYDEF) {
        if (x->adef == nullptr || x->adef->count <= 0 || x->adef->ndims >= MAX_ARRAY_DIMS) {
            FreeArrayDef(ad);
            FreePSymbol(t);
            return nullptr;
        }
        *ad = *x->adef;
        ad->owner = t;
        ad->link = nullptr;
        ad->dims[ad->ndims] = -1;
        ++ad->ndims;
        ad->count = -ad->count;
    } else {
        // Any other argument becomes the element: definitions turn into instances, a type name
        // into a string, pointer or plain value by its pointer level (level -2 gives a string of
        // level 2), and the element gets no notifier.
        CopyDescriptor(&ad->element, x);
        ad->element.notify = nullptr;
        strcpy(ad->element.name, "array_value");
        _Symbol& el = ad->element;
        if (el.kind == SK_FUNCDEF)
            el.kind = SK_FUNC;
        else if (el.kind == SK_STRUCTDEF)
            el.kind = SK_STRUCT;
        else if (el.kind == SK_TYPEDEF) {
            if (el.ptrLevel < 0)
                el.kind = SK_STRING, el.ptrLevel = -el.ptrLevel;
            else
                el.kind = el.ptrLevel > 0 ? SK_POINTER : SK_VAR;
        }
        ad->ndims = 1;
        ad->dims[0] = -1;
        ad->count = -1;
    }
    t->adef = ad;
    t->size = 16;
    return t;
}

PSymbol* CreateSingleType(PSymbol** args, int n) {
    // Gives the type New returns for args[0], mostly a pointer one level above it: a scalar
    // becomes a level-1 pointer, a string type name of level -1 a string of level 2, a pointer of
    // level 2 one of level 3, a structure a level-1 pointer to a structure; an array keeps its own
    // type. Non-scalar values and other kinds give null after the copy is freed.
    if (n < 1 || args[0] == nullptr) return nullptr;
    const PSymbol* x = args[0];
    PSymbol* t = CopyPSymbol(x);
    t->notify = nullptr;
    bool scalar = x->vtype == VT_INT || x->vtype == VT_FLOAT || x->vtype == VT_CHAR;
    switch (x->kind) {
        case SK_CONST:
        case SK_VAR:
            if (!scalar) break;
            t->kind = SK_POINTER, t->ptrLevel = 1;
            return t;
        case SK_TYPEDEF:
            if (x->ptrLevel == 0) {
                if (!scalar) break;
                t->kind = SK_POINTER, t->ptrLevel = 1;
            } else if (x->ptrLevel < 0) {
                t->kind = SK_STRING, t->ptrLevel = 1 - x->ptrLevel;
            } else {
                t->kind = SK_POINTER, t->ptrLevel = x->ptrLevel + 1;
            }
            return t;
        case SK_STRUCT:
        case SK_STRUCTDEF:
            t->kind = SK_POINTER, t->vtype = VT_STRUCT, t->ptrLevel = 1;
            return t;
        case SK_POINTER:
        case SK_STRING:
        case SK_DBPOINTER:
            t->kind = SK_POINTER, t->ptrLevel = x->ptrLevel + 1;
            return t;
        case SK_ARRAY:
            return t;
        default:
            break;
    }
    FreePSymbol(t);
    return nullptr;
}

void* DataCopyA(const void* source, const PSymbol* d, void* destination) {
    // A null descriptor gives null; otherwise the copy starts at depth 0.
    return d != nullptr ? CopyOf(source, d, destination, 0) : nullptr;
}

// ---- the built-ins ----

// NewArray(x, n): slots x, n, descriptor of x.
Value8 CreateArray_(FunctionFrame*, Value8* a, int) {
    // Returns the address of g_arrayRecord holding {storage, element count}; n of zero or less, or
    // a type of size 0, gives {null, 0} with no error. For a fixed array type the count is in its
    // elements: NewArray of an int[4] with n 3 zero-fills 3 * 32 bytes and records 12. A structure
    // type, or an array of structures, with a newObj overload is allocated by that overload
    // instead.
    const PSymbol* x = static_cast<const PSymbol*>(a[2].p);
    int64_t n = a[1].i;
    g_arrayRecord[0].p = nullptr;
    g_arrayRecord[1].i = 0;
    Value8 r;
    r.p = g_arrayRecord;
    int64_t size = x != nullptr ? Sizeof(&a[0], x) : 0;
    if (n <= 0 || size <= 0) return r;
    int64_t count = n;
    void* storage = nullptr;
    bool isArray = x->kind == SK_ARRAY || x->kind == SK_ARRAYDEF;
    if (isArray && x->adef != nullptr && x->adef->count > 0) count = n * x->adef->count;
    const StructDef* sd = nullptr;
    if (x->kind == SK_STRUCT || x->kind == SK_STRUCTDEF)
        sd = x->sdef;
    else if (isArray && x->adef != nullptr && x->adef->element.vtype == VT_STRUCT)
        sd = x->adef->element.sdef;
    if (sd != nullptr && sd->overloads != nullptr && sd->overloads->newObj != nullptr) {
        storage = sd->overloads->newObj(const_cast<StructDef*>(sd), count, 0);
    } else {
        storage = Zeroed(n, size);
    }
    if (storage == nullptr) {
        ErrorPrint(" malloc failed in CreateArray()");
        SetExecError(EXEC_MALLOC);
        return r;
    }
    g_arrayRecord[0].p = storage;
    g_arrayRecord[1].i = count;
    return r;
}

// New(x): slots x, descriptor of x.
Value8 CreateSingle_(FunctionFrame*, Value8* a, int) {
    // Returns new storage for one object of x's type, or null. Scalars, pointers and strings start
    // as a copy of the slot a[0]; a type name or database pointer starts zeroed. A structure
    // instance is copied from the object a[0] addresses; a definition only gets storage.
    const PSymbol* x = static_cast<const PSymbol*>(a[1].p);
    Value8 r;
    r.p = nullptr;
    if (x == nullptr) return r;
    switch (x->kind) {
        case SK_CONST:
        case SK_VAR:
        case SK_TYPEDEF:
            // Type names with a pointer level get a zeroed 8-byte cell like a pointer.
            if (x->kind != SK_TYPEDEF || x->ptrLevel == 0) {
                if (x->vtype != VT_INT && x->vtype != VT_FLOAT && x->vtype != VT_CHAR) return r;
                r.p = calloc(1, 8);
                if (r.p != nullptr && x->kind != SK_TYPEDEF) memcpy(r.p, &a[0], x->vtype == VT_CHAR ? 1 : 8);
                break;
            }
            r.p = calloc(1, 8);
            break;
        case SK_POINTER:
        case SK_STRING:
        case SK_DBPOINTER:
            r.p = calloc(1, 8);
            if (r.p != nullptr && x->kind != SK_DBPOINTER) memcpy(r.p, &a[0], 8);
            break;
        case SK_STRUCT:
        case SK_STRUCTDEF: {
            Overloads* ov = StructOverloads(x);
            r.p = ov != nullptr && ov->newObj != nullptr
                      ? ov->newObj(x->sdef, 1, 1)
                      : (x->size > 0 ? calloc(1, static_cast<size_t>(x->size)) : nullptr);
            if (r.p != nullptr && x->kind == SK_STRUCT && a[0].p != nullptr)
                memcpy(r.p, a[0].p, static_cast<size_t>(x->size));
            break;
        }
        case SK_ARRAY:
        case SK_ARRAYDEF: {
            const ArrayDef* ad = x->adef;
            if (ad == nullptr) return r;
            int64_t es = ElementSizeOf(ad);
            // Fixed arrays return their storage; open arrays take their count from x and return
            // g_singleRecord, which is {null, 0} when that count is not positive.
            int64_t count = ad->count > 0 ? ad->count : x->count;
            if (count <= 0) {
                if (ad->count > 0) return r;
                g_singleRecord[0].p = nullptr;
                g_singleRecord[1].i = 0;
                r.p = g_singleRecord;
                return r;
            }
            const StructDef* sd = ad->element.vtype == VT_STRUCT ? ad->element.sdef : nullptr;
            void* storage = sd != nullptr && sd->overloads != nullptr && sd->overloads->newObj != nullptr
                                ? sd->overloads->newObj(const_cast<StructDef*>(sd), count, 0)
                                : Zeroed(count, es);
            if (storage == nullptr) break;
            if (x->kind == SK_ARRAY && a[0].p != nullptr) memcpy(storage, a[0].p, static_cast<size_t>(count * es));
            if (ad->count > 0) {
                r.p = storage;
            } else {
                g_singleRecord[0].p = storage;
                g_singleRecord[1].i = count;
                r.p = g_singleRecord;
            }
            return r;
        }
        default:
            return r;
    }
    if (r.p == nullptr) SetExecError(EXEC_MALLOC);
    return r;
}

// DataCopy(x): slots x, descriptor of x.
Value8 DataCopy_(FunctionFrame*, Value8* a, int) {
    const PSymbol* x = static_cast<const PSymbol*>(a[1].p);
    g_copyRecordsUsed = 0;
    Value8 r;
    r.p = nullptr;
    if (x == nullptr) return r;
    // Scalars and pointers are copied from their slot; structures and arrays from their storage.
    const void* source = (x->kind == SK_STRUCT || (x->kind == SK_ARRAY)) ? a[0].p : static_cast<const void*>(&a[0]);
    // The descriptor is copied so an open array's instance count can be placed in d.count, where
    // CopyOf reads it, without altering x.
    PSymbol d = *x;
    if (x->kind == SK_ARRAY && x->adef != nullptr && x->adef->count <= 0) d.count = x->count;
    r.p = DataCopyA(source, &d, nullptr);
    return r;
}

Value8 DataCopyTo_(FunctionFrame*, Value8*, int) {
    Value8 r;
    r.i = 0;
    return r;
}

// CharArray(text, n): the text as an array of n chars. n never reaches past the text, and the
// array holds a copy: a text argument may be released once the call's statement has run.
Value8 CharArray_(FunctionFrame*, Value8* a, int) {
    // E.g. text "abc" with n 10 gives n = min(10, 3 + 1) = 4, a 5-byte zeroed buffer holding "abc"
    // and its terminator, and the record {buffer, 4}; with n 2 the buffer holds "ab" followed by a
    // zero byte from calloc. The static record is rewritten by each call.
    static Value8 record[2];
    const char* text = static_cast<const char*>(a[0].p);
    int64_t n = a[1].i < 0 ? 0 : a[1].i;
    if (text == nullptr)
        n = 0;
    else if (n > 0)
        n = std::min<int64_t>(n, static_cast<int64_t>(strnlen(text, static_cast<size_t>(n))) + 1);
    char* copy = nullptr;
    if (n > 0) {
        copy = static_cast<char*>(calloc(static_cast<size_t>(n) + 1, 1));
        // A failed allocation sets EXEC_MALLOC and returns the record {null, 0}.
        if (copy == nullptr) {
            SetExecError(EXEC_MALLOC);
            n = 0;
        } else {
            memcpy(copy, text, static_cast<size_t>(n));
        }
    }
    record[0].p = copy;
    record[1].i = n;
    Value8 r;
    r.p = record;
    return r;
}

Value8 Sizeof_(FunctionFrame*, Value8* a, int) {
    Value8 r;
    r.i = Sizeof(&a[0], static_cast<const PSymbol*>(a[1].p));
    return r;
}

}  // namespace interp
