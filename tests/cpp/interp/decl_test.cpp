// Declarations: type words and declarators become symbols; prototypes, structures, arrays and
// the declaration errors.
#include <cstring>
#include <string>

#include "interp/lang.h"
#include "support/interp_test_util.h"

namespace interp_test {
namespace {

class InterpDecl : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeGlobalSymbols();
        t_ = CreateSymbolTable("decl");
        t_->parent = GlobalSymbolTable();
    }
    void TearDown() override { FreeSymbolTable(t_); }

    // Declares a text; returns the names declared, or "error N".
    std::string Declare(const char* text, SymbolTable* table = nullptr) {
        // CaptureOutput collects every message printed while the declaration is parsed, and
        // Captured() copies them into messages_ before any return, so failed declarations can
        // still be checked for their text.
        CaptureOutput capture;
        // ParseDeclaration takes a pointer to a movable cursor, so the text is copied with its
        // terminating NUL into a writable buffer that lives until the call returns.
        std::vector<char> buf(text, text + strlen(text) + 1);
        char* cursor = buf.data();
        // The result is a list of declared symbols ended by a null entry; an empty list means the
        // declaration failed, and only then is DeclareErrorNumber consulted.
        _Symbol** list = ParseDeclaration(table != nullptr ? table : t_, &cursor);
        messages_ = Captured();
        if (list[0] == nullptr) return "error " + std::to_string(DeclareErrorNumber());
        std::string out;
        // Names are joined by single spaces in declaration order, so "int a, b[3], *c;" gives "a b
        // c".
        for (int i = 0; list[i] != nullptr; ++i) out += (i > 0 ? " " : "") + std::string(list[i]->name);
        return out;
    }
    // Looks up with the flag 1; structure tags are found with the flag 0 instead, as the
    // Structures test does for "S".
    _Symbol* Sym(const char* name) { return FindSymbol(t_, name, 1); }

    // A fresh table per test whose parent is the global table, so names declared in one test never
    // clash with another.
    SymbolTable* t_ = nullptr;
    // Messages of the most recent Declare call only; each call overwrites them.
    std::string messages_;
};

TEST_F(InterpDecl, VariablesPointersArrays) {
    EXPECT_EQ(Declare("int a, b[3], *c;"), "a b c");
    EXPECT_EQ(Sym("a")->kind, SK_VAR);
    EXPECT_EQ(Sym("a")->vtype, VT_INT);
    EXPECT_EQ(Sym("b")->kind, SK_ARRAY);
    EXPECT_EQ(Sym("b")->adef->count, 3);
    // Three int elements give a size of 24, so an int element takes 8 bytes here.
    EXPECT_EQ(Sym("b")->size, 24);
    EXPECT_EQ(Sym("c")->kind, SK_POINTER);
    EXPECT_EQ(Sym("c")->ptrLevel, 1);
    EXPECT_EQ(Declare("int **pp;"), "pp");
    EXPECT_EQ(Sym("pp")->ptrLevel, 2);
    EXPECT_EQ(Declare("char s[] ;"), "s");
    // An empty first dimension is kept as the count -1.
    EXPECT_EQ(Sym("s")->adef->count, -1);
    EXPECT_EQ(Declare("float m[][3];"), "m");
    EXPECT_EQ(Declare("double d, e;"), "d e");
    // double is accepted as a type word but stored as VT_FLOAT.
    EXPECT_EQ(Sym("d")->vtype, VT_FLOAT);
    EXPECT_EQ(Declare("cstring txt;"), "txt");
    EXPECT_EQ(Sym("txt")->kind, SK_STRING);
    EXPECT_EQ(Declare("int k[2+1][2*2];"), "k");
    // Dimensions are constant expressions and count holds the total number of elements: 3 by 4
    // gives 12.
    EXPECT_EQ(Sym("k")->adef->count, 12);
    EXPECT_EQ(Declare("int *ap[3];"), "ap");  // an array of three pointers
    EXPECT_EQ(Sym("ap")->kind, SK_ARRAY);
    EXPECT_EQ(Sym("ap")->adef->element.kind, SK_POINTER);
    // Three pointers at 8 bytes each give 24, the same size as three ints.
    EXPECT_EQ(Sym("ap")->size, 24);
    EXPECT_EQ(Declare("int (*fp[3])(int);"), "fp");  // an array of pointers to functions
    EXPECT_EQ(Sym("fp")->kind, SK_ARRAY);
    EXPECT_EQ(Sym("fp")->adef->element.kind, SK_POINTER);
    EXPECT_EQ(Sym("fp")->adef->element.vtype, VT_FUNC);
    EXPECT_EQ(Declare("float (*pf)(float);"), "pf");
    EXPECT_EQ(Sym("pf")->kind, SK_POINTER);
    EXPECT_EQ(Sym("pf")->vtype, VT_FUNC);
    EXPECT_EQ(Declare("int (*pa)[4];"), "pa");
    EXPECT_EQ(Sym("pa")->kind, SK_POINTER);
    // The declarator in parentheses makes the pointer the outer kind, and the array becomes its
    // value type.
    EXPECT_EQ(Sym("pa")->vtype, VT_ARRAY);
}

TEST_F(InterpDecl, ArrayDimensionErrors) {
    // Only the first dimension may be left empty: "float m[][3]" is accepted, "m[3][]" gives 33.
    EXPECT_EQ(Declare("int m[3][];"), "error 33");
    EXPECT_EQ(Declare("int m[0];"), "error 31");
    EXPECT_EQ(Declare("int m[1.5];"), "error 30");
    // Eight dimensions are refused with 32.
    EXPECT_EQ(Declare("int m[1][1][1][1][1][1][1][1];"), "error 32");
    EXPECT_EQ(Declare("int m[nosuch];"), "error 26");
    EXPECT_EQ(Declare("int m[1 +];"), "error 25");
    EXPECT_EQ(Declare("int m[3;"), "error 35");
    // 100000 by 100000 is 10000000000 elements, beyond the size limit, so 40.
    EXPECT_EQ(Declare("int m[100000][100000];"), "error 40");
    EXPECT_EQ(Sym("m"), nullptr);  // a failed declarator leaves nothing behind
    // The message names the limit's error number in parentheses.
    EXPECT_NE(messages_.find(" *** Error in declaration: Array size exceeds the limit(40)"), std::string::npos);
}

TEST_F(InterpDecl, NamesAndTypes) {
    EXPECT_EQ(Declare("int a;"), "a");
    // Declaring the same name twice in one table gives 17.
    EXPECT_EQ(Declare("int a;"), "error 17");
    SymbolTable* child = CreateSymbolTable("child");
    child->parent = t_;
    EXPECT_EQ(Declare("int a;", child), "a");  // allowed in a child table
    // TearDown frees only t_, so the child table is freed here.
    FreeSymbolTable(child);
    // typedef is not a supported type word (14), and long is an unknown one (15).
    EXPECT_EQ(Declare("typedef int X;"), "error 14");
    EXPECT_EQ(Declare("long x;"), "error 15");
    EXPECT_EQ(Declare("int"), "error 19");
    // A star written against the type word is refused with 19, though "int *c" with a space
    // succeeds.
    EXPECT_EQ(Declare("int* p;"), "error 19");
    EXPECT_EQ(Declare("int =3;"), "error 19");
    // A name of 70 characters is too long and gives 11.
    EXPECT_EQ(Declare(("int " + std::string(70, 'n') + ";").c_str()), "error 11");
    std::string many = "int ";
    // Builds 32 declarators, v0 to v31, in one statement.
    for (int i = 0; i < 32; ++i) many += (i > 0 ? ",v" : "v") + std::to_string(i);
    EXPECT_EQ(Declare(many.c_str()).substr(0, 6), "v0 v1 ");
    EXPECT_NE(messages_.find("too many declarations in one statement"), std::string::npos);
    // Only the first 31 declarators, v0 to v30, are stored; the rest are dropped with a message,
    // yet the stored names are still returned.
    EXPECT_NE(Sym("v30"), nullptr);
    EXPECT_EQ(Sym("v31"), nullptr);
}

TEST_F(InterpDecl, Structures) {
    EXPECT_EQ(Declare("struct S { int x; float y; };"), "S");
    _Symbol* s = FindSymbol(t_, "S", 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, SK_STRUCTDEF);
    // Two fields of 8 bytes each give the structure a size of 16.
    EXPECT_EQ(s->size, 16);
    EXPECT_EQ(s->sdef->nfields, 2);
    // Redefining an existing tag gives 12, while a reference to an unknown tag gives 6.
    EXPECT_EQ(Declare("struct S { int z; };"), "error 12");
    EXPECT_EQ(Declare("struct T t;"), "error 6");
    EXPECT_EQ(Declare("struct S s1, *ps;"), "s1 ps");
    EXPECT_EQ(Sym("s1")->kind, SK_STRUCT);
    // Every variable of the type shares the one definition object of the tag.
    EXPECT_EQ(Sym("s1")->sdef, s->sdef);
    EXPECT_EQ(Sym("ps")->kind, SK_POINTER);
    EXPECT_EQ(Sym("ps")->vtype, VT_STRUCT);
    EXPECT_EQ(Declare("S s2;"), "s2");  // the tag alone as a type word
    EXPECT_EQ(Declare("struct { int a; char c; } v;"), "v");
    EXPECT_EQ(Sym("v")->sdef->owner, Sym("v"));  // the anonymous structure belongs to v
    EXPECT_EQ(Declare("struct N { int v; struct N *next; } node;"), "node");
    _Symbol* n = FindSymbol(t_, "N", 0);
    EXPECT_EQ(n->sdef->fields[1]->vtype, VT_STRUCT);
    // The pointer field to the structure being defined resolves to that same definition, so
    // self-referential lists work.
    EXPECT_EQ(n->sdef->fields[1]->sdef, n->sdef);
    EXPECT_EQ(Declare("union U { int i; float f; char c[12]; } u;"), "u");
    // The union's size is its largest member, the 12 chars, and every member starts at offset 0.
    EXPECT_EQ(Sym("u")->size, 12);
    EXPECT_EQ(Sym("u")->sdef->offsets[2], 0);
    EXPECT_EQ(Declare("struct W { int a b; };"), "error 19");
    EXPECT_EQ(Declare("struct W { int a };"), "error 20");
    // A structure body that never closes gives 2.
    EXPECT_EQ(Declare("struct W { int a;"), "error 2");
    std::string wide = "struct Wide {";
    // 65 fields are one too many for a structure and give 38.
    for (int i = 0; i < 65; ++i) wide += " int f" + std::to_string(i) + ";";
    wide += " };";
    EXPECT_EQ(Declare(wide.c_str()), "error 38");
}

TEST_F(InterpDecl, Prototypes) {
    // A prototype lists parameter types without names; each becomes an argument descriptor.
    EXPECT_EQ(Declare("int open(char *,int,int);"), "open");
    _Symbol* o = Sym("open");
    EXPECT_EQ(o->kind, SK_FUNC);
    ASSERT_EQ(o->fdef->argc, 3);
    EXPECT_EQ(o->fdef->args[0]->kind, SK_POINTER);
    EXPECT_EQ(o->fdef->args[0]->vtype, VT_CHAR);
    EXPECT_EQ(o->fdef->ret.vtype, VT_INT);
    // Named parameters are refused in a declaration (9), and empty parentheses are refused (8);
    // "(void)" is how to declare no arguments.
    EXPECT_EQ(Declare("int f(char *name);"), "error 9");
    EXPECT_EQ(Declare("int f();"), "error 8");
    EXPECT_EQ(Declare("int f(void);"), "f");
    EXPECT_EQ(Sym("f")->fdef->argc, 0);
    // cstring becomes a string argument, Generic a void variable, and Self a plain variable with
    // pointer level 1.
    EXPECT_EQ(Declare("char *dup(cstring, Generic, Self);"), "dup");
    _Symbol* d = Sym("dup");
    EXPECT_EQ(d->fdef->ret.kind, SK_POINTER);
    EXPECT_EQ(d->fdef->args[0]->kind, SK_STRING);
    EXPECT_EQ(d->fdef->args[1]->kind, SK_VAR);
    EXPECT_EQ(d->fdef->args[1]->vtype, VT_VOID);
    EXPECT_EQ(d->fdef->args[2]->ptrLevel, 1);  // Self stays a plain variable of level 1
    EXPECT_EQ(d->fdef->args[2]->kind, SK_VAR);
    // A function returning an unsized float array: the parentheses around the call make the array
    // its return type.
    EXPECT_EQ(Declare("float (ReadIt(int,int,char *,int))[];"), "ReadIt");
    EXPECT_EQ(Sym("ReadIt")->fdef->ret.kind, SK_ARRAY);
    EXPECT_EQ(Sym("ReadIt")->fdef->ret.adef->count, -1);
    std::string wide = "int w(int";
    // With the first int this makes 65 parameters, one over the limit, so 39.
    for (int i = 0; i < 64; ++i) wide += ",int";
    wide += ");";
    EXPECT_EQ(Declare(wide.c_str()), "error 39");
}

TEST_F(InterpDecl, SubroutinePrototypes) {
    // Unlike a declaration, a subroutine prototype names its parameters, which become local
    // variables.
    char text[] = "float g(float x, float y)";
    char* cursor = text;
    _Symbol* g = ParseSubroutinePrototype(t_, &cursor);
    ASSERT_NE(g, nullptr);
    FunctionFrame* f = SymbolFrame(g);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->script, 1);
    EXPECT_EQ(f->argc, 2);
    ASSERT_NE(f->local, nullptr);
    // The frame gets a local table named after the function, holding the parameters.
    EXPECT_STREQ(f->local->name, "g");
    // Each argument slot points straight at its parameter's value in the local table, so a call
    // writes arguments where the body reads them.
    EXPECT_EQ(f->argStore[1], &FindSymbol(f->local, "y", 1)->value);
    // A float argument occupies 8 bytes.
    EXPECT_EQ(f->argSize[0], 8);
    Value8 args[2];
    args[0].d = 1;
    args[1].d = 2;
    EXPECT_EQ(FCallFunction(f, args), 0.0);  // no body yet: the empty value
    char none[] = "int h()";
    cursor = none;
    // Empty parentheses are refused unless constant-value parsing is allowed; the setting is reset
    // afterwards so later tests see the default.
    EXPECT_EQ(ParseSubroutinePrototype(t_, &cursor), nullptr);
    SetAllowParseConstantValue(1);
    cursor = none;
    EXPECT_NE(ParseSubroutinePrototype(t_, &cursor), nullptr);
    SetAllowParseConstantValue(0);
    char v[] = "int k(void)";
    cursor = v;
    EXPECT_NE(ParseSubroutinePrototype(t_, &cursor), nullptr);
}

}  // namespace
}  // namespace interp_test
