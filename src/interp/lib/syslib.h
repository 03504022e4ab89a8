// Services of the script system library that the interpreter calls directly.
#pragma once

#include <cstdio>

namespace interp {

struct SymbolTable;

// Library initialisers: declare the library's functions and constants in the table
// (NULL: the global table).
int LoadCLib();
void cp_errorlibinit(SymbolTable* table);
void cp_filelibinit(SymbolTable* table);
void cp_xdrlibinit(SymbolTable* table);
void cp_remotelibinit(SymbolTable* table);

// True for a stdio stream that the library handed to script code (the standard streams, and
// files the library opened); anything else must not be used as a stream.
bool cp_isstream(const FILE* stream);

// Descriptors: 0 to 1023; -1 and the library error on failure.
long cp_write(int fd, const char* text, long length, void* extra);
long cp_read(int fd, char* buffer, long length, int flags);
int cp_close(int fd);
char* cp_fgets(char* buffer, int size, FILE* stream);

struct CpError {
    int category;
    int suberror;
    const char* message;
};
const char* cp_geterror(CpError* record);
void cp_perror(const char* prefix);

// Regular expressions. cp_regex_available() is false while no pattern engine is installed.
bool cp_regex_available();
int cp_compilepattern(const char* pattern);
char* StringSearchL(const char* text, const char* pattern, char** match, char** groups[16]);
char* StringResearchL(const char* text, char** match, char** groups[16]);
char* cp_subst(const char* text, const char* pattern, const char* replacement);
char* cp_gsubst(const char* text, const char* pattern, const char* replacement);
int cp_chomp(char* text);

}  // namespace interp
