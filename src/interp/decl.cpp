// Declarations: a type word and its declarators become symbols of a table. Library prototypes
// come through here too, so the parser is shared by the language and its libraries.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "interp/diag.h"
#include "interp/lang.h"
#include "interp/parse.h"

namespace interp {

namespace {

// The error number of the last parse, with 0 for none. ParseDeclaration and ParseDeclareType reset
// it.
int g_declError = 0;
// Holds up to 60 characters of the text where the error was found.
std::string g_errorPos;
// This holds two lists of MAX_DECLARATORS + 1 slots each. Declarations parsed inside argument
// lists use the second list, so they do not overwrite the list of the declaration that contains
// them.
_Symbol* g_result[2 * (MAX_DECLARATORS + 1) + 2];
int g_argDepth = 0;       // nested declarations of named function arguments
// ParseSubroutinePrototype sets this flag, and the first ParseFuncArgs that sees it clears it.
bool g_argsMode = false;  // the next argument list names its arguments ("define:")

// Indexed by the error number; DeclareErrString reads it with a range check.
const char* const kDeclareErrors[] = {
    "Declaration OK",
    "Incomplete definition after structure name",
    "Missing '}' in structure definiiton",
    "Compound function returning a struture",
    "Missing delimiter after structure definition",
    "Structure definition ended prematurely",
    "No such structure definition",
    "Missing beginning '(' in function definition",
    "Undefined symbol type",
    "Invalid argument delimiter for function",
    "Expecting a pointer to a function, not a function",
    "Symbol name too long",
    "Structure type already defined",
    "Variable name already used",
    "Typedefs not yet supported",
    "Symbol type is undefined",
    "Function (pointer) name already defined",
    "Symbol name already defined",
    "Missing variable in declaration",
    "Not a valid declaration typeword or syntax",
    "Missing delimiter in structure field",
    "Structure def has no type or variable name",
    "No closing right parenthesis for function",
    "Error in array argument definition",
    "Missing right bracket for array index",
    "Incorrect syntax for array index expression",
    "Unresolved symbol in array index expression",
    "Array index expression failed to compile",
    "Empty array expression (void)",
    "Array index expression is not a constant",
    "Array index expression is not an integer",
    "Array index is not positive",
    "Number of array indices exceeds max of 7",
    "Variable dimension allowed only for first index",
    "Missing a closing right bracket",
    "Missing a closing right parenthesis",
    "Missing a closing right brace",
    "Missing a closing right quote",
    "Number of structure fields exceeds 64",
    "Number of function arguments exceeds 64",
    "Array size exceeds the limit",
};
constexpr int kDeclareErrorCount = sizeof kDeclareErrors / sizeof kDeclareErrors[0];

// Character code 8 counts as white space here too.
bool White(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 8; }
char* SkipWs(char* p) {
    while (White(*p)) ++p;
    return p;
}

// Always returns false, so that callers can record an error and return in one statement.
bool Fail(int error, const char* pos) {
    g_declError = error;
    g_errorPos = pos != nullptr ? std::string(pos).substr(0, 60) : std::string();
    return false;
}

// The closing delimiter for the opening one at p, brackets of all kinds counted and quotes
// stepped over; NULL when the text ends first.
char* Matching(char* p, char* limit = nullptr) {
    int depth = 0;
    for (char* q = p; *q && (limit == nullptr || q < limit); ++q) {
        if (*q == '"' || *q == '\'') {
            const char* e = *q == '"' ? SkipString(q, 1) : SkipSString(q, 1);
            if (*e == '\0') return nullptr;
            q = const_cast<char*>(e);
            continue;
        }
        if (*q == '(' || *q == '[' || *q == '{')
            ++depth;
        else if ((*q == ')' || *q == ']' || *q == '}') && --depth == 0)
            return q;
    }
    return nullptr;
}

// The opening delimiter for the closing one at q, no further back than begin.
char* MatchingBack(char* q, char* begin) {
    // Quotes are not stepped over here. For example, from the last ']' of "x[2][3]" it returns the
    // '[' before 3.
    int depth = 0;
    for (char* p = q; p >= begin; --p) {
        if (*p == ')' || *p == ']' || *p == '}')
            ++depth;
        else if ((*p == '(' || *p == '[' || *p == '{') && --depth == 0)
            return p;
    }
    return nullptr;
}

// A descriptor to declare with: the template, its pointer marks and compound parts so far.
_Symbol* CopyType(const _Symbol* t) {
    // A definition of a structure, array or function becomes an object of that kind, keeping its
    // pointer level and shared definition.
    _Symbol* c = CreateSymbol();
    CopyDescriptor(c, t);
    c->notify = nullptr;
    if (c->kind == SK_STRUCTDEF)
        c->kind = SK_STRUCT;
    else if (c->kind == SK_ARRAYDEF)
        c->kind = SK_ARRAY;
    else if (c->kind == SK_FUNCDEF)
        c->kind = SK_FUNC;
    return c;
}

// Ownership of definitions passes to the symbol that now shares them; a definition the new
// symbol only reaches indirectly is no longer released by the old one.
void Reparent(_Symbol* from, const PSymbol* to) {
    // Only acts when from is the recorded owner. The owner becomes to when to shares the same
    // definition, and null otherwise. A structure's element definition owned by from follows the
    // same rule.
    if (from == nullptr || from->def == nullptr) return;
    const void** owner = nullptr;
    switch (from->vtype) {
        case VT_FUNC:
            owner = &from->fdef->owner;
            break;
        case VT_STRUCT:
            owner = &from->sdef->owner;
            if (from->sdef->elemDef != nullptr && from->sdef->elemDef->owner == from)
                from->sdef->elemDef->owner = to != nullptr && to->def == from->def ? to : nullptr;
            break;
        case VT_ARRAY:
            owner = &from->adef->owner;
            break;
        default:
            return;
    }
    if (*owner == from) *owner = to != nullptr && to->def == from->def ? to : nullptr;
}

// The tag is "." for a structure without a name.
struct TypeResult {
    _Symbol* type = nullptr;
    bool defined = false;  // a structure defined by this statement
    std::string tag;
};

bool ParseFuncArgs(SymbolTable* table, _Symbol* f, char** cursor);
bool ParseArrayArgs(SymbolTable* table, PSymbol* a, char** cursor);
_Symbol* ParseDeclare1(SymbolTable* table, const _Symbol* tmpl, char** cursor);

// The basic and named types of a type word.
_Symbol* NamedType(SymbolTable* table, const std::string& word, bool argument) {
    // Builds the basic types directly. Other words must name a symbol found by LocateSymbol.
    // Definitions become objects of their type, and a named Self in an argument list stays a plain
    // variable, so that IsSelf can recognize it by its level. A negative level in the named symbol
    // marks a string and is stored positive. The caller frees the result.
    _Symbol* t = CreateSymbol();
    if (word == "int") {
        t->kind = SK_VAR, t->vtype = VT_INT, t->size = 8;
    } else if (word == "char") {
        t->kind = SK_VAR, t->vtype = VT_CHAR, t->size = 1;
    } else if (word == "float") {
        t->kind = SK_VAR, t->vtype = VT_FLOAT, t->size = 8;
    } else if (word == "void") {
        t->kind = SK_NONE, t->size = 8;
    } else {
        SymbolLocation* at = LocateSymbol(table, word.c_str(), 0);
        if (at == nullptr) {
            FreeSymbol(t);
            return nullptr;
        }
        const _Symbol* s = at->symbol;
        CopyDescriptor(t, s);
        t->notify = nullptr;
        switch (s->kind) {
            case SK_FUNCDEF:
                t->kind = SK_FUNC, t->vtype = VT_FUNC;
                break;
            case SK_STRUCTDEF:
                t->kind = SK_STRUCT, t->vtype = VT_STRUCT;
                break;
            case SK_ARRAYDEF:
                t->kind = SK_ARRAY, t->vtype = VT_ARRAY;
                break;
            default:
                if (argument && word == "Self")
                    t->kind = SK_VAR;
                else if (s->ptrLevel < 0)
                    t->kind = SK_STRING, t->ptrLevel = -s->ptrLevel;
                else if (s->ptrLevel > 0)
                    t->kind = SK_POINTER;
                else
                    t->kind = SK_VAR;
                break;
        }
    }
    return t;
}

// A structure or union body between braces, fields parsed in a table of their own.
_Symbol* StructBody(SymbolTable* table, char* open, char* close, const std::string& tag, bool isUnion) {
    // Fields are declared one statement at a time into a table whose parent is the enclosing
    // table, so field types can name outer symbols. Each statement must end with ';'. The offsets
    // come from SetStructSizeof, or are all zero for a union.
    StructDef* sd = CreateStructDef();
    snprintf(sd->name, sizeof sd->name, "%s", tag.c_str());
    _Symbol* t = CreateSymbol();
    t->kind = SK_STRUCT;
    t->vtype = VT_STRUCT;
    t->sdef = sd;
    sd->owner = t;
    // The fields' table holds the tag too, so that fields may point to their own structure. It
    // serves the parse only: the structure definition owns the fields it lists, and the table
    // goes with the tag and whatever else was declared in it (before the definition, which may
    // free its fields).
    SymbolTable* fields = CreateSymbolTable(tag.c_str());
    fields->parent = table;
    // On failure, the fields' table goes, except the fields the definition already lists, and then
    // the type symbol.
    auto abandon = [&]() -> _Symbol* {
        FreeSymbolTableExcept(fields, sd->fields, MAX_STRUCT_FIELDS);
        FreeSymbol(t);
        return nullptr;
    };
    // An anonymous structure ('.') is not entered into the fields' table.
    if (tag != ".") {
        _Symbol* self = CreateDefinedSymbol(fields, tag.c_str(), SK_STRUCTDEF);
        self->vtype = VT_STRUCT;
        self->sdef = sd;
    }
    char* q = open + 1;
    int n = 0;
    for (;;) {
        q = SkipWs(q);
        if (q >= close) break;
        if (*q == '\0') {
            Fail(DE_STRUCT_PREMATURE, q);
            return abandon();
        }
        // The limit is checked before each statement and again before each declarator of it.
        if (n >= MAX_STRUCT_FIELDS) {
            Fail(DE_TOO_MANY_FIELDS, q);
            return abandon();
        }
        char save = *close;
        *close = '\0';  // a field declaration cannot run past the body
        char* c = q;
        _Symbol** list = ParseDeclaration(fields, &c);
        *close = save;
        if (list[0] == nullptr) {
            // A statement that declares nothing is an error even when the nested parse set none.
            if (g_declError == 0) Fail(DE_STRUCT_NO_TYPE, q);
            return abandon();
        }
        for (int k = 0; list[k] != nullptr; ++k) {
            if (n >= MAX_STRUCT_FIELDS) {
                Fail(DE_TOO_MANY_FIELDS, q);
                return abandon();
            }
            sd->fields[n] = list[k];
            sd->owns[n] = 1;
            ++n;
        }
        c = SkipWs(c);
        if (*c != ';') {
            Fail(DE_FIELD_DELIMITER, c);
            sd->nfields = n;
            return abandon();
        }
        q = c + 1;
    }
    sd->nfields = n;
    if (isUnion) {
        // A union's size is the size of its largest field, with pointer-like fields counting 8.
        // For example, an int and a char[20] give 20.
        int size = 0;
        for (int i = 0; i < n; ++i) {
            sd->offsets[i] = 0;
            const _Symbol* f = sd->fields[i];
            int fs = f->kind == SK_FUNC || f->kind == SK_POINTER || f->kind == SK_STRING || f->kind == SK_DBPOINTER
                         ? 8
                         : f->size;
            if (fs > size) size = fs;
        }
        sd->size = t->size = size;
    } else {
        SetStructSizeof(t);
    }
    // Pointers to the structure being defined take its size.
    for (int i = 0; i < n; ++i) {
        _Symbol* f = sd->fields[i];
        if (f->vtype == VT_STRUCT && f->sdef == sd && f->size == 0) f->size = sd->size;
    }
    FreeSymbolTableExcept(fields, sd->fields, MAX_STRUCT_FIELDS);
    return t;
}

// Reads one type word. It may not contain punctuation, and it must be followed by more text. The
// next non-blank character may be a name, '*', '@', a parenthesis or '{', but no other
// punctuation. "struct" and "union" continue into a tag, a body or both, and every other word goes
// to NamedType.
bool GetDeclareType(SymbolTable* table, char** cursor, TypeResult* out) {
    static const char kInWord[] = "!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~";
    static const char kNotAfter[] = "!\"#$%&'+,-./:;<=>?[\\]^`|}~";
    char* p = SkipWs(*cursor);
    char* w = p;
    while (*p != '\0' && !White(*p)) {
        if (strchr(kInWord, *p) != nullptr) return Fail(DE_BAD_TYPEWORD, w);
        ++p;
    }
    if (*p == '\0') return Fail(DE_BAD_TYPEWORD, w);
    if (p - w > SYMBOL_NAME_MAX) return Fail(DE_NAME_TOO_LONG, w);
    std::string word(w, static_cast<size_t>(p - w));
    p = SkipWs(p);
    if (*p != '\0' && strchr(kNotAfter, *p) != nullptr) return Fail(DE_BAD_TYPEWORD, w);
    if (word == "typedef") return Fail(DE_TYPEDEF, w);
    if (word == "struct" || word == "union") {
        bool isUnion = word == "union";
        std::string tag;
        if (*p != '{') {
            char* t = p;
            while (*p != '\0' && !White(*p) && strchr("{;*,()=[", *p) == nullptr) ++p;
            if (p == t || *p == '\0') return Fail(DE_STRUCT_INCOMPLETE, t);
            tag.assign(t, static_cast<size_t>(p - t));
            if (tag.size() > SYMBOL_NAME_MAX) return Fail(DE_NAME_TOO_LONG, t);
            p = SkipWs(p);
            if (*p != '{') {
                // A tag without a body must name an existing structure definition.
                SymbolLocation* at = LocateSymbol(table, tag.c_str(), 0);
                if (at == nullptr || at->symbol->kind != SK_STRUCTDEF) return Fail(DE_NO_STRUCT, t);
                out->type = CopyType(at->symbol);
                *cursor = p;
                return true;
            }
        }
        char* close = Matching(p);
        if (close == nullptr || *close != '}') return Fail(DE_STRUCT_NO_BRACE, p);
        // "." stands for the missing tag of an anonymous structure from here on.
        if (tag.empty()) tag = ".";
        out->type = StructBody(table, p, close, tag, isUnion);
        if (out->type == nullptr) return false;
        out->defined = true;
        out->tag = tag;
        *cursor = SkipWs(close + 1);
        return true;
    }
    out->type = NamedType(table, word, false);
    if (out->type == nullptr) return Fail(DE_TYPE_UNDEFINED, w);
    *cursor = p;
    return true;
}

// Registers the tag of a structure this statement defines as a type name of the table.
_Symbol* RegisterTag(SymbolTable* table, TypeResult& tr) {
    // Only a tag defined by this statement and not already in the table is registered. The new
    // STRUCTDEF symbol shares the definition and becomes its owner, so the type symbol no longer
    // releases it.
    if (!tr.defined || tr.tag == ".") return nullptr;
    char* tagPos = const_cast<char*>(tr.tag.c_str());
    if (FindSymbol(table, tr.tag.c_str(), 0) != nullptr) {
        Fail(DE_STRUCT_DEFINED, tagPos);
        return nullptr;
    }
    _Symbol* name = CreateDefinedSymbol(table, tr.tag.c_str(), SK_STRUCTDEF);
    name->vtype = VT_STRUCT;
    name->size = tr.type->size;
    name->sdef = tr.type->sdef;
    tr.type->sdef->owner = name;
    return name;
}

// Array type of the type so far, with the dimensions of the bracket groups at groups.
_Symbol* ArrayType(SymbolTable* table, const _Symbol* cur, char* groups, char* end) {
    // The element type is the type so far, with void elements counting as variables. The
    // dimensions are parsed from groups up to end, which is nul-terminated for the parse and then
    // restored.
    _Symbol* a = CreateSymbol();
    a->kind = SK_ARRAYDEF;
    DefineArrayValue(a, cur->kind == SK_NONE ? SK_VAR : cur->kind, cur->vtype, cur->ptrLevel, cur);
    char save = *end;
    *end = '\0';
    char* c = groups;
    bool ok = ParseArrayArgs(table, a, &c);
    *end = save;
    if (!ok) {
        FreeSymbol(a);
        return nullptr;
    }
    return a;
}

// The return type is the type so far. The argument list is parsed with end nul-terminated for the
// parse and then restored.
_Symbol* FunctionType(SymbolTable* table, const _Symbol* cur, char* group, char* end) {
    _Symbol* f = CreateSymbol();
    f->kind = SK_FUNCDEF;
    DefineFuncValue(f, cur->kind, cur->vtype, cur->ptrLevel, cur);
    char save = *end;
    *end = '\0';
    char* c = group;
    bool ok = ParseFuncArgs(table, f, &c);
    *end = save;
    if (!ok) {
        FreeSymbol(f);
        return nullptr;
    }
    return f;
}

_Symbol* DeclareRange(SymbolTable* table, const _Symbol* tmpl, char* begin, char* end);

// A compound type made of the type so far, and the rest of the declarator read with it.
_Symbol* Compound(SymbolTable* table, _Symbol* type, char* begin, char* end) {
    // The compound type serves as the template for the inner part of the declarator. Its
    // definitions pass to the declared symbol when that symbol shares them, and the template is
    // then freed.
    if (type == nullptr) return nullptr;
    _Symbol* s = DeclareRange(table, type, begin, end);
    Reparent(type, s);
    FreeSymbol(type);
    return s;
}

// "(*name)(args)", "(name)(args)", "(*name)[n]", "(name)[n]".
_Symbol* Parenthesised(SymbolTable* table, const _Symbol* cur, char* begin, char* end) {
    // Counts the stars and reads the name. A following '(' declares a function, or a function
    // pointer when starred. A following '[' declares an array, which becomes a pointer of that
    // level when starred. For example, "(*cb)(int)" gives a level-1 pointer carrying a function
    // definition.
    char* q = SkipWs(begin + 1);
    int level = 0;
    while (*q == '*') {
        ++level;
        q = SkipWs(q + 1);
    }
    char* name = q;
    while (q < end && *q != ')' && *q != '(' && !White(*q)) ++q;
    if (q >= end || name == q) {
        Fail(DE_NO_CLOSE_PAREN, begin);
        return nullptr;
    }
    std::string id(name, static_cast<size_t>(q - name));
    if (id.size() > SYMBOL_NAME_MAX) {
        Fail(DE_NAME_TOO_LONG, name);
        return nullptr;
    }
    q = SkipWs(q);
    if (*q != ')') {
        Fail(DE_NO_OPEN_PAREN, q);
        return nullptr;
    }
    char* rest = SkipWs(q + 1);
    if (rest < end && *rest == '(') {
        if (FindSymbol(table, id.c_str(), 1) != nullptr) {
            Fail(DE_FUNCTION_DEFINED, name);
            return nullptr;
        }
        _Symbol* s = table->create(table, id.c_str(), level > 0 ? SK_POINTER : SK_FUNC);
        DefineFuncValue(s, cur->kind, cur->vtype, cur->ptrLevel, cur);
        s->ptrLevel = level;
        char save = *end;
        *end = '\0';
        char* c = rest;
        bool ok = ParseFuncArgs(table, s, &c);
        *end = save;
        if (!ok) {
            // A failed argument list removes the symbol just created, so the name stays free.
            DestroySymbol(table, id.c_str(), s->kind);
            return nullptr;
        }
        return s;
    }
    if (rest < end && *rest == '[') {
        if (FindSymbol(table, id.c_str(), 1) != nullptr) {
            Fail(DE_NAME_DEFINED, name);
            return nullptr;
        }
        _Symbol* s = table->create(table, id.c_str(), SK_ARRAY);
        DefineArrayValue(s, cur->kind == SK_NONE ? SK_VAR : cur->kind, cur->vtype, cur->ptrLevel, cur);
        char save = *end;
        *end = '\0';
        char* c = rest;
        bool ok = ParseArrayArgs(table, s, &c);
        *end = save;
        if (!ok) {
            DestroySymbol(table, id.c_str(), SK_ARRAY);
            return nullptr;
        }
        if (level > 0) {
            s->kind = SK_POINTER;
            s->ptrLevel = level;
        }
        return s;
    }
    Fail(DE_TYPE_UNDEFINED, rest);
    return nullptr;
}

// A plain name, perhaps followed by its argument list or dimensions.
_Symbol* PlainName(SymbolTable* table, const _Symbol* cur, char* begin, char* end) {
    // The name ends at white space or at any of "()[,;=". The next character chooses the kind: the
    // end of text or ',', ';', '=' or ')' keeps the type's kind, '[' makes an array and '(' makes
    // a function.
    char* q = begin;
    while (q < end && !White(*q) && strchr("()[,;=", *q) == nullptr) ++q;
    if (q == begin) {
        Fail(DE_MISSING_VARIABLE, begin);
        return nullptr;
    }
    std::string id(begin, static_cast<size_t>(q - begin));
    if (id.size() > SYMBOL_NAME_MAX) {
        Fail(DE_NAME_TOO_LONG, begin);
        return nullptr;
    }
    for (char c : id)
        if (strchr("!\"#$%&'*+-./:<>?@\\^`{|}~", c) != nullptr) {
            Fail(DE_BAD_TYPEWORD, begin);
            return nullptr;
        }
    char* next = SkipWs(q);
    char c = next < end ? *next : '\0';
    int kind;
    if (c == '\0' || c == ',' || c == ';' || c == '=' || c == ')')
        kind = cur->kind;
    else if (c == '[')
        kind = SK_ARRAY;
    else if (c == '(')
        kind = SK_FUNC;
    else {
        Fail(DE_BAD_TYPEWORD, next);
        return nullptr;
    }
    _Symbol* s = FindSymbol(table, id.c_str(), 1);
    if (s != nullptr) {
        // A "define:" gives the body of a function declared before.
        FunctionFrame* f = SymbolFrame(s);
        // In define mode, a function declared earlier may be given its body when it has no frame,
        // no entry, or a script entry. Its frame and owned definition are released, and its value
        // is cleared before it is defined again.
        bool reusable = g_argsMode && s->kind == SK_FUNC && (f == nullptr || f->entry == nullptr || f->script == 1);
        if (!reusable) {
            Fail(DE_NAME_DEFINED, begin);
            return nullptr;
        }
        ReleaseFunctionFrame(s);
        FreeOwnedDefinition(s);
        s->value.p = nullptr;
    } else {
        s = table->create(table, id.c_str(), kind);
    }
    s->kind = kind;
    char save = *end;
    *end = '\0';
    bool ok = true;
    if (c == '(') {
        DefineFuncValue(s, cur->kind, cur->vtype, cur->ptrLevel, cur);
        char* a = next;
        ok = ParseFuncArgs(table, s, &a);
    } else if (c == '[') {
        DefineArrayValue(s, cur->kind == SK_NONE ? SK_VAR : cur->kind, cur->vtype, cur->ptrLevel, cur);
        char* a = next;
        ok = ParseArrayArgs(table, s, &a);
    } else {
        // A plain object shares the template's definition. DeclareRange then moves ownership to it
        // through Reparent.
        s->vtype = cur->vtype;
        s->size = cur->size;
        s->ptrLevel = cur->ptrLevel;
        s->def = cur->def;
        s->count = cur->count;
    }
    *end = save;
    if (!ok) {
        DestroySymbol(table, id.c_str(), s->kind);
        return nullptr;
    }
    return s;
}

// Leading '*' and '@' marks raise the level to at least 1. A '*' keeps a string kind a string, and
// '@' makes a double pointer. Trailing bracket groups combined with parentheses are split into a
// compound type and an inner declarator. Anything else is a parenthesised or plain name.
_Symbol* DeclareRange(SymbolTable* table, const _Symbol* tmpl, char* begin, char* end) {
    _Symbol* cur = CopyType(tmpl);
    char* p = SkipWs(begin);
    while (p < end && (*p == '*' || *p == '@')) {
        ++cur->ptrLevel;
        // For example, a template at level -3 becomes -2 here and is then raised to 1.
        if (cur->ptrLevel < 1) cur->ptrLevel = 1;
        cur->kind = *p == '*' ? (cur->kind == SK_STRING ? SK_STRING : SK_POINTER) : SK_DBPOINTER;
        p = SkipWs(p + 1);
    }
    while (end > p && White(end[-1])) --end;
    _Symbol* result = nullptr;
    bool handled = false;
    if (p >= end) {
        Fail(DE_MISSING_VARIABLE, p);
        handled = true;
    } else if (end[-1] == ']' || end[-1] == ')') {
        char* gstart = nullptr;
        // Walks back over consecutive bracket groups so that gstart is the first of them. For
        // example, in "m[2][3]" it is the '[' before 2.
        if (end[-1] == ']') {
            char* q = end - 1;
            for (;;) {
                char* o = MatchingBack(q, p);
                if (o == nullptr) break;
                gstart = o;
                char* b = o - 1;
                while (b >= p && White(*b)) --b;
                if (b < p || *b != ']') break;
                q = b;
            }
        } else {
            gstart = MatchingBack(end - 1, p);
        }
        if (gstart == nullptr) {
            Fail(end[-1] == ']' ? DE_NO_RIGHT_BRACKET : DE_NO_CLOSE_PAREN, p);
            handled = true;
        } else {
            char* b = gstart - 1;
            while (b >= p && White(*b)) --b;
            if (b >= p && *b == ')') {
                char* open = MatchingBack(b, p);
                bool startsDecl = open == p;
                char* bb = b - 1;
                while (bb >= p && White(*bb)) --bb;
                char before = bb >= p ? *bb : '\0';
                bool nested = startsDecl && (before == ')' || before == ']');
                // Before trailing brackets, a ')' that does not close a group starting the
                // declarator means a function returns the array: "f(int)[3]" declares "f(int)"
                // with an array-of-3 type. A nested "(*f(int))[3]" declares "*f(int)" with the
                // same type.
                if (end[-1] == ']') {
                    if (!startsDecl) {
                        result = Compound(table, ArrayType(table, cur, gstart, end), p, b + 1);
                        handled = true;
                    } else if (nested) {
                        result = Compound(table, ArrayType(table, cur, gstart, end), open + 1, b);
                        handled = true;
                    }
                } else if (nested) {
                    result = Compound(table, FunctionType(table, cur, gstart, end), open + 1, b);
                    handled = true;
                } else if (!startsDecl) {
                    handled = true;  // a call of a call: nothing to declare
                    if (g_declError == 0) Fail(DE_BAD_TYPEWORD, p);
                }
            } else if (b >= p && *b == ']' && end[-1] == ')') {
                result = Compound(table, FunctionType(table, cur, gstart, end), p, b + 1);
                handled = true;
            }
        }
    }
    if (!handled) result = *p == '(' ? Parenthesised(table, cur, p, end) : PlainName(table, cur, p, end);
    Reparent(cur, result);
    FreeSymbol(cur);
    return result;
}

// The declarator runs to the first ',', ';' or '=' outside brackets and quotes, or to the end of
// the text. On success, the cursor is left at that delimiter.
_Symbol* ParseDeclare1(SymbolTable* table, const _Symbol* tmpl, char** cursor) {
    char* p = SkipWs(*cursor);
    if (*p == '\0') {
        Fail(DE_MISSING_VARIABLE, p);
        return nullptr;
    }
    char* e = p;
    int depth = 0;
    for (; *e; ++e) {
        if (*e == '"' || *e == '\'') {
            const char* q = *e == '"' ? SkipString(e, 1) : SkipSString(e, 1);
            if (*q == '\0') {
                Fail(DE_CLOSE_QUOTE, e);
                return nullptr;
            }
            e = const_cast<char*>(q);
            continue;
        }
        if (*e == '(' || *e == '[' || *e == '{')
            ++depth;
        else if (*e == ')' || *e == ']' || *e == '}')
            --depth;
        else if (depth <= 0 && (*e == ',' || *e == ';' || *e == '='))
            break;
    }
    // An unclosed opening bracket fails before anything is declared.
    if (depth > 0) {
        Fail(DE_CLOSE_PAREN, p);
        return nullptr;
    }
    _Symbol* s = DeclareRange(table, tmpl, p, e);
    if (s == nullptr) return nullptr;
    *cursor = SkipWs(e);
    return s;
}

// Argument lists: types only for prototypes, full declarations for "define:".
bool ParseFuncArgs(SymbolTable* table, _Symbol* f, char** cursor) {
    char* p = SkipWs(*cursor);
    if (*p != '(') return Fail(DE_NO_OPEN_PAREN, p);
    char* close = Matching(p);
    if (close == nullptr || *close != ')') return Fail(DE_NO_CLOSE_PAREN, p);
    FuncDef* fd = f->fdef;
    if (fd == nullptr) return Fail(DE_NO_OPEN_PAREN, p);

    // In define mode, the arguments are full declarations in a new local table of the function's
    // frame, split at top-level commas. Each argument's value is the frame's storage for it.
    if (g_argsMode) {
        // The flag is cleared at once, so any argument list nested in these declarations is read
        // as types only.
        g_argsMode = false;
        FunctionFrame* frame = SymbolSetFunctionPtr_(f, nullptr);
        if (frame == nullptr) return Fail(DE_BAD_TYPEWORD, p);
        frame->local = CreateSymbolTable(f->name);
        frame->local->parent = table;
        std::string inner(p + 1, static_cast<size_t>(close - p - 1));
        // On failure, all arguments are cleared and the frame is released. An error of 0 keeps the
        // error already set by the nested parse.
        auto fail = [&](int error, const char* at) {
            for (int i = 0; i < MAX_FUNC_ARGS; ++i) fd->args[i] = nullptr, fd->flags[i] = 0;
            fd->argc = 0;
            ReleaseFunctionFrame(f);
            if (error != 0) Fail(error, at);
            return false;
        };
        int n = 0;
        // "void" in any letter case, or an empty list when constant parsing is allowed, declares
        // no arguments.
        bool none = strcasecmp(inner.c_str(), "void") == 0 || (inner.empty() && IsAllowParseContantValue());
        if (!none) {
            std::vector<std::string> parts;
            int depth = 0;
            std::string cur;
            for (char c : inner) {
                if (c == '(' || c == '[' || c == '{')
                    ++depth;
                else if (c == ')' || c == ']' || c == '}')
                    --depth;
                if (c == ',' && depth == 0) {
                    parts.push_back(cur);
                    cur.clear();
                } else {
                    cur += c;
                }
            }
            parts.push_back(cur);
            for (const std::string& part : parts) {
                if (n >= MAX_FUNC_ARGS) return fail(DE_TOO_MANY_ARGUMENTS, p);
                if (part.size() > static_cast<size_t>(STATEMENT_MAX)) return fail(DE_NAME_TOO_LONG, p);
                std::vector<char> buf(part.begin(), part.end());
                buf.push_back('\0');
                char* c = buf.data();
                // Raising the depth makes the nested ParseDeclaration fill the second half of
                // g_result, leaving the outer list intact.
                ++g_argDepth;
                _Symbol** list = ParseDeclaration(frame->local, &c);
                --g_argDepth;
                if (list[0] == nullptr) return fail(g_declError == 0 ? DE_MISSING_VARIABLE : 0, p);
                _Symbol* a = list[0];
                fd->args[n] = a;
                fd->flags[n] = 0;
                frame->argStore[n] = &a->value;
                frame->argSize[n] = SymbolValueSize(a);
                ++n;
            }
        }
        fd->argc = n;
        frame->argc = n;
        *cursor = close + 1;
        return true;
    }

    // Types only.
    char* q = p + 1;
    int n = 0;
    // On failure, the argument symbols marked as owned are freed, and every slot is emptied.
    auto fail = [&](int error, const char* at) {
        for (int i = 0; i < MAX_FUNC_ARGS; ++i) {
            if ((fd->flags[i] & FA_OWNED) && fd->args[i] != nullptr) FreeSymbol(fd->args[i]);
            fd->args[i] = nullptr;
            fd->flags[i] = 0;
        }
        fd->argc = 0;
        return Fail(error, at);
    };
    for (;;) {
        q = SkipWs(q);
        char* w = q;
        while (*q != '\0' && !White(*q) && *q != ')' && *q != '*' && *q != ',') ++q;
        std::string word(w, static_cast<size_t>(q - w));
        if (*w == '\0') return fail(DE_NO_CLOSE_PAREN, w);
        // "void" is accepted only as the whole list.
        if (word == "void") {
            char* r = SkipWs(q);
            if (*r == ')' && n == 0) break;
            return fail(DE_ARG_DELIMITER, r);
        }
        if (word == "struct") {
            q = SkipWs(q);
            w = q;
            while (*q != '\0' && !White(*q) && *q != ')' && *q != '*' && *q != ',') ++q;
            word.assign(w, static_cast<size_t>(q - w));
            SymbolLocation* at = LocateSymbol(table, word.c_str(), 0);
            if (at == nullptr || at->symbol->kind != SK_STRUCTDEF) return fail(DE_UNDEFINED_TYPE, w);
        }
        if (word.empty()) return fail(DE_UNDEFINED_TYPE, w);
        _Symbol* t = NamedType(table, word, true);
        if (t == nullptr) return fail(DE_UNDEFINED_TYPE, w);
        q = SkipWs(q);
        // Stars after the type word raise its level, and every kind but a string becomes a
        // pointer.
        while (*q == '*') {
            ++t->ptrLevel;
            if (t->kind != SK_STRING) t->kind = SK_POINTER;
            q = SkipWs(q + 1);
        }
        if (n >= MAX_FUNC_ARGS) {
            FreeSymbol(t);
            return fail(DE_TOO_MANY_ARGUMENTS, w);
        }
        DefineFuncArgs(f, n, t->kind, t->vtype, t->ptrLevel, t);
        // Structure and array arguments keep their size. CompileCall compares a passed structure's
        // size with it.
        if (t->vtype == VT_STRUCT || t->vtype == VT_ARRAY) fd->args[n]->size = t->size;
        FreeSymbol(t);
        ++n;
        if (*q == ',') {
            ++q;
            continue;
        }
        if (*q == ')') break;
        if (*q == '\0') return fail(DE_NO_CLOSE_PAREN, q);
        return fail(DE_ARG_DELIMITER, q);
    }
    fd->argc = n;
    *cursor = close + 1;
    return true;
}

// Each dimension is a constant expression that is compiled and run at declaration time. It must
// give an int of at least 1. Only the first group may be empty, giving -1 for a variable
// dimension. For example, "[][4]" gives {-1, 4}, while "[4][]" is rejected.
bool ParseArrayArgs(SymbolTable* table, PSymbol* a, char** cursor) {
    if (ArrayDefOf(a) == nullptr) return Fail(DE_ARRAY_ARGUMENT, *cursor);
    char* p = SkipWs(*cursor);
    if (*p != '[') return Fail(DE_ARRAY_ARGUMENT, p);
    std::vector<int64_t> dims;
    while (*p == '[') {
        char* close = Matching(p);
        if (close == nullptr || *close != ']') return Fail(DE_NO_RIGHT_BRACKET, p);
        std::string inner(p + 1, static_cast<size_t>(close - p - 1));
        size_t b = inner.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) {
            if (!dims.empty()) return Fail(DE_VARIABLE_DIMENSION, p);
            dims.push_back(-1);
        } else {
            if (dims.size() >= static_cast<size_t>(MAX_ARRAY_DIMS)) return Fail(DE_TOO_MANY_INDICES, p);
            std::vector<char> buf(inner.begin(), inner.end());
            buf.push_back('\0');
            ExecStackItem* items = ParseString(buf.data());
            if (items == nullptr) return Fail(DE_INDEX_SYNTAX, p);
            if (ResolveSymbols(items, table) != 0) return Fail(DE_INDEX_UNRESOLVED, p);
            CompiledCode* code = CompileExecStack(items);
            if (code == nullptr) return Fail(DE_INDEX_COMPILE, p);
            CompiledCode* copy = CopyCompile(code);
            ExecReturn* r = ExecuteCode(copy);
            int kind = r != nullptr ? r->kind : 0;
            int type = r != nullptr ? r->type : 0;
            int64_t value = r != nullptr ? r->value.i : 0;
            FreeCompile(copy);
            if (r == nullptr || kind == 0) return Fail(DE_INDEX_VOID, p);
            if (kind != 1 && kind != 2) return Fail(DE_INDEX_NOT_CONSTANT, p);
            if (type != VT_INT) return Fail(DE_INDEX_NOT_INT, p);
            if (value < 1) return Fail(DE_INDEX_NOT_POSITIVE, p);
            dims.push_back(value);
        }
        p = SkipWs(close + 1);
    }
    // A negative result from DefineArrayGeom is reported as an array that is too large.
    if (DefineArrayGeom(a, static_cast<int>(dims.size()), dims.data()) < 0) return Fail(DE_ARRAY_TOO_LARGE, *cursor);
    *cursor = p;
    return true;
}

}  // namespace

// Returns a null-terminated list of the declared symbols, held in a static buffer that the next
// call at the same depth overwrites. The first slot stays null when nothing was declared.
_Symbol** ParseDeclaration(SymbolTable* table, char** cursor) {
    if (table == nullptr) table = GlobalSymbolTable();
    _Symbol** out = g_result + (g_argDepth > 0 ? MAX_DECLARATORS + 1 : 0);
    out[0] = nullptr;
    g_declError = 0;
    g_errorPos.clear();
    if (cursor == nullptr || *cursor == nullptr) return out;
    TypeResult tr;
    bool typed = GetDeclareType(table, cursor, &tr);
    out[0] = nullptr;  // a structure body declares its fields through the same list
    if (!typed) return out;
    _Symbol* typeName = nullptr;
    if (tr.defined && tr.tag != ".") {
        typeName = RegisterTag(table, tr);
        if (typeName == nullptr) {
            FreeDeclareType(tr.type);
            return out;
        }
    }
    char* p = SkipWs(*cursor);
    // A type with no declarator returns the tag's symbol for a named structure definition. For an
    // anonymous definition or a structure reference, it returns the type itself turned into a
    // definition. Otherwise the loop below reports the missing variable.
    if (*p == ';' || *p == '\0') {
        *cursor = p;
        if (typeName != nullptr) {
            FreeDeclareType(tr.type);
            out[0] = typeName;
            out[1] = nullptr;
            return out;
        }
        if (tr.defined || tr.type->kind == SK_STRUCT) {
            tr.type->kind = SK_STRUCTDEF;
            out[0] = tr.type;
            out[1] = nullptr;
            return out;
        }
    }
    int n = 0;
    for (;;) {
        _Symbol* s = ParseDeclare1(table, tr.type, cursor);
        // A failing declarator ends the list, and the ones before it stay declared.
        if (s == nullptr) break;
        out[n++] = s;
        out[n] = nullptr;
        p = SkipWs(*cursor);
        if (*p != ',') break;
        // The list has room for MAX_DECLARATORS symbols plus the null after them.
        if (n == MAX_DECLARATORS) {
            ErrorPrint("too many declarations in one statement");
            break;
        }
        *cursor = p + 1;
    }
    if (g_declError != 0)
        ErrorPrint("in declaration: %s(%d):'%s'", DeclareErrString(g_declError), g_declError, g_errorPos.c_str());
    // An anonymous structure's definition passes to the last object declared with it. For example,
    // in "struct { int x; } a, b;" b owns it.
    if (tr.defined && tr.tag == "." && n > 0) Reparent(tr.type, out[n - 1]);
    FreeDeclareType(tr.type);
    return out;
}

// Reads only the type and registers a defined tag. The caller declares objects with
// ParseDeclareObject and frees the type with FreeDeclareType.
_Symbol* ParseDeclareType(SymbolTable* table, char** cursor) {
    if (table == nullptr) table = GlobalSymbolTable();
    g_declError = 0;
    g_errorPos.clear();
    TypeResult tr;
    if (!GetDeclareType(table, cursor, &tr)) return nullptr;
    if (tr.defined && tr.tag != "." && RegisterTag(table, tr) == nullptr) {
        FreeDeclareType(tr.type);
        return nullptr;
    }
    return tr.type;
}

_Symbol* ParseDeclareObject(SymbolTable* table, char** cursor, _Symbol* type) {
    if (table == nullptr) table = GlobalSymbolTable();
    _Symbol* s = ParseDeclare1(table, type, cursor);
    // An anonymous structure belongs to the first object declared with it.
    if (s != nullptr && type->vtype == VT_STRUCT && type->sdef != nullptr && type->sdef->owner == type)
        Reparent(type, s);
    return s;
}

_Symbol* ParseSubroutinePrototype(SymbolTable* table, char** cursor) {
    // Define mode covers exactly this parse. The result must be a function, which gets a frame if
    // it has none and then a script entry.
    g_argsMode = true;
    _Symbol** list = ParseDeclaration(table, cursor);
    g_argsMode = false;
    _Symbol* f = list[0];
    if (f == nullptr || f->kind != SK_FUNC) return nullptr;
    FunctionFrame* frame = SymbolFrame(f);
    if (frame == nullptr) frame = SymbolSetFunctionPtr_(f, nullptr);
    SetScriptFunctionEntry(frame);
    return f;
}

void FreeDeclareType(_Symbol* type) { FreeSymbol(type); }
int DeclareErrorNumber() { return g_declError; }
// Numbers outside the table give null.
const char* DeclareErrString(int n) { return n >= 0 && n < kDeclareErrorCount ? kDeclareErrors[n] : nullptr; }
const char* DeclareErrorPosition() { return g_errorPos.c_str(); }

}  // namespace interp
