// Symbols, symbol tables, and the definitions behind arrays, structures and functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace interp {

// One 8-byte value as the machine keeps it: an int, a double, a char in the lowest byte,
// or an address.
union Value8 {
    int64_t i;
    double d;
    char c;
    void* p;
    char* s;
    unsigned char b[8];
};
static_assert(sizeof(Value8) == 8, "values are 8 bytes");

enum SymKind {
    SK_NONE = 0,
    SK_CONST = 1,
    SK_VAR = 2,
    SK_ARRAY = 3,
    SK_FUNC = 4,
    SK_STRUCT = 5,
    SK_POINTER = 6,
    SK_STRING = 7,
    SK_DBPOINTER = 8,
    SK_INLINE = 9,
    SK_CARRAY = 10,
    SK_FUNCDEF = 11,
    SK_STRUCTDEF = 12,
    SK_ARRAYDEF = 13,
    SK_TYPEDEF = 14
};
enum ValType { VT_VOID = 0, VT_INT = 1, VT_FLOAT = 2, VT_CHAR = 3, VT_FUNC = 5, VT_STRUCT = 6, VT_ARRAY = 7 };

constexpr int MAX_FUNC_ARGS = 64;
constexpr int MAX_STRUCT_FIELDS = 64;
constexpr int MAX_ARRAY_DIMS = 7;
constexpr int SYMBOL_NAME_MAX = 63;
constexpr int TABLE_STACK_SIZE = 256;

struct ArrayDef;
struct StructDef;
struct FuncDef;
struct FunctionFrame;
struct SymbolTable;
struct CodeBlock;
struct Notifier;

// Value descriptor. The record {value, count} doubles as the record of an array with a
// variable first dimension {element address, element count}, so the two stay adjacent.
struct PSymbol {
    int32_t kind;
    int32_t vtype;
    int32_t ptrLevel;  // -1 marks the cstring type name
    int32_t size;
    int64_t aux;  // return descriptors: the transient mark
    Value8 value;
    int64_t count;
    union {
        void* def;
        ArrayDef* adef;
        StructDef* sdef;
        FuncDef* fdef;
    };
    Notifier* notify;
    PSymbol* chain;
};

struct _Symbol : PSymbol {
    _Symbol* left;
    _Symbol* right;
    char name[SYMBOL_NAME_MAX + 1];
    signed char ns;  // 1 for kinds 0..10, 0 for the type names (11..14)
};

inline int NamespaceOf(int kind) { return kind <= SK_CARRAY ? 1 : 0; }

struct SymbolTable {
    char name[64];
    _Symbol* root;
    _Symbol* (*create)(SymbolTable*, const char* name, int kind);
    _Symbol* (*find)(SymbolTable*, const char* name, int ns);
    void (*destroy)(SymbolTable*, const char* name, int kind);
    SymbolTable* (*free)(SymbolTable*);
    SymbolTable* parent;
};

// Native entry of a function: (its frame, the argument slots, their number). Script functions
// get one of the call variants as entry (see exec.h).
using NativeEntry = Value8 (*)(FunctionFrame* frame, Value8* args, int nargs);
// Result type of a generic function, worked out at compile time from the argument descriptors.
using TypeProc = PSymbol* (*)(PSymbol** args, int nargs);
// Release of a transient value.
using ReleaseProc = void (*)(void* value, void* def);
// C notifier procedure: (owner symbol, data address, id).
using NotifyProc = void (*)(_Symbol* owner, void* data, int id);

struct FunctionFrame {
    _Symbol* symbol;
    SymbolTable* local;
    NativeEntry entry;
    int32_t script;  // 1 script function, 0 natively bound, -1 notifier wrapper
    int32_t argc;
    void* argStore[MAX_FUNC_ARGS];
    int32_t argSize[MAX_FUNC_ARGS];
    CodeBlock* body;
    NotifyProc cproc;  // the wrapped procedure of a notifier wrapper
};

// Class operations of a structure type (vectors, matrices, String).
struct Overloads {
    void* (*newObj)(StructDef* def, int64_t count, int single);
    void (*freeObj)(void* object);
    void (*destroyObj)(void* object);
    void* (*oper)(int op, Value8* lv, PSymbol* ld, Value8* rv, PSymbol* rd);
    PSymbol* (*operType)(int op, PSymbol* ld, PSymbol* rd);
    void (*assign)(void* target, StructDef* def, Value8* value, PSymbol* desc);
    int (*assignTest)(StructDef* def, PSymbol* desc);
    double (*abs)(void* storage, StructDef* def);
    int (*equal)(void* l, void* ldef, void* r, void* rdef);  // called as a C procedure of four slots
};

struct ArrayDef {
    int32_t ndims;
    int32_t count;                 // product of the dimensions, <= 0 for an open first dimension
    int32_t dims[MAX_ARRAY_DIMS];  // last (fastest) dimension in slot 0
    _Symbol element;               // "array_value"
    const void* owner;
    ArrayDef* link;
    Overloads* overloads;
};

struct StructDef {
    char name[64];
    int32_t nfields;
    int32_t size;
    _Symbol* fields[MAX_STRUCT_FIELDS];
    int32_t offsets[MAX_STRUCT_FIELDS];
    unsigned char owns[MAX_STRUCT_FIELDS];
    ArrayDef* elemDef;
    ReleaseProc release;
    Overloads* overloads;
    const void* owner;
    StructDef* link;
};

enum { FA_OWNED = 1, FA_OPTIONAL = 2 };

struct FuncDef {
    int32_t argc;
    _Symbol ret;  // "function_value"; value.p holds the TypeProc of a generic function
    _Symbol* args[MAX_FUNC_ARGS];
    unsigned char flags[MAX_FUNC_ARGS];
    const void* owner;
    FuncDef* link;
};

// ---- tables and the table stack ----
SymbolTable* GlobalSymbolTable();
SymbolTable* CreateSymbolTable(const char* name);
_Symbol* CreateDefinedSymbol(SymbolTable* table, const char* name, int kind);
_Symbol* FindSymbol(SymbolTable* table, const char* name, int ns);
void DestroySymbol(SymbolTable* table, const char* name, int kind);
SymbolTable* FreeSymbolTable(SymbolTable* table);
// Frees the table and its symbols except the `count` listed in `kept`, which belong to someone
// else (a structure definition owns its fields) and leave the table unlinked.
void FreeSymbolTableExcept(SymbolTable* table, _Symbol* const* kept, size_t count);

struct SymbolLocation {
    SymbolTable* table;
    _Symbol* symbol;
};
SymbolLocation* LocateSymbol(SymbolTable* table, const char* name, int ns);

// 0, or -1 after "PushSymbolTable() - symbol table stack overflow" (the push is refused).
int PushSymbolTable(SymbolTable* table);
void PopSymbolTable();
SymbolTable* CurrentSymbolTable();
int SymbolTableDepth();

// ---- records without a table ----
_Symbol* CreateSymbol();
void FreeSymbol(_Symbol* symbol);
PSymbol* CreatePSymbol();
void FreePSymbol(PSymbol* psymbol);
// A new PSymbol with the descriptor fields of src (definitions shared, not owned).
PSymbol* CopyPSymbol(const PSymbol* src);
// Copies the descriptor fields (kind .. notifier) of src into dst.
void CopyDescriptor(PSymbol* dst, const PSymbol* src);
bool IsLiveFrame(const void* frame);
// Frames kept by a library (methods of a class) that script code may call.
void RegisterFrame(FunctionFrame* frame);
// Storage made for a declared symbol: released with the symbol (whatever its value became).
void SetSymbolStorage(_Symbol* symbol, void* storage, void (*release)(void*));

// ---- binding native functions ----
bool IsFunctionSymbol(const PSymbol* s);
FunctionFrame* SymbolSetFunctionPtr_(_Symbol* symbol, NativeEntry entry);
FunctionFrame* SymbolSetGenericFunctionPtrs_(_Symbol* symbol, NativeEntry entry, TypeProc type);
void SymbolSetTransientFunctionReturn_(_Symbol* symbol, ReleaseProc release);
void SymbolSetOptionalFunctionArg(_Symbol* symbol, int index);
void SymbolSetIntFunctionArg(_Symbol* symbol, int index, int64_t value);
FunctionFrame* SymbolFrame(const PSymbol* symbol);
// Releases the frame a function symbol owns (its local table and body with it).
void ReleaseFunctionFrame(_Symbol* symbol);

// ---- defined strings ----
int IsDefined(const char* name);
const char* GetDefinedString(const char* name);
int SetDefinedString(const char* name, const char* text);
char* DoVariableSubstitution(const char* text);  // caller frees with free()

// ---- names ----
int symstrcmp(const char* a, const char* b);
int symstrncmp(const char* a, const char* b, size_t n);
int IgnoreCaseMode();

void InitializeGlobalSymbols();
// Returns the math type name (Vector3, Matrix3x3 ...) created on first use, or NULL.
_Symbol* FindMathSymbol(const char* name, int ns);
// The class operations that vector and matrix types carry.
Overloads* VectorOverloads();

// ---- definitions ----
FuncDef* CreateFuncDef();
ArrayDef* CreateArrayDef();
StructDef* CreateStructDef();
void FreeFuncDef(FuncDef* def);
void FreeArrayDef(ArrayDef* def);
void FreeStructDef(StructDef* def);
// Releases whatever definition the descriptor owns (by its value type).
void FreeOwnedDefinition(PSymbol* s);

void DefineArrayValue(PSymbol* s, int kind, int vtype, int ptrLevel, const PSymbol* type);
// Dimensions first to last. Returns 0, or -1 after a message.
int DefineArrayGeom(PSymbol* s, int ndims, const int64_t* dims);
int DefineArrayGeom(PSymbol* s, std::initializer_list<int64_t> dims);
int DereferenceArray(PSymbol* s, int levels);
int SetArraySizeof(PSymbol* s);
void DefineFuncValue(PSymbol* s, int kind, int vtype, int ptrLevel, const PSymbol* type);
void DefineFuncArgs(PSymbol* s, int index, int kind, int vtype, int ptrLevel, const PSymbol* type);
void SetStructSizeof(PSymbol* s);
int SymbolAlignmentOffset(const PSymbol* s);
int AlignmentOffset(int dataType);
int SymbolValueSize(const PSymbol* s);
int DereferencePSymbol(Value8* dstValue, PSymbol* dst, const Value8* srcValue, const PSymbol* src);

// Helpers shared by compiler and executor.
ArrayDef* ArrayDefOf(const PSymbol* s);  // array kinds, or a structure's element array
int ArrayElementSize(const ArrayDef* def);

}  // namespace interp
