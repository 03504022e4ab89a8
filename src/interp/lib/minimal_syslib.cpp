// Minimal script system library: the few services the interpreter calls directly, reduced to
// what an embedded interpreter needs until the full library is built. Descriptors 0, 1 and 2
// stand for the standard streams; the regular-expression calls answer "no pattern"; the library
// initialisers declare nothing.
#include "interp/lib/syslib.h"

#include <cerrno>
#include <cstring>

#include "interp/diag.h"

namespace interp {

namespace {

// One open flag per standard descriptor 0 to 2; cp_close clears a flag and cp_write and cp_read
// then reject that descriptor, and nothing in this file sets a flag back to true.
bool g_open[3] = {true, true, true};
// The last error recorded; cp_geterror copies it and cp_perror prints its message, which stays
// null until RecordError runs or cp_perror substitutes "No Error".
CpError g_error = {0, 0, nullptr};

// Only the message pointer is stored, not a copy, so it must outlive later reads; every call in
// this file passes a string literal.
void RecordError(int category, int sub, const char* message) {
    g_error.category = category;
    g_error.suberror = sub;
    g_error.message = message;
}

// Maps descriptors 0, 1 and 2 to stdin, stdout and stderr; any other number gives null.
FILE* StreamOf(int fd) {
    switch (fd) {
        case 0:
            return stdin;
        case 1:
            return stdout;
        case 2:
            return stderr;
        default:
            return nullptr;
    }
}

}  // namespace

// Reports success without loading anything.
int LoadCLib() { return 1; }

// Only the three standard streams pass here.
bool cp_isstream(const FILE* stream) { return stream == stdin || stream == stdout || stream == stderr; }
void cp_errorlibinit(SymbolTable*) {}
void cp_filelibinit(SymbolTable*) {}
void cp_xdrlibinit(SymbolTable*) {}
void cp_remotelibinit(SymbolTable*) {}

// The descriptor check comes first and records category 4; descriptor 0 or null text then fails
// with -1 without recording, so cp_geterror still shows the earlier error. A negative length
// writes strlen(text) bytes: cp_write(1, "hi", -1, p) writes 2 and returns 2.
long cp_write(int fd, const char* text, long length, void*) {
    if (fd < 0 || fd > 2 || !g_open[fd]) {
        RecordError(4, 0, "invalid descriptor");
        return -1;
    }
    if (fd == 0 || text == nullptr) return -1;  // standard input has no write procedure
    if (length < 0) length = static_cast<long>(strlen(text));
    FILE* out = StreamOf(fd);
    size_t n = fwrite(text, 1, static_cast<size_t>(length), out);
    // Flushing after every write makes output appear at once, even when stdout is buffered.
    fflush(out);
    return static_cast<long>(n);
}

// Only descriptor 0 is readable; 1 and 2 record category 2. Bytes are read one at a time until
// length or end of file, so 0 means end of input or nothing asked.
long cp_read(int fd, char* buffer, long length, int flags) {
    if (fd < 0 || fd > 2 || !g_open[fd]) {
        RecordError(4, 0, "invalid descriptor");
        return -1;
    }
    if (fd != 0) {
        RecordError(2, 0, "descriptor cannot be read");
        return -1;
    }
    if (length <= 0 || buffer == nullptr) return 0;
    long n = 0;
    while (n < length) {
        int c = fgetc(stdin);
        if (c == EOF) break;
        buffer[n++] = static_cast<char>(c);
        // With bit 1 set, at most one byte is returned and pushed back, so the next read sees it
        // again.
        if (flags & 1) {  // peek: put it back and report what is there
            ungetc(c, stdin);
            break;
        }
    }
    return n;
}

// A second close of the same descriptor fails with "invalid descriptor", because its flag is
// already false.
int cp_close(int fd) {
    // The standard streams belong to the process: closing a descriptor only forgets it.
    if (fd < 0 || fd > 2 || !g_open[fd]) {
        RecordError(4, 0, "invalid descriptor");
        return -1;
    }
    g_open[fd] = false;
    return 0;
}

char* cp_fgets(char* buffer, int size, FILE* stream) {
    if (buffer == nullptr || size <= 0 || stream == nullptr) return nullptr;
    for (;;) {
        char* r = fgets(buffer, size, stream);
        if (r != nullptr) return r;
        // A read interrupted by a signal is retried after clearing the stream's error flag and
        // errno; end of file and other errors return null.
        if (ferror(stream) && errno == EINTR) {
            clearerr(stream);
            errno = 0;
            continue;
        }
        return nullptr;
    }
}

// Copies the whole record when one is given; the returned message is null until an error is
// recorded.
const char* cp_geterror(CpError* record) {
    if (record != nullptr) *record = g_error;
    return g_error.message;
}

void cp_perror(const char* prefix) {
    // This stores "No Error" in the shared record, so later cp_geterror calls return it instead of
    // null.
    if (g_error.message == nullptr) g_error.message = "No Error";
    const char* msg = g_error.message;
    size_t len = strlen(msg);
    // A newline is added only when the message lacks one: prefix "read" and "invalid descriptor"
    // print "read: invalid descriptor" and a newline.
    bool nl = len > 0 && msg[len - 1] == '\n';
    if (prefix != nullptr)
        Fprintf(stderr, nl ? "%s: %s" : "%s: %s\n", prefix, msg);
    else
        Fprintf(stderr, nl ? "%s" : "%s\n", msg);
}

// With no pattern engine, availability is false and every pattern fails to compile with -1.
bool cp_regex_available() { return false; }
int cp_compilepattern(const char*) { return -1; }

char* StringSearchL(const char*, const char*, char** match, char** [16]) {
    // Clearing *match tells the caller there was no match; the groups array is left untouched.
    if (match != nullptr) *match = nullptr;
    return nullptr;
}

char* StringResearchL(const char*, char** match, char** [16]) {
    if (match != nullptr) *match = nullptr;
    return nullptr;
}

// Both substitutions return null, meaning no result.
char* cp_subst(const char*, const char*, const char*) { return nullptr; }
char* cp_gsubst(const char*, const char*, const char*) { return nullptr; }

// Removes the last character whatever it is, not only a newline, and returns the length before
// removal: "ab\n" becomes "ab" and gives 3; null or empty text gives 0.
int cp_chomp(char* text) {
    if (text == nullptr || *text == '\0') return 0;
    size_t len = strlen(text);
    text[len - 1] = '\0';
    return static_cast<int>(len);
}

}  // namespace interp
