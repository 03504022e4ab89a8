// Variables, arrays, structures, pointers and native functions built through the C++
// interface, used from expressions: element and member access, assignment and conversions,
// calls with defaults and argument conversions, and the bounds of known objects.
#include <cstdlib>
#include <cstring>

#include "support/interp_test_util.h"

namespace interp_test {
namespace {

// Native body of add: both 8-byte slots are read as integers, so add(1) yields 101 only because
// the call fills slot 1 with the default of 100 set in SetUp.
Value8 Add(FunctionFrame*, Value8* a, int) {
    Value8 r;
    r.i = a[0].i + a[1].i;
    return r;
}

// The argument arrives already converted to float, so half('A') divides 65.0 and gives 32.5.
Value8 Half(FunctionFrame*, Value8* a, int) {
    Value8 r;
    r.d = a[0].d / 2;
    return r;
}

// A null address returns -1 instead of reaching strlen; len(0) passes the int 0 as that address.
Value8 Len(FunctionFrame*, Value8* a, int) {
    Value8 r;
    r.i = a[0].p != nullptr ? static_cast<int64_t>(strlen(static_cast<const char*>(a[0].p))) : -1;
    return r;
}

// Each test gets a fresh table "access" whose parent is the global table, so names resolve here
// first and then globally; TearDown frees it together with every block handed to Keep.
class InterpAccess : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeGlobalSymbols();
        table_ = CreateSymbolTable("access");
        table_->parent = GlobalSymbolTable();
        // Var gives char variables 1 byte and the other scalars 8; the values set here are what
        // the tests read first, e.g. i starts at 5.
        Var("i", VT_INT)->value.i = 5;
        Var("f", VT_FLOAT)->value.d = 2.5;
        Var("c", VT_CHAR)->value.c = 'x';
        // Array attaches zeroed storage, so a and m read as 0 until assigned.
        Array("a", VT_INT, {3});
        Array("m", VT_FLOAT, {2, 3});
        // v has an open dimension (-1) and no storage attached; ConstantArrays frees whatever
        // constant assignment left in v->value.p.
        _Symbol* v = CreateDefinedSymbol(table_, "v", SK_ARRAY);
        DefineArrayValue(v, SK_VAR, VT_FLOAT, 0, nullptr);
        DefineArrayGeom(v, {-1});

        // struct S { int x; float y; char z; } s, s2, *ps;
        type_ = CreateDefinedSymbol(table_, "S", SK_STRUCTDEF);
        type_->vtype = VT_STRUCT;
        type_->sdef = CreateStructDef();
        type_->sdef->owner = type_;
        const char* names[] = {"x", "y", "z"};
        const int vts[] = {VT_INT, VT_FLOAT, VT_CHAR};
        for (int k = 0; k < 3; ++k) {
            _Symbol* f = CreateSymbol();
            f->kind = SK_VAR;
            f->vtype = vts[k];
            // Field sizes follow the same rule as Var: 1 byte for char, 8 otherwise.
            f->size = vts[k] == VT_CHAR ? 1 : 8;
            strcpy(f->name, names[k]);
            type_->sdef->fields[k] = f;
            type_->sdef->owns[k] = 1;
        }
        type_->sdef->nfields = 3;
        // Runs only after all fields and nfields are in place, since Struct() below allocates
        // type_->size bytes.
        SetStructSizeof(type_);
        Struct("s");
        Struct("s2");
        _Symbol* ps = CreateDefinedSymbol(table_, "ps", SK_POINTER);
        // The copy comes from the SK_STRUCTDEF symbol, so kind is overwritten afterwards; value
        // stays unset, which is why ps->x fails until ps = &s.
        CopyDescriptor(ps, type_);
        ps->kind = SK_POINTER;
        ps->ptrLevel = 1;

        _Symbol* p = CreateDefinedSymbol(table_, "p", SK_POINTER);
        p->vtype = VT_INT;
        p->ptrLevel = 1;
        p->size = 8;
        _Symbol* str = CreateDefinedSymbol(table_, "str", SK_STRING);
        str->vtype = VT_CHAR;
        str->ptrLevel = 1;
        str->size = 1;

        // int add(int, int = 100); float half(float); int len(char *);
        _Symbol* add = CreateDefinedSymbol(table_, "add", SK_FUNC);
        // The return type is declared before the arguments; argument 1 is then made optional with
        // the int default 100.
        DefineFuncValue(add, SK_VAR, VT_INT, 0, nullptr);
        DefineFuncArgs(add, 0, SK_VAR, VT_INT, 0, nullptr);
        DefineFuncArgs(add, 1, SK_VAR, VT_INT, 0, nullptr);
        SymbolSetFunctionPtr_(add, Add);
        SymbolSetOptionalFunctionArg(add, 1);
        SymbolSetIntFunctionArg(add, 1, 100);
        _Symbol* half = CreateDefinedSymbol(table_, "half", SK_FUNC);
        DefineFuncValue(half, SK_VAR, VT_FLOAT, 0, nullptr);
        DefineFuncArgs(half, 0, SK_VAR, VT_FLOAT, 0, nullptr);
        SymbolSetFunctionPtr_(half, Half);
        _Symbol* len = CreateDefinedSymbol(table_, "len", SK_FUNC);
        DefineFuncValue(len, SK_VAR, VT_INT, 0, nullptr);
        // len's only parameter is a char pointer (ptrLevel 1), which is what lets a string or an
        // int address be passed but not a float or a structure.
        DefineFuncArgs(len, 0, SK_POINTER, VT_CHAR, 1, nullptr);
        SymbolSetFunctionPtr_(len, Len);
    }

    void TearDown() override {
        // Kept blocks are freed before the table that points at them.
        for (void* p : storage_) free(p);
        FreeSymbolTable(table_);
    }

    _Symbol* Var(const char* name, int vtype) {
        _Symbol* s = CreateDefinedSymbol(table_, name, SK_VAR);
        s->vtype = vtype;
        s->size = vtype == VT_CHAR ? 1 : 8;
        return s;
    }

    _Symbol* Array(const char* name, int vtype, std::initializer_list<int64_t> dims) {
        _Symbol* s = CreateDefinedSymbol(table_, name, SK_ARRAY);
        DefineArrayValue(s, SK_VAR, vtype, 0, nullptr);
        DefineArrayGeom(s, dims);
        // s->size is the byte count left by DefineArrayGeom for the whole array; the block is
        // recorded through Keep so TearDown frees it.
        s->value.p = Keep(calloc(1, static_cast<size_t>(s->size)));
        return s;
    }

    _Symbol* Struct(const char* name) {
        _Symbol* s = CreateDefinedSymbol(table_, name, SK_STRUCT);
        CopyDescriptor(s, type_);
        // kind is reset because CopyDescriptor copied the SK_STRUCTDEF descriptor of type_.
        s->kind = SK_STRUCT;
        s->value.p = Keep(calloc(1, static_cast<size_t>(type_->size)));
        return s;
    }

    // Records a block for TearDown and returns it unchanged, so allocation and registration fit in
    // one expression.
    void* Keep(void* p) {
        storage_.push_back(p);
        return p;
    }

    void Check(const std::vector<Case>& cases) { CheckTable(cases, table_); }

    SymbolTable* table_ = nullptr;
    _Symbol* type_ = nullptr;
    std::vector<void*> storage_;
};

// Conversions to int truncate toward zero (2.7 to 2, -2.7 to -2); a char takes the value mod 256,
// so 300 becomes 44, while a float into a char is refused at compile time.
TEST_F(InterpAccess, ScalarAssignmentConverts) {
    Check({
        {"i", "int 5"},
        {"i = 7", "int 7"},
        {"f = i", "float 7"},
        {"i = 2.7", "int 2"},
        {"i = -2.7", "int -2"},
        {"c = 'A'", "char 65"},
        {"c + 1", "int 66"},
        {"f = c", "float 65"},
        {"i = c", "int 65"},
        {"c = 300", "char 44"},
        {"c = 2.5", "compile: Assignment of incompatible parameters"},
        {"f = &i", "compile: Assignment of ptr value to non-ptr, non-int"},
        {"f = s", "compile: Assignment of a structure to a parameter"},
        {"i = f = 3.5", "int 3"},  // chains bind to the right
        {"f", "float 3.5"},
        {"i = (i + 1) * 2", "int 8"},
    });
}

// a[i-5] reads a[0] because i is still 5; m is stored row by row, so *(m+3) reaches m[1][0], the
// element set to 1 just before.
TEST_F(InterpAccess, ArrayElementsAreBoundsChecked) {
    Check({
        {"a[0] = 10", "int 10"},
        {"a[1] = 20", "int 20"},
        {"a[2] = a[0] + a[1]", "int 30"},
        {"a[2]", "int 30"},
        {"a[3]", "exec: Array index out of bounds"},
        {"a[-1]", "exec: Array index out of bounds"},
        {"a[3] = 1", "exec: Array index out of bounds"},
        {"a[i-5]", "int 10"},
        {"a['\\1']", "int 20"},
        {"a[1.5]", "compile: Bad array index type"},
        {"*a", "int 10"},
        {"*(a+1)", "int 20"},
        {"m[1][2] = 4.5", "float 4.5"},
        {"m[1][2]", "float 4.5"},
        {"m[2][0]", "exec: Array index out of bounds"},
        {"m[0][3]", "exec: Array index out of bounds"},
        {"m[1]", "kind 3 type 7"},
        {"m[1][0] = 1", "float 1"},
        {"*(m+3)", "float 1"},
        {"a[0] = a[1] = 9", "int 9"},
        {"a[0]", "int 9"},
        {"\"abc\"", "kind 3 type 7"},
    });
    // Reads the element straight from the storage attached in SetUp, showing the chained
    // assignment wrote through to it.
    EXPECT_EQ(static_cast<int64_t*>(FindSymbol(table_, "a", 1)->value.p)[0], 9);
}

// A short constant fills the leading elements only: after {5,6} the sum is 5+6+3 = 14; {1.9,'b',i}
// converts each field, giving 1 and 98 (sum 99) and a[2] = 5.
TEST_F(InterpAccess, ConstantArrays) {
    Check({
        {"a = {1,2,3}", "kind 3 type 7"},
        {"a[2]", "int 3"},
        {"a = {1,2,3,4}", "compile: Assignment from constant with wrong number of fields"},
        {"a = {5,6}", "kind 3 type 7"},
        {"a[0] + a[1] + a[2]", "int 14"},  // element 2 keeps its value
        {"a = {1.9, 'b', i}", "kind 3 type 7"},
        {"a[0] + a[1]", "int 99"},
        {"a[2]", "int 5"},
        {"m = {1,2,3,4,5,6}", "kind 3 type 7"},
        {"m[1][2]", "float 6"},
        {"v = {1.5,2.5,3.5}", "kind 3 type 7"},
        {"v[2]", "float 3.5"},
        {"v[3]", "exec: Array index out of bounds"},
        {"v = {1}", "kind 3 type 7"},
        {"v[0]", "float 1"},
        {"v[1]", "exec: Array index out of bounds"},
        {"i = {1,2}", "compile: Assignment of unknown type to parameter"},
        {"s = {1, 2.5, 'q', 4}", "compile: Assignment from constant with wrong number of fields"},
    });
    // v's storage was set by constant assignment and not through Keep, so TearDown would not free
    // it.
    free(FindSymbol(table_, "v", 1)->value.p);
}

TEST_F(InterpAccess, StructureMembersAndPointers) {
    Check({
        {"s.x = 3", "int 3"},
        {"s.y = 1.25", "float 1.25"},
        {"s.z = 'q'", "char 113"},
        {"s.x + s.y", "float 4.25"},
        {"s.w", "compile: No such field in the structure"},
        {"i.x", "compile: Structure field reference for a non-structure"},
        {"s->x", "compile: Pointer to a field for a non structure pointer"},
        {"ps->x", "exec: Pointer addition on NULL pointer"},
        {"ps = &s", "kind 6 type 6"},
        {"ps->x", "int 3"},
        {"ps->y = 9", "float 9"},
        {"s.y", "float 9"},
        {"(*ps).x", "int 3"},
        {"s2 = s", "kind 5 type 6"},
        {"s2.y", "float 9"},
        {"s = {7, 8.5, 'z'}", "kind 5 type 6"},
        {"s.x * 10 + s.y", "float 78.5"},
        {"s.z", "char 122"},
        {"s2.x", "int 3"},
        {"p = &i", "kind 6 type 1"},
        {"*p = 11", "int 11"},
        {"i", "int 11"},
        {"*&i", "int 11"},
        {"p = a", "kind 6 type 1"},
        {"a[1] = 6", "int 6"},
        {"p[1]", "int 6"},
        {"*(p + 1) + 1", "int 7"},
        {"&i - &i", "int 0"},
        {"str = \"hello\"", "kind 6 type 3"},
        {"str[1]", "char 101"},
        {"*str", "char 104"},
        {"*(str + 4)", "char 111"},
        {"&5", "parse: Incorrect use of address/reference operator"},
        {"&(i+1)", "compile: Cannot take address of a constant"},
        {"&a", "kind 6 type 7"},
    });
}

// Arguments convert to the declared types: add(2.9, 1) is 2 + 1 = 3, add(add(1,2), half(8)) is 3 +
// 4 = 7, and with i = 11 from the previous test set... rather i = 5 here, add(i, i) * 2 gives 20.
TEST_F(InterpAccess, NativeCalls) {
    Check({
        {"add(1,2)", "int 3"},
        {"add(1)", "int 101"},   // the optional argument's default
        {"add(1,)", "int 101"},  // an empty argument takes the default too
        {"add(,1)", "compile: Incorrectly used empty function argument"},
        {"add(1,2,3)", "compile: Function called with too many arguments"},
        {"half()", "compile: Wrong number of function arguments"},
        {"add(2.9, 1)", "int 3"},     // float to int truncates
        {"half(3)", "float 1.5"},     // int to float
        {"half('A')", "float 32.5"},  // char to float
        {"half(s)", "compile: Incorrect type of argument for function"},
        {"len(\"four\")", "int 4"},
        {"len(0)", "int -1"},  // an int passes as an address
        {"len(2.5)", "compile: Function argument cannot be converted"},
        {"len(s)", "compile: Incorrect type of argument for function"},
        {"i = add(i, i) * 2", "int 20"},
        {"add(add(1,2), half(8))", "int 7"},
        {"add(1,2) = 5", "exec: Attempted assignment from unassigned data"},
        {"f(1)", "compile: Expecting a function"},
        {"add[0]", "compile: Array symbol name unresolved or of wrong type"},
    });
    // Eval keeps the full message text, which for len(s) holds a detail line beyond the shown
    // error.
    EvalResult r = Eval("len(s)", table_);
    EXPECT_NE(r.messages.find("cannot convert structure to a pointer"), std::string::npos);
}

}  // namespace
}  // namespace interp_test
