// State shared by the sources of the expression compiler (operators, access, assignment).
#pragma once

#include "interp/code.h"
#include "interp/parse.h"
#include "interp/symbols.h"

namespace interp {
namespace cc {

// One compile-stack entry: the descriptor of the value the code will have at that place of the
// value stack at run time.
struct Entry {
    PSymbol d;
    int temp;         // temporaries-table slot holding the value, or 0
    int path;         // path step, or -1
    int pushInstr;    // an empty argument: its push instruction, else -1
    bool addr;        // the value has an lvalue address at run time
    bool selfPlaced;  // a member function whose Self argument has been put in place
};

// Compile-time path of an operand: 0 root, 1 ".", 2 "->", 3 element, 4 dereference, 5 address-of.
struct PathStep {
    int kind;
    const PSymbol* sym;  // the symbol, field or element descriptor the step names
    int prev;
};

extern Entry g_stack[MAX_COMPILE_STACK];
extern int g_depth;
extern PathStep g_paths[MAX_PATH_STEPS];
extern int g_npaths;
extern int g_ntemps;
extern int g_pending;  // notifier records pushed by 44 and not yet popped by 45
extern int g_maxPending;
extern CompiledCode g_code;

// Every helper returns false after setting the compile error number.
bool Fail(int error);
int Emit(int code, Value8 operand, int aux);  // instruction index, or -1 (error 55)
bool EmitOk(int code, Value8 operand = Value8{0}, int aux = 0);
inline Value8 OpInt(int64_t v) {
    Value8 x;
    x.i = v;
    return x;
}
inline Value8 OpPtr(const void* p) {
    Value8 x;
    x.p = const_cast<void*>(p);
    return x;
}

bool Need(int n);  // error 52 when fewer entries
Entry* Top(int below = 0);
Entry* Push();  // error 51
void Pop(int n);
int NewPath(int kind, const PSymbol* sym, int prev);  // -1 with error 54
int NewTemp();                                        // 0 with error 57
bool ReleaseTemps(int a, int b);                      // emits 89 when either is set
PSymbol* CodeDescriptor(const PSymbol* src);          // a PSymbol owned by the code
void OwnArrayDef(ArrayDef* def);
void OwnStructDef(StructDef* def);
void* CodeCell(size_t size);  // zeroed storage released with the code

inline bool IsScalar(const Entry* e) { return e->d.kind == SK_CONST || e->d.kind == SK_VAR; }
inline bool IsArith(const Entry* e) {
    return IsScalar(e) && (e->d.vtype == VT_INT || e->d.vtype == VT_FLOAT || e->d.vtype == VT_CHAR);
}
inline bool IsPointerLike(const Entry* e) {
    return e->d.kind == SK_ARRAY || e->d.kind == SK_POINTER || e->d.kind == SK_STRING;
}
inline bool IsAddressValue(const Entry* e) { return IsPointerLike(e) || e->d.kind == SK_FUNC; }
void SetScalar(Entry* e, int vtype);  // kind 1, the value type, size 8
int PointeeSize(const Entry* e);      // the step of pointer arithmetic

// Access (calls, elements, members).
bool CompileCall(ExecStackItem* item);
bool CompileElement(ExecStackItem* item);
bool CompileMember(ExecStackItem* item);
bool CompileDereference();
bool CompileAddressOf();

// Assignment.
bool CompileAssign();
bool CompileCArrayItem(ExecStackItem* item);
void ResetNotifierState();
int CArrayScalarCount(int index);  // runtime values of the constant array at stack index
int CArrayGroupStart(int index);   // stack index of the lowest entry of the group

}  // namespace cc
}  // namespace interp

namespace interp {
namespace cc {

// The stack permutations of instructions 11, 12 and 13 (position 0 is the deepest of the n).
template <class T>
void RotateEntries(T* base, int n, int k) {
    if (n <= 0) return;
    T tmp[MAX_COMPILE_STACK + 1];
    for (int i = 0; i < n; ++i) tmp[(k + i) % n] = base[i];
    for (int i = 0; i < n; ++i) base[i] = tmp[i];
}
template <class T>
void GatherEntries(T* base, int n, int k) {
    if (n <= 0) return;
    T tmp[MAX_COMPILE_STACK + 1];
    for (int i = 0; i < n; ++i) tmp[i] = base[(k + i) % n];
    for (int i = 0; i < n; ++i) base[i] = tmp[i];
}

}  // namespace cc
}  // namespace interp

namespace interp {
namespace cc {
// A notifier record of this compilation for an address-of step: it carries the pointee link.
Notifier* TemporaryNotifier(Notifier* pointee);  // NULL with error 53
}  // namespace cc
}  // namespace interp
