// Constant arrays read from a statement stream: brace lists of values evaluated at read time.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "interp/diag.h"
#include "interp/lang.h"
#include "interp/parse.h"

namespace interp {

namespace {

// Last error code from ReadCArray or ReadField. It is reset to CA_OK at the start of each
// ReadCArray and read back through CAErrorNumber.
int g_caError = 0;
// Free list of CArray nodes shared by NewNode and FreeCArray. Nodes are only ever moved onto this
// list, never handed back to the heap.
CArray* g_free = nullptr;

// Indexed by the CA_ error numbers. CAErrString accepts 0 through CA_NO_QUOTE, so this table must
// keep the enum's order and end at that entry.
const char* const kCArrayErrors[] = {
    "No error",
    "Parse failed for an array field",
    "Cannot resolve symbol in array field",
    "Cannot compile array field expression",
    "Compound type not allowed in constant array",
    "Invalid data type for constant array field",
    "Data field symbol exceeds maximum length",
    "End of stream encountered while parsing constant array",
    "Empty input stream",
    "Cannot find starting brace",
    "Constant array terminated after beginning brace",
    "Constant sub-array of constant array is empty",
    "Empty field in constant array",
    "Bad delimiter after constant array field",
    "Cannot find final closing quote for string",
};

// Takes a node from the free list. When the list is empty it first allocates a zeroed block of
// 1000 nodes and threads all of them onto the list, so block[0] is handed out first. Each node is
// reset to all-zero before its kind is set.
CArray* NewNode(int kind) {
    if (g_free == nullptr) {
        CArray* block = static_cast<CArray*>(calloc(1000, sizeof(CArray)));
        if (block == nullptr) InterpFault("malloc failed in NewCArray()");
        for (int i = 999; i >= 0; --i) {
            block[i].next = g_free;
            g_free = &block[i];
        }
    }
    CArray* n = g_free;
    g_free = n->next;
    *n = CArray{};
    n->kind = kind;
    return n;
}

// Code 8 counts as white space here too. ReadField also treats it like a newline when it counts
// lines.
bool White(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 8; }

// A cursor over the stream's unread text that asks for further lines when it runs out.
struct Reader {
    InputStream* s;
    // Returns true while unread text remains; otherwise it reads one more line from the stream and
    // reports whether that produced text. False means the stream is exhausted.
    bool More() {
        if (s->readPos < s->endPos) return true;
        return ReadLineFromStream(s) > 0 && s->readPos < s->endPos;
    }
    // At end of stream this returns '\0'. That matches neither '{', '}' nor ',', so callers fall
    // into their error branches.
    char Peek() { return More() ? s->line[s->readPos] : '\0'; }
    void Skip() {
        while (More() && White(s->line[s->readPos])) {
            if (s->line[s->readPos] == '\n') ++s->statementLine;
            ++s->readPos;
        }
    }
};

// Records the error and returns false, so callers can write "return Fail(...)".
bool Fail(int error) {
    g_caError = error;
    return false;
}

// One field up to "," or "}" outside brackets, evaluated.
bool ReadField(Reader& r, SymbolTable* table, CArray** tail) {
    // Text of the field as it will be parsed. depth counts open parentheses and brackets, so a
    // comma inside a call or an index does not end the field; braces are not counted.
    std::string field;
    int depth = 0;
    for (;;) {
        if (!r.More()) return Fail(CA_END_OF_STREAM);
        char c = r.s->line[r.s->readPos];
        // The delimiter is left unread; ReadCArray consumes it.
        if (depth == 0 && (c == ',' || c == '}')) break;
        // A quoted literal is copied verbatim with its quotes. A backslash copies the following
        // character unconditionally, so an escaped quote does not end it. A newline before the
        // closing quote fails with CA_NO_QUOTE.
        if (c == '"' || c == '\'') {
            char q = c;
            field += c;
            ++r.s->readPos;
            for (;;) {
                if (!r.More()) return Fail(CA_NO_QUOTE);
                char d = r.s->line[r.s->readPos++];
                field += d;
                if (d == '\\' && r.More()) {
                    field += r.s->line[r.s->readPos++];
                    continue;
                }
                if (d == q) break;
                if (d == '\n') return Fail(CA_NO_QUOTE);
            }
        } else {
            if (c == '(' || c == '[')
                ++depth;
            else if (c == ')' || c == ']')
                --depth;
            // Newlines and code 8 are dropped from the field text but still advance the statement
            // line count.
            if (c == '\n' || c == 8)
                ++r.s->statementLine;
            else
                field += c;
            ++r.s->readPos;
        }
        // Caps a field at 1024 characters, counting quoted text.
        if (field.size() >= 1024) return Fail(CA_FIELD_LENGTH);
    }
    // ParseString needs a NUL-terminated buffer.
    std::vector<char> buf(field.begin(), field.end());
    buf.push_back('\0');
    ExecStackItem* items = ParseString(buf.data());
    if (items == nullptr) return Fail(CA_PARSE);
    if (ResolveSymbols(items, table) != 0) return Fail(CA_RESOLVE);
    CompiledCode* code = CompileExecStack(items);
    if (code == nullptr) return Fail(CA_COMPILE);
    // The field is compiled into the static record and then copied. The copy takes over the
    // record's lists, so FreeCompile(copy) releases everything the field compiled.
    CompiledCode* copy = CopyCompile(code);
    ExecReturn* ret = ExecuteCode(copy);
    // The result is copied out before the code is freed.
    ExecReturn v = ret != nullptr ? *ret : ExecReturn{};
    FreeCompile(copy);
    if (ret == nullptr) return Fail(CA_OK);
    CArray* n;
    // Kinds 3–6 become an address node (kind 3). For kind 3 with a known array, the size is count
    // times element size; for example 10 elements of 8 bytes gives 80. For kind 5 the size is the
    // structure's size. Otherwise the size stays 0.
    if (v.kind >= 3 && v.kind <= 6) {
        n = NewNode(3);
        n->value = v.value;
        if (v.kind == 3 && v.extra.p != nullptr) {
            const ArrayDef* ad = static_cast<const ArrayDef*>(v.extra.p);
            if (ad->count > 0) n->size = static_cast<int64_t>(ad->count) * ArrayElementSize(ad);
        } else if (v.kind == 5 && v.extra.p != nullptr) {
            n->size = static_cast<const StructDef*>(v.extra.p)->size;
        }
    } else if (v.kind == 1 || v.kind == 2) {
        if (v.type == VT_INT)
            n = NewNode(1);
        else if (v.type == VT_FLOAT)
            n = NewNode(2);
        else
            return Fail(CA_TYPE);
        n->value = v.value;
    } else {
        return Fail(CA_COMPOUND);
    }
    (*tail)->next = n;
    *tail = n;
    return true;
}

}  // namespace

// Parses a braced list, possibly nested, into one flat chain. Each '{' gives a start node (kind
// 0), each field gives a value node, and each '}' gives an end node (-1). SetCArraySize then
// writes every list's entry count into its start node. For example, {1,{2,3}} becomes start, 1,
// start, 2, 3, end, end, with counts 2 and 2. The third parameter is unused.
CArray* ReadCArray(InputStream* stream, SymbolTable* table, void*) {
    g_caError = CA_OK;
    if (stream == nullptr) {
        g_caError = CA_EMPTY_STREAM;
        return nullptr;
    }
    Reader r{stream};
    r.Skip();
    if (!r.More()) {
        g_caError = CA_EMPTY_STREAM;
        return nullptr;
    }
    if (r.Peek() != '{') {
        g_caError = CA_NO_BRACE;
        return nullptr;
    }
    // Consumes the opening brace.
    ++stream->readPos;
    r.Skip();
    // Head of the chain. The failed lambda returns every node allocated so far to the free list.
    CArray* first = NewNode(0);
    CArray* tail = first;
    auto failed = [&]() {
        FreeCArray(first);
        return static_cast<CArray*>(nullptr);
    };
    if (!r.More()) {
        g_caError = CA_ENDS_AFTER_BRACE;
        return failed();
    }
    // Number of lists still open; the outer brace makes it 1.
    int depth = 1;
    for (;;) {
        // Each further '{' opens a nested list with its own start node.
        while (r.Peek() == '{') {
            ++stream->readPos;
            r.Skip();
            if (!r.More()) {
                g_caError = CA_EMPTY_SUBARRAY;
                return failed();
            }
            ++depth;
            CArray* n = NewNode(0);
            tail->next = n;
            tail = n;
        }
        if (!ReadField(r, table, &tail)) return failed();
        // After a field, any run of closing braces appends one end node each, and a comma moves on
        // to the next field.
        for (;;) {
            char c = r.Peek();
            if (c == '}') {
                ++stream->readPos;
                CArray* end = NewNode(-1);
                tail->next = end;
                tail = end;
                // The outermost list is closed: counts are filled in, trailing white space is
                // skipped, and the stream is left just after the brace.
                if (--depth == 0) {
                    SetCArraySize(first);
                    r.Skip();
                    return first;
                }
                r.Skip();
                if (!r.More()) return failed();
                continue;
            }
            if (c == ',') {
                ++stream->readPos;
                r.Skip();
                if (!r.More()) {
                    g_caError = CA_EMPTY_FIELD;
                    return failed();
                }
                break;
            }
            g_caError = CA_BAD_DELIMITER;
            return failed();
        }
    }
}

// Returns the whole chain, from first to its last node, to the free list. A null argument does
// nothing.
void FreeCArray(CArray* first) {
    while (first != nullptr) {
        CArray* next = first->next;
        first->next = g_free;
        g_free = first;
        first = next;
    }
}

int CAErrorNumber() { return g_caError; }

const char* CAErrString(int n) { return n >= 0 && n <= CA_NO_QUOTE ? kCArrayErrors[n] : "Bad Error Number"; }

// Counts the entries between this start node and its matching end node. A nested list counts as
// one entry; the recursive call returns that list's end node, so the walk resumes after it.
// Returns this list's end node, or null if start is not a start node or no end node follows.
CArray* SetCArraySize(CArray* start) {
    if (start == nullptr || start->kind != 0) return nullptr;
    int64_t count = 0;
    for (CArray* n = start->next; n != nullptr; n = n->next) {
        if (n->kind == -1) {
            start->value.i = count;
            return n;
        }
        ++count;
        if (n->kind == 0) {
            n = SetCArraySize(n);
            if (n == nullptr) return nullptr;
        }
    }
    return nullptr;
}

}  // namespace interp
