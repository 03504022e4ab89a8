// Host interface: one-time initialisation of the global table and its functions, and the
// compilation of a stream of script text into a table.
#include "interp/builtins.h"
#include "interp/diag.h"
#include "interp/lang.h"
#include "interp/lib/syslib.h"

namespace interp {

void DeclareBuiltinFunctions(SymbolTable* global);  // builtins.cpp
void InitializeDBPtrs(SymbolTable* global);

namespace {
bool g_functionsDone = false;
bool g_managerDone = false;
}  // namespace

void InitializeGlobalFunctions() {
  if (g_functionsDone) return;
  g_functionsDone = true;
  InitializeGlobalSymbols();
  SymbolTable* g = GlobalSymbolTable();
  if (PushSymbolTable(g) < 0) return;
  try {
    cp_errorlibinit(nullptr);
    LoadCLib();
    DeclareBuiltinFunctions(g);
    InitializeDBPtrs(g);
    cp_filelibinit(g);
    cp_xdrlibinit(g);
    cp_remotelibinit(g);
  } catch (const InterpFaultError&) {
    ErrorPrint("InitializeGlobalFunctions() failed");
  }
  PopSymbolTable();
}

void InitSymbolManagerList() {
  if (g_managerDone) return;
  g_managerDone = true;
  InitializeGlobalSymbols();
  InitializeGlobalFunctions();
}

int ReadCodeFromStream(SymbolTable* table, InputStream* stream) {
  if (stream == nullptr) return -1;
  if (table == nullptr) table = GlobalSymbolTable();
  if (PushSymbolTable(table) < 0) {
    if (stream->destroy != nullptr) stream->destroy(stream);
    return -12;
  }
  ClearScriptExit();
  int code;
  try {
    do {
      code = ReadCodeBlock(table, stream);
    } while (code >= 0);
  } catch (const InterpFaultError&) {
    code = -12;
  } catch (const std::bad_alloc&) {
    ErrorPrint("malloc failed in ReadCodeFromStream()");
    code = -12;
  }
  if (stream->pendingHead != nullptr) {
    FreeCodeBlocks(stream->pendingHead);
    stream->pendingHead = stream->pendingTail = nullptr;
  }
  if (stream->destroy != nullptr) stream->destroy(stream);
  PopSymbolTable();
  return code;
}

}  // namespace interp
