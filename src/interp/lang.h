// The statement level of the language: declarations, constant arrays, control-flow blocks, the
// read-eval loop and the host interface.
#pragma once

#include <cstdint>

#include "interp/code.h"
#include "interp/exec.h"
#include "interp/stream.h"
#include "interp/symbols.h"

namespace interp {

// ---- declarations ----
enum DeclareError {
    // The values run without gaps from 0 to 40, one for each declaration error that
    // DeclareErrorNumber can report; DeclareErrString gives the text for a number.
    DE_OK = 0,
    DE_STRUCT_INCOMPLETE = 1,
    DE_STRUCT_NO_BRACE = 2,
    DE_STRUCT_FUNCTION = 3,
    DE_STRUCT_DELIMITER = 4,
    DE_STRUCT_PREMATURE = 5,
    DE_NO_STRUCT = 6,
    DE_NO_OPEN_PAREN = 7,
    DE_UNDEFINED_TYPE = 8,
    DE_ARG_DELIMITER = 9,
    DE_FUNCTION_POINTER = 10,
    DE_NAME_TOO_LONG = 11,
    DE_STRUCT_DEFINED = 12,
    DE_VARIABLE_USED = 13,
    DE_TYPEDEF = 14,
    DE_TYPE_UNDEFINED = 15,
    DE_FUNCTION_DEFINED = 16,
    DE_NAME_DEFINED = 17,
    DE_MISSING_VARIABLE = 18,
    DE_BAD_TYPEWORD = 19,
    DE_FIELD_DELIMITER = 20,
    DE_STRUCT_NO_TYPE = 21,
    DE_NO_CLOSE_PAREN = 22,
    DE_ARRAY_ARGUMENT = 23,
    DE_NO_RIGHT_BRACKET = 24,
    DE_INDEX_SYNTAX = 25,
    DE_INDEX_UNRESOLVED = 26,
    DE_INDEX_COMPILE = 27,
    DE_INDEX_VOID = 28,
    DE_INDEX_NOT_CONSTANT = 29,
    DE_INDEX_NOT_INT = 30,
    DE_INDEX_NOT_POSITIVE = 31,
    DE_TOO_MANY_INDICES = 32,
    DE_VARIABLE_DIMENSION = 33,
    DE_CLOSE_BRACKET = 34,
    DE_CLOSE_PAREN = 35,
    DE_CLOSE_BRACE = 36,
    DE_CLOSE_QUOTE = 37,
    DE_TOO_MANY_FIELDS = 38,
    // Limits of one declaration.
    DE_TOO_MANY_ARGUMENTS = 39,
    DE_ARRAY_TOO_LARGE = 40
};

constexpr int MAX_DECLARATORS = 31;

// Each parser takes the text position as char**, so it can change the caller's position in the
// text.
_Symbol** ParseDeclaration(SymbolTable* table, char** cursor);
_Symbol* ParseDeclareType(SymbolTable* table, char** cursor);
_Symbol* ParseDeclareObject(SymbolTable* table, char** cursor, _Symbol* type);
_Symbol* ParseSubroutinePrototype(SymbolTable* table, char** cursor);
void FreeDeclareType(_Symbol* type);
int DeclareErrorNumber();
const char* DeclareErrString(int number);
const char* DeclareErrorPosition();

// ---- constant arrays ----
enum CArrayError {
    // The values run from 0 to 14 without gaps; CAErrorNumber reports one and CAErrString gives
    // its text.
    CA_OK = 0,
    CA_PARSE = 1,
    CA_RESOLVE = 2,
    CA_COMPILE = 3,
    CA_COMPOUND = 4,
    CA_TYPE = 5,
    CA_FIELD_LENGTH = 6,
    CA_END_OF_STREAM = 7,
    CA_EMPTY_STREAM = 8,
    CA_NO_BRACE = 9,
    CA_ENDS_AFTER_BRACE = 10,
    CA_EMPTY_SUBARRAY = 11,
    CA_EMPTY_FIELD = 12,
    CA_BAD_DELIMITER = 13,
    CA_NO_QUOTE = 14
};
// The third parameter defaults to null.
CArray* ReadCArray(InputStream* stream, SymbolTable* table, void* unused = nullptr);
void FreeCArray(CArray* first);
int CAErrorNumber();
const char* CAErrString(int number);
CArray* SetCArraySize(CArray* start);

// ---- control-flow blocks ----
struct BlockError {
    // Six integers; ClearBlockError, CurrentBlockError and PrintBlockError are the only declared
    // accessors.
    int construct;
    int detail;
    int section;
    int line;
    int sub;
    int sub2;
};
CodeBlock* CompileCodeBlock(SymbolTable* table, InputStream* stream);
CodeBlock* CompileSimpleStatement(SymbolTable* table, InputStream* stream);
CodeBlock* CompileIfTest(SymbolTable* table, InputStream* stream);
CodeBlock* CompileForLoop(SymbolTable* table, InputStream* stream);
CodeBlock* CompileWhileLoop(SymbolTable* table, InputStream* stream);
_Symbol* CompileSubroutine(SymbolTable* table, InputStream* stream);
void ClearBlockError();
BlockError* CurrentBlockError();
void PrintBlockError(FILE* stream);
const char* BlockFindEOS(const char* text);
const char* BlockFindEndParen(const char* text);

// ---- the read-eval loop ----
int ReadCodeBlock(SymbolTable* table, InputStream* stream);
int ParseDeclarations(SymbolTable* table, InputStream* stream);
int ParseStatements(SymbolTable* table, InputStream* stream);

// ---- host interface ----
void InitializeGlobalFunctions();
// Runs only once per process. It requests the global symbols and then the global functions.
void InitSymbolManagerList();
// A null table means the global table. The stream is destroyed on every path except a null stream,
// which gives -1. A failed push, a fault or a failed allocation gives -12.
int ReadCodeFromStream(SymbolTable* table, InputStream* stream);

}  // namespace interp
