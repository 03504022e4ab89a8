// The built-in functions of the script language: declared from their prototype texts in the
// global table and bound to native functions.
#include <cstdio>
#include <cstring>
#include <string>

#include "interp/diag.h"
#include "interp/exec.h"
#include "interp/lang.h"

namespace interp {

namespace {

_Symbol* DeclareOne(SymbolTable* table, const char* prototype) {
  std::string text = prototype;
  char* cursor = &text[0];
  _Symbol** list = ParseDeclaration(table, &cursor);
  return list[0];
}

// ---- the print family ----

// One item of print, sprint and fdprint by its descriptor; false ends the list.
bool PrintItem(std::string& out, const Value8& v, const PSymbol* d) {
  if (d == nullptr || d->kind == SK_NONE || d->kind > SK_TYPEDEF) return false;
  switch (d->kind) {
    case SK_CONST: case SK_VAR:
      switch (d->vtype) {
        case VT_VOID: return false;
        case VT_INT: out += Format("%d", static_cast<int>(v.i)); break;
        case VT_FLOAT: out += Format("%g", v.d); break;
        case VT_CHAR: out += static_cast<char>(v.b[0]); break;
        default: out += "***UNKNOWN***"; break;
      }
      break;
    case SK_ARRAY:
      if (d->adef != nullptr && (d->adef->element.kind == SK_CONST || d->adef->element.kind == SK_VAR) &&
          d->adef->element.vtype == VT_CHAR) {
        // Only as much of the array as it holds.
        const char* s = static_cast<const char*>(v.p);
        int64_t n = d->adef->count > 0 ? d->adef->count : d->count;
        if (s == nullptr) out += "(null)";
        else if (n > 0) out.append(s, strnlen(s, static_cast<size_t>(n)));
        else out += s;
        break;
      }
      out += Format("0x%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(v.p)));
      break;
    case SK_FUNC: out += Format("0x%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(v.p))); break;
    case SK_STRUCT: out += "***STRUCTURE***"; break;
    case SK_POINTER: case SK_STRING:
      if (d->vtype == VT_CHAR) out += v.p != nullptr ? static_cast<const char*>(v.p) : "(null)";
      else out += Format("0x%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(v.p)));
      break;
    case SK_DBPOINTER: out += "***DBPOINTER***"; break;
    case SK_INLINE: out += "***INLINE***"; break;
    case SK_CARRAY: out += "***CARRAY***"; break;
    case SK_FUNCDEF: out += "***FUNCTION DEF***"; break;
    case SK_STRUCTDEF: out += "***STRUCTURE DEF***"; break;
    case SK_ARRAYDEF: out += "***ARRAYDEF DEF***"; break;
    case SK_TYPEDEF: out += "***TYPE DEF***"; break;
    default: return false;
  }
  return true;
}

// The 30 generic values at values[0..29] with their descriptors at values[30..59].
std::string FormatList(const Value8* values, bool blanks) {
  std::string out;
  for (int i = 0; i < 30; ++i) {
    const PSymbol* d = static_cast<const PSymbol*>(values[30 + i].p);
    std::string item;
    bool go = PrintItem(item, values[i], d);
    if (!go) {
      // A left-out argument (a void variable) ends the list quietly; a bad descriptor is marked.
      bool unknown = d == nullptr || d->kind == SK_NONE || d->kind > SK_TYPEDEF;
      if (blanks && unknown) {
        if (i > 0) out += ' ';
        out += "***UNKNOWN***";
      }
      break;
    }
    if (blanks && i > 0) out += ' ';
    out += item;
  }
  return out;
}

Value8 Print_(FunctionFrame*, Value8* a, int) {
  std::string s = FormatList(a, false);
  if (!s.empty()) Printf("%s", s.c_str());
  Value8 r;
  r.i = static_cast<int64_t>(s.size());
  return r;
}

Value8 Printsp_(FunctionFrame*, Value8* a, int) {
  std::string s = FormatList(a, true);
  if (!s.empty()) Printf("%s", s.c_str());
  Value8 r;
  r.i = static_cast<int64_t>(s.size());
  return r;
}

std::string ListText(const char* head, int n) {
  std::string t = head;
  for (int i = 0; i < n; ++i) t += i == 0 ? "Generic" : ",Generic";
  return t + ");";
}

}  // namespace

void DeclareBuiltinFunctions(SymbolTable* g) {
  struct ListRow {
    const char* head;
    NativeEntry entry;
    int firstOptional;
  } lists[] = {
      {"int print(", Print_, 0},
      {"int printsp(", Printsp_, 0},
      {"int printf(cstring,", cp_printf_, 1},
      {"int fprintf(FILE *,cstring,", cp_fprintf_, 2},
      {"cstring *strdupf(cstring,", cp_strdupf_, 1},
  };
  for (const ListRow& row : lists) {
    if (strstr(row.head, "FILE") != nullptr && LocateSymbol(g, "FILE", 0) == nullptr) continue;  // no stream library
    _Symbol* f = DeclareOne(g, ListText(row.head, 30).c_str());
    if (f == nullptr) continue;
    SymbolSetFunctionPtr_(f, row.entry);
    for (int i = row.firstOptional; i < f->fdef->argc; ++i) SymbolSetOptionalFunctionArg(f, i);
  }
  if (_Symbol* f = DeclareOne(g, "int logoutput(int);")) SymbolSetFunctionPtr_(f, cp_logoutput_);
}

void InitializeDBPtrs(SymbolTable*) {}

}  // namespace interp
