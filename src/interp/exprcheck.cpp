// Grammar check of outside expressions: one left-to-right pass that alternates between expecting
// an operand and expecting a binary operator, with a fixed-size stack of open parentheses.
#include "interp/exprcheck.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "interp/parse.h"

namespace interp {

namespace {

// Hard upper bound for the parenthesis stack; Run clamps the configured maxDepth to it, so stack_
// can never be indexed past its end whatever limits are passed.
constexpr int kDepthCapacity = 64;

// Binary operators, two-character ones first so that the longest match wins.
const char* const kBinaryOperators[] = {"**", "==", "!=", "<=", ">=", "&&", "||", "<<", ">>", "+",
                                        "-",  "*",  "/",  "%",  "<",  ">",  "|",  "&",  "^"};

// Characters that have no place in an expression, with the reason given for each.
const struct {
    // Compared byte for byte against each non-blank character before the state-dependent checks,
    // so a forbidden character is refused whether an operand or an operator was expected.
    char c;
    const char* reason;
} kForbidden[] = {
    {'"', "string literals are not allowed"},
    {'\'', "character literals are not allowed"},
    {'{', "braces are not allowed"},
    {'}', "braces are not allowed"},
    {'[', "element access '[' is not allowed"},
    {']', "element access ']' is not allowed"},
    {';', "';' is not allowed"},
    {'#', "'#' is not allowed"},
    {'\\', "'\\' is not allowed"},
    {'$', "'$' is not allowed"},
    {'?', "'?' is not allowed"},
    {':', "':' is not allowed"},
    {'@', "'@' is not allowed"},
    {'`', "'`' is not allowed"},
};

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One entry per open '(' still waiting for its ')'; call separates a function-call parenthesis
// from a plain grouping one, and namePos/nameLen point back into the text only for the
// argument-count message.
struct Open {
    bool call;
    int arity;
    // Bumped by each ',' at this level, so a closing ')' sees args + 1 arguments: max(a,b) reaches
    // ')' with args 1, and 1 + 1 equals its arity 2.
    int args;  // arguments completed so far
    size_t namePos, nameLen;
};

class Checker {
public:
    Checker(const std::string& text, const ExprCheckLimits& limits, ExprCheck& out)
        : t_(text), n_(text.size()), lim_(limits), out_(out) {}

    // Refusal ends the scan at the first fault and leaves out_.ok false with the reason; out_.ok
    // becomes true only after the three end checks pass.
    void Run() {
        if (n_ > lim_.maxText) return Refuse("expression longer than " + std::to_string(lim_.maxText) + " characters");
        // With the default maxDepth of 32 the smaller limit wins; a caller asking for 100 still
        // gets 64.
        const int maxDepth = lim_.maxDepth < kDepthCapacity ? lim_.maxDepth : kDepthCapacity;
        bool operand = true;  // expecting an operand
        bool any = false;
        size_t i = 0;
        while (i < n_) {
            char c = t_[i];
            if (IsBlank(c)) {
                ++i;
                continue;
            }
            // Blanks were skipped above, so a tab never reaches the control-character test inside
            // Allowed.
            if (!Allowed(i)) return;
            any = true;
            if (operand) {
                if (c == '-' || c == '!' || c == '~') {
                    // "a - -b" passes as two unary minuses, while "a--b" is refused here because
                    // the second '-' sits directly after the first.
                    if (c == '-' && At(i + 1) == '-') return Refuse("'--' is not allowed");
                    if (c == '-' && At(i + 1) == '>') return Refuse("member access '->' is not allowed");
                    // At operand position "!=" cannot be a unary '!', so "!=b" is reported as a
                    // missing left operand.
                    if (c == '!' && At(i + 1) == '=') return Refuse("operand expected before '!='");
                    ++i;
                    continue;
                }
                if (c == '+') return Refuse(At(i + 1) == '+' ? "'++' is not allowed" : "unary '+' is not allowed");
                if (c == '*') return Refuse("unary '*' is not allowed");
                if (c == '&') return Refuse("unary '&' is not allowed");
                if (c == '=') return Refuse("assignment is not allowed");
                if (c == '(') {
                    if (depth_ >= maxDepth) return Refuse("parentheses nested deeper than " + std::to_string(maxDepth));
                    stack_[depth_++] = Open{false, 0, 0, 0, 0};
                    ++i;
                    continue;
                }
                // ".5" is a number, but '.' followed by anything other than a digit falls through
                // to the member-access refusal below.
                if (IsDigit(c) || (c == '.' && IsDigit(At(i + 1)))) {
                    if (!Number(i)) return;
                    out_.hasConstants = true;
                    operand = false;
                    continue;
                }
                if (c == '.') return Refuse("member access '.' is not allowed");
                if (IsNameStart(c)) {
                    size_t start = i;
                    while (i < n_ && IsNameChar(t_[i])) ++i;
                    size_t len = i - start;
                    size_t k = i;
                    while (k < n_ && IsBlank(t_[k])) ++k;
                    // Blanks between a name and '(' are skipped, so "sin (x)" is a call; a call
                    // name is never added to names or uses, so Substitute leaves it untouched.
                    if (At(k) == '(') {
                        std::string name = t_.substr(start, len);
                        int arity = InlineFunctionArity(name);
                        if (arity == 0) return Refuse("call of '" + name + "' is not allowed");
                        if (depth_ >= maxDepth)
                            return Refuse("parentheses nested deeper than " + std::to_string(maxDepth));
                        stack_[depth_++] = Open{true, arity, 0, start, len};
                        // Jumps past the blanks and the '(' itself; operand stays true because the
                        // first argument comes next.
                        i = k + 1;
                        continue;
                    }
                    // Only a '.' directly after the name is caught here; "a .b" is refused later
                    // in the operator state.
                    if (At(i) == '.') return Refuse("member access '.' is not allowed");
                    if (!Name(start, len)) return;
                    operand = false;
                    continue;
                }
                // An empty call such as "sin()" reaches ')' while still expecting an operand;
                // every inline function takes at least one argument, so this reports the arity
                // instead of a missing operand.
                if (c == ')' && depth_ > 0 && stack_[depth_ - 1].call && stack_[depth_ - 1].args == 0)
                    return Arity(stack_[depth_ - 1]);
                return Refuse(std::string("operand expected before '") + c + "'");
            }
            // Expecting a binary operator, a ',' between call arguments or a ')'.
            if (c == ')') {
                if (depth_ == 0) return Refuse("unbalanced ')'");
                Open& o = stack_[--depth_];
                // For sign(a) the ')' arrives with args 0, and 0 + 1 matches arity 1; a plain
                // group skips this test.
                if (o.call && o.args + 1 != o.arity) return Arity(o);
                ++i;
                continue;
            }
            if (c == ',') {
                if (depth_ == 0 || !stack_[depth_ - 1].call) return Refuse("',' outside a call");
                Open& o = stack_[depth_ - 1];
                // Refuses as soon as the comma count reaches the arity, so "sin(a,b)" fails at the
                // ',' rather than at ')'.
                if (++o.args >= o.arity) return Arity(o);
                operand = true;
                ++i;
                continue;
            }
            if (c == '-' && At(i + 1) == '>') return Refuse("member access '->' is not allowed");
            if (c == '.') return Refuse("member access '.' is not allowed");
            // A lone '=' cannot start any operator in the table, so it is named as assignment
            // instead of as an unknown operator.
            if (c == '=' && At(i + 1) != '=') return Refuse("assignment is not allowed");
            size_t len = Operator(i);
            if (len == 0) return Refuse(std::string("operator expected before '") + c + "'");
            // Catches compound assignments after the longest match: in "a += b" '+' matches with
            // length 1 and '=' follows; "a <= b" matches "<=" whole and passes.
            if (At(i + len) == '=' && At(i + len + 1) != '=') return Refuse("assignment is not allowed");
            // "a ++ b" would otherwise read as '+' followed by a unary '+', which is refused
            // anyway; this gives the clearer reason.
            if ((c == '+' || c == '-') && len == 1 && At(i + 1) == c)
                return Refuse(std::string("'") + c + c + "' is not allowed");
            i += len;
            operand = true;
        }
        // any stays false for an empty or all-blank text.
        if (!any) return Refuse("empty expression");
        if (operand) return Refuse("operand expected at the end");
        if (depth_ > 0) return Refuse("unbalanced '('");
        out_.ok = true;
    }

private:
    // Returns '\0' past the end so look-ahead tests never read outside the string; '\0' matches
    // none of the characters tested.
    char At(size_t i) const { return i < n_ ? t_[i] : '\0'; }

    void Refuse(const std::string& reason) {
        out_.ok = false;
        out_.reason = reason;
    }

    void Arity(const Open& o) {
        int a = o.arity;
        Refuse("'" + t_.substr(o.namePos, o.nameLen) + "' takes " + std::to_string(a) +
               (a == 1 ? " argument" : " arguments"));
    }

    bool Allowed(size_t i) {
        unsigned char c = static_cast<unsigned char>(t_[i]);
        if (c == '/' && (At(i + 1) == '*' || At(i + 1) == '/')) {
            Refuse("comments are not allowed");
            return false;
        }
        for (const auto& f : kForbidden) {
            if (f.c == static_cast<char>(c)) {
                Refuse(f.reason);
                return false;
            }
        }
        // Bytes at or above 0x7f, including every byte of a multibyte UTF-8 character, are refused
        // with their code.
        if (c < 0x20 || c >= 0x7f) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "character code %u is not allowed", static_cast<unsigned>(c));
            Refuse(buf);
            return false;
        }
        return true;
    }

    // Length of the binary operator at i, 0 when there is none.
    size_t Operator(size_t i) const {
        // Order in kBinaryOperators decides the match: "**" is tried before "*", so "a**b" is one
        // operator, not '*' then a unary '*'.
        for (const char* op : kBinaryOperators) {
            size_t len = std::strlen(op);
            if (t_.compare(i, len, op) == 0) return len;
        }
        return 0;
    }

    // A literal: hexadecimal 0x..., or digits with an optional fraction and exponent.
    bool Number(size_t& i) {
        size_t start = i;
        // "0x" with no hex digit after it is refused; the fraction and exponent forms are not
        // accepted after hex digits.
        if (t_[i] == '0' && (At(i + 1) == 'x' || At(i + 1) == 'X')) {
            i += 2;
            size_t digits = i;
            while (i < n_ && std::isxdigit(static_cast<unsigned char>(t_[i]))) ++i;
            if (i == digits) {
                Refuse("invalid number '" + t_.substr(start, i - start) + "'");
                return false;
            }
        } else {
            while (i < n_ && IsDigit(t_[i])) ++i;
            if (At(i) == '.') {
                ++i;
                while (i < n_ && IsDigit(t_[i])) ++i;
            }
            if (At(i) == 'e' || At(i) == 'E') {
                size_t k = i + 1;
                if (At(k) == '+' || At(k) == '-') ++k;
                // "1e" and "1e+" are refused, with the text up to the missing digit quoted.
                if (!IsDigit(At(k))) {
                    Refuse("invalid number '" + t_.substr(start, k - start) + "'");
                    return false;
                }
                while (k < n_ && IsDigit(t_[k])) ++k;
                i = k;
            }
        }
        // A literal must end cleanly: "12abc", "1.2.3" and "0x1g" are each refused with the whole
        // run of name characters and dots quoted, while "1." alone is accepted.
        if (IsNameChar(At(i)) || At(i) == '.') {
            size_t end = i;
            while (end < n_ && (IsNameChar(t_[end]) || t_[end] == '.')) ++end;
            Refuse("invalid number '" + t_.substr(start, end - start) + "'");
            return false;
        }
        return true;
    }

    bool Name(size_t pos, size_t len) {
        if (len > lim_.maxNameLength) {
            Refuse("name '" + t_.substr(pos, len) + "' longer than " + std::to_string(lim_.maxNameLength) +
                   " characters");
            return false;
        }
        // Linear search keeps names in first-use order and makes each repeat share one index:
        // "a+b*a" gives names {a, b} and uses with indexes 0, 1, 0.
        int index = -1;
        for (size_t k = 0; k < out_.names.size(); ++k) {
            if (out_.names[k].size() == len && t_.compare(pos, len, out_.names[k]) == 0) {
                index = static_cast<int>(k);
                break;
            }
        }
        if (index < 0) {
            // Only a new distinct name counts against maxNames; repeats of a known name never do.
            if (static_cast<int>(out_.names.size()) >= lim_.maxNames) {
                Refuse("more than " + std::to_string(lim_.maxNames) + " names");
                return false;
            }
            index = static_cast<int>(out_.names.size());
            out_.names.push_back(t_.substr(pos, len));
        }
        out_.uses.push_back(ExprCheck::Use{pos, len, index});
        return true;
    }

    const std::string& t_;
    const size_t n_;
    const ExprCheckLimits& lim_;
    ExprCheck& out_;
    Open stack_[kDepthCapacity];
    int depth_ = 0;
};

}  // namespace

int InlineFunctionArity(const std::string& name) {
    int code = GetFuncCode(name.c_str());
    // Any code outside the range EO_INT to EO_FLOATF counts as not an inline function and yields
    // 0, which Run reports as a refused call.
    if (code < EO_INT || code > EO_FLOATF) return 0;
    switch (code) {
        case EO_MODF:
        case EO_SIGN:
        case EO_MAX:
        case EO_MIN:
        case EO_POWF:
        case EO_ATAN2:
            return 2;
        default:
            return 1;
    }
}

ExprCheck CheckExpression(const std::string& text, const ExprCheckLimits& limits) {
    ExprCheck out;
    Checker(text, limits, out).Run();
    // A refusal can stop the scan midway; clearing here keeps partial names, uses or the literal
    // flag out of a refused result, leaving only the reason.
    if (!out.ok) {
        out.names.clear();
        out.uses.clear();
        out.hasConstants = false;
    }
    return out;
}

std::string ExprCheck::Substitute(const std::string& text, const std::vector<std::string>& replacements) const {
    std::string out;
    out.reserve(text.size() + uses.size() * 4);
    size_t at = 0;
    // uses are in text order, so each copy step appends the text between the previous name and
    // this one, then the replacement; with uses at 0, 2, 4 in "a+b*a" and replacements {x0, x1}
    // the result is "x0+x1*x0".
    for (const Use& u : uses) {
        out.append(text, at, u.pos - at);
        // at() throws std::out_of_range when fewer replacements than names are supplied.
        out += replacements.at(static_cast<size_t>(u.name));
        at = u.pos + u.len;
    }
    // Copies whatever follows the last name, or the whole text when there are no uses.
    out.append(text, at, std::string::npos);
    return out;
}

}  // namespace interp
