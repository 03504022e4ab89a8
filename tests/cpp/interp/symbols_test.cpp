// Symbol tables, the global table's contents, the table stack, native bindings, defined strings,
// and the definitions behind arrays, structures and functions.
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/interp_test_util.h"

namespace interp_test {
namespace {

TEST(InterpSymbols, TablesAndNamespaces) {
    InitializeGlobalSymbols();
    SymbolTable* t = CreateSymbolTable("ns");
    _Symbol* v = CreateDefinedSymbol(t, "thing", SK_VAR);
    // Creating a name that already exists in the same namespace returns the existing symbol and
    // keeps its kind.
    EXPECT_EQ(CreateDefinedSymbol(t, "thing", SK_ARRAY), v);  // the existing symbol, kind kept
    EXPECT_EQ(v->kind, SK_VAR);
    _Symbol* tag = CreateDefinedSymbol(t, "thing", SK_STRUCTDEF);  // a structure tag: another namespace
    EXPECT_NE(tag, v);
    // The last argument picks the namespace: 1 finds variables and 0 finds structure tags and type
    // names.
    EXPECT_EQ(FindSymbol(t, "thing", 1), v);
    EXPECT_EQ(FindSymbol(t, "thing", 0), tag);
    EXPECT_EQ(FindSymbol(t, "nothing", 1), nullptr);

    std::string longA(70, 'a'), longB = std::string(63, 'a') + "zzz";
    // Names are cut to 63 characters, so two names that share their first 63 characters find the
    // same symbol.
    _Symbol* l = CreateDefinedSymbol(t, longA.c_str(), SK_VAR);
    EXPECT_EQ(strlen(l->name), 63u);
    EXPECT_EQ(CreateDefinedSymbol(t, longB.c_str(), SK_VAR), l);  // the same first 63 characters

    // Destroying a symbol keeps every other one findable.
    const char* names[] = {"m", "c", "x", "a", "d", "w", "z"};
    for (const char* n : names) CreateDefinedSymbol(t, n, SK_VAR);
    // Removing one of several symbols must leave every other one findable. Removing a name that is
    // not present is expected to do nothing.
    DestroySymbol(t, "m", SK_VAR);
    EXPECT_EQ(FindSymbol(t, "m", 1), nullptr);
    for (const char* n : names) {
        if (strcmp(n, "m") != 0) {
            EXPECT_NE(FindSymbol(t, n, 1), nullptr) << n;
        }
    }
    DestroySymbol(t, "never", SK_VAR);

    // Chains: a lookup walks the parents.
    SymbolTable* child = CreateSymbolTable("child");
    child->parent = t;
    // LocateSymbol walks the parent chain and reports both the table where the name was found and
    // the symbol itself.
    SymbolLocation* at = LocateSymbol(child, "thing", 1);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->table, t);
    EXPECT_EQ(at->symbol, v);
    EXPECT_EQ(LocateSymbol(child, "PI", 1), nullptr);  // the global table is reached only through a parent
    t->parent = GlobalSymbolTable();
    EXPECT_NE(LocateSymbol(child, "PI", 1), nullptr);
    FreeSymbolTable(child);
    FreeSymbolTable(t);
}

TEST(InterpSymbols, ReleasedRecordsComeBackZeroed) {
    // A released record comes back from the next create, last released first reused, with its
    // fields zeroed.
    _Symbol* a = CreateSymbol();
    a->kind = SK_VAR;
    a->value.i = 42;
    FreeSymbol(a);
    _Symbol* b = CreateSymbol();
    EXPECT_EQ(b, a);  // last released, first reused
    EXPECT_EQ(b->kind, 0);
    EXPECT_EQ(b->value.i, 0);
    FreeSymbol(b);
}

TEST(InterpSymbols, GlobalTableContents) {
    InitializeGlobalSymbols();
    // Calling the setup a second time must leave the table as it was.
    InitializeGlobalSymbols();  // a second call changes nothing
    SymbolTable* g = GlobalSymbolTable();
    EXPECT_STREQ(g->name, "global");
    struct Row {
        const char* name;
        // Each row lists a name, its namespace, kind, value type, pointer level and size, as the
        // global table builds them.
        int ns, kind, vtype, level, size;
    } rows[] = {{"int", 0, 14, 1, 0, 8},     {"Int", 0, 14, 1, 0, 8},        {"Float", 0, 14, 2, 0, 8},
                {"double", 0, 14, 2, 0, 8},  {"char", 0, 14, 3, 0, 1},       {"cstring", 0, 14, 3, -1, 1},
                {"Pointer", 0, 14, 3, 1, 1}, {"Generic", 0, 14, 0, 0, 8},    {"Self", 0, 14, 0, 1, 8},
                {"Count", 0, 14, 0, 2, 8},   {"PI", 1, 1, 2, 0, 8},          {"NULL", 1, 6, 3, 1, 8},
                {"MODE", 1, 1, 1, 0, 8},     {"ObjectType", 0, 14, 1, 0, 8}, {"OBJ_NONE", 1, 1, 1, 0, 8},
                {"argc", 1, 2, 1, 0, 8},     {"argv", 1, 3, 7, 0, 16}};
    for (const Row& r : rows) {
        _Symbol* s = FindSymbol(g, r.name, r.ns);
        ASSERT_NE(s, nullptr) << r.name;
        EXPECT_EQ(s->kind, r.kind) << r.name;
        EXPECT_EQ(s->vtype, r.vtype) << r.name;
        EXPECT_EQ(s->ptrLevel, r.level) << r.name;
        EXPECT_EQ(s->size, r.size) << r.name;
    }
    // The constants are compared for exact equality with these double values.
    EXPECT_EQ(FindSymbol(g, "DTOR", 1)->value.d, 0.017453292519943295);
    EXPECT_EQ(FindSymbol(g, "RTOD", 1)->value.d, 57.29577951308232);
    EXPECT_EQ(FindSymbol(g, "OBJ_NODE", 1)->value.i, 19);
    EXPECT_EQ(FindSymbol(g, "OBJ_NONE", 1)->value.i, 92);
    // argv is an array whose elements are pointers.
    EXPECT_EQ(FindSymbol(g, "argv", 1)->adef->element.kind, SK_POINTER);
}

TEST(InterpSymbols, MathTypeNamesOnFirstUse) {
    InitializeGlobalSymbols();
    SymbolTable* g = GlobalSymbolTable();
    // Vector and Matrix names are built on their first lookup in namespace 0. Vector3 has three
    // 8-byte fields at offsets 0, 8 and 16, for a size of 24.
    _Symbol* v3 = FindSymbol(g, "Vector3", 0);
    ASSERT_NE(v3, nullptr);
    EXPECT_EQ(v3->kind, SK_STRUCTDEF);
    EXPECT_EQ(v3->size, 24);
    ASSERT_EQ(v3->sdef->nfields, 3);
    EXPECT_STREQ(v3->sdef->fields[2]->name, "z");
    EXPECT_EQ(v3->sdef->offsets[2], 16);
    EXPECT_EQ(FindSymbol(g, "Vector3", 0), v3);  // now in the table
    // A lowercase first letter is accepted, but the stored name is capitalized. In Matrix3x3 the
    // field at index 5 is a23, at offset 5 × 8 = 40, for a total size of 72.
    _Symbol* m = FindSymbol(g, "matrix3x3", 0);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "Matrix3x3");
    EXPECT_EQ(m->size, 72);
    EXPECT_STREQ(m->sdef->fields[5]->name, "a23");
    EXPECT_EQ(m->sdef->offsets[5], 40);
    // Vector10 has no named fields but a size of 10 × 8 = 80. Matrix2x3x4 has a size of 2 × 3 × 4
    // × 8 = 192.
    EXPECT_EQ(FindSymbol(g, "Vector10", 0)->sdef->nfields, 0);
    EXPECT_EQ(FindSymbol(g, "Vector10", 0)->size, 80);
    EXPECT_EQ(FindSymbol(g, "Matrix2x3x4", 0)->size, 192);
    // No symbol is built when the count is missing, not numeric, zero or huge, or when the lookup
    // is in namespace 1.
    EXPECT_EQ(FindSymbol(g, "Vector", 0), nullptr);
    EXPECT_EQ(FindSymbol(g, "Vectorx", 0), nullptr);
    EXPECT_EQ(FindSymbol(g, "Vector0", 0), nullptr);
    EXPECT_EQ(FindSymbol(g, "Vector99999999", 0), nullptr);  // no unbounded storage from a name
    EXPECT_EQ(FindSymbol(g, "Vector3", 1), nullptr);
    EXPECT_EQ(EvalShow("sizeof_unknown", nullptr), "resolve");
}

TEST(InterpSymbols, TableStackHasAnOrderlyLimit) {
    CaptureOutput capture;
    SymbolTable* t = CreateSymbolTable("stack");
    int before = SymbolTableDepth();
    int pushed = 0;
    while (PushSymbolTable(t) == 0) ++pushed;
    EXPECT_EQ(before + pushed, TABLE_STACK_SIZE);
    EXPECT_EQ(Captured(), "[err] *** Error PushSymbolTable() - symbol table stack overflow\n");
    EXPECT_EQ(CurrentSymbolTable(), t);
    // Popping as many tables as were pushed restores the depth the test started from.
    for (int i = 0; i < pushed; ++i) PopSymbolTable();
    EXPECT_EQ(SymbolTableDepth(), before);
    FreeSymbolTable(t);
}

TEST(InterpSymbols, BindingRefusesNonFunctions) {
    CaptureOutput capture;
    _Symbol* s = CreateSymbol();
    s->kind = SK_VAR;
    // On a non-function symbol each binding setter reports an error and does nothing; the pointer
    // setter returns null.
    EXPECT_EQ(SymbolSetFunctionPtr_(s, nullptr), nullptr);
    SymbolSetOptionalFunctionArg(s, 0);
    SymbolSetIntFunctionArg(s, 0, 1);
    SymbolSetTransientFunctionReturn_(s, nullptr);
    EXPECT_EQ(Captured(),
              "[err] *** Error SymbolSetFunctionPtr() called for non-function Symbol\n"
              "[err] *** Error SymbolSetOptionalFunctionArg() called for non-function Symbol\n"
              "[err] *** Error SymbolSetIntFunctionArg() called for non-function Symbol\n"
              "[err] *** Error SymbolSetTransientFunctionReturn() called for non-function Symbol\n");
    Captured().clear();
    s->kind = SK_FUNC;
    // The function is given one argument, at index 0. Indices 1 and -1 are then out of range, and
    // a transient return requires a struct return type.
    DefineFuncValue(s, SK_VAR, VT_INT, 0, nullptr);
    DefineFuncArgs(s, 0, SK_VAR, VT_INT, 0, nullptr);
    SymbolSetOptionalFunctionArg(s, 1);
    SymbolSetIntFunctionArg(s, -1, 1);
    SymbolSetTransientFunctionReturn_(s, nullptr);
    EXPECT_EQ(Captured(),
              "[err] *** Error SymbolSetOptionalFunctionArg() argument index out of range\n"
              "[err] *** Error SymbolSetIntFunctionArg() argument index out of range\n"
              "[err] *** Error SymbolSetTransientFunctionReturn() called for function with non-struct return\n");
    FreeSymbol(s);
}

TEST(InterpSymbols, DefinedStrings) {
    SymbolTable* t = CreateSymbolTable("defs");
    // With no table pushed, IsDefined gives 0 and SetDefinedString fails with -1.
    EXPECT_EQ(IsDefined("x"), 0);  // no current table
    EXPECT_EQ(SetDefinedString("x", "1"), -1);
    ASSERT_EQ(PushSymbolTable(t), 0);
    EXPECT_EQ(SetDefinedString("NUM", "42"), 0);
    EXPECT_STREQ(GetDefinedString("NUM"), "42");
    // IsDefined returns a code: 128 here for a defined string, 2 for a variable and 8 for a type
    // name.
    EXPECT_EQ(IsDefined("NUM"), 128);
    EXPECT_STREQ(GetDefinedString("unknown"), "");
    // Each $(NAME) is replaced by its string, and an unknown name becomes empty. The result is
    // allocated on the heap and released with free.
    char* r = DoVariableSubstitution("n=$(NUM);u=$(unknown).");
    EXPECT_STREQ(r, "n=42;u=.");
    free(r);
    // An unclosed reference or an empty name makes the whole substitution fail with null.
    EXPECT_EQ(DoVariableSubstitution("bad $(NUM"), nullptr);
    EXPECT_EQ(DoVariableSubstitution("empty $()"), nullptr);
    r = DoVariableSubstitution("plain");
    EXPECT_STREQ(r, "plain");
    free(r);
    _Symbol* v = CreateDefinedSymbol(t, "v", SK_VAR);
    (void)v;
    EXPECT_EQ(IsDefined("v"), 2);
    EXPECT_EQ(SetDefinedString("v", "x"), -1);  // not a string
    CreateDefinedSymbol(t, "tag", SK_STRUCTDEF);
    CreateDefinedSymbol(t, "tag", SK_VAR);
    // When a structure tag and a variable share a name, the type code is reported.
    EXPECT_EQ(IsDefined("tag"), 8);  // a type name wins
    PopSymbolTable();
    FreeSymbolTable(t);
}

TEST(InterpDefs, ArrayGeometryAndSizes) {
    _Symbol* a = CreateSymbol();
    a->kind = SK_ARRAY;
    DefineArrayValue(a, SK_VAR, VT_INT, 0, nullptr);
    // The sizes are given outermost first and stored in reverse, so {2, 3, 4} gives dims 4, 3, 2.
    // The count is 24, the size is 24 × 8 = 192, and the value type becomes VT_ARRAY.
    ASSERT_EQ(DefineArrayGeom(a, {2, 3, 4}), 0);
    EXPECT_EQ(a->adef->ndims, 3);
    EXPECT_EQ(a->adef->dims[0], 4);
    EXPECT_EQ(a->adef->dims[1], 3);
    EXPECT_EQ(a->adef->dims[2], 2);
    EXPECT_EQ(a->adef->count, 24);
    EXPECT_EQ(a->size, 192);
    EXPECT_EQ(a->vtype, VT_ARRAY);

    _Symbol* open = CreateSymbol();
    open->kind = SK_ARRAY;
    DefineArrayValue(open, SK_VAR, VT_FLOAT, 0, nullptr);
    // An open leading dimension of -1 gives a size of 16, not 3 × 8 = 24.
    DefineArrayGeom(open, {-1, 3});
    EXPECT_EQ(open->size, 16);

    _Symbol* m = CreateSymbol();
    m->kind = SK_ARRAY;
    DefineArrayValue(m, SK_VAR, VT_FLOAT, 0, nullptr);
    DefineArrayGeom(m, {2, 3});
    // Taking one index of the 2 × 3 array leaves one dimension of 3, with a size of 3 × 8 = 24.
    ASSERT_EQ(DereferenceArray(m, 1), 0);
    EXPECT_EQ(m->adef->ndims, 1);
    EXPECT_EQ(m->adef->count, 3);
    EXPECT_EQ(m->size, 24);

    CaptureOutput capture;
    // Eight indices are refused, and 100000 × 100000 elements are refused before the size can
    // overflow. Each refusal prints its own message.
    EXPECT_EQ(DefineArrayGeom(a, {1, 1, 1, 1, 1, 1, 1, 1}), -1);
    EXPECT_EQ(DefineArrayGeom(a, {100000, 100000}), -1);  // no size that overflows
    EXPECT_NE(Captured().find("number of indices for DefineArrayGeom out of range"), std::string::npos);
    EXPECT_NE(Captured().find("array size exceeds the limit"), std::string::npos);
    FreeSymbol(a);
    FreeSymbol(open);
    FreeSymbol(m);
}

TEST(InterpDefs, StructureLayout) {
    _Symbol* s = CreateSymbol();
    s->kind = SK_STRUCTDEF;
    s->vtype = VT_STRUCT;
    s->sdef = CreateStructDef();
    s->sdef->owner = s;
    const int vts[] = {VT_CHAR, VT_FLOAT, VT_CHAR};
    for (int k = 0; k < 3; ++k) {
        _Symbol* f = CreateSymbol();
        f->kind = SK_VAR;
        f->vtype = vts[k];
        f->size = vts[k] == VT_CHAR ? 1 : 8;
        s->sdef->fields[k] = f;
        s->sdef->owns[k] = 1;
    }
    s->sdef->nfields = 3;
    // The float field is aligned to 8, so it sits at offset 8. The trailing char sits at 16, and
    // the total size rounds up to 24.
    SetStructSizeof(s);
    EXPECT_EQ(s->sdef->offsets[0], 0);
    EXPECT_EQ(s->sdef->offsets[1], 8);
    EXPECT_EQ(s->sdef->offsets[2], 16);
    EXPECT_EQ(s->size, 24);
    FreeSymbol(s);
}

TEST(InterpDefs, FunctionArgumentsAndDereference) {
    CaptureOutput capture;
    _Symbol* f = CreateSymbol();
    f->kind = SK_FUNC;
    // Argument index 63 raises argc to 64. Index 64 is refused with an error.
    DefineFuncArgs(f, 63, SK_VAR, VT_INT, 0, nullptr);
    EXPECT_EQ(f->fdef->argc, 64);
    DefineFuncArgs(f, 64, SK_VAR, VT_INT, 0, nullptr);
    EXPECT_EQ(Captured(), "[err] *** Error argument number in DefineFuncArgs out of range\n");
    FreeSymbol(f);

    int64_t target = 77;
    PSymbol p{};
    p.kind = SK_POINTER;
    p.vtype = VT_INT;
    p.ptrLevel = 1;
    p.size = 8;
    Value8 pv;
    pv.p = &target;
    PSymbol d{};
    Value8 dv{};
    // One pointer level is removed and the value is read through pv.p. The result is a plain
    // variable holding 77.
    ASSERT_EQ(DereferencePSymbol(&dv, &d, &pv, &p), 0);
    EXPECT_EQ(d.kind, SK_VAR);
    EXPECT_EQ(d.ptrLevel, 0);
    EXPECT_EQ(dv.i, 77);
    PSymbol notPointer{};
    notPointer.kind = SK_VAR;
    // A symbol that is not a pointer, or a pointer that holds null, gives -1.
    EXPECT_EQ(DereferencePSymbol(&dv, &d, &pv, &notPointer), -1);
    pv.p = nullptr;
    EXPECT_EQ(DereferencePSymbol(&dv, &d, &pv, &p), -1);  // nothing is read through NULL
}

TEST(InterpDefs, CompiledCodeOwnsItsDefinitions) {
    InitializeGlobalSymbols();
    char text[] = "\"abc\"";
    ExecStackItem* items = ParseString(text);
    CompiledCode* code = CompileExecStack(items);
    ASSERT_NE(code, nullptr);
    EXPECT_NE(code->arrayDefs, nullptr);
    // Copying moves the definition lists to the copy. The original ends with ownership -1 and a
    // null arrayDefs, and the copy has ownership 1, so each list is released only once.
    CompiledCode* copy = CopyCompile(code);
    EXPECT_EQ(code->ownership, -1);
    EXPECT_EQ(code->arrayDefs, nullptr);
    EXPECT_EQ(copy->ownership, 1);
    EXPECT_NE(copy->arrayDefs, nullptr);
    FreeCompile(code);  // releases nothing: its lists went to the copy
    FreeCompile(copy);
    EXPECT_STREQ(CompileErrorString(57), "Number of temporaries exceeds MAX_TEMPORARIES");
    // Any number outside the message table, below or above it, gives "Bad Error Number".
    EXPECT_STREQ(CompileErrorString(-1), "Bad Error Number");
    EXPECT_STREQ(CompileErrorString(999), "Bad Error Number");
    // Nothing to compute still records a result.
    CompiledCode* none = CompileExecStack(nullptr);
    ASSERT_NE(none, nullptr);
    ASSERT_EQ(none->count, 1);
    EXPECT_EQ(none->instructions[0].code, OP_RESULT_NONE);
    EXPECT_EQ(EvalShow("Float"), "none");
}

}  // namespace
}  // namespace interp_test
