// Parameter records of a model and the parameter uses met while a card is
// decoded.
#pragma once

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "schema/record_format.h"

namespace interp {
struct _Symbol;  // a compiled expression's script function, owned by the interpreter
}

// Value holder of one parameter. The value is read by the parameter's type:
// int for 1, double for 2, an owned text (or null) for 3. Owned memory is
// malloc'd; the model frees it when it goes.
struct Para_Usage {
    std::map<int, std::list<std::pair<long long, int>>> usage;  // reserved, stays empty
    union {
        int i;
        double d;
        char* s;
    } value{};
};

struct KwdPara {
    int type = 1;                         // 1 integer, 2 real, 3 character
    int expression = 0;                   // 4 when a compiled expression computes the value
    int argCount = 0;                     // distinct parameter names the expression uses
    char name[21] = {};                   // lower case, unique within its table
    std::vector<std::string> argNames;    // the names the expression uses, in the order of first use
    std::vector<int> argTables;           // per argument: 0 found in the local table, 1 in the global one
    interp::_Symbol* function = nullptr;  // lives in the model's plug-in chain
    int entity = 0;                       // id of the defining PARAMETER entity; 0 for a temporary parameter
    int idClass = 0;                      // kind whose ids the value names (*PARAMETER_TYPE), else 0
    int subsystem = 0;
    long long slot = 0;             // slot of the name field in the defining record
    unsigned char placeholder = 0;  // made for an undefined name used in an expression
    std::vector<Para_Usage> values = std::vector<Para_Usage>(1);
};

// Value and expression handling of one record (params/parameter.cpp). Owned texts are
// freed only while the record is of type 3, so a record can change its type.
namespace kwdpara {
// Makes the record of `type` with the value text converted for that type:
// strtol for 1, strtod for 2, a copy of the text (none when empty) for 3.
void SetValue(KwdPara& p, int type, const char* text);
void SetInt(KwdPara& p, long long v);
void SetReal(KwdPara& p, double v);
// Drops an expression: flag, argument names and tables, compiled function.
void ClearExpression(KwdPara& p);
// Frees what the record owns.
void Release(KwdPara& p);
// Numeric value of the record: a character record counts as 0.
long long IntValue(const KwdPara& p);
double RealValue(const KwdPara& p);
}  // namespace kwdpara

// One parameter use met while a card is decoded.
struct ParaUsage {
    char name[80] = {};  // lower case, without '&'
    // 1 integer slot, 2 real slot, 3 text field (its text is never rewritten from a
    // numeric value); negative for a use written with a leading minus.
    int type = 0;
    long long slot = 0;    // of the field in the record
    long long addend = 0;  // include id offset re-applied with the value
};
