// Control-flow code blocks: running a block list and passing break and return outwards.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "interp/builtins.h"
#include "interp/diag.h"
#include "interp/exec.h"
#include "interp/lang.h"
#include "interp/parse.h"

namespace interp {

namespace {

// Shared result object handed out by Done(); each call to Done() resets it, so a pointer from an
// earlier call sees the reset too.
ExecReturn g_done;  // the result of a taken branch with nothing in it

// A run that fails because the script asked to end says nothing.
#define RUN_ERROR(...)                                       \
    do {                                                     \
        if (!ScriptExitRequested()) ErrorPrint(__VA_ARGS__); \
    } while (0)

// Returns the shared g_done after clearing it to a default ExecReturn, so its status is zero and
// callers treat it as normal completion.
ExecReturn* Done() {
    g_done = ExecReturn{};
    return &g_done;
}

// A test result counts as true when its value.i field is nonzero; if, for and while tests all go
// through this.
bool IsTrue(const ExecReturn* r) { return r->value.i != 0; }  // the 8 bytes, as recorded

// An if / else if / else chain starting at b.
ExecReturn* RunChain(CodeBlock* b, bool* failed) {
    *failed = false;
    // A null code pointer marks an else link, which has no test and always runs its body.
    if (b->code != nullptr) {
        ExecReturn* t = ExecuteCode(b->code);
        // A null result from ExecuteCode means the test itself failed; this is reported as a
        // failure, not as a false test.
        if (t == nullptr) {
            RUN_ERROR("in if-elseif-else codeblock");
            *failed = true;
            return nullptr;
        }
        // A false test moves down the else link; each link is handled by the same rules
        // recursively.
        if (!IsTrue(t)) {
            // With no else link, a false chain returns nullptr without setting failed;
            // ExecuteBlock reads that as "no branch taken" and keeps its previous result.
            if (b->elseLink == nullptr) return nullptr;
            // The failed flag set by the recursive call is passed up unchanged, so the outermost
            // ExecuteBlock sees a failure anywhere in the chain.
            ExecReturn* r = RunChain(b->elseLink, failed);
            if (*failed) RUN_ERROR("in else-elseif() block");
            return r;
        }
    }
    // A taken branch with no body still counts as taken and yields a clean, zero-status result.
    if (b->body == nullptr) return Done();
    ExecReturn* r = ExecuteBlock(b->body);
    if (r == nullptr) {
        RUN_ERROR("in if() block");
        *failed = true;
    }
    return r;
}

}  // namespace

// Allocates one zero-kind-free node with only its kind set; every other field keeps the CodeBlock
// default, and ownership passes to the caller, who releases it with FreeCodeBlocks.
CodeBlock* CreateCodeBlock(int kind) {
    CodeBlock* b = new (std::nothrow) CodeBlock();
    if (b == nullptr) InterpFault("malloc failed for AnyBlock in CompileCodeBlock()");
    b->kind = kind;
    return b;
}

// Runs the blocks linked by next in order and returns the result of the last one that produced
// one, or nullptr on any failure. A nonzero status stops the list at once and is returned so
// enclosing blocks can act on it; loops clear status 2 and stop, and pass status 3 further out.
ExecReturn* ExecuteBlock(CodeBlock* list) {
    if (list == nullptr) return nullptr;
    // Starts from a clean result so an all-empty list, or one whose if chains take no branch,
    // still returns non-null.
    ExecReturn* last = Done();
    for (CodeBlock* b = list; b != nullptr; b = b->next) {
        switch (b->kind) {
            case BK_EMPTY:
                break;
            case BK_STATEMENT: {
                ExecReturn* r = ExecuteCode(b->code);
                if (r == nullptr) {
                    RUN_ERROR("abnormal termination in codeblock");
                    return nullptr;
                }
                last = r;
                // Any nonzero status from a statement ends this list immediately; the enclosing
                // loop or caller decides what that status means.
                if (r->status != 0) return r;
                break;
            }
            case BK_IF:
            case BK_ELSEIF:
            case BK_ELSE: {
                bool failed;
                // RunChain covers the whole if / else if / else chain from this node, so the else
                // links are never visited through next.
                ExecReturn* r = RunChain(b, &failed);
                if (failed) return nullptr;
                if (r != nullptr) {
                    last = r;
                    if (r->status != 0) return r;
                }
                break;
            }
            case BK_FOR: {
                // Init statements run once, in order, before the first test; their results are
                // discarded and only failure matters.
                for (CodeBlock* s = b->init; s != nullptr; s = s->next)
                    if (ExecuteCode(s->code) == nullptr) {
                        RUN_ERROR("in for() initialization statement(s)");
                        return nullptr;
                    }
                // Each pass runs the test, then the body, then the post statements; a false test
                // leaves the loop before the body.
                for (;;) {
                    ExecReturn* t = ExecuteCode(b->code);
                    if (t == nullptr) return nullptr;
                    if (!IsTrue(t)) break;
                    if (b->body != nullptr) {
                        ExecReturn* r = ExecuteBlock(b->body);
                        if (r == nullptr) {
                            RUN_ERROR("in for() body");
                            return nullptr;
                        }
                        // Status 2 from the body stops this loop and is cleared to 0 so it goes no
                        // further out; the post statements are skipped on that pass.
                        if (r->status == 2) {
                            r->status = 0;
                            last = r;
                            break;
                        }
                        // Status 3 leaves the loop with the status kept, so every enclosing block
                        // and loop also returns it unchanged.
                        if (r->status == 3) return r;
                    }
                    // Post statements run only after a body pass that ended with status 0,
                    // including passes where there is no body.
                    for (CodeBlock* s = b->post; s != nullptr; s = s->next)
                        if (ExecuteCode(s->code) == nullptr) {
                            RUN_ERROR("in for() post statement(s)");
                            return nullptr;
                        }
                }
                // A finished loop reports a clean result, so a status the loop absorbed does not
                // stop the list it sits in.
                last = Done();
                break;
            }
            case BK_WHILE: {
                for (;;) {
                    ExecReturn* t = ExecuteCode(b->code);
                    if (t == nullptr) {
                        RUN_ERROR("in while() test");
                        return nullptr;
                    }
                    if (!IsTrue(t)) break;
                    if (b->body != nullptr) {
                        ExecReturn* r = ExecuteBlock(b->body);
                        if (r == nullptr) {
                            RUN_ERROR("in while() block");
                            return nullptr;
                        }
                        // As in the for loop, status 2 is cleared and ends only this loop, while
                        // status 3 is passed out at once.
                        if (r->status == 2) {
                            r->status = 0;
                            break;
                        }
                        if (r->status == 3) return r;
                    }
                }
                last = Done();
                break;
            }
            default:
                break;
        }
    }
    // Every path that completes the list returns a non-null result; nullptr is reserved for
    // failures and a null list.
    return last;
}

// ---- compiling blocks from statements ----

namespace {

// Details of the last compile failure, written by SetError and the compile functions and read by
// PrintBlockError; callers clear it with ClearBlockError.
BlockError g_blockError;

// Which construct was being compiled when an error was recorded; PrintBlockError picks its header
// line from this.
enum Construct {
    C_UNKNOWN = 0,
    C_FOR = 1,
    C_FOR_INIT = 2,
    C_FOR_TEST = 3,
    C_FOR_POST = 4,
    C_FOR_BODY = 5,
    C_IF_TEST = 6,
    C_IF_BODY = 7,
    C_ELSEIF_TEST = 8,
    C_ELSEIF_BODY = 9,
    C_ELSE_BODY = 10,
    C_WHILE = 11,
    C_WHILE_TEST = 12,
    C_WHILE_BODY = 13,
    C_PROTOTYPE = 14,
    C_FUNCTION = 15
};
// Why compiling failed; PrintBlockError prints a second line for values 1 to 17 only.
enum Detail {
    D_NONE = 0,
    D_PARSE = 1,
    D_RESOLVE = 2,
    D_COMPILE = 3,
    D_STREAM = 4,
    D_CARRAY = 5,
    D_NO_OPEN = 6,
    D_NO_CLOSE = 7,
    D_MISSING_SECTION = 8,
    D_EMPTY_STATEMENT = 9,
    D_TWO_TESTS = 10,
    D_OPEN_PAREN = 11,
    D_OPEN_BRACKET = 12,
    D_OPEN_QUOTE = 13,
    D_OPEN_BRACE = 14,
    D_NO_TEXT = 15,
    D_EXTRA_SECTION = 16,
    D_NO_TEST = 17,
    D_ELSEIF_ALONE = 18,
    D_ELSE_ALONE = 19,
    D_DECLARATION_REFUSED = 20,
    D_DECLARATION_FAILED = 21
};

// Reason for the last nullptr from BlockFindEOS; callers copy it into g_blockError.detail.
int g_scanDetail = 0;

// Records one error and always returns nullptr, so callers can write "return SetError(...)" or
// chain it with a comma before a cleanup call.
CodeBlock* SetError(int construct, int detail, int sub = 0, int sub2 = 0) {
    g_blockError.construct = construct;
    g_blockError.detail = detail;
    g_blockError.sub = sub;
    g_blockError.sub2 = sub2;
    return nullptr;
}

// True when [from, to) holds only parse whitespace; an empty range counts as blank.
bool Blank(const char* from, const char* to) {
    for (const char* p = from; p < to; ++p)
        if (!IsParseWhite(*p)) return false;
    return true;
}

// Parses, resolves and compiles one expression text; the code is a copy of its own.
CompiledCode* CompileText(SymbolTable* table, const std::string& text, int construct) {
    // ParseString needs a writable, NUL-terminated buffer, so the text is copied into a local
    // vector.
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    ExecStackItem* items = ParseString(buf.data());
    if (items == nullptr) {
        SetError(construct, D_PARSE, ParseErrorNumber());
        return nullptr;
    }
    if (ResolveSymbols(items, table) != 0) {
        SetError(construct, D_RESOLVE);
        return nullptr;
    }
    CompiledCode* code = CompileExecStack(items);
    if (code == nullptr) {
        SetError(construct, D_COMPILE, CompileErrorNumber());
        return nullptr;
    }
    // The copy is what the block keeps; a failed copy is recorded as an out-of-memory compile
    // error.
    CompiledCode* copy = CopyCompile(code);
    if (copy == nullptr) SetError(construct, D_COMPILE, CE_OUT_OF_MEMORY);
    return copy;
}

// Wraps compiled code in a statement node; the node takes ownership of the code.
CodeBlock* StatementBlock(CompiledCode* code) {
    CodeBlock* b = CreateCodeBlock(BK_STATEMENT);
    b->code = code;
    return b;
}

// Reads the statement that follows a construct's head; false with the stream detail.
bool ReadBody(InputStream* stream, const char* prompt) {
    // Reads the body statement that follows a construct head; the stream's state is kept as sub in
    // the error.
    PromptStream(stream, prompt);
    // Both a nonzero read result and any state other than SS_OK count as failure; the construct
    // already in g_blockError is kept for the caller to replace.
    if (ReadStatementFromStream(stream) != 0 || stream->state != SS_OK) {
        SetError(g_blockError.construct, D_STREAM, stream->state);
        return false;
    }
    return true;
}

// Compiles the body statement; a failure there becomes the given construct's.
CodeBlock* Body(SymbolTable* table, InputStream* stream, const char* prompt, int construct, bool* failed) {
    *failed = false;
    // A failed read is reported under the body construct given here, for example C_IF_BODY,
    // instead of the one in effect before.
    if (!ReadBody(stream, prompt)) {
        g_blockError.construct = construct;
        *failed = true;
        return nullptr;
    }
    // Clearing detail first lets a nullptr from CompileCodeBlock be told apart: D_NONE means
    // nothing was compiled and no error was recorded.
    g_blockError.detail = D_NONE;
    CodeBlock* body = CompileCodeBlock(table, stream);
    // Only a real error is treated as failure; a nullptr with no error leaves the body absent, and
    // the run code skips absent bodies.
    if (body == nullptr && g_blockError.detail != D_NONE) {
        g_blockError.construct = construct;
        *failed = true;
    }
    return body;
}

// A comma-separated list of statements into kind-1 blocks.
bool CompileList(SymbolTable* table, const char* from, const char* to, int construct, CodeBlock** list) {
    // Splits [from, to) on commas outside brackets and quotes, compiles each piece, and appends
    // the results to *list in order. For "i=0, j=1" it builds two statement blocks. position is
    // the 1-based section number stored in g_blockError.section when a piece fails.
    CodeBlock* tail = nullptr;
    int position = 1;
    const char* p = from;
    for (;;) {
        const char* e = p;
        int depth = 0;
        // depth counts (, [ and { together, so a comma inside any of them does not split; quoted
        // text is skipped whole.
        for (; e < to; ++e) {
            if (*e == '"' || *e == '\'') {
                const char* q = *e == '"' ? SkipString(e, 1) : SkipSString(e, 1);
                // A quote whose skip reaches or passes to ends the scan, so the rest of the range
                // becomes one piece.
                if (q >= to) break;
                e = q;
                continue;
            }
            if (*e == '(' || *e == '[' || *e == '{')
                ++depth;
            else if (*e == ')' || *e == ']' || *e == '}')
                --depth;
            else if (*e == ',' && depth == 0)
                break;
        }
        // An empty piece is an error: for "a,,b" the second piece is blank, giving
        // D_EMPTY_STATEMENT with section 2.
        if (Blank(p, e)) {
            g_blockError.section = position;
            SetError(construct, D_EMPTY_STATEMENT);
            return false;
        }
        CompiledCode* code = CompileText(table, std::string(p, static_cast<size_t>(e - p)), construct);
        if (code == nullptr) {
            g_blockError.section = position;
            return false;
        }
        CodeBlock* b = StatementBlock(code);
        if (tail != nullptr)
            tail->next = b;
        else
            *list = b;
        tail = b;
        // e reaches to only after the last piece; otherwise it points at a comma and the scan
        // resumes one character later.
        if (e >= to) return true;
        p = e + 1;
        ++position;
    }
}

}  // namespace

// Resets every field of the compile error record to its default.
void ClearBlockError() { g_blockError = BlockError{}; }
BlockError* CurrentBlockError() { return &g_blockError; }

// Returns the first comma or semicolon outside parentheses, brackets, braces and quotes, or the
// terminating NUL when there is none and all are closed. For "a(1,2);b" it returns the ';' at
// offset 6. On nullptr, g_scanDetail gives the reason.
const char* BlockFindEOS(const char* text) {
    if (text == nullptr) {
        g_scanDetail = D_NO_TEXT;
        return nullptr;
    }
    int paren = 0, bracket = 0, brace = 0;
    const char* p = text;
    // Quoted text is skipped whole with SkipString or SkipSString, so commas, semicolons and
    // brackets inside quotes are ignored.
    for (; *p; ++p) {
        if (*p == '"' || *p == '\'') {
            const char* q = *p == '"' ? SkipString(p, 1) : SkipSString(p, 1);
            // If the skip lands on the NUL the quote never closed, and the scan fails with
            // D_OPEN_QUOTE.
            if (*q == '\0') {
                g_scanDetail = D_OPEN_QUOTE;
                return nullptr;
            }
            p = q;
            continue;
        }
        switch (*p) {
            case '(':
                ++paren;
                break;
            case ')':
                // A closer with no matching opener is ignored, so counts never go below zero.
                if (paren > 0) --paren;
                break;
            case '[':
                ++bracket;
                break;
            case ']':
                if (bracket > 0) --bracket;
                break;
            case '{':
                ++brace;
                break;
            case '}':
                if (brace > 0) --brace;
                break;
            case ',':
            case ';':
                // Only separators at nesting depth zero end the statement.
                if (paren == 0 && bracket == 0 && brace == 0) return p;
                break;
            default:
                break;
        }
    }
    // At the end of the text the first still-open kind, in the order paren, bracket, brace,
    // decides the detail; with all closed the NUL itself is returned.
    if (paren > 0)
        g_scanDetail = D_OPEN_PAREN;
    else if (bracket > 0)
        g_scanDetail = D_OPEN_BRACKET;
    else if (brace > 0)
        g_scanDetail = D_OPEN_BRACE;
    else
        return p;
    return nullptr;
}

// Returns the ')' that closes the '(' at text[0], or nullptr if text does not start with '(', a
// quote is left open, or the end comes first. For "(a[1])" it returns offset 5.
const char* BlockFindEndParen(const char* text) {
    if (text == nullptr || *text != '(') return nullptr;
    int paren = 0, bracket = 0, brace = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '"' || *p == '\'') {
            const char* q = *p == '"' ? SkipString(p, 1) : SkipSString(p, 1);
            if (*q == '\0') return nullptr;
            p = q;
            continue;
        }
        switch (*p) {
            case '(':
                ++paren;
                break;
            case ')':
                // The match is refused when a bracket or brace opened inside the parentheses is
                // still open at that point.
                if (--paren == 0) return bracket == 0 && brace == 0 ? p : nullptr;
                break;
            case '[':
                ++bracket;
                break;
            case ']':
                if (bracket > 0) --bracket;
                break;
            case '{':
                ++brace;
                break;
            case '}':
                if (brace > 0) --brace;
                break;
            default:
                break;
        }
    }
    return nullptr;
}

// Compiles one plain statement from stream->statement, reading one first when the buffer is empty.
// An overlong statement (SS_LONG) is handled as a constant-array assignment read straight from the
// line buffer. The statement is flushed once its text is taken.
CodeBlock* CompileSimpleStatement(SymbolTable* table, InputStream* stream) {
    // An empty buffer in good state means the statement has not been read yet; a read ending in
    // SS_LONG goes on to the long-statement path.
    if (stream->statement[0] == '\0' && stream->state == SS_OK) {
        PromptStream(stream, "[for]");
        if (ReadStatementFromStream(stream) != 0 && stream->state != SS_LONG)
            return SetError(g_blockError.construct, D_STREAM, stream->state);
    }
    // SS_LONG leaves the text in the line buffer at readPos instead of in statement.
    if (stream->state == SS_LONG) {
        // A statement longer than the buffer: the assignment of a constant array.
        char* text = stream->line + stream->readPos;
        // TestForAssignment returns a pointer into the text, taken here as the '=' position; with
        // none the statement cannot be split, and the error uses stream sub -3.
        char* eq = TestForAssignment(text);
        if (eq == nullptr) return SetError(g_blockError.construct, D_STREAM, -3);
        std::string target(text, static_cast<size_t>(eq - text));
        while (!target.empty() && IsParseWhite(target.back())) target.pop_back();
        // readPos moves past the target and the '=' so ReadCArray starts at the initializer.
        stream->readPos += static_cast<int>(eq - text) + 1;
        // ReadCArray reads the initializer from the stream and can consume more input than the
        // current buffer.
        CArray* array = ReadCArray(stream, table);
        if (array == nullptr) return SetError(g_blockError.construct, D_CARRAY, CAErrorNumber());
        SkipWhiteSpace(stream);
        // A ';' right after the initializer is consumed when present; its absence is not an error
        // here.
        if (stream->readPos < stream->endPos && stream->line[stream->readPos] == ';') ++stream->readPos;
        // The state is reset so later reads from this stream go on normally.
        stream->state = SS_OK;
        std::vector<char> buf(target.begin(), target.end());
        buf.push_back('\0');
        ExecStackItem* items = ParseString(buf.data());
        // Walks to the last parsed item, because the constant array is appended after the target
        // expression.
        ExecStackItem* last = items;
        while (last != nullptr && last->next != nullptr) last = last->next;
        if (items == nullptr) return SetError(g_blockError.construct, D_CARRAY, CA_PARSE, ParseErrorNumber());
        // Attaches the array to the parsed target so it is compiled together with it.
        AppendCArray(last, array);
        if (ResolveSymbols(items, table) != 0) return SetError(g_blockError.construct, D_RESOLVE);
        CompiledCode* code = CompileExecStack(items);
        if (code == nullptr) return SetError(g_blockError.construct, D_COMPILE, CompileErrorNumber());
        // The constant array stays with the code: the code refers to it.
        return StatementBlock(CopyCompile(code));
    }
    // Any other bad stream state is reported with the state as sub.
    if (stream->state != SS_OK) return SetError(g_blockError.construct, D_STREAM, stream->state);
    std::string text = stream->statement;
    // The text is copied before the flush because FlushStatement reuses the statement buffer.
    FlushStatement(stream);
    CompiledCode* code = CompileText(table, text, g_blockError.construct);
    return code != nullptr ? StatementBlock(code) : nullptr;
}

// Compiles an if, else if or else head together with its body into one node. An else node has no
// test code, which RunChain reads as an always-taken branch. The else links are attached later by
// CompileBraces.
CodeBlock* CompileIfTest(SymbolTable* table, InputStream* stream) {
    bool failed;
    // An else has nothing to parse on its own line, so the statement is flushed and only the body
    // is read.
    if (stream->cls == ST_ELSE) {
        FlushStatement(stream);
        CodeBlock* b = CreateCodeBlock(BK_ELSE);
        b->body = Body(table, stream, "[else]", C_ELSE_BODY, &failed);
        if (failed) {
            FreeCodeBlocks(b);
            return nullptr;
        }
        return b;
    }
    bool elseIf = stream->cls == ST_ELSE_IF;
    int construct = elseIf ? C_ELSEIF_TEST : C_IF_TEST;
    const char* p = stream->statement;
    while (IsParseWhite(*p)) ++p;
    // The stream's class already says the statement starts with the keyword, so fixed skips are
    // used: 4 characters for "else", then 2 for "if".
    if (elseIf) {
        p += 4;
        while (IsParseWhite(*p)) ++p;
    }
    // p now points just past "if"; only whitespace may stand before the '('.
    p += 2;
    while (IsParseWhite(*p)) ++p;
    if (*p != '(') return SetError(construct, D_NO_OPEN);
    const char* close = BlockFindEndParen(p);
    if (close == nullptr) return SetError(construct, D_NO_CLOSE);
    // The test text is copied before the flush because p points into the statement buffer.
    std::string test(p + 1, static_cast<size_t>(close - p - 1));
    FlushStatement(stream);
    // An empty test such as "if ()" gives D_NO_TEST under the if or else-if test construct.
    if (Blank(test.data(), test.data() + test.size())) return SetError(construct, D_NO_TEST);
    CompiledCode* code = CompileText(table, test, construct);
    if (code == nullptr) return nullptr;
    CodeBlock* b = CreateCodeBlock(elseIf ? BK_ELSEIF : BK_IF);
    b->code = code;
    // An absent body leaves body null, which RunChain treats as a taken branch with an empty
    // result.
    b->body = Body(table, stream, "[if]", elseIf ? C_ELSEIF_BODY : C_IF_BODY, &failed);
    if (failed) {
        FreeCodeBlocks(b);
        return nullptr;
    }
    return b;
}

// Compiles "for (init; test; post) body" into one BK_FOR node holding init and post lists, test
// code and body. The text between the parentheses is split into exactly three sections with
// BlockFindEOS. Any failure frees the partly built node.
CodeBlock* CompileForLoop(SymbolTable* table, InputStream* stream) {
    const char* p = stream->statement;
    while (IsParseWhite(*p)) ++p;
    // Skips the 3 characters of "for"; the stream's class already guarantees the keyword.
    p += 3;
    while (IsParseWhite(*p)) ++p;
    if (*p != '(') return SetError(C_FOR, D_NO_OPEN);
    const char* close = BlockFindEndParen(p);
    if (close == nullptr) return SetError(C_FOR, D_NO_CLOSE);
    std::string inner(p + 1, static_cast<size_t>(close - p - 1));
    FlushStatement(stream);
    const char* text = inner.c_str();
    const char* end = text + inner.size();
    CodeBlock* loop = CreateCodeBlock(BK_FOR);
    // Frees the whole loop node with whatever lists and code are attached so far; used with the
    // comma operator after SetError.
    auto fail = [&]() {
        FreeCodeBlocks(loop);
        return static_cast<CodeBlock*>(nullptr);
    };

    // Initial statements, up to the first ";".
    const char* e = BlockFindEOS(text);
    // The init section may hold several comma-separated statements; scanning goes on across commas
    // until a ';' or the end.
    if (e == nullptr) return SetError(C_FOR_INIT, g_scanDetail), fail();
    const char* semi = e;
    // Steps from comma to comma; semi ends on the ';' that closes the init section or on the NUL.
    while (*semi == ',') {
        const char* n = BlockFindEOS(semi + 1);
        if (n == nullptr) return SetError(C_FOR_INIT, g_scanDetail), fail();
        semi = n;
    }
    // Reaching the end without ';' means the test and post sections are absent; an init that is
    // blank as well is reported as an empty statement.
    if (*semi != ';') return SetError(C_FOR_INIT, Blank(text, semi) ? D_EMPTY_STATEMENT : D_MISSING_SECTION), fail();
    // A blank init section is allowed and leaves init null.
    if (!Blank(text, semi) && !CompileList(table, text, semi, C_FOR_INIT, &loop->init)) return fail();

    // The test.
    const char* t = semi + 1;
    // The test section must end with ';' so the post section follows it.
    e = BlockFindEOS(t);
    if (e == nullptr) return SetError(C_FOR_TEST, g_scanDetail), fail();
    // A NUL means no ';' followed the test, so the post section is missing.
    if (*e == '\0') return SetError(C_FOR_TEST, D_MISSING_SECTION), fail();
    // A top-level comma would start a second test, which a loop does not allow.
    if (*e == ',') return SetError(C_FOR_TEST, D_TWO_TESTS), fail();
    if (Blank(t, e)) return SetError(C_FOR_TEST, D_NO_TEST), fail();
    loop->code = CompileText(table, std::string(t, static_cast<size_t>(e - t)), C_FOR_TEST);
    if (loop->code == nullptr) return fail();

    // Post statements, the rest.
    const char* post = e + 1;
    // Checks that nothing past the post statements is split off by another top-level ';'.
    const char* more = BlockFindEOS(post);
    if (more != nullptr) {
        const char* q = more;
        while (*q == ',') q = BlockFindEOS(q + 1) != nullptr ? BlockFindEOS(q + 1) : end;
        if (*q == ';') return SetError(C_FOR_POST, D_EXTRA_SECTION), fail();
    }
    // A blank post section is allowed and leaves post null; otherwise each statement is compiled
    // as in the init list.
    if (!Blank(post, end) && !CompileList(table, post, end, C_FOR_POST, &loop->post)) return fail();

    bool failed;
    loop->body = Body(table, stream, "[for]", C_FOR_BODY, &failed);
    if (failed) return fail();
    // A body that is a single empty block is dropped, so ExecuteBlock skips the body call and runs
    // the post statements directly.
    if (loop->body != nullptr && loop->body->kind == BK_EMPTY && loop->body->next == nullptr) {
        FreeCodeBlocks(loop->body);
        loop->body = nullptr;
    }
    return loop;
}

// Compiles "while (test) body" into a BK_WHILE node, using the same head parsing as if and the
// same empty-body handling as for.
CodeBlock* CompileWhileLoop(SymbolTable* table, InputStream* stream) {
    const char* p = stream->statement;
    while (IsParseWhite(*p)) ++p;
    // Skips the 5 characters of "while"; the stream's class already guarantees the keyword.
    p += 5;
    while (IsParseWhite(*p)) ++p;
    if (*p != '(') return SetError(C_WHILE, D_NO_OPEN);
    const char* close = BlockFindEndParen(p);
    if (close == nullptr) return SetError(C_WHILE, D_NO_CLOSE);
    std::string test(p + 1, static_cast<size_t>(close - p - 1));
    FlushStatement(stream);
    if (Blank(test.data(), test.data() + test.size())) return SetError(C_WHILE_TEST, D_NO_TEST);
    CodeBlock* loop = CreateCodeBlock(BK_WHILE);
    loop->code = CompileText(table, test, C_WHILE_TEST);
    if (loop->code == nullptr) {
        FreeCodeBlocks(loop);
        return nullptr;
    }
    bool failed;
    loop->body = Body(table, stream, "[while]", C_WHILE_BODY, &failed);
    if (failed) {
        FreeCodeBlocks(loop);
        return nullptr;
    }
    // As with for, a lone empty body is removed so the run loop only repeats the test.
    if (loop->body != nullptr && loop->body->kind == BK_EMPTY && loop->body->next == nullptr) {
        FreeCodeBlocks(loop->body);
        loop->body = nullptr;
    }
    return loop;
}

namespace {

// Declaration error numbers listed here are reported as refused; all others are reported as
// failed.
bool IsRefusedDeclaration(int e) { return e == 12 || e == 13 || e == 16 || e == 17 || e == 38; }

// "{" ... "}": declarations are carried out now, statements become the list.
CodeBlock* CompileBraces(SymbolTable* table, InputStream* stream) {
    // Reads statements until the closing brace and returns them as one next-linked list.
    // Declarations are carried out by ParseDeclarations at compile time and add no block. else and
    // else if statements hang off the preceding if through elseLink instead of joining the list.
    FlushStatement(stream);
    CodeBlock* first = nullptr;
    CodeBlock* last = nullptr;
    // lastIf is the chain node whose elseLink is still free: an if or else if just added; any
    // other statement or an else clears it.
    CodeBlock* lastIf = nullptr;
    bool declared = false;
    auto fail = [&]() {
        FreeCodeBlocks(first);
        return static_cast<CodeBlock*>(nullptr);
    };
    for (;;) {
        PromptStream(stream, "[block]");
        // An overlong statement is not an error here; it falls through to CompileCodeBlock, which
        // handles SS_LONG.
        if (ReadStatementFromStream(stream) != 0 || stream->state != SS_OK) {
            if (stream->state != SS_LONG) return SetError(g_blockError.construct, D_STREAM, stream->state), fail();
        }
        // The closing brace ends the block and is consumed, so the caller does not see it again.
        if (stream->state == SS_OK && stream->cls == ST_CLOSE_BRACE) {
            FlushStatement(stream);
            break;
        }
        if (stream->state == SS_OK && stream->cls == ST_EMPTY) {
            FlushStatement(stream);
            continue;
        }
        if (stream->state == SS_OK && stream->cls == ST_STATEMENT) {
            // ParseDeclarations returns 0 when it carried out a declaration, -2 when the statement
            // is not one, and another value on error.
            int code = ParseDeclarations(table, stream);
            if (code == 0) {
                declared = true;
                continue;
            }
            // Only -2 falls through to compiling the statement as code.
            if (code != -2) {
                int e = DeclareErrorNumber();
                SetError(g_blockError.construct, IsRefusedDeclaration(e) ? D_DECLARATION_REFUSED : D_DECLARATION_FAILED,
                         code, e);
                return fail();
            }
        }
        // Cleared so a nullptr from CompileCodeBlock with no recorded error can be skipped instead
        // of ending the block.
        g_blockError.detail = D_NONE;
        int cls = stream->cls;
        CodeBlock* b = CompileCodeBlock(table, stream);
        if (b == nullptr) {
            // A statement that compiled to nothing without an error is left out of the list.
            if (g_blockError.detail == D_NONE) continue;
            return fail();
        }
        // The class is saved before compiling because compiling reads on and changes stream->cls.
        if (cls == ST_ELSE_IF || cls == ST_ELSE) {
            if (lastIf == nullptr) {
                FreeCodeBlocks(b);
                SetError(g_blockError.construct, cls == ST_ELSE_IF ? D_ELSEIF_ALONE : D_ELSE_ALONE);
                return fail();
            }
            // The new node becomes the else branch of the open if or else if, never part of the
            // main list.
            lastIf->elseLink = b;
            // An else if keeps the chain open for a later else; an else ends it.
            lastIf = cls == ST_ELSE_IF ? b : nullptr;
            continue;
        }
        if (last != nullptr)
            last->next = b;
        else
            first = b;
        last = b;
        while (last->next != nullptr) last = last->next;
        // Only an if node can start a chain; an inner block that begins with an if does not.
        lastIf = b->kind == BK_IF ? b : nullptr;
    }
    // Empty braces, or braces holding only declarations, are an empty block.
    if (first == nullptr) {
        (void)declared;
        return CreateCodeBlock(BK_EMPTY);
    }
    return first;
}

}  // namespace

// Compiles the statement already read into stream, choosing a compiler from stream->cls. It is
// called by the loop and if compilers for their bodies and by CompileBraces for each statement, so
// nesting is handled by recursion.
CodeBlock* CompileCodeBlock(SymbolTable* table, InputStream* stream) {
    switch (stream->cls) {
        case ST_EMPTY:
            FlushStatement(stream);
            return CreateCodeBlock(BK_EMPTY);
        case ST_OPEN_BRACE:
            return CompileBraces(table, stream);
        case ST_IF:
        case ST_ELSE_IF:
        case ST_ELSE:
            return CompileIfTest(table, stream);
        case ST_FOR:
            return CompileForLoop(table, stream);
        case ST_WHILE:
            return CompileWhileLoop(table, stream);
        case ST_STATEMENT:
            return CompileSimpleStatement(table, stream);
        // Other classes yield nullptr without recording an error; callers that cleared detail
        // beforehand take this as "nothing compiled".
        default:
            return nullptr;
    }
}

// Compiles a function: parses the prototype from the current statement, reads the '{' that must
// follow, compiles the body against the function's local symbol table, and stores it in the frame.
// On any failure after the prototype the new function symbol is destroyed.
_Symbol* CompileSubroutine(SymbolTable* table, InputStream* stream) {
    // The prototype text starts at prototypeStart; an offset outside the statement gives an empty
    // prototype, which the prototype parser then has to reject.
    std::string proto =
        stream->prototypeStart >= 0 && stream->prototypeStart <= static_cast<int>(strlen(stream->statement))
            ? std::string(stream->statement + stream->prototypeStart)
            : std::string();
    // The start line is taken before the flush so errors can name where the definition began.
    int line = stream->startLine;
    FlushStatement(stream);
    std::vector<char> buf(proto.begin(), proto.end());
    buf.push_back('\0');
    char* cursor = buf.data();
    // ParseSubroutinePrototype advances cursor through the writable local copy and returns the
    // function symbol, or nullptr on failure.
    _Symbol* f = ParseSubroutinePrototype(table, &cursor);
    if (f == nullptr) {
        SetError(C_PROTOTYPE, D_NONE);
        g_blockError.line = line;
        return nullptr;
    }
    std::string name = f->name;
    FunctionFrame* frame = SymbolFrame(f);
    // The body must be a brace block; anything else, or a bad read, discards the function without
    // recording a block error.
    if (ReadStatementFromStream(stream) != 0 || stream->state != SS_OK || stream->cls != ST_OPEN_BRACE) {
        DestroySymbol(table, name.c_str(), SK_FUNC);
        return nullptr;
    }
    // Cleared so an error recorded while compiling the body is reported alone.
    ClearBlockError();
    // Body symbols resolve against the frame's local table, not the table the function was
    // declared in.
    CodeBlock* body = CompileCodeBlock(frame->local, stream);
    if (body == nullptr) {
        g_blockError.construct = C_FUNCTION;
        g_blockError.line = line;
        PrintBlockError(stderr);
        DestroySymbol(table, name.c_str(), SK_FUNC);
        return nullptr;
    }
    // Any body already in the frame is freed and replaced; FreeCodeBlocks does nothing for null.
    FreeCodeBlocks(frame->body);
    frame->body = body;
    return f;
}

// Prints the recorded error as a header line chosen by construct and, for details 1 to 17, a
// second line giving the cause. The while constructs share the for messages. An unknown construct
// prints only a generic header.
void PrintBlockError(FILE* out) {
    const BlockError& e = g_blockError;
    switch (e.construct) {
        case C_FOR:
        case C_WHILE:
            Fprintf(out, " *** Error \"for\" loop definition error\n");
            if (e.detail == D_NO_OPEN)
                Fprintf(out, "       missing left parenthesis\n");
            else if (e.detail == D_NO_CLOSE)
                Fprintf(out, "       missing closing right parenthesis\n");
            break;
        case C_FOR_INIT:
            Fprintf(out, " *** Error while reading 'for' initialization statement %d\n", e.section);
            break;
        case C_FOR_TEST:
        case C_WHILE_TEST:
            Fprintf(out, " *** Error while reading 'for' test statement\n");
            break;
        case C_FOR_POST:
            Fprintf(out, " *** Error while reading 'for' post statement %d\n", e.section);
            break;
        case C_FOR_BODY:
        case C_WHILE_BODY:
            Fprintf(out, " *** Error while reading 'for' body statement\n");
            break;
        case C_IF_TEST:
            Fprintf(out, " *** Error while reading 'if' statement\n");
            break;
        case C_IF_BODY:
            Fprintf(out, " *** Error while reading 'if' body statement\n");
            break;
        case C_ELSEIF_TEST:
            Fprintf(out, " *** Error while reading 'else if' statement\n");
            break;
        case C_ELSEIF_BODY:
            Fprintf(out, " *** Error while reading 'else if' body statement\n");
            break;
        case C_ELSE_BODY:
            Fprintf(out, " *** Error while reading 'else' body statement\n");
            break;
        case C_PROTOTYPE:
            Fprintf(out, " *** Error while compiling function prototype, last read line %d\n", e.line);
            break;
        case C_FUNCTION:
            Fprintf(out, " *** Error while compiling function definition, last read line %d\n", e.line);
            break;
        default:
            Fprintf(out, " *** Error Unknown error in code block\n");
            return;
    }
    // Details after D_NO_TEST, the declaration and lone-else cases, and D_NONE get no second line.
    if (e.detail == D_NONE || e.detail > D_NO_TEST) return;
    Fprintf(out, "       ");
    switch (e.detail) {
        case D_PARSE:
            Fprintf(out, "     Parse: %s\n", ParseErrString(e.sub));
            break;
        case D_RESOLVE:
            Fprintf(out, "     cannot resolve symbols in expression\n");
            break;
        case D_COMPILE:
            Fprintf(out, "     Compile: %s\n", CompileErrorString(e.sub));
            break;
        case D_STREAM:
            Fprintf(out, "     Stream Error: ");
            // Negative subs are the stream codes named below; a positive sub is printed as a read
            // error number.
            if (e.sub == -3)
                Fprintf(out, "Cannot find ending semicolon\n");
            else if (e.sub == -2)
                Fprintf(out, "Cannot find end of expression\n");
            else if (e.sub == -1)
                Fprintf(out, "Unexpected end of data reached\n");
            else if (e.sub != 0)
                Fprintf(out, "Read error on input stream (%d)\n", e.sub);
            break;
        case D_CARRAY:
            Fprintf(out, "     Initialization error: %s\n", CAErrString(e.sub));
            if (e.sub == CA_PARSE)
                Fprintf(out, "     Parse: %s\n", ParseErrString(e.sub2));
            else if (e.sub == CA_COMPILE)
                Fprintf(out, "     Compile: %s\n", CompileErrorString(e.sub2));
            break;
        case D_NO_OPEN:
            Fprintf(out, "     Missing left parenthesis '('\n");
            break;
        case D_NO_CLOSE:
            Fprintf(out, "     Missing right parenthesis ')'\n");
            break;
        case D_MISSING_SECTION:
            Fprintf(out, "     missing section in 'for(...)'\n");
            break;
        case D_EMPTY_STATEMENT:
            Fprintf(out, "     extra comma or empty statement\n");
            break;
        case D_TWO_TESTS:
            Fprintf(out, "     more than one logical test in 'for','while' or 'if'\n");
            break;
        case D_OPEN_PAREN:
            Fprintf(out, "     missing closing right parenthesis ')'\n");
            break;
        case D_OPEN_BRACKET:
            Fprintf(out, "     missing closing right bracket ']'\n");
            break;
        case D_OPEN_QUOTE:
            Fprintf(out, "     single quote not closed\n");
            break;
        case D_OPEN_BRACE:
            Fprintf(out, "     missing closing right brace '}'\n");
            break;
        case D_NO_TEXT:
            Fprintf(out, "     internal error - bad argument to system call\n");
            break;
        case D_EXTRA_SECTION:
            Fprintf(out, "     additional section in 'for(...)' construct\n");
            break;
        case D_NO_TEST:
            Fprintf(out, "     missing logical test statement in 'for','while' or 'if'\n");
            break;
        default:
            break;
    }
}

// Frees a next-linked list and, recursively, each node's code, body, else chain, init and post
// lists; every node owns all five, so none may be shared between nodes.
void FreeCodeBlocks(CodeBlock* list) {
    while (list != nullptr) {
        CodeBlock* next = list->next;
        FreeCompile(list->code);
        FreeCodeBlocks(list->body);
        FreeCodeBlocks(list->elseLink);
        FreeCodeBlocks(list->init);
        FreeCodeBlocks(list->post);
        delete list;
        list = next;
    }
}

}  // namespace interp
