// The read-eval loop: statements are read from a stream and carried out at once; declarations
// make symbols with storage and run their initialisers, constructs compile to blocks and run.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "interp/builtins.h"
#include "interp/diag.h"
#include "interp/lang.h"
#include "interp/parse.h"

namespace interp {

namespace {

bool White(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 8; }

// Storage of a declared array or structure.
bool GiveStorage(_Symbol* s) {
    // A SK_DBPOINTER symbol becomes a plain SK_POINTER first. Pointers are neither arrays nor
    // structures, so they leave through the final else with no storage and a true result.
    if (s->kind == SK_DBPOINTER) s->kind = SK_POINTER;
    void* block = nullptr;
    // The release function must match the allocator. It starts as free for the calloc paths and is
    // replaced by freeObj whenever the structure's overloads supply newObj.
    void (*release)(void*) = free;
    if (s->kind == SK_ARRAY) {
        const ArrayDef* ad = s->adef;
        if (ad == nullptr || ad->count < 1) return true;  // an open array gets its storage later
        const _Symbol& el = ad->element;
        // Only an array whose element is a structure with overloads can use newObj. Any other
        // array gets one zeroed calloc block of s->size bytes.
        Overloads* ov = el.vtype == VT_STRUCT && el.sdef != nullptr ? el.sdef->overloads : nullptr;
        if (ov != nullptr && ov->newObj != nullptr) {
            // The array passes its element count and 0 to newObj, where a lone structure passes 1
            // and 1.
            block = ov->newObj(el.sdef, ad->count, 0);
            release = ov->freeObj;
        } else if (s->size > 0) {
            block = calloc(1, static_cast<size_t>(s->size));
        }
    } else if (s->kind == SK_STRUCT) {
        Overloads* ov = s->sdef != nullptr ? s->sdef->overloads : nullptr;
        if (ov != nullptr && ov->newObj != nullptr) {
            block = ov->newObj(s->sdef, 1, 1);
            release = ov->freeObj;
        } else if (s->size > 0) {
            block = calloc(1, static_cast<size_t>(s->size));
        }
    } else {
        return true;
    }
    // ParseDeclarations turns this false into -6, the same code a failed symbol resolution of an
    // initialiser gives.
    if (block == nullptr) {
        ErrorPrint("malloc failed in ParseDeclarations()");
        return false;
    }
    // The block goes both into value.p and to SetSymbolStorage along with its release function. A
    // newObj block is paired with freeObj and a calloc block with free.
    s->value.p = block;
    SetSymbolStorage(s, block, release);
    return true;
}

// Runs "name = initialiser" in the table.
int Initialise(SymbolTable* table, const _Symbol* s, const std::string& init) {
    // The initialiser runs as an ordinary assignment, going through the same parse, resolve,
    // compile and execute path as any statement. For name "x" and init "3+4" the text is "x=3+4".
    std::string text = std::string(s->name) + "=" + init;
    // ParseString takes a writable C string, so a null-terminated copy is made.
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    ExecStackItem* items = ParseString(buf.data());
    // Each stage has its own code: -5 parse, -6 resolve, -7 compile. ReadCodeBlockOnce turns these
    // into messages.
    if (items == nullptr) return -5;
    if (ResolveSymbols(items, table) != 0) return -6;
    CompiledCode* code = CompileExecStack(items);
    if (code == nullptr) return -7;
    // Only the copy of the compiled code is run and then freed.
    CompiledCode* copy = CopyCompile(code);
    // A failed execution is only reported, and not at all when an exit was requested. The function
    // still returns 0, so the declaration counts as done.
    if (ExecuteCode(copy) == nullptr && !ScriptExitRequested())
        ErrorPrint("ExecuteCode failed for declaration initialization");
    FreeCompile(copy);
    return 0;
}

// The initialiser text: up to the next "," or the end, outside quotes and brackets.
bool InitialiserEnd(const char* p, const char** end) {
    // All three bracket kinds share one depth counter, and their kinds are not matched. For
    // "f(a,b), y" the comma inside the parentheses is at depth 1, so the text stops at the comma
    // after ")".
    int depth = 0;
    for (; *p; ++p) {
        if (*p == '"' || *p == '\'') {
            // Quoted text is skipped whole, so a comma or bracket inside quotes has no effect. If
            // the skip reaches the terminator, the quote is unterminated and the initialiser is
            // refused.
            const char* q = *p == '"' ? SkipString(p, 1) : SkipSString(p, 1);
            if (*q == '\0') return false;
            p = q;
            continue;
        }
        if (*p == '(' || *p == '[' || *p == '{')
            ++depth;
        else if (*p == ')' || *p == ']' || *p == '}') {
            // A closing bracket with no opener makes the initialiser invalid at once.
            if (--depth < 0) return false;
        } else if (depth == 0 && (*p == ',' || *p == ';')) {
            // On success, *end points at the ',' or ';' that ended the initialiser, or at the
            // terminator.
            break;
        }
    }
    *end = p;
    // Brackets still open at the end of the text give false, which the caller reports as -4.
    return depth == 0;
}

// A constant array from the stream assigned to what the target text names.
int AssignLongCArray(SymbolTable* table, InputStream* stream, const std::string& target, int* caFailure) {
    // The constant array is read straight from the stream, starting at readPos. A failure sets
    // *caFailure and gives -9, which the callers map to their constant-array messages.
    CArray* array = ReadCArray(stream, table);
    if (array == nullptr) {
        *caFailure = 1;
        return -9;
    }
    std::vector<char> buf(target.begin(), target.end());
    buf.push_back('\0');
    // The target text, such as "x" or "arr[2]", is parsed on its own, and the array is then
    // appended after its last item.
    ExecStackItem* items = ParseString(buf.data());
    if (items == nullptr) {
        FreeCArray(array);
        return -5;
    }
    // This walk reads items->next, so it relies on ParseString having returned at least one item.
    ExecStackItem* last = items;
    while (last->next != nullptr) last = last->next;
    AppendCArray(last, array);
    int rc = 0;
    if (ResolveSymbols(items, table) != 0) {
        rc = -6;
    } else {
        CompiledCode* code = CompileExecStack(items);
        if (code == nullptr) {
            rc = -7;
        } else {
            CompiledCode* copy = CopyCompile(code);
            // Unlike Initialise, a failed execution is returned here as -8. Each caller decides
            // whether to report it.
            if (ExecuteCode(copy) == nullptr) rc = -8;
            FreeCompile(copy);
        }
    }
    // The array is freed on every path that gets past ParseString.
    FreeCArray(array);
    return rc;
}

// These declaration error numbers end handling of a statement outright. ReadCodeBlockOnce prints
// their text and returns -10 without trying the statement as an expression.
bool IsRefused(int e) { return e == 12 || e == 13 || e == 16 || e == 17 || e == 38; }

// Runs the pending if chain of the stream; false when it failed.
bool RunPending(InputStream* stream) {
    // The chain is detached from the stream before it runs. A failed run then leaves no pending
    // chain behind, and the chain is freed either way.
    CodeBlock* chain = stream->pendingHead;
    stream->pendingHead = stream->pendingTail = nullptr;
    if (chain == nullptr) return true;
    ExecReturn* r = ExecuteBlock(chain);
    FreeCodeBlocks(chain);
    return r != nullptr;
}

}  // namespace

// Returns 0 when the declaration is done and -1 when no statement could be read. -2 means the text
// does not start with a type, so the caller tries it as a statement. -3 means a bad object, -4 bad
// initialiser syntax, -5 to -7 initialiser parse, resolve or compile failures or -6 for storage
// failure, -8 a long initialiser without "{", and -9 a failed constant array.
int ParseDeclarations(SymbolTable* table, InputStream* stream) {
    if (table == nullptr) table = GlobalSymbolTable();
    // SS_LONG means the statement did not fit in stream->statement. Its text is then taken from
    // the line buffer between readPos and endPos, and offsets into buf map straight back onto
    // readPos.
    bool longState = stream->state == SS_LONG;
    // In SS_OK with nothing buffered, a statement is read first.
    if (stream->state == SS_OK && stream->statement[0] == '\0') {
        if (ReadStatementFromStream(stream) != 0) return -1;
    }
    if (stream->state != SS_OK && stream->state != SS_LONG) return -1;
    std::string text =
        longState ? std::string(stream->line + stream->readPos, static_cast<size_t>(stream->endPos - stream->readPos))
                  : std::string(stream->statement);
    // The declaration parsers advance cursor through this copy, so pointer differences from
    // buf.data() give the number of characters consumed.
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    char* cursor = buf.data();
    _Symbol* type = ParseDeclareType(table, &cursor);
    // The statement is left unflushed on -2, so ParseStatements can still read the same text.
    if (type == nullptr) return -2;
    char* p = cursor;
    while (White(*p)) ++p;
    // A type with no object, such as "int;", is accepted. The type is freed and the statement
    // consumed.
    if (*p == ';' || *p == '\0') {
        FreeDeclareType(type);
        if (longState) {
            // In the long state the consumed text, and a ';' right after it, are stepped over in
            // the line buffer instead of flushing the statement.
            stream->readPos += static_cast<int>(p - buf.data());
            if (stream->readPos < stream->endPos && stream->line[stream->readPos] == ';') ++stream->readPos;
            stream->state = SS_OK;
        } else {
            FlushStatement(stream);
        }
        return 0;
    }
    for (;;) {
        // Each pass declares one object, gives it storage and runs an optional "= initialiser".
        // For "int a = 1, b;" the first pass declares a and runs "a=1", and the comma brings a
        // second pass for b.
        _Symbol* s = ParseDeclareObject(table, &cursor, type);
        if (s == nullptr) {
            FreeDeclareType(type);
            return -3;
        }
        // The type is freed on every early return, as well as at the normal end.
        if (!GiveStorage(s)) {
            FreeDeclareType(type);
            return -6;
        }
        p = cursor;
        while (White(*p)) ++p;
        if (*p == '=') {
            ++p;
            while (White(*p)) ++p;
            if (longState) {
                // A constant array longer than a statement, read from the stream.
                if (*p != '{') {
                    FreeDeclareType(type);
                    FlushStatement(stream);
                    return -8;
                }
                // readPos moves to the "{" so that ReadCArray starts reading the array there.
                stream->readPos += static_cast<int>(p - buf.data());
                int caFailure = 0;
                int rc = AssignLongCArray(table, stream, s->name, &caFailure);
                // A failed execution of the array assignment is printed but not returned. As in
                // Initialise, the declaration still counts as done.
                if (rc == -8) ErrorPrint("ExecuteCode failed for declaration initialization of CArray");
                if (rc != 0 && rc != -8) {
                    FreeDeclareType(type);
                    return rc;
                }
                // This call handles only the object that owns the long array and returns right
                // after it.
                stream->state = SS_OK;
                // The declaration goes on with the next statement's text.
                FreeDeclareType(type);
                SkipWhiteSpace(stream);
                if (stream->readPos < stream->endPos && stream->line[stream->readPos] == ';') ++stream->readPos;
                return 0;
            }
            const char* end = nullptr;
            // Outside the long state, the initialiser is cut at the first ',' or ';' outside
            // quotes and brackets. For "int a = f(1,2), b;" the text run is "a=f(1,2)".
            if (!InitialiserEnd(p, &end)) {
                FreeDeclareType(type);
                return -4;
            }
            int rc = Initialise(table, s, std::string(p, static_cast<size_t>(end - p)));
            if (rc != 0) {
                FreeDeclareType(type);
                return rc;
            }
            // p now sits on the ',' or ';' that ended the initialiser, or on the terminator.
            p = const_cast<char*>(end);
        }
        // Only a comma starts another object. A ';', the end of the text or any other character
        // ends the declaration.
        if (*p == ',') {
            cursor = p + 1;
            continue;
        }
        break;
    }
    FreeDeclareType(type);
    // Long-state text came from the line buffer, so only the state is reset. Otherwise the
    // statement buffer is flushed.
    if (longState)
        stream->state = SS_OK;
    else
        FlushStatement(stream);
    return 0;
}

// Returns 0 on success. Failures return -1 for nothing to read, -2 for a long statement that is
// not an assignment, -3 for a failed constant array, and -4 to -6 for parse, resolve and compile
// failures. -7 means a failed execution.
int ParseStatements(SymbolTable* table, InputStream* stream) {
    if (table == nullptr) table = GlobalSymbolTable();
    if (stream->state == SS_OK) {
        // An empty statement such as ";" comes back with statement[0] cleared, so reading
        // continues until there is real text.
        while (stream->statement[0] == '\0') {
            if (ReadStatementFromStream(stream) != 0) return -1;
        }
        std::string text = stream->statement;
        // The statement is flushed before it is parsed, but FlushStatement keeps its first
        // character. PrintStreamError can therefore still show the text after a later failure.
        FlushStatement(stream);
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back('\0');
        ExecStackItem* items = ParseString(buf.data());
        if (items == nullptr) return -4;
        if (ResolveSymbols(items, table) != 0) return -5;
        CompiledCode* code = CompileExecStack(items);
        if (code == nullptr) return -6;
        CompiledCode* copy = CopyCompile(code);
        // The copy is freed before its result is checked. Only the null or non-null result is used
        // afterwards.
        ExecReturn* r = ExecuteCode(copy);
        FreeCompile(copy);
        if (r == nullptr) {
            if (!ScriptExitRequested()) ErrorPrint("ExecuteCode failed in ParseStatements");
            return -7;
        }
        return 0;
    }
    if (stream->state == SS_LONG) {
        // A statement too long for the buffer is only accepted as "target = {array}".
        // TestForAssignment finds the '=', and without one the result is -2.
        char* text = stream->line + stream->readPos;
        char* eq = TestForAssignment(text);
        if (eq == nullptr) return -2;
        std::string target(text, static_cast<size_t>(eq - text));
        while (!target.empty() && White(target.back())) target.pop_back();
        // readPos steps just past the '=', so the array is read from there.
        stream->readPos += static_cast<int>(eq - text) + 1;
        int caFailure = 0;
        int rc = AssignLongCArray(table, stream, target, &caFailure);
        // The array and a ';' after it are consumed, and the state returns to SS_OK whatever rc
        // is.
        SkipWhiteSpace(stream);
        if (stream->readPos < stream->endPos && stream->line[stream->readPos] == ';') ++stream->readPos;
        stream->state = SS_OK;
        // The constant-array codes are renumbered to this function's codes so that
        // ReadCodeBlockOnce's statement messages match. For example -9 becomes -3 and -5 becomes
        // -4, while -8 falls to the default as -7.
        switch (rc) {
            case 0:
                return 0;
            case -9:
                return -3;
            case -5:
                return -4;
            case -6:
                return -5;
            case -7:
                return -6;
            default:
                ErrorPrint("ExecuteCode failed in ParseStatements");
                return -7;
        }
    }
    return -1;
}

namespace {
int ReadCodeBlockOnce(SymbolTable* table, InputStream* stream);
}  // namespace

// exit and die end the run: the statement's code says so, and nothing else is reported.
int ReadCodeBlock(SymbolTable* table, InputStream* stream) {
    // An exit requested before or during the statement always gives -15. Any unfinished statement
    // text is flushed so that it is not read again.
    if (ScriptExitRequested()) return -15;
    int code = ReadCodeBlockOnce(table, stream);
    if (ScriptExitRequested()) {
        if (stream->statement[0] != '\0') FlushStatement(stream);
        return -15;
    }
    return code;
}

namespace {

// Returns 0 for a handled statement, 1 for "{" and 2 for "}". At the end of input it returns -1,
// or -14 when the pending if chain then fails. Other negative values mean an error that has
// already been reported.
int ReadCodeBlockOnce(SymbolTable* table, InputStream* stream) {
    if (table == nullptr) table = GlobalSymbolTable();
    for (;;) {
        // The prompt is reset for every statement, because ScanStatement changes it when it sees a
        // keyword.
        PromptStream(stream, "command");
        int got = ReadStatementFromStream(stream);
        // This branch handles the end of input, and any read failure that did not come from a
        // statement being too long.
        if (stream->state == SS_END || (got != 0 && stream->state != SS_LONG)) {
            // The input stopped inside a statement, for example with SS_EOF_IN_STATEMENT. A
            // pending if chain is still run before the error is printed, and its result does not
            // change the -12.
            if (stream->state != SS_END && stream->state != SS_OK) {
                // The stream stopped inside a statement.
                bool ok = RunPending(stream);
                PrintStreamError(stream);
                (void)ok;
                return -12;
            }
            // At a clean end, a pending if chain runs. Its failure gives -14 instead of -1.
            if (stream->pendingHead != nullptr) return RunPending(stream) ? -1 : -14;
            return -1;
        }
        // An if chain stays pending only while the next statement is "else if" or "else". For
        // "if(a) x=1; y=2;" the chain runs when "y=2;" is read, before y=2 itself.
        if (stream->pendingHead != nullptr &&
            !(stream->state == SS_OK && (stream->cls == ST_ELSE_IF || stream->cls == ST_ELSE))) {
            if (!RunPending(stream)) return -13;
            // After the chain has run, an empty statement or "endif" only closes it. It is
            // flushed, and the loop reads the next statement.
            if (stream->state == SS_OK && (stream->cls == ST_EMPTY || stream->cls == ST_ENDIF)) {
                FlushStatement(stream);
                continue;
            }
        }
        break;
    }
    // A long statement has no class from the scanner, so it is handled as a plain statement.
    int cls = stream->state == SS_LONG ? ST_STATEMENT : stream->cls;
    switch (cls) {
        case ST_EMPTY:
            FlushStatement(stream);
            return 0;
        // Braces are only reported to the caller as 1 and 2; nothing is executed for them here.
        case ST_OPEN_BRACE:
            FlushStatement(stream);
            return 1;
        case ST_CLOSE_BRACE:
            FlushStatement(stream);
            return 2;
        case ST_IF: {
            ClearBlockError();
            CodeBlock* b = CompileIfTest(table, stream);
            if (b == nullptr) {
                PrintBlockError(stdout);
                PrintStreamError(stream);
                return -4;
            }
            // A new if starts a fresh pending chain. It runs later, on a following non-else
            // statement, a closing else, or the end of input.
            stream->pendingHead = stream->pendingTail = b;
            return 0;
        }
        case ST_ELSE_IF:
        case ST_ELSE: {
            if (stream->pendingHead == nullptr) {
                ErrorPrint("\"else if\" or \"else\" with no beginning \"if\"");
                PrintStreamError(stream);
                FlushStatement(stream);
                return -5;
            }
            ClearBlockError();
            CodeBlock* b = CompileIfTest(table, stream);
            if (b == nullptr) {
                PrintBlockError(stdout);
                PrintStreamError(stream);
                return cls == ST_ELSE_IF ? -6 : -7;
            }
            // Each else-if or else block is linked to the current tail through elseLink and
            // becomes the new tail. A plain else completes the chain, so it runs at once.
            stream->pendingTail->elseLink = b;
            stream->pendingTail = b;
            if (cls == ST_ELSE) return RunPending(stream) ? 0 : -13;
            return 0;
        }
        case ST_FOR:
        case ST_WHILE: {
            ClearBlockError();
            // Loops are compiled, run once and freed straight away. A failure gives -3 for for and
            // -2 for while.
            CodeBlock* b = cls == ST_FOR ? CompileForLoop(table, stream) : CompileWhileLoop(table, stream);
            if (b == nullptr) {
                PrintBlockError(stdout);
                PrintStreamError(stream);
                return cls == ST_FOR ? -3 : -2;
            }
            ExecReturn* r = ExecuteBlock(b);
            FreeCodeBlocks(b);
            return r != nullptr ? 0 : -13;
        }
        case ST_DEFINE: {
            ClearBlockError();
            // A subroutine definition counts as successful whenever CompileSubroutine returns
            // non-null.
            if (CompileSubroutine(table, stream) != nullptr) return 0;
            PrintBlockError(stdout);
            PrintStreamError(stream);
            return -8;
        }
        default:
            break;
    }
    // Any other statement is tried first as a declaration, and then as an expression when
    // ParseDeclarations returns -2.
    int code = ParseDeclarations(table, stream);
    if (code == 0) return 0;
    // The declaration error number is checked for every nonzero code, -2 included. A refused
    // number therefore stops the text from being tried as a statement.
    int derr = DeclareErrorNumber();
    if (IsRefused(derr)) {
        ErrorPrint("%s", DeclareErrString(derr));
        PrintStreamError(stream);
        FlushStatement(stream);
        return -10;
    }
    // For -6 and -1 nothing more is printed here, because a storage failure has already printed
    // its own message.
    if (code != -2) {
        switch (code) {
            case -9:
                ErrorPrint("in constant array assignment: %s", CAErrString(CAErrorNumber()));
                if (CAErrorNumber() == CA_PARSE)
                    ErrorPrintA("while parsing array member: %s", ParseErrString(ParseErrorNumber()));
                if (CAErrorNumber() == CA_COMPILE)
                    ErrorPrintA("while compiling array member: %s", CompileErrorString(CompileErrorNumber()));
                break;
            case -8:
                ErrorPrint("in declaration: incomplete variable initialization statement");
                break;
            case -7:
                ErrorPrint("while compiling assignment: %s", CompileErrorString(CompileErrorNumber()));
                break;
            case -5:
                ErrorPrint("while parsing assignment: %s", ParseErrString(ParseErrorNumber()));
                break;
            case -4:
                ErrorPrint("in syntax for variable initialization");
                break;
            case -3:
                ErrorPrint("in declaration: %s", DeclareErrString(DeclareErrorNumber()));
                break;
            case -6:
            case -1:
                break;
            default:
                ErrorPrint("unknown Error");
                break;
        }
        PrintStreamError(stream);
        FlushStatement(stream);
        return -11;
    }
    // Only text that did not start with a type gets here.
    code = ParseStatements(table, stream);
    if (code == 0) return 0;
    switch (code) {
        case -6:
            ErrorPrint("while compiling expression: %s", CompileErrorString(CompileErrorNumber()));
            break;
        case -4:
            ErrorPrint("while parsing expression: %s", ParseErrString(ParseErrorNumber()));
            break;
        case -3:
            ErrorPrint("constant Array Error:%s", CAErrString(CAErrorNumber()));
            if (CAErrorNumber() == CA_PARSE)
                ErrorPrintA("could not parse some array member: %s", ParseErrString(ParseErrorNumber()));
            if (CAErrorNumber() == CA_COMPILE)
                ErrorPrintA("could not compile some array member: %s", CompileErrorString(CompileErrorNumber()));
            break;
        case -2:
            ErrorPrint("in syntax: statement too long");
            break;
        case -5:
        case -1:
            break;
        default:
            // For a failed execution, the user error string comes first if one is set, then the
            // execution error text, and finally "unknown Error". Nothing is printed while an exit
            // is pending.
            if (ScriptExitRequested()) break;
            if (ExecUserErrno() != 0 && ExecUserErrstring() != nullptr)
                ErrorPrint("%s", ExecUserErrstring());
            else
                ErrorPrint("%s", ExecErrorNumber() != 0 ? ExecErrString(ExecErrorNumber()) : "unknown Error");
            break;
    }
    // The location is not printed once an exit has been requested, but the statement is still
    // flushed.
    if (!ScriptExitRequested()) PrintStreamError(stream);
    FlushStatement(stream);
    return -12;
}

}  // namespace

}  // namespace interp
