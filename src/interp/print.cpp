// Type and value printing in the language's declaration notation (whatis, out).
#include <cstdint>
#include <cstring>
#include <string>

#include "interp/builtins.h"
#include "interp/diag.h"

namespace interp {

namespace {

// Negative widths give an empty string rather than a huge size_t.
std::string Indent(int n) { return std::string(static_cast<size_t>(n < 0 ? 0 : n), ' '); }

// Pointer marks: "*" per level for pointers and strings; "@" for data-base pointers in values.
std::string Marks(const PSymbol* d, bool value) {
    // The sign of ptrLevel is ignored, so -2 and 2 both give "**". Kinds other than the four
    // listed give an empty string, which callers read as not a pointer.
    int level = d->ptrLevel < 0 ? -d->ptrLevel : d->ptrLevel;
    if (d->kind == SK_POINTER || d->kind == SK_STRING) return std::string(static_cast<size_t>(level), '*');
    // Data-base pointers show '@' only when printing values; in type notation they look like
    // ordinary pointers.
    if (d->kind == SK_DBPOINTER) return std::string(static_cast<size_t>(level), value ? '@' : '*');
    if (d->kind == SK_TYPEDEF) return std::string(static_cast<size_t>(level), '*');
    return std::string();
}

// An argument that is a plain variable of type void at pointer level one is left out of printed
// argument lists.
bool IsSelfArg(const _Symbol* a) { return a->kind == SK_VAR && a->vtype == VT_VOID && a->ptrLevel == 1; }

void TypeInto(std::string& out, const PSymbol* d, const char* name, int indent, int flag);

// Commas go only between arguments actually shown, and at most MAX_FUNC_ARGS are examined whatever
// argc says. If nothing is shown, for example when the only argument is one IsSelfArg skips, the
// list reads void.
void ArgumentsInto(std::string& out, const FuncDef* fd) {
    int shown = 0;
    for (int i = 0; fd != nullptr && i < fd->argc && i < MAX_FUNC_ARGS; ++i) {
        const _Symbol* a = fd->args[i];
        if (a == nullptr || IsSelfArg(a)) continue;
        if (shown++ > 0) out += ",";
        TypeInto(out, a, "", 0, 1);
    }
    if (shown == 0) out += "void";
}

void DimensionsInto(std::string& out, const ArrayDef* ad) {
    if (ad == nullptr) return;
    // Dimensions are written from the last index down, so dims {3,5} with ndims 2 prints "[5][3]".
    // A size of zero or less prints "[]".
    for (int i = ad->ndims - 1; i >= 0; --i) out += ad->dims[i] > 0 ? Format("[%d]", ad->dims[i]) : "[]";
}

// An empty name or the name "." counts as anonymous, so such a structure is written out field by
// field.
bool NamedStruct(const StructDef* sd) { return sd != nullptr && sd->name[0] != '\0' && strcmp(sd->name, ".") != 0; }

// flag decides whether a named structure is expanded. With flag 0, or behind any pointer mark,
// only its name is written; with flag 1 and no marks its body is listed. A structure with no
// fields but an element definition is printed as an array one indent deeper.
void TypeInto(std::string& out, const PSymbol* d, const char* name, int indent, int flag) {
    std::string in = Indent(indent), marks = Marks(d, false);
    switch (d->vtype) {
        case VT_VOID:
            out += in + "Void " + marks;
            break;
        case VT_INT:
            out += in + "Int " + marks;
            break;
        case VT_FLOAT:
            out += in + "Float " + marks;
            break;
        case VT_CHAR:
            out += in + (d->kind == SK_STRING || d->ptrLevel < 0 ? "SChar " : "Char ") + marks;
            break;
        case VT_FUNC: {
            if (d->fdef != nullptr) TypeInto(out, &d->fdef->ret, "", indent, 1);
            // Without marks the name follows directly, as "f("; with marks both are bracketed
            // together, as "(*f)(", after the return type written above.
            out += marks.empty() ? Format("%s(", name) : Format("(%s%s)(", marks.c_str(), name);
            ArgumentsInto(out, d->fdef);
            out += ")";
            break;
        }
        case VT_STRUCT: {
            const StructDef* sd = d->sdef;
            if (sd != nullptr && NamedStruct(sd) && (flag == 0 || !marks.empty())) {
                out += in + sd->name + " " + marks;
                break;
            }
            if (sd != nullptr && sd->nfields == 0 && sd->elemDef != nullptr) {
                PSymbol a{};
                a.kind = SK_ARRAY;
                a.vtype = VT_ARRAY;
                a.adef = sd->elemDef;
                TypeInto(out, &a, name, indent + 1, flag);
                break;
            }
            out += NamedStruct(sd) ? in + "struct " + sd->name + " {\n" : in + "struct {\n";
            for (int i = 0; sd != nullptr && i < sd->nfields && i < MAX_STRUCT_FIELDS; ++i) {
                const _Symbol* f = sd->fields[i];
                if (f == nullptr) continue;
                TypeInto(out, f, f->name, indent + 1, 1);
                // Function members already carry their name from the "f(" form, so they only get
                // the semicolon; other fields get a tab and their name.
                out += f->vtype == VT_FUNC && f->kind == SK_FUNC ? ";\n" : Format("\t%s;\n", f->name);
            }
            out += in + "} " + marks;
            break;
        }
        case VT_ARRAY: {
            const ArrayDef* ad = d->adef;
            if (ad != nullptr) TypeInto(out, &ad->element, "", indent, 1);
            // An unnamed array shows "(.)" where the name would go, or its marks in brackets when
            // it is a pointer.
            out += marks.empty() ? "(.)" : "(" + marks + ")";
            DimensionsInto(out, ad);
            break;
        }
        default:
            break;
    }
}

void ShortInto(std::string& out, const void* at, const PSymbol* d, int indent);

// A negative count prints "(adjustable)" without touching ad or base. Otherwise ad must be valid,
// while base may be null when count is zero because the loop never runs. A line break comes every
// dims[0] elements, or every 25 when the array has no count or first size: with dims[0] 4 and
// count 10, breaks fall before elements 4 and 8.
void ArrayContentsInto(std::string& out, const char* base, const ArrayDef* ad, int64_t count, int indent) {
    out += Indent(indent) + "{ ";
    if (count < 0) {
        out += "(adjustable) }";
        return;
    }
    int es = ArrayElementSize(ad);
    int row = ad->count > 0 && ad->dims[0] > 0 ? ad->dims[0] : 25;
    for (int64_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += ",";
            if (i % row == 0) out += "\n" + Indent(indent + 2);
        }
        ShortInto(out, base + i * es, &ad->element, 0);
    }
    out += " }";
}

// Kinds from SK_FUNCDEF on print nothing. Non-pointer chars read one byte and everything else
// eight, into a zero-filled Value8, so a null at prints a zero value for scalar types. Any pointer
// kind prints its address, whatever the pointed-to type.
void ShortInto(std::string& out, const void* at, const PSymbol* d, int indent) {
    if (d->kind >= SK_FUNCDEF) return;
    std::string in = Indent(indent);
    Value8 v{};
    if (at != nullptr) memcpy(&v, at, d->vtype == VT_CHAR && d->kind != SK_POINTER && d->kind != SK_STRING ? 1 : 8);
    if (d->kind == SK_POINTER || d->kind == SK_STRING || d->kind == SK_DBPOINTER) {
        out += v.p == nullptr ? in + "(null)"
                              : in + Format("0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v.p)));
        return;
    }
    switch (d->vtype) {
        case VT_VOID:
            out += in + "(void)";
            break;
        case VT_INT:
            out += in + Format("%ld", static_cast<long>(v.i));
            break;
        case VT_FLOAT:
            out += in + Format("%.14g", v.d);
            break;
        case VT_CHAR:
            out += in + CharToString(static_cast<unsigned char>(v.b[0]));
            break;
        // Function values are written without the indent, unlike the other cases.
        case VT_FUNC:
            out += Format("0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v.p)));
            break;
        case VT_STRUCT: {
            // Inside an array or a structure, a structure lies where it is.
            const char* base = static_cast<const char*>(at);
            // Here at points at the structure bytes themselves, unlike ValueInto, where the eight
            // bytes at at hold the structure's address.
            const StructDef* sd = d->sdef;
            if (sd != nullptr && sd->nfields == 0 && sd->elemDef != nullptr) {
                ArrayContentsInto(out, base, sd->elemDef, sd->elemDef->count, indent);
                break;
            }
            out += "{";
            for (int i = 0; sd != nullptr && base != nullptr && i < sd->nfields; ++i) {
                if (i > 0) out += ",";
                ShortInto(out, base + sd->offsets[i], sd->fields[i], 0);
            }
            out += "}";
            break;
        }
        case VT_ARRAY: {
            const ArrayDef* ad = d->adef;
            if (ad == nullptr) break;
            const char* base = static_cast<const char*>(at);
            int64_t count = ad->count;
            // A count of zero or less marks an open array. A null record gives -1 and so
            // "(adjustable)"; a null element pointer with a positive count is cut to zero so
            // nothing is read.
            if (count <= 0) {
                // An open array is a record {elements, count}.
                const Value8* rec = static_cast<const Value8*>(at);
                base = rec != nullptr ? static_cast<const char*>(rec[0].p) : nullptr;
                count = rec != nullptr ? rec[1].i : -1;
                if (base == nullptr && count > 0) count = 0;
            }
            ArrayContentsInto(out, base, ad, count, indent);
            break;
        }
        default:
            break;
    }
}

// Writes a declaration with its value, like "Int n = 3;"; kinds from SK_FUNCDEF on get only their
// type. Any pointer marks switch a case to printing the address held in the eight bytes at at.
void ValueInto(std::string& out, const void* at, const PSymbol* d, const char* name, int indent) {
    if (d->kind >= SK_FUNCDEF) {
        TypeInto(out, d, name, indent, 1);
        return;
    }
    std::string in = Indent(indent), marks = Marks(d, true);
    Value8 v{};
    if (at != nullptr) memcpy(&v, at, d->vtype == VT_CHAR && marks.empty() ? 1 : 8);
    unsigned long addr = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v.p));
    switch (d->vtype) {
        case VT_VOID:
            out += in + "Void " + marks + name + ";";
            break;
        case VT_INT:
            out += marks.empty() ? Format("%sInt %s = %d;", in.c_str(), name, static_cast<int>(v.i))
                                 : Format("%sInt %s%s = 0x%lx;", in.c_str(), marks.c_str(), name, addr);
            break;
        case VT_FLOAT:
            out += marks.empty() ? Format("%sFloat %s = %.14g;", in.c_str(), name, v.d)
                                 : Format("%sFloat %s%s = 0x%lx;", in.c_str(), marks.c_str(), name, addr);
            break;
        case VT_CHAR:
            if (marks.empty()) {
                out += Format("%sChar %s = %s;", in.c_str(), name, CharToString(static_cast<unsigned char>(v.b[0])));
            } else {
                out += Format("%s%s %s%s = 0x%lx", in.c_str(), d->kind == SK_STRING ? "SChar" : "Char", marks.c_str(),
                              name, addr);
                // A non-null char pointer of level one or less also shows the text it points at in
                // quotes; deeper levels show only the address.
                if (v.p != nullptr && d->ptrLevel <= 1) out += Format(" \"%s\"", static_cast<const char*>(v.p));
                out += ";";
            }
            break;
        case VT_FUNC:
            if (d->fdef != nullptr) TypeInto(out, &d->fdef->ret, "", indent, 1);
            out += marks.empty() ? Format("%s(", name) : Format("(%s%s)(", marks.c_str(), name);
            ArgumentsInto(out, d->fdef);
            out += Format(") = 0x%lx;", addr);
            break;
        case VT_STRUCT: {
            const StructDef* sd = d->sdef;
            if (!marks.empty()) {
                out += Format("%sstruct %s %s%s = 0x%lx;", in.c_str(), NamedStruct(sd) ? sd->name : "", marks.c_str(),
                              name, addr);
                break;
            }
            // For a structure value the eight bytes at at are its address, so fields are reached
            // through v.p. A null address prints an empty body.
            const char* base = static_cast<const char*>(v.p);
            if (sd != nullptr && sd->nfields == 0 && sd->elemDef != nullptr) {
                PSymbol a{};
                a.kind = SK_ARRAY;
                a.vtype = VT_ARRAY;
                a.adef = sd->elemDef;
                TypeInto(out, &a, name, indent, 1);
                out += " =\n";
                ArrayContentsInto(out, base, sd->elemDef, sd->elemDef->count, indent + 2);
                out += ";";
                break;
            }
            out += NamedStruct(sd) ? in + "struct " + sd->name + " {\n" : in + "struct {\n";
            for (int i = 0; sd != nullptr && base != nullptr && i < sd->nfields && i < MAX_STRUCT_FIELDS; ++i) {
                const _Symbol* f = sd->fields[i];
                if (f == nullptr) continue;
                const char* fat = base + sd->offsets[i];
                // Fields that are structures or fixed arrays lie in place; their printer wants an address.
                if (f->kind == SK_STRUCT || (f->kind == SK_ARRAY && f->adef != nullptr && f->adef->count > 0)) {
                    Value8 cell;
                    cell.p = const_cast<char*>(fat);
                    ValueInto(out, &cell, f, f->name, indent + 1);
                } else {
                    ValueInto(out, fat, f, f->name, indent + 1);
                }
                out += "\n";
            }
            out += in + "} " + marks + name + ";";
            break;
        }
        case VT_ARRAY: {
            const ArrayDef* ad = d->adef;
            if (ad != nullptr) TypeInto(out, &ad->element, "", indent, 1);
            out += marks.empty() ? std::string(name) : "(" + marks + name + ")";
            DimensionsInto(out, ad);
            if (!marks.empty()) {
                out += Format(" = 0x%lx;", addr);
                break;
            }
            out += " =\n";
            // A fixed array is reached through the address in v.p. An open one is read from the
            // {elements, count} record at at, and a null element pointer gives -1, so
            // "(adjustable)" is printed.
            if (ad != nullptr && ad->count > 0) {
                ArrayContentsInto(out, static_cast<const char*>(v.p), ad, ad->count, indent + 2);
            } else {
                // an open array: the value and its count follow each other
                const Value8* rec = static_cast<const Value8*>(at);
                ArrayContentsInto(out, rec != nullptr ? static_cast<const char*>(rec[0].p) : nullptr, ad,
                                  rec != nullptr && rec[0].p != nullptr ? rec[1].i : -1, indent + 2);
            }
            out += ";";
            break;
        }
        default:
            break;
    }
}

}  // namespace

// Returns a static buffer that the next call overwrites, so each result must be used before
// calling again. The code is masked to 0..255, so -1 becomes 255. 0 gives '', and 9, 10 and 13
// give their escapes. Other codes up to 26 get a caret form, so 1 gives '^A'. Codes 128 and above
// get an octal escape, so 200 gives '\310', and the rest print as the character itself.
const char* CharToString(int code) {
    static char buf[16];
    code &= 0xFF;
    if (code == 0)
        snprintf(buf, sizeof buf, "''");
    else if (code == 10)
        snprintf(buf, sizeof buf, "'\\n'");
    else if (code == 13)
        snprintf(buf, sizeof buf, "'\\r'");
    else if (code == 9)
        snprintf(buf, sizeof buf, "'\\t'");
    else if (code <= 26)
        snprintf(buf, sizeof buf, "'^%c'", code + 64);
    else if (code >= 128)
        snprintf(buf, sizeof buf, "'\\%o'", code);
    else
        snprintf(buf, sizeof buf, "'%c'", code);
    return buf;
}

// Builds the whole text first and writes it with one Fprintf; a null d writes nothing.
void PrintType(FILE* stream, const PSymbol* d, int indent, int flag) {
    if (d == nullptr) return;
    std::string out;
    TypeInto(out, d, "", indent, flag);
    Fprintf(stream, "%s", out.c_str());
}

// A null name is printed as an empty one.
void PrintValueAs(FILE* stream, const void* value, const PSymbol* d, int indent, const char* name) {
    if (d == nullptr) return;
    std::string out;
    ValueInto(out, value, d, name != nullptr ? name : "", indent);
    Fprintf(stream, "%s", out.c_str());
}

void PrintShortValueAs(FILE* stream, const void* value, const PSymbol* d, int indent) {
    if (d == nullptr) return;
    std::string out;
    ShortInto(out, value, d, indent);
    Fprintf(stream, "%s", out.c_str());
}

// Accepts only kinds above SK_NONE up to SK_DBPOINTER, and for constants and variables only value
// types from VT_INT to VT_CHAR. Anything else gets the error message and prints nothing. The value
// is read from the symbol's own value field.
void PrintValue(FILE* stream, const PSymbol* d, int indent, const char* name) {
    if (d == nullptr || d->kind == SK_NONE || d->kind > SK_DBPOINTER ||
        ((d->kind == SK_CONST || d->kind == SK_VAR) && (d->vtype < VT_INT || d->vtype > VT_CHAR))) {
        ErrorPrint("NULL data pointer for Print");
        return;
    }
    PrintValueAs(stream, &d->value, d, indent, name);
}

}  // namespace interp
