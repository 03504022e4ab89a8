// Built-in functions of the language and the library-level services behind them: printing of
// types and values, sizes, allocation and copies, the String class, vector and matrix types.
#pragma once

#include <cstdio>

#include "interp/symbols.h"

namespace interp {

// ---- type and value printing ----
void PrintType(FILE* stream, const PSymbol* d, int indent, int flag);
void PrintValueAs(FILE* stream, const void* value, const PSymbol* d, int indent, const char* name = "");
void PrintShortValueAs(FILE* stream, const void* value, const PSymbol* d, int indent);
void PrintValue(FILE* stream, const PSymbol* d, int indent, const char* name = "");
const char* CharToString(int code);

// ---- sizes, allocation and copies ----
int64_t Sizeof(const void* value, const PSymbol* d);
PSymbol* CreateArrayType(PSymbol** args, int n);
PSymbol* CreateSingleType(PSymbol** args, int n);
void* DataCopyA(const void* source, const PSymbol* d, void* destination);

// ---- script exit ----
// exit and die end the script run with a status; the process goes on.
void RequestScriptExit(int status);
bool ScriptExitRequested();
int ScriptExitStatus();
void ClearScriptExit();

// ---- the String class ----
void DefineStringClass(SymbolTable* table);

// ---- vectors and matrices ----
void* VectorNew(StructDef* def, int64_t count, int single);
void VectorFree(void* object);
void* VectorOverload(int op, Value8* lv, PSymbol* ld, Value8* rv, PSymbol* rd);
PSymbol* VectorOverloadType(int op, PSymbol* ld, PSymbol* rd);
void VectorAssign(void* target, StructDef* def, Value8* value, PSymbol* desc);
int VectorAssignTest(StructDef* def, PSymbol* desc);
double VectorAbs(void* storage, StructDef* def);
int VectorEq(void* l, void* ldef, void* r, void* rdef);
PSymbol* TransposeType(PSymbol** args, int n);
PSymbol* MatrixInvertType(PSymbol** args, int n);
void _Matrix3x3Invert(double* result, const double* m);
void _Matrix2x2Invert(double* result, const double* m);
void GenericFree(void* value, void* def);

}  // namespace interp
