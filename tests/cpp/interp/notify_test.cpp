// Notifiers: procedures attached to variables, fields and elements fire on every store that
// compiled code makes to them, with the address of the data and their id.
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/interp_test_util.h"

namespace interp_test {
namespace {

// One notifier call as seen by Record: the owner's name, the data address and the id.
struct Fired {
    std::string owner;
    void* data;
    int id;
};
// Record is a plain function with no context, so its calls go to this global list, which SetUp
// clears.
std::vector<Fired> g_fired;

// Copies the owner's name, or an empty string for a null owner, so a record outlives the symbol.
void Record(_Symbol* owner, void* data, int id) { g_fired.push_back({owner != nullptr ? owner->name : "", data, id}); }

// Builds, in a table under the global one, an 8-byte int i, an int array a[4], a structure type P
// with two 8-byte int fields, two P variables s and u, and a pointer ps to P.
class InterpNotify : public ::testing::Test {
protected:
    void SetUp() override {
        // Global symbols are initialized before the new table is linked under them.
        InitializeGlobalSymbols();
        g_fired.clear();
        t_ = CreateSymbolTable("notify");
        t_->parent = GlobalSymbolTable();
        i_ = CreateDefinedSymbol(t_, "i", SK_VAR);
        i_->vtype = VT_INT;
        // The storage of i is its value field itself, which is the address its notifier reports.
        i_->size = 8;
        a_ = CreateDefinedSymbol(t_, "a", SK_ARRAY);
        DefineArrayValue(a_, SK_VAR, VT_INT, 0, nullptr);
        DefineArrayGeom(a_, {4});
        // Four zeroed 8-byte elements; every buffer goes through Keep and is freed in TearDown.
        a_->value.p = Keep(calloc(4, 8));
        // struct P { int x; int y; } s, u, *ps;
        type_ = CreateDefinedSymbol(t_, "P", SK_STRUCTDEF);
        type_->vtype = VT_STRUCT;
        type_->sdef = CreateStructDef();
        type_->sdef->owner = type_;
        for (int k = 0; k < 2; ++k) {
            _Symbol* f = CreateSymbol();
            f->kind = SK_VAR;
            f->vtype = VT_INT;
            f->size = 8;
            strcpy(f->name, k == 0 ? "x" : "y");
            type_->sdef->fields[k] = f;
            type_->sdef->owns[k] = 1;
        }
        type_->sdef->nfields = 2;
        // Sizes the type from its two fields; Struct allocates 16 bytes to match.
        SetStructSizeof(type_);
        s_ = Struct("s");
        u_ = Struct("u");
        _Symbol* ps = CreateDefinedSymbol(t_, "ps", SK_POINTER);
        // ps copies P's descriptor and is then made a pointer of level 1, so ps->y reaches field
        // y.
        CopyDescriptor(ps, type_);
        ps->kind = SK_POINTER;
        ps->ptrLevel = 1;
    }
    void TearDown() override {
        // The buffers handed out by Keep are freed before the table.
        for (void* p : keep_) free(p);
        FreeSymbolTable(t_);
    }
    void* Keep(void* p) {
        keep_.push_back(p);
        return p;
    }
    _Symbol* Struct(const char* name) {
        _Symbol* s = CreateDefinedSymbol(t_, name, SK_STRUCT);
        CopyDescriptor(s, type_);
        s->kind = SK_STRUCT;
        s->value.p = Keep(calloc(1, 16));
        return s;
    }
    // Address of field k in a P variable: fields are 8 bytes, so y lies at offset 8.
    char* Field(_Symbol* s, int k) { return static_cast<char*>(s->value.p) + 8 * k; }

    SymbolTable* t_ = nullptr;
    _Symbol *i_ = nullptr, *a_ = nullptr, *type_ = nullptr, *s_ = nullptr, *u_ = nullptr;
    std::vector<void*> keep_;
};

TEST_F(InterpNotify, VariableStoresFire) {
    // AssignNotifier_ returns 0 on success and -1 for a name it cannot find.
    ASSERT_EQ(AssignNotifier_(t_, "i", Record, 7), 0);
    EXPECT_EQ(EvalShow("i = 3", t_), "int 3");
    ASSERT_EQ(g_fired.size(), 1u);
    EXPECT_EQ(g_fired[0].owner, "i");
    // The data address is i's value field, where the store landed.
    EXPECT_EQ(g_fired[0].data, &i_->value);
    EXPECT_EQ(g_fired[0].id, 7);
    EXPECT_EQ(EvalShow("i + 1", t_), "int 4");  // reading fires nothing
    EXPECT_EQ(g_fired.size(), 1u);
    // Attaching again replaces the procedure's id.
    ASSERT_EQ(AssignNotifier_(t_, "i", Record, 8), 0);
    EvalShow("i = i * 2", t_);
    ASSERT_EQ(g_fired.size(), 2u);
    // Only one record was added, and it carries the new id: the earlier attachment did not fire as
    // well.
    EXPECT_EQ(g_fired[1].id, 8);
    EXPECT_EQ(AssignNotifier_(t_, "nosuch", Record, 1), -1);
    EXPECT_EQ(AssignNotifierA_(t_, "i", -2, nullptr, 1), -2);
}

TEST_F(InterpNotify, FieldOfOneVariableOnly) {
    // The path names one field of one variable, and the owner reported is the field symbol x.
    ASSERT_EQ(AssignNotifier_(t_, "s.x", Record, 1), 0);
    EvalShow("s.x = 5", t_);
    ASSERT_EQ(g_fired.size(), 1u);
    EXPECT_EQ(g_fired[0].data, Field(s_, 0));
    EXPECT_EQ(g_fired[0].owner, "x");
    EvalShow("s.y = 6", t_);
    EvalShow("u.x = 7", t_);  // another variable of the same type
    // Neither the other field of s nor the same field of u fires.
    EXPECT_EQ(g_fired.size(), 1u);
    // Copying the whole structure fires the field's notifier once.
    EXPECT_EQ(EvalShow("s = u", t_), "kind 5 type 6");
    ASSERT_EQ(g_fired.size(), 2u);
    EXPECT_EQ(g_fired[1].data, Field(s_, 0));
    // The copy brought u.x = 7 into s.x.
    EXPECT_EQ(EvalShow("s.x", t_), "int 7");
    // A constant array assigned to the structure fires it as well.
    EXPECT_EQ(EvalShow("s = {1, 2}", t_), "kind 5 type 6");
    EXPECT_EQ(g_fired.size(), 3u);
    // {1, 2} set x=1 and y=2, so 1*10 + 2 = 12.
    EXPECT_EQ(EvalShow("s.x * 10 + s.y", t_), "int 12");
    EXPECT_EQ(AssignNotifier_(t_, "s.nosuch", Record, 1), -1);
    // A field path on a variable that is not a structure, like an unknown field, gives -1.
    EXPECT_EQ(AssignNotifier_(t_, "i.x", Record, 1), -1);
}

TEST_F(InterpNotify, WholeVariableAndElements) {
    ASSERT_EQ(AssignNotifier_(t_, "a", Record, 2), 0);
    EXPECT_EQ(EvalShow("a = {1, 2, 3}", t_), "kind 3 type 7");
    ASSERT_EQ(g_fired.size(), 1u);  // once for the whole constant array
    EXPECT_EQ(g_fired[0].data, a_->value.p);
    EvalShow("a[2] = 9", t_);  // an element lies in the variable
    ASSERT_EQ(g_fired.size(), 2u);
    // a[2] lies 2*8 = 16 bytes into the array.
    EXPECT_EQ(g_fired[1].data, static_cast<char*>(a_->value.p) + 16);

    // 'a[]' attaches to the elements; after it, a store to a[1] adds one record, with id 3 and the
    // address base+8.
    ASSERT_EQ(AssignNotifier_(t_, "a[]", Record, 3), 0);
    EvalShow("a[1] = 4", t_);
    ASSERT_EQ(g_fired.size(), 3u);
    EXPECT_EQ(g_fired[2].id, 3);
    EXPECT_EQ(g_fired[2].data, static_cast<char*>(a_->value.p) + 8);
    // A bracket with an index inside, as in a[x], is refused with -1.
    EXPECT_EQ(AssignNotifier_(t_, "a[x]", Record, 1), -1);
}

TEST_F(InterpNotify, PointerToANotifiedStructure) {
    ASSERT_EQ(AssignNotifier_(t_, "s", Record, 4), 0);
    // Stores the address of s in ps; the list is cleared next so that only the store through ps is
    // counted.
    EvalShow("ps = &s", t_);
    g_fired.clear();
    EXPECT_EQ(EvalShow("ps->y = 3", t_), "int 3");
    ASSERT_EQ(g_fired.size(), 1u);
    EXPECT_EQ(g_fired[0].id, 4);
    // The store through the pointer fires the notifier on s, with the address of field y at offset
    // 8.
    EXPECT_EQ(g_fired[0].data, Field(s_, 1));
    EXPECT_EQ(EvalShow("s.y", t_), "int 3");
}

// A script function as notifier gets (owner, data, id) in its first three parameters.
TEST_F(InterpNotify, ScriptFunctionNotifier) {
    // seen receives the value the script notifier computes.
    _Symbol* seen = CreateDefinedSymbol(t_, "seen", SK_VAR);
    seen->vtype = VT_INT;
    seen->size = 8;
    _Symbol* f = CreateDefinedSymbol(t_, "onchange", SK_FUNC);
    DefineFuncValue(f, SK_NONE, VT_VOID, 0, nullptr);
    // No native procedure: the frame is filled in below with a local table, three parameters and a
    // compiled body.
    FunctionFrame* frame = SymbolSetFunctionPtr_(f, nullptr);
    frame->local = CreateSymbolTable("onchange");
    frame->local->parent = t_;
    const char* names[] = {"owner", "data", "id"};
    for (int k = 0; k < 3; ++k) {
        // owner and data are char pointers and id is an int, each 8 bytes, and each parameter's
        // value field serves as the frame's argument slot.
        _Symbol* p = CreateDefinedSymbol(frame->local, names[k], k < 2 ? SK_POINTER : SK_VAR);
        p->vtype = k < 2 ? VT_CHAR : VT_INT;
        p->ptrLevel = k < 2 ? 1 : 0;
        p->size = 8;
        f->fdef->args[k] = p;
        frame->argStore[k] = &p->value;
        frame->argSize[k] = 8;
    }
    f->fdef->argc = frame->argc = 3;
    SetScriptFunctionEntry(frame);
    // ParseString takes a char*, so the text is copied into a writable buffer together with its
    // terminating zero.
    std::vector<char> text(std::begin("seen = id * 100 + *data"), std::end("seen = id * 100 + *data"));
    ExecStackItem* items = ParseString(text.data());
    // Names in the body resolve through the local table, whose parent t_ holds seen and i.
    ASSERT_EQ(ResolveSymbols(items, frame->local), 0);
    CodeBlock* body = CreateCodeBlock(BK_STATEMENT);
    body->code = CopyCompile(CompileExecStack(items));
    frame->body = body;
    // Attaches the script frame to i with id 5.
    ASSERT_EQ(AssignNotifierA_(t_, "i", 1, frame, 5), 0);
    EXPECT_EQ(EvalShow("i = 7", t_), "int 7");
    // id 5 gives 500, and *data reads one char of i's storage, which the test expects to be 7, so
    // seen is 507.
    EXPECT_EQ(seen->value.i, 507);
}

// Whole-structure copies push one pending record per notified field: their number is bounded.
TEST_F(InterpNotify, PendingNotifiersHaveALimit) {
    // A type with 64 int fields of 8 bytes each.
    _Symbol* big = CreateDefinedSymbol(t_, "Big", SK_STRUCTDEF);
    big->vtype = VT_STRUCT;
    big->sdef = CreateStructDef();
    big->sdef->owner = big;
    for (int k = 0; k < 64; ++k) {
        _Symbol* f = CreateSymbol();
        f->kind = SK_VAR;
        f->vtype = VT_INT;
        f->size = 8;
        snprintf(f->name, sizeof f->name, "f%d", k);
        big->sdef->fields[k] = f;
        big->sdef->owns[k] = 1;
    }
    big->sdef->nfields = 64;
    SetStructSizeof(big);
    for (const char* n : {"b1", "b2"}) {
        _Symbol* b = CreateDefinedSymbol(t_, n, SK_STRUCT);
        CopyDescriptor(b, big);
        b->kind = SK_STRUCT;
        // Each variable gets zeroed storage of the type's computed size.
        b->value.p = Keep(calloc(1, static_cast<size_t>(big->size)));
    }
    for (int k = 0; k < 64; ++k) ASSERT_EQ(AssignNotifier_(t_, Format("b1.f%d", k).c_str(), Record, k), 0);
    // 64 field notifiers fit in one copy, and each fires once.
    EXPECT_EQ(EvalShow("b1 = b2", t_), "kind 5 type 6");
    EXPECT_EQ(g_fired.size(), 64u);
    // With a whole-variable notifier added on top, the copy needs more pending records than
    // allowed, and compilation is refused.
    ASSERT_EQ(AssignNotifier_(t_, "b1", Record, 99), 0);
    EXPECT_EQ(EvalShow("b1 = b2", t_), "compile: Number of pending notifiers exceeds MAX_PENDING_NOTIFIERS");
}

}  // namespace
}  // namespace interp_test
