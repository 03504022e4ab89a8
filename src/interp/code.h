// The stack machine's instruction set, compiled code, the expression compiler, assignments and
// notifiers.
#pragma once

#include <cstdint>

#include "interp/symbols.h"

namespace interp {

struct ExecStackItem;

// Operation codes. Compiler and executor agree on every one of them; they never leave the process.
enum Op : int32_t {
    OP_PUSH_INT = 0,
    OP_NOP1 = 1,
    OP_PUSH_FLOAT = 2,
    OP_PUSH_CHAR = 3,
    OP_PUSH_PTR = 4,
    OP_DUP = 5,
    OP_DROP = 6,
    OP_LOAD_INT = 7,
    OP_LOAD_FLOAT = 8,
    OP_LOAD_CHAR = 9,
    OP_LOAD_8 = 10,
    OP_ROT_TOP = 11,
    OP_ROT_UNDER = 12,
    OP_GATHER_TOP = 13,
    OP_SWAP = 14,
    OP_ADDR_OF = 15,
    OP_ELEM_INT = 16,
    OP_ELEM_FLOAT = 17,
    OP_ELEM_CHAR = 18,
    OP_ELEM_8 = 19,
    OP_ELEM_ADDR = 20,
    OP_DEREF_INT = 21,
    OP_DEREF_FLOAT = 22,
    OP_DEREF_CHAR = 23,
    OP_DEREF_8 = 24,
    OP_COPY_INT = 25,
    OP_COPY_FLOAT = 26,
    OP_COPY_CHAR = 27,
    OP_COPY_8 = 28,
    OP_COPY_BLOCK = 29,
    OP_STORE_CELL = 30,
    OP_ASSIGN_II = 31,
    OP_ASSIGN_IF = 32,
    OP_ASSIGN_IC = 33,
    OP_ASSIGN_PTR_INT = 34,
    OP_ASSIGN_FI = 35,
    OP_ASSIGN_FF = 36,
    OP_ASSIGN_FC = 37,
    OP_ASSIGN_CI = 38,
    OP_ASSIGN_CC = 39,
    OP_ASSIGN_INT_PTR = 40,
    OP_ASSIGN_PTR = 41,
    OP_ASSIGN_CARRAY = 42,
    OP_ASSIGN_THROUGH = 43,
    OP_NOTIFY_PUSH = 44,
    OP_NOTIFY_CALL = 45,
    OP_NOTIFY_LINK = 46,
    OP_CVT_I2F = 47,
    OP_CVT_I2C = 48,
    OP_CVT_I2P = 49,
    OP_CVT_F2I = 50,
    OP_CVT_F2C = 51,
    OP_CVT_C2I = 52,
    OP_CVT_C2F = 53,
    OP_CVT_NONE = 54,
    OP_CVTD_I2F = 55,
    OP_CVTD_I2C = 56,
    OP_CVTD_I2P = 57,
    OP_CVTD_F2I = 58,
    OP_CVTD_F2C = 59,
    OP_CVTD_C2I = 60,
    OP_CVTD_C2F = 61,
    OP_CVTD_NONE = 62,
    OP_CCALL_INT = 63,
    OP_CCALL_NOT = 64,
    OP_CALL_VOID = 65,
    OP_CALL_INT = 66,
    OP_CALL_FLOAT = 67,
    OP_CALL_CHAR = 68,
    OP_CALL_8 = 69,
    OP_CALL_REF = 70,
    OP_CLASS_ASSIGN = 85,
    OP_CLASS_ASSIGN_SCALAR = 86,
    OP_CLASS_ABS = 87,
    OP_CLASS_OPER = 88,
    OP_RELEASE_TEMPS = 89,
    OP_VLA_ALLOC_VALUE = 90,
    OP_VLA_ALLOC_ADDR = 91,
    OP_VLA_ALLOC_BELOW = 92,
    OP_VLA_DESC_COUNT = 93,
    OP_VLA_SHARE_COUNT = 94,
    OP_VLA_SET_COUNT = 95,
    OP_ADD_IP = 99,
    OP_ADD_PI = 106,
    OP_SUB_PI = 120,
    OP_SUB_PP = 121,
    OP_JMPF_INT = 183,
    OP_JMPF_FLOAT = 184,
    OP_JMPF_CHAR = 185,
    OP_JMPF_PTR = 186,
    OP_JMPT_INT = 196,
    OP_JMPT_FLOAT = 197,
    OP_JMPT_CHAR = 198,
    OP_JMPT_PTR = 199,
    OP_NOT_INT = 200,
    OP_NOT_FLOAT = 201,
    OP_NOT_CHAR = 202,
    OP_NOT_PTR = 203,
    OP_SHL = 204,
    OP_SHR = 205,
    OP_OR = 206,
    OP_AND = 207,
    OP_XOR = 208,
    OP_BITNOT = 209,
    OP_MOD = 210,
    OP_MOD2 = 211,
    OP_F2I = 212,
    OP_I2F = 213,
    OP_AINT = 214,
    OP_NINT = 215,
    OP_ANINT = 216,
    OP_NEG_INT = 217,
    OP_NEG_FLOAT = 218,
    OP_LOG_INT = 241,
    OP_LOG_FLOAT = 242,
    OP_DBPTR = 281,
    OP_RESULT_NONE = 282,
    OP_RESULT_CONST = 283,
    OP_RESULT_VAR = 284,
    OP_RESULT_ARRAY = 285,
    OP_RESULT_FUNC = 286,
    OP_RESULT_STRUCT = 287,
    OP_RESULT_PTR = 288,
    OP_RETURN_NONE = 289,
    OP_RETURN_CONST = 290,
    OP_RETURN_VAR = 291,
    OP_RETURN_ARRAY = 292,
    OP_RETURN_FUNC = 293,
    OP_RETURN_STRUCT = 294,
    OP_RETURN_PTR = 295,
    OP_CONTINUE = 296,
    OP_BREAK = 297,
    OP_LAST = 297
};

// Creating instructions (69, 70, 88) carry the 1-based temporaries-table slot they fill in aux
// bits 16-23, so skipped code never shifts the numbering.
constexpr int TEMP_SHIFT = 16;
constexpr int MAX_TEMPORARIES = 64;
constexpr int MAX_PENDING_NOTIFIERS = 64;
constexpr int MAX_INSTRUCTIONS = 8192;
constexpr int MAX_COMPILE_STACK = 127;
constexpr int MAX_PATH_STEPS = 1024;
constexpr int MAX_NESTED_ASSIGN = 127;
constexpr int MAX_TMP_NOTIFIERS = 63;

struct Instruction {
    Value8 operand;
    int32_t code;
    int32_t aux;
};

struct StringBlock {
    char* text;
    StringBlock* next;
};

struct CompiledCode {
    int32_t count;
    int32_t ownership;  // 0 the compiler's static record, 1 a heap copy, -1 a static record that gave its lists away
    Instruction* instructions;
    StringBlock* strings;
    ArrayDef* arrayDefs;
    StructDef* structDefs;
    FuncDef* funcDefs;
    PSymbol* descriptors;
};

// Constant-array node: kind 0 list start (value = entry count), 1 int, 2 float, 3 address,
// -1 end of a list.
struct CArray {
    int32_t kind;
    Value8 value;
    CArray* next;
    int64_t size;  // an address node: the byte size of what it points at, 0 when not known
};

enum CompileError {
    CE_OK = 0,
    CE_EXPECT_NUMBER = 1,
    CE_EXPECT_INT = 2,
    CE_EXPECT_FLOAT = 3,
    CE_UNPARSED = 4,
    CE_ADD = 5,
    CE_MUL = 6,
    CE_DIV = 7,
    CE_ARRAY_ADD = 8,
    CE_SUB = 9,
    CE_PTR_ADD = 10,
    CE_MOD = 11,
    CE_BINARY_FUNC = 12,
    CE_BITWISE = 13,
    CE_UNARY = 14,
    CE_NEGATE = 15,
    CE_ASSIGN_BAD = 16,
    CE_ASSIGN_INCOMPATIBLE = 17,
    CE_ASSIGN_PTR_TO_SCALAR = 18,
    CE_ASSIGN_UNKNOWN_TO_PARAM = 19,
    CE_ASSIGN_UNKNOWN_TO_PTR = 20,
    CE_ASSIGN_TO_UNKNOWN = 21,
    CE_ASSIGN_CARRAY_FIELDS = 22,
    CE_ASSIGN_STRUCT_TO_ARRAY = 23,
    CE_ASSIGN_STRUCT_TO_PARAM = 24,
    CE_ASSIGN_UNKNOWN_TO_ARRAY = 25,
    CE_ASSIGN_ARRAY_TO_STRUCT = 26,
    CE_ASSIGN_SMALL_STRUCT = 27,
    CE_ASSIGN_STRUCT_FIELDS = 28,
    CE_ASSIGN_STRUCT_UNDEF_FIELD = 29,
    CE_ASSIGN_UNKNOWN_TO_STRUCT = 30,
    CE_ASSIGN_ARRAY_VTYPE = 31,
    CE_ASSIGN_ARRAY_TYPES = 32,
    CE_ASSIGN_ARRAY_LENGTHS = 33,
    CE_ASSIGN_CONST = 34,
    CE_ADDR_CONST = 35,
    CE_INDEX_TYPE = 36,
    CE_INDEX_BOUNDS = 37,
    CE_TOO_MANY_INDICES = 38,
    CE_ARRAY_VTYPE = 39,
    CE_ARRAY_SYMBOL = 40,
    CE_ARG_TYPE = 41,
    CE_ARG_CONVERT = 42,
    CE_ARG_COUNT = 43,
    CE_TOO_MANY_ARGS = 44,
    CE_EMPTY_ARG = 45,
    CE_EXPECT_FUNC = 46,
    CE_DEREF = 47,
    CE_FIELD_NON_STRUCT = 48,
    CE_PTR_FIELD_NON_STRUCT = 49,
    CE_NO_FIELD = 50,
    CE_STACK = 51,
    CE_EMPTY_STACK = 52,
    CE_TMP_NOTIFIERS = 53,
    CE_NOTIFIERS = 54,
    CE_INSTRUCTIONS = 55,
    CE_NESTED_ASSIGN = 56,
    // Limits and faults that end a compilation in order.
    CE_TEMPORARIES = 57,
    CE_PENDING_NOTIFIERS = 58,
    CE_OUT_OF_MEMORY = 59,
    CE_INTERNAL = 60
};

CompiledCode* CompileExecStack(ExecStackItem* items);
int CompileErrorNumber();
const char* CompileErrorString(int n);
CompiledCode* CopyCompile(CompiledCode* code);
void FreeCompile(CompiledCode* code);
int CheckFunctionArgs(ExecStackItem* items);
void FreeStringConstants(int on);

// ---- notifiers ----
struct Notifier {
    FunctionFrame* callback;
    _Symbol* owner;
    int32_t id;
    int32_t ownsCallback;  // 1: callback is the frame wrapping a C procedure, freed with the record
    Notifier* pointee;     // for a pointer: the notifier of the structure it addresses; free-list link
};

Notifier* CreateCPNotify();
void FreeNotify(Notifier* record);
int AssignNotifier_(SymbolTable* table, const char* path, NotifyProc proc, int id);
int AssignNotifierA_(SymbolTable* table, const char* path, int functionKind, void* object, int id);
void CallNotifier(FunctionFrame* object, _Symbol* owner, void* data, int id);
void CallNotifiers(PSymbol* symbol, Notifier* inherited, void* data, int id);
void CallStructNotifiers(StructDef* def, void* data);

// Run-time constant arrays (instruction 42).
CArray* CArrayAssign(Value8* record, int kind, void* def, CArray* node);
CArray* SkipCArrayMember(CArray* node);

}  // namespace interp
