// Assignment: compiling stores of single values, arrays, structures and constant arrays, the
// notifier code around them, the run-time constant-array assignment, and the notifier records
// with their attachment and calling.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "interp/compile_internal.h"
#include "interp/diag.h"
#include "interp/exec.h"
#include "interp/pool.h"

namespace interp {

namespace {
// CreateCPNotify takes records from this pool and FreeNotify returns them.
Pool<Notifier, 100> g_notifierPool("malloc failed in CreateNotifiers()");
bool HasCallbackRecord(const Notifier* n) { return n != nullptr && n->callback != nullptr; }

// A record owns the frame it made to wrap a C procedure; a script function's frame belongs to
// its symbol.
void ReleaseCallback(Notifier* record) {
    // Clearing both fields leaves the record without a callback, so HasCallbackRecord reports
    // false until a new one is set.
    if (record->ownsCallback) delete record->callback;
    record->callback = nullptr;
    record->ownsCallback = 0;
}
}  // namespace

Notifier* CreateCPNotify() { return g_notifierPool.Get(); }
// A null record is ignored; an owned callback frame is deleted before the record goes back to the
// pool.
void FreeNotify(Notifier* record) {
    if (record == nullptr) return;
    ReleaseCallback(record);
    g_notifierPool.Put(record);
}

namespace cc {

namespace {

// Compile-time state: g_tmpNotify is a fixed array handed out by TemporaryNotifier, and g_nstack
// holds the records of aggregates being filled from constant arrays, innermost on top;
// ResetNotifierState empties both.
Notifier g_tmpNotify[MAX_TMP_NOTIFIERS];
int g_ntmpNotify = 0;
Notifier* g_nstack[MAX_NESTED_ASSIGN];
int g_ndepth = 0;

bool HasCallback(const Notifier* n) { return n != nullptr && n->callback != nullptr; }

// The record whose callback a store to the target fires: the target's own, else that of the
// structure or array it lies in, else the one the pointer it was reached through addresses.
Notifier* TargetNotifier(const Entry* t) {
    // Walks the target's path steps from the last toward the first. Steps of kinds 1 and 3 pass
    // the search outward; a kind-2 step answers from the step before it, taking the pointee record
    // of that step's symbol; any other kind ends the walk. With nothing found, the innermost
    // record on g_nstack is used, or null.
    for (int p = t->path; p >= 0; p = g_paths[p].prev) {
        const PathStep& s = g_paths[p];
        if (s.sym != nullptr && HasCallback(s.sym->notify)) return s.sym->notify;
        if (s.kind == 2) {
            const PathStep* ptr = s.prev >= 0 ? &g_paths[s.prev] : nullptr;
            Notifier* own = ptr != nullptr && ptr->sym != nullptr ? ptr->sym->notify : nullptr;
            Notifier* pointee = own != nullptr ? own->pointee : nullptr;
            return HasCallback(pointee) ? pointee : nullptr;
        }
        if (s.kind != 1 && s.kind != 3) break;
    }
    return g_ndepth > 0 ? g_nstack[g_ndepth - 1] : nullptr;
}

bool PushNotifier(Notifier* n) {
    // Nesting deeper than MAX_NESTED_ASSIGN is the compile error CE_NESTED_ASSIGN.
    if (g_ndepth >= MAX_NESTED_ASSIGN) return Fail(CE_NESTED_ASSIGN);
    g_nstack[g_ndepth++] = n;
    return true;
}
void PopNotifier() {
    if (g_ndepth > 0) --g_ndepth;
}

// aux of 44: bit 0 the top entry (else the one below), bit 1 its value (else its address),
// bits 8-31 a signed byte offset.
bool EmitNotifyPush(const Notifier* n, int flags, int offset = 0) {
    // Records without a callback emit nothing, so stores to targets without notifiers cost no
    // instructions. E.g. flags 2 with offset 24 gives aux 2 | (24 << 8) = 6146.
    if (!HasCallback(n)) return true;
    return EmitOk(OP_NOTIFY_PUSH, OpPtr(n->owner), flags | (offset << 8));
}
// The call instruction carries the callback frame and the record's id; since push and call test
// the same condition, each emitted push has its call.
bool EmitNotifyCall(const Notifier* n) {
    if (!HasCallback(n)) return true;
    return EmitOk(OP_NOTIFY_CALL, OpPtr(n->callback), n->id);
}

// The store instruction for a target and a source, or a compile error.
int StoreCode(const PSymbol& t, const PSymbol& s) {
    // Returns an opcode, or a compile error code negated; e.g. an int target with a float source
    // gives OP_ASSIGN_IF, a char target with a float source -CE_ASSIGN_INCOMPATIBLE. A scalar
    // target takes a function, pointer or string only when it is an int.
    int tk = t.kind, sk = s.kind;
    if (tk == SK_CONST || tk == SK_VAR) {
        if (sk == SK_CONST || sk == SK_VAR) {
            int tv = t.vtype, sv = s.vtype;
            if (tv == VT_INT)
                return sv == VT_INT     ? OP_ASSIGN_II
                       : sv == VT_FLOAT ? OP_ASSIGN_IF
                       : sv == VT_CHAR  ? OP_ASSIGN_IC
                                        : -CE_ASSIGN_INCOMPATIBLE;
            if (tv == VT_FLOAT)
                return sv == VT_INT     ? OP_ASSIGN_FI
                       : sv == VT_FLOAT ? OP_ASSIGN_FF
                       : sv == VT_CHAR  ? OP_ASSIGN_FC
                                        : -CE_ASSIGN_INCOMPATIBLE;
            if (tv == VT_CHAR)
                return sv == VT_INT ? OP_ASSIGN_CI : sv == VT_CHAR ? OP_ASSIGN_CC : -CE_ASSIGN_INCOMPATIBLE;
            return -CE_ASSIGN_INCOMPATIBLE;
        }
        if (sk == SK_FUNC || sk == SK_POINTER || sk == SK_STRING)
            return t.vtype == VT_INT ? OP_ASSIGN_PTR_INT : -CE_ASSIGN_PTR_TO_SCALAR;
        if (sk == SK_STRUCT) return -CE_ASSIGN_STRUCT_TO_PARAM;
        return -CE_ASSIGN_UNKNOWN_TO_PARAM;
    }
    // Pointer-like targets take the same kind, arrays, functions, pointers and strings for each
    // other, or an int through OP_ASSIGN_INT_PTR.
    if (tk == SK_FUNC || tk == SK_POINTER || tk == SK_STRING) {
        if (sk == tk || sk == SK_ARRAY || sk == SK_FUNC || (tk == SK_POINTER && sk == SK_STRING) ||
            (tk == SK_STRING && sk == SK_POINTER))
            return OP_ASSIGN_PTR;
        if ((sk == SK_CONST || sk == SK_VAR) && s.vtype == VT_INT) return OP_ASSIGN_INT_PTR;
        return -CE_ASSIGN_UNKNOWN_TO_PTR;
    }
    return -CE_ASSIGN_TO_UNKNOWN;
}

// named: the target's address is on the address stack, the target below the source.
// Otherwise the target's value is the address and lies below the source.
bool AssignSingle(const PSymbol& t, const PSymbol& s, bool named, const Notifier* rec) {
    // An incompatible pair fails before anything is emitted. The notifier push comes before the
    // store, while the target is still below the source, with flag 0 or 2 picking its address or
    // its value; the call follows the store.
    int code = StoreCode(t, s);
    if (code < 0) return Fail(-code);
    if (!EmitNotifyPush(rec, named ? 0 : 2)) return false;
    if (named ? !EmitOk(code) : !EmitOk(OP_ASSIGN_THROUGH, Value8{0}, code)) return false;
    return EmitNotifyCall(rec);
}

int ElementSize(const ArrayDef* def) { return ArrayElementSize(def); }

// Element descriptors must agree in kind, value type, size and pointer level; lengths are compared
// by the callers.
bool SameElements(const ArrayDef* a, const ArrayDef* b) {
    return a->element.kind == b->element.kind && a->element.vtype == b->element.vtype &&
           ElementSize(a) == ElementSize(b) && a->element.ptrLevel == b->element.ptrLevel;
}

// Notifier calls for every field of a structure that is copied whole.
void CollectFieldNotifiers(const StructDef* def, int base, std::vector<std::pair<const Notifier*, int>>& out,
                           int depth) {
    // Gathers each field's notifier with its byte offset from the outermost structure's start,
    // recursing into nested structures up to depth 16; e.g. a field at 8 inside a structure field
    // at 16 is listed at 24. A fixed-length array field contributes its element notifier once, at
    // the array's offset.
    if (def == nullptr || depth > 16) return;
    for (int i = 0; i < def->nfields && i < MAX_STRUCT_FIELDS; ++i) {
        const _Symbol* f = def->fields[i];
        if (f == nullptr) continue;
        int off = base + def->offsets[i];
        if (HasCallback(f->notify)) out.push_back({f->notify, off});
        if (f->kind == SK_STRUCT)
            CollectFieldNotifiers(f->sdef, off, out, depth + 1);
        else if (f->kind == SK_ARRAY && f->adef != nullptr && f->adef->count > 0 &&
                 HasCallback(f->adef->element.notify))
            out.push_back({f->adef->element.notify, off});
    }
}

// Whole-structure copy: the target's address is the value of the entry below the source.
bool CopyStructure(const StructDef* td, int size, const Notifier* rec) {
    // Pushes the target's record, then each field's in field order, copies size bytes, then calls
    // the fields' records in reverse order and the target's record last.
    std::vector<std::pair<const Notifier*, int>> fields;
    CollectFieldNotifiers(td, 0, fields, 0);
    if (!EmitNotifyPush(rec, 2)) return false;
    for (const auto& f : fields)
        if (!EmitNotifyPush(f.first, 2, f.second)) return false;
    if (!EmitOk(OP_COPY_BLOCK, Value8{0}, size)) return false;
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (!EmitNotifyCall(it->first)) return false;
    return EmitNotifyCall(rec);
}

// A source may be larger than the target, but the target's fields must match the source's first
// fields one for one in offset, kind, value type and size. An array-like structure, with an
// element definition and no fields, cannot be the source.
bool CheckStructCopy(const StructDef* td, const StructDef* sd) {
    if (sd == nullptr || td == nullptr) return Fail(CE_ASSIGN_UNKNOWN_TO_STRUCT);
    if (sd->elemDef != nullptr && sd->nfields == 0) return Fail(CE_ASSIGN_ARRAY_TO_STRUCT);
    if (sd->nfields < td->nfields) return Fail(CE_ASSIGN_SMALL_STRUCT);
    for (int i = 0; i < td->nfields && i < MAX_STRUCT_FIELDS; ++i) {
        const _Symbol* a = td->fields[i];
        const _Symbol* b = sd->fields[i];
        if (a == nullptr || b == nullptr || td->offsets[i] != sd->offsets[i] || a->kind != b->kind ||
            a->vtype != b->vtype || a->size != b->size)
            return Fail(CE_ASSIGN_STRUCT_FIELDS);
    }
    if (sd->size < td->size) return Fail(CE_ASSIGN_STRUCT_FIELDS);  // never read past the source
    return true;
}

// ---- constant arrays on the compile stack ----

std::vector<int> Members(int ca) {
    // Returns the stack indices of a constant array's members, first member first. The entry at ca
    // holds the member count, members lie below it, and a nested constant array covers its whole
    // group. E.g. with entries 1, 2, 3, CA(2), 4, CA(3) at indices 0 to 5, Members(5) takes 4,
    // then CA(2) at 3 whose group starts at 1, then 0, giving {0, 3, 4}.
    std::vector<int> m;
    int64_t count = g_stack[ca].d.value.i;
    int idx = ca - 1;
    for (int64_t c = 0; c < count && idx >= 0; ++c) {
        m.push_back(idx);
        idx = g_stack[idx].d.kind == SK_CARRAY ? CArrayGroupStart(idx) - 1 : idx - 1;
    }
    std::reverse(m.begin(), m.end());
    return m;
}

// Declared ahead because AssignMember and these two call each other for nested constant arrays.
bool AssignArrayFromCArray(const ArrayDef* def, int ca, const Notifier* rec);
bool AssignStructFromCArray(const StructDef* def, int ca, const Notifier* rec);

// One member into the place whose address is on top of the stack, its runtime values below.
bool AssignMember(const _Symbol& target, int member, const Notifier* rec) {
    // A member's own field or element notifier, if it has a callback, takes precedence over the
    // one passed in. For single values OP_SWAP puts the address below the value so AssignSingle's
    // unnamed form applies.
    const Entry* m = &g_stack[member];
    const Notifier* own = HasCallback(target.notify) ? target.notify : rec;
    switch (target.kind) {
        case SK_CONST:
        case SK_VAR:
        case SK_FUNC:
        case SK_POINTER:
        case SK_STRING:
            if (!EmitOk(OP_SWAP)) return false;
            return AssignSingle(target, m->d, false, own);
        case SK_STRUCT:
            if (m->d.kind == SK_CARRAY) return AssignStructFromCArray(target.sdef, member, own);
            if (m->d.kind != SK_STRUCT) return Fail(CE_ASSIGN_UNKNOWN_TO_STRUCT);
            if (!CheckStructCopy(target.sdef, m->d.sdef)) return false;
            if (!EmitOk(OP_SWAP)) return false;
            return CopyStructure(target.sdef, target.size, own);
        case SK_ARRAY: {
            const ArrayDef* ad = target.adef;
            if (ad == nullptr) return Fail(CE_ASSIGN_ARRAY_VTYPE);
            if (m->d.kind == SK_CARRAY) {
                if (ad->count > 0) return AssignArrayFromCArray(ad, member, own);
                // A variable-length place: storage first, then the elements, then the place again.
                int n = static_cast<int>(g_stack[member].d.value.i);
                if (!EmitOk(OP_VLA_ALLOC_VALUE, OpInt(ElementSize(ad)), n) || !EmitOk(OP_DEREF_8)) return false;
                if (!AssignArrayFromCArray(ad, member, own)) return false;
                return EmitOk(OP_ADDR_OF);
            }
            if (m->d.kind != SK_ARRAY || m->d.adef == nullptr) return Fail(CE_ASSIGN_UNKNOWN_TO_ARRAY);
            // Copying an array member needs a fixed-length target with matching elements and an
            // equal length; the bytes then go over in one block.
            if (ad->count <= 0 || !SameElements(ad, m->d.adef)) return Fail(CE_ASSIGN_ARRAY_TYPES);
            if (m->d.adef->count != ad->count) return Fail(CE_ASSIGN_ARRAY_LENGTHS);
            if (!EmitOk(OP_SWAP) || !EmitNotifyPush(own, 2)) return false;
            if (!EmitOk(OP_COPY_BLOCK, Value8{0}, ad->count * ElementSize(ad))) return false;
            return EmitNotifyCall(own);
        }
        default:
            return Fail(CE_ASSIGN_ARRAY_VTYPE);
    }
}

bool AssignArrayFromCArray(const ArrayDef* def, int ca, const Notifier* rec) {
    // The address on top first moves to the last element, then back one element after each member,
    // so members are stored last to first and the address ends at element 0. E.g. 3 members of 8
    // bytes: +16, store member 2, -8, store member 1, -8, store member 0. Fewer members than a
    // fixed length leave the other elements unwritten; more is an error.
    std::vector<int> members = Members(ca);
    int n = static_cast<int>(members.size());
    if (n == 0) return true;
    if (def->count > 0 && def->count < n) return Fail(CE_ASSIGN_CARRAY_FIELDS);
    const _Symbol& el = def->element;
    if (el.kind < SK_CONST || el.kind > SK_STRING) return Fail(CE_ASSIGN_ARRAY_VTYPE);
    int es = ElementSize(def);
    if (!PushNotifier(const_cast<Notifier*>(rec))) return false;
    if (!EmitOk(OP_PUSH_INT, OpInt(n - 1)) || !EmitOk(OP_ADD_PI, Value8{0}, es)) return false;
    for (int i = n - 1; i >= 0; --i) {
        // Only element 0 carries the target's notifier, so it fires once.
        if (!AssignMember(el, members[static_cast<size_t>(i)], i == 0 ? rec : nullptr)) return false;
        if (i > 0 && (!EmitOk(OP_PUSH_INT, OpInt(-1)) || !EmitOk(OP_ADD_PI, Value8{0}, es))) return false;
    }
    PopNotifier();
    return true;
}

bool AssignStructFromCArray(const StructDef* def, int ca, const Notifier* rec) {
    // An array-like structure is filled as its element array. Fields are filled from the last
    // member back, moving the address by the difference of offsets in one-byte steps; e.g. offsets
    // 0, 8 and 16: +16, field 2, -8, field 1, -8, field 0. Fields beyond the members are left as
    // they are.
    if (def == nullptr) return Fail(CE_ASSIGN_UNKNOWN_TO_STRUCT);
    if (def->elemDef != nullptr && def->nfields == 0) return AssignArrayFromCArray(def->elemDef, ca, rec);
    std::vector<int> members = Members(ca);
    int n = static_cast<int>(members.size());
    if (n == 0) return true;
    if (def->nfields < n) return Fail(CE_ASSIGN_CARRAY_FIELDS);
    if (!PushNotifier(const_cast<Notifier*>(rec))) return false;
    int cur = 0;
    for (int i = n - 1; i >= 0; --i) {
        const _Symbol* f = def->fields[i];
        if (f == nullptr || f->kind < SK_CONST || f->kind > SK_STRING) return Fail(CE_ASSIGN_STRUCT_UNDEF_FIELD);
        int off = def->offsets[i];
        if (!EmitOk(OP_PUSH_INT, OpInt(off - cur)) || !EmitOk(OP_ADD_PI, Value8{0}, 1)) return false;
        cur = off;
        if (!AssignMember(*f, members[static_cast<size_t>(i)], i == 0 ? rec : nullptr)) return false;
    }
    // The address is brought back to the structure's start when field 0 does not lie at offset 0.
    if (cur != 0 && (!EmitOk(OP_PUSH_INT, OpInt(-cur)) || !EmitOk(OP_ADD_PI, Value8{0}, 1))) return false;
    PopNotifier();
    return true;
}

// ---- named targets ----

bool AssignArrayNamed(Entry* t, Entry* s, const Notifier* rec) {
    // Arrays are taken from arrays, from array-like structures and, for open targets only, from
    // pointers and strings, for which OP_VLA_ALLOC_BELOW precedes the pointer store.
    const ArrayDef* td = t->d.adef;
    if (td == nullptr) return Fail(CE_ASSIGN_ARRAY_VTYPE);
    const ArrayDef* sd = nullptr;
    if (s->d.kind == SK_ARRAY) {
        sd = s->d.adef;
    } else if (s->d.kind == SK_STRUCT) {
        if (s->d.sdef == nullptr || s->d.sdef->elemDef == nullptr) return Fail(CE_ASSIGN_STRUCT_TO_ARRAY);
        sd = s->d.sdef->elemDef;
    } else if (s->d.kind == SK_POINTER || s->d.kind == SK_STRING) {
        if (td->count > 0) return Fail(CE_ASSIGN_UNKNOWN_TO_ARRAY);
        if (!EmitNotifyPush(rec, 0)) return false;
        if (!EmitOk(OP_VLA_ALLOC_BELOW, OpInt(ElementSize(td)), 0) || !EmitOk(OP_ASSIGN_PTR)) return false;
        return EmitNotifyCall(rec);
    } else {
        return Fail(CE_ASSIGN_UNKNOWN_TO_ARRAY);
    }
    if (sd == nullptr) return Fail(CE_ASSIGN_UNKNOWN_TO_ARRAY);
    // A fixed target is copied bytewise after element layout and length checks.
    if (td->count > 0) {
        if (!SameElements(td, sd)) return Fail(CE_ASSIGN_ARRAY_TYPES);
        if (sd->count != td->count) return Fail(CE_ASSIGN_ARRAY_LENGTHS);
        if (!EmitNotifyPush(rec, 2)) return false;
        if (!EmitOk(OP_COPY_BLOCK, Value8{0}, td->count * ElementSize(td))) return false;
        return EmitNotifyCall(rec);
    }
    // A variable-length target comes to share the source's elements.
    if (s->d.kind != SK_ARRAY) return Fail(CE_ASSIGN_UNKNOWN_TO_ARRAY);
    int tes = ElementSize(td), ses = ElementSize(sd);
    if (tes <= 0 || ses <= 0) return Fail(CE_ASSIGN_ARRAY_VTYPE);
    if (!EmitNotifyPush(rec, 0)) return false;
    // The new count is in target elements: an open source's count is converted at run time, a
    // fixed one here; e.g. 4 elements of 8 bytes into a target of 1-byte elements gives 32. A
    // remainder of the division is dropped.
    if (sd->count <= 0) {
        if (!EmitOk(OP_VLA_SHARE_COUNT, OpInt(ses), tes)) return false;
    } else {
        if (!EmitOk(OP_VLA_SET_COUNT, OpInt(static_cast<int64_t>(sd->count) * ses / tes), 1)) return false;
    }
    if (!EmitOk(OP_ASSIGN_PTR)) return false;
    return EmitNotifyCall(rec);
}

// An overloaded assign is tested first when assignTest exists, then emitted with the target
// definition, a descriptor of the source and the function; OP_CLASS_ASSIGN receives the source's
// temporary, so sourceTempReleased tells CompileAssign not to release it again. An array-like
// target is handled as its element array; otherwise the structure is copied whole after
// CheckStructCopy.
bool AssignStructNamed(Entry* t, Entry* s, const Notifier* rec, bool* sourceTempReleased) {
    StructDef* td = t->d.sdef;
    if (td == nullptr) return Fail(CE_ASSIGN_UNKNOWN_TO_STRUCT);
    Overloads* ov = td->overloads;
    if (ov != nullptr && ov->assign != nullptr) {
        if (ov->assignTest != nullptr && !ov->assignTest(td, &s->d)) return Fail(CE_ASSIGN_BAD);
        PSymbol* sd = CodeDescriptor(&s->d);
        if (!EmitNotifyPush(rec, 2)) return false;
        if (!EmitOk(OP_PUSH_PTR, OpPtr(td)) || !EmitOk(OP_PUSH_PTR, OpPtr(sd)) ||
            !EmitOk(OP_PUSH_PTR, OpPtr(reinterpret_cast<void*>(ov->assign))) ||
            !EmitOk(OP_CLASS_ASSIGN, Value8{0}, s->temp))
            return false;
        *sourceTempReleased = true;
        return EmitNotifyCall(rec);
    }
    if (td->elemDef != nullptr && td->nfields == 0) {
        Entry tt = *t;
        tt.d.kind = SK_ARRAY;
        tt.d.adef = td->elemDef;
        return AssignArrayNamed(&tt, s, rec);
    }
    if (s->d.kind != SK_STRUCT) return Fail(CE_ASSIGN_UNKNOWN_TO_STRUCT);
    if (!CheckStructCopy(td, s->d.sdef)) return false;
    return CopyStructure(td, td->size, rec);
}

}  // namespace

// Hands out the next cleared slot of g_tmpNotify with only pointee set; slots are reused after
// ResetNotifierState, so a returned record is valid until then. Running out is the compile error
// CE_TMP_NOTIFIERS.
Notifier* TemporaryNotifier(Notifier* pointee) {
    if (g_ntmpNotify >= MAX_TMP_NOTIFIERS) {
        Fail(CE_TMP_NOTIFIERS);
        return nullptr;
    }
    Notifier* n = &g_tmpNotify[g_ntmpNotify++];
    *n = Notifier{};
    n->pointee = pointee;
    return n;
}

void ResetNotifierState() {
    g_ntmpNotify = 0;
    g_ndepth = 0;
}

// Returns the lowest stack index of the group that ends with the constant array at ca, recursing
// over nested groups; in the Members example CArrayGroupStart(5) is 0 and CArrayGroupStart(3) is
// 1.
int CArrayGroupStart(int ca) {
    int64_t count = g_stack[ca].d.value.i;
    int idx = ca - 1;
    for (int64_t c = 0; c < count && idx >= 0; ++c)
        idx = g_stack[idx].d.kind == SK_CARRAY ? CArrayGroupStart(idx) - 1 : idx - 1;
    return idx + 1;
}

// Counts the group's entries other than nested constant-array markers, which are the values
// present at run time; 4 in the Members example.
int CArrayScalarCount(int ca) {
    int start = CArrayGroupStart(ca);
    int n = 0;
    for (int i = start; i < ca; ++i)
        if (g_stack[i].d.kind != SK_CARRAY) ++n;
    return n;
}

// Two shapes: with a constant array on top, the target is the entry just below its group and the
// group is compiled member by member; otherwise the target is Top(1) and the source Top(0).
// Constant targets are rejected in both.
bool CompileAssign() {
    if (!Need(2)) return false;
    Entry* s = Top(0);
    if (s->d.kind == SK_CARRAY) {
        int ca = g_depth - 1;
        int start = CArrayGroupStart(ca);
        if (start < 1) return Fail(CE_EMPTY_STACK);
        int ti = start - 1;
        Entry* t = &g_stack[ti];
        int values = CArrayScalarCount(ca);
        if (t->d.kind == SK_CONST) return Fail(CE_ASSIGN_CONST);
        Notifier* rec = TargetNotifier(t);
        // The target goes above the constants at run time.
        if (!EmitOk(OP_GATHER_TOP, OpInt(1), values + 1)) return false;
        bool ok;
        switch (t->d.kind) {
            case SK_ARRAY: {
                const ArrayDef* ad = t->d.adef;
                if (ad == nullptr) return Fail(CE_ASSIGN_ARRAY_VTYPE);
                // An open array target first gets storage for as many elements as the constant
                // array has members.
                if (ad->count <= 0) {
                    int n = static_cast<int>(g_stack[ca].d.value.i);
                    if (!EmitOk(OP_VLA_ALLOC_ADDR, OpInt(ElementSize(ad)), n)) return false;
                }
                ok = AssignArrayFromCArray(ad, ca, rec);
                break;
            }
            case SK_STRUCT:
                ok = AssignStructFromCArray(t->d.sdef, ca, rec);
                break;
            default: {
                int code = StoreCode(t->d, s->d);
                return Fail(code < 0 ? -code : CE_ASSIGN_UNKNOWN_TO_PARAM);
            }
        }
        if (!ok) return false;
        // The temporaries of the discarded group are gathered before the stack is cut back to the
        // target, then released two at a time, the last one alone with 0 when their count is odd.
        int temps[MAX_COMPILE_STACK];
        int nt = 0;
        for (int i = ti + 1; i < g_depth; ++i)
            if (g_stack[i].temp != 0) temps[nt++] = g_stack[i].temp;
        g_depth = ti + 1;
        for (int i = 0; i < nt; i += 2)
            if (!ReleaseTemps(temps[i], i + 1 < nt ? temps[i + 1] : 0)) return false;
        return true;
    }

    Entry* t = Top(1);
    Notifier* rec = TargetNotifier(t);
    bool released = false;
    bool ok;
    switch (t->d.kind) {
        case SK_CONST:
            return Fail(CE_ASSIGN_CONST);
        case SK_STRUCT:
            ok = AssignStructNamed(t, s, rec, &released);
            break;
        case SK_ARRAY:
            ok = AssignArrayNamed(t, s, rec);
            break;
        case SK_VAR:
        case SK_FUNC:
            ok = AssignSingle(t->d, s->d, true, rec);
            break;
        case SK_POINTER:
        case SK_STRING: {
            // The pointer learns the notifier of the structure it now addresses.
            const PSymbol* target = t->path >= 0 ? g_paths[t->path].sym : nullptr;
            // The link is emitted only when the source carries a pointee record or the target
            // symbol has a record of its own.
            Notifier* link = s->d.notify != nullptr ? s->d.notify->pointee : nullptr;
            if (target != nullptr && (link != nullptr || target->notify != nullptr)) {
                if (!EmitOk(OP_PUSH_PTR, OpPtr(link)) || !EmitOk(OP_NOTIFY_LINK, OpPtr(target))) return false;
            }
            ok = AssignSingle(t->d, s->d, true, rec);
            break;
        }
        default:
            return Fail(CE_ASSIGN_TO_UNKNOWN);
    }
    if (!ok) return false;
    // The source's temporary is released unless OP_CLASS_ASSIGN took it; the target stays on the
    // compile stack as the result.
    int st = released ? 0 : s->temp;
    Pop(1);
    return ReleaseTemps(st, 0);
}

bool CompileCArrayItem(ExecStackItem* item) {
    // A constant array item assigned to an array or structure emits OP_ASSIGN_CARRAY with its
    // definition and the item's value; constants and single values cannot take it, and other kinds
    // emit nothing.
    if (!Need(1)) return false;
    Entry* t = Top(0);
    switch (t->d.kind) {
        case SK_ARRAY:
        case SK_STRUCT:
            if (!EmitOk(OP_PUSH_PTR, OpPtr(t->d.def))) return false;
            return EmitOk(OP_ASSIGN_CARRAY, item->value, t->d.kind);
        case SK_CONST:
            return Fail(CE_ASSIGN_CONST);
        case SK_VAR:
        case SK_FUNC:
            return Fail(CE_ASSIGN_CARRAY_FIELDS);
        default:
            return true;
    }
}

}  // namespace cc

// ---- run time: constant arrays ----

namespace {

CArray* AssignCArrayElement(char* addr, const _Symbol& el, CArray* cur);

// Stores one node into an 8-byte int or float slot or a one-byte char; kind 1 nodes are read as an
// int, kind 2 as a double. A float into an int becomes 0 for NaN and is clamped to plus or minus
// 9.2e18 first, so 1e30 stores 9200000000000000000. Char fields of structures (fieldRules) and
// other node kinds reach the error at the end.
bool StoreScalar(char* addr, int vtype, const CArray* m, bool fieldRules) {
    switch (vtype) {
        case VT_FLOAT: {
            double d;
            if (m->kind == 1)
                d = static_cast<double>(m->value.i);
            else if (m->kind == 2)
                d = m->value.d;
            else
                break;
            memcpy(addr, &d, 8);
            return true;
        }
        case VT_INT: {
            int64_t i;
            if (m->kind == 1)
                i = m->value.i;
            else if (m->kind == 2)
                i = m->value.d != m->value.d ? 0
                                             : static_cast<int64_t>(std::max(-9.2e18, std::min(9.2e18, m->value.d)));
            else
                break;
            memcpy(addr, &i, 8);
            return true;
        }
        case VT_CHAR:
            if (fieldRules) break;
            if (m->kind == 1) {
                *addr = static_cast<char>(m->value.i);
                return true;
            }
            // A float into a char element prints an error yet stores 0 and lets the assignment go
            // on.
            if (m->kind == 2) {
                ErrorPrint("runtime error in CArrayAssign: ");
                ErrorPrintA("assignment of floating point to character in array");
                *addr = 0;
                return true;
            }
            break;
        default:
            ErrorPrint("runtime error in CArrayAssign: Unknown array element type");
            return false;
    }
    ErrorPrint("runtime error in CArrayAssign: Assignment of Array to constant");
    return false;
}

CArray* AssignAggregate(char* addr, const _Symbol& el, CArray* m) {
    // A kind-3 node is an object whose bytes are copied when it holds at least el.size of them; a
    // kind-0 node opens a nested group filled by CArrayAssign, which must stop on the group's end
    // node of kind -1, and the node after that is returned.
    if (m->kind == 3) {
        // Bytes are copied only from an object known to be large enough.
        if (m->value.p == nullptr || m->size < el.size) {
            ErrorPrint("runtime error in CArrayAssign: Assignment of Array to constant");
            return nullptr;
        }
        memcpy(addr, m->value.p, static_cast<size_t>(el.size));
        return m->next;
    }
    if (m->kind != 0) {
        ErrorPrint("runtime error in CArrayAssign: Assignment of Array to constant");
        return nullptr;
    }
    Value8 rec[2];
    CArray* end;
    if (el.kind == SK_ARRAY || el.vtype == VT_ARRAY) {
        // An open array field is itself a record {elements, count}, so CArrayAssign fills and, if
        // needed, reallocates it in place; fixed arrays and structures get a local record
        // addressing the field.
        bool open = el.adef != nullptr && el.adef->count <= 0;
        if (open) {
            end = CArrayAssign(reinterpret_cast<Value8*>(addr), SK_ARRAY, el.adef, m);
        } else {
            rec[0].p = addr;
            rec[1].i = el.adef != nullptr ? el.adef->count : 0;
            end = CArrayAssign(rec, SK_ARRAY, el.adef, m);
        }
    } else {
        rec[0].p = addr;
        rec[1].i = 0;
        end = CArrayAssign(rec, SK_STRUCT, el.sdef, m);
    }
    if (end == nullptr || end->kind != -1) return nullptr;
    return end->next;
}

CArray* AssignCArrayElement(char* addr, const _Symbol& el, CArray* cur) {
    // A null node from an earlier failure passes through. Pointer-like elements take the node's 8
    // value bytes unchanged.
    if (cur == nullptr) return nullptr;
    switch (el.kind) {
        case SK_CONST:
        case SK_VAR:
            if (el.vtype == VT_STRUCT || el.vtype == VT_ARRAY) return AssignAggregate(addr, el, cur);
            return StoreScalar(addr, el.vtype, cur, false) ? cur->next : nullptr;
        case SK_ARRAY:
        case SK_STRUCT:
            return AssignAggregate(addr, el, cur);
        default:
            memcpy(addr, &cur->value, 8);
            return cur->next;
    }
}

}  // namespace

CArray* SkipCArrayMember(CArray* node) {
    if (node == nullptr) return nullptr;
    if (node->kind >= 1 && node->kind <= 3) return node->next;
    if (node->kind == -1) return nullptr;
    if (node->kind == 0 && node->value.i > 0) {
        CArray* cur = node->next;
        for (int64_t i = 0; i < node->value.i && cur != nullptr; ++i) cur = SkipCArrayMember(cur);
        if (cur != nullptr && cur->kind == -1) return cur->next;
    }
    ErrorPrint("runtime error in SkipCArrayMember: Corrupted CArray");
    return nullptr;
}

// Fills the target described by def from the group starting at node, which must be a kind-0 node
// holding the member count, and returns the group's end node, or null on failure. A structure with
// an element definition is filled as an array.
CArray* CArrayAssign(Value8* record, int kind, void* def, CArray* node) {
    if (kind != SK_ARRAY && kind != SK_STRUCT) {
        ErrorPrint("runtime error in CArrayAssign: Bad target type");
        return nullptr;
    }
    if (record == nullptr || def == nullptr || node == nullptr || node->kind != 0) return nullptr;
    const ArrayDef* ad = nullptr;
    const StructDef* sd = nullptr;
    if (kind == SK_STRUCT) {
        sd = static_cast<const StructDef*>(def);
        if (sd->elemDef != nullptr) ad = sd->elemDef, sd = nullptr;
    } else {
        ad = static_cast<const ArrayDef*>(def);
    }
    int64_t c = node->value.i;
    CArray* cur = node->next;
    int64_t n;
    if (ad != nullptr) {
        int64_t es = ArrayElementSize(ad);
        // A fixed array takes at most its own length of members; an open array gets new storage of
        // exactly c elements when its count differs or it has none, and record is updated to it.
        if (ad->count > 0) {
            n = std::min<int64_t>(ad->count, c);
        } else {
            if (c != record[1].i || record[0].p == nullptr) {
                void* storage = c > 0 ? calloc(static_cast<size_t>(c), static_cast<size_t>(es)) : nullptr;
                if (c > 0 && storage == nullptr) {
                    ErrorPrint("runtime error in CArrayAssign: malloc failed");
                    return nullptr;
                }
                record[0].p = storage;
                record[1].i = c;
            }
            n = c;
        }
        char* base = static_cast<char*>(record[0].p);
        if (base == nullptr && n > 0) return nullptr;
        for (int64_t i = 0; i < n; ++i) {
            cur = AssignCArrayElement(base + i * es, ad->element, cur);
            if (cur == nullptr) return nullptr;
        }
    } else {
        char* base = static_cast<char*>(record[0].p);
        n = std::min<int64_t>(sd->nfields, c);
        if (base == nullptr && n > 0) return nullptr;
        for (int64_t i = 0; i < n; ++i) {
            const _Symbol* f = sd->fields[i];
            if (f == nullptr || f->kind == SK_NONE || f->kind > SK_DBPOINTER) {
                ErrorPrint("runtime error in CArrayAssign: Unknown type for structure field");
                return nullptr;
            }
            char* addr = base + sd->offsets[i];
            switch (f->kind) {
                case SK_CONST:
                case SK_VAR:
                    if (!StoreScalar(addr, f->vtype, cur, true)) return nullptr;
                    cur = cur->next;
                    break;
                case SK_ARRAY:
                case SK_STRUCT:
                    cur = AssignAggregate(addr, *f, cur);
                    if (cur == nullptr) return nullptr;
                    break;
                default:
                    // Pointer fields accept only integer and object nodes, copying the 8 value
                    // bytes.
                    if (cur->kind != 1 && cur->kind != 3) {
                        ErrorPrint("runtime error in CArrayAssign: Only integers can be assigned to pointers");
                        return nullptr;
                    }
                    memcpy(addr, &cur->value, 8);
                    cur = cur->next;
                    break;
            }
        }
    }
    // Members past what the target holds are skipped, so a well-formed group yields its end node.
    for (int64_t i = n; i < c; ++i) {
        cur = SkipCArrayMember(cur);
        if (cur == nullptr) return nullptr;
    }
    return cur;
}

// ---- notifiers ----

namespace {

// Makes the definitions along a path private to the symbol, so that a notifier attached to one
// variable's part is not seen by other variables of the same type.
void PrivateArrayDef(PSymbol* s) {
    // Only the first call for a symbol copies, by the owner check; the copy keeps every part of
    // the shared definition except its element's notifier.
    if (s->adef == nullptr || s->adef->owner == s) return;
    ArrayDef* copy = CreateArrayDef();
    *copy = *s->adef;
    copy->link = nullptr;
    copy->owner = s;
    copy->element.notify = nullptr;
    s->adef = copy;
}

// The copied definition still points at the original field symbols, so none is marked owned;
// AssignNotifierA_ gives a field its own copy on first use and marks it.
void PrivateStructDef(PSymbol* s) {
    if (s->sdef == nullptr || s->sdef->owner == s) return;
    StructDef* copy = CreateStructDef();
    *copy = *s->sdef;
    copy->link = nullptr;
    copy->owner = s;
    memset(copy->owns, 0, sizeof copy->owns);
    s->sdef = copy;
}

}  // namespace

// Attaches a callback to the symbol a path names and returns 0, or -1 for a bad path or failed
// lookup, -2 for a function kind below -1. Kind -1 means object is a C procedure, wrapped in a new
// frame the record owns; other kinds mean object is a frame. E.g. "car.wheels[].pressure" splits
// into car, wheels, [] and pressure: [] steps into array elements, names into structure fields,
// each step making definitions private first.
int AssignNotifierA_(SymbolTable* table, const char* path, int functionKind, void* object, int id) {
    if (functionKind < -1) {
        ErrorPrint("internal error in AssignNotifier() - invalid function type");
        return -2;
    }
    if (path == nullptr || strlen(path) > 127) return -1;
    // Split at "." and "[]".
    std::vector<std::string> parts;
    std::string cur;
    for (const char* p = path; *p; ++p) {
        if (*p == '.') {
            parts.push_back(cur);
            cur.clear();
        } else if (*p == '[') {
            // Only an empty [] is accepted, and a '.' right after it is skipped.
            if (p[1] != ']') return -1;
            parts.push_back(cur);
            cur = "[]";
            ++p;
            parts.push_back(cur);
            cur.clear();
            if (p[1] == '.') ++p;
        } else {
            cur += *p;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    // More than 32 parts or an empty first name fail; an empty later part, as in a..b, fails in
    // the walk below.
    if (parts.empty() || parts.size() > 32 || parts[0].empty()) return -1;

    // The root symbol is sought in the given table, or the global one, first with last argument 0
    // and then with 1.
    SymbolLocation* at = LocateSymbol(table != nullptr ? table : GlobalSymbolTable(), parts[0].c_str(), 0);
    if (at == nullptr) at = LocateSymbol(table != nullptr ? table : GlobalSymbolTable(), parts[0].c_str(), 1);
    if (at == nullptr) return -1;
    _Symbol* s = at->symbol;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.empty()) return -1;
        if (part == "[]") {
            if (s->vtype == VT_ARRAY && s->adef != nullptr) {
                PrivateArrayDef(s);
                s = &s->adef->element;
            } else if (s->vtype == VT_STRUCT && s->sdef != nullptr && s->sdef->elemDef != nullptr) {
                PrivateStructDef(s);
                StructDef* sd = s->sdef;
                if (sd->elemDef->owner != s) {
                    ArrayDef* copy = CreateArrayDef();
                    *copy = *sd->elemDef;
                    copy->link = nullptr;
                    copy->owner = s;
                    copy->element.notify = nullptr;
                    sd->elemDef = copy;
                }
                s = &sd->elemDef->element;
            } else {
                return -1;
            }
            continue;
        }
        if (s->vtype != VT_STRUCT || s->sdef == nullptr) return -1;
        StructDef* sd = s->sdef;
        int fi = -1;
        for (int k = 0; k < sd->nfields && k < MAX_STRUCT_FIELDS; ++k)
            if (sd->fields[k] != nullptr && symstrcmp(sd->fields[k]->name, part.c_str()) == 0) {
                fi = k;
                break;
            }
        if (fi < 0) return -1;
        PrivateStructDef(s);
        sd = s->sdef;
        if (!sd->owns[fi]) {
            _Symbol* copy = CreateSymbol();
            CopyDescriptor(copy, sd->fields[fi]);
            memcpy(copy->name, sd->fields[fi]->name, sizeof copy->name);
            copy->ns = sd->fields[fi]->ns;
            copy->notify = nullptr;
            copy->def = sd->fields[fi]->def;  // shared; owned by the original field
            sd->fields[fi] = copy;
            sd->owns[fi] = 1;
        }
        s = sd->fields[fi];
    }

    FunctionFrame* callback;
    if (functionKind == -1) {
        callback = new (std::nothrow) FunctionFrame();
        if (callback == nullptr) {
            ErrorPrint("malloc failed in AssignNotifier()");
            return -1;
        }
        callback->script = -1;
        callback->cproc = reinterpret_cast<NotifyProc>(object);
    } else {
        callback = static_cast<FunctionFrame*>(object);
    }
    // A record owned by this symbol, or by none, is updated in place after its old owned frame is
    // released; a record owned by another symbol, reached through a shared definition, is left
    // alone and a fresh pool record replaces it here, keeping its pointee link.
    Notifier* rec = s->notify;
    if (rec != nullptr && (rec->owner == s || rec->owner == nullptr)) {
        ReleaseCallback(rec);
        rec->callback = callback;
        rec->ownsCallback = functionKind == -1;
        rec->id = id;
        rec->owner = s;
        return 0;
    }
    Notifier* fresh = CreateCPNotify();
    fresh->pointee = rec != nullptr ? rec->pointee : nullptr;
    fresh->callback = callback;
    fresh->ownsCallback = functionKind == -1;
    fresh->owner = s;
    fresh->id = id;
    s->notify = fresh;
    return 0;
}

// C-procedure form of AssignNotifierA_, with function kind -1.
int AssignNotifier_(SymbolTable* table, const char* path, NotifyProc proc, int id) {
    return AssignNotifierA_(table, path, -1, reinterpret_cast<void*>(proc), id);
}

// Runs one callback with the owner symbol, the changed data and the id. script -1 calls the C
// procedure; 1 writes the three values into the function's first argument stores, each cut to its
// argument size and at most 8 bytes, then runs the body in its local table; 0 passes them as a
// three-value block to the entry; other values do nothing.
void CallNotifier(FunctionFrame* object, _Symbol* owner, void* data, int id) {
    if (object == nullptr) return;
    switch (object->script) {
        case -1:
            if (object->cproc != nullptr) object->cproc(owner, data, id);
            return;
        case 1: {
            Value8 values[3];
            values[0].p = owner;
            values[1].p = data;
            values[2].i = id;
            for (int i = 0; i < 3 && i < object->argc; ++i)
                if (object->argStore[i] != nullptr)
                    memcpy(object->argStore[i], &values[i],
                           static_cast<size_t>(std::min(8, std::max(0, object->argSize[i]))));
            if (PushSymbolTable(object->local) < 0) {
                ErrorPrint("in void function: %s", ExecErrString(EXEC_STACK_OVERFLOW));
                return;
            }
            ExecReturn* r = ExecuteBlock(object->body);
            PopSymbolTable();
            if (r == nullptr) ErrorPrint("in void function: %s", ExecErrString(ExecErrorNumber()));
            return;
        }
        case 0:
            if (object->entry != nullptr) {
                Value8 block[3];
                block[0].p = owner;
                block[1].p = data;
                block[2].i = id;
                object->entry(object, block, 3);
            }
            return;
        default:
            return;
    }
}

// Visits the object at data by its descriptor: structure fields last to first at their offsets,
// and a fixed array's element descriptor once, with the data of element 0. A callback fires only
// at the symbol whose own record it is, after any in its fields, so the innermost fire first; an
// inherited record is passed down but fires nowhere in this walk.
void CallNotifiers(PSymbol* symbol, Notifier* inherited, void* data, int id) {
    if (symbol == nullptr) return;
    Notifier* chosen = HasCallbackRecord(symbol->notify) ? symbol->notify : inherited;
    if (symbol->vtype == VT_STRUCT && symbol->sdef != nullptr) {
        StructDef* sd = symbol->sdef;
        for (int i = std::min(sd->nfields, MAX_STRUCT_FIELDS) - 1; i >= 0; --i)
            if (sd->fields[i] != nullptr)
                CallNotifiers(sd->fields[i], chosen, static_cast<char*>(data) + sd->offsets[i], 0);
    } else if (symbol->vtype == VT_ARRAY && symbol->adef != nullptr && symbol->adef->count > 0) {
        CallNotifiers(&symbol->adef->element, chosen, data, 0);
    }
    if (chosen != nullptr && chosen->callback != nullptr && chosen == symbol->notify)
        CallNotifier(chosen->callback, chosen->owner, data, chosen->id);
}

// Runs the field callbacks of a structure object that has no symbol of its own, through a
// temporary descriptor with no record.
void CallStructNotifiers(StructDef* def, void* data) {
    _Symbol tmp{};
    tmp.kind = SK_STRUCT;
    tmp.vtype = VT_STRUCT;
    tmp.sdef = def;
    CallNotifiers(&tmp, nullptr, data, 0);
}

}  // namespace interp
