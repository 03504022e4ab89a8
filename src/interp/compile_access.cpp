// Compiling what reaches into definitions: function calls, array elements, structure members,
// dereference and address-of.
#include <algorithm>
#include <cstring>

#include "interp/compile_internal.h"
#include "interp/diag.h"

namespace interp {
namespace cc {

namespace {

// A void variable at pointer level 1 marks a declared Self argument, which receives the
// structure's address when a method is called through a member. IsGeneric below matches the same
// shape at level 0, which marks a generic argument that travels with a descriptor.
bool IsSelf(const _Symbol* a) { return a != nullptr && a->kind == SK_VAR && a->vtype == VT_VOID && a->ptrLevel == 1; }
bool IsGeneric(const _Symbol* a) {
    return a != nullptr && a->kind == SK_VAR && a->vtype == VT_VOID && a->ptrLevel == 0;
}

// The instruction that loads an argument's default from its descriptor.
int DefaultLoad(const _Symbol* decl) {
    // Only int, float and char constants or variables get a typed load. Every other declaration,
    // such as a pointer, structure or void default, is loaded as 8 raw bytes. The callers give the
    // address of the declaration's value as the operand.
    if (decl->kind == SK_CONST || decl->kind == SK_VAR) {
        switch (decl->vtype) {
            case VT_INT:
                return OP_LOAD_INT;
            case VT_FLOAT:
                return OP_LOAD_FLOAT;
            case VT_CHAR:
                return OP_LOAD_CHAR;
            default:
                return OP_LOAD_8;
        }
    }
    return OP_LOAD_8;
}

// The entry now describes the default's declared type rather than the empty placeholder. It is a
// loaded value and not an lvalue, so addr is false. It has no notifier, no path and no temporary,
// and pushInstr -1 keeps the empty-argument loop from rewriting it a second time.
void DefaultEntry(Entry* e, const _Symbol* decl) {
    CopyDescriptor(&e->d, decl);
    e->d.notify = nullptr;
    e->addr = false;
    e->path = -1;
    e->pushInstr = -1;
    e->temp = 0;
}

// Picks the call instruction from the return descriptor. SK_NONE gives a void call that leaves no
// result entry. An array whose definition has a count of 0 or less gives OP_CALL_REF, whose result
// is an address (CompileCall then sets addr). For example, a count of 0 gives OP_CALL_REF, while a
// count of 10 or a null adef gives OP_CALL_8.
int CallCode(const PSymbol& r) {
    switch (r.kind) {
        case SK_NONE:
            return OP_CALL_VOID;
        case SK_ARRAY:
            return r.adef != nullptr && r.adef->count <= 0 ? OP_CALL_REF : OP_CALL_8;
        case SK_CONST:
        case SK_VAR:
            if (r.vtype == VT_INT) return OP_CALL_INT;
            if (r.vtype == VT_FLOAT) return OP_CALL_FLOAT;
            if (r.vtype == VT_CHAR) return OP_CALL_CHAR;
            return OP_CALL_8;
        default:
            return OP_CALL_8;
    }
}

// The value the code has after a pointer of level 1 or more was followed once.
bool FollowPointer(Entry* e) {
    // A negative level counts as 1. The followed value lies at an address at run time, so addr
    // becomes true, which lets address-of take it again.
    int level = e->d.ptrLevel < 0 ? 1 : e->d.ptrLevel;
    e->addr = true;
    // Above level 1 the result is still a pointer, one level lower, and is loaded as 8 bytes. For
    // example, a level-3 entry becomes level 2.
    if (level > 1) {
        e->d.ptrLevel = level - 1;
        return EmitOk(OP_DEREF_8);
    }
    e->d.ptrLevel = 0;
    switch (e->d.vtype) {
        case VT_INT:
            e->d.kind = SK_VAR;
            e->d.size = 8;
            return EmitOk(OP_DEREF_INT);
        case VT_FLOAT:
            e->d.kind = SK_VAR;
            e->d.size = 8;
            return EmitOk(OP_DEREF_FLOAT);
        case VT_CHAR:
            e->d.kind = SK_VAR;
            e->d.size = 1;
            return EmitOk(OP_DEREF_CHAR);
        // No load is emitted here: the address left on the stack serves as the structure value,
        // and the kind SK_STRUCT lets member access accept it.
        case VT_STRUCT:
            e->d.kind = SK_STRUCT;
            return true;  // its address is the value
        case VT_FUNC:
            e->d.kind = SK_FUNC;
            return EmitOk(OP_DEREF_8);
        case VT_ARRAY:
            e->d.kind = SK_ARRAY;
            return EmitOk(OP_DEREF_8);
        default:
            e->d.kind = SK_VAR;
            return EmitOk(OP_DEREF_8);
    }
}

}  // namespace

// The function entry sits on top, with its written arguments directly below it. The steps are:
// fill empty arguments and left-out trailing arguments with defaults, type a generic return,
// convert each argument to its declaration, push descriptors for generic arguments, emit the call,
// and replace all these entries with the result.
bool CompileCall(ExecStackItem* item) {
    int n = item->argc;
    if (!Need(1)) return false;
    Entry* f = Top(0);
    // Rejects a value that is not a callable function: a function type definition, or a pointer or
    // string kind to a function at any level other than 1.
    if (f->d.vtype != VT_FUNC || f->d.fdef == nullptr || f->d.kind == SK_FUNCDEF ||
        ((f->d.kind == SK_POINTER || f->d.kind == SK_STRING) && f->d.ptrLevel != 1))
        return Fail(CE_EXPECT_FUNC);
    FuncDef* fd = f->d.fdef;
    // The count is capped so that the fixed arrays of MAX_FUNC_ARGS entries used below cannot be
    // overrun.
    int m = std::min(fd->argc, MAX_FUNC_ARGS);
    // When CompileMember has already put the structure's address in place for a Self argument, the
    // stack holds one more argument than was written. For example, 2 written arguments plus Self
    // give given = 3.
    bool self = f->selfPlaced && m > 0 && IsSelf(fd->args[0]);
    int given = n + (self ? 1 : 0);
    if (given > m) return Fail(CE_TOO_MANY_ARGS);
    if (!Need(given + 1)) return false;
    // This is the index of the first argument. For example, with g_depth 10 and given 3, the
    // arguments are at 6, 7 and 8, and the function is at 9.
    int base = g_depth - 1 - given;

    // Empty arguments take their defaults.
    for (int j = 0; j < given; ++j) {
        Entry* a = &g_stack[base + j];
        // A pushInstr of 0 or more marks an empty argument. Its already emitted push instruction
        // is rewritten in place to load the default, so no instruction or stack slot is added.
        if (a->pushInstr < 0) continue;
        const _Symbol* decl = fd->args[j];
        if (decl == nullptr || !(fd->flags[j] & FA_OPTIONAL)) return Fail(CE_EMPTY_ARG);
        Instruction& in = g_code.instructions[a->pushInstr];
        in.code = DefaultLoad(decl);
        in.operand = OpPtr(&decl->value);
        DefaultEntry(a, decl);
    }
    // Left-out trailing arguments take theirs too.
    int missing = m - given;
    // Every left-out argument is checked as optional before any default is emitted, so a failure
    // leaves no partial pushes behind.
    if (missing > 0) {
        for (int j = given; j < m; ++j)
            if (fd->args[j] == nullptr || !(fd->flags[j] & FA_OPTIONAL)) return Fail(CE_ARG_COUNT);
        for (int j = given; j < m; ++j) {
            // Each default is pushed above the function entry, so the function no longer sits on
            // top.
            if (!EmitOk(DefaultLoad(fd->args[j]), OpPtr(&fd->args[j]->value))) return false;
            Entry* e = Push();
            if (e == nullptr) return false;
            DefaultEntry(e, fd->args[j]);
        }
        // The gather with k = 1 over missing + 1 entries moves the function entry from the deepest
        // slot back to the top. For example, [F, d1, d2] becomes [d1, d2, F], which makes the
        // arguments contiguous from base.
        if (!EmitOk(OP_GATHER_TOP, OpInt(1), missing + 1)) return false;
        GatherEntries(&g_stack[g_depth - missing - 1], missing + 1, 1);
    }
    f = Top(0);

    // A generic return is typed from the arguments.
    PSymbol ret = fd->ret;
    // A void scalar return at level 0 is generic. Its value holds a type procedure, which is
    // called with code-owned copies of the argument descriptors and returns the descriptor of the
    // result.
    if ((ret.kind == SK_CONST || ret.kind == SK_VAR) && ret.vtype == VT_VOID && ret.ptrLevel == 0) {
        TypeProc tp = reinterpret_cast<TypeProc>(fd->ret.value.p);
        if (tp == nullptr) return Fail(CE_ARG_TYPE);
        PSymbol* descs[MAX_FUNC_ARGS];
        for (int j = 0; j < m; ++j) descs[j] = CodeDescriptor(&g_stack[base + j].d);
        PSymbol* r = tp(descs, m);
        if (r == nullptr) return Fail(CE_ARG_TYPE);
        // The procedure's descriptor is chained into the code's descriptor list, so it is kept as
        // long as the compiled code.
        r->chain = g_code.descriptors;
        g_code.descriptors = r;
        ret = *r;
    }

    // Each argument against its declaration, last to first.
    for (int k = 1; k <= m; ++k) {
        int j = m - k;
        Entry* a = &g_stack[base + j];
        const _Symbol* decl = fd->args[j];
        // Self and generic arguments are passed as they are, and so is any argument with no
        // declaration.
        if (decl == nullptr || IsSelf(decl) || IsGeneric(decl)) continue;
        switch (decl->kind) {
            case SK_ARRAY:
            case SK_FUNC:
            case SK_POINTER:
            case SK_STRING:
                // A scalar passed for a pointer-like parameter must be an int, which is converted
                // to a pointer in place. Other pointer-like values pass unchanged.
                if (IsScalar(a)) {
                    if (a->d.vtype != VT_INT) return Fail(CE_ARG_CONVERT);
                    if (!EmitOk(OP_CVTD_I2P, Value8{0}, k)) return false;
                } else if (a->d.kind == SK_STRUCT) {
                    ErrorPrint("cannot convert structure to a pointer");
                    return Fail(CE_ARG_TYPE);
                }
                break;
            case SK_STRUCT:
                // The callee reads the declared structure through the address it gets.
                if (a->d.kind != SK_STRUCT || a->d.size < decl->size) return Fail(CE_ARG_CONVERT);
                break;
            case SK_CONST:
            case SK_VAR: {
                // A void-typed scalar declaration that is neither Self nor generic accepts any
                // argument unchanged.
                if (decl->vtype == VT_VOID) break;
                if (!IsScalar(a)) return Fail(CE_ARG_TYPE);
                int dv = decl->vtype, av = a->d.vtype;
                int code = -1;
                // Identical types need no instruction. Only int from float or char, float from int
                // or char, and char from int are converted. Char from float, for example, leaves
                // code at -1 and is rejected.
                if (dv == av)
                    code = 0;
                else if (dv == VT_INT && av == VT_FLOAT)
                    code = OP_CVTD_F2I;
                else if (dv == VT_INT && av == VT_CHAR)
                    code = OP_CVTD_C2I;
                else if (dv == VT_FLOAT && av == VT_INT)
                    code = OP_CVTD_I2F;
                else if (dv == VT_FLOAT && av == VT_CHAR)
                    code = OP_CVTD_C2F;
                else if (dv == VT_CHAR && av == VT_INT)
                    code = OP_CVTD_I2C;
                if (code < 0) return Fail(CE_ARG_CONVERT);
                if (code > 0 && !EmitOk(code, Value8{0}, k)) return false;
                // The entry is retyped to the declaration so that the generic descriptors below
                // describe what the callee receives: 1 byte for char, 8 otherwise.
                a->d.vtype = dv;
                a->d.size = dv == VT_CHAR ? 1 : 8;
                break;
            }
            default:
                break;
        }
    }

    // Generic arguments travel with a descriptor of what was passed.
    int g = 0;
    for (int j = 0; j < m; ++j) {
        if (!IsGeneric(fd->args[j])) continue;
        Entry* a = &g_stack[base + j];
        // An open array, one whose count is 0 or less, gets its descriptor's count filled in at
        // run time. The aux is the distance from the new descriptor on top down to the argument.
        // For example, with the argument at index 5 and a depth of 9 after the push, the aux is 3.
        bool openArray = a->d.kind == SK_ARRAY && a->d.adef != nullptr && a->d.adef->count <= 0;
        PSymbol* desc = CodeDescriptor(&a->d);
        // Each descriptor is pushed as a pointer above the function entry and stays there until
        // the gather below.
        if (!EmitOk(OP_PUSH_PTR, OpPtr(desc))) return false;
        Entry* e = Push();
        if (e == nullptr) return false;
        e->d.kind = SK_POINTER;
        e->d.ptrLevel = 1;
        e->d.size = 8;
        ++g;
        if (openArray && !EmitOk(OP_VLA_DESC_COUNT, Value8{0}, (g_depth - 1) - (base + j))) return false;
    }
    if (g > 0) {
        // The gather moves the function entry from under the g descriptors back to the top: [F,
        // D1, D2] becomes [D1, D2, F]. The call then takes m + g slots.
        if (!EmitOk(OP_GATHER_TOP, OpInt(1), g + 1)) return false;
        GatherEntries(&g_stack[g_depth - g - 1], g + 1, 1);
    }

    int code = CallCode(ret);
    int temp = 0;
    Value8 operand{0};
    // A structure returned by value with a nonzero aux gets a temporaries slot to receive it. The
    // structure definition goes in the operand, and the slot index is packed above TEMP_SHIFT next
    // to the slot count.
    if ((code == OP_CALL_8 || code == OP_CALL_REF) && ret.aux != 0 && ret.kind == SK_STRUCT) {
        temp = NewTemp();
        if (temp == 0) return false;
        operand = OpPtr(ret.sdef);
    }
    int slots = m + g;
    if (!EmitOk(code, operand, slots | (temp << TEMP_SHIFT))) return false;

    // The arguments' temporaries are collected before Pop discards their entries. They are
    // released only after the call instruction, which has consumed the arguments.
    int argTemps[MAX_FUNC_ARGS + 1];
    int nt = 0;
    for (int j = 0; j < m; ++j)
        if (g_stack[base + j].temp != 0) argTemps[nt++] = g_stack[base + j].temp;
    // This pops every argument, every generic descriptor and the function entry.
    Pop(slots + 1);
    if (code != OP_CALL_VOID) {
        Entry* r = Push();
        if (r == nullptr) return false;
        CopyDescriptor(&r->d, &ret);
        r->d.notify = nullptr;
        r->temp = temp;
        r->addr = code == OP_CALL_REF;
    }
    // ReleaseTemps takes two slots per call. With an odd count, the last slot is paired with 0.
    for (int i = 0; i < nt; i += 2)
        if (!ReleaseTemps(argTemps[i], i + 1 < nt ? argTemps[i + 1] : 0)) return false;
    return true;
}

// The indexed value is on top, with the n index values below it. Each pass of the loop consumes
// indices from the top entry: a pointer takes one, an array takes up to its number of dimensions.
// The result replaces the consumed entries, and a path step is recorded, until no index is left.
bool CompileElement(ExecStackItem* item) {
    int n = item->argc;
    if (n < 1) return Fail(CE_TOO_MANY_INDICES);
    if (!Need(n + 1)) return false;
    int temps[MAX_INDICES];
    int nt = 0;
    for (int i = 0; i < n; ++i) {
        // Index i lies i entries above the deepest of the n indices. The array sits at g_depth -
        // 1.
        int at = g_depth - 1 - n + i;
        Entry* x = &g_stack[at];
        if (!IsScalar(x)) return Fail(CE_INDEX_TYPE);
        if (x->d.vtype == VT_CHAR) {
            // The aux is the index's distance from the top. For example, with n = 2, the first
            // index is at distance 2.
            if (!EmitOk(OP_CVTD_C2I, Value8{0}, g_depth - 1 - at)) return false;
            x->d.vtype = VT_INT;
        }
        if (x->d.vtype != VT_INT) return Fail(CE_INDEX_TYPE);
        // The indices' temporaries are released at the end, once the element code no longer needs
        // them. At most MAX_INDICES are kept.
        if (x->temp != 0 && nt < MAX_INDICES) temps[nt++] = x->temp;
    }
    int remaining = n;
    while (remaining > 0) {
        Entry* e = Top(0);
        int prevPath = e->path;
        const PSymbol* step = nullptr;
        if (e->d.kind == SK_POINTER || e->d.kind == SK_STRING) {
            if (remaining > 1) {
                // The first remaining index is rotated to sit directly under the pointer, and the
                // later ones move deeper. For example, [i1, i2, i3, P] becomes [i2, i3, i1, P].
                if (!EmitOk(OP_ROT_UNDER, OpInt(remaining - 1), remaining)) return false;
                RotateEntries(&g_stack[g_depth - 1 - remaining], remaining, remaining - 1);
            }
            // The step is 8 for a pointer to a pointer, and the pointee size otherwise. For
            // example, index 3 on an int pointer adds 3 times PointeeSize.
            if (!EmitOk(OP_ADD_IP, Value8{0}, e->d.ptrLevel > 1 ? 8 : PointeeSize(e))) return false;
            // The pointer's entry overwrites the index's entry, so two entries become the one
            // summed address. The entry then records no temporary, and FollowPointer loads the
            // element.
            Entry p = *e;
            Pop(1);
            *Top(0) = p;
            e = Top(0);
            e->temp = 0;
            if (!FollowPointer(e)) return false;
            --remaining;
        } else if (e->d.kind == SK_ARRAY ||
                   (e->d.kind == SK_STRUCT && e->d.sdef != nullptr && e->d.sdef->elemDef != nullptr)) {
            ArrayDef* def = ArrayDefOf(&e->d);
            if (def == nullptr || def->ndims < 1) return Fail(CE_ARRAY_SYMBOL);
            int dims = def->ndims;
            if (remaining > dims) {
                // When there are more indices than dimensions, the first dims indices are moved to
                // just under the array, and the rest stay deeper for later passes. For example,
                // with 3 indices and 2 dimensions, [i1, i2, i3, A] becomes [i3, i1, i2, A].
                if (!EmitOk(OP_ROT_UNDER, OpInt(remaining - dims), remaining)) return false;
                RotateEntries(&g_stack[g_depth - 1 - remaining], remaining, remaining - dims);
            }
            int use = std::min(remaining, dims);
            Entry result = *e;
            int baseTemp = e->temp;
            result.temp = 0;
            result.addr = true;
            result.selfPlaced = false;
            if (use == dims) {
                const _Symbol& el = def->element;
                int code;
                // A full set of indices reaches one element. Pointers and strings are loaded as 8
                // bytes, and int, float and char get typed loads. Structures, arrays and any other
                // element leave only their address through OP_ELEM_ADDR.
                if (el.kind == SK_POINTER || el.kind == SK_STRING) {
                    code = OP_ELEM_8;
                } else if (el.vtype == VT_FUNC) {
                    Printf("Arrays of functions not permitted\n");
                    return Fail(CE_ARRAY_VTYPE);
                } else if ((el.kind == SK_CONST || el.kind == SK_VAR) && el.vtype >= VT_INT && el.vtype <= VT_CHAR) {
                    code = el.vtype == VT_INT ? OP_ELEM_INT : el.vtype == VT_FLOAT ? OP_ELEM_FLOAT : OP_ELEM_CHAR;
                } else {
                    code = OP_ELEM_ADDR;
                }
                if (!EmitOk(code, OpPtr(def), use)) return false;
                CopyDescriptor(&result.d, &el);
                result.d.notify = el.notify;
                if (code == OP_ELEM_ADDR) {
                    if (el.vtype == VT_STRUCT)
                        result.d.kind = SK_STRUCT;
                    else if (el.vtype == VT_ARRAY)
                        result.d.kind = SK_ARRAY;
                } else if (code != OP_ELEM_8 && result.d.kind != SK_CONST) {
                    result.d.kind = SK_VAR;
                }
                step = &def->element;
            } else {
                // Fewer indices than dimensions: a sub-array whose address lives in a cell of the code.
                if (DereferenceArray(&result.d, use) < 0) return Fail(CE_ARRAY_SYMBOL);
                if (result.d.kind == SK_ARRAY) {
                    result.d.adef->owner = nullptr;
                    OwnArrayDef(result.d.adef);
                } else {
                    result.d.sdef->owner = nullptr;
                    result.d.sdef->elemDef->owner = nullptr;
                    OwnArrayDef(result.d.sdef->elemDef);
                    OwnStructDef(result.d.sdef);
                }
                void* cell = CodeCell(8);
                if (cell == nullptr) return Fail(CE_OUT_OF_MEMORY);
                if (!EmitOk(OP_ELEM_ADDR, OpPtr(def), use) || !EmitOk(OP_STORE_CELL, OpPtr(cell))) return false;
                result.d.notify = nullptr;
            }
            // An element that stays an address keeps the temporary it lies in alive.
            if (baseTemp != 0) {
                bool inside = result.d.kind == SK_STRUCT || result.d.kind == SK_ARRAY;
                if (inside)
                    result.temp = baseTemp;
                else if (nt < MAX_INDICES)
                    temps[nt++] = baseTemp;
            }
            // The consumed indices are popped and the entry left on top is overwritten, so use + 1
            // entries become one.
            Pop(use);
            *Top(0) = result;
            remaining -= use;
        } else {
            return Fail(CE_ARRAY_SYMBOL);
        }
        Entry* r = Top(0);
        // Each pass adds an element step linked to the base's previous path.
        r->path = NewPath(3, step, prevPath);
        if (r->path < 0) return false;
    }
    for (int i = 0; i < nt; i += 2)
        if (!ReleaseTemps(temps[i], i + 1 < nt ? temps[i + 1] : 0)) return false;
    return true;
}

// A '.' needs a structure value. A '->' needs a pointer or string kind to a structure at level 1.
// The field is found by name, its offset is added to the address, and the field's value is loaded
// unless it stays an address.
bool CompileMember(ExecStackItem* item) {
    if (!Need(1)) return false;
    Entry* e = Top(0);
    bool arrow = item->op == EO_ARROW;
    if (arrow) {
        if ((e->d.kind != SK_POINTER && e->d.kind != SK_STRING) || e->d.vtype != VT_STRUCT || e->d.ptrLevel != 1)
            return Fail(CE_PTR_FIELD_NON_STRUCT);
    } else if (e->d.kind != SK_STRUCT) {
        return Fail(CE_FIELD_NON_STRUCT);
    }
    StructDef* sd = e->d.sdef;
    if (sd == nullptr || item->text == nullptr) return Fail(CE_NO_FIELD);
    int fi = -1;
    // The field search is capped at MAX_STRUCT_FIELDS and skips empty field slots.
    for (int i = 0; i < sd->nfields && i < MAX_STRUCT_FIELDS; ++i)
        if (sd->fields[i] != nullptr && symstrcmp(sd->fields[i]->name, item->text) == 0) {
            fi = i;
            break;
        }
    if (fi < 0) return Fail(CE_NO_FIELD);
    const _Symbol* field = sd->fields[fi];
    int offset = sd->offsets[fi];
    int prevPath = e->path;

    // A method called through the structure gets the structure's address as its Self argument.
    ExecStackItem* next = item->next;
    bool self = false;
    // When the member is a function with a Self first argument and the next item calls it, the
    // structure's address is duplicated and rotated below the call's arguments so that it becomes
    // the first argument. For example, [a1, a2, S, S'] becomes [S', a1, a2, S]. CompileCall then
    // counts S' through selfPlaced.
    if (next != nullptr && next->kind == IK_CALL && field->vtype == VT_FUNC && field->fdef != nullptr &&
        field->fdef->argc > 0 && IsSelf(field->fdef->args[0])) {
        int argc = next->argc;
        if (!Need(argc + 1)) return false;
        if (!EmitOk(OP_DUP)) return false;
        Entry* dup = Push();
        if (dup == nullptr) return false;
        *dup = *Top(1);
        Top(1)->temp = 0;  // the Self copy carries the value to the call, which releases it
        if (!EmitOk(OP_ROT_TOP, OpInt(1), argc + 2)) return false;
        RotateEntries(&g_stack[g_depth - argc - 2], argc + 2, 1);
        self = true;
        e = Top(0);
    }

    // The field's address is the structure's address plus the field's offset.
    if (!EmitOk(OP_PUSH_INT, OpInt(offset)) || !EmitOk(OP_ADD_PI, Value8{0}, 1)) return false;
    Entry r{};
    CopyDescriptor(&r.d, field);
    r.temp = 0;
    r.pushInstr = -1;
    r.addr = true;
    // For a double-pointer field at position 2 or later, an OP_DBPTR is emitted with the offset
    // measured from the first field's offset, and the member is then treated as a plain pointer.
    if (field->kind == SK_DBPOINTER && fi >= 2) {
        if (!EmitOk(OP_DBPTR, OpInt(offset - sd->offsets[0]))) return false;
        r.d.kind = SK_POINTER;
    }
    // An open array field holds a pointer, which is loaded. Pointer-like fields load 8 bytes, and
    // scalars get typed loads. Structures and fixed arrays stay addresses with no load.
    int load = -1;
    switch (field->kind) {
        case SK_ARRAY:
            if (field->adef != nullptr && field->adef->count <= 0)
                load = OP_DEREF_8;
            else
                r.addr = false;  // a fixed array lies in the structure: its value is its address
            break;
        case SK_FUNC:
        case SK_POINTER:
        case SK_STRING:
        case SK_DBPOINTER:
            load = OP_DEREF_8;
            break;
        case SK_CONST:
        case SK_VAR:
            load = field->vtype == VT_INT     ? OP_DEREF_INT
                   : field->vtype == VT_FLOAT ? OP_DEREF_FLOAT
                   : field->vtype == VT_CHAR  ? OP_DEREF_CHAR
                                              : OP_DEREF_8;
            break;
        default:
            break;  // structures stay addresses
    }
    if (load >= 0 && !EmitOk(load)) return false;
    r.selfPlaced = self;
    // The step is '->' for the arrow and '.' otherwise, and it names the field.
    r.path = NewPath(arrow ? 2 : 1, field, prevPath);
    if (r.path < 0) return false;
    // When no load happened, the member lies inside the structure's temporary, which must outlive
    // it. A loaded value no longer needs the temporary, so it is released.
    int t = e->temp;
    *e = r;
    if (load < 0) {
        e->temp = t;  // the member lies inside the temporary: it lives as long as the member's value
        return true;
    }
    return ReleaseTemps(t, 0);
}

// Dereferencing an array yields its first element, loaded by its type. Dereferencing a pointer or
// string follows it once through FollowPointer. Anything else is rejected.
bool CompileDereference() {
    if (!Need(1)) return false;
    Entry* e = Top(0);
    int prevPath = e->path;
    if (e->d.kind == SK_ARRAY) {
        const ArrayDef* def = e->d.adef;
        if (def == nullptr) return Fail(CE_DEREF);
        const _Symbol& el = def->element;
        int load = -1;
        if ((el.kind == SK_CONST || el.kind == SK_VAR) && el.vtype >= VT_INT && el.vtype <= VT_CHAR)
            load = el.vtype == VT_INT ? OP_DEREF_INT : el.vtype == VT_FLOAT ? OP_DEREF_FLOAT : OP_DEREF_CHAR;
        else if (el.kind == SK_FUNC || el.kind == SK_POINTER || el.kind == SK_STRING)
            load = OP_DEREF_8;
        if (load >= 0 && !EmitOk(load)) return false;
        CopyDescriptor(&e->d, &el);
        // An element that is not loaded stays an address: a structure becomes SK_STRUCT and an
        // array becomes SK_ARRAY, while other elements keep their own kind.
        if (load < 0) e->d.kind = el.vtype == VT_STRUCT ? SK_STRUCT : el.vtype == VT_ARRAY ? SK_ARRAY : el.kind;
        e->addr = true;
    } else if (e->d.kind == SK_POINTER || e->d.kind == SK_STRING) {
        if (!FollowPointer(e)) return false;
    } else {
        return Fail(CE_DEREF);
    }
    e->path = NewPath(4, nullptr, prevPath);
    return e->path >= 0;
}

// A structure value is already an address, so it only becomes a level-1 pointer to a structure and
// no instruction is emitted. Every other accepted kind needs an lvalue address and emits
// OP_ADDR_OF.
bool CompileAddressOf() {
    if (!Need(1)) return false;
    Entry* e = Top(0);
    // The notifier is made from the pointee's link before any change, and it is attached to the
    // result at the end.
    Notifier* tmp = TemporaryNotifier(e->d.notify);
    if (tmp == nullptr) return false;
    int prevPath = e->path;
    switch (e->d.kind) {
        case SK_STRUCT:
            e->d.kind = SK_POINTER;
            e->d.vtype = VT_STRUCT;
            e->d.ptrLevel = 1;
            break;
        case SK_CONST:
        case SK_VAR:
        case SK_FUNC:
        case SK_POINTER:
        case SK_STRING:
        case SK_ARRAY:
            if (!e->addr) return Fail(CE_ADDR_CONST);
            if (!EmitOk(OP_ADDR_OF)) return false;
            if (e->d.kind == SK_ARRAY) {
                e->d.kind = SK_POINTER;
                e->d.vtype = VT_ARRAY;
                e->d.ptrLevel = 1;
            } else if (e->d.kind == SK_FUNC) {
                e->d.kind = SK_POINTER;
                e->d.vtype = VT_FUNC;
                e->d.ptrLevel = 1;
            } else {
                if (e->d.kind != SK_STRING) e->d.kind = SK_POINTER;
                // A scalar or pointer gains one level, with a negative level counting as 1. For
                // example, an int at level 0 becomes level 1, and a level-1 pointer becomes level
                // 2. A string kind stays a string.
                e->d.ptrLevel = (e->d.ptrLevel < 0 ? 1 : e->d.ptrLevel) + 1;
            }
            break;
        default:
            return Fail(CE_ADDR_CONST);
    }
    e->d.notify = tmp;
    // The address is a computed value, not an lvalue, so taking its address again fails.
    e->addr = false;
    e->path = NewPath(5, nullptr, prevPath);
    return e->path >= 0;
}

}  // namespace cc
}  // namespace interp
