// Expression compiler: a parsed item list becomes instructions for the stack machine. A compile
// stack of descriptors mirrors the value stack the code will have at run time; every operator
// checks its operand types, picks the code for them and inserts the conversions.
#include <cstdlib>
#include <cstring>
#include <new>

#include "interp/compile_internal.h"
#include "interp/diag.h"

namespace interp {

namespace {

// Last compile error, set by cc::Fail, Emit, Push, NewPath, NewTemp and CompileExecStack; read
// back with CompileErrorNumber.
int g_error = 0;
// Set by FreeStringConstants. When nonzero, every text literal goes onto the code's own string
// list and is freed with that code.
int g_freeStrings = 0;

// A literal may be pointed at after its code is gone (a pointer set to "text" in one statement
// and read in the next), so, unless the code is to own it, it lives as long as the process, as a
// C literal does: this store keeps every such block and frees them at exit.
struct LiteralStore {
    StringBlock* head = nullptr;
    // Runs at static destruction and frees every literal block kept in the store.
    ~LiteralStore() {
        while (head != nullptr) {
            StringBlock* next = head->next;
            free(head);
            head = next;
        }
    }
};
LiteralStore g_literals;
// The one instruction buffer every compile writes into, since g_code.instructions points here.
// Each compile overwrites the last one, so code that must survive is taken with CopyCompile.
Instruction g_buffer[MAX_INSTRUCTIONS];

// Indexed by the CompileError values; CompileErrorString bounds the index by kCompileErrorCount.
const char* const kCompileErrors[] = {
    "No error",
    "Expecting a number",
    "Expecting an integer",
    "Expecting a floating point number",
    "Internal error - unparsed symbol",
    "Types cannot be added",
    "Types cannot be multiplied",
    "Types cannot be dividied",
    "Array size mismatch -- cannot add",
    "Types cannot be subtracted",
    "Pointer types cannot be added",
    "Bad argument types for mod operator",
    "Bad types for binary function",
    "Bad types for bitwise operation",
    "Bad argument to unary intrinsic",
    "Cannot negate argument",
    "Undefined assignment (bad types)",
    "Assignment of incompatible parameters",
    "Assignment of ptr value to non-ptr, non-int",
    "Assignment of unknown type to parameter",
    "Assignment of unknown type to pointer",
    "Assignment to unknown type of parameter",
    "Assignment from constant with wrong number of fields",
    "Assignment of a structure to an array",
    "Assignment of a structure to a parameter",
    "Assignment of unknown type to an array",
    "Assignment of array to structure",
    "Assignment of small to larger structure",
    "Assignment of structures with incompatible fields",
    "Assignment of structure with undefined field",
    "Assignment of unknown type to a structure",
    "Assignment to array with unknown value type",
    "Assignment of arrays with different value types",
    "Assignment of arrays with incompatible lengths",
    "Assignment to a constant not permitted",
    "Cannot take address of a constant",
    "Bad array index type",
    "Array index out of bounds",
    "Too many array indices",
    "Array value type not supported",
    "Array symbol name unresolved or of wrong type",
    "Incorrect type of argument for function",
    "Function argument cannot be converted",
    "Wrong number of function arguments",
    "Function called with too many arguments",
    "Incorrectly used empty function argument",
    "Expecting a function",
    "Cannot dereference object",
    "Structure field reference for a non-structure",
    "Pointer to a field for a non structure pointer",
    "No such field in the structure",
    "Symbol Stack exceeds MAX_COMPILE_STACK",
    "Missing or void operand - empty stack found",
    "Temp notifiers exceeds MAX_TMP_NOTIFIERS",
    "Number of notifiers exceeds MAX_NOTIFIERS",
    "Number of instructions exceeds MAX_INSTRUCTIONS",
    "Bad Error Number",
    "Number of temporaries exceeds MAX_TEMPORARIES",
    "Number of pending notifiers exceeds MAX_PENDING_NOTIFIERS",
    "Out of memory while compiling",
    "Internal compiler error",
};
constexpr int kCompileErrorCount = sizeof kCompileErrors / sizeof kCompileErrors[0];

// Selects the final instruction Finish emits: a result, a return, a break or a continue.
enum Disposition { D_PLAIN, D_RETURN, D_BREAK, D_CONTINUE };

int TypeIndex(int vtype) { return vtype - 1; }  // int 0, float 1, char 2

// Opcode numbers with no named Op, indexed [left][right] by TypeIndex. For example, an int plus a
// float emits kAdd[0][1], which is 97.
const int kAdd[3][3] = {{96, 97, 98}, {100, 101, 102}, {103, 104, 105}};
const int kSub[3][3] = {{111, 112, 113}, {114, 115, 116}, {117, 118, 119}};
const int kMul[3][3] = {{122, 123, 124}, {125, 126, 127}, {128, 129, 130}};
const int kDiv[3][3] = {{131, 132, 133}, {134, 135, 136}, {137, 138, 139}};

// int/float pairs after chars became ints: [left][right]
const int kEq[2][2] = {{140, 141}, {143, 144}};
// The comparison tables skip 142/145/146 and 149/152/153. CompileEquality emits those directly for
// int with address, address with int, and address with address.
const int kNe[2][2] = {{147, 148}, {150, 151}};
const int kLt[2][2] = {{154, 155}, {156, 157}};
const int kLe[2][2] = {{159, 160}, {161, 162}};
const int kGt[2][2] = {{164, 165}, {166, 167}};
const int kGe[2][2] = {{169, 170}, {171, 172}};

// Converts a char operand to int: the top with 52, the entry below with 60.
bool CharToInt(cc::Entry* e, bool top) {
    if (e->d.vtype != VT_CHAR) return true;
    // top chooses which stack slot the run-time conversion acts on: the top (aux 0) or the entry
    // just below (aux 1). The descriptor then records int, so table lookups that follow index the
    // int row or column.
    if (!cc::EmitOk(top ? OP_CVT_C2I : OP_CVTD_C2I, Value8{0}, top ? 0 : 1)) return false;
    e->d.vtype = VT_INT;
    e->d.size = 8;
    return true;
}

// Also converts float operands, with 50 or 58, so both modulo operands reach OP_MOD as ints.
bool FloatOrCharToInt(cc::Entry* e, bool top) {
    if (e->d.vtype == VT_FLOAT) {
        if (!cc::EmitOk(top ? OP_CVT_F2I : OP_CVTD_F2I, Value8{0}, top ? 0 : 1)) return false;
        e->d.vtype = VT_INT;
        return true;
    }
    return CharToInt(e, top);
}

// Replaces the two operands by one scalar result and releases their temporaries.
bool BinaryResult(int vtype) {
    cc::Entry* l = cc::Top(1);
    cc::Entry* r = cc::Top(0);
    // The temporaries are read before the entries are rewritten. Their release is emitted after
    // the operator's own code, so they stay alive until the operation has consumed them.
    int lt = l->temp, rt = r->temp;
    cc::Pop(1);
    cc::SetScalar(l, vtype);
    l->temp = 0;
    return cc::ReleaseTemps(lt, rt);
}

// Takes the StructDef from the left operand if it is a structure, otherwise from the right. The
// overload's operType gives the result descriptor at compile time; it is chained onto the code's
// descriptors and freed with the code. The code emitted pushes the operator number, copies of both
// descriptors and the oper function, then emits 88. Its aux packs the left temporary in bits 0-7,
// the right in 8-15 and the new one from TEMP_SHIFT; for example, left 2, right 0 and new 3 give
// aux 196610.
bool ClassOperator(int opnum, int error) {
    cc::Entry* l = cc::Top(1);
    cc::Entry* r = cc::Top(0);
    StructDef* def = l->d.kind == SK_STRUCT ? l->d.sdef : r->d.sdef;
    Overloads* ov = def != nullptr ? def->overloads : nullptr;
    if (ov == nullptr || ov->oper == nullptr || ov->operType == nullptr) return cc::Fail(error);
    PSymbol* res = ov->operType(opnum, &l->d, &r->d);
    if (res == nullptr) return cc::Fail(error);
    res->chain = cc::g_code.descriptors;
    cc::g_code.descriptors = res;
    PSymbol* ld = cc::CodeDescriptor(&l->d);
    PSymbol* rd = cc::CodeDescriptor(&r->d);
    // Only a structure result with nonzero aux gets a temporaries slot. NewTemp returns 0 at the
    // limit and has already set CE_TEMPORARIES.
    int temp = res->aux != 0 && res->kind == SK_STRUCT ? cc::NewTemp() : 0;
    if (res->aux != 0 && res->kind == SK_STRUCT && temp == 0) return false;
    int aux = (l->temp & 0xFF) | ((r->temp & 0xFF) << 8) | (temp << TEMP_SHIFT);
    if (!cc::EmitOk(OP_PUSH_INT, cc::OpInt(opnum)) || !cc::EmitOk(OP_PUSH_PTR, cc::OpPtr(ld)) ||
        !cc::EmitOk(OP_PUSH_PTR, cc::OpPtr(rd)) ||
        !cc::EmitOk(OP_PUSH_PTR, cc::OpPtr(reinterpret_cast<void*>(ov->oper))) ||
        !cc::EmitOk(OP_CLASS_OPER, cc::OpPtr(def), aux))
        return false;
    cc::Pop(1);
    CopyDescriptor(&l->d, res);
    l->temp = temp;
    l->addr = false;
    l->path = -1;
    // A scalar result comes back by address.
    if (opnum == 3 && (res->kind == SK_CONST || res->kind == SK_VAR)) {
        int code = res->vtype == VT_INT ? OP_DEREF_INT : res->vtype == VT_FLOAT ? OP_DEREF_FLOAT : OP_DEREF_CHAR;
        if (!cc::EmitOk(code)) return false;
        cc::SetScalar(l, res->vtype);
    }
    return true;
}

// Cases are tried in order: two arithmetic operands use the tables; a structure on either side
// goes to ClassOperator; then pointer plus or minus int, int plus pointer, and pointer minus
// pointer; anything else fails with the operator's own error.
bool CompileArith(int op) {
    if (!cc::Need(2)) return false;
    cc::Entry* l = cc::Top(1);
    cc::Entry* r = cc::Top(0);
    static const int kErr[] = {0, CE_ADD, CE_SUB, CE_MUL, CE_DIV};
    int error = kErr[op];
    if (cc::IsArith(l) && cc::IsArith(r)) {
        const int(*table)[3] = op == EO_ADD ? kAdd : op == EO_SUB ? kSub : op == EO_MUL ? kMul : kDiv;
        int code = table[TypeIndex(l->d.vtype)][TypeIndex(r->d.vtype)];
        if (!cc::EmitOk(code)) return false;
        // The result is float if either side is float. A char with an int gives an int.
        bool isFloat = l->d.vtype == VT_FLOAT || r->d.vtype == VT_FLOAT;
        return BinaryResult(isFloat ? VT_FLOAT : VT_INT);
    }
    if (l->d.kind == SK_STRUCT || r->d.kind == SK_STRUCT) return ClassOperator(op, error);
    bool lInt = cc::IsScalar(l) && l->d.vtype == VT_INT;
    bool rInt = cc::IsScalar(r) && r->d.vtype == VT_INT;
    if ((op == EO_ADD || op == EO_SUB) && cc::IsPointerLike(l) && rInt) {
        // aux carries PointeeSize of the pointer operand: the element size for an array, 8 past
        // one level of indirection, otherwise the pointee size, or 1 when that is unknown.
        if (!cc::EmitOk(op == EO_ADD ? OP_ADD_PI : OP_SUB_PI, Value8{0}, cc::PointeeSize(l))) return false;
        cc::Pop(1);
        if (l->d.kind == SK_ARRAY) {
            // An array with an offset is a pointer to its elements: its extent is no longer known.
            const ArrayDef* def = l->d.adef;
            PSymbol p{};
            if (def != nullptr) CopyDescriptor(&p, &def->element);
            p.kind = SK_POINTER;
            p.ptrLevel = def != nullptr ? def->element.ptrLevel + 1 : 1;
            p.notify = nullptr;
            // A void element is recorded as char.
            if (p.vtype == VT_VOID) p.vtype = VT_CHAR;
            // Pointer and string elements keep their own size, which later PointeeSize calls use.
            if (def != nullptr && (def->element.kind == SK_POINTER || def->element.kind == SK_STRING))
                p.size = def->element.size;
            l->d = p;
        }
        l->addr = false;
        l->path = -1;
        return true;
    }
    // For int plus pointer, the result takes the pointer's descriptor. It is copied out of the top
    // slot before Pop and stored in the left slot.
    if (op == EO_ADD && lInt && cc::IsPointerLike(r)) {
        if (!cc::EmitOk(OP_ADD_IP, Value8{0}, cc::PointeeSize(r))) return false;
        cc::Entry res = *r;
        cc::Pop(1);
        *l = res;
        if (l->d.kind == SK_ARRAY) {
            const ArrayDef* def = l->d.adef;
            PSymbol p{};
            if (def != nullptr) CopyDescriptor(&p, &def->element);
            p.kind = SK_POINTER;
            p.ptrLevel = def != nullptr ? def->element.ptrLevel + 1 : 1;
            p.notify = nullptr;
            if (p.vtype == VT_VOID) p.vtype = VT_CHAR;
            l->d = p;
        }
        l->addr = false;
        l->path = -1;
        l->temp = 0;
        return true;
    }
    // Both sides must be pointers or strings of the same value type and pointer level. The result
    // is an int.
    if (op == EO_SUB && (l->d.kind == SK_POINTER || l->d.kind == SK_STRING) &&
        (r->d.kind == SK_POINTER || r->d.kind == SK_STRING) && l->d.vtype == r->d.vtype &&
        l->d.ptrLevel == r->d.ptrLevel) {
        if (!cc::EmitOk(OP_SUB_PP, Value8{0}, cc::PointeeSize(l))) return false;
        return BinaryResult(VT_INT);
    }
    return cc::Fail(error);
}

// Both operands must be arithmetic scalars, and chars become ints first. One of four codes is
// chosen by the int/float pair, and the result is always float.
bool CompilePower() {
    if (!cc::Need(2)) return false;
    cc::Entry* l = cc::Top(1);
    cc::Entry* r = cc::Top(0);
    if (!cc::IsScalar(l) || !cc::IsScalar(r)) return cc::Fail(CE_EXPECT_NUMBER);
    if (!cc::IsArith(l) || !cc::IsArith(r)) return cc::Fail(CE_BINARY_FUNC);
    if (!CharToInt(r, true) || !CharToInt(l, false)) return false;
    static const int kPow[2][2] = {{237, 238}, {239, 240}};
    if (!cc::EmitOk(kPow[TypeIndex(l->d.vtype)][TypeIndex(r->d.vtype)])) return false;
    return BinaryResult(VT_FLOAT);
}

// Both operands are converted to int before OP_MOD, so the result is always int.
bool CompileModulo() {
    if (!cc::Need(2)) return false;
    cc::Entry* l = cc::Top(1);
    cc::Entry* r = cc::Top(0);
    if (!cc::IsScalar(l) || !cc::IsScalar(r)) return cc::Fail(CE_EXPECT_NUMBER);
    if (!cc::IsArith(l) || !cc::IsArith(r)) return cc::Fail(CE_MOD);
    if (!FloatOrCharToInt(r, true) || !FloatOrCharToInt(l, false)) return false;
    if (!cc::EmitOk(OP_MOD)) return false;
    return BinaryResult(VT_INT);
}

// Each operand is classed as arithmetic (0), address (1) or structure (2). An address may be
// compared with an int, but not with a float, and a char is converted first. Two structures need
// an equal overload. Any other pairing fails with CE_BINARY_FUNC.
bool CompileEquality(int op) {
    if (!cc::Need(2)) return false;
    cc::Entry* l = cc::Top(1);
    cc::Entry* r = cc::Top(0);
    bool eq = op == EO_EQ;
    auto cls = [](const cc::Entry* e) {
        if (cc::IsArith(e)) return 0;
        if (cc::IsAddressValue(e)) return 1;
        if (e->d.kind == SK_STRUCT) return 2;
        return -1;
    };
    int lc = cls(l), rc = cls(r);
    if (lc == 0 && rc == 0) {
        if (!CharToInt(r, true) || !CharToInt(l, false)) return false;
        const int(*t)[2] = eq ? kEq : kNe;
        if (!cc::EmitOk(t[TypeIndex(l->d.vtype)][TypeIndex(r->d.vtype)])) return false;
        return BinaryResult(VT_INT);
    }
    if (lc == 0 && rc == 1) {
        if (!CharToInt(l, false)) return false;
        if (l->d.vtype != VT_INT) return cc::Fail(CE_BINARY_FUNC);
        if (!cc::EmitOk(eq ? 142 : 149)) return false;
        return BinaryResult(VT_INT);
    }
    if (lc == 1 && rc == 0) {
        if (!CharToInt(r, true)) return false;
        if (r->d.vtype != VT_INT) return cc::Fail(CE_BINARY_FUNC);
        if (!cc::EmitOk(eq ? 145 : 152)) return false;
        return BinaryResult(VT_INT);
    }
    if (lc == 1 && rc == 1) {
        if (!cc::EmitOk(eq ? 146 : 153)) return false;
        return BinaryResult(VT_INT);
    }
    if (lc == 2 && rc == 2) {
        Overloads* ov = l->d.sdef != nullptr ? l->d.sdef->overloads : nullptr;
        if (ov == nullptr || ov->equal == nullptr) return cc::Fail(CE_BINARY_FUNC);
        int lt = l->temp, rt = r->temp;
        // The pushes and swap leave four values in the order left, left def, right, right def.
        // These match the four parameters of an equality function such as VectorEq. The not-equal
        // form emits OP_CCALL_NOT.
        if (!cc::EmitOk(OP_PUSH_PTR, cc::OpPtr(l->d.sdef)) || !cc::EmitOk(OP_SWAP) ||
            !cc::EmitOk(OP_PUSH_PTR, cc::OpPtr(r->d.sdef)) ||
            !cc::EmitOk(eq ? OP_CCALL_INT : OP_CCALL_NOT, cc::OpPtr(reinterpret_cast<void*>(ov->equal)), 4))
            return false;
        cc::Pop(1);
        cc::SetScalar(l, VT_INT);
        l->temp = 0;
        return cc::ReleaseTemps(lt, rt);
    }
    return cc::Fail(CE_BINARY_FUNC);
}

// Only arithmetic scalars can be ordered; chars are compared as ints.
bool CompileRelation(int op) {
    if (!cc::Need(2)) return false;
    cc::Entry* l = cc::Top(1);
    cc::Entry* r = cc::Top(0);
    if (!cc::IsScalar(l) || !cc::IsScalar(r)) return cc::Fail(CE_EXPECT_NUMBER);
    if (!cc::IsArith(l) || !cc::IsArith(r)) return cc::Fail(CE_BINARY_FUNC);
    if (!CharToInt(r, true) || !CharToInt(l, false)) return false;
    const int(*t)[2] = op == EO_LT ? kLt : op == EO_LE ? kLe : op == EO_GT ? kGt : kGe;
    if (!cc::EmitOk(t[TypeIndex(l->d.vtype)][TypeIndex(r->d.vtype)])) return false;
    return BinaryResult(VT_INT);
}

// int 0, float 1, pointer 2; chars converted on the way.
int LogicClass(cc::Entry* e, bool top) {
    if (cc::IsArith(e)) {
        // -2 means a conversion failed to emit and the error is already set. -1 means an operand
        // type that cannot be used.
        if (!CharToInt(e, top)) return -2;
        return e->d.vtype == VT_INT ? 0 : 1;
    }
    if (cc::IsAddressValue(e)) return 2;
    return -1;
}

// The code is base + 3 × left class + right class. For example, && with a float on the left and a
// pointer on the right emits 174 + 3 + 2 = 179.
bool CompileLogic(int op) {
    if (!cc::Need(2)) return false;
    int rc = LogicClass(cc::Top(0), true);
    if (rc == -2) return false;
    int lc = LogicClass(cc::Top(1), false);
    if (lc == -2) return false;
    if (lc < 0 || rc < 0) return cc::Fail(CE_BITWISE);
    int base = op == EO_ANDAND ? 174 : 187;
    if (!cc::EmitOk(base + 3 * lc + rc)) return false;
    return BinaryResult(VT_INT);
}

// Both operands must already be int. Chars are rejected here rather than converted.
bool CompileBits(int op) {
    if (!cc::Need(2)) return false;
    cc::Entry* l = cc::Top(1);
    cc::Entry* r = cc::Top(0);
    if (!cc::IsScalar(l) || !cc::IsScalar(r)) return cc::Fail(CE_EXPECT_NUMBER);
    if (l->d.vtype != VT_INT || r->d.vtype != VT_INT) return cc::Fail(CE_BITWISE);
    int code = op == EO_SHL ? OP_SHL : op == EO_SHR ? OP_SHR : op == EO_OR ? OP_OR : op == EO_AND ? OP_AND : OP_XOR;
    if (!cc::EmitOk(code)) return false;
    return BinaryResult(VT_INT);
}

// Replaces the top entry with a scalar of vtype and releases the temporary it held.
bool UnaryResult(int vtype) {
    cc::Entry* e = cc::Top(0);
    int t = e->temp;
    cc::SetScalar(e, vtype);
    e->temp = 0;
    return cc::ReleaseTemps(t, 0);
}

bool CompileUnary(int op) {
    if (!cc::Need(1)) return false;
    cc::Entry* e = cc::Top(0);
    switch (op) {
        case EO_BITNOT:
            if (!cc::IsScalar(e)) return cc::Fail(CE_EXPECT_NUMBER);
            if (e->d.vtype != VT_INT) return cc::Fail(CE_BITWISE);
            if (!cc::EmitOk(OP_BITNOT)) return false;
            return UnaryResult(VT_INT);
        // Logical not accepts any arithmetic or address operand and always yields an int.
        case EO_NOT: {
            int code;
            if (cc::IsArith(e))
                code = e->d.vtype == VT_INT ? OP_NOT_INT : e->d.vtype == VT_FLOAT ? OP_NOT_FLOAT : OP_NOT_CHAR;
            else if (cc::IsAddressValue(e))
                code = OP_NOT_PTR;
            else
                return cc::Fail(CE_BITWISE);
            if (!cc::EmitOk(code)) return false;
            return UnaryResult(VT_INT);
        }
        // Negation turns a char into an int first, and the result keeps int or float.
        case EO_NEG:
            if (!cc::IsScalar(e)) return cc::Fail(CE_EXPECT_NUMBER);
            if (!cc::IsArith(e)) return cc::Fail(CE_NEGATE);
            if (!CharToInt(e, true)) return false;
            if (!cc::EmitOk(e->d.vtype == VT_INT ? OP_NEG_INT : OP_NEG_FLOAT)) return false;
            return UnaryResult(e->d.vtype);
        default:
            return cc::Fail(CE_INTERNAL);
    }
}

struct InlineForms {
    int code, intForm, floatForm;
};
// Unary functions with a float result: the int form converts its operand first.
const InlineForms kInlineUnary[] = {
    {EO_SQRT, 233, 234},  {EO_EXP, 235, 236},  {EO_LOG, 241, 242},  {EO_LOG10, 243, 244}, {EO_SIN, 245, 246},
    {EO_COS, 247, 248},   {EO_TAN, 249, 250},  {EO_ASIN, 251, 252}, {EO_ACOS, 253, 254},  {EO_ATAN, 255, 256},
    {EO_SINH, 261, 262},  {EO_COSH, 263, 264}, {EO_TANH, 265, 266}, {EO_ASINH, 269, 270}, {EO_ACOSH, 267, 268},
    {EO_ATANH, 271, 272}, {EO_SEC, 275, 276},  {EO_CSC, 277, 278},  {EO_CTN, 279, 280},   {EO_CND, 273, 274},
};

// MODF and POWF reuse the modulo and power compilers. SIGN, MAX, MIN and ATAN2 emit base + pair;
// for example, MAX of a float and an int gives 225 + 2 = 227. Their result is int only for SIGN,
// MAX or MIN of two ints; ATAN2 is always float.
bool CompileInline(int op) {
    bool binary = op == EO_MODF || op == EO_SIGN || op == EO_MAX || op == EO_MIN || op == EO_POWF || op == EO_ATAN2;
    if (binary) {
        if (op == EO_MODF) return CompileModulo();
        if (op == EO_POWF) return CompilePower();
        if (!cc::Need(2)) return false;
        cc::Entry* l = cc::Top(1);
        cc::Entry* r = cc::Top(0);
        if (!cc::IsScalar(l) || !cc::IsScalar(r)) return cc::Fail(CE_EXPECT_NUMBER);
        if (!cc::IsArith(l) || !cc::IsArith(r)) return cc::Fail(CE_BINARY_FUNC);
        if (!CharToInt(r, true) || !CharToInt(l, false)) return false;
        int pair = 2 * TypeIndex(l->d.vtype) + TypeIndex(r->d.vtype);  // II 0, IF 1, FI 2, FF 3
        int base = op == EO_SIGN ? 221 : op == EO_MAX ? 225 : op == EO_MIN ? 229 : 257;
        if (!cc::EmitOk(base + pair)) return false;
        int vt = op == EO_ATAN2 ? VT_FLOAT : pair == 0 ? VT_INT : VT_FLOAT;
        return BinaryResult(vt);
    }
    if (!cc::Need(1)) return false;
    cc::Entry* e = cc::Top(0);
    // abs of a structure calls the class's abs overload, and the result is a float.
    if (op == EO_ABS && e->d.kind == SK_STRUCT) {
        Overloads* ov = e->d.sdef != nullptr ? e->d.sdef->overloads : nullptr;
        if (ov == nullptr || ov->abs == nullptr) return cc::Fail(CE_UNARY);
        if (!cc::EmitOk(OP_PUSH_PTR, cc::OpPtr(e->d.sdef)) ||
            !cc::EmitOk(OP_PUSH_PTR, cc::OpPtr(reinterpret_cast<void*>(ov->abs))) || !cc::EmitOk(OP_CLASS_ABS))
            return false;
        return UnaryResult(VT_FLOAT);
    }
    if (!cc::IsScalar(e)) return cc::Fail(CE_EXPECT_NUMBER);
    if (!cc::IsArith(e)) return cc::Fail(CE_UNARY);
    int vt = e->d.vtype;
    switch (op) {
        // An int operand needs no code for INT or NINT. A float is converted and a char becomes an
        // int.
        case EO_INT:
            if (vt == VT_FLOAT && !cc::EmitOk(OP_F2I)) return false;
            if (vt == VT_CHAR && !cc::EmitOk(OP_CVT_C2I)) return false;
            return UnaryResult(VT_INT);
        case EO_NINT:
            if (vt == VT_FLOAT && !cc::EmitOk(OP_NINT)) return false;
            if (vt == VT_CHAR && !cc::EmitOk(OP_CVT_C2I)) return false;
            return UnaryResult(VT_INT);
        case EO_AINT:
        case EO_ANINT:
            // A float is rounded in place, while an int or char is converted to float.
            if (!cc::EmitOk(vt == VT_FLOAT ? (op == EO_AINT ? OP_AINT : OP_ANINT)
                            : vt == VT_INT ? OP_CVT_I2F
                                           : OP_CVT_C2F))
                return false;
            return UnaryResult(VT_FLOAT);
        case EO_FLOATF:
            // A char goes through int first, because only an int-to-float conversion follows.
            if (vt == VT_CHAR && !cc::EmitOk(OP_CVT_C2I)) return false;
            if (vt != VT_FLOAT && !cc::EmitOk(OP_I2F)) return false;
            return UnaryResult(VT_FLOAT);
        case EO_ABS:
            if (!CharToInt(e, true)) return false;
            if (!cc::EmitOk(e->d.vtype == VT_INT ? 219 : 220)) return false;
            return UnaryResult(e->d.vtype);
        default:
            break;
    }
    for (const InlineForms& f : kInlineUnary) {
        if (f.code != op) continue;
        if (!CharToInt(e, true)) return false;
        if (!cc::EmitOk(e->d.vtype == VT_INT ? f.intForm : f.floatForm)) return false;
        return UnaryResult(VT_FLOAT);
    }
    // An operator in the inline range with no entry in kInlineUnary ends here.
    return cc::Fail(CE_INTERNAL);
}

// Emits the conditional jump with aux 0 and stores its instruction index in the item, so the
// partner mark can patch the distance. The tested operand stays on the compile stack.
bool CompileJump(ExecStackItem* item) {
    if (!cc::Need(1)) return false;
    cc::Entry* e = cc::Top(0);
    bool andand = item->op == EO_JUMPF;
    int code;
    // Adding TypeIndex selects the int, float or char form, for example 183–185 or 196–198.
    if (cc::IsArith(e))
        code = (andand ? OP_JMPF_INT : OP_JMPT_INT) + TypeIndex(e->d.vtype);
    else if (cc::IsAddressValue(e))
        code = andand ? OP_JMPF_PTR : OP_JMPT_PTR;
    else
        return cc::Fail(CE_BITWISE);
    int at = cc::Emit(code, Value8{0}, 0);
    if (at < 0) return false;
    item->value.i = at;  // the mark patches it
    return true;
}

// Patches the partner jump's aux with the forward distance from the jump to the next instruction
// to be emitted. For example, a jump at 10 reached by its mark when count is 15 gets aux 5. An
// index outside what has been emitted is reported as CE_INTERNAL.
bool CompileMark(ExecStackItem* item) {
    if (!cc::Need(1)) return false;
    ExecStackItem* jump = item->partner;
    if (jump == nullptr || jump->value.i < 0 || jump->value.i >= cc::g_code.count) return cc::Fail(CE_INTERNAL);
    Instruction& in = g_buffer[jump->value.i];
    in.aux = cc::g_code.count - static_cast<int>(jump->value.i);
    return true;
}

bool CompileConstant(ExecStackItem* item) {
    cc::Entry* e;
    switch (item->vtype) {
        // An empty constant pushes 0 described as void and records the instruction's index in
        // pushInstr.
        case CV_EMPTY: {
            int at = cc::Emit(OP_PUSH_INT, cc::OpInt(0), 0);
            if (at < 0 || (e = cc::Push()) == nullptr) return false;
            cc::SetScalar(e, VT_VOID);
            e->pushInstr = at;
            return true;
        }
        case CV_INT:
            if (!cc::EmitOk(OP_PUSH_INT, item->value) || (e = cc::Push()) == nullptr) return false;
            cc::SetScalar(e, VT_INT);
            return true;
        case CV_FLOAT:
            if (!cc::EmitOk(OP_PUSH_FLOAT, item->value) || (e = cc::Push()) == nullptr) return false;
            cc::SetScalar(e, VT_FLOAT);
            return true;
        case CV_CHAR:
            if (!cc::EmitOk(OP_PUSH_CHAR, item->value) || (e = cc::Push()) == nullptr) return false;
            cc::SetScalar(e, VT_CHAR);
            e->d.size = 1;
            return true;
        // Surrounding quotes are stripped when both are present, so a 4-character text with quotes
        // becomes a 2-character string. The block header and text share one malloc, so one free
        // releases both. Argument text, or any literal while g_freeStrings is set, is owned by the
        // code; other literals stay in g_literals.
        case CV_TEXT:
        case CV_ARG_TEXT: {
            const char* t = static_cast<const char*>(item->value.p);
            if (t == nullptr) t = item->text;
            size_t len = strlen(t);
            if (len >= 2 && t[0] == '"' && t[len - 1] == '"') {
                ++t;
                len -= 2;
            }
            StringBlock* block = static_cast<StringBlock*>(malloc(sizeof(StringBlock) + len + 1));
            if (block == nullptr) return cc::Fail(CE_OUT_OF_MEMORY);
            block->text = reinterpret_cast<char*>(block + 1);
            memcpy(block->text, t, len);
            block->text[len] = '\0';
            if (g_freeStrings || item->vtype == CV_ARG_TEXT) {
                block->next = cc::g_code.strings;
                cc::g_code.strings = block;
            } else {
                block->next = g_literals.head;
                g_literals.head = block;
            }
            if ((e = cc::Push()) == nullptr) return false;
            // Described as a char array of len + 1 elements, to include the terminator. Its
            // ArrayDef is owned by the code.
            e->d.kind = SK_ARRAY;
            DefineArrayValue(&e->d, SK_VAR, VT_CHAR, 0, nullptr);
            if (DefineArrayGeom(&e->d, {static_cast<int64_t>(len) + 1}) < 0) return cc::Fail(CE_INTERNAL);
            e->d.adef->owner = nullptr;
            cc::OwnArrayDef(e->d.adef);
            e->d.value.p = block->text;
            return cc::EmitOk(OP_PUSH_PTR, cc::OpPtr(block->text));
        }
        default:
            return cc::Fail(CE_UNPARSED);
    }
}

// Definitions push the symbol's own address. Data symbols load through &s->value: int, float and
// char scalars by their typed loads, and everything else as 8 bytes. Every entry gets a path step;
// -1 from NewPath means the step limit was hit.
bool CompileSymbol(ExecStackItem* item) {
    const _Symbol* s = static_cast<const _Symbol*>(item->value.p);
    if (s == nullptr) return cc::Fail(CE_UNPARSED);
    if (s->kind == SK_INLINE) return true;  // the inline operator that follows takes its arguments
    int code;
    bool addr = false;
    switch (s->kind) {
        case SK_FUNCDEF:
        case SK_STRUCTDEF:
        case SK_ARRAYDEF:
        case SK_TYPEDEF:
            code = OP_PUSH_PTR;
            break;
        case SK_ARRAY:
        case SK_FUNC:
        case SK_STRUCT:
        case SK_POINTER:
        case SK_STRING:
            code = OP_LOAD_8;
            addr = true;
            break;
        case SK_CONST:
        case SK_VAR:
            switch (s->vtype) {
                case VT_INT:
                    code = OP_LOAD_INT;
                    addr = true;
                    break;
                case VT_FLOAT:
                    code = OP_LOAD_FLOAT;
                    addr = true;
                    break;
                case VT_CHAR:
                    code = OP_LOAD_CHAR;
                    addr = true;
                    break;
                default:
                    // For a scalar of another value type, addr stays false.
                    code = OP_LOAD_8;
                    break;  // keeps the value stack in step with the descriptors
            }
            break;
        default:
            ErrorPrint("Bad type in PUSH_SYMBOL");
            return false;
    }
    Value8 operand = code == OP_PUSH_PTR ? cc::OpPtr(s) : cc::OpPtr(&s->value);
    if (!cc::EmitOk(code, operand)) return false;
    cc::Entry* e = cc::Push();
    if (e == nullptr) return false;
    CopyDescriptor(&e->d, s);
    e->addr = addr;
    e->path = cc::NewPath(0, s, -1);
    return e->path >= 0;
}

bool CompileOperator(ExecStackItem* item) {
    int op = item->op;
    switch (op) {
        case EO_ADD:
        case EO_SUB:
        case EO_MUL:
        case EO_DIV:
            return CompileArith(op);
        case EO_POW:
            return CompilePower();
        case EO_MOD:
            return CompileModulo();
        case EO_ASSIGN:
            return cc::CompileAssign();
        case EO_CARRAY:
            return cc::CompileCArrayItem(item);
        case EO_EQ:
        case EO_NE:
            return CompileEquality(op);
        case EO_LT:
        case EO_LE:
        case EO_GT:
        case EO_GE:
            return CompileRelation(op);
        case EO_ANDAND:
        case EO_OROR:
            return CompileLogic(op);
        case EO_SHL:
        case EO_SHR:
        case EO_OR:
        case EO_AND:
        case EO_XOR:
            return CompileBits(op);
        case EO_BITNOT:
        case EO_NOT:
        case EO_NEG:
            return CompileUnary(op);
        case EO_DEREF:
            return cc::CompileDereference();
        case EO_ADDR:
            return cc::CompileAddressOf();
        case EO_ARROW:
        case EO_DOT:
            // A member operator whose argc is not 1 falls through to the message below. It then
            // returns true, so compilation goes on.
            if (item->argc != 1) break;
            return cc::CompileMember(item);
        case EO_JUMPF:
        case EO_JUMPT:
            return CompileJump(item);
        case EO_MARK:
            return CompileMark(item);
        default:
            if (op >= EO_INT && op <= EO_FLOATF) return CompileInline(op);
            break;
    }
    ErrorPrint("operator not implemented (%d)", op);
    return true;
}

// With an empty stack only the bare end code is emitted. Otherwise every entry's temporary is
// released, except that of a returned top value, which the caller receives. Break and continue
// then drop the value. A result records its kind in the code, its descriptor or pointer level in
// the operand, and its vtype in aux. The return form is offset by 7, so an array result's 285
// becomes 292.
bool Finish(Disposition disp) {
    if (cc::g_depth == 0) {
        int code = disp == D_CONTINUE ? OP_CONTINUE
                   : disp == D_BREAK  ? OP_BREAK
                   : disp == D_RETURN ? OP_RETURN_NONE
                                      : OP_RESULT_NONE;
        return cc::EmitOk(code);
    }
    // A returned temporary goes to the caller with the value; every other one is released here.
    for (int i = cc::g_depth - 1; i >= 0; --i) {
        cc::Entry& e = cc::g_stack[i];
        if (e.temp == 0 || (disp == D_RETURN && i == cc::g_depth - 1)) continue;
        if (!cc::ReleaseTemps(e.temp, 0)) return false;
    }
    if (disp == D_BREAK) return cc::EmitOk(OP_BREAK);
    if (disp == D_CONTINUE) return cc::EmitOk(OP_CONTINUE);
    // Surplus entries only draw a warning; just the top entry becomes the result.
    if (cc::g_depth > 1) WarnPrint("in CompileExecStack: Stack size is too large (%d)\n", cc::g_depth);
    const cc::Entry& top = cc::g_stack[cc::g_depth - 1];
    int code = OP_RESULT_NONE;
    Value8 operand{0};
    switch (top.d.kind) {
        case SK_CONST:
            code = OP_RESULT_CONST;
            break;
        case SK_VAR:
            code = OP_RESULT_VAR;
            break;
        case SK_ARRAY:
            code = OP_RESULT_ARRAY;
            operand = cc::OpPtr(top.d.adef);
            break;
        case SK_FUNC:
            code = OP_RESULT_FUNC;
            operand = cc::OpPtr(top.d.fdef);
            break;
        case SK_STRUCT:
            code = OP_RESULT_STRUCT;
            operand = cc::OpPtr(top.d.sdef);
            break;
        case SK_POINTER:
        case SK_STRING:
            code = OP_RESULT_PTR;
            operand = cc::OpInt(top.d.ptrLevel);
            break;
        default:
            break;  // nothing to record
    }
    if (disp == D_RETURN) code += OP_RETURN_NONE - OP_RESULT_NONE;
    return cc::EmitOk(code, operand, code == OP_RESULT_NONE || code == OP_RETURN_NONE ? 0 : top.d.vtype);
}

// Items are compiled in list order. A return, break or continue item only sets the disposition,
// the last one seen wins, and Finish applies it after all items.
bool CompileItems(ExecStackItem* items) {
    Disposition disp = D_PLAIN;
    for (ExecStackItem* it = items; it != nullptr; it = it->next) {
        bool ok = true;
        switch (it->kind) {
            case 0:
                break;
            case IK_CONST:
                ok = CompileConstant(it);
                break;
            case IK_NAME:
                ok = CompileSymbol(it);
                break;
            // A brace pushes a constant-array entry holding its field count and emits no code.
            case IK_BRACE: {
                cc::Entry* e = cc::Push();
                if (e == nullptr) return false;
                e->d.kind = SK_CARRAY;
                e->d.value.i = it->argc;
                break;
            }
            case IK_OP:
                ok = CompileOperator(it);
                break;
            case IK_CALL:
                ok = cc::CompileCall(it);
                break;
            case IK_ELEMENT:
                ok = cc::CompileElement(it);
                break;
            case IK_RETURN:
                disp = D_RETURN;
                break;
            case IK_BREAK:
                disp = D_BREAK;
                break;
            case IK_CONTINUE:
                disp = D_CONTINUE;
                break;
            default:
                Printf("Void Type\n");
                break;
        }
        if (!ok) return false;
    }
    return Finish(disp);
}

// Must run before each compile. It points the record at g_buffer and zeroes the stack, path,
// temporary and pending-notifier counters.
void ResetCode() {
    cc::g_code = CompiledCode{};
    cc::g_code.instructions = g_buffer;
    cc::g_depth = 0;
    cc::g_npaths = 0;
    cc::g_ntemps = 0;
    cc::g_pending = 0;
    cc::g_maxPending = 0;
    cc::ResetNotifierState();
}

}  // namespace

// ---- shared compiler state ----
namespace cc {

// Compile stack of operand descriptors, one per value the generated code will have on its run-time
// stack.
Entry g_stack[MAX_COMPILE_STACK];
int g_depth = 0;
// Path steps: each holds a kind, a symbol and the index of the step before it, forming chains back
// to a base symbol.
PathStep g_paths[MAX_PATH_STEPS];
int g_npaths = 0;
int g_ntemps = 0;
// Notifier pushes not yet matched by a call; Emit keeps this count.
int g_pending = 0;
int g_maxPending = 0;
CompiledCode g_code;

bool Fail(int error) {
    g_error = error;
    return false;
}

// Returns the index of the new instruction, or -1 with the error set. A 65th pending notifier push
// fails after the instruction is written, but count is not advanced, so that instruction is
// discarded.
int Emit(int code, Value8 operand, int aux) {
    if (g_code.count >= MAX_INSTRUCTIONS) {
        g_error = CE_INSTRUCTIONS;
        return -1;
    }
    Instruction& in = g_buffer[g_code.count];
    in.operand = operand;
    in.code = code;
    in.aux = aux;
    if (code == OP_NOTIFY_PUSH) {
        if (++g_pending > MAX_PENDING_NOTIFIERS) {
            g_error = CE_PENDING_NOTIFIERS;
            return -1;
        }
    } else if (code == OP_NOTIFY_CALL && g_pending > 0) {
        --g_pending;
    }
    return g_code.count++;
}

bool EmitOk(int code, Value8 operand, int aux) { return Emit(code, operand, aux) >= 0; }

bool Need(int n) {
    if (g_depth < n) return Fail(CE_EMPTY_STACK);
    return true;
}

// No bounds check is made; callers establish depth with Need first.
Entry* Top(int below) { return &g_stack[g_depth - 1 - below]; }

// A new entry is zeroed, with path and pushInstr set to -1 to mean none.
Entry* Push() {
    if (g_depth >= MAX_COMPILE_STACK) {
        g_error = CE_STACK;
        return nullptr;
    }
    Entry* e = &g_stack[g_depth++];
    memset(static_cast<void*>(e), 0, sizeof *e);
    e->path = -1;
    e->pushInstr = -1;
    return e;
}

// Clamps at zero rather than going negative.
void Pop(int n) { g_depth = n > g_depth ? 0 : g_depth - n; }

int NewPath(int kind, const PSymbol* sym, int prev) {
    if (g_npaths >= MAX_PATH_STEPS) {
        g_error = CE_NOTIFIERS;
        return -1;
    }
    g_paths[g_npaths] = PathStep{kind, sym, prev};
    return g_npaths++;
}

// Slots are 1-based, so 0 can mean no temporary. At most 64 are issued, which fits the 8-bit
// fields packed into aux.
int NewTemp() {
    if (g_ntemps >= MAX_TEMPORARIES) {
        g_error = CE_TEMPORARIES;
        return 0;
    }
    return ++g_ntemps;
}

// Packs two slots into aux as bits 0-7 and 8-15. Nothing is emitted when both are 0.
bool ReleaseTemps(int a, int b) {
    if (a == 0 && b == 0) return true;
    return EmitOk(OP_RELEASE_TEMPS, Value8{0}, (a & 0xFF) | ((b & 0xFF) << 8));
}

// The copy has notify cleared and is chained onto the code's descriptors, so FreeCompile releases
// it.
PSymbol* CodeDescriptor(const PSymbol* src) {
    PSymbol* p = CopyPSymbol(src);
    p->notify = nullptr;
    p->chain = g_code.descriptors;
    g_code.descriptors = p;
    return p;
}

void OwnArrayDef(ArrayDef* def) {
    def->link = g_code.arrayDefs;
    g_code.arrayDefs = def;
}

void OwnStructDef(StructDef* def) {
    def->link = g_code.structDefs;
    g_code.structDefs = def;
}

// A zeroed cell owned by the code's string list and freed with it.
void* CodeCell(size_t size) {
    StringBlock* block = static_cast<StringBlock*>(calloc(1, sizeof(StringBlock) + size));
    if (block == nullptr) return nullptr;
    block->text = reinterpret_cast<char*>(block + 1);
    block->next = g_code.strings;
    g_code.strings = block;
    return block->text;
}

// temp is left as it was; callers clear it themselves.
void SetScalar(Entry* e, int vtype) {
    PSymbol d{};
    d.kind = SK_CONST;
    d.vtype = vtype;
    d.size = vtype == VT_CHAR ? 1 : 8;
    e->d = d;
    e->addr = false;
    e->path = -1;
    e->pushInstr = -1;
    e->selfPlaced = false;
}

int PointeeSize(const Entry* e) {
    if (e->d.kind == SK_ARRAY) return ArrayElementSize(e->d.adef);
    if (e->d.ptrLevel > 1) return 8;
    return e->d.size > 0 ? e->d.size : 1;
}

}  // namespace cc

// ---- interface ----

CompiledCode* CompileExecStack(ExecStackItem* items) {
    // On success this returns the static g_code, whose instructions live in g_buffer and are
    // overwritten by the next compile. Callers copy it with CopyCompile, as ReadField does.
    ResetCode();
    if (CheckFunctionArgs(items) != 0) {
        g_error = CE_ARG_COUNT;
        return nullptr;
    }
    bool ok;
    try {
        ok = CompileItems(items);
    } catch (const InterpFaultError&) {
        g_error = CE_INTERNAL;
        ok = false;
    } catch (const std::bad_alloc&) {
        ErrorPrint("malloc failed in CompileExecStack()");
        g_error = CE_OUT_OF_MEMORY;
        ok = false;
    }
    if (!ok) {
        // g_code has ownership 0 here, so its lists are freed but the static record is kept.
        FreeCompile(&cc::g_code);
        ResetCode();
        return nullptr;
    }
    return &cc::g_code;
}

int CompileErrorNumber() { return g_error; }

const char* CompileErrorString(int n) {
    if (n < 0 || n >= kCompileErrorCount) return "Bad Error Number";
    return kCompileErrors[n];
}

void FreeStringConstants(int on) { g_freeStrings = on; }

// The six two-argument inline functions need exactly 2 arguments and every other inline function
// needs 1. Returns -1 at the first mismatch.
int CheckFunctionArgs(ExecStackItem* items) {
    for (ExecStackItem* it = items; it != nullptr; it = it->next) {
        if (it->kind != IK_OP || it->op < EO_INT || it->op > EO_FLOATF) continue;
        bool two = it->op == EO_MODF || it->op == EO_SIGN || it->op == EO_MAX || it->op == EO_MIN ||
                   it->op == EO_POWF || it->op == EO_ATAN2;
        if (it->argc != (two ? 2 : 1)) return -1;
    }
    return 0;
}

// One block holds the record followed by count instructions. The copy takes over every owned list
// and gets ownership 1, while the original is marked -1, so freeing it does nothing until
// ResetCode gives a fresh record.
CompiledCode* CopyCompile(CompiledCode* code) {
    if (code == nullptr) return nullptr;
    size_t bytes = sizeof(CompiledCode) + static_cast<size_t>(code->count) * sizeof(Instruction);
    CompiledCode* copy = static_cast<CompiledCode*>(malloc(bytes));
    if (copy == nullptr) {
        ErrorPrint("malloc failed in CopyCompile()");
        return nullptr;
    }
    *copy = *code;
    copy->instructions = reinterpret_cast<Instruction*>(copy + 1);
    if (code->count > 0)
        memcpy(copy->instructions, code->instructions, static_cast<size_t>(code->count) * sizeof(Instruction));
    copy->ownership = 1;
    code->ownership = -1;
    code->strings = nullptr;
    code->arrayDefs = nullptr;
    code->structDefs = nullptr;
    code->funcDefs = nullptr;
    code->descriptors = nullptr;
    return copy;
}

// A record with ownership -1 has given its lists away and is skipped. Otherwise its lists are
// freed, and only a heap copy (1) is itself freed; that one free also releases its instructions.
void FreeCompile(CompiledCode* code) {
    if (code == nullptr || code->ownership == -1) return;
    for (StringBlock* b = code->strings; b != nullptr;) {
        StringBlock* next = b->next;
        free(b);
        b = next;
    }
    for (ArrayDef* d = code->arrayDefs; d != nullptr;) {
        ArrayDef* next = d->link;
        FreeArrayDef(d);
        d = next;
    }
    for (StructDef* d = code->structDefs; d != nullptr;) {
        StructDef* next = d->link;
        FreeStructDef(d);
        d = next;
    }
    for (FuncDef* d = code->funcDefs; d != nullptr;) {
        FuncDef* next = d->link;
        FreeFuncDef(d);
        d = next;
    }
    for (PSymbol* p = code->descriptors; p != nullptr;) {
        PSymbol* next = p->chain;
        FreePSymbol(p);
        p = next;
    }
    code->strings = nullptr;
    code->arrayDefs = nullptr;
    code->structDefs = nullptr;
    code->funcDefs = nullptr;
    code->descriptors = nullptr;
    if (code->ownership != 0) free(code);
}

}  // namespace interp
