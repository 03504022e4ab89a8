// Input streams: script text from a stdio stream, a script descriptor or memory, read as lines
// (comments removed, includes followed, continuations joined) and cut into classified statements.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace interp {

struct CodeBlock;

enum StreamKind { STREAM_FILE = 0, STREAM_DESCRIPTOR = 1, STREAM_DATA = 2 };

enum StatementClass {
    ST_EMPTY = 1,
    ST_OPEN_BRACE = 2,
    ST_CLOSE_BRACE = 3,
    ST_IF = 4,
    ST_ELSE_IF = 5,
    ST_ELSE = 6,
    ST_ENDIF = 7,
    ST_FOR = 8,
    ST_WHILE = 9,
    ST_DEFINE = 11,
    ST_STATEMENT = 12
};

enum StreamState { SS_OK = 0, SS_END = -1, SS_LONG = -3, SS_EOF_IN_STATEMENT = -4 };

constexpr int STREAM_LINE_MAX = 1023;  // one line read at a time
constexpr int STREAM_BUFFER = 2048;    // unread text
constexpr int STATEMENT_MAX = 1023;    // one statement

struct IncludeEntry {
    std::string name;
    FILE* fp;
    int savedLine;
    bool fresh;
    IncludeEntry* next;
};

struct InputStream {
    int32_t kind;
    std::string name;
    char prompt[128];
    CodeBlock* pendingHead;  // an if chain waiting for its else
    CodeBlock* pendingTail;
    int (*closeProc)(void* arg);
    char* (*lineReader)(char* buffer, int size, void* arg);
    IncludeEntry* includes;
    FILE* fp;
    int32_t fd;
    void* readerArg;
    FILE* echo;
    const char* text;  // memory text and its cursor
    const char* cursor;
    int32_t lines;
    char line[STREAM_BUFFER + 1];
    int readPos;
    int endPos;
    int32_t quote;  // 1 in double quotes, -1 in single quotes
    int32_t commentDepth;
    int32_t commentLine;
    int32_t continuation;
    int32_t extraLines;
    int16_t state;
    int16_t substate;  // -4: 0 final semicolon, 1 single quote, 2 double quote, 3 parenthesis, 4 bracket, 5 brace
    char statement[STATEMENT_MAX + 1];
    int32_t cls;
    int32_t statementLine;
    int32_t startLine;       // the line the current statement began on, for reports
    int32_t prototypeStart;  // "define:": where the prototype starts in the statement

    int (*readStatement)(InputStream*);
    int (*readLine)(InputStream*);
    char* (*skipWhite)(InputStream*);
    void (*flush)(InputStream*);
    void (*promptOp)(InputStream*, const char*);
    void (*printError)(InputStream*);
    void (*destroy)(InputStream*);
};

InputStream* StreamFromFile(const char* path);
InputStream* StreamFromFILE(FILE* stream);
InputStream* StreamFromBinaryFile(int fd);
InputStream* StreamFromData(const char* text);

int ReadStatementFromStream(InputStream* s);
int ReadLineFromStream(InputStream* s);
char* SkipWhiteSpace(InputStream* s);
void FlushStatement(InputStream* s);
void PromptStream(InputStream* s, const char* text);
void PrintStreamError(InputStream* s);
void DestroyInputStream(InputStream* s);

}  // namespace interp
