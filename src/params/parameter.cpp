// Value holder of one parameter record: setting a value by type, dropping a
// compiled expression, freeing what the record owns.
#include "params/parameter.h"

#include <cstdlib>
#include <cstring>

namespace kwdpara {

namespace {

// Text is freed only while the record is of type 3, which is why every setter calls this before it
// changes the type.
void FreeText(KwdPara& p) {
    if (p.type == 3) {
        std::free(p.values[0].value.s);
        p.values[0].value.s = nullptr;
    }
}

}  // namespace

void SetValue(KwdPara& p, int type, const char* text) {
    // Guards against a record whose value vector was emptied; the default holds one element.
    if (p.values.empty()) p.values.resize(1);
    FreeText(p);
    const char* t = text ? text : "";
    p.type = type;
    auto& v = p.values[0].value;
    switch (type) {
        case 1:
            // The result is truncated to int. Text that does not start with a number gives 0, and
            // "12abc" gives 12.
            v.i = static_cast<int>(std::strtol(t, nullptr, 10));
            break;
        case 2:
            v.d = std::strtod(t, nullptr);
            break;
        case 3:
            // Empty text is stored as null, which readers show as "".
            v.s = t[0] ? ::strdup(t) : nullptr;
            break;
        default:
            // Any other type is kept as given, with the value 0.
            v.d = 0;
            break;
    }
}

void SetInt(KwdPara& p, long long v) {
    if (p.values.empty()) p.values.resize(1);
    FreeText(p);
    p.type = 1;
    p.values[0].value.i = static_cast<int>(v);
}

void SetReal(KwdPara& p, double v) {
    if (p.values.empty()) p.values.resize(1);
    FreeText(p);
    p.type = 2;
    p.values[0].value.d = v;
}

void ClearExpression(KwdPara& p) {
    p.expression = 0;
    p.argCount = 0;
    p.argNames.clear();
    p.argTables.clear();
    p.function = nullptr;
}

void Release(KwdPara& p) {
    FreeText(p);
    ClearExpression(p);
}

long long IntValue(const KwdPara& p) {
    if (p.values.empty()) return 0;
    if (p.type == 1) return p.values[0].value.i;
    // A real is truncated toward zero: 2.9 gives 2, and -2.9 gives -2.
    if (p.type == 2) return static_cast<long long>(p.values[0].value.d);
    return 0;
}

double RealValue(const KwdPara& p) {
    if (p.values.empty()) return 0.0;
    if (p.type == 1) return p.values[0].value.i;
    if (p.type == 2) return p.values[0].value.d;
    return 0.0;
}

}  // namespace kwdpara
