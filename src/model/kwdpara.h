// Parameter records of a model and the parameter uses met while a card is
// decoded.
#pragma once

#include <list>
#include <map>
#include <utility>
#include <vector>

struct _Symbol;  // a compiled expression's script function, owned by the interpreter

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
    int type = 1;             // 1 integer, 2 real, 3 character
    int expression = 0;       // 4 when a compiled expression computes the value
    int argCount = 0;         // distinct parameter names the expression uses
    char name[21] = {};       // lower case, unique within its table
    char* argNames = nullptr; // argCount entries of 11 bytes; owned
    int* argTables = nullptr; // per argument: 0 found in the local table, 1 in the global one; owned
    _Symbol* function = nullptr;
    int entity = 0;           // id of the defining PARAMETER entity; 0 for a temporary parameter
    int idClass = 0;          // kind whose ids the value names (*PARAMETER_TYPE), else 0
    int subsystem = 0;
    long long slot = 0;       // slot of the name field in the defining record
    unsigned char placeholder = 0;  // made for an undefined name used in an expression
    std::vector<Para_Usage> values = std::vector<Para_Usage>(1);
};

// One parameter use met while a card is decoded.
struct ParaUsage {
    char name[80] = {};  // lower case, without '&'
    int type = 0;        // 1 integer slot or text field, 2 real slot; negative for a leading minus
    long long slot = 0;  // of the field in the record
    long long addend = 0;  // include id offset re-applied with the value
};

// One entry of a record's parameter-use area: six slots.
struct ParaUseEntry {
    char name[24];
    long long slot;
    long long type;
    long long addend;
};
static_assert(sizeof(ParaUseEntry) == 48, "a parameter-use entry takes six slots");
