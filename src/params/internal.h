// Helpers shared by the parameter sources: the name normalisation every table search relies on.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

#include "params/parameter.h"
#include "schema/kinds.h"

namespace kwdparams {

constexpr size_t kNameMax = sizeof(KwdPara::name) - 1;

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
