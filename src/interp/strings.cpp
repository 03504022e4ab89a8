// The String class: a structure of the language with a heap text, its length and seven methods,
// made a class by its table of operations (+, assignment, equality).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "interp/builtins.h"
#include "interp/diag.h"
#include "interp/exec.h"
#include "interp/lang.h"

namespace interp {

namespace {

const char kStringDeclaration[] =
    "struct String {       char *v;       int nv;       Pointer c_str(Self);       Pointer c_str_private;       "
    "Pointer dup_str(Self);       Pointer dup_str_private;       Int find(Self, char);       Pointer find_private;       "
    "Pointer left(Self, int);       Pointer left_private;       Pointer mid(Self, int, int);       Pointer mid_private;"
    "       Pointer right(Self, int);       Pointer right_private;       void shrink(Self);       Pointer "
    "shrink_private;     };";

constexpr size_t kMaxText = 2047;  // String(x) keeps this much of a C text

// The object: text, length, then a method field and a private field per method.
struct StringObject {
    char* v;
    int64_t nv;
    void* methods[14];
};

_Symbol* g_class = nullptr;
FunctionFrame g_frames[7];

// Copies exactly n bytes and adds a terminator, so the result holds n bytes of text even when the
// source has no terminator within them. It returns null when malloc fails, and every caller passes
// that null on.
char* NewText(const char* text, size_t n) {
    char* t = static_cast<char*>(malloc(n + 1));
    if (t == nullptr) return nullptr;
    memcpy(t, text, n);
    t[n] = '\0';
    return t;
}

// C procedures that do the work of the methods.
char* String_c_cast(StringObject* s) { return s->v; }
char* String_dup_str(StringObject* s) { return s->v != nullptr ? strdup(s->v) : nullptr; }
// Gives the index of the first c, or -1. A c of '\0' always gives -1, even though strchr finds the
// terminator. A match at or past nv also gives -1. For "abc" with 'c' the result is 2.
int64_t String_find(StringObject* s, char c) {
    if (s->v == nullptr) return -1;
    const char* p = strchr(s->v, c);
    if (p == nullptr || c == '\0') return -1;
    int64_t i = p - s->v;
    return i < s->nv ? i : -1;
}
// A negative count becomes 0 and a count past the end is cut to nv. For "hello" with 3 the result
// is "hel"; with 9 it is "hello". The result is a new malloc'd text.
char* String_left(StringObject* s, int64_t n) {
    if (s->v == nullptr) return nullptr;
    if (n < 0) n = 0;
    return NewText(s->v, static_cast<size_t>(std::min<int64_t>(n, s->nv)));
}
// Returns null when the start index is outside 0..nv-1. Otherwise it copies up to n bytes from i.
// For "hello", (1, 3) gives "ell" and (3, 9) gives "lo".
char* String_mid(StringObject* s, int64_t i, int64_t n) {
    if (s->v == nullptr || i < 0 || i >= s->nv) return nullptr;
    if (n < 0) n = 0;
    return NewText(s->v + i, static_cast<size_t>(std::min<int64_t>(n, s->nv - i)));
}
// Here i is a start index, not a count: "hello" with 2 gives "llo". A start outside 0..nv-1 gives
// null.
char* String_right(StringObject* s, int64_t i) {
    if (s->v == nullptr || i < 0 || i >= s->nv) return nullptr;
    return NewText(s->v + i, static_cast<size_t>(s->nv - i));
}
// Trims spaces, tabs and line ends in place. The trimmed text is moved to the front of the same
// buffer, the buffer is not reallocated, and nv takes the new length. "  ab \n" becomes "ab" and
// the call returns 2.
int64_t String_shrink(StringObject* s) {
    if (s->v == nullptr) return 0;
    const char* ws = " \t\n\r";
    char* b = s->v;
    while (*b && strchr(ws, *b)) ++b;
    size_t n = strlen(b);
    while (n > 0 && strchr(ws, b[n - 1])) --n;
    memmove(s->v, b, n);
    s->v[n] = '\0';
    s->nv = static_cast<int64_t>(n);
    return s->nv;
}

// Slot 0 of a method call's arguments holds the object the method was called on.
StringObject* Self(Value8* a) { return static_cast<StringObject*>(a[0].p); }

Value8 PtrResult(void* p) {
    Value8 r;
    r.p = p;
    return r;
}
Value8 IntResult(int64_t i) {
    Value8 r;
    r.i = i;
    return r;
}

// Each wrapper unpacks the argument slots for its C procedure. A null object gives null for texts,
// -1 for find and 0 for shrink.
Value8 String_c_cast_(FunctionFrame*, Value8* a, int) { return PtrResult(Self(a) ? String_c_cast(Self(a)) : nullptr); }
Value8 String_dup_str_(FunctionFrame*, Value8* a, int) {
    return PtrResult(Self(a) ? String_dup_str(Self(a)) : nullptr);
}
Value8 String_find_(FunctionFrame*, Value8* a, int) { return IntResult(Self(a) ? String_find(Self(a), a[1].c) : -1); }
Value8 String_left_(FunctionFrame*, Value8* a, int) {
    return PtrResult(Self(a) ? String_left(Self(a), a[1].i) : nullptr);
}
Value8 String_mid_(FunctionFrame*, Value8* a, int) {
    return PtrResult(Self(a) ? String_mid(Self(a), a[1].i, a[2].i) : nullptr);
}
Value8 String_right_(FunctionFrame*, Value8* a, int) {
    return PtrResult(Self(a) ? String_right(Self(a), a[1].i) : nullptr);
}
Value8 String_shrink_(FunctionFrame*, Value8* a, int) { return IntResult(Self(a) ? String_shrink(Self(a)) : 0); }

// Each method takes two adjacent slots, matching the declaration text: the frame in slot 2*i and
// the C procedure in slot 2*i+1. Both tables list the methods in the declaration's order: c_str,
// dup_str, find, left, mid, right, shrink.
void FillMethods(StringObject* s) {
    static void* const kPrivate[7] = {reinterpret_cast<void*>(String_c_cast), reinterpret_cast<void*>(String_dup_str),
                                      reinterpret_cast<void*>(String_find),   reinterpret_cast<void*>(String_left),
                                      reinterpret_cast<void*>(String_mid),    reinterpret_cast<void*>(String_right),
                                      reinterpret_cast<void*>(String_shrink)};
    for (int i = 0; i < 7; ++i) {
        s->methods[2 * i] = &g_frames[i];
        s->methods[2 * i + 1] = kPrivate[i];
    }
}

// The object is zeroed by calloc before its method slots are filled. nv is the byte count of text.
StringObject* NewString(const std::string& text) {
    StringObject* s = static_cast<StringObject*>(calloc(1, sizeof(StringObject)));
    if (s == nullptr) return nullptr;
    FillMethods(s);
    s->v = NewText(text.data(), text.size());
    s->nv = static_cast<int64_t>(text.size());
    return s;
}

// A value is a String when its descriptor is a struct whose definition is named "String".
bool IsStringClass(const PSymbol* d) {
    return d != nullptr && d->kind == SK_STRUCT && d->sdef != nullptr && symstrcmp(d->sdef->name, "String") == 0;
}
// C text is either a char array of constants or variables, or a pointer to char at level 1
// exactly, so char** does not count.
bool IsCharText(const PSymbol* d) {
    if (d == nullptr) return false;
    if (d->kind == SK_ARRAY)
        return d->adef != nullptr && (d->adef->element.kind == SK_CONST || d->adef->element.kind == SK_VAR) &&
               d->adef->element.vtype == VT_CHAR;
    return d->kind == SK_POINTER && d->ptrLevel == 1 && d->vtype == VT_CHAR;
}
bool IsNumber(const PSymbol* d) {
    return d != nullptr && (d->kind == SK_CONST || d->kind == SK_VAR) && (d->vtype == VT_INT || d->vtype == VT_FLOAT);
}

// The text of a value for + and assignment.
bool TextOf(const Value8* v, const PSymbol* d, std::string* out, bool allowChar) {
    if (IsStringClass(d)) {
        const StringObject* s = static_cast<const StringObject*>(v->p);
        *out = s != nullptr && s->v != nullptr ? s->v : "";
        return true;
    }
    if (IsCharText(d)) {
        *out = v->p != nullptr ? static_cast<const char*>(v->p) : "";
        return true;
    }
    if (d != nullptr && (d->kind == SK_CONST || d->kind == SK_VAR)) {
        if (d->vtype == VT_INT) return *out = Format("%ld", static_cast<long>(v->i)), true;
        if (d->vtype == VT_FLOAT) return *out = Format("%lf", v->d), true;
        if (d->vtype == VT_CHAR && allowChar) return *out = std::string(1, static_cast<char>(v->b[0])), true;
    }
    return false;
}

// Allocates count zeroed objects in one block and fills the method slots of each. A count of 0 or
// less, or over 2^24, is refused with null.
void* String__over_snew(StructDef*, int64_t count, int) {
    if (count <= 0 || count > (int64_t{1} << 24)) return nullptr;
    StringObject* s = static_cast<StringObject*>(calloc(static_cast<size_t>(count), sizeof(StringObject)));
    if (s == nullptr) return nullptr;
    for (int64_t i = 0; i < count; ++i) FillMethods(&s[i]);
    return s;
}

// Frees the text and then the object itself.
void String__over_free(void* object) {
    StringObject* s = static_cast<StringObject*>(object);
    if (s == nullptr) return;
    if (s->nv != 0 || s->v != nullptr) free(s->v);
    free(s);
}

// Only operator code 1 with a registered class gives a type. A String on the left accepts a
// String, C text, a number or a char on the right. A String on the right accepts only C text or a
// number on the left, so 'a' + s is refused. The result is a new descriptor copied from the class
// symbol.
PSymbol* String__overload_type(int op, PSymbol* l, PSymbol* r) {
    if (op != 1 || g_class == nullptr) return nullptr;
    bool ok = false;
    if (IsStringClass(l))
        ok = IsStringClass(r) || IsCharText(r) || IsNumber(r) ||
             ((r->kind == SK_CONST || r->kind == SK_VAR) && r->vtype == VT_CHAR);
    else if (IsStringClass(r))
        ok = IsCharText(l) || IsNumber(l);
    if (!ok) return nullptr;
    PSymbol* t = CopyPSymbol(g_class);
    t->kind = SK_STRUCT;
    return t;
}

void* String__overload(int op, Value8* lv, PSymbol* ld, Value8* rv, PSymbol* rd) {
    if (op != 1) return nullptr;
    std::string a, b;
    // allowChar follows the left operand for both sides. s + 'x' appends "x", while a char on the
    // left was already refused by the type check.
    if (!TextOf(lv, ld, &a, IsStringClass(ld)) || !TextOf(rv, rd, &b, IsStringClass(ld))) return nullptr;
    return NewString(a + b);
}

// A struct of another class is ignored without a message. Any other type TextOf can't render,
// including a lone char, prints an error and leaves the target unchanged.
void String__over_assign(void* target, StructDef*, Value8* value, PSymbol* d) {
    StringObject* s = static_cast<StringObject*>(target);
    if (s == nullptr) return;
    std::string text;
    if (d != nullptr && d->kind == SK_STRUCT && !IsStringClass(d)) return;
    if (!TextOf(value, d, &text, false)) {
        cp_fprintf(stderr, "Error: Assignment to String class from invalid type\n");
        return;
    }
    // The buffer is reallocated only when the length changes or there is none yet. An equal-length
    // assignment reuses the buffer in place.
    if (s->v == nullptr || static_cast<size_t>(s->nv) != text.size()) {
        char* t = static_cast<char*>(realloc(s->v, text.size() + 1));
        if (t == nullptr) return;
        s->v = t;
    }
    memcpy(s->v, text.data(), text.size());
    s->v[text.size()] = '\0';
    s->nv = static_cast<int64_t>(text.size());
}

// Two null objects are equal, and one null against a non-null is not. Lengths are compared before
// texts, and the texts go through symstrcmp, so the case mode applies.
int String__over_equal(void* l, void*, void* r, void*) {
    const StringObject* a = static_cast<const StringObject*>(l);
    const StringObject* b = static_cast<const StringObject*>(r);
    if (a == nullptr || b == nullptr) return a == b;
    if (a->nv != b->nv) return 0;
    return symstrcmp(a->v != nullptr ? a->v : "", b->v != nullptr ? b->v : "") == 0;
}

// Slot order follows the fields of Overloads. The null slots have no String handler.
Overloads g_stringOps = {String__over_snew,   String__over_free, nullptr, String__overload,  String__overload_type,
                         String__over_assign, nullptr,           nullptr, String__over_equal};

// String(x): slots x, descriptor.
Value8 StringFrom_(FunctionFrame*, Value8* a, int) {
    const PSymbol* d = static_cast<const PSymbol*>(a[1].p);
    std::string text;
    if (d != nullptr) {
        switch (d->vtype) {
            case VT_INT:
                text = Format("%d", static_cast<int>(a[0].i));
                break;
            case VT_FLOAT:
                text = Format("%lf", a[0].d);
                break;
            case VT_CHAR:
                if (d->kind == SK_POINTER && a[0].p != nullptr)
                    text.assign(static_cast<const char*>(a[0].p), strnlen(static_cast<const char*>(a[0].p), kMaxText));
                break;
            case VT_ARRAY:
                if (IsCharText(d) && a[0].p != nullptr) {
                    int64_t n = d->adef->count > 0 ? d->adef->count : d->count;
                    size_t limit = n > 0 ? std::min<size_t>(static_cast<size_t>(n), kMaxText) : kMaxText;
                    text.assign(static_cast<const char*>(a[0].p), strnlen(static_cast<const char*>(a[0].p), limit));
                }
                break;
            default:
                break;
        }
    }
    StringObject* s = NewString(text);
    // When allocation fails, the exec error is set and a null object is returned.
    if (s == nullptr) SetExecError(EXEC_MALLOC);
    Value8 r;
    r.p = s;
    return r;
}

}  // namespace

// The seven frames are reset and registered as live frames before the class is parsed, because
// FillMethods stores their addresses in every new object. The declaration is copied into a
// std::string because ParseDeclaration advances a writable cursor. If parsing yields no symbol,
// g_class stays null and the + overload then refuses every operand.
void DefineStringClass(SymbolTable* table) {
    if (table == nullptr) table = GlobalSymbolTable();
    static const NativeEntry kEntries[7] = {String_c_cast_, String_dup_str_, String_find_,  String_left_,
                                            String_mid_,    String_right_,   String_shrink_};
    for (int i = 0; i < 7; ++i) {
        g_frames[i] = FunctionFrame{};
        g_frames[i].entry = kEntries[i];
        RegisterFrame(&g_frames[i]);
    }
    std::string text = kStringDeclaration;
    char* cursor = &text[0];
    _Symbol** list = ParseDeclaration(table, &cursor);
    if (list[0] == nullptr) return;
    g_class = list[0];
    if (g_class->sdef != nullptr) g_class->sdef->overloads = &g_stringOps;
    std::string from = "String String(Generic);";
    cursor = &from[0];
    list = ParseDeclaration(table, &cursor);
    // The constructor String(x) is bound to StringFrom_, which receives x and its descriptor.
    if (list[0] != nullptr) SymbolSetFunctionPtr_(list[0], StringFrom_);
}

}  // namespace interp
