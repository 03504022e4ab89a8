// Helpers shared by the parameter sources: the parameter kinds, the option codes of the
// parameter group and the name normalisation every table search relies on.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

#include "params/parameter.h"

namespace kwdparams {

constexpr int kParamKind = 3;
constexpr int kTempParamKind = 905;
constexpr size_t kNameMax = sizeof(KwdPara::name) - 1;

// Option codes of the parameter group.
constexpr int kPlain = 3001, kExpression = 3002, kExpressionMutable = 3003, kExpressionNoecho = 3004,
              kExpressionLocal = 3005, kLocal = 3006, kMutable = 3007, kNoecho = 3008, kType = 3010;

inline std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

}  // namespace kwdparams
