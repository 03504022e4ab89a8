// Input streams: lines in (comments, includes, continuations), classified statements out.
#include "interp/stream.h"

#include <cstring>
#include <new>

#include "interp/diag.h"
#include "interp/lib/syslib.h"

namespace interp {

namespace {

// The white-space set matches the one the statement code uses for declarations.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 8; }
// Used to tell the keyword "else" from a longer name that starts with it, such as "elsewhere".
bool IsIdent(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Counts the backslashes just before p, going back no further than begin. An odd count means the
// character is escaped: one backslash before a quote escapes it, two do not.
bool Escaped(const char* begin, const char* p) {
    int n = 0;
    for (const char* q = p - 1; q >= begin && *q == '\\'; --q) ++n;
    return n % 2 == 1;
}

// Reads one byte at a time with cp_read, so no byte after the newline is taken from the
// descriptor. It stops at a newline, at size-1 bytes or when a read fails, and returns nullptr
// only when no byte was read.
char* DescriptorLine(char* buffer, int size, void* arg) {
    int fd = *static_cast<int*>(arg);
    int n = 0;
    while (n < size - 1) {
        char c;
        if (cp_read(fd, &c, 1, 0) != 1) break;
        buffer[n++] = c;
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return n > 0 ? buffer : nullptr;
}

// Returns nullptr when allocation fails. A fd of -1 means no descriptor and a prototypeStart of -1
// means no prototype. The operation pointers are set to the functions of this file.
InputStream* NewStream(int kind) {
    InputStream* s = new (std::nothrow) InputStream();
    if (s == nullptr) return nullptr;
    s->kind = kind;
    s->fd = -1;
    s->statementLine = 1;
    s->prototypeStart = -1;
    s->readStatement = ReadStatementFromStream;
    s->readLine = ReadLineFromStream;
    s->skipWhite = SkipWhiteSpace;
    s->flush = FlushStatement;
    s->promptOp = PromptStream;
    s->printError = PrintStreamError;
    s->destroy = DestroyInputStream;
    return s;
}

// The source has no more lines: let go of a file or descriptor of our own.
void CloseSource(InputStream* s) {
    // stdin is never closed. A closeProc, when set, replaces fclose for files and cp_close for
    // descriptors.
    if (s->fp != nullptr && s->fp != stdin) {
        if (s->closeProc != nullptr)
            s->closeProc(s->fp);
        else
            fclose(s->fp);
    }
    s->fp = nullptr;
    // For a descriptor, closeProc gets readerArg, the address of fd. A descriptor of 0 is not
    // closed.
    if (s->kind == STREAM_DESCRIPTOR && s->fd > 0) {
        if (s->closeProc != nullptr)
            s->closeProc(s->readerArg);
        else
            cp_close(s->fd);
        s->fd = -1;
    }
    // With lineReader and text cleared, ReadLineFromStream finds no source and reports the end
    // straight away.
    s->lineReader = nullptr;
    s->text = nullptr;
}

// Always returns -1, so callers can return its result directly at the end of input.
int EndOfInput(InputStream* s) {
    CloseSource(s);
    s->state = SS_END;
    return -1;
}

// One raw line of the current source; false at the end of the input.
bool RawLine(InputStream* s, std::string& out) {
    char buf[STREAM_LINE_MAX + 1];
    for (;;) {
        // The newest include is read first. When it runs out, the saved line number comes back,
        // its file is closed and it is popped, and the loop goes on with the next include or the
        // stream's own source.
        if (s->includes != nullptr) {
            IncludeEntry* e = s->includes;
            if (e->fresh) {
                // The includer's unread text continues after the included file, on one line.
                for (int i = s->readPos; i < s->endPos; ++i)
                    if (s->line[i] == '\n') s->line[i] = ' ';
                // Line numbers restart at 1 inside the included file, so error messages count its
                // own lines.
                e->savedLine = s->statementLine;
                s->statementLine = 1;
                e->fresh = false;
            }
            if (cp_fgets(buf, sizeof buf, e->fp) != nullptr) {
                out = buf;
                return true;
            }
            s->statementLine = e->savedLine;
            fclose(e->fp);
            s->includes = e->next;
            delete e;
            continue;
        }
        if (s->kind == STREAM_DATA) {
            // A data stream hands out its text one line at a time, each including its '\n'.
            if (s->cursor == nullptr || *s->cursor == '\0') return false;
            const char* nl = strchr(s->cursor, '\n');
            size_t len = nl != nullptr ? static_cast<size_t>(nl - s->cursor) + 1 : strlen(s->cursor);
            // For example, with a limit of 10 and the text "aaaa bbbbbbbbb", the cut comes after
            // the space at index 4, giving "aaaa ". Such cut pieces get no newline added.
            if (len > static_cast<size_t>(STREAM_LINE_MAX)) {
                // Cut after the last white space before the limit, else at the limit.
                size_t cut = STREAM_LINE_MAX;
                for (size_t i = STREAM_LINE_MAX; i > 0; --i)
                    if (IsWhite(s->cursor[i - 1])) {
                        cut = i;
                        break;
                    }
                out.assign(s->cursor, cut);
                s->cursor += cut;
                return true;
            }
            out.assign(s->cursor, len);
            s->cursor += len;
            // A final line without a newline is given one, so every full line ends in '\n'.
            if (out.empty() || out.back() != '\n') out += '\n';
            return true;
        }
        if (s->fp == nullptr && s->lineReader == nullptr) return false;
        // The prompt appears only for stdin with a non-empty prompt, and goes to stderr. While a
        // statement spans lines it shows "[n]", the number of lines read so far for that
        // statement.
        if (s->fp == stdin && s->prompt[0] != '\0') {
            if (s->extraLines > 0)
                fprintf(stderr, "[%d]", s->extraLines);
            else
                fprintf(stderr, "%s:", s->prompt);
        }
        // A line reader, such as the descriptor reader, takes precedence over fgets on fp.
        char* r =
            s->lineReader != nullptr ? s->lineReader(buf, sizeof buf, s->readerArg) : cp_fgets(buf, sizeof buf, s->fp);
        if (r == nullptr) return false;
        out = buf;
        return true;
    }
}

// "#include "file"" opens the file and reads it before the rest of the text.
void Include(InputStream* s, const std::string& rest) {
    // rest is the text after '#'. Only the word include, white space and a quoted name are acted
    // on, as in ` include "lib.txt"`. Any other directive is ignored, while CleanLine still drops
    // the rest of the line.
    size_t i = 0;
    while (i < rest.size() && IsWhite(rest[i])) ++i;
    if (rest.compare(i, 7, "include") != 0) return;
    i += 7;
    if (i >= rest.size() || !IsWhite(rest[i])) return;
    while (i < rest.size() && IsWhite(rest[i])) ++i;
    if (i >= rest.size() || rest[i] != '"') return;
    size_t close = rest.find('"', i + 1);
    if (close == std::string::npos) return;
    std::string name = rest.substr(i + 1, close - i - 1);
    FILE* fp = fopen(name.c_str(), "r");
    if (fp == nullptr) {
        ErrorPrint("cannot open include file: \"%s\"", name.c_str());
        return;
    }
    // The new entry goes on top of the include stack with fresh set, so RawLine takes its next
    // lines from this file.
    IncludeEntry* e = new (std::nothrow) IncludeEntry{name, fp, 0, true, s->includes};
    if (e == nullptr) {
        fclose(fp);
        ErrorPrint("malloc failed in ReadLineFromStream()");
        return;
    }
    s->includes = e;
}

// Comments out, quotes tracked, an include directive followed. -1 at a stray comment end.
int CleanLine(InputStream* s, std::string& line) {
    std::string out;
    size_t i = 0;
    if (s->commentDepth > 0) {
        for (; i < line.size(); ++i) {
            if (line.compare(i, 2, "*/") == 0) {
                ++i;
                if (--s->commentDepth == 0) {
                    ++i;
                    break;
                }
            } else if (line.compare(i, 2, "/*") == 0) {
                ++s->commentDepth;
                ++i;
            }
        }
        // A line that lies wholly inside a comment becomes a lone newline.
        if (s->commentDepth > 0) {
            line = "\n";
            return 0;
        }
    }
    for (; i < line.size(); ++i) {
        char c = line[i];
        // Inside quotes, characters are copied verbatim. A backslash copies the next character
        // too, so an escaped quote does not close the string. The quote state lasts across lines:
        // 1 for double and -1 for single.
        if (s->quote != 0) {
            out += c;
            if (c == '\\' && i + 1 < line.size()) {
                out += line[++i];
                continue;
            }
            if ((s->quote == 1 && c == '"') || (s->quote == -1 && c == '\'')) s->quote = 0;
            continue;
        }
        // An escaped quote outside a string is copied without opening one.
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\'')) {
            out += c;
            out += line[++i];
            continue;
        }
        if (c == '"' || c == '\'') {
            s->quote = c == '"' ? 1 : -1;
            out += c;
            continue;
        }
        // A line comment keeps its newline, so the statement line count stays right.
        if (line.compare(i, 2, "//") == 0) {
            out += '\n';
            break;
        }
        if (line.compare(i, 2, "*/") == 0) return -1;  // a comment end outside any comment ends the input
        if (line.compare(i, 2, "/*") == 0) {
            s->commentDepth = 1;
            s->commentLine = s->lines;
            size_t j = i + 2;
            for (; j < line.size(); ++j) {
                if (line.compare(j, 2, "*/") == 0) {
                    ++j;
                    if (--s->commentDepth == 0) break;
                } else if (line.compare(j, 2, "/*") == 0) {
                    ++s->commentDepth;
                    ++j;
                }
            }
            // The comment stays open past this line. commentLine, recorded above, lets the
            // end-of-stream message name where it began.
            if (s->commentDepth > 0) {
                out += '\n';
                break;
            }
            i = j;  // the text after the comment takes its place
            continue;
        }
        // A '#' outside quotes and comments ends the line. The rest is handed to Include and
        // replaced by a newline.
        if (c == '#') {
            Include(s, line.substr(i + 1));
            out += '\n';
            break;
        }
        out += c;
    }
    line = out;
    return 0;
}

bool AppendUnread(InputStream* s, const std::string& text) {
    // When the new text would pass STREAM_BUFFER, the unread text is first moved to the start of
    // the buffer.
    if (s->endPos + static_cast<int>(text.size()) > STREAM_BUFFER) {
        memmove(s->line, s->line + s->readPos, static_cast<size_t>(s->endPos - s->readPos));
        s->endPos -= s->readPos;
        s->readPos = 0;
    }
    // If it still does not fit, nothing is appended and the caller returns 0, dropping the line.
    if (s->endPos + static_cast<int>(text.size()) > STREAM_BUFFER) return false;
    memcpy(s->line + s->endPos, text.data(), text.size());
    s->endPos += static_cast<int>(text.size());
    s->line[s->endPos] = '\0';
    return true;
}

// Where one statement ends in the unread text.
struct Scan {
    // NEED_MORE means no end was found in the buffered text, so the caller must read another line.
    enum { NEED_MORE, FOUND } result;
    int end;      // the statement text ends here (exclusive)
    int consume;  // the read position after the statement
    // The statement class chosen by the scanner.
    int cls;
    // What is left open when no end is found: 1 single quote, 2 double quote, 3 parenthesis, 4
    // square bracket, 5 brace, 0 nothing. These codes index PrintStreamError's message table.
    int substate;
    // The offset from readPos of the text after "define:", or -1.
    int prototype;
};

// Keywords are matched against the first seven non-white characters outside quotes, so "if (x)"
// gives "if(" and becomes ST_IF. The class set here decides where the statement ends.
Scan ScanStatement(InputStream* s) {
    const char* t = s->line;
    int cls = ST_STATEMENT;
    bool sq = false, dq = false, opened = false;
    int paren = 0, bracket = 0, brace = 0;
    char kw[8];
    int nkw = 0;
    char first = 0;
    int prototype = -1;
    auto found = [&](int end, int consume, int c) { return Scan{Scan::FOUND, end, consume, c, 0, prototype}; };
    for (int i = s->readPos; i < s->endPos; ++i) {
        char c = t[i];
        bool testClass = cls == ST_IF || cls == ST_ELSE_IF || cls == ST_FOR || cls == ST_WHILE;
        // An if, else-if, for or while header ends at the character after its first parenthesised
        // group closes, and its body is left unread. For "if(a) b=1;" the end is the space after
        // ")".
        if (testClass && opened && paren == 0) return found(i, i, cls);
        if (!sq && !dq) {
            if (IsWhite(c)) continue;
            if (first == 0) {
                first = c;
                // A brace as the first character is a statement of its own.
                if (c == '{') return found(i + 1, i + 1, ST_OPEN_BRACE);
                if (c == '}') return found(i + 1, i + 1, ST_CLOSE_BRACE);
            }
            if (cls == ST_STATEMENT && nkw < 7) {
                kw[nkw++] = c;
                if (nkw == 3 && memcmp(kw, "if(", 3) == 0) {
                    cls = ST_IF;
                    PromptStream(s, "[if]");
                } else if (nkw == 4 && memcmp(kw, "for(", 4) == 0) {
                    cls = ST_FOR;
                    PromptStream(s, "[for]");
                } else if (nkw == 4 && memcmp(kw, "else", 4) == 0 && i + 1 < s->endPos && !IsIdent(t[i + 1])) {
                    int j = i + 1;
                    while (j < s->endPos && IsWhite(t[j])) ++j;
                    // To tell "else if" from a plain else, two more characters are needed after
                    // the white space. If they are not buffered yet and the statement is still
                    // within STATEMENT_MAX, the scan asks for another line.
                    if (j + 2 >= s->endPos && s->endPos - s->readPos <= STATEMENT_MAX)
                        return Scan{Scan::NEED_MORE, 0, 0, 0, 0, -1};
                    if (t[j] == 'i' && t[j + 1] == 'f') {
                        int k = j + 2;
                        while (k < s->endPos && IsWhite(t[k])) ++k;
                        if (k < s->endPos && t[k] == '(') {
                            cls = ST_ELSE_IF;
                            PromptStream(s, "[elseif]");
                        }
                    } else {
                        PromptStream(s, "[else]");
                        // A plain else ends just before the next non-white character, so its body
                        // is read as the following statement.
                        return found(j, j, ST_ELSE);
                    }
                } else if (nkw == 5 && memcmp(kw, "endif", 5) == 0 &&
                           (i + 1 >= s->endPos || IsWhite(t[i + 1]) || t[i + 1] == ';' || t[i + 1] == '\0')) {
                    // Only the word is consumed. A ';' after it is read later as an empty
                    // statement.
                    return found(i + 1, i + 1, ST_ENDIF);
                } else if (nkw == 6 && memcmp(kw, "while(", 6) == 0) {
                    cls = ST_WHILE;
                    PromptStream(s, "[while]");
                } else if (nkw == 7 && memcmp(kw, "define:", 7) == 0) {
                    cls = ST_DEFINE;
                    // For "define:f(a){" with readPos 0, the ':' is at i = 6, so prototype is 7.
                    prototype = i + 1 - s->readPos;
                    PromptStream(s, "[subroutine]");
                }
            }
        }
        // A quote toggles its string state unless it is escaped, and a quote inside the other kind
        // of string is ignored.
        if (c == '"' && !sq && !Escaped(t + s->readPos, t + i))
            dq = !dq;
        else if (c == '\'' && !dq && !Escaped(t + s->readPos, t + i))
            sq = !sq;
        if (sq || dq) continue;
        // A definition ends before its first "{" outside quotes, leaving the body for
        // CompileSubroutine.
        if (c == '{' && cls == ST_DEFINE) return found(i, i, ST_DEFINE);
        // The bracket counters never go below zero, so a stray closer does not hide a later ';'.
        switch (c) {
            case '(':
                ++paren;
                opened = true;
                break;
            case ')':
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
            case ';':
                // A ';' at depth zero ends the statement. end leaves the ';' out and consume steps
                // past it, and a statement that starts with ';' is empty.
                if (paren == 0 && bracket == 0 && brace == 0) return found(i, i + 1, first == ';' ? ST_EMPTY : cls);
                break;
            default:
                break;
        }
    }
    // When several things are open, the first in this order is the one reported.
    int sub = sq ? 1 : dq ? 2 : paren > 0 ? 3 : bracket > 0 ? 4 : brace > 0 ? 5 : 0;
    return Scan{Scan::NEED_MORE, 0, 0, cls, sub, prototype};
}

}  // namespace

// The stream owns the opened file, and CloseSource closes it at the end of input.
InputStream* StreamFromFile(const char* path) {
    if (path == nullptr) return nullptr;
    FILE* fp = fopen(path, "r");
    if (fp == nullptr) return nullptr;
    InputStream* s = NewStream(STREAM_FILE);
    if (s == nullptr) {
        fclose(fp);
        ErrorPrint("malloc failed in StreamFromFile()");
        return nullptr;
    }
    s->name = path;
    s->fp = fp;
    s->readerArg = fp;
    return s;
}

// The stream is named after the FILE pointer's value. Any FILE but stdin is closed by CloseSource
// at the end of input.
InputStream* StreamFromFILE(FILE* stream) {
    if (stream == nullptr) return nullptr;
    InputStream* s = NewStream(STREAM_FILE);
    if (s == nullptr) {
        ErrorPrint("malloc failed in StreamFromFile()");
        return nullptr;
    }
    s->name = Format("(0x%lx)", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(stream)));
    s->fp = stream;
    s->readerArg = stream;
    return s;
}

// readerArg points at the stream's own fd field, and DescriptorLine reads through that pointer.
InputStream* StreamFromBinaryFile(int fd) {
    InputStream* s = NewStream(STREAM_DESCRIPTOR);
    if (s == nullptr) {
        ErrorPrint("malloc failed in StreamFromFile()");
        return nullptr;
    }
    s->name = Format("(descriptor %d)", fd);
    s->fd = fd;
    s->readerArg = &s->fd;
    s->lineReader = DescriptorLine;
    return s;
}

// Only the pointer to text is stored, so the text must outlive the stream.
InputStream* StreamFromData(const char* text) {
    InputStream* s = NewStream(STREAM_DATA);
    if (s == nullptr) {
        ErrorPrint("malloc failed for StreamFromData()");
        return nullptr;
    }
    s->name = "(Data Stream)";
    s->text = text;
    s->cursor = text;
    return s;
}

// Returns the length appended, or 0 when more than a statement is already buffered or the line did
// not fit. Returns -1 at the end of input, with SS_END set.
int ReadLineFromStream(InputStream* s) {
    if (s == nullptr) return -1;
    if (s->fp == nullptr && s->lineReader == nullptr && s->text == nullptr && s->includes == nullptr) {
        s->state = SS_END;
        return -1;
    }
    // The buffer already holds more than a statement, so no line is read.
    if (s->endPos - s->readPos >= STATEMENT_MAX + 1) return 0;
    std::string line;
    if (!RawLine(s, line)) return EndOfInput(s);
    if (s->echo != nullptr) fputs(line.c_str(), s->echo);
    ++s->lines;
    // Leading white space is removed, except inside a quote carried over from the previous line.
    if (s->quote == 0) {
        size_t k = 0;
        while (k < line.size() && IsWhite(line[k]) && line[k] != '\n') ++k;
        line.erase(0, k);
    }
    // A backslash at the end of a line joins the next one.
    size_t last = line.find_last_not_of(" \t\r\n");
    s->continuation = 0;
    // For "a = 1 + \" the backslash and the spaces before it are cut, leaving "a = 1 +" and a
    // newline. The scanner treats that newline as white space, which joins the line to the next
    // one.
    if (last != std::string::npos && line[last] == '\\') {
        size_t cut = last;
        while (cut > 0 && (line[cut - 1] == ' ' || line[cut - 1] == '\t')) --cut;
        line.erase(cut);
        line += '\n';
        s->continuation = 1;
    }
    if (CleanLine(s, line) < 0) return EndOfInput(s);
    // A line that cleans down to nothing still adds a newline.
    if (line.empty()) line = "\n";
    if (!AppendUnread(s, line)) return 0;
    return static_cast<int>(line.size());
}

// Newlines skipped here are counted into statementLine. More lines are read only in SS_OK with an
// empty buffer, and the loop stops at the end of input.
char* SkipWhiteSpace(InputStream* s) {
    for (;;) {
        while (s->readPos < s->endPos && IsWhite(s->line[s->readPos])) {
            if (s->line[s->readPos] == '\n') ++s->statementLine;
            ++s->readPos;
        }
        if (s->readPos < s->endPos || s->state != SS_OK) break;
        if (ReadLineFromStream(s) < 0) break;
    }
    return s->line + s->readPos;
}

int ReadStatementFromStream(InputStream* s) {
    if (s == nullptr || s->state == SS_END) return -1;
    // A statement that is still unflushed is reported, and 0 is returned with the old statement
    // left in place.
    if (s->statement[0] != '\0') {
        ErrorPrint("InputStream not flushed");
        return 0;
    }
    if (s->state != SS_OK) return -1;
    s->extraLines = 0;
    SkipWhiteSpace(s);
    s->startLine = s->statementLine;
    for (;;) {
        Scan r = ScanStatement(s);
        if (r.result == Scan::FOUND) {
            int len = r.end - s->readPos;
            // A statement that ends past STATEMENT_MAX is not copied. readPos stays where it was,
            // so the declaration and statement code can read it from the line buffer.
            if (len > STATEMENT_MAX) {
                s->state = SS_LONG;
                return -1;
            }
            memcpy(s->statement, s->line + s->readPos, static_cast<size_t>(len));
            s->statement[len] = '\0';
            s->readPos = r.consume;
            s->cls = r.cls;
            s->prototypeStart = r.prototype;
            if (s->cls == ST_EMPTY) s->statement[0] = '\0';
            // "return x" becomes "return(x)".
            if (s->cls == ST_STATEMENT) {
                char* p = s->statement;
                while (IsWhite(*p)) ++p;
                // For "return x" the space before x is turned into "(" and ")" is added, giving
                // "return(x)". This is only done when there is room for one more character.
                if (strncmp(p, "return", 6) == 0 && IsWhite(p[6])) {
                    char* q = p + 6;
                    while (IsWhite(*q)) ++q;
                    size_t total = strlen(s->statement);
                    if (*q != '\0' && *q != '(' && total + 1 <= static_cast<size_t>(STATEMENT_MAX)) {
                        q[-1] = '(';
                        s->statement[total] = ')';
                        s->statement[total + 1] = '\0';
                    }
                }
            }
            return 0;
        }
        // When no end is found within STATEMENT_MAX buffered characters, the statement is marked
        // long.
        if (s->endPos - s->readPos > STATEMENT_MAX) {
            s->state = SS_LONG;
            return -1;
        }
        ++s->extraLines;
        if (ReadLineFromStream(s) < 0) {
            // At the end of input, leftover white space is a clean end. Any other text is an
            // unfinished statement, and substate records what is still open.
            bool blank = true;
            for (int i = s->readPos; i < s->endPos; ++i)
                if (!IsWhite(s->line[i])) blank = false;
            if (blank) {
                s->state = SS_END;
            } else {
                s->state = SS_EOF_IN_STATEMENT;
                s->substate = static_cast<int16_t>(r.substate);
            }
            return -1;
        }
    }
}

void FlushStatement(InputStream* s) {
    if (s == nullptr) return;
    // The statement's newlines are counted, then the newlines and carriage returns right after it
    // in the buffer.
    for (const char* p = s->statement; *p; ++p)
        if (*p == '\n') ++s->statementLine;
    while (s->readPos < s->endPos && (s->line[s->readPos] == '\n' || s->line[s->readPos] == '\r')) {
        if (s->line[s->readPos] == '\n') ++s->statementLine;
        ++s->readPos;
    }
    // The first character is kept at statement[STATEMENT_MAX], and PrintStreamError puts it back
    // so it can show a statement that has already been flushed.
    s->statement[STATEMENT_MAX] = s->statement[0];
    s->statement[0] = '\0';
}

void PromptStream(InputStream* s, const char* text) {
    if (s == nullptr || text == nullptr) return;
    // Text longer than the prompt buffer is cut.
    snprintf(s->prompt, sizeof s->prompt, "%s", text);
}

namespace {

void IncludeLines(const InputStream* s) {
    // Each include entry's savedLine is a line of the file below it on the stack: the next
    // include, or the stream's own source for the last one.
    for (const IncludeEntry* e = s->includes; e != nullptr; e = e->next) {
        const char* from = e->next != nullptr ? e->next->name.c_str() : s->name.c_str();
        ErrorPrintA("included from line %d of \"%s\"", e->savedLine, from);
    }
}

const char* WhereName(const InputStream* s) {
    return s->includes != nullptr ? s->includes->name.c_str() : s->name.c_str();
}

}  // namespace

void PrintStreamError(InputStream* s) {
    if (s == nullptr) return;
    switch (s->state) {
        case SS_OK: {
            // A flushed statement gets its first character back before it is printed.
            if (s->statement[0] == '\0') s->statement[0] = s->statement[STATEMENT_MAX];
            const char* p = s->statement;
            while (IsWhite(*p)) ++p;
            ErrorPrint("found on line %d of \"%s\":\n%s", s->startLine, WhereName(s), p);
            IncludeLines(s);
            // The statement is cleared again after printing.
            s->statement[0] = '\0';
            break;
        }
        case SS_EOF_IN_STATEMENT: {
            static const char* const kOpen[] = {"Looking for final semicolon at End Of File",
                                                "Looking for matching single quote at End Of File",
                                                "Looking for matching double quote at End Of File",
                                                "Looking for matching right parenthesis at End Of File",
                                                "Looking for matching right square bracket at End Of File",
                                                "Looking for matching right brace at End Of File"};
            ErrorPrint("in ReadStatementFromStream: EOF reached while reading statement");
            // A substate outside 0 to 5 falls back to the first message.
            ErrorPrintA("%s", kOpen[s->substate >= 0 && s->substate <= 5 ? s->substate : 0]);
            // The unread buffer text is shown, because no statement was ever copied out.
            std::string unread(s->line + s->readPos, static_cast<size_t>(s->endPos - s->readPos));
            ErrorPrintA("found on line %d of \"%s\":\n%s", s->startLine, WhereName(s), unread.c_str());
            IncludeLines(s);
            break;
        }
        case SS_LONG:
            ErrorPrint("in ReadStatementFromStream: cannot find ending semicolon");
            break;
        case SS_END:
            if (s->commentDepth > 0)
                ErrorPrint("in termination of comment started on line %d", s->commentLine);
            else
                ErrorPrint("reached end of stream");
            break;
        default:
            ErrorPrint("while reading input stream (%d)", s->state);
            break;
    }
}

void DestroyInputStream(InputStream* s) {
    if (s == nullptr) return;
    // Each include file still open is closed before the main source is closed and the stream is
    // freed.
    while (s->includes != nullptr) {
        IncludeEntry* e = s->includes;
        s->includes = e->next;
        fclose(e->fp);
        delete e;
    }
    CloseSource(s);
    delete s;
}

}  // namespace interp
