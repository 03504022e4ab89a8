// Executor: runs compiled code on the stack machine and reports the outcome in the result
// record. Every fault of a run (bad address, division by zero, an index outside its array, a
// full stack) ends that run with an execution error; nothing ends the process.
#include "interp/exec.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "interp/builtins.h"
#include "interp/diag.h"
#include "interp/gamma.h"
#include "interp/parse.h"

namespace interp {

namespace {

// Cells 1 to MAX_STACK are used: sp starts at 0 for an empty stack, and PUSH increments before
// writing.
constexpr int MAX_STACK = 512;
// ExecuteCode refuses to nest deeper than this and reports EXEC_STACK_OVERFLOW.
constexpr int MAX_EXEC_DEPTH = 300;

// The trig functions take and give degrees through these factors. ExecuteWithRadians sets both to
// 1 so that values pass through unchanged.
double g_d2r = 0.017453292519943295;
double g_r2d = 57.29577951308232;
// Error of the latest run. ExecErrString uses it as an index into kExecErrors.
int g_execErr = 0;
// A nonzero value blocks ExecuteCode and ends runs after each call. The value -1 means g_userText
// holds the message.
int g_userErrno = 0;
char g_userText[1024] = "";
// In test mode, the log of a negative number quietly gives 0 instead of failing the run.
int g_testMode = 0;
// Once set, no further code runs until ClearScriptExit resets it.
bool g_exitRequested = false;
int g_exitStatus = 0;
// The default hook returns null, so a database pointer resolves to nothing.
DBPtrHook g_dbHook = _UpdateDBPtr;
// A single shared result record. ExecuteCode clears it at the start of every run and Run returns
// its address, so its contents are valid only until the next run.
ExecReturn g_ret;

// ExecErrString indexes this table directly by error number, so its order has to follow the EXEC_
// values.
const char* const kExecErrors[] = {
    "No error",
    "Attempted assignment to NULL pointer",
    "Attempted assignment from unassigned data",
    "Malloc failed",
    "Call to undefined function",
    "Pointer addition on NULL pointer",
    "Internal error",
    "Integer division by zero",
    "Integer overflow in division",
    "Array index out of bounds",
    "Logarithm of a negative number",
    "Stack overflow",
    "Format does not match its argument",
    "function not available",
};
// Used to range-check error numbers before indexing.
constexpr int kExecErrorCount = sizeof kExecErrors / sizeof kExecErrors[0];

// A struct value owned by the current run, such as a call or operator result. It is released
// through release(value, def) or, failing that, through freeObj(value).
struct Temp {
    ReleaseProc release;
    void (*freeObj)(void*);
    void* value;
    void* def;
};

// A notifier waiting between OP_NOTIFY_PUSH and OP_NOTIFY_CALL: its owner symbol and the address
// of the changed data. Pending entries are used last in, first out.
struct Pending {
    _Symbol* owner;
    void* data;
};

// The machine state of one activation. Kept off the C stack: activations nest with calls.
struct Activation {
    // vs holds the cell values. as holds, for each cell, the address it was loaded from, or null
    // for a computed value; assignments and OP_ADDR_OF rely on it.
    Value8 vs[MAX_STACK + 2];
    void* as[MAX_STACK + 2];
    // Temporary slots are numbered from 1 to MAX_TEMPORARIES; slot 0 is never filled.
    Temp temps[MAX_TEMPORARIES + 1];
    Pending pending[MAX_PENDING_NOTIFIERS];
};

// One activation per nesting depth, reused by later runs at the same depth. The unique_ptr keeps
// each activation at a fixed address while the vector grows.
std::vector<std::unique_ptr<Activation>> g_activations;
int g_depth = 0;

// Grows the list lazily so that entries 0 through depth exist. A failed allocation throws
// bad_alloc, which ExecuteCode catches.
Activation* AcquireActivation(int depth) {
    while (static_cast<int>(g_activations.size()) <= depth) g_activations.emplace_back(new Activation);
    return g_activations[static_cast<size_t>(depth)].get();
}

inline int64_t AsInt(const Value8& v) { return v.i; }
inline double AsFloat(const Value8& v) { return v.d; }
// Sign-extends byte 0, so the byte 0xF0 reads as -16.
inline int64_t AsChar(const Value8& v) { return static_cast<signed char>(v.b[0]); }

// Float to int without undefined behaviour: NaN gives 0, out of range saturates.
inline int64_t Trunc(double d) {
    // Only NaN compares unequal to itself.
    if (d != d) return 0;
    // The upper limit as a double is 2^63, so anything from there up saturates; for example, 1e19
    // gives INT64_MAX. The lower limit -2^63 is exact.
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// Arithmetic is done on uint64_t, where overflow wraps modulo 2^64, and the result is cast back to
// a signed value.
inline int64_t Wrap(uint64_t v) { return static_cast<int64_t>(v); }

// The jump instructions take the same order of int, float, char and pointer from their code
// offsets.
enum TypeCode { T_INT, T_FLOAT, T_CHAR, T_PTR };

// A generic binary operation decoded from an instruction code. An op of 0 means the code has no
// generic operation.
struct Binary {
    int op;  // 1 + 2 - 3 * 4 /, 9 == 10 != 11 < 12 <= 13 > 14 >=, 15 && 16 ||
    int lt, rt;
};
// Indexed directly by instruction code and filled once, before any run.
Binary g_binary[OP_LAST + 1];

// Traces of the numbering: '+' fills codes 96 to 98 and then 100 to 105, and '-' fills 111 to 119.
// For example, code 100 is float + int and code 131 is int / int.
bool BuildTables() {
    const int arith[4] = {96, 111, 122, 131};
    const int pairs[9][2] = {{T_INT, T_INT},   {T_INT, T_FLOAT},   {T_INT, T_CHAR},
                             {T_FLOAT, T_INT}, {T_FLOAT, T_FLOAT}, {T_FLOAT, T_CHAR},
                             {T_CHAR, T_INT},  {T_CHAR, T_FLOAT},  {T_CHAR, T_CHAR}};
    for (int o = 0; o < 4; ++o) {
        for (int p = 0; p < 9; ++p) {
            int code = arith[o] + p;
            if (o == 0 && p >= 3) ++code;  // 99 is int + pointer
            g_binary[code] = Binary{o + 1, pairs[p][0], pairs[p][1]};
        }
    }
    // == and != cover seven type pairs, including pointer against int. The ordering comparisons
    // cover five pairs, so < occupies codes 154 to 158.
    struct Cmp {
        int op, base;
    } cmps[] = {{9, 140}, {10, 147}, {11, 154}, {12, 159}, {13, 164}, {14, 169}};
    for (const Cmp& c : cmps) {
        if (c.op == 9 || c.op == 10) {
            const int order[7][2] = {{T_INT, T_INT},     {T_INT, T_FLOAT}, {T_INT, T_PTR}, {T_FLOAT, T_INT},
                                     {T_FLOAT, T_FLOAT}, {T_PTR, T_INT},   {T_PTR, T_PTR}};
            for (int i = 0; i < 7; ++i) g_binary[c.base + i] = Binary{c.op, order[i][0], order[i][1]};
        } else {
            const int order[5][2] = {
                {T_INT, T_INT}, {T_INT, T_FLOAT}, {T_FLOAT, T_INT}, {T_FLOAT, T_FLOAT}, {T_PTR, T_PTR}};
            for (int i = 0; i < 5; ++i) g_binary[c.base + i] = Binary{c.op, order[i][0], order[i][1]};
        }
    }
    // && fills codes 174 to 182 and || fills 187 to 195, in the same nine pair orders; char
    // operands have no entry.
    const int logic[9][2] = {{T_INT, T_INT},   {T_INT, T_FLOAT}, {T_INT, T_PTR},   {T_FLOAT, T_INT}, {T_FLOAT, T_FLOAT},
                             {T_FLOAT, T_PTR}, {T_PTR, T_INT},   {T_PTR, T_FLOAT}, {T_PTR, T_PTR}};
    for (int i = 0; i < 9; ++i) {
        g_binary[174 + i] = Binary{15, logic[i][0], logic[i][1]};
        g_binary[187 + i] = Binary{16, logic[i][0], logic[i][1]};
    }
    return true;
}
// Initializing this constant runs BuildTables during static initialization, before any code can
// execute.
const bool g_tablesReady = BuildTables();

// Pointers and ints both read the whole cell as an integer; a char is sign-extended.
inline double Num(const Value8& v, int t) {
    return t == T_FLOAT ? v.d : t == T_CHAR ? static_cast<double>(AsChar(v)) : static_cast<double>(v.i);
}
inline int64_t Int(const Value8& v, int t) { return t == T_CHAR ? AsChar(v) : v.i; }
// Each type tests only its own part of the cell: the double, byte 0, or the full 64-bit word.
inline bool Truth(const Value8& v, int t) { return t == T_FLOAT ? v.d != 0.0 : t == T_CHAR ? v.b[0] != 0 : v.i != 0; }

// A null value is not released. The slot is always reset afterwards, so releasing it twice does
// nothing.
void ReleaseTemp(Temp& t) {
    if (t.value != nullptr) {
        if (t.release != nullptr)
            t.release(t.value, t.def);
        else if (t.freeObj != nullptr)
            t.freeObj(t.value);
    }
    t = Temp{};
}

// Slot numbers outside 1 to MAX_TEMPORARIES, or a missing definition, leave no temporary. A value
// already in the slot is released before it is replaced.
void FillTemp(Activation& a, int slot, void* value, const StructDef* def) {
    if (slot <= 0 || slot > MAX_TEMPORARIES || def == nullptr) return;
    Temp& t = a.temps[slot];
    ReleaseTemp(t);
    t.value = value;
    t.def = const_cast<StructDef*>(def);
    t.release = def->release;
    t.freeObj = def->release == nullptr && def->overloads != nullptr ? def->overloads->freeObj : nullptr;
}

// A count or size of zero or less gives null data without failure, so an empty array has no
// elements block. Values above INT32_MAX fail, and calloc zero-fills the block.
void* AllocateElements(int64_t count, int64_t size, bool* failed) {
    *failed = false;
    if (count <= 0 || size <= 0) return nullptr;
    if (count > INT32_MAX || size > INT32_MAX) {
        *failed = true;
        return nullptr;
    }
    void* p = calloc(static_cast<size_t>(count), static_cast<size_t>(size));
    *failed = p == nullptr;
    return p;
}

// Zero gives -1e30 instead of minus infinity. A negative argument is reported and marks the result
// invalid, so the instruction ends the run with EXEC_LOG_INVALID.
double Log(double x, bool* invalid) {
    *invalid = false;
    if (x == 0.0) return -1e30;
    if (x < 0.0) {
        if (g_testMode) return 0.0;
        ErrorPrint("Log of invalid number requested (x=%g).", x);
        *invalid = true;
        return 0.0;
    }
    return std::log(x);
}

// The gamma term depends only on z squared, and its sign comes from the (1 + g) / 2 or (1 - g) / 2
// choice. So Cnd(-x) equals 1 - Cnd(x). The series form is used below s = 1.5 and the other form
// above it.
double Cnd(double x) {
    double z = x / 1.4142135623730951;
    double s = z * z;
    double g = s < 1.5 ? cp_inc_gammaA(s) : cp_inc_gammaB(s);
    return z >= 0 ? (1.0 + g) / 2.0 : (1.0 - g) / 2.0;
}

// Zero maps to zero instead of infinity; the sec, csc and cot instructions rely on this.
double Reciprocal(double v) { return v == 0.0 ? v : 1.0 / v; }

// One stored value of the assignments 31-41 and 43; returns the pushed value.
Value8 Store(int code, void* target, const Value8& src) {
    // 8-byte targets receive the whole cell, converting codes store the converted value, and char
    // targets receive a single byte. For example, OP_ASSIGN_IF with 3.9 stores and returns 3. An
    // unknown code stores nothing and returns src.
    Value8 out = src;
    switch (code) {
        case OP_ASSIGN_II:
        case OP_ASSIGN_PTR_INT:
        case OP_ASSIGN_INT_PTR:
        case OP_ASSIGN_PTR:
        case OP_ASSIGN_FF:
            memcpy(target, &src, 8);
            break;
        case OP_ASSIGN_IF:
            out.i = Trunc(src.d);
            memcpy(target, &out, 8);
            break;
        case OP_ASSIGN_IC:
            out.i = AsChar(src);
            memcpy(target, &out, 8);
            break;
        case OP_ASSIGN_FI:
            out.d = static_cast<double>(src.i);
            memcpy(target, &out, 8);
            break;
        case OP_ASSIGN_FC:
            out.d = static_cast<double>(AsChar(src));
            memcpy(target, &out, 8);
            break;
        case OP_ASSIGN_CI:
        case OP_ASSIGN_CC:
            *static_cast<char*>(target) = static_cast<char>(src.b[0]);
            break;
        default:
            break;
    }
    return out;
}

// Relies on the assignment codes forming one contiguous range.
bool IsStoreCode(int code) { return code >= OP_ASSIGN_II && code <= OP_ASSIGN_PTR; }

// Executes the instructions in order on the activation's stack. On success it returns the shared
// result record as set by the result and return instructions. On any failure it releases the
// temporaries, records the error and returns null.
ExecReturn* Run(const CompiledCode& code, Activation& A) {
    Value8* vs = A.vs;
    void** as = A.as;
    int sp = 0;
    int npending = 0;
    // Every run starts with all temporary slots empty.
    for (Temp& t : A.temps) t = Temp{};
    const Instruction* ins = code.instructions;
    const int n = code.count;
    int err = EXEC_OK;

// Records the error and jumps to the common cleanup.
#define FAIL(e)      \
    do {             \
        err = (e);   \
        goto failed; \
    } while (0)
// Missing operands mean the instruction sequence is malformed, so they report EXEC_INTERNAL rather
// than a user error.
#define NEED(k) \
    if (sp < (k)) FAIL(EXEC_INTERNAL)
// Overflow is checked before the increment, so sp never goes past MAX_STACK.
#define PUSH()                                          \
    do {                                                \
        if (sp >= MAX_STACK) FAIL(EXEC_STACK_OVERFLOW); \
        ++sp;                                           \
    } while (0)

    for (int pc = 0; pc < n; ++pc) {
        const Instruction& I = ins[pc];
        const int code1 = I.code;
        switch (code1) {
            // ---- pushes and loads ----
            case OP_PUSH_INT:
            // A constant has no address, so it cannot be assigned to, and OP_ADDR_OF yields null
            // for it.
            case OP_PUSH_FLOAT:
            case OP_PUSH_PTR:
                PUSH();
                vs[sp] = I.operand;
                as[sp] = nullptr;
                break;
            case OP_PUSH_CHAR:
                // Only byte 0 is written. Every reader of a char cell looks at b[0] alone.
                PUSH();
                vs[sp].b[0] = I.operand.b[0];
                as[sp] = nullptr;
                break;
            case OP_DUP:
                NEED(1);
                PUSH();
                vs[sp] = vs[sp - 1];
                as[sp] = as[sp - 1];
                break;
            case OP_DROP:
                NEED(1);
                --sp;
                break;
            // The address is remembered so that a following assignment can store back into the
            // same variable.
            case OP_LOAD_INT:
            case OP_LOAD_FLOAT:
            case OP_LOAD_8:
                if (I.operand.p == nullptr) FAIL(EXEC_NULL_SOURCE);
                PUSH();
                memcpy(&vs[sp], I.operand.p, 8);
                as[sp] = I.operand.p;
                break;
            case OP_LOAD_CHAR:
                if (I.operand.p == nullptr) FAIL(EXEC_NULL_SOURCE);
                PUSH();
                vs[sp].b[0] = *static_cast<unsigned char*>(I.operand.p);
                as[sp] = I.operand.p;
                break;

            // ---- rearrangement ----
            case OP_ROT_TOP:
            case OP_ROT_UNDER:
            // With w = 3, k = 1 and cells a b c, the rotations give c a b and the gather gives b c
            // a, so each undoes the other. OP_ROT_UNDER works on the w cells below the top.
            case OP_GATHER_TOP: {
                int w = I.aux;
                int k = static_cast<int>(I.operand.i);
                // A width of zero or less leaves the stack unchanged.
                if (w <= 0) break;
                int below = code1 == OP_ROT_UNDER ? 1 : 0;
                NEED(w + below);
                if (k < 0) FAIL(EXEC_INTERNAL);
                int first = sp - below - w + 1;
                // The staging copies are needed because the destination cells overlap the sources.
                Value8 tv[MAX_STACK];
                void* ta[MAX_STACK];
                for (int i = 0; i < w; ++i) {
                    int from = code1 == OP_GATHER_TOP ? (k + i) % w : i;
                    int to = code1 == OP_GATHER_TOP ? i : (k + i) % w;
                    tv[to] = vs[first + from];
                    ta[to] = as[first + from];
                }
                for (int i = 0; i < w; ++i) {
                    vs[first + i] = tv[i];
                    as[first + i] = ta[i];
                }
                break;
            }
            // Addresses travel with their values, so a swapped cell can still be assigned.
            case OP_SWAP: {
                NEED(2);
                Value8 v = vs[sp];
                vs[sp] = vs[sp - 1];
                vs[sp - 1] = v;
                void* a = as[sp];
                as[sp] = as[sp - 1];
                as[sp - 1] = a;
                break;
            }
            // A computed value has no address and becomes null here.
            case OP_ADDR_OF:
                NEED(1);
                vs[sp].p = as[sp];
                as[sp] = nullptr;
                break;

            // ---- array elements, bounds-checked where the extent is known ----
            case OP_ELEM_INT:
            case OP_ELEM_FLOAT:
            case OP_ELEM_CHAR:
            case OP_ELEM_8:
            case OP_ELEM_ADDR: {
                // I.aux indices lie below the base pointer on top, with the first index deepest.
                // The extents are stored last dimension first, so [3][4] has dims {4, 3}. Indices
                // 2, 1 then give offset 1 + 2 * 4 = 9 elements.
                const ArrayDef* def = static_cast<const ArrayDef*>(I.operand.p);
                int ni = I.aux;
                if (def == nullptr || ni < 1 || ni > def->ndims || def->ndims > MAX_ARRAY_DIMS) FAIL(EXEC_INTERNAL);
                NEED(ni + 1);
                char* base = static_cast<char*>(vs[sp].p);
                int nd = def->ndims;
                int64_t off = 0;
                int64_t stride = 1;  // elements spanned by one step of the last given index
                for (int j = ni - 1; j >= 0; --j) {
                    int64_t idx = vs[sp - ni + j].i;
                    int32_t dim = def->dims[nd - 1 - j];
                    stride = 1;
                    for (int q = j + 1; q < nd; ++q) stride *= def->dims[nd - 1 - q];
                    // A negative index always fails. An extent of zero or less marks an open
                    // dimension, which skips the upper check here.
                    if (idx < 0 || (dim > 0 && idx >= dim)) FAIL(EXEC_INDEX_BOUNDS);
                    int64_t part;
                    // An offset that overflows counts as out of bounds, not as wraparound.
                    if (__builtin_mul_overflow(idx, stride, &part) || __builtin_add_overflow(off, part, &off))
                        FAIL(EXEC_INDEX_BOUNDS);
                }
                // For an open first dimension, the value came from a {elements, count} record, and
                // the offset plus the elements covered by the unindexed dimensions must fit the
                // count. For [][4] with count 8, indexing row 2 needs 8 + 4 > 8 elements and
                // fails. A count of 0 skips the check.
                if (def->dims[nd - 1] <= 0 && as[sp] != nullptr) {
                    // An open first dimension: the record {elements, count} the value came from.
                    int64_t count = static_cast<Value8*>(as[sp])[1].i;
                    int64_t span = 1;
                    for (int q = ni; q < nd; ++q) span *= def->dims[nd - 1 - q];
                    if (count > 0 && off + span > count) FAIL(EXEC_INDEX_BOUNDS);
                }
                // The bounds are checked first, so a bad index is reported even when the base is
                // null.
                if (base == nullptr) FAIL(EXEC_NULL_SOURCE);
                int64_t es = ArrayElementSize(def);
                char* addr =
                    reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(base) + static_cast<uintptr_t>(off * es));
                // The indices and the base collapse into the cell of the deepest index. as keeps
                // the element address, so the element can be assigned.
                sp -= ni;
                as[sp] = addr;
                switch (code1) {
                    case OP_ELEM_INT:
                    case OP_ELEM_FLOAT:
                    case OP_ELEM_8:
                        memcpy(&vs[sp], addr, 8);
                        break;
                    case OP_ELEM_CHAR:
                        vs[sp].b[0] = static_cast<unsigned char>(*addr);
                        break;
                    default:
                        vs[sp].p = addr;
                        break;
                }
                break;
            }

            // ---- dereference and stores through pointers ----
            case OP_DEREF_INT:
            case OP_DEREF_FLOAT:
            case OP_DEREF_8: {
                NEED(1);
                void* p = vs[sp].p;
                if (p == nullptr) FAIL(EXEC_NULL_SOURCE);
                memcpy(&vs[sp], p, 8);
                as[sp] = p;
                break;
            }
            case OP_DEREF_CHAR: {
                NEED(1);
                void* p = vs[sp].p;
                if (p == nullptr) FAIL(EXEC_NULL_SOURCE);
                vs[sp].b[0] = *static_cast<unsigned char*>(p);
                as[sp] = p;
                break;
            }
            case OP_COPY_INT:
            case OP_COPY_FLOAT:
            case OP_COPY_CHAR:
            case OP_COPY_8:
            // The source pointer is on top and the target pointer below it. The width is 1, 8, or
            // I.aux bytes for blocks, with a negative aux meaning 0. memmove tolerates overlapping
            // areas, and only the source is popped.
            case OP_COPY_BLOCK: {
                NEED(2);
                void* l = vs[sp - 1].p;
                void* r = vs[sp].p;
                if (r == nullptr) FAIL(EXEC_NULL_SOURCE);
                if (l == nullptr) FAIL(EXEC_NULL_TARGET);
                size_t width = code1 == OP_COPY_CHAR    ? 1
                               : code1 == OP_COPY_BLOCK ? static_cast<size_t>(I.aux < 0 ? 0 : I.aux)
                                                        : 8;
                memmove(l, r, width);
                --sp;
                break;
            }
            // The value stays on the stack, now tied to the fixed cell it was written to.
            case OP_STORE_CELL:
                NEED(1);
                if (I.operand.p == nullptr) FAIL(EXEC_INTERNAL);
                memcpy(I.operand.p, &vs[sp], 8);
                as[sp] = I.operand.p;
                break;

            // ---- assignment ----
            case OP_ASSIGN_II:
            case OP_ASSIGN_IF:
            case OP_ASSIGN_IC:
            case OP_ASSIGN_PTR_INT:
            case OP_ASSIGN_FI:
            case OP_ASSIGN_FF:
            case OP_ASSIGN_FC:
            case OP_ASSIGN_CI:
            case OP_ASSIGN_CC:
            case OP_ASSIGN_INT_PTR:
            // The target is the address of the cell below the top, so that cell must come from a
            // load. After the pop, as still holds the target, so the result can itself be assigned
            // again, as in a = b = c.
            case OP_ASSIGN_PTR: {
                NEED(2);
                void* target = as[sp - 1];
                if (target == nullptr) FAIL(EXEC_NULL_SOURCE);
                Value8 v = Store(code1, target, vs[sp]);
                --sp;
                // A char store updates only byte 0 of the result cell.
                if (code1 == OP_ASSIGN_CI || code1 == OP_ASSIGN_CC)
                    vs[sp].b[0] = v.b[0];
                else
                    vs[sp] = v;
                break;
            }
            // The record address comes from the cell below the top. A null result from
            // CArrayAssign fails the run, and on success the expression value is record[0], the
            // elements pointer.
            case OP_ASSIGN_CARRAY: {
                NEED(2);
                Value8* record = static_cast<Value8*>(as[sp - 1]);
                if (record == nullptr) FAIL(EXEC_NULL_SOURCE);
                if (CArrayAssign(record, I.aux, vs[sp].p, static_cast<CArray*>(I.operand.p)) == nullptr)
                    FAIL(EXEC_INTERNAL);
                --sp;
                vs[sp] = record[0];
                break;
            }
            // Unlike the plain assignments, the target here is the pointer value below the top.
            // I.aux chooses the conversion, and the target pointer stays on the stack.
            case OP_ASSIGN_THROUGH: {
                NEED(2);
                void* target = vs[sp - 1].p;
                if (target == nullptr) FAIL(EXEC_NULL_TARGET);
                if (!IsStoreCode(I.aux)) FAIL(EXEC_INTERNAL);
                Store(I.aux, target, vs[sp]);
                --sp;
                break;
            }

            // ---- notifiers ----
            case OP_NOTIFY_PUSH: {
                // Bit 0 of I.aux selects the top cell instead of the one below it. Bit 1 takes the
                // cell's pointer value instead of its load address. Bits from 8 upward add a byte
                // offset; for example, aux 0x103 uses the top cell's pointer plus 1. A null
                // address stays null.
                int at = (I.aux & 1) ? sp : sp - 1;
                if (at < 1) FAIL(EXEC_INTERNAL);
                if (npending >= MAX_PENDING_NOTIFIERS) FAIL(EXEC_STACK_OVERFLOW);
                char* data = static_cast<char*>((I.aux & 2) ? vs[at].p : as[at]);
                if (data != nullptr) data += I.aux >> 8;
                A.pending[npending++] = Pending{static_cast<_Symbol*>(I.operand.p), data};
                break;
            }
            // Takes the most recent pending entry, so nested changes are notified innermost first.
            case OP_NOTIFY_CALL: {
                if (npending <= 0) FAIL(EXEC_INTERNAL);
                Pending p = A.pending[--npending];
                CallNotifier(static_cast<FunctionFrame*>(I.operand.p), p.owner, p.data, I.aux);
                break;
            }
            // Pops a notifier and links it to the symbol, creating the symbol's notify record on
            // first use. A null symbol just pops.
            case OP_NOTIFY_LINK: {
                NEED(1);
                PSymbol* s = static_cast<PSymbol*>(I.operand.p);
                Notifier* link = static_cast<Notifier*>(vs[sp].p);
                --sp;
                if (s == nullptr) break;
                if (s->notify == nullptr) {
                    s->notify = CreateCPNotify();
                    s->notify->owner = static_cast<_Symbol*>(s);
                }
                s->notify->pointee = link;
                break;
            }

            // ---- conversions ----
            case OP_CVT_I2F:
            case OP_I2F:
                NEED(1);
                vs[sp].d = static_cast<double>(vs[sp].i);
                break;
            // These codes leave the cell unchanged.
            case OP_CVT_I2C:
            case OP_CVT_I2P:
            case OP_CVT_NONE:
            case OP_CVTD_I2C:
            case OP_CVTD_I2P:
            case OP_CVTD_NONE:
                break;
            case OP_CVT_F2I:
            case OP_F2I:
                NEED(1);
                vs[sp].i = Trunc(vs[sp].d);
                break;
            case OP_CVT_F2C:
                NEED(1);
                // Truncates with saturation and then keeps the low byte.
                vs[sp].b[0] = static_cast<unsigned char>(Trunc(vs[sp].d));
                break;
            case OP_CVT_C2I:
                NEED(1);
                vs[sp].i = AsChar(vs[sp]);
                break;
            case OP_CVT_C2F:
                NEED(1);
                vs[sp].d = static_cast<double>(AsChar(vs[sp]));
                break;
            case OP_CVTD_I2F:
            case OP_CVTD_F2I:
            case OP_CVTD_F2C:
            case OP_CVTD_C2I:
            case OP_CVTD_C2F: {
                // Converts in place the cell I.aux positions below the top, where 0 is the top
                // itself, for operands buried under others.
                int at = sp - I.aux;
                if (I.aux < 0 || at < 1) FAIL(EXEC_INTERNAL);
                Value8& v = vs[at];
                if (code1 == OP_CVTD_I2F)
                    v.d = static_cast<double>(v.i);
                else if (code1 == OP_CVTD_F2I)
                    v.i = Trunc(v.d);
                else if (code1 == OP_CVTD_F2C)
                    v.b[0] = static_cast<unsigned char>(Trunc(v.d));
                else if (code1 == OP_CVTD_C2I)
                    v.i = AsChar(v);
                else
                    v.d = static_cast<double>(AsChar(v));
                break;
            }
            case OP_AINT:
                NEED(1);
                // Truncates toward zero and keeps a double.
                vs[sp].d = std::trunc(vs[sp].d);
                break;
            case OP_NINT:
                NEED(1);
                // rint rounds in the current rounding mode; the default mode sends 2.5 to 2.
                vs[sp].i = Trunc(std::rint(vs[sp].d));
                break;
            case OP_ANINT:
                NEED(1);
                vs[sp].d = std::rint(vs[sp].d);
                break;

            // ---- calls ----
            case OP_CCALL_INT:
            // Calls a native function with the pointers from four cells; I.aux gives the argument
            // count. The int result replaces the arguments, and the NOT variant turns 1 into 0 and
            // 0 into 1.
            case OP_CCALL_NOT: {
                using Proc = int (*)(void*, void*, void*, void*);
                Proc proc = reinterpret_cast<Proc>(I.operand.p);
                int na = I.aux;
                if (proc == nullptr) FAIL(EXEC_UNDEFINED_FUNCTION);
                if (na < 0 || na > 4) FAIL(EXEC_INTERNAL);
                NEED(na);
                int first = sp - na + 1;
                int r = proc(vs[first].p, vs[first + 1].p, vs[first + 2].p, vs[first + 3].p);
                if (code1 == OP_CCALL_NOT) r = 1 - r;
                sp = first;
                if (na == 0) PUSH();
                vs[sp].i = r;
                as[sp] = nullptr;
                break;
            }
            case OP_CALL_VOID:
            case OP_CALL_INT:
            case OP_CALL_FLOAT:
            case OP_CALL_CHAR:
            case OP_CALL_8:
            case OP_CALL_REF: {
                // The low 16 bits of aux give the argument count. The frame is on top, with its
                // arguments below it in order.
                int na = I.aux & 0xFFFF;
                NEED(na + 1);
                FunctionFrame* f = static_cast<FunctionFrame*>(vs[sp].p);
                if (!IsLiveFrame(f) || f->entry == nullptr) FAIL(EXEC_UNDEFINED_FUNCTION);
                Value8 r = f->entry(f, na > 0 ? &vs[sp - na] : nullptr, na);
                // The callee's own run may have stored a return status in the shared record, which
                // must not be read as this code returning.
                g_ret.status = 0;
                // An error set inside the callee, such as a format mismatch from cp_printf_, ends
                // this run too.
                if (g_execErr != EXEC_OK) FAIL(g_execErr);
                // A user error or an exit request ends the run without changing g_execErr.
                if (g_userErrno != 0 || g_exitRequested) FAIL(EXEC_OK);
                // Pops the arguments and the frame. A void call leaves nothing behind.
                sp -= na + 1;
                if (code1 == OP_CALL_VOID) break;
                ++sp;
                as[sp] = nullptr;
                if (code1 == OP_CALL_CHAR) {
                    vs[sp].b[0] = r.b[0];
                } else if (code1 == OP_CALL_REF) {
                    if (r.p == nullptr) FAIL(EXEC_NULL_SOURCE);
                    memcpy(&vs[sp], r.p, 8);
                    as[sp] = r.p;
                } else {
                    vs[sp] = r;
                }
                // Struct results are recorded in the temporary slot given by the aux bits from
                // TEMP_SHIFT, so they are released later.
                if (code1 == OP_CALL_8 || code1 == OP_CALL_REF)
                    FillTemp(A, (I.aux >> TEMP_SHIFT) & 0xFF, vs[sp].p, static_cast<const StructDef*>(I.operand.p));
                break;
            }
            case OP_CLASS_ASSIGN: {
                // Five cells: target, value, struct definition, symbol, and the procedure on top.
                // The source temporary is released after the call, and the target cell stays on
                // the stack.
                NEED(5);
                using Proc = void (*)(void*, StructDef*, Value8*, PSymbol*);
                Proc proc = reinterpret_cast<Proc>(vs[sp].p);
                if (proc == nullptr) FAIL(EXEC_UNDEFINED_FUNCTION);
                int b = sp - 4;
                proc(vs[b].p, static_cast<StructDef*>(vs[b + 2].p), &vs[b + 1], static_cast<PSymbol*>(vs[b + 3].p));
                if (I.aux > 0 && I.aux <= MAX_TEMPORARIES) ReleaseTemp(A.temps[I.aux]);
                sp = b;
                break;
            }
            case OP_CLASS_ABS: {
                // Three cells: object, definition and procedure. They are replaced by the double
                // result.
                NEED(3);
                using Proc = double (*)(void*, StructDef*);
                Proc proc = reinterpret_cast<Proc>(vs[sp].p);
                if (proc == nullptr) FAIL(EXEC_UNDEFINED_FUNCTION);
                int b = sp - 2;
                double d = proc(vs[b].p, static_cast<StructDef*>(vs[b + 1].p));
                sp = b;
                vs[sp].d = d;
                as[sp] = nullptr;
                break;
            }
            case OP_CLASS_OPER: {
                // Six cells: left, right, operator number, left symbol, right symbol and
                // procedure. The result becomes a new temporary, and the operands' temporaries are
                // then released.
                NEED(6);
                using Proc = void* (*)(int, Value8*, PSymbol*, Value8*, PSymbol*);
                Proc proc = reinterpret_cast<Proc>(vs[sp].p);
                if (proc == nullptr) FAIL(EXEC_UNDEFINED_FUNCTION);
                int b = sp - 5;
                void* r = proc(static_cast<int>(vs[b + 2].i), &vs[b], static_cast<PSymbol*>(vs[b + 3].p), &vs[b + 1],
                               static_cast<PSymbol*>(vs[b + 4].p));
                sp = b;
                vs[sp].p = r;
                as[sp] = nullptr;
                FillTemp(A, (I.aux >> TEMP_SHIFT) & 0xFF, r, static_cast<const StructDef*>(I.operand.p));
                if ((I.aux & 0xFF) != 0) ReleaseTemp(A.temps[I.aux & 0xFF]);
                if (((I.aux >> 8) & 0xFF) != 0) ReleaseTemp(A.temps[(I.aux >> 8) & 0xFF]);
                break;
            }
            case OP_RELEASE_TEMPS: {
                // Two slot numbers packed in the low two bytes of aux; 0 means none.
                int a = I.aux & 0xFF, b = (I.aux >> 8) & 0xFF;
                if (a > 0 && a <= MAX_TEMPORARIES) ReleaseTemp(A.temps[a]);
                if (b > 0 && b <= MAX_TEMPORARIES) ReleaseTemp(A.temps[b]);
                break;
            }

            // ---- variable-length arrays: records {elements, count} ----
            case OP_VLA_ALLOC_VALUE:
            case OP_VLA_ALLOC_ADDR:
            // The record is found through the cell's value, the cell's address, or the address of
            // the cell below the top. It receives a zeroed block of aux elements of operand.i
            // bytes each. A count of 0 gives null data without failing.
            case OP_VLA_ALLOC_BELOW: {
                int at = code1 == OP_VLA_ALLOC_BELOW ? sp - 1 : sp;
                if (at < 1) FAIL(EXEC_INTERNAL);
                Value8* rec = static_cast<Value8*>(code1 == OP_VLA_ALLOC_VALUE ? vs[at].p : as[at]);
                if (rec == nullptr) FAIL(EXEC_NULL_SOURCE);
                bool failed;
                void* data = AllocateElements(I.aux, I.operand.i, &failed);
                if (failed) FAIL(EXEC_MALLOC);
                rec[0].p = data;
                rec[1].i = I.aux;
                // For the address forms, the cell now holds the new elements pointer itself.
                if (code1 != OP_VLA_ALLOC_VALUE) vs[at].p = data;
                break;
            }
            // Copies the count of the record I.aux cells below the top into the symbol on top, or
            // 0 when there is no record. Nothing is popped.
            case OP_VLA_DESC_COUNT: {
                NEED(1);
                int at = sp - I.aux;
                if (I.aux < 0 || at < 1) FAIL(EXEC_INTERNAL);
                PSymbol* s = static_cast<PSymbol*>(vs[sp].p);
                Value8* rec = static_cast<Value8*>(as[at]);
                if (s != nullptr) s->count = rec != nullptr ? rec[1].i : 0;
                break;
            }
            // Rescales a count between element sizes, as left count = operand * right count / aux.
            // For example, 8 * 3 / 4 gives 6.
            case OP_VLA_SHARE_COUNT: {
                NEED(2);
                Value8* l = static_cast<Value8*>(as[sp - 1]);
                Value8* r = static_cast<Value8*>(as[sp]);
                if (l == nullptr || r == nullptr) FAIL(EXEC_NULL_SOURCE);
                if (I.aux == 0) FAIL(EXEC_DIVIDE_BY_ZERO);
                l[1].i = I.operand.i * r[1].i / I.aux;
                break;
            }
            case OP_VLA_SET_COUNT: {
                // Stores a fixed count into the record I.aux cells below the top.
                int at = sp - I.aux;
                if (I.aux < 0 || at < 1) FAIL(EXEC_INTERNAL);
                Value8* rec = static_cast<Value8*>(as[at]);
                if (rec == nullptr) FAIL(EXEC_NULL_SOURCE);
                rec[1].i = I.operand.i;
                break;
            }

            // ---- pointer arithmetic ----
            case OP_ADD_IP: {
                // The int is below and the pointer on top; the int is scaled by the element size
                // in aux. For example, p + 3 with size 8 moves 24 bytes.
                NEED(2);
                if (vs[sp].p == nullptr) FAIL(EXEC_NULL_POINTER_ADD);
                uintptr_t p = reinterpret_cast<uintptr_t>(vs[sp].p) + static_cast<uintptr_t>(vs[sp - 1].i * I.aux);
                --sp;
                vs[sp].p = reinterpret_cast<void*>(p);
                break;
            }
            // The pointer is below and the int on top, with the same scaling as above.
            case OP_ADD_PI:
            case OP_SUB_PI: {
                NEED(2);
                if (vs[sp - 1].p == nullptr) FAIL(EXEC_NULL_POINTER_ADD);
                uintptr_t step = static_cast<uintptr_t>(vs[sp].i * I.aux);
                uintptr_t p = reinterpret_cast<uintptr_t>(vs[sp - 1].p);
                p = code1 == OP_ADD_PI ? p + step : p - step;
                --sp;
                vs[sp].p = reinterpret_cast<void*>(p);
                break;
            }
            // The byte distance is divided by the element size, so 24 bytes of 8-byte elements
            // give 3.
            case OP_SUB_PP: {
                NEED(2);
                if (I.aux == 0) FAIL(EXEC_DIVIDE_BY_ZERO);
                int64_t d = static_cast<int64_t>(reinterpret_cast<uintptr_t>(vs[sp - 1].p) -
                                                 reinterpret_cast<uintptr_t>(vs[sp].p));
                --sp;
                vs[sp].i = d / I.aux;
                break;
            }

            // ---- logic: short-circuit jumps, not, bits ----
            case OP_JMPF_INT:
            case OP_JMPF_FLOAT:
            case OP_JMPF_CHAR:
            case OP_JMPF_PTR:
            case OP_JMPT_INT:
            case OP_JMPT_FLOAT:
            case OP_JMPT_CHAR:
            // The tested value stays on the stack as the result of the whole && or || expression.
            // It is normalized to 0 or 1 when the jump is taken, except for a false int, which
            // already reads 0.
            case OP_JMPT_PTR: {
                NEED(1);
                bool whenTrue = code1 >= OP_JMPT_INT;
                int t = code1 - (whenTrue ? OP_JMPT_INT : OP_JMPF_INT);  // int, float, char, pointer
                // NaN counts as true: it does not jump for "&&" and jumps for "||".
                bool truth = t == 1 ? !(vs[sp].d == 0.0) : t == 2 ? vs[sp].b[0] != 0 : vs[sp].i != 0;
                if (truth != whenTrue) break;
                if (I.aux < 1) FAIL(EXEC_INTERNAL);
                if (whenTrue || t != 0) {
                    vs[sp].i = whenTrue ? 1 : 0;
                    as[sp] = nullptr;
                }
                // The loop increment adds the last step, so the jump moves forward exactly aux
                // instructions.
                pc += I.aux - 1;
                break;
            }
            // Every NOT variant leaves an int 0 or 1 and drops the address.
            case OP_NOT_INT:
                NEED(1);
                vs[sp].i = vs[sp].i == 0;
                as[sp] = nullptr;
                break;
            case OP_NOT_FLOAT:
                NEED(1);
                vs[sp].i = vs[sp].d == 0.0;
                as[sp] = nullptr;
                break;
            case OP_NOT_CHAR:
                NEED(1);
                vs[sp].i = vs[sp].b[0] == 0;
                as[sp] = nullptr;
                break;
            case OP_NOT_PTR:
                NEED(1);
                vs[sp].i = vs[sp].p == nullptr;
                as[sp] = nullptr;
                break;
            case OP_SHL:
                NEED(2);
                // The count is masked to 0 through 63, and bits shifted past the top are lost. So
                // 1 << 65 gives 2.
                vs[sp - 1].i = Wrap(static_cast<uint64_t>(vs[sp - 1].i) << (vs[sp].i & 63));
                --sp;
                break;
            case OP_SHR:
                NEED(2);
                vs[sp - 1].i = vs[sp - 1].i >> (vs[sp].i & 63);
                --sp;
                break;
            case OP_OR:
                NEED(2);
                vs[sp - 1].i |= vs[sp].i;
                --sp;
                break;
            case OP_AND:
                NEED(2);
                vs[sp - 1].i &= vs[sp].i;
                --sp;
                break;
            case OP_XOR:
                NEED(2);
                vs[sp - 1].i ^= vs[sp].i;
                --sp;
                break;
            case OP_BITNOT:
                NEED(1);
                vs[sp].i = ~vs[sp].i;
                break;
            // Any value modulo -1 is 0. Answering directly avoids computing INT64_MIN % -1, which
            // overflows.
            case OP_MOD:
            case OP_MOD2: {
                NEED(2);
                int64_t l = vs[sp - 1].i, r = vs[sp].i;
                if (r == 0) FAIL(EXEC_DIVIDE_BY_ZERO);
                vs[sp - 1].i = r == -1 ? 0 : l % r;
                --sp;
                break;
            }

            // ---- inline math ----
            case OP_NEG_INT:
                NEED(1);
                // Wraps, so negating INT64_MIN gives INT64_MIN.
                vs[sp].i = Wrap(0 - static_cast<uint64_t>(vs[sp].i));
                break;
            case OP_NEG_FLOAT:
                NEED(1);
                vs[sp].d = -vs[sp].d;
                break;
            case 219:
                NEED(1);
                if (vs[sp].i < 0) vs[sp].i = Wrap(0 - static_cast<uint64_t>(vs[sp].i));
                break;
            case 220:
                NEED(1);
                vs[sp].d = std::fabs(vs[sp].d);
                break;
            // Gives the magnitude of the lower operand with the sign of the top one. Code 221
            // takes int, int; 222 int, float; 223 float, int; and 224 float, float. Only 221 keeps
            // an int, so 5 with sign -2 gives -5. A sign of -0.0 counts as positive.
            case 221:
            case 222:
            case 223:
            case 224: {
                NEED(2);
                int lt = code1 <= 222 ? T_INT : T_FLOAT;
                int rt = (code1 == 221 || code1 == 223) ? T_INT : T_FLOAT;
                bool negative = rt == T_INT ? vs[sp].i < 0 : vs[sp].d < 0;
                if (code1 == 221) {
                    int64_t a = vs[sp - 1].i;
                    uint64_t mag = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
                    vs[sp - 1].i = Wrap(negative ? 0 - mag : mag);
                } else {
                    double a = std::fabs(Num(vs[sp - 1], lt));
                    vs[sp - 1].d = negative ? -a : a;
                }
                --sp;
                break;
            }
            // Codes 225 to 228 take the maximum and 229 to 232 the minimum. Within each group, the
            // pairs run int/int, int/float, float/int and float/float, and any float gives a
            // double result. If either value is NaN, the top operand is returned.
            case 225:
            case 226:
            case 227:
            case 228:
            case 229:
            case 230:
            case 231:
            case 232: {
                NEED(2);
                bool isMax = code1 <= 228;
                int pair = (code1 - 225) % 4;
                if (pair == 0) {
                    int64_t a = vs[sp - 1].i, b = vs[sp].i;
                    vs[sp - 1].i = isMax ? (a > b ? a : b) : (a < b ? a : b);
                } else {
                    double a = Num(vs[sp - 1], pair == 1 ? T_INT : T_FLOAT);
                    double b = Num(vs[sp], pair == 2 ? T_INT : T_FLOAT);
                    vs[sp - 1].d = isMax ? (a > b ? a : b) : (a < b ? a : b);
                }
                as[sp - 1] = nullptr;
                --sp;
                break;
            }
            // Codes 237 to 240 take int/int, int/float, float/int and float/float pairs. The
            // result is always a double.
            case 237:
            case 238:
            case 239:
            case 240: {
                NEED(2);
                int pair = code1 - 237;
                double a = Num(vs[sp - 1], pair < 2 ? T_INT : T_FLOAT);
                double b = Num(vs[sp], pair % 2 == 0 ? T_INT : T_FLOAT);
                vs[sp - 1].d = std::pow(a, b);
                as[sp - 1] = nullptr;
                --sp;
                break;
            }
            // The same operand pattern as pow. The angle comes back in degrees unless radians mode
            // is on.
            case 257:
            case 258:
            case 259:
            case 260: {
                NEED(2);
                int pair = code1 - 257;
                double a = Num(vs[sp - 1], pair < 2 ? T_INT : T_FLOAT);
                double b = Num(vs[sp], pair % 2 == 0 ? T_INT : T_FLOAT);
                vs[sp - 1].d = std::atan2(a, b) * g_r2d;
                as[sp - 1] = nullptr;
                --sp;
                break;
            }
            // Odd codes read an int operand and even codes a double. (code - 233) / 2 selects the
            // function, so 241 and 242 are both log.
            case 233:
            case 234:
            case 235:
            case 236:
            case 241:
            case 242:
            case 243:
            case 244:
            case 245:
            case 246:
            case 247:
            case 248:
            case 249:
            case 250:
            case 251:
            case 252:
            case 253:
            case 254:
            case 255:
            case 256:
            case 261:
            case 262:
            case 263:
            case 264:
            case 265:
            case 266:
            case 267:
            case 268:
            case 269:
            case 270:
            case 271:
            case 272:
            case 273:
            case 274:
            case 275:
            case 276:
            case 277:
            case 278:
            case 279:
            case 280: {
                NEED(1);
                // The selector values 2, 3, 12 and 13 belong to codes handled above and never
                // reach this switch.
                double x = (code1 % 2 == 1) ? static_cast<double>(vs[sp].i) : vs[sp].d;
                double y = 0.0;
                switch ((code1 - 233) / 2) {
                    case 0:
                        y = std::sqrt(x);
                        break;
                    case 1:
                        y = std::exp(x);
                        break;
                    case 4: {
                        bool invalid;
                        y = Log(x, &invalid);
                        if (invalid) FAIL(EXEC_LOG_INVALID);
                        break;
                    }
                    case 5:
                        y = std::log10(x);
                        break;
                    case 6:
                        // Trig arguments are scaled to radians, and inverse-trig results are
                        // scaled back to degrees.
                        y = std::sin(x * g_d2r);
                        break;
                    case 7:
                        y = std::cos(x * g_d2r);
                        break;
                    case 8:
                        y = std::tan(x * g_d2r);
                        break;
                    case 9:
                        y = std::asin(x) * g_r2d;
                        break;
                    case 10:
                        y = std::acos(x) * g_r2d;
                        break;
                    case 11:
                        y = std::atan(x) * g_r2d;
                        break;
                    case 14:
                        y = std::sinh(x);
                        break;
                    case 15:
                        y = std::cosh(x);
                        break;
                    case 16:
                        y = std::tanh(x);
                        break;
                    case 17:
                        y = std::acosh(x);
                        break;
                    case 18:
                        y = std::asinh(x);
                        break;
                    case 19:
                        y = std::atanh(x);
                        break;
                    case 20:
                        y = Cnd(x);
                        break;
                    case 21:
                        y = Reciprocal(std::cos(x));
                        break;
                    case 22:
                        y = Reciprocal(std::sin(x));
                        break;
                    case 23:
                        y = Reciprocal(std::tan(x));
                        break;
                    default:
                        FAIL(EXEC_INTERNAL);
                }
                vs[sp].d = y;
                as[sp] = nullptr;
                break;
            }

            // The pointer on top lies operand.i bytes after a record of two int64 values. When the
            // first value is nonzero, the hook's result overwrites the 8 bytes at the pointer,
            // which the default hook sets to null. The stack itself is unchanged.
            case OP_DBPTR: {
                NEED(1);
                char* p = static_cast<char*>(vs[sp].p);
                if (p == nullptr) FAIL(EXEC_NULL_SOURCE);
                const int64_t* rec = reinterpret_cast<const int64_t*>(p - I.operand.i);
                if (rec[0] != 0) {
                    void* r = g_dbHook != nullptr ? g_dbHook(rec[0], rec[1], p, nullptr) : nullptr;
                    memcpy(p, &r, 8);
                }
                break;
            }

            // ---- results ----
            case OP_RESULT_NONE:
            case OP_RETURN_NONE:
                g_ret.depth = sp;
                g_ret.kind = 0;
                g_ret.type = I.aux;
                if (code1 == OP_RETURN_NONE) g_ret.status = 3;
                break;
            case OP_RESULT_CONST:
            case OP_RESULT_VAR:
            case OP_RESULT_ARRAY:
            case OP_RESULT_FUNC:
            case OP_RESULT_STRUCT:
            case OP_RESULT_PTR:
            case OP_RETURN_CONST:
            case OP_RETURN_VAR:
            case OP_RETURN_ARRAY:
            case OP_RETURN_FUNC:
            case OP_RETURN_STRUCT:
            case OP_RETURN_PTR: {
                NEED(1);
                // Depends on every return code following every result code.
                bool ret = code1 >= OP_RETURN_NONE;
                int kind = code1 - (ret ? OP_RETURN_NONE : OP_RESULT_NONE);
                g_ret.depth = sp;
                g_ret.kind = kind;
                g_ret.type = I.aux;
                g_ret.value.i = 0;
                // Kinds up to 2 copy a scalar according to its type. Larger kinds copy the whole
                // cell and, up to kind 5, the operand into extra.
                if (kind <= 2) {
                    if (I.aux == VT_INT || I.aux == VT_FLOAT || I.aux == VT_FUNC || I.aux == VT_STRUCT)
                        g_ret.value = vs[sp];
                    else if (I.aux == VT_CHAR)
                        g_ret.value.b[0] = vs[sp].b[0];
                } else {
                    g_ret.value = vs[sp];
                    if (kind <= 5) g_ret.extra = I.operand;
                }
                if (ret) g_ret.status = 3;
                break;
            }
            // Status 1 marks continue and 2 marks break; the kind, type and depth are cleared.
            case OP_CONTINUE:
            case OP_BREAK:
                g_ret.status = code1 == OP_CONTINUE ? 1 : 2;
                g_ret.kind = g_ret.type = g_ret.depth = 0;
                break;

            default:
                // Codes 96 through 195 with a table entry run as generic binary operations. Every
                // other code falls through doing nothing.
                if (code1 >= 96 && code1 <= 195 && g_binary[code1].op != 0) {
                    NEED(2);
                    const Binary& b = g_binary[code1];
                    Value8& L = vs[sp - 1];
                    const Value8& R = vs[sp];
                    // Any float operand makes the operation double. Otherwise chars are
                    // sign-extended, division is checked for 0 and for INT64_MIN / -1, and +, -
                    // and * wrap. For example, 7 / 2 under code 131 gives 3.
                    if (b.op <= 4) {
                        if (b.lt == T_FLOAT || b.rt == T_FLOAT) {
                            double l = Num(L, b.lt), r = Num(R, b.rt);
                            L.d = b.op == 1 ? l + r : b.op == 2 ? l - r : b.op == 3 ? l * r : l / r;
                        } else {
                            int64_t l = Int(L, b.lt), r = Int(R, b.rt);
                            if (b.op == 4) {
                                if (r == 0) FAIL(EXEC_DIVIDE_BY_ZERO);
                                if (r == -1 && l == INT64_MIN) FAIL(EXEC_DIVIDE_OVERFLOW);
                                L.i = l / r;
                            } else {
                                uint64_t ul = static_cast<uint64_t>(l), ur = static_cast<uint64_t>(r);
                                L.i = Wrap(b.op == 1 ? ul + ur : b.op == 2 ? ul - ur : ul * ur);
                            }
                        }
                    } else if (b.op <= 14) {
                        bool r;
                        // Pointers compare as unsigned whole cells, and float mixes go through
                        // Num. Ints compare as signed 64-bit values.
                        if (b.lt == T_PTR || b.rt == T_PTR) {
                            uint64_t l = static_cast<uint64_t>(L.i), rr = static_cast<uint64_t>(R.i);
                            r = b.op == 9    ? l == rr
                                : b.op == 10 ? l != rr
                                : b.op == 11 ? l < rr
                                : b.op == 12 ? l <= rr
                                : b.op == 13 ? l > rr
                                             : l >= rr;
                        } else if (b.lt == T_FLOAT || b.rt == T_FLOAT) {
                            double l = Num(L, b.lt), rr = Num(R, b.rt);
                            r = b.op == 9    ? l == rr
                                : b.op == 10 ? l != rr
                                : b.op == 11 ? l < rr
                                : b.op == 12 ? l <= rr
                                : b.op == 13 ? l > rr
                                             : l >= rr;
                        } else {
                            int64_t l = L.i, rr = R.i;
                            r = b.op == 9    ? l == rr
                                : b.op == 10 ? l != rr
                                : b.op == 11 ? l < rr
                                : b.op == 12 ? l <= rr
                                : b.op == 13 ? l > rr
                                             : l >= rr;
                        }
                        L.i = r ? 1 : 0;
                    } else {
                        // Each side is reduced to its truth value first, and the result is an int
                        // 0 or 1.
                        bool l = Truth(L, b.lt), r = Truth(R, b.rt);
                        L.i = (b.op == 15 ? (l && r) : (l || r)) ? 1 : 0;
                    }
                    --sp;
                    break;
                }
                break;  // codes without an operation do nothing
        }
    }
    // PrintExecReturn is empty here.
    PrintExecReturn(&g_ret);
    return &g_ret;

failed:
    // Every temporary is released so a failed run leaks no struct values. A user error or exit
    // request leaves g_execErr as it was.
    for (Temp& t : A.temps) ReleaseTemp(t);
    if (err != EXEC_OK) g_execErr = err;
    return nullptr;
#undef FAIL
#undef NEED
#undef PUSH
}

}  // namespace

ExecReturn* ExecuteCode(CompiledCode* code) {
    // While a user error or exit request is pending, nothing runs and the result record is left
    // untouched.
    if (g_userErrno != 0 || g_exitRequested) return nullptr;
    memset(&g_ret, 0, sizeof g_ret);
    if (code == nullptr) return nullptr;
    g_execErr = EXEC_OK;
    // The depth is checked before any activation is taken.
    if (g_depth >= MAX_EXEC_DEPTH) {
        g_execErr = EXEC_STACK_OVERFLOW;
        return nullptr;
    }
    ExecReturn* r = nullptr;
    try {
        Activation* a = AcquireActivation(g_depth);
        ++g_depth;
        // The guard restores the depth on every way out, including exceptions thrown inside
        // callees.
        struct DepthGuard {
            ~DepthGuard() { --g_depth; }
        } guard;
        r = Run(*code, *a);
    } catch (const InterpFaultError&) {
        g_execErr = EXEC_INTERNAL;
        r = nullptr;
    } catch (const std::bad_alloc&) {
        ErrorPrint("malloc failed in ExecuteCode()");
        g_execErr = EXEC_MALLOC;
        r = nullptr;
    }
    return r;
}

int ExecErrorNumber() { return g_execErr; }

// A custom user message takes priority. Any other user errno, or a number out of range, gives the
// internal-error text.
const char* ExecErrString(int n) {
    if (g_userErrno == -1) return g_userText;
    if (g_userErrno != 0) return kExecErrors[EXEC_INTERNAL];
    if (n < 0 || n >= kExecErrorCount) return kExecErrors[EXEC_INTERNAL];
    return kExecErrors[n];
}

void SetExecError(int n) { g_execErr = n; }
namespace {
// Counts the RunEntry objects currently alive.
int g_entryDepth = 0;
}  // namespace

// Clears the execution error, the user errno, the parse error and the exit request together.
void ClearPendingRun() {
    SetExecError(EXEC_OK);
    g_userErrno = 0;
    SetParseError(0);
    ClearScriptExit();
}

RunEntry::RunEntry() {
    // Only the outermost entry clears state. A nested call therefore keeps an error or exit
    // request so that it propagates outward.
    if (g_entryDepth++ == 0) ClearPendingRun();
}
RunEntry::~RunEntry() { --g_entryDepth; }

void SetExecUserErrno(int n) { g_userErrno = n; }
int ExecUserErrno() { return g_userErrno; }

void SetExecUserErrstring(const char* text) {
    // A null text becomes "ABORT". At most 1023 characters are kept and the text is always
    // terminated; errno -1 makes ExecErrString return it.
    if (text == nullptr) text = "ABORT";
    strncpy(g_userText, text, sizeof g_userText - 1);
    g_userText[sizeof g_userText - 1] = '\0';
    g_userErrno = -1;
}

const char* ExecUserErrstring() { return g_userErrno == -1 ? g_userText : nullptr; }

void ExecuteWithRadians(int on) {
    if (on) {
        g_d2r = 1.0;
        g_r2d = 1.0;
    } else {
        g_d2r = 0.017453292519943295;
        g_r2d = 57.29577951308232;
    }
}

// Radians mode is detected by both factors being 1.
int ExecuteWithRadiansState() { return g_d2r == 1.0 ? 1 : 0; }

void SetCPTestMode(int on) { g_testMode = on; }

void RequestScriptExit(int status) {
    g_exitRequested = true;
    g_exitStatus = status;
}
bool ScriptExitRequested() { return g_exitRequested; }
int ScriptExitStatus() { return g_exitStatus; }
void ClearScriptExit() { g_exitRequested = false; }
int GetCPTestMode() { return g_testMode; }
void SetUpdateDBPtr(DBPtrHook hook) { g_dbHook = hook; }
void* UpdateDBPtr(int64_t a, int64_t b, void* c, void* d) {
    return g_dbHook != nullptr ? g_dbHook(a, b, c, d) : nullptr;
}

// Without a data-base the pointer designates nothing: NULL, so that following it is an error.
void* _UpdateDBPtr(int64_t, int64_t, void*, void*) { return nullptr; }

void PrintExecReturn(ExecReturn*) {}
void PrintNotifier(PSymbol*) {}
void PrintSymbolHistory(PSymbol*) {}

// ---- calls of script functions ----

namespace {

ExecReturn* RunFrame(FunctionFrame* f, Value8* args) {
    // If the table cannot be pushed, nothing is popped.
    if (PushSymbolTable(f->local) < 0) {
        SetExecError(EXEC_STACK_OVERFLOW);
        return nullptr;
    }
    const FuncDef* fd = f->symbol != nullptr ? f->symbol->fdef : nullptr;
    // The count is clamped to 0 through MAX_FUNC_ARGS and each size to 0 through 8 bytes.
    // Arguments without storage are skipped.
    int argc = f->argc < 0 ? 0 : f->argc > MAX_FUNC_ARGS ? MAX_FUNC_ARGS : f->argc;
    for (int i = 0; i < argc && args != nullptr; ++i) {
        if (f->argStore[i] == nullptr) continue;
        int size = f->argSize[i] < 0 ? 0 : f->argSize[i] > 8 ? 8 : f->argSize[i];
        memcpy(f->argStore[i], &args[i], static_cast<size_t>(size));
        // An open array arrives as its element address only: its extent is unknown here.
        if (fd != nullptr && fd->args[i] != nullptr && fd->args[i]->kind == SK_ARRAY && fd->args[i]->adef != nullptr &&
            fd->args[i]->adef->count <= 0)
            fd->args[i]->count = 0;
    }
    ExecReturn* r = nullptr;
    // A missing body returns null, which the call functions report as a failed call.
    if (f->body != nullptr) r = ExecuteBlock(f->body);
    // The table is popped whether or not the body succeeded.
    PopSymbolTable();
    return r;
}

// Only these kinds carry a scalar value for the int, float and char calls.
bool Returned(const ExecReturn* r) { return r->status == 3 && (r->kind == 1 || r->kind == 2); }

// These adapters give each typed call function the common Value8 entry signature used by the
// executor's call instruction.
Value8 FEntry(FunctionFrame* f, Value8* a, int) {
    Value8 v;
    v.d = FCallFunction(f, a);
    return v;
}
Value8 IEntry(FunctionFrame* f, Value8* a, int) {
    Value8 v;
    v.i = ICallFunction(f, a);
    return v;
}
Value8 CEntry(FunctionFrame* f, Value8* a, int) {
    Value8 v;
    // The cell is zeroed so that only byte 0 carries the char.
    v.i = 0;
    v.b[0] = static_cast<unsigned char>(CCallFunction(f, a));
    return v;
}
Value8 PEntry(FunctionFrame* f, Value8* a, int) {
    Value8 v;
    v.p = PCallFunction(f, a);
    return v;
}
Value8 VEntry(FunctionFrame* f, Value8* a, int) {
    VCallFunction(f, a);
    Value8 v;
    v.i = 0;
    return v;
}

}  // namespace

double FCallFunction(FunctionFrame* f, Value8* args) {
    // Created first, so the outermost call clears any pending state before running.
    RunEntry entry;
    if (f == nullptr) return 0.0;
    ExecReturn* r = RunFrame(f, args);
    if (r == nullptr) {
        // After an exit request the failure is expected and stays silent.
        if (!g_exitRequested) ErrorPrint("in floating point function: %s", ExecErrString(ExecErrorNumber()));
        return 0.0;
    }
    if (!Returned(r)) return 0.0;
    // Ints and structs return their integer cell; chars are sign-extended.
    if (r->type == VT_INT || r->type == VT_STRUCT) return static_cast<double>(r->value.i);
    if (r->type == VT_FLOAT) return r->value.d;
    if (r->type == VT_CHAR) return static_cast<double>(static_cast<signed char>(r->value.b[0]));
    return 0.0;
}

int64_t ICallFunction(FunctionFrame* f, Value8* args) {
    RunEntry entry;
    if (f == nullptr) return 0;
    ExecReturn* r = RunFrame(f, args);
    if (r == nullptr) {
        if (!g_exitRequested) ErrorPrint("in integer function: %s", ExecErrString(ExecErrorNumber()));
        return 0;
    }
    if (!Returned(r)) return 0;
    if (r->type == VT_INT || r->type == VT_STRUCT) return r->value.i;
    // A float is truncated with saturation, so NaN gives 0.
    if (r->type == VT_FLOAT) return Trunc(r->value.d);
    if (r->type == VT_CHAR) return static_cast<signed char>(r->value.b[0]);
    return 0;
}

int CCallFunction(FunctionFrame* f, Value8* args) {
    RunEntry entry;
    if (f == nullptr) return 0;
    ExecReturn* r = RunFrame(f, args);
    if (r == nullptr) {
        if (!g_exitRequested) ErrorPrint("in character function: %s", ExecErrString(ExecErrorNumber()));
        return 0;
    }
    // Only a char return gives a value; any other type gives 0.
    if (!Returned(r) || r->type != VT_CHAR) return 0;
    return r->value.b[0];
}

void* PCallFunction(FunctionFrame* f, Value8* args) {
    RunEntry entry;
    if (f == nullptr) return nullptr;
    ExecReturn* r = RunFrame(f, args);
    if (r == nullptr) {
        if (!g_exitRequested) ErrorPrint("in pointer function: %s", ExecErrString(ExecErrorNumber()));
        return nullptr;
    }
    // Only a return whose kind is one of these pointer kinds yields its pointer; anything else
    // gives null.
    if (r->status != 3 || !(r->kind == 3 || r->kind == 4 || r->kind == 6 || r->kind == 8)) return nullptr;
    return r->value.p;
}

void VCallFunction(FunctionFrame* f, Value8* args) {
    // Checked before RunEntry is created, so calling an empty function clears no pending state.
    if (f == nullptr || f->body == nullptr || f->body->kind == BK_EMPTY) return;
    RunEntry entry;
    if (RunFrame(f, args) == nullptr && !g_exitRequested)
        ErrorPrint("in void function %s", ExecErrString(ExecErrorNumber()));
}

void SetScriptFunctionEntry(FunctionFrame* f) {
    if (f == nullptr) return;
    // The entry stays null unless a return type matches below. A null entry makes the call
    // instruction fail with EXEC_UNDEFINED_FUNCTION.
    f->script = 1;
    f->entry = nullptr;
    const FuncDef* fd = f->symbol != nullptr ? f->symbol->fdef : nullptr;
    if (fd == nullptr) return;
    const _Symbol& r = fd->ret;
    if (r.kind == SK_NONE)
        f->entry = VEntry;
    else if (r.kind == SK_CONST || r.kind == SK_VAR)
        f->entry = r.vtype == VT_INT ? IEntry : r.vtype == VT_FLOAT ? FEntry : r.vtype == VT_CHAR ? CEntry : nullptr;
    else if (r.kind >= SK_ARRAY && r.kind <= SK_POINTER)
        f->entry = PEntry;
}

}  // namespace interp
