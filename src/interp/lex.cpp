// Lexical layer of expressions: one operand at a time with its prefix operators, binary
// operators, inline function names, literal conversion and the parse error state.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "interp/parse.h"

namespace interp {

namespace {

// Set by Fail, GetOpCode, SkipArgs and the literal converters. ParseData does not clear it, so it
// is meaningful only after a call that reported failure.
int g_parseError = 0;
// ParseData turns an integer literal into a float only when both this start flag and the
// g_intAsFloat flag are set.
int g_intAsFloatStart = 0;
int g_intAsFloat = 0;
int g_allowConstant = 0;
// The one DataInfo that ParseData fills and returns, so each call overwrites the previous result.
DataInfo g_info;

// Indexed by parse error number, with the last entry standing for every out-of-range number; the
// static_assert keeps one text per code.
const char* const kParseErrors[] = {
    "No error",
    "No matching right parenthesis",
    "No matching right bracket",
    "No matching right brace",
    "No matching double-quote",
    "Invalid delimiter for function arg or array index",
    "Unknown operator",
    "Empty parameter string",
    "Empty array name",
    "Empty parameter name or illegal operator combination",
    "Space detected in symbol name or invalid type in declaration",
    "Exponent present without base",
    "Invalid character in exponent",
    "Incomplete floating point number",
    "Invalid trailing character in number",
    "Conversion to integer failed",
    "Conversion to floating point failed",
    "Conversion to char failed",
    "Cannot apply 'not' to floating point number",
    "Operator with missing operand",
    "Sign specified more than once",
    "Invalid operator after symbol",
    "Missing argument after operator",
    "Incorrect use of address/reference operator",
    "Illegal combination of ~,-,*,&",
    "Stack size exceeds MAX_EXEC_STACK",
    "Operator stack size exceeds MAX_OP_STACK",
    "Too many arguments in function call",
    "Too many array indices",
    "Too many elements in brace list",
    "Operand text too long",
    "Bad Error Number",
};
static_assert(sizeof kParseErrors / sizeof kParseErrors[0] == PE_BAD_NUMBER + 1, "one text per parse error");

struct Inline {
    const char* name;
    int code;
};
// The codes run from 29 to 60 in order of the table. GetFuncCode("sqrt") gives 38, and a name not
// in the table gives 0.
const Inline kInlines[] = {
    {"int", 29},  {"aint", 30}, {"nint", 31}, {"anint", 32}, {"abs", 33},   {"mod", 34},   {"sign", 35},
    {"max", 36},  {"min", 37},  {"sqrt", 38}, {"exp", 39},   {"pow", 40},   {"log", 41},   {"log10", 42},
    {"sin", 43},  {"cos", 44},  {"tan", 45},  {"asin", 46},  {"acos", 47},  {"atan", 48},  {"atan2", 49},
    {"sinh", 50}, {"cosh", 51}, {"tanh", 52}, {"asinh", 53}, {"acosh", 54}, {"atanh", 55}, {"sec", 56},
    {"csc", 57},  {"ctn", 58},  {"cnd", 59},  {"float", 60},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The letters d and D mark an exponent as well as e and E, so "1d3" scans like "1e3".
bool IsExponent(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Characters that may follow a number, and that end a name.
bool FollowsNumber(char c) { return c == '\0' || strchr("!%&)*+,-/;<=>]^|}~", c) != nullptr; }
// "!" ends a name only as the start of "!=". "-" and "." are not terminators here, because the
// name scan treats "-", "->" and "." itself.
bool IsTerminator(const char* p) {
    if (*p == '!') return p[1] == '=';
    return *p != '\0' && strchr("%&)*+,/;<=>]^|}~", *p) != nullptr;
}

const char* SkipWhite(const char* p) {
    while (IsParseWhite(*p)) ++p;
    return p;
}

// Records a negative class, the position where parsing stopped and the error number. It returns
// the same DataInfo, so a caller can return its result directly.
DataInfo* Fail(DataInfo& d, int cls, int err, const char* end) {
    d.cls = cls;
    d.end = end;
    g_parseError = err;
    return &d;
}

// Appends to the operand text; false when it would not fit.
struct TextSink {
    DataInfo& d;
    size_t n = 0;
    bool Add(const char* from, size_t len) {
        if (n + len > static_cast<size_t>(OPERAND_TEXT_MAX)) return false;
        memcpy(d.text + n, from, len);
        n += len;
        d.text[n] = '\0';
        return true;
    }
    bool Add(char c) { return Add(&c, 1); }
    void Clear() {
        n = 0;
        d.text[0] = '\0';
    }
};

// Finds the ")" that closes the "(" at p, counting round brackets and stepping over literals.
const char* MatchParen(const char* p) {
    // Only round brackets are counted. The result is null when the group is unbalanced or a
    // literal inside it has no closing quote. For "(a(b)) c" the result is the second ")".
    int depth = 0;
    for (; *p; ++p) {
        if (*p == '"') {
            p = SkipString(p, 1);
            if (*p == '\0') return nullptr;
        } else if (*p == '\'') {
            p = SkipSString(p, 1);
            if (*p == '\0') return nullptr;
        } else if (*p == '(') {
            ++depth;
        } else if (*p == ')' && --depth == 0) {
            return p;
        }
    }
    return nullptr;
}

enum NumState { NS_SIGN, NS_INTEGER, NS_POINT, NS_FRACTION, NS_EXPONENT, NS_EXPSIGN, NS_EXPDIGITS };

}  // namespace

// Backspace, tab, line feed, carriage return and space count as white.
bool IsParseWhite(char c) { return c == 8 || c == 9 || c == 10 || c == 13 || c == ' '; }

void SetParseError(int n) { g_parseError = n; }

// A stored number outside 0 to PE_BAD_NUMBER-1 is replaced by PE_BAD_NUMBER, both in the result
// and in the stored state.
int ParseErrorNumber() {
    if (g_parseError >= PE_BAD_NUMBER || g_parseError < 0) g_parseError = PE_BAD_NUMBER;
    return g_parseError;
}

const char* ParseErrString(int n) {
    return n >= 0 && n <= PE_BAD_NUMBER ? kParseErrors[n] : kParseErrors[PE_BAD_NUMBER];
}

void SetIntTypeParseAsFloatTypeStart(int on) { g_intAsFloatStart = on; }
void SetIntTypeParseAsFloatType(int on) { g_intAsFloat = on; }
int IsIntTypeParseAsFloatTypeStart() { return g_intAsFloatStart; }
int IsIntTypeParseAsFloatType() { return g_intAsFloat; }
void SetAllowParseConstantValue(int on) { g_allowConstant = on; }
int IsAllowParseContantValue() { return g_allowConstant; }

// A linear search of kInlines; a null name, like any name not in the table, gives 0.
int GetFuncCode(const char* name) {
    if (name == nullptr) return 0;
    for (const Inline& f : kInlines)
        if (strcmp(f.name, name) == 0) return f.code;
    return 0;
}

// A two-character operator is preferred over its one-character prefix, so "<=x" gives EO_LE with
// length 2. Any other first character, or a lone "!", gives code 0 and length 0 and sets
// PE_UNKNOWN_OPERATOR.
int GetOpCode(const char* text, int* length) {
    int code = 0, len = 1;
    char next = text[0] != '\0' ? text[1] : '\0';
    switch (text[0]) {
        case '!':
            if (next == '=') code = EO_NE, len = 2;
            break;
        case '%':
            code = EO_MOD;
            break;
        case '+':
            code = EO_ADD;
            break;
        case '-':
            code = EO_SUB;
            break;
        case '/':
            code = EO_DIV;
            break;
        case '^':
            code = EO_XOR;
            break;
        case '.':
            code = EO_DOT;
            break;
        case '&':
            if (next == '&')
                code = EO_ANDAND, len = 2;
            else
                code = EO_AND;
            break;
        case '*':
            if (next == '*')
                code = EO_POW, len = 2;
            else
                code = EO_MUL;
            break;
        case '<':
            if (next == '<')
                code = EO_SHL, len = 2;
            else if (next == '=')
                code = EO_LE, len = 2;
            else
                code = EO_LT;
            break;
        case '=':
            if (next == '=')
                code = EO_EQ, len = 2;
            else
                code = EO_ASSIGN;
            break;
        case '>':
            if (next == '>')
                code = EO_SHR, len = 2;
            else if (next == '=')
                code = EO_GE, len = 2;
            else
                code = EO_GT;
            break;
        case '|':
            if (next == '|')
                code = EO_OROR, len = 2;
            else
                code = EO_OR;
            break;
        default:
            break;
    }
    if (code == 0) {
        g_parseError = PE_UNKNOWN_OPERATOR;
        len = 0;
    }
    if (length != nullptr) *length = len;
    return code;
}

// Leading blanks and tabs are skipped, and only "-" is taken as a sign. Base 0 chooses 16 for "0x"
// followed by a hex digit, 8 for any other leading zero, and 10 otherwise. Any base other than 8,
// 10 or 16 takes no digits. For example, "0x1F" gives 31, "019" gives 1 and stops at "9", and
// "0xg" gives 0 and stops at "x".
int64_t Strtol(const char* text, const char** end, int base) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool neg = false;
    if (*p == '-') neg = true, ++p;
    if (base == 0) {
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && IsHex(p[2]))
            base = 16, p += 2;
        else if (p[0] == '0')
            base = 8;
        else
            base = 10;
    }
    uint64_t v = 0;
    const char* digits = p;
    for (;; ++p) {
        int d;
        if (IsDigit(*p))
            d = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        else
            break;
        if ((base != 8 && base != 10 && base != 16) || d >= base) break;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);  // wraps, by design
    }
    // With no digits, *end is the start of the text, so skipped blanks and a sign are not counted
    // as read.
    if (end != nullptr) *end = p == digits ? text : p;
    if (neg) v = 0 - v;
    return static_cast<int64_t>(v);
}

// Forward, from an opening quote: the result is the closing quote, or the terminating NUL when
// there is none, and a backslash escapes the next character. Backward, from a closing quote: the
// result is the nearest earlier quote preceded by an even number of backslashes, within begin. If
// there is none, the result is begin, or text when begin is null. A non-quote character or a
// direction of 0 returns text unchanged.
const char* SkipString(const char* text, int direction, const char* begin) {
    if (text == nullptr || *text != '"' || direction == 0) return text;
    if (direction > 0) {
        const char* p = text + 1;
        for (; *p; ++p) {
            if (*p == '\\' && p[1] != '\0')
                ++p;
            else if (*p == '"')
                return p;
        }
        return p;
    }
    const char* p = text - 1;
    for (; begin != nullptr && p >= begin; --p) {
        if (*p != '"') continue;
        int bs = 0;
        for (const char* q = p - 1; q >= begin && *q == '\\'; --q) ++bs;
        if (bs % 2 == 0) return p;
    }
    return begin != nullptr ? begin : text;
}

// The same scan as SkipString, for single-quoted literals.
const char* SkipSString(const char* text, int direction, const char* begin) {
    if (text == nullptr || *text != '\'' || direction == 0) return text;
    if (direction > 0) {
        const char* p = text + 1;
        for (; *p; ++p) {
            if (*p == '\\' && p[1] != '\0')
                ++p;
            else if (*p == '\'')
                return p;
        }
        return p;
    }
    const char* p = text - 1;
    for (; begin != nullptr && p >= begin; --p) {
        if (*p != '\'') continue;
        int bs = 0;
        for (const char* q = p - 1; q >= begin && *q == '\\'; --q) ++bs;
        if (bs % 2 == 0) return p;
    }
    return begin != nullptr ? begin : text;
}

// All three bracket kinds are counted together, and the result is the first position where every
// count is back to zero. For example, "(a[1])" gives its final ")", while "(]" never balances and
// gives null. Scanning backward from ")" or "]" needs begin, and a literal that reaches begin
// gives null. Any other starting character gives null.
const char* FindMatchingDelimiter(const char* text, const char* begin) {
    if (text == nullptr) return nullptr;
    int round = 0, square = 0, curly = 0;
    auto count = [&](char c) {
        switch (c) {
            case '(':
                ++round;
                break;
            case ')':
                --round;
                break;
            case '[':
                ++square;
                break;
            case ']':
                --square;
                break;
            case '{':
                ++curly;
                break;
            case '}':
                --curly;
                break;
            default:
                break;
        }
    };
    if (*text == '(' || *text == '[') {
        for (const char* p = text; *p; ++p) {
            if (*p == '"') {
                p = SkipString(p, 1);
                if (*p == '\0') return nullptr;
                continue;
            }
            if (*p == '\'') {
                p = SkipSString(p, 1);
                if (*p == '\0') return nullptr;
                continue;
            }
            count(*p);
            if (round == 0 && square == 0 && curly == 0) return p;
        }
        return nullptr;
    }
    if ((*text == ')' || *text == ']') && begin != nullptr) {
        for (const char* p = text; p >= begin; --p) {
            if (*p == '"' && p != text) {
                p = SkipString(p, -1, begin);
                if (p <= begin) return nullptr;
                continue;
            }
            if (*p == '\'' && p != text) {
                p = SkipSString(p, -1, begin);
                if (p <= begin) return nullptr;
                continue;
            }
            count(*p);
            if (round == 0 && square == 0 && curly == 0) return p;
        }
    }
    return nullptr;
}

// For "(" the result is just past the matching ")". For "[" a run of index groups separated only
// by white is stepped over as a whole, so "[1] [2]+x" gives the position after "[2]". Each failure
// sets its own parse error.
const char* SkipArgs(const char* text) {
    if (text == nullptr) return nullptr;
    if (*text == '(') {
        const char* q = FindMatchingDelimiter(text);
        if (q == nullptr) {
            g_parseError = PE_NO_RIGHT_PAREN;
            return nullptr;
        }
        return q + 1;
    }
    if (*text == '[') {
        const char* p = text;
        for (;;) {
            const char* q = FindMatchingDelimiter(p);
            if (q == nullptr) {
                g_parseError = PE_NO_RIGHT_BRACKET;
                return nullptr;
            }
            const char* after = SkipWhite(q + 1);
            if (*after != '[') return q + 1;
            p = after;
        }
    }
    g_parseError = PE_BAD_DELIMITER;
    return nullptr;
}

// Reads one operand. cls is set to 9 for ";", 7 for a brace group, 10 for a double-quoted literal
// and 2 for a single-quoted one, 0 or 1 for an integer or floating number, and 4 for a plain name
// or 5 for one with "." or "->". It is 3 or 6 when an argument list or index groups follow, 8 for
// a parenthesised group, and negative on failure.
DataInfo* ParseData(const char* text) {
    DataInfo& d = g_info;
    d.cls = d.negate = d.tilde = d.nots = d.address = 0;
    d.text[0] = '\0';
    d.end = d.start = nullptr;
    TextSink out{d};
    const char* p = SkipWhite(text);
    d.start = p;

    if (*p == ';') {
        out.Add(';');
        d.cls = 9;
        d.end = p + 1;
        return &d;
    }
    // Only braces are counted, and quotes inside the group are not treated specially; a group with
    // no closing "}" fails.
    if (*p == '{') {
        int depth = 0;
        const char* q = p;
        for (; *q; ++q) {
            if (*q == '{')
                ++depth;
            else if (*q == '}' && --depth == 0)
                break;
        }
        if (*q == '\0') return Fail(d, -7, PE_NO_RIGHT_BRACE, q);
        if (!out.Add(p, static_cast<size_t>(q - p + 1))) return Fail(d, -8, PE_OPERAND_LENGTH, q);
        d.cls = 7;
        d.end = q + 1;
        return &d;
    }

    // Prefix operators may be separated by white. Each "*" lowers address and each "&" raises it,
    // so "*&x" leaves it at 0. "!=" is not a prefix.
    for (;;) {
        d.start = p;
        if (*p == '"' || *p == '\'') {
            const char* q = *p == '"' ? SkipString(p, 1) : SkipSString(p, 1);
            if (*q == '\0') return Fail(d, -7, PE_NO_QUOTE, q);
            if (!out.Add(p, static_cast<size_t>(q - p + 1))) return Fail(d, -8, PE_OPERAND_LENGTH, q);
            d.cls = *p == '"' ? 10 : 2;
            d.end = q + 1;
            return &d;
        }
        if (*p == '\0') return Fail(d, -1, PE_EMPTY, p);
        if (*p == '~' || (*p == '!' && p[1] != '=') || *p == '*' || *p == '&') {
            if (*p == '~')
                ++d.tilde;
            else if (*p == '!')
                ++d.nots;
            else if (*p == '*')
                --d.address;
            else
                ++d.address;
            p = SkipWhite(p + 1);
            continue;
        }

        NumState st;
        if (*p == '+' || *p == '-')
            st = NS_SIGN;
        else if (*p == '.')
            st = NS_POINT;
        else if (IsDigit(*p))
            st = NS_INTEGER;
        else
            break;  // a name

        // Number automaton.
        out.Clear();
        const char* q = p;
        bool digits = false, resumed = false;
        int radix = 0;
        if (!out.Add(*q)) return Fail(d, -8, PE_OPERAND_LENGTH, q);
        if (st == NS_INTEGER) digits = true;
        ++q;
        for (;;) {
            char c = *q;
            bool take = false;
            switch (st) {
                // A sign followed by anything other than a digit, a point, another sign or NUL is
                // a unary sign on the operand that follows. "-" sets negate, "+" is dropped, and
                // the prefix loop resumes. For example, "-x" gives a negated name "x", while "--1"
                // fails.
                case NS_SIGN:
                    if (c == '.')
                        st = NS_POINT, take = true;
                    else if (IsDigit(c))
                        st = NS_INTEGER, digits = true, take = true;
                    else if (c == '+' || c == '-')
                        return Fail(d, -6, PE_SIGN_TWICE, q);
                    else if (c == '\0') {
                        // a sign at the end of the text: an incomplete number
                    } else {
                        if (*p == '-') d.negate = 1;
                        out.Clear();
                        p = SkipWhite(q);
                        resumed = true;
                    }
                    break;
                case NS_INTEGER:
                    // The base is chosen at the second character. "0x" (lowercase only) gives hex,
                    // "0." a decimal fraction and "0" followed by 0 to 7 gives octal. A lone zero
                    // followed by anything else takes nothing more, so "09" ends after "0" and
                    // then fails on the trailing "9". A leading "-0" is treated the same way.
                    if (radix == 0) {
                        bool zero = strcmp(d.text, "0") == 0 || strcmp(d.text, "-0") == 0;
                        if (zero && c == 'x')
                            radix = 16, take = true;
                        else if (zero && c == '.')
                            radix = 10, st = NS_POINT, take = true;
                        else if (zero && c >= '0' && c <= '7')
                            radix = 8, take = true;
                        else if (zero)
                            radix = -1;  // nothing may follow a lone zero
                        else
                            radix = 10;
                        if (take || radix == -1) break;
                    }
                    if (radix == 10) {
                        if (IsDigit(c))
                            take = true;
                        else if (c == '.')
                            st = NS_POINT, take = true;
                        else if (IsExponent(c))
                            st = NS_EXPONENT, take = true;
                    } else if (radix == 16) {
                        take = IsHex(c);
                    } else if (radix == 8) {
                        take = c >= '0' && c <= '7';
                    }
                    break;
                case NS_POINT:
                    // digits tells whether an integer part came before the point: ".e5" fails
                    // while "1.e5" is accepted.
                    if (IsExponent(c)) {
                        if (!digits) return Fail(d, -6, PE_EXPONENT_NO_BASE, q);
                        st = NS_EXPONENT, take = true;
                    } else if (IsDigit(c)) {
                        st = NS_FRACTION, take = true;
                    }
                    break;
                case NS_FRACTION:
                    if (IsDigit(c))
                        take = true;
                    else if (IsExponent(c))
                        st = NS_EXPONENT, take = true;
                    break;
                case NS_EXPONENT:
                    // NUL is not rejected here; the end handling then reports an incomplete float
                    // instead of a bad exponent.
                    if (c == '+' || c == '-')
                        st = NS_EXPSIGN, take = true;
                    else if (IsDigit(c))
                        st = NS_EXPDIGITS, take = true;
                    else if (c != '\0')
                        return Fail(d, -6, PE_BAD_EXPONENT, q);
                    break;
                case NS_EXPSIGN:
                    if (IsDigit(c))
                        st = NS_EXPDIGITS, take = true;
                    else if (c != '\0')
                        return Fail(d, -6, PE_BAD_EXPONENT, q);
                    break;
                case NS_EXPDIGITS:
                    take = IsDigit(c);
                    break;
            }
            // The sign was unary: the outer loop resumes the prefix scan with p at the operand.
            if (resumed) break;
            if (take) {
                if (!out.Add(c)) return Fail(d, -8, PE_OPERAND_LENGTH, q);
                ++q;
                continue;
            }
            // The number ends at q.
            if (c == '\0') {
                // "5." is a float because digits came before the point; "." alone or a lone sign
                // is incomplete.
                switch (st) {
                    case NS_INTEGER:
                        d.cls = 0;
                        break;
                    case NS_POINT:
                        if (!digits) return Fail(d, -6, PE_INCOMPLETE_FLOAT, q);
                        d.cls = 1;
                        break;
                    case NS_FRACTION:
                    case NS_EXPDIGITS:
                        d.cls = 1;
                        break;
                    default:
                        return Fail(d, -6, PE_INCOMPLETE_FLOAT, q);
                }
            } else {
                if (st == NS_EXPONENT || st == NS_EXPSIGN) return Fail(d, -6, PE_BAD_EXPONENT, q);
                if (st == NS_POINT && !digits && !IsDigit(c)) {
                    // a lone "." followed by something else: only a terminator may follow, and then it is incomplete
                    if (!FollowsNumber(*SkipWhite(q))) return Fail(d, -6, PE_TRAILING_CHAR, q);
                    return Fail(d, -6, PE_INCOMPLETE_FLOAT, q);
                }
                // After optional white, the number must be followed by a character of
                // FollowsNumber, so "12 + 3" is accepted while "12abc" fails with
                // PE_TRAILING_CHAR.
                if (!FollowsNumber(*SkipWhite(q))) return Fail(d, -6, PE_TRAILING_CHAR, q);
                d.cls = st == NS_INTEGER ? 0 : 1;
            }
            if (d.cls == 0 && IsIntTypeParseAsFloatTypeStart() && IsIntTypeParseAsFloatType()) d.cls = 1;
            // end is the first character after the number, before any white that follows it.
            d.end = q;
            return &d;
        }
        // the sign belonged to a non-number: go on with the prefix loop
    }

    // Name scan.
    out.Clear();
    // The name scan copies characters until a terminator. White inside is allowed only before the
    // end of the text, a terminator, a "-" not followed by ">", "(" or "[". So "a b" fails, while
    // "f (x)" goes on to the argument list.
    d.start = p;
    const char* q = p;
    int members = 0;
    auto addOrFail = [&](const char* from, size_t len) { return out.Add(from, len); };
    for (;;) {
        char c = *q;
        if (c == '\0') {
            d.cls = members > 0 ? 5 : 4;
            d.end = q;
            return &d;
        }
        if (IsParseWhite(c)) {
            const char* w = SkipWhite(q);
            if (*w == '\0' || IsTerminator(w) || (*w == '-' && w[1] != '>') || *w == '(' || *w == '[') {
                if (*w == '(' || *w == '[') {
                    q = w;
                    continue;
                }
                d.cls = members > 0 ? 5 : 4;
                d.end = q;
                return &d;
            }
            return Fail(d, -5, PE_SPACE_IN_NAME, q);
        }
        if (IsTerminator(q)) {
            // A terminator where the name should start means an operator has no operand before it.
            if (q == p) return Fail(d, -4, PE_OPERATOR_FIRST, q);
            d.cls = members > 0 ? 5 : 4;
            d.end = q;
            return &d;
        }
        if (c == '-') {
            if (q[1] == '>') {
                if (q == p) return Fail(d, -4, PE_OPERATOR_FIRST, q);
                if (!addOrFail("->", 2)) return Fail(d, -8, PE_OPERAND_LENGTH, q);
                ++members;
                q += 2;
                continue;
            }
            if (q == p) return Fail(d, -4, PE_OPERATOR_FIRST, q);
            d.cls = members > 0 ? 5 : 4;
            d.end = q;
            return &d;
        }
        if (c == '[' && q == p) return Fail(d, -2, PE_EMPTY_ARRAY_NAME, q);
        if (c == '(' || c == '[') {
            int cls = 0;
            // A parenthesised group at the start is copied whole, for example "(a+b)". A following
            // "." or "->" continues it as a member access, and a following "(" or "[" applies a
            // call or index to it. Otherwise the class is 8 and end lies past the white after the
            // group.
            if (c == '(' && q == p) {
                const char* close = MatchParen(q);
                if (close == nullptr) return Fail(d, -7, PE_NO_RIGHT_PAREN, q);
                if (!addOrFail(q, static_cast<size_t>(close - q + 1))) return Fail(d, -8, PE_OPERAND_LENGTH, q);
                const char* w = SkipWhite(close + 1);
                if (*w == '.' || (*w == '-' && w[1] == '>')) {
                    size_t len = *w == '.' ? 1 : 2;
                    if (!addOrFail(w, len)) return Fail(d, -8, PE_OPERAND_LENGTH, w);
                    ++members;
                    q = w + len;
                    continue;
                }
                if (*w != '(' && *w != '[') {
                    d.cls = 8;
                    d.end = w;
                    return &d;
                }
                q = w;
                c = *q;
            }
            // Argument lists and index groups, in any succession.
            const char* lastStart = q;
            // The text keeps every group except the last one, and end points at the start of that
            // last group. "f(1)(2)" gives text "f(1)" with cls 3, and "a[1][2]" gives text "a"
            // with cls 6, because SkipArgs steps over the whole run of index groups at once. In
            // "f(x).y", "(x)." is copied and the scan continues with "y".
            for (;;) {
                lastStart = q;
                const char* after = SkipArgs(q);
                if (after == nullptr) return Fail(d, -7, g_parseError, q);
                cls = *q == '(' ? 3 : 6;
                const char* w = SkipWhite(after);
                if (*w == '(' || *w == '[') {
                    if (!addOrFail(q, static_cast<size_t>(after - q))) return Fail(d, -8, PE_OPERAND_LENGTH, q);
                    q = w;
                    continue;
                }
                if (*w == '.' || (*w == '-' && w[1] == '>')) {
                    size_t len = *w == '.' ? 1 : 2;
                    if (!addOrFail(q, static_cast<size_t>(after - q)) || !addOrFail(w, len))
                        return Fail(d, -8, PE_OPERAND_LENGTH, q);
                    ++members;
                    q = w + len;
                    cls = 0;
                }
                break;
            }
            if (cls == 0) continue;  // a member follows: back to the name scan
            if (cls == 3) {
                d.cls = 3;
                d.end = lastStart;
            } else {
                // The element's index groups start at the first "[" of the final run.
                const char* first = lastStart;
                d.cls = 6;
                d.end = first;
            }
            return &d;
        }
        // Every "." counts as a member, so "a.b.c" has 2 members and gets class 5.
        if (c == '.') ++members;
        if (!out.Add(c)) return Fail(d, -8, PE_OPERAND_LENGTH, q);
        ++q;
    }
}

// An optional sign comes first, then "0x" for hex, a leading zero for octal, or decimal. The whole
// text must be used, so "-017" gives -15 and "12a" fails. "0x" with no digits after it fails
// because nothing is read.
bool ConvertIntLiteral(const char* text, int64_t* value) {
    const char* p = text;
    bool neg = false;
    if (*p == '+')
        ++p;
    else if (*p == '-')
        neg = true, ++p;
    const char* end = nullptr;
    int64_t v;
    const char* digits;
    if (p[0] == '0' && p[1] == 'x') {
        digits = p + 2;
        v = Strtol(digits, &end, 16);
    } else if (p[0] == '0') {
        digits = p;
        v = Strtol(digits, &end, 8);
    } else {
        digits = p;
        v = Strtol(digits, &end, 10);
    }
    if (end == digits || *end != '\0') {
        SetParseError(PE_INT_CONVERSION);
        return false;
    }
    *value = neg ? static_cast<int64_t>(0 - static_cast<uint64_t>(v)) : v;
    return true;
}

// The whole text must convert: "1.5d3" becomes "1.5e3" and gives 1500, while "1.5x" or an empty
// text fails with PE_FLOAT_CONVERSION.
bool ConvertFloatLiteral(const char* text, double* value) {
    // "d" and "D" are exponent letters too.
    std::string t(text);
    for (char& c : t)
        if (c == 'd' || c == 'D') c = 'e';
    if (t.empty()) {
        SetParseError(PE_FLOAT_CONVERSION);
        return false;
    }
    char* end = nullptr;
    errno = 0;
    double v = strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0') {
        SetParseError(PE_FLOAT_CONVERSION);
        return false;
    }
    *value = v;
    return true;
}

// The text must be a quote, one character or escape, a closing quote and nothing more. The escapes
// are \\, \', \e (27), \n, \r and \t. A numeric escape is octal when it starts with 0 and decimal
// otherwise, so '\012' gives 10. "^" followed by a letter gives its control value, so '^A' and
// '^a' both give 1.
bool ConvertCharLiteral(const char* text, char* value) {
    auto fail = [] {
        SetParseError(PE_CHAR_CONVERSION);
        return false;
    };
    if (text[0] != '\'' || text[1] == '\0') return fail();
    const char* p = text + 1;
    unsigned v;
    if (*p == '\\') {
        ++p;
        switch (*p) {
            case '\\':
                v = '\\';
                ++p;
                break;
            case '\'':
                v = '\'';
                ++p;
                break;
            case 'e':
                v = 27;
                ++p;
                break;
            case 'n':
                v = 10;
                ++p;
                break;
            case 'r':
                v = 13;
                ++p;
                break;
            case 't':
                v = 9;
                ++p;
                break;
            default:
                if (!IsDigit(*p)) return fail();
                {
                    unsigned radix = *p == '0' ? 8 : 10;
                    v = static_cast<unsigned>(*p - '0');
                    // Each step keeps only the low 8 bits, so a long digit run stays within 0 to
                    // 255.
                    for (++p; IsDigit(*p); ++p) v = (v * radix + static_cast<unsigned>(*p - '0')) & 0xFF;
                }
                break;
        }
    } else if (*p == '^' && p[1] != '\'') {
        char l = p[1];
        if (l >= 'A' && l <= 'Z')
            v = static_cast<unsigned>(l - 'A' + 1);
        else if (l >= 'a' && l <= 'z')
            v = static_cast<unsigned>(l - 'a' + 1);
        else
            return fail();
        p += 2;
    } else {
        v = static_cast<unsigned char>(*p);
        ++p;
    }
    if (*p != '\'' || p[1] != '\0') return fail();
    *value = static_cast<char>(v & 0xFF);
    return true;
}

}  // namespace interp
