// Functions through frames built with the C++ interface: script functions with compiled bodies
// (results, recursion on shared storage), generic arguments with their descriptors, methods
// called through a structure, and class operators whose results are temporaries.
#include <cstdlib>
#include <cstring>

#include "support/interp_test_util.h"

namespace interp_test {
namespace {

// Compiles an expression statement in a table and keeps the code.
CompiledCode* CompileIn(SymbolTable* table, const char* text) {
    // ParseString takes a writable buffer, so the text is copied with its terminator first.
    std::vector<char> buf(text, text + strlen(text) + 1);
    ExecStackItem* items = ParseString(buf.data());
    // Parse, resolve or compile failure returns null; resolution against table binds names such as
    // parameters to that table's symbols.
    if (items == nullptr || ResolveSymbols(items, table) != 0) return nullptr;
    CompiledCode* code = CompileExecStack(items);
    return code != nullptr ? CopyCompile(code) : nullptr;
}

// A failed compile is reported with its text but the block is still returned, holding null code.
CodeBlock* Statement(SymbolTable* table, const char* text) {
    CodeBlock* b = CreateCodeBlock(BK_STATEMENT);
    b->code = CompileIn(table, text);
    EXPECT_NE(b->code, nullptr) << text;
    return b;
}

// A script function "name(params)" of the given return and parameter types.
_Symbol* ScriptFunction(SymbolTable* table, const char* name, int retType,
                        std::vector<std::pair<const char*, int>> params) {
    _Symbol* f = CreateDefinedSymbol(table, name, SK_FUNC);
    DefineFuncValue(f, SK_VAR, retType, 0, nullptr);
    // A null native pointer leaves the frame to run the compiled body set later by the caller.
    FunctionFrame* frame = SymbolSetFunctionPtr_(f, nullptr);
    // The local table's parent is the defining table, so bodies see parameters first and then
    // outer names such as the function itself for recursion.
    frame->local = CreateSymbolTable(name);
    frame->local->parent = table;
    for (size_t i = 0; i < params.size(); ++i) {
        _Symbol* p = CreateDefinedSymbol(frame->local, params[i].first, SK_VAR);
        p->vtype = params[i].second;
        p->size = params[i].second == VT_CHAR ? 1 : 8;
        f->fdef->args[i] = p;
        // Each argument slot points at the parameter's own value, so a call writes arguments
        // straight into the parameter symbols.
        frame->argStore[i] = &p->value;
        frame->argSize[i] = SymbolValueSize(p);
    }
    f->fdef->argc = static_cast<int>(params.size());
    frame->argc = static_cast<int>(params.size());
    // Runs after argc is set on both the definition and the frame.
    SetScriptFunctionEntry(frame);
    return f;
}

class InterpCall : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeGlobalSymbols();
        table_ = CreateSymbolTable("calls");
        table_->parent = GlobalSymbolTable();
    }
    void TearDown() override { FreeSymbolTable(table_); }
    SymbolTable* table_ = nullptr;
};

// twice(twice(1)) is twice(2) = 4; the host calls below pass 4.5 and get 9 back as float and as
// int.
TEST_F(InterpCall, ScriptFunctionReturnsThroughItsFrame) {
    _Symbol* twice = ScriptFunction(table_, "twice", VT_FLOAT, {{"x", VT_FLOAT}});
    FunctionFrame* frame = SymbolFrame(twice);
    frame->body = Statement(frame->local, "return(x*2)");
    CheckTable({{"twice(1.25)", "float 2.5"}, {"twice(3)", "float 6"}, {"twice(twice(1))", "float 4"}}, table_);

    // Called from the host with 8-byte argument slots.
    Value8 args[1];
    args[0].d = 4.5;
    EXPECT_EQ(FCallFunction(frame, args), 9.0);
    EXPECT_EQ(ICallFunction(frame, args), 9);

    // An int function returning a float truncates; a function without return gives the empty value.
    _Symbol* trunc = ScriptFunction(table_, "trunc", VT_INT, {{"x", VT_FLOAT}});
    SymbolFrame(trunc)->body = Statement(SymbolFrame(trunc)->local, "return(x)");
    EXPECT_EQ(EvalShow("trunc(-2.75)", table_), "int -2");
    _Symbol* none = ScriptFunction(table_, "none", VT_FLOAT, {{"x", VT_FLOAT}});
    SymbolFrame(none)->body = Statement(SymbolFrame(none)->local, "x + 1");
    EXPECT_EQ(EvalShow("none(1)", table_), "float 0");
}

// bad(1) + 1 is 1/1 + 1 = 2; with 0 the division error aborts the whole expression and both nested
// messages are recorded.
TEST_F(InterpCall, FailingFunctionReportsAndFailsTheCaller) {
    _Symbol* bad = ScriptFunction(table_, "bad", VT_INT, {{"n", VT_INT}});
    SymbolFrame(bad)->body = Statement(SymbolFrame(bad)->local, "return(1/n)");
    EXPECT_EQ(EvalShow("bad(1) + 1", table_), "int 2");
    EvalResult r = Eval("bad(0) + 1", table_);
    EXPECT_EQ(Show(r), "exec: Integer division by zero");
    EXPECT_NE(r.messages.find(" *** Error abnormal termination in codeblock\n"), std::string::npos);
    EXPECT_NE(r.messages.find(" *** Error in integer function: Integer division by zero\n"), std::string::npos);
    // From the host: the empty value and the message.
    CaptureOutput capture;
    Value8 zero[1];
    zero[0].i = 0;
    EXPECT_EQ(ICallFunction(SymbolFrame(bad), zero), 0);
    EXPECT_EQ(SymbolTableDepth(), 0);  // the table stack stays balanced
}

// One frame per function: a recursive call writes the parameter the outer call reads later.
TEST_F(InterpCall, RecursionSharesParameterStorage) {
    // fact(n): if (n <= 1) return(1); return(n * fact(n-1));
    _Symbol* fact = ScriptFunction(table_, "fact", VT_INT, {{"n", VT_INT}});
    // The body is an if block whose next statement runs when the condition fails; for fact n is
    // read before the inner call, so fact(5) = 5*4*3*2*1 = 120.
    FunctionFrame* ff = SymbolFrame(fact);
    CodeBlock* test = CreateCodeBlock(BK_IF);
    test->code = CompileIn(ff->local, "n <= 1");
    test->body = Statement(ff->local, "return(1)");
    test->next = Statement(ff->local, "return(n * fact(n-1))");
    ff->body = test;
    EXPECT_EQ(EvalShow("fact(5)", table_), "int 120");

    // late(n): if (n <= 1) return(1); return(late(n-1) * n);  n is read after the inner calls.
    _Symbol* late = ScriptFunction(table_, "late", VT_INT, {{"n", VT_INT}});
    FunctionFrame* lf = SymbolFrame(late);
    CodeBlock* t2 = CreateCodeBlock(BK_IF);
    t2->code = CompileIn(lf->local, "n <= 1");
    t2->body = Statement(lf->local, "return(1)");
    t2->next = Statement(lf->local, "return(late(n-1) * n)");
    lf->body = t2;
    // late reads n after the inner calls have overwritten the shared parameter with 1, so every
    // level multiplies by 1 and late(5) is 1.
    EXPECT_EQ(EvalShow("late(5)", table_), "int 1");

    // Unbounded recursion ends in an error, not a crash.
    _Symbol* deep = ScriptFunction(table_, "deep", VT_INT, {{"n", VT_INT}});
    SymbolFrame(deep)->body = Statement(SymbolFrame(deep)->local, "return(deep(n+1))");
    // After the overflow error the table depth is back to 0 and fact(3) = 6 still works, so the
    // failed recursion left no stale state.
    EvalResult r = Eval("deep(0)", table_);
    EXPECT_EQ(r.stage, "exec");
    EXPECT_NE(r.messages.find("symbol table stack overflow"), std::string::npos);
    EXPECT_EQ(SymbolTableDepth(), 0);
    EXPECT_EQ(EvalShow("fact(3)", table_), "int 6");
}

TEST_F(InterpCall, LoopsAndBreak) {
    // while (i < 10) { i = i + 1; if (i == 4) break; }
    _Symbol* i = CreateDefinedSymbol(table_, "i", SK_VAR);
    i->vtype = VT_INT;
    i->size = 8;
    CodeBlock* loop = CreateCodeBlock(BK_WHILE);
    loop->code = CompileIn(table_, "i < 10");
    loop->body = Statement(table_, "i = i + 1");
    CodeBlock* cond = CreateCodeBlock(BK_IF);
    cond->code = CompileIn(table_, "i == 4");
    cond->body = Statement(table_, "break");
    // The if block is chained after the increment, so each pass increments and then tests i == 4.
    loop->body->next = cond;
    ExecReturn* r = ExecuteBlock(loop);
    ASSERT_NE(r, nullptr);
    // break ends the loop with status 0, leaving i at 4 rather than 10.
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(i->value.i, 4);
    FreeCodeBlocks(loop);

    // for (i = 0; i < 3; i = i + 1) s = s + i;
    _Symbol* s = CreateDefinedSymbol(table_, "s", SK_VAR);
    s->vtype = VT_INT;
    s->size = 8;
    CodeBlock* f = CreateCodeBlock(BK_FOR);
    f->init = Statement(table_, "i = 0");
    f->code = CompileIn(table_, "i < 3");
    f->post = Statement(table_, "i = i + 1");
    // The body adds 0, 1 and 2, so s ends at 3.
    f->body = Statement(table_, "s = s + i");
    ASSERT_NE(ExecuteBlock(f), nullptr);
    EXPECT_EQ(s->value.i, 3);
    FreeCodeBlocks(f);
}

Value8 KindOf(FunctionFrame*, Value8* a, int) {
    // slot 0: the value, slot 1: its descriptor
    const PSymbol* d = static_cast<const PSymbol*>(a[1].p);
    Value8 r;
    // Packs the descriptor into one number: kind*100 + vtype*10, plus the element count for
    // arrays, so kindof(v) ends in 4 from v->count.
    r.i = d->kind * 100 + d->vtype * 10 + (d->kind == SK_ARRAY ? static_cast<int>(d->count) : 0);
    return r;
}

// The result descriptor copies the first argument's; with no arguments there is none.
PSymbol* SameType(PSymbol** args, int n) { return n > 0 ? CopyPSymbol(args[0]) : nullptr; }
Value8 Identity(FunctionFrame*, Value8* a, int) { return a[0]; }

TEST_F(InterpCall, GenericArgumentsCarryTheirDescriptor) {
    _Symbol* k = CreateDefinedSymbol(table_, "kindof", SK_FUNC);
    DefineFuncValue(k, SK_VAR, VT_INT, 0, nullptr);
    DefineFuncArgs(k, 0, SK_VAR, VT_VOID, 0, nullptr);
    SymbolSetFunctionPtr_(k, KindOf);
    _Symbol* v = CreateDefinedSymbol(table_, "v", SK_ARRAY);
    DefineArrayValue(v, SK_VAR, VT_INT, 0, nullptr);
    DefineArrayGeom(v, {-1});
    // Four 8-byte zeroed elements; count is set by hand to match since the geometry is open.
    v->value.p = calloc(4, 8);
    v->count = 4;
    CheckTable({{"kindof(1)", "int 110"},
                {"kindof(2.5)", "int 120"},
                {"kindof('c')", "int 130"},
                {"kindof(\"ab\")", "int 370"},
                {"kindof(v)", "int 374"}},
               table_);
    free(v->value.p);

    // A generic result is typed by the function's type procedure.
    _Symbol* id = CreateDefinedSymbol(table_, "identity", SK_FUNC);
    DefineFuncValue(id, SK_VAR, VT_VOID, 0, nullptr);
    DefineFuncArgs(id, 0, SK_VAR, VT_VOID, 0, nullptr);
    SymbolSetGenericFunctionPtrs_(id, Identity, SameType);
    // identity's result takes the argument's type from SameType, so 7 + 1 stays int and 2.5 * 2
    // stays float.
    CheckTable({{"identity(7) + 1", "int 8"}, {"identity(2.5) * 2", "float 5"}}, table_);
    _Symbol* untyped = CreateDefinedSymbol(table_, "untyped", SK_FUNC);
    DefineFuncValue(untyped, SK_VAR, VT_VOID, 0, nullptr);
    SymbolSetFunctionPtr_(untyped, Identity);
    // Without a type procedure the VT_VOID result cannot be typed and the call fails at compile
    // time.
    EXPECT_EQ(EvalShow("untyped()", table_), "compile: Incorrect type of argument for function");
}

// ---- a small class: struct Pair { float a; float b; } with + and assignment ----

int g_released = 0;
// Counted by PairAssign and PairRelease; SetUp resets both for each test.
int g_assigned = 0;

// Handles op 1 only; the result is a new 16-byte block of two doubles, later handed to
// PairRelease.
void* PairAdd(int op, Value8* lv, PSymbol*, Value8* rv, PSymbol*) {
    if (op != 1) return nullptr;
    const double* l = static_cast<const double*>(lv->p);
    const double* r = static_cast<const double*>(rv->p);
    double* out = static_cast<double*>(malloc(16));
    out[0] = l[0] + r[0];
    out[1] = l[1] + r[1];
    return out;
}

_Symbol* g_pairType = nullptr;

PSymbol* PairAddType(int op, PSymbol* l, PSymbol* r) {
    // Returns null for other ops or non-structure operands; the test reads that as "cannot be
    // subtracted/multiplied".
    if (op != 1 || l->kind != SK_STRUCT || r->kind != SK_STRUCT) return nullptr;
    PSymbol* t = CopyPSymbol(g_pairType);
    t->kind = SK_STRUCT;
    t->aux = 1;  // a new value: released once used
    return t;
}

void PairRelease(void* value, void*) {
    ++g_released;
    free(value);
}

void PairAssign(void* target, StructDef*, Value8* value, PSymbol* desc) {
    ++g_assigned;
    // A structure source copies both doubles; a scalar is converted and written to both fields, so
    // r = 5 makes r.b 5.
    if (desc->kind == SK_STRUCT) {
        memcpy(target, value->p, 16);
        return;
    }
    double d = desc->vtype == VT_FLOAT ? value->d : static_cast<double>(value->i);
    static_cast<double*>(target)[0] = static_cast<double*>(target)[1] = d;
}

// Equality compares the two doubles byte by byte; abs returns field a, so abs(q) is 10.
int PairEqual(void* l, void*, void* r, void*) { return memcmp(l, r, 16) == 0; }
double PairAbs(void* s, StructDef*) { return static_cast<double*>(s)[0]; }

Value8 PairSum(FunctionFrame*, Value8* a, int) {
    // Self: the address of the structure
    const double* p = static_cast<const double*>(a[0].p);
    Value8 r;
    // Slot 0 is the structure's address, slot 1 the float argument: p.sum(10) is 1.5 + 2 + 10 =
    // 13.5.
    r.d = p[0] + p[1] + a[1].d;
    return r;
}

class InterpClass : public InterpCall {
protected:
    void SetUp() override {
        InterpCall::SetUp();
        g_released = g_assigned = 0;
        // Static so the pointer stored in d->overloads stays valid after SetUp returns.
        static Overloads ops{};
        ops.oper = PairAdd;
        ops.operType = PairAddType;
        ops.assign = PairAssign;
        ops.equal = PairEqual;
        ops.abs = PairAbs;
        g_pairType = CreateDefinedSymbol(table_, "Pair", SK_STRUCTDEF);
        g_pairType->vtype = VT_STRUCT;
        StructDef* d = CreateStructDef();
        d->owner = g_pairType;
        g_pairType->sdef = d;
        const char* names[] = {"a", "b"};
        for (int k = 0; k < 2; ++k) {
            _Symbol* f = CreateSymbol();
            f->kind = SK_VAR;
            f->vtype = VT_FLOAT;
            f->size = 8;
            strcpy(f->name, names[k]);
            d->fields[k] = f;
            d->owns[k] = 1;
        }
        // a method: float sum(Self, float)
        _Symbol* m = CreateSymbol();
        m->kind = SK_FUNC;
        strcpy(m->name, "sum");
        DefineFuncValue(m, SK_VAR, VT_FLOAT, 0, nullptr);
        DefineFuncArgs(m, 0, SK_VAR, VT_VOID, 1, nullptr);
        DefineFuncArgs(m, 1, SK_VAR, VT_FLOAT, 0, nullptr);
        method_ = SymbolSetFunctionPtr_(m, PairSum);
        d->fields[2] = m;
        d->owns[2] = 1;
        d->nfields = 3;
        // Sized after the method field is added, so each instance holds a third 8-byte slot after
        // the two doubles.
        SetStructSizeof(g_pairType);
        d->overloads = &ops;
        d->release = PairRelease;
        for (const char* n : {"p", "q", "r"}) {
            _Symbol* s = CreateDefinedSymbol(table_, n, SK_STRUCT);
            CopyDescriptor(s, g_pairType);
            s->kind = SK_STRUCT;
            double* storage = static_cast<double*>(calloc(1, static_cast<size_t>(g_pairType->size)));
            // Slot 2 is that third 8-byte slot; without the frame pointer there, p.sum could not
            // be called.
            memcpy(storage + 2, &method_, 8);  // the method field holds the frame
            s->value.p = storage;
            storage_.push_back(storage);
        }
    }
    void TearDown() override {
        // Instance storage is freed before the base fixture frees the table.
        for (void* p : storage_) free(p);
        InterpCall::TearDown();
    }
    FunctionFrame* method_ = nullptr;
    std::vector<void*> storage_;
};

TEST_F(InterpClass, OperatorsAndTemporaries) {
    CheckTable({{"p.a = 1", "float 1"}, {"p.b = 2", "float 2"}, {"q.a = 10", "float 10"}, {"q.b = 20", "float 20"}},
               table_);
    // (p + q).b is 2 + 20 = 22; one temporary is made and released.
    EXPECT_EQ(EvalShow("(p + q).b", table_), "float 22");
    EXPECT_EQ(g_released, 1);  // the temporary went once its member was read
    // r = p + q assigns once through PairAssign and releases the second temporary; r is then {11,
    // 22}, so r.a + r.b = 33.
    EXPECT_EQ(EvalShow("r = p + q", table_), "kind 5 type 6");
    EXPECT_EQ(g_assigned, 1);
    EXPECT_EQ(g_released, 2);
    EXPECT_EQ(EvalShow("r.a + r.b", table_), "float 33");
    // Two additions make two temporaries, so releases go from 2 to 4; the a field is 1 + 10 + 11 =
    // 22.
    EXPECT_EQ(EvalShow("(p + q + r).a", table_), "float 22");
    EXPECT_EQ(g_released, 4);
    CheckTable({{"p - q", "compile: Types cannot be subtracted"},
                {"p * 2", "compile: Types cannot be multiplied"},
                {"p == q", "int 0"},
                {"r == p + q", "int 1"},
                {"p != q", "int 1"},
                {"abs(q)", "float 10"},
                {"r = 5", "kind 5 type 6"},
                {"r.b", "float 5"}},
               table_);
}

TEST_F(InterpClass, TemporariesHaveALimit) {
    // 32 groups of (p+q) each make a temporary and the 31 joining additions make 31 more: 63, all
    // released.
    std::string sum = "(p+q)";
    for (int i = 0; i < 31; ++i) sum += "+(p+q)";  // 63 temporaries
    // p and q are still zero in this test, so the sum reads 0.
    EXPECT_EQ(EvalShow("(" + sum + ").a", table_), "float 0");
    EXPECT_EQ(g_released, 63);
    // One more group adds two temporaries, 65 in all, which compilation rejects.
    EXPECT_EQ(EvalShow("(" + sum + "+(p+q)).a", table_), "compile: Number of temporaries exceeds MAX_TEMPORARIES");
}

TEST_F(InterpClass, MethodsReceiveTheirStructure) {
    // q is zero here, so q.sum(p.sum(0)) is 0 + 0 + 3.5 = 3.5.
    CheckTable({{"p.a = 1.5", "float 1.5"},
                {"p.b = 2", "float 2"},
                {"p.sum(10)", "float 13.5"},
                {"q.sum(p.sum(0))", "float 3.5"}},
               table_);
}

}  // namespace
}  // namespace interp_test
