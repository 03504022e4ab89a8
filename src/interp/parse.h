// Expression operands, literals and operator codes, and the expression parser that turns an
// expression text into a postfix list of items.
#pragma once

#include <cstdint>

#include "interp/symbols.h"

namespace interp {

// Only declared here: AppendCArray takes it by pointer, so this header needs no full definition.
struct CArray;

// These numbers travel as plain int through SetParseError, ParseErrorNumber and ParseErrString, so
// the values themselves are the interface; zero is PE_OK.
enum ParseError {
    PE_OK = 0,
    PE_NO_RIGHT_PAREN = 1,
    PE_NO_RIGHT_BRACKET = 2,
    PE_NO_RIGHT_BRACE = 3,
    PE_NO_QUOTE = 4,
    PE_BAD_DELIMITER = 5,
    PE_UNKNOWN_OPERATOR = 6,
    PE_EMPTY = 7,
    PE_EMPTY_ARRAY_NAME = 8,
    PE_OPERATOR_FIRST = 9,
    PE_SPACE_IN_NAME = 10,
    PE_EXPONENT_NO_BASE = 11,
    PE_BAD_EXPONENT = 12,
    PE_INCOMPLETE_FLOAT = 13,
    PE_TRAILING_CHAR = 14,
    PE_INT_CONVERSION = 15,
    PE_FLOAT_CONVERSION = 16,
    PE_CHAR_CONVERSION = 17,
    PE_NOT_ON_FLOAT = 18,
    PE_MISSING_OPERAND = 19,
    PE_SIGN_TWICE = 20,
    PE_BAD_OPERATOR = 21,
    PE_MISSING_ARGUMENT = 22,
    PE_ADDRESS_OF_LITERAL = 23,
    PE_ILLEGAL_PREFIX = 24,
    PE_ITEMS = 25,
    PE_OPERATORS = 26,
    // Limits of one expression.
    PE_ARGUMENTS = 27,
    PE_INDICES = 28,
    PE_ELEMENTS = 29,
    PE_OPERAND_LENGTH = 30,
    PE_BAD_NUMBER = 31  // every stored number from here on reads back as this
};

// Operation codes of the item list.
enum ExprOp {
    // Numbering starts at 1, so a zero-filled op field matches no operation code.
    EO_ADD = 1,
    EO_SUB = 2,
    EO_MUL = 3,
    EO_DIV = 4,
    EO_POW = 5,
    EO_MOD = 6,
    EO_ASSIGN = 7,
    EO_CARRAY = 8,
    EO_EQ = 9,
    EO_NE = 10,
    EO_LT = 11,
    EO_LE = 12,
    EO_GT = 13,
    EO_GE = 14,
    EO_ANDAND = 15,
    EO_OROR = 16,
    EO_SHL = 17,
    EO_SHR = 18,
    EO_OR = 19,
    EO_AND = 20,
    EO_XOR = 21,
    EO_BITNOT = 22,
    EO_NOT = 23,
    EO_NEG = 24,
    EO_DEREF = 25,
    EO_ADDR = 26,
    EO_ARROW = 27,
    EO_DOT = 28,
    EO_INT = 29,
    EO_AINT = 30,
    EO_NINT = 31,
    EO_ANINT = 32,
    EO_ABS = 33,
    EO_MODF = 34,
    EO_SIGN = 35,
    EO_MAX = 36,
    EO_MIN = 37,
    EO_SQRT = 38,
    EO_EXP = 39,
    EO_POWF = 40,
    EO_LOG = 41,
    EO_LOG10 = 42,
    EO_SIN = 43,
    EO_COS = 44,
    EO_TAN = 45,
    EO_ASIN = 46,
    EO_ACOS = 47,
    EO_ATAN = 48,
    EO_ATAN2 = 49,
    EO_SINH = 50,
    EO_COSH = 51,
    EO_TANH = 52,
    EO_ASINH = 53,
    EO_ACOSH = 54,
    EO_ATANH = 55,
    EO_SEC = 56,
    EO_CSC = 57,
    EO_CTN = 58,
    EO_CND = 59,
    EO_FLOATF = 60,
    // The two jump codes and EO_MARK are the items that, per the note in ExecStackItem, keep
    // partner rather than text in the shared union.
    EO_JUMPF = 61,
    EO_JUMPT = 62,
    EO_MARK = 63
};

// Stored in ExecStackItem::kind as a plain int32_t. Like the operation codes it starts at 1, so
// zero is no kind.
enum ItemKind {
    IK_CONST = 1,
    IK_NAME = 2,
    IK_BRACE = 3,
    IK_OP = 4,
    IK_CALL = 5,
    IK_ELEMENT = 6,
    IK_RETURN = 7,
    IK_BREAK = 8,
    IK_CONTINUE = 9
};

// Value types of constant items.
enum ConstType {
    // Stored in ExecStackItem::vtype. The value 6 has no name, and CV_EMPTY is what a zero-filled
    // item holds.
    CV_EMPTY = 0,
    CV_INT = 1,
    CV_FLOAT = 2,
    CV_CHAR = 3,
    CV_TEXT = 4,
    CV_ARG_TEXT = 5,
    CV_SUBEXPR = 7,
    CV_ARG = 8
};

// One item of the list ParseString returns; prev and next link the items both ways. text and
// partner share a union, so an item holds one or the other, and nothing in the record says which
// is live.
struct ExecStackItem {
    Value8 value;
    int32_t kind;
    int32_t vtype;
    union {
        char* text;
        ExecStackItem* partner;  // jump and mark items
    };
    int32_t op;
    int32_t argc;
    ExecStackItem* prev;
    ExecStackItem* next;
};

constexpr int MAX_EXEC_STACK = 8192;
constexpr int MAX_OP_STACK = 512;
constexpr int MAX_CALL_ARGS = 128;
constexpr int MAX_INDICES = 32;
constexpr int MAX_BRACE_ELEMENTS = 512;
constexpr int OPERAND_TEXT_MAX = 1027;

struct DataInfo {
    int32_t cls;
    int32_t negate;
    int32_t tilde;
    int32_t nots;
    int32_t address;
    // One byte longer than OPERAND_TEXT_MAX, so an operand of that many characters still fits with
    // its terminating zero.
    char text[OPERAND_TEXT_MAX + 1];
    const char* end;
    const char* start;  // where the operand proper begins, after its prefix operators
};

// ---- operands and literals ----
DataInfo* ParseData(const char* text);
// Reports a second result through length, so the caller must pass a writable int.
int GetOpCode(const char* text, int* length);
int GetFuncCode(const char* name);
int64_t Strtol(const char* text, const char** end, int base);
// Scans over a quoted text; direction < 0 scans backward no further than begin.
const char* SkipString(const char* text, int direction, const char* begin = nullptr);
// Same direction and begin parameters as SkipString; begin defaults to null.
const char* SkipSString(const char* text, int direction, const char* begin = nullptr);
const char* FindMatchingDelimiter(const char* text, const char* begin = nullptr);
const char* SkipArgs(const char* text);
bool IsParseWhite(char c);

// Literal conversions; false sets the parse error.
bool ConvertIntLiteral(const char* text, int64_t* value);
bool ConvertFloatLiteral(const char* text, double* value);
bool ConvertCharLiteral(const char* text, char* value);

// These flags come in setter and query pairs that take and return plain int.
void SetIntTypeParseAsFloatTypeStart(int on);
void SetIntTypeParseAsFloatType(int on);
int IsIntTypeParseAsFloatTypeStart();
int IsIntTypeParseAsFloatType();
void SetAllowParseConstantValue(int on);
int IsAllowParseContantValue();

int ParseErrorNumber();
const char* ParseErrString(int number);
void SetParseError(int number);

// ---- the parser ----
ExecStackItem* ParseString(char* text);
int ResolveSymbols(ExecStackItem* items, SymbolTable* table);
// Takes and returns a writable char pointer, so its result can point into the caller's buffer.
char* TestForAssignment(char* text);
void AppendCArray(ExecStackItem* last, CArray* array);
_Symbol* InlineSymbol();
int ParsedItemCount();

}  // namespace interp
