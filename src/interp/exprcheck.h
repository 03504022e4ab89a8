// Grammar check of an expression that comes from outside the program (a deck), before it is
// ever handed to the script compiler.
//
// Accepted: integer and real literals; names; the binary operators + - * / ** % == != < <= > >=
// && || << >> | & ^; the unary operators - ! ~; parentheses; calls of the inline math functions
// with their fixed argument counts. Anything else (assignment, unary * and &, element and member
// access, string and character literals, braces, ';', '#', '\', comments, other calls) is
// refused with a reason. The check works on fixed-size tables and never allocates per level.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace interp {

struct ExprCheckLimits {
    size_t maxText = 985;       // characters of the whole expression
    size_t maxNameLength = 20;  // characters of one name
    int maxNames = 64;          // distinct names (the arguments of the generated function)
    int maxDepth = 32;          // nested parentheses and calls
};

struct ExprCheck {
    struct Use {
        size_t pos;
        size_t len;
        int name;  // index into names
    };
    bool ok = false;
    std::string reason;              // why the text was refused; empty when accepted
    std::vector<std::string> names;  // distinct names, in the order of their first use
    std::vector<Use> uses;           // every place a name stands, in text order
    bool hasConstants = false;       // at least one literal

    // The checked text with the name standing at each use replaced by replacements[its index].
    std::string Substitute(const std::string& text, const std::vector<std::string>& replacements) const;
};

ExprCheck CheckExpression(const std::string& text, const ExprCheckLimits& limits = ExprCheckLimits());

// The fixed argument count of an inline math function, or 0 when the name is none.
int InlineFunctionArity(const std::string& name);

}  // namespace interp
