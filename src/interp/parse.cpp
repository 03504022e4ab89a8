// Expression parser: an expression text becomes a flat postfix list of items, operands before
// the operation that consumes them. The parser works in place in the caller's buffer and keeps
// its items in one static table; sub-expressions are expanded iteratively, not by recursion.
#include <cstring>

#include "interp/code.h"
#include "interp/diag.h"
#include "interp/parse.h"

namespace interp {

namespace {

// Item pool for one parse; ParseString restarts it at zero, so a returned list stays valid only
// until the next ParseString call.
ExecStackItem g_items[MAX_EXEC_STACK];
int g_nitems = 0;
// Lets the first item of a pass overwrite the item that is being expanded, so links that already
// point to that slot stay valid.
ExecStackItem* g_reuse = nullptr;  // the slot the next item takes while an item is expanded
// One shared symbol that marks names turned into inline operators; built on first use by
// InlineSymbol.
_Symbol g_inline;
bool g_inlineReady = false;

constexpr int MAX_TERMS = 8192;
// One operand or operator of a pass. chainNext links the term's postfix chain, and the chain
// head's chainTail names the last term, so appending a chain takes constant time.
struct Term {
    int code;  // 0 operand, operator code, or 61/62/63
    int flag;  // right side of a chained assignment
    char* text;
    int chainNext;
    int chainTail;
    // Links a conditional jump term and its mark term; item keeps the jump's item so the mark can
    // link to it.
    int partner;
    ExecStackItem* item;
};
// Terms live only during one pass: step 2 resets the count, and only the items survive.
Term g_terms[MAX_TERMS];
int g_nterms = 0;

struct OpPos {
    char* pos;
    int code;
    int len;
};
OpPos g_ops[MAX_OP_STACK];
// Alternates operand and operator terms, operators at odd positions; n operators need 2n + 1
// entries.
int g_seq[2 * MAX_OP_STACK + 1];

// Binding order, tightest first; each row holds one or two codes bound in the same left-to-right
// sweep, so a/b*c binds as (a/b)*c. Assignment binds last.
const int kLevels[][2] = {
    {EO_ARROW, 0}, {EO_DOT, 0}, {EO_SHL, 0},      {EO_SHR, 0},      {EO_XOR, 0},  {EO_AND, 0},    {EO_OR, 0},
    {EO_MOD, 0},   {EO_POW, 0}, {EO_MUL, EO_DIV}, {EO_ADD, EO_SUB}, {EO_EQ, 0},   {EO_NE, 0},     {EO_LT, 0},
    {EO_LE, 0},    {EO_GT, 0},  {EO_GE, 0},       {EO_ANDAND, 0},   {EO_OROR, 0}, {EO_ASSIGN, 0},
};

// Text given to an empty argument slot, as in f(a,,b).
const char kEmptyArgument[] = "_";

char* SkipWhite(char* p) {
    while (IsParseWhite(*p)) ++p;
    return p;
}

ExecStackItem* NewItem() {
    ExecStackItem* it;
    if (g_reuse != nullptr) {
        it = g_reuse;
        g_reuse = nullptr;
    } else {
        // One slot is always left unused, so at most MAX_EXEC_STACK - 1 items are taken.
        if (g_nitems + 1 >= MAX_EXEC_STACK) {
            SetParseError(PE_ITEMS);
            return nullptr;
        }
        it = &g_items[g_nitems++];
    }
    // Zeroing clears next, so a reused slot loses its old link; callers relink it.
    memset(static_cast<void*>(it), 0, sizeof *it);
    return it;
}

struct ItemList {
    ExecStackItem* first = nullptr;
    ExecStackItem* last = nullptr;
    // Appends to the end of the list; null means the pool is full and the parse error is already
    // set.
    ExecStackItem* Add(int kind, int vtype, char* text, int op, int argc) {
        ExecStackItem* it = NewItem();
        if (it == nullptr) return nullptr;
        it->kind = kind;
        it->vtype = vtype;
        it->text = text;
        it->op = op;
        it->argc = argc;
        if (last != nullptr)
            last->next = it;
        else
            first = it;
        last = it;
        return it;
    }
};

int NewTerm(int code, char* text, int flag) {
    if (g_nterms >= MAX_TERMS) {
        SetParseError(PE_OPERATORS);
        return -1;
    }
    Term& t = g_terms[g_nterms];
    t.code = code;
    t.flag = flag;
    t.text = text;
    t.chainNext = -1;
    // A new term is a chain of one, its own tail.
    t.chainTail = g_nterms;
    t.partner = -1;
    t.item = nullptr;
    return g_nterms++;
}

void ChainAppend(int to, int t) {
    // to must be a chain head, since only the head's chainTail is kept current.
    g_terms[g_terms[to].chainTail].chainNext = t;
    g_terms[to].chainTail = g_terms[t].chainTail;
}

// White space out of an operand, literals kept whole.
void Compact(char* s) {
    char* w = s;
    for (char* r = s; *r;) {
        if (*r == '"' || *r == '\'') {
            const char* q = *r == '"' ? SkipString(r, 1) : SkipSString(r, 1);
            // An unterminated literal stops at the NUL; otherwise the closing quote is copied too.
            size_t len = static_cast<size_t>((*q != '\0' ? q + 1 : q) - r);
            memmove(w, r, len);
            w += len;
            r += len;
            continue;
        }
        if (IsParseWhite(*r)) {
            ++r;
            continue;
        }
        *w++ = *r++;
    }
    *w = '\0';
}

// The delimiter that closes the one at p (any bracket kind), literals stepped over.
char* CloseOf(char* p) {
    // All three bracket kinds count against one depth, and an unterminated literal gives null.
    int depth = 0;
    for (char* q = p; *q; ++q) {
        if (*q == '"' || *q == '\'') {
            q = const_cast<char*>(*q == '"' ? SkipString(q, 1) : SkipSString(q, 1));
            if (*q == '\0') return nullptr;
            continue;
        }
        if (*q == '(' || *q == '[' || *q == '{')
            ++depth;
        else if ((*q == ')' || *q == ']' || *q == '}') && --depth == 0)
            return q;
    }
    return nullptr;
}

// Splits from..to (exclusive) at top-level commas, writing NULs; -1 when more than max parts.
int SplitTop(char* from, char* to, char** parts, int max) {
    int n = 0, depth = 0;
    char* start = from;
    for (char* q = from; q < to; ++q) {
        if (*q == '"' || *q == '\'') {
            const char* e = *q == '"' ? SkipString(q, 1) : SkipSString(q, 1);
            // A literal that runs past the range ends the scan, and the remaining text becomes the
            // last part.
            if (e >= to || *e == '\0') break;
            q = const_cast<char*>(e);
            continue;
        }
        if (*q == '(' || *q == '[' || *q == '{')
            ++depth;
        else if (*q == ')' || *q == ']' || *q == '}')
            --depth;
        else if (*q == ',' && depth == 0) {
            if (n >= max) return -1;
            parts[n++] = start;
            *q = '\0';
            start = q + 1;
        }
    }
    // An empty range still yields one empty part; EmitOperand turns "f()" into zero arguments.
    if (n >= max) return -1;
    parts[n++] = start;
    *to = '\0';
    return n;
}

struct Prefix {
    // address counts & prefixes when positive and * prefixes when negative.
    int negate, tilde, nots, address;
};

bool EmitPrefix(ItemList& out, const Prefix& pf) {
    if (pf.address > 0 && (pf.negate || pf.tilde)) {
        SetParseError(PE_ILLEGAL_PREFIX);
        return false;
    }
    // Prefix items follow the operand, so in postfix they apply innermost first: address or
    // dereference, then ~, -, !. ~ and ! count only by parity: !!x emits nothing, !!!x one NOT.
    int units = pf.address < 0 ? -pf.address : pf.address;
    for (int i = 0; i < units; ++i)
        if (!out.Add(IK_OP, 0, nullptr, pf.address > 0 ? EO_ADDR : EO_DEREF, 1)) return false;
    if ((pf.tilde & 1) && !out.Add(IK_OP, 0, nullptr, EO_BITNOT, 1)) return false;
    if (pf.negate && !out.Add(IK_OP, 0, nullptr, EO_NEG, 1)) return false;
    if ((pf.nots & 1) && !out.Add(IK_OP, 0, nullptr, EO_NOT, 1)) return false;
    return true;
}

// The items of one operand text.
bool EmitOperand(ItemList& out, char* text, bool firstOfPass, int slotVt) {
    DataInfo* d = ParseData(text);
    if (d->cls < 0) return false;
    Prefix pf{d->negate, d->tilde, d->nots, d->address};
    char* start = const_cast<char*>(d->start);
    ExecStackItem* it;
    switch (d->cls) {
        case 0: {
            if (pf.address != 0) {
                SetParseError(PE_ADDRESS_OF_LITERAL);
                return false;
            }
            int64_t v;
            if (!ConvertIntLiteral(d->text, &v)) return false;
            if (!(it = out.Add(IK_CONST, CV_INT, start, 0, 0))) return false;
            it->value.i = v;
            return EmitPrefix(out, pf);
        }
        case 1: {
            if (pf.tilde != 0) {
                SetParseError(PE_NOT_ON_FLOAT);
                return false;
            }
            if (pf.address != 0) {
                SetParseError(PE_ADDRESS_OF_LITERAL);
                return false;
            }
            double v;
            if (!ConvertFloatLiteral(d->text, &v)) return false;
            if (!(it = out.Add(IK_CONST, CV_FLOAT, start, 0, 0))) return false;
            it->value.d = v;
            return EmitPrefix(out, pf);
        }
        case 2: {
            if (pf.address != 0) {
                SetParseError(PE_ADDRESS_OF_LITERAL);
                return false;
            }
            char c;
            if (!ConvertCharLiteral(d->text, &c)) return false;
            if (!(it = out.Add(IK_CONST, CV_CHAR, start, 0, 0))) return false;
            it->value.i = 0;
            it->value.c = c;
            return EmitPrefix(out, pf);
        }
        case 10: {
            if (pf.negate || pf.tilde || pf.address > 0) {
                SetParseError(PE_ILLEGAL_PREFIX);
                return false;
            }
            // A text literal that starts the expansion of an argument keeps the argument mark as
            // CV_ARG_TEXT.
            int vt = firstOfPass && slotVt == CV_ARG ? CV_ARG_TEXT : CV_TEXT;
            if (!(it = out.Add(IK_CONST, vt, start, 0, 0))) return false;
            it->value.p = start;
            // A text operand keeps only ! and dereference prefixes; - and ~ were rejected above.
            Prefix deref{0, 0, pf.nots, pf.address};
            return EmitPrefix(out, deref);
        }
        case 4:
        case 5:
            // Class 5 names are compound and are split into members in step 6.
            if (!out.Add(IK_NAME, d->cls == 5 ? CV_SUBEXPR : 0, start, 0, 0)) return false;
            return EmitPrefix(out, pf);
        case 3: {
            char* open = const_cast<char*>(d->end);
            char* close = CloseOf(open);
            if (close == nullptr) {
                SetParseError(PE_NO_RIGHT_PAREN);
                return false;
            }
            char* args[MAX_CALL_ARGS];
            int n = SplitTop(open + 1, close, args, MAX_CALL_ARGS);
            if (n < 0) {
                SetParseError(PE_ARGUMENTS);
                return false;
            }
            if (n == 1 && *args[0] == '\0') n = 0;
            *open = '\0';
            for (int i = 0; i < n; ++i) {
                bool empty = *args[i] == '\0';
                if (!out.Add(IK_CONST, empty ? CV_EMPTY : CV_ARG, empty ? const_cast<char*>(kEmptyArgument) : args[i],
                             0, 0))
                    return false;
            }
            if (!out.Add(IK_CONST, CV_SUBEXPR, start, 0, 0)) return false;
            if (!out.Add(IK_CALL, 0, nullptr, 0, n)) return false;
            return EmitPrefix(out, pf);
        }
        case 6: {
            char* open = const_cast<char*>(d->end);
            char* groups[MAX_INDICES];
            char* closes[MAX_INDICES];
            int n = 0;
            // All groups are found before any NUL is written, so CloseOf always sees intact text.
            // "a[i][j]" gives i, j, a, then an element item with argc 2.
            for (char* p = open; *p == '[';) {
                char* q = CloseOf(p);
                if (q == nullptr) {
                    SetParseError(PE_NO_RIGHT_BRACKET);
                    return false;
                }
                if (n >= MAX_INDICES) {
                    SetParseError(PE_INDICES);
                    return false;
                }
                groups[n] = p + 1;
                closes[n++] = q;
                p = q + 1;
            }
            for (int i = 0; i < n; ++i) *closes[i] = '\0';
            *open = '\0';
            for (int i = 0; i < n; ++i)
                if (!out.Add(IK_CONST, CV_SUBEXPR, groups[i], 0, 0)) return false;
            if (!out.Add(IK_CONST, CV_SUBEXPR, start, 0, 0)) return false;
            if (!out.Add(IK_ELEMENT, 0, nullptr, 0, n)) return false;
            return EmitPrefix(out, pf);
        }
        case 7: {
            char* close = CloseOf(start);
            if (close == nullptr) {
                SetParseError(PE_NO_RIGHT_BRACE);
                return false;
            }
            char* elems[MAX_BRACE_ELEMENTS];
            int n = SplitTop(start + 1, close, elems, MAX_BRACE_ELEMENTS);
            if (n < 0) {
                SetParseError(PE_ELEMENTS);
                return false;
            }
            for (int i = 0; i < n; ++i)
                if (!out.Add(IK_CONST, CV_SUBEXPR, elems[i], 0, 0)) return false;
            // A brace list gets no prefix items.
            if (!out.Add(IK_BRACE, 0, nullptr, 0, n)) return false;
            return true;
        }
        case 8: {
            char* close = CloseOf(start);
            if (close == nullptr) {
                SetParseError(PE_NO_RIGHT_PAREN);
                return false;
            }
            *close = '\0';
            // The text inside the parentheses becomes one sub-expression.
            if (!out.Add(IK_CONST, CV_SUBEXPR, start + 1, 0, 0)) return false;
            return EmitPrefix(out, pf);
        }
        default:
            // Any other class is reported as an empty expression.
            SetParseError(PE_EMPTY);
            return false;
    }
}

// Steps 1 to 6 on one text; the first item made takes the given slot.
bool RunPass(char* text, ExecStackItem* slot, int slotVt, ItemList& out) {
    // The guard clears g_reuse on every return, so an unused slot cannot leak into the next pass.
    g_reuse = slot;
    struct ReuseReset {
        ~ReuseReset() { g_reuse = nullptr; }
    } reset;

    // 1. Operands and operators.
    int nops = 0;
    bool any = false;
    char* p = text;
    for (;;) {
        p = SkipWhite(p);
        if (*p == '\0' || *p == ';') {
            if (nops > 0) {
                // An operator with no operand after it ends the text, as in "a +".
                SetParseError(PE_MISSING_OPERAND);
                return false;
            }
            break;
        }
        DataInfo* d = ParseData(p);
        if (d->cls < 0) return false;
        const char* q = d->end;
        if (d->cls == 3 || d->cls == 6) {
            q = SkipArgs(q);
            if (q == nullptr) return false;
        }
        any = true;
        p = SkipWhite(const_cast<char*>(q));
        if (*p == '\0' || *p == ';') break;
        int len = 0;
        int code = GetOpCode(p, &len);
        if (code == 0) {
            SetParseError(PE_BAD_OPERATOR);
            return false;
        }
        // The limit keeps g_ops and g_seq in bounds.
        if (nops >= MAX_OP_STACK - 1) {
            SetParseError(PE_OPERATORS);
            return false;
        }
        g_ops[nops++] = {p, code, len};
        p += len;
    }
    // A semicolon ends the expression text.
    if (*p == ';') *p = '\0';
    if (!any) {
        SetParseError(PE_EMPTY);
        return false;
    }

    // 2. Term sequence; a chain of assignments binds to the right.
    g_nterms = 0;
    int nseq = 0;
    int t = NewTerm(0, text, 0);
    if (t < 0) return false;
    g_seq[nseq++] = t;
    for (int i = 0; i < nops; ++i) {
        const OpPos& op = g_ops[i];
        *op.pos = '\0';
        int ot = NewTerm(op.code, nullptr, 0);
        if (ot < 0) return false;
        g_seq[nseq++] = ot;
        // In "a = b = c" the first assignment takes "b = c" whole as one flagged right term and
        // the loop stops; that text is parsed in a later pass, so assignments bind to the right.
        bool chained = op.code == EO_ASSIGN && i + 1 < nops && g_ops[i + 1].code == EO_ASSIGN;
        int rt = NewTerm(0, op.pos + op.len, chained ? 1 : 0);
        if (rt < 0) return false;
        g_seq[nseq++] = rt;
        if (chained) break;
    }

    // 3. Compaction.
    for (int i = 0; i < nseq; i += 2) Compact(g_terms[g_seq[i]].text);

    // 4. Binding, level by level, left to right.
    for (const auto& level : kLevels) {
        for (int i = 1; i < nseq;) {
            int ot = g_seq[i];
            int code = g_terms[ot].code;
            if (code != level[0] && code != level[1]) {
                i += 2;
                continue;
            }
            int L = g_seq[i - 1], R = g_seq[i + 1];
            int jump = -1, mark = -1;
            if (code == EO_ANDAND || code == EO_OROR) {
                jump = NewTerm(code == EO_ANDAND ? EO_JUMPF : EO_JUMPT, nullptr, 0);
                mark = NewTerm(EO_MARK, nullptr, 0);
                if (jump < 0 || mark < 0) return false;
                g_terms[jump].partner = mark;
                g_terms[mark].partner = jump;
                ChainAppend(L, jump);
            }
            // Binding appends R's chain and then the operator to L's chain. For && and || a jump
            // goes before R and a mark after the operator, so the right side can be skipped.
            // "a-b*c" gives a b c * -.
            ChainAppend(L, R);
            ChainAppend(L, ot);
            if (mark >= 0) ChainAppend(L, mark);
            // Removing the bound pair without advancing i lets the next operator, now at i, join
            // the same sweep.
            for (int k = i; k + 2 < nseq; ++k) g_seq[k] = g_seq[k + 2];
            nseq -= 2;
        }
    }

    // 5. Items, in postfix order.
    bool first = true;
    // After binding one chain remains, headed by the first operand.
    for (int ti = g_seq[0]; ti >= 0; ti = g_terms[ti].chainNext) {
        Term& tm = g_terms[ti];
        ExecStackItem* before = out.last;
        if (tm.code == EO_JUMPF || tm.code == EO_JUMPT || tm.code == EO_MARK) {
            ExecStackItem* it = out.Add(IK_OP, 0, nullptr, tm.code, 1);
            if (it == nullptr) return false;
            tm.item = it;
            if (tm.code == EO_MARK) {
                // The jump precedes its mark in the chain, so its item already exists here.
                ExecStackItem* j = g_terms[tm.partner].item;
                it->partner = j;
                j->partner = it;
            }
        } else if (tm.code != 0) {
            if (!out.Add(IK_OP, 0, nullptr, tm.code, 2)) return false;
        } else if (tm.flag) {
            if (!out.Add(IK_CONST, CV_SUBEXPR, tm.text, 0, 0)) return false;
        } else {
            // Only the first term of a pass may take the argument mark.
            if (!EmitOperand(out, tm.text, first, slotVt)) return false;
        }
        (void)before;
        first = false;
    }

    // 6. Member split of compound names.
    for (ExecStackItem* it = out.first; it != nullptr; it = it->next) {
        if (it->kind != IK_NAME || it->vtype != CV_SUBEXPR) continue;
        char* best = nullptr;
        int blen = 0;
        // The last '.' or '->' outside literals splits the name: "a.b.c" becomes sub-expression
        // "a.b" followed by a member item "c", and step 7 splits "a.b" again.
        for (char* c = it->text + 1; *c; ++c) {
            if (*c == '"' || *c == '\'') {
                const char* e = *c == '"' ? SkipString(c, 1) : SkipSString(c, 1);
                if (*e == '\0') break;
                c = const_cast<char*>(e);
            } else if (*c == '.') {
                best = c, blen = 1;
            } else if (*c == '-' && c[1] == '>') {
                best = c, blen = 2;
            }
        }
        if (best == nullptr) {
            // A name with no separator becomes a plain name.
            it->vtype = 0;
            continue;
        }
        *best = '\0';
        it->kind = IK_CONST;
        ExecStackItem* m = NewItem();
        if (m == nullptr) return false;
        m->kind = IK_OP;
        m->op = blen == 1 ? EO_DOT : EO_ARROW;
        m->argc = 1;
        m->text = best + blen;
        m->next = it->next;
        it->next = m;
        if (out.last == it) out.last = m;
        // Continuing from the new member item skips it in the scan.
        it = m;
    }
    return true;
}

void ReplaceEscapes(char* s) {
    char* w = s;
    for (char* r = s; *r;) {
        // Known escapes become one character and the text shrinks in place; any other backslash
        // pair is kept as two characters.
        if (*r == '\\' && r[1] != '\0') {
            char c = r[1];
            char v = 0;
            switch (c) {
                case '\\':
                    v = '\\';
                    break;
                case 'e':
                    v = 27;
                    break;
                case '"':
                    v = '"';
                    break;
                case '\'':
                    v = '\'';
                    break;
                case 'r':
                    v = 13;
                    break;
                case 't':
                    v = 9;
                    break;
                case 'n':
                    v = 10;
                    break;
                default:
                    break;
            }
            if (v != 0) {
                *w++ = v;
                r += 2;
                continue;
            }
            *w++ = *r++;
            *w++ = *r++;
            continue;
        }
        *w++ = *r++;
    }
    *w = '\0';
}

}  // namespace

_Symbol* InlineSymbol() {
    if (!g_inlineReady) {
        g_inline.kind = SK_INLINE;
        strcpy(g_inline.name, "inline");
        g_inlineReady = true;
    }
    return &g_inline;
}

int ParsedItemCount() { return g_nitems; }

// Parses the caller's text in place; the items point into it, so the text must outlive them. The
// pool and the parse error are reset on every call.
ExecStackItem* ParseString(char* text) {
    g_nitems = 0;
    g_reuse = nullptr;
    SetParseError(PE_OK);
    InlineSymbol();
    if (text == nullptr) {
        SetParseError(PE_EMPTY);
        return nullptr;
    }
    ItemList top;
    if (!RunPass(text, nullptr, 0, top)) return nullptr;

    // 7. Expansion of sub-expressions, arguments, indices, callees and elements, in place.
    for (ExecStackItem* it = top.first; it != nullptr;) {
        if (it->kind == IK_CONST && (it->vtype == CV_SUBEXPR || it->vtype == CV_ARG)) {
            // An argument or sub-expression that begins with '[' stays whole as a text constant.
            if (it->text[0] == '[') {
                it->vtype = it->vtype == CV_SUBEXPR ? CV_TEXT : CV_ARG_TEXT;
                it->value.p = it->text;
                it = it->next;
                continue;
            }
            ExecStackItem* rest = it->next;
            int vt = it->vtype;
            char* text1 = it->text;
            ItemList sub;
            // The first new item overwrites this slot, and the loop stays on it, so nested
            // sub-expressions expand iteratively until none remain; new items are linked back to
            // the rest of the list.
            if (!RunPass(text1, it, vt, sub)) return nullptr;
            sub.last->next = rest;
            continue;  // the slot now holds the first new item
        }
        it = it->next;
    }

    // 8. Links back, escapes in text constants, inline functions.
    ExecStackItem* prev = nullptr;
    for (ExecStackItem* it = top.first; it != nullptr; it = it->next) {
        it->prev = prev;
        // Escapes are replaced only after all expansion, so each text is processed once.
        if (it->kind == IK_CONST && (it->vtype == CV_TEXT || it->vtype == CV_ARG_TEXT)) ReplaceEscapes(it->text);
        // A call whose callee name has a function code becomes that operator, and the name points
        // to the inline symbol so ResolveSymbols skips it.
        if (it->kind == IK_CALL && prev != nullptr && prev->kind == IK_NAME) {
            int code = GetFuncCode(prev->text);
            if (code != 0) {
                it->kind = IK_OP;
                it->op = code;
                prev->value.p = InlineSymbol();
            }
        }
        prev = it;
    }
    return top.first;
}

// A null table means the global table; namespace 1 is searched before namespace 0. Every
// unresolved name is reported, and the result is -1 if any was.
int ResolveSymbols(ExecStackItem* items, SymbolTable* table) {
    if (table == nullptr) table = GlobalSymbolTable();
    int unresolved = 0;
    for (ExecStackItem* it = items; it != nullptr; it = it->next) {
        if (it->kind != IK_NAME || it->value.p == InlineSymbol()) continue;
        SymbolLocation* at = LocateSymbol(table, it->text, 1);
        if (at == nullptr) at = LocateSymbol(table, it->text, 0);
        if (at != nullptr) {
            it->value.p = at->symbol;
            continue;
        }
        int kind = strcmp(it->text, "return") == 0     ? IK_RETURN
                   : strcmp(it->text, "break") == 0    ? IK_BREAK
                   : strcmp(it->text, "continue") == 0 ? IK_CONTINUE
                                                       : 0;
        // An unresolved return, break or continue becomes a control item and cuts the list after
        // it.
        if (kind != 0) {
            it->kind = kind;
            it->next = nullptr;
            break;
        }
        ErrorPrint("unresolved symbol: \"%s\"", it->text);
        ++unresolved;
    }
    return unresolved > 0 ? -1 : 0;
}

// Returns the '=' when one leading operand is followed by an assignment whose right side opens
// with '{', as in "a = {1, 2}"; "a + b = {...}" and a leading character literal give null.
char* TestForAssignment(char* text) {
    if (text == nullptr) return nullptr;
    char* p = SkipWhite(text);
    if (*p == '\0' || *p == ';') return nullptr;
    DataInfo* d = ParseData(p);
    const char* q = d->end;
    switch (d->cls) {
        case 0:
        case 1:
        case 4:
        case 5:
        case 7:
        case 8:
        case 10:
            break;
        case 3:
        case 6:
            q = SkipArgs(q);
            if (q == nullptr) return nullptr;
            break;
        default:
            return nullptr;
    }
    p = SkipWhite(const_cast<char*>(q));
    if (*p == '\0' || *p == ';') return nullptr;
    int len = 0;
    if (GetOpCode(p, &len) != EO_ASSIGN) return nullptr;
    char* eq = p;
    p = SkipWhite(p + len);
    return *p == '{' ? eq : nullptr;
}

// Adds a C-array operator after last from the same pool; a null last or a full pool adds nothing.
void AppendCArray(ExecStackItem* last, CArray* array) {
    if (last == nullptr) return;
    ExecStackItem* it = NewItem();
    if (it == nullptr) return;
    it->kind = IK_OP;
    it->vtype = 0;
    it->text = nullptr;
    it->value.p = array;
    it->op = EO_CARRAY;
    it->argc = 0;
    it->prev = last;
    it->next = nullptr;
    last->next = it;
}

}  // namespace interp
