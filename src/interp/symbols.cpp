// Symbols, chained symbol tables, the table stack, the global table's contents, native bindings
// and the defined-string services.
#include "interp/symbols.h"

#include <strings.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "interp/builtins.h"
#include "interp/code.h"
#include "interp/diag.h"
#include "interp/exec.h"
#include "interp/pool.h"

namespace interp {

namespace {

// Symbols, descriptors and tables are taken from these pools with Get and given back with Put.
Pool<_Symbol, 256> g_symbolPool("malloc failed in CreateSymbol()");
Pool<PSymbol, 100> g_psymbolPool("malloc failed in CreatePSymbol()");
Pool<SymbolTable, 100> g_tablePool("malloc failed in CreateSymbolTable()");

// Frames are reached through symbol values that a script can overwrite; only addresses
// registered here are ever treated as frames.
std::unordered_set<const void*>& LiveFrames() {
    static std::unordered_set<const void*> frames;
    return frames;
}

// A block owned by a symbol, with the procedure that releases it. FreeSymbol calls that procedure
// when the symbol goes.
struct Storage {
    void* block;
    void (*release)(void*);
};
// Texts of a defined string, oldest first; a deque keeps each one where it is.
using DefinedTexts = std::deque<std::string>;
void ReleaseDefinedTexts(void* texts) { delete static_cast<DefinedTexts*>(texts); }

std::unordered_map<const _Symbol*, Storage>& StorageOf() {
    static std::unordered_map<const _Symbol*, Storage> storage;
    return storage;
}

// The stack of tables in use. g_tableTop is -1 when it is empty, and CurrentSymbolTable then
// returns null.
SymbolTable* g_tableStack[TABLE_STACK_SIZE];
int g_tableTop = -1;

SymbolTable g_global = {};
bool g_globalReady = false;

// Zero-fills the whole key before copying, so KeyCompare can read every byte. Names longer than
// SYMBOL_NAME_MAX are cut, so two names that share that many leading bytes map to one key.
void SetKeyName(char* dst, const char* name) {
    memset(dst, 0, SYMBOL_NAME_MAX + 1);
    strncpy(dst, name, SYMBOL_NAME_MAX);
}

// Keys compare from the namespace byte down through name bytes 62..0, as signed chars.
int KeyCompare(const char* an, int ans, const char* bn, int bns) {
    signed char a = static_cast<signed char>(ans), b = static_cast<signed char>(bns);
    if (a != b) return a < b ? -1 : 1;
    for (int i = SYMBOL_NAME_MAX - 1; i >= 0; --i) {
        a = static_cast<signed char>(an[i]);
        b = static_cast<signed char>(bn[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

// Walks to the link where the key is or would be.
_Symbol** FindLink(SymbolTable* table, const char* key, int ns) {
    _Symbol** link = &table->root;
    while (*link != nullptr) {
        int c = KeyCompare((*link)->name, (*link)->ns, key, ns);
        if (c == 0) break;
        link = c < 0 ? &(*link)->left : &(*link)->right;
    }
    return link;
}

// A node whose key is already in the tree is not linked in.
void InsertNode(SymbolTable* table, _Symbol* s) {
    s->left = s->right = nullptr;
    _Symbol** link = FindLink(table, s->name, s->ns);
    if (*link == nullptr) *link = s;
}

// Children before parents, without recursion (trees are unbalanced).
void PostOrder(_Symbol* root, std::vector<_Symbol*>& out) {
    if (root == nullptr) return;
    std::vector<_Symbol*> stack{root};
    size_t first = out.size();
    while (!stack.empty()) {
        _Symbol* s = stack.back();
        stack.pop_back();
        out.push_back(s);
        if (s->left) stack.push_back(s->left);
        if (s->right) stack.push_back(s->right);
    }
    // Reversed pre-order (node, right, left) gives left, right, node.
    std::reverse(out.begin() + static_cast<long>(first), out.end());
}

_Symbol* DefaultCreate(SymbolTable* t, const char* name, int kind) { return CreateDefinedSymbol(t, name, kind); }
_Symbol* DefaultFind(SymbolTable* t, const char* name, int ns) { return FindSymbol(t, name, ns); }
void DefaultDestroy(SymbolTable* t, const char* name, int kind) { DestroySymbol(t, name, kind); }

// Tables from the pool get FreeSymbolTable as their free operation. The static global table gets
// none, because it must never be put back into the pool.
void InstallOps(SymbolTable* t, bool withFree) {
    t->create = DefaultCreate;
    t->find = DefaultFind;
    t->destroy = DefaultDestroy;
    t->free = withFree ? FreeSymbolTable : nullptr;
}

// The frame leaves the live set first, so no symbol value can still be taken for a frame once it
// is deleted.
void ReleaseFrame(FunctionFrame* frame) {
    LiveFrames().erase(frame);
    if (frame->local != nullptr && frame->local->free != nullptr) frame->local->free(frame->local);
    FreeCodeBlocks(frame->body);
    delete frame;
}

// A definition or notify record is freed only when its owner is this record. Descriptors copied by
// CopyDescriptor share the same definition, and freeing such a copy leaves the definition to its
// owner. Both pointers are cleared in every case.
void ReleaseOwned(PSymbol* s, const void* owner) {
    if (s->def != nullptr) {
        switch (s->vtype) {
            case VT_FUNC:
                if (s->fdef->owner == owner) FreeFuncDef(s->fdef);
                break;
            case VT_STRUCT:
                if (s->sdef->owner == owner) FreeStructDef(s->sdef);
                break;
            case VT_ARRAY:
                if (s->adef->owner == owner) FreeArrayDef(s->adef);
                break;
            default:
                break;
        }
        s->def = nullptr;
    }
    if (s->notify != nullptr && s->notify->owner == owner) FreeNotify(s->notify);
    s->notify = nullptr;
}

}  // namespace

// ---- names ----

int IgnoreCaseMode() { return 0; }
// IgnoreCaseMode returns 0, so names and String texts compare case-sensitively.
int symstrcmp(const char* a, const char* b) { return IgnoreCaseMode() ? strcasecmp(a, b) : strcmp(a, b); }
int symstrncmp(const char* a, const char* b, size_t n) {
    return IgnoreCaseMode() ? strncasecmp(a, b, n) : strncmp(a, b, n);
}

// ---- tables ----

SymbolTable* GlobalSymbolTable() {
    // Set up on first use, so any call made before InitializeGlobalSymbols still gets a usable
    // table.
    if (!g_globalReady) {
        strcpy(g_global.name, "global");
        InstallOps(&g_global, false);
        g_globalReady = true;
    }
    return &g_global;
}

SymbolTable* CreateSymbolTable(const char* name) {
    SymbolTable* t = g_tablePool.Get();
    if (name != nullptr) strncpy(t->name, name, sizeof t->name - 1);
    InstallOps(t, true);
    return t;
}

// When the name already exists in the kind's namespace, the existing symbol is returned unchanged,
// even if its kind differs.
_Symbol* CreateDefinedSymbol(SymbolTable* table, const char* name, int kind) {
    if (name == nullptr) return nullptr;
    if (table == nullptr) table = GlobalSymbolTable();
    char key[SYMBOL_NAME_MAX + 1];
    SetKeyName(key, name);
    int ns = NamespaceOf(kind);
    _Symbol** link = FindLink(table, key, ns);
    if (*link != nullptr) return *link;
    _Symbol* s = g_symbolPool.Get();
    s->kind = kind;
    memcpy(s->name, key, sizeof key);
    s->ns = static_cast<signed char>(ns);
    *link = s;
    return s;
}

_Symbol* FindSymbol(SymbolTable* table, const char* name, int ns) {
    if (table == nullptr || name == nullptr) return nullptr;
    char key[SYMBOL_NAME_MAX + 1];
    SetKeyName(key, name);
    _Symbol* s = *FindLink(table, key, ns);
    // Only the global table falls back to the math symbols, and only after its own tree misses.
    if (s == nullptr && table == &g_global) s = FindMathSymbol(name, ns);
    return s;
}

// The node is unlinked along with its subtrees, which makes every descendant unreachable. Each
// descendant is then reinserted through InsertNode, children before their parents, and the node is
// freed last.
void DestroySymbol(SymbolTable* table, const char* name, int kind) {
    if (name == nullptr) return;
    if (table == nullptr) table = GlobalSymbolTable();
    char key[SYMBOL_NAME_MAX + 1];
    SetKeyName(key, name);
    _Symbol** link = FindLink(table, key, NamespaceOf(kind));
    _Symbol* s = *link;
    if (s == nullptr) return;
    *link = nullptr;
    std::vector<_Symbol*> again;
    PostOrder(s->left, again);
    PostOrder(s->right, again);
    for (_Symbol* c : again) InsertNode(table, c);
    FreeSymbol(s);
}

// The global table is never released here. Kept symbols are cut loose from the tree with their
// links cleared and survive. Every other symbol is freed and the table goes back to the pool. Each
// symbol is searched for in kept, so the cost grows with table size times count.
void FreeSymbolTableExcept(SymbolTable* table, _Symbol* const* kept, size_t count) {
    if (table == nullptr || table == &g_global) return;
    std::vector<_Symbol*> all;
    PostOrder(table->root, all);
    table->root = nullptr;
    for (_Symbol* s : all) {
        if (std::find(kept, kept + count, s) == kept + count) {
            FreeSymbol(s);
        } else {
            s->left = s->right = nullptr;
        }
    }
    g_tablePool.Put(table);
}

// The global table loses all its symbols but is not pooled. The pointer is returned in both cases.
SymbolTable* FreeSymbolTable(SymbolTable* table) {
    if (table == nullptr) return nullptr;
    std::vector<_Symbol*> all;
    PostOrder(table->root, all);
    table->root = nullptr;
    for (_Symbol* s : all) FreeSymbol(s);
    if (table == &g_global) return table;
    g_tablePool.Put(table);
    return table;
}

// Each table's own find operation is used when it has one, then the search moves outward through
// its parents. The result lives in one static record, so the next call overwrites it.
SymbolLocation* LocateSymbol(SymbolTable* table, const char* name, int ns) {
    static SymbolLocation where;
    for (SymbolTable* t = table; t != nullptr; t = t->parent) {
        _Symbol* s = t->find != nullptr ? t->find(t, name, ns) : FindSymbol(t, name, ns);
        if (s != nullptr) {
            where.table = t;
            where.symbol = s;
            return &where;
        }
    }
    return nullptr;
}

int PushSymbolTable(SymbolTable* table) {
    // Returns -1 when full, leaving the stack unchanged; 0 otherwise.
    if (g_tableTop + 1 >= TABLE_STACK_SIZE) {
        ErrorPrint("PushSymbolTable() - symbol table stack overflow");
        return -1;
    }
    g_tableStack[++g_tableTop] = table;
    return 0;
}

void PopSymbolTable() {
    if (g_tableTop >= 0) g_tableStack[g_tableTop--] = nullptr;
}

SymbolTable* CurrentSymbolTable() { return g_tableTop >= 0 ? g_tableStack[g_tableTop] : nullptr; }
int SymbolTableDepth() { return g_tableTop + 1; }

// ---- records without a table ----

_Symbol* CreateSymbol() { return g_symbolPool.Get(); }

// A null block is not recorded. A missing release procedure defaults to free. A second call for
// the same symbol replaces the earlier entry.
void SetSymbolStorage(_Symbol* s, void* storage, void (*release)(void*)) {
    if (s == nullptr || storage == nullptr) return;
    StorageOf()[s] = Storage{storage, release != nullptr ? release : free};
}

// Order: the attached storage is released, then the frame if this symbol owns it, then the
// definitions the symbol owns, and finally the record goes back to the pool.
void FreeSymbol(_Symbol* s) {
    if (s == nullptr) return;
    if (!StorageOf().empty()) {
        auto it = StorageOf().find(s);
        if (it != StorageOf().end()) {
            it->second.release(it->second.block);
            StorageOf().erase(it);
        }
    }
    if (IsLiveFrame(s->value.p)) {
        FunctionFrame* f = static_cast<FunctionFrame*>(s->value.p);
        if (f->symbol == s) ReleaseFrame(f);
    }
    ReleaseOwned(s, s);
    g_symbolPool.Put(s);
}

PSymbol* CreatePSymbol() { return g_psymbolPool.Get(); }

void FreePSymbol(PSymbol* p) {
    if (p == nullptr) return;
    ReleaseOwned(p, p);
    g_psymbolPool.Put(p);
}

// The copy is shallow: def and notify are shared with src, and ReleaseOwned leaves them to src's
// owner.
void CopyDescriptor(PSymbol* dst, const PSymbol* src) {
    dst->kind = src->kind;
    dst->vtype = src->vtype;
    dst->ptrLevel = src->ptrLevel;
    dst->size = src->size;
    dst->aux = src->aux;
    dst->value = src->value;
    dst->count = src->count;
    dst->def = src->def;
    dst->notify = src->notify;
}

PSymbol* CopyPSymbol(const PSymbol* src) {
    PSymbol* p = CreatePSymbol();
    if (src != nullptr) CopyDescriptor(p, src);
    return p;
}

void RegisterFrame(FunctionFrame* frame) {
    if (frame != nullptr) LiveFrames().insert(frame);
}

bool IsLiveFrame(const void* frame) { return frame != nullptr && LiveFrames().count(frame) != 0; }

// ---- binding native functions ----

bool IsFunctionSymbol(const PSymbol* s) {
    if (s == nullptr) return false;
    if (s->kind == SK_FUNC || s->kind == SK_FUNCDEF) return true;
    return (s->kind == SK_POINTER || s->kind == SK_STRING) && s->vtype == VT_FUNC;
}

// Only addresses registered as frames are returned. A script-written pointer value gives null.
FunctionFrame* SymbolFrame(const PSymbol* s) {
    if (s == nullptr || !IsLiveFrame(s->value.p)) return nullptr;
    return static_cast<FunctionFrame*>(s->value.p);
}

void ReleaseFunctionFrame(_Symbol* s) {
    FunctionFrame* f = SymbolFrame(s);
    if (f != nullptr && f->symbol == s) {
        ReleaseFrame(f);
        s->value.p = nullptr;
    }
}

// A live frame that belongs to this symbol is reused. Otherwise a new frame is made and
// registered, and it replaces the symbol's value, leaving any frame of another symbol untouched.
FunctionFrame* SymbolSetFunctionPtr_(_Symbol* s, NativeEntry entry) {
    if (!IsFunctionSymbol(s)) {
        ErrorPrint("SymbolSetFunctionPtr() called for non-function Symbol");
        return nullptr;
    }
    FunctionFrame* f = SymbolFrame(s);
    if (f == nullptr || f->symbol != s) {
        f = new (std::nothrow) FunctionFrame();
        if (f == nullptr) InterpFault("malloc failed in SymbolSetFunction()");
        f->symbol = s;
        LiveFrames().insert(f);
        s->value.p = f;
    }
    f->entry = entry;
    return f;
}

// A FuncDef made here is owned by the symbol, so FreeSymbol frees it. The type procedure is kept
// in the return slot's value.
FunctionFrame* SymbolSetGenericFunctionPtrs_(_Symbol* s, NativeEntry entry, TypeProc type) {
    if (!IsFunctionSymbol(s)) {
        ErrorPrint("SymbolSetFunctionPtr() called for non-function Symbol");
        return nullptr;
    }
    FunctionFrame* f = SymbolSetFunctionPtr_(s, entry);
    if (s->fdef == nullptr) {
        s->fdef = CreateFuncDef();
        s->fdef->owner = s;
    }
    s->fdef->ret.value.p = reinterpret_cast<void*>(type);
    return f;
}

// Marks the return as transient by setting aux to 1. That is done only for a plain void return or
// a struct return, and a struct return's definition also takes the release procedure.
void SymbolSetTransientFunctionReturn_(_Symbol* s, ReleaseProc release) {
    if (!IsFunctionSymbol(s)) {
        ErrorPrint("SymbolSetTransientFunctionReturn() called for non-function Symbol");
        return;
    }
    FuncDef* fd = s->fdef;
    if (fd == nullptr) {
        ErrorPrint("SymbolSetTransientFunctionReturn() called for function with non-struct return");
        return;
    }
    _Symbol& r = fd->ret;
    if (r.kind == SK_VAR && r.vtype == VT_VOID && r.ptrLevel == 0) {
        r.aux = 1;
    } else if (r.vtype == VT_STRUCT) {
        r.aux = 1;
        if (r.sdef != nullptr) r.sdef->release = release;
    } else {
        ErrorPrint("SymbolSetTransientFunctionReturn() called for function with non-struct return");
    }
}

void SymbolSetOptionalFunctionArg(_Symbol* s, int index) {
    if (!IsFunctionSymbol(s)) {
        ErrorPrint("SymbolSetOptionalFunctionArg() called for non-function Symbol");
        return;
    }
    if (s->fdef == nullptr) {
        ErrorPrint("SymbolSetOptionalFunctionArg() called for ill-defined function");
        return;
    }
    if (index < 0 || index >= s->fdef->argc) {
        ErrorPrint("SymbolSetOptionalFunctionArg() argument index out of range");
        return;
    }
    s->fdef->flags[index] |= FA_OPTIONAL;
}

// Writes the argument's default value, which requires the argument slot to exist.
void SymbolSetIntFunctionArg(_Symbol* s, int index, int64_t value) {
    if (!IsFunctionSymbol(s)) {
        ErrorPrint("SymbolSetIntFunctionArg() called for non-function Symbol");
        return;
    }
    if (s->fdef == nullptr) {
        ErrorPrint("SymbolSetIntFunctionArg() called for ill-defined function");
        return;
    }
    if (index < 0 || index >= s->fdef->argc || s->fdef->args[index] == nullptr) {
        ErrorPrint("SymbolSetIntFunctionArg() argument index out of range");
        return;
    }
    s->fdef->args[index]->value.i = value;
}

// ---- defined strings ----

int IsDefined(const char* name) {
    SymbolTable* cur = CurrentSymbolTable();
    if (cur == nullptr || name == nullptr) return 0;
    if (LocateSymbol(cur, name, 0) != nullptr) return 8;
    SymbolLocation* at = LocateSymbol(cur, name, 1);
    if (at == nullptr) return 0;
    switch (at->symbol->kind) {
        case SK_CONST:
            return 1;
        case SK_VAR:
            return 2;
        case SK_POINTER:
            return 4;
        case SK_ARRAY:
            return 16;
        case SK_FUNC:
            return 32;
        case SK_STRUCT:
            return 64;
        case SK_STRING:
            return 128;
        default:
            return 0;
    }
}

// Any miss, a non-string kind or a null value gives an empty text rather than null.
const char* GetDefinedString(const char* name) {
    SymbolTable* cur = CurrentSymbolTable();
    if (cur == nullptr || name == nullptr) return "";
    SymbolLocation* at = LocateSymbol(cur, name, 1);
    if (at == nullptr) return "";
    _Symbol* s = at->symbol;
    if (s->kind != SK_STRING || s->ptrLevel != 1 || s->value.s == nullptr) return "";
    return s->value.s;
}

// A name found nowhere in the table chain is created as a char* string in the current table. A
// name found with any other kind or level is refused with -1.
int SetDefinedString(const char* name, const char* text) {
    SymbolTable* cur = CurrentSymbolTable();
    if (name == nullptr || text == nullptr || cur == nullptr) return -1;
    SymbolLocation* at = LocateSymbol(cur, name, 1);
    _Symbol* s;
    if (at == nullptr) {
        s = CreateDefinedSymbol(cur, name, SK_STRING);
        s->vtype = VT_CHAR;
        s->ptrLevel = 1;
        s->size = 1;
    } else {
        s = at->symbol;
        if (s->kind != SK_STRING || s->ptrLevel != 1) return -1;
    }
    // The symbol owns every text it was given: an earlier one may still be referenced (a script
    // holding what getdefinedstring returned), so all of them go with the symbol.
    auto it = StorageOf().find(s);
    // Only a deque stored with ReleaseDefinedTexts is reused. The value points into the newest
    // string, which stays in place because a deque does not move its elements when one is
    // appended.
    DefinedTexts* texts = it != StorageOf().end() && it->second.release == ReleaseDefinedTexts
                              ? static_cast<DefinedTexts*>(it->second.block)
                              : nullptr;
    if (texts == nullptr) {
        texts = new DefinedTexts();
        SetSymbolStorage(s, texts, ReleaseDefinedTexts);
    }
    texts->emplace_back(text);
    s->value.s = &texts->back()[0];
    return 0;
}

// Each $(name) is replaced by its defined string, and unknown names give an empty text. An
// unclosed "$(" or an empty "$()" makes the whole call return null. For "a$(X)b" with X set to "1"
// the result is "a1b". The returned text is allocated with strdup.
char* DoVariableSubstitution(const char* text) {
    if (text == nullptr) return nullptr;
    std::string out;
    for (const char* p = text; *p;) {
        if (p[0] == '$' && p[1] == '(') {
            const char* close = strchr(p + 2, ')');
            if (close == nullptr || close == p + 2) return nullptr;
            std::string name(p + 2, static_cast<size_t>(close - (p + 2)));
            if (name.size() > SYMBOL_NAME_MAX) name.resize(SYMBOL_NAME_MAX);
            out += GetDefinedString(name.c_str());
            p = close + 1;
        } else {
            out += *p++;
        }
    }
    char* r = strdup(out.c_str());
    if (r == nullptr) InterpFault("malloc failed in DoVariableSubstitution()");
    return r;
}

// ---- the global table ----

namespace {

struct GlobalRow {
    const char* name;
    int kind, vtype, ptrLevel, size;
};

const GlobalRow kGlobalTypes[] = {
    {"int", SK_TYPEDEF, VT_INT, 0, 8},       {"Int", SK_TYPEDEF, VT_INT, 0, 8},
    {"float", SK_TYPEDEF, VT_FLOAT, 0, 8},   {"Float", SK_TYPEDEF, VT_FLOAT, 0, 8},
    {"double", SK_TYPEDEF, VT_FLOAT, 0, 8},  {"Double", SK_TYPEDEF, VT_FLOAT, 0, 8},
    {"char", SK_TYPEDEF, VT_CHAR, 0, 1},     {"Char", SK_TYPEDEF, VT_CHAR, 0, 1},
    {"cstring", SK_TYPEDEF, VT_CHAR, -1, 1}, {"pointer", SK_TYPEDEF, VT_CHAR, 1, 1},
    {"Pointer", SK_TYPEDEF, VT_CHAR, 1, 1},  {"generic", SK_TYPEDEF, VT_VOID, 0, 8},
    {"Generic", SK_TYPEDEF, VT_VOID, 0, 8},  {"Self", SK_TYPEDEF, VT_VOID, 1, 8},
    {"Count", SK_TYPEDEF, VT_VOID, 2, 8},
};

const struct {
    const char* name;
    int value;
} kObjectTypes[] = {
    {"OBJ_SOLID", 2},
    {"OBJ_SHELL", 3},
    {"OBJ_FACE", 4},
    {"OBJ_WIRE", 5},
    {"OBJ_EDGE", 6},
    {"OBJ_VERTEX", 7},
    {"OBJ_RF_POINT", 9},
    {"OBJ_RF_PLANE", 10},
    {"OBJ_RF_AXIS", 11},
    {"OBJ_RF_COORDSYS", 12},
    {"OBJ_FEMENTITY", 27},
    {"OBJ_NODE", 19},
    {"OBJ_ELEM", 20},
    {"OBJ_ELEM_BEAM", 21},
    {"OBJ_ELEM_SHELL", 22},
    {"OBJ_ELEM_SOLID", 23},
    {"OBJ_ELEM_TSHELL", 24},
    {"OBJ_ELEM_SUBSOLID", 25},
    {"OBJ_HARBEXCOORDSYS", 26},
    {"OBJ_ASSEMBLY", 28},
    {"OBJ_GPART", 29},
    {"OBJ_NURBSVOLUME", 35},
    {"OBJ_NURBSSURF", 36},
    {"OBJ_NONE", 92},
};

// When the name already exists, its type fields are overwritten.
_Symbol* Declare(SymbolTable* t, const char* name, int kind, int vtype, int ptrLevel, int size) {
    _Symbol* s = CreateDefinedSymbol(t, name, kind);
    s->vtype = vtype;
    s->ptrLevel = ptrLevel;
    s->size = size;
    return s;
}

bool g_globalSymbolsDone = false;

}  // namespace

// Runs once. The constants are π, π/180 and 180/π. DefineStringClass comes last, after the
// typedefs its declaration text uses.
void InitializeGlobalSymbols() {
    if (g_globalSymbolsDone) return;
    g_globalSymbolsDone = true;
    SymbolTable* g = GlobalSymbolTable();
    for (const GlobalRow& r : kGlobalTypes) Declare(g, r.name, r.kind, r.vtype, r.ptrLevel, r.size);
    Declare(g, "PI", SK_CONST, VT_FLOAT, 0, 8)->value.d = 3.141592653589793;
    Declare(g, "DTOR", SK_CONST, VT_FLOAT, 0, 8)->value.d = 0.017453292519943295;
    Declare(g, "RTOD", SK_CONST, VT_FLOAT, 0, 8)->value.d = 57.29577951308232;
    Declare(g, "MODE", SK_CONST, VT_INT, 0, 8)->value.i = 0;
    Declare(g, "NULL", SK_POINTER, VT_CHAR, 1, 8)->value.p = nullptr;
    Declare(g, "ObjectType", SK_TYPEDEF, VT_INT, 0, 8);
    for (const auto& o : kObjectTypes) Declare(g, o.name, SK_CONST, VT_INT, 0, 8)->value.i = o.value;
    // char *argv[]; int argc;
    _Symbol* argv = CreateDefinedSymbol(g, "argv", SK_ARRAY);
    DefineArrayValue(argv, SK_POINTER, VT_CHAR, 1, nullptr);
    DefineArrayGeom(argv, {-1});
    Declare(g, "argc", SK_VAR, VT_INT, 0, 8);
    DefineStringClass(g);
}

}  // namespace interp
