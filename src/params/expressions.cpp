// ParameterTable: parameter expressions. A deck's expression is checked against the expression grammar
// before the interpreter sees it, becomes a script function "MyExpressFunc%d" with one Float
// argument per parameter it names, and is compiled into the table's own chain of plug-in tables
// ("plugin_%d"), whose root holds only the type names, the constants and one declaration: no
// built-in and no library function is reachable from deck text. While the table compiles or
// evaluates, the interpreter's diagnostics go to the model's log.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "interp/exec.h"
#include "interp/exprcheck.h"
#include "interp/host.h"
#include "interp/parse.h"
#include "params/internal.h"
#include "params/parameter_table.h"
#include "schema/kwdtables.h"
#include "store/log.h"
#include "util/format_text.h"

using namespace kwdparams;

namespace {

// Limits of one deck expression: the text, the parameter names it may use (the arguments of one
// call) and their length (a parameter record's name).
interp::ExprCheckLimits DeckLimits() {
    interp::ExprCheckLimits lim;
    lim.maxText = 985;
    lim.maxNameLength = kNameMax;
    lim.maxNames = interp::MAX_FUNC_ARGS;
    lim.maxDepth = 32;
    return lim;
}

// 1-based row of the plain PARAMETER option.
int PlainParameterRow() {
    static const int row = [] {
        for (int i = 0; parameter_group[i].ncard > 0; ++i)
            if (parameter_group[i].opcode == kwcode::Parameter) return i + 1;
        return 0;
    }();
    return row;
}

// The interpreter's switch that lets a "define:" prototype have an empty argument list, on for
// the life of the guard.
struct AllowEmptyArguments {
    int saved = interp::IsAllowParseContantValue();
    AllowEmptyArguments() { interp::SetAllowParseConstantValue(1); }
    ~AllowEmptyArguments() { interp::SetAllowParseConstantValue(saved); }
};

}  // namespace

void ParameterTable::PluginChainDeleter::operator()(interp::PluginChain* chain) const { delete chain; }

namespace {

// Interpreter diagnostics of a table call go to the model's log, one line each; trigonometry
// works in radians for the life of the scope.
struct TableScope {
    interp::HostScope scope;
    explicit TableScope(Log& log)
        : scope([&log](const std::string& line) {
              size_t b = line.find_first_not_of(' ');
              if (b != std::string::npos) log.LogMsg(line.substr(b), "");
          }) {
        interp::ExecuteWithRadians(1);
    }
};

void LogRefused(Log& log, const char* name, const std::string& reason) {
    log.LogMsg(kwdtext::Format("Error - Expression of parameter %s refused: %s", name, reason.c_str()), "");
}

void SetZero(KwdPara& p) {
    if (p.type == 2)
        kwdpara::SetReal(p, 0.0);
    else
        kwdpara::SetInt(p, 0);
}

}  // namespace

void ParameterTable::InitializeCparser() {
    if (!m_plugins) {
        TableScope scope(m_log);
        m_plugins.reset(new interp::PluginChain(interp::PluginChain::Reach::Sandboxed));
    }
}

int ParameterTable::PlugScript(const std::string& text, std::string* reason) {
    InitializeCparser();
    TableScope scope(m_log);
    return m_plugins->Plug(text, reason) ? 1 : 0;
}

interp::_Symbol* ParameterTable::FindPluggedExpression(const std::string& name) {
    return m_plugins ? m_plugins->Find(name) : nullptr;
}

int ParameterTable::GetPluginCount() const { return m_plugins ? m_plugins->TableCount() : 0; }

int ParameterTable::EvalExpressionFloat(interp::_Symbol* function, double* out, const double* values, int count) {
    if (!function || count > interp::kMaxEvalValues) return 0;
    TableScope scope(m_log);
    double d = 0.0;
    int status = interp::EvalFunctionFloat(function, &d, values, count);
    if (out) *out = status == interp::EVAL_OK ? d : 0.0;
    return status == interp::EVAL_NOT_CALLED ? 0 : 1;
}

int ParameterTable::EvalExpressionInt(interp::_Symbol* function, long* out, const double* values, int count) {
    if (!function || count > interp::kMaxEvalValues) return 0;
    TableScope scope(m_log);
    int64_t v = 0;
    // The value is kept as an int.
    int status = interp::EvalFunctionInt(function, &v, values, count, INT_MIN, INT_MAX);
    if (out) *out = status == interp::EVAL_OK ? static_cast<long>(v) : 0;
    if (status == interp::EVAL_NOT_FINITE || status == interp::EVAL_OUT_OF_RANGE) return status;
    return status == interp::EVAL_NOT_CALLED ? 0 : 1;
}

void ParameterTable::CompileParameterExpression(KwdPara& record, const std::string& expression, bool local) {
    const std::string name = record.name;
    const int type = record.type;
    kwdpara::ClearExpression(record);
    record.expression = 4;

    // References are written with '&' in decks; here they are plain names.
    std::string text = expression;
    for (char& c : text) c = c == '&' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const interp::ExprCheck check = interp::CheckExpression(text, DeckLimits());

    // The names the expression uses: local first, then global. "pi" that nobody defined becomes a
    // global parameter; any other unknown name a placeholder in the expression's own table.
    std::vector<std::string> names;
    std::vector<int> tables;
    for (const std::string& n : check.names) {
        int where = -1;
        if (SearchParaWithName(n.c_str(), true, nullptr))
            where = 0;
        else if (SearchParaWithName(n.c_str(), false, nullptr))
            where = 1;
        else if (n == "pi") {
            AddTempParameter(n, kwdtext::Format("%f", M_PI), 2, PlainParameterRow());
            where = 1;
        } else {
            KwdPara& placeholder = InsertPara(n, local);
            placeholder.type = type;
            placeholder.placeholder = 1;
            where = local ? 0 : 1;
        }
        names.push_back(n);
        tables.push_back(where);
    }

    // The tables may have grown: the record is found again by its name.
    int pos = -1;
    if (!SearchParaWithName(name.c_str(), local, &pos)) return;
    KwdPara& p = Table(local)[static_cast<size_t>(pos)];
    p.argNames = names;
    p.argTables = tables;
    p.argCount = static_cast<int>(names.size());

    if (!check.ok) {
        LogRefused(m_log, p.name, check.reason);
        SetZero(p);
        return;
    }
    InitializeCparser();
    const std::string function = "MyExpressFunc" + std::to_string(m_plugins->NextNumber());
    std::string reason;
    bool plugged;
    {
        TableScope scope(m_log);  // holds the interpreter while its switch is changed
        AllowEmptyArguments allow;
        plugged = PlugScript(interp::ExpressionFunctionText(function, text, check), &reason) == 1;
    }
    if (!plugged) {
        LogRefused(m_log, p.name, reason);
        SetZero(p);
        return;
    }
    p.function = FindPluggedExpression(function);
    EvaluateParameterExpression(p, local);
}

void ParameterTable::EvaluateParameterExpression(KwdPara& p, bool local) {
    (void)local;
    if (!p.function) {
        SetZero(p);
        return;
    }
    std::vector<double> values;
    values.reserve(p.argNames.size());
    for (size_t i = 0; i < p.argNames.size(); ++i) {
        int pos = -1;
        const bool inLocal = i < p.argTables.size() && p.argTables[i] == 0;
        if (!SearchParaWithName(p.argNames[i].c_str(), inLocal, &pos)) return;  // the value stays
        values.push_back(kwdpara::RealValue(Table(inLocal)[static_cast<size_t>(pos)]));
    }
    const int count = static_cast<int>(values.size());
    if (p.type == 2) {
        double d = 0.0;
        EvalExpressionFloat(p.function, &d, values.data(), count);
        // An infinite or undefined value would reach every field that names it: refused as integers are.
        if (!std::isfinite(d)) {
            LogRefused(m_log, p.name, interp::EvalStatusText(interp::EVAL_NOT_FINITE));
            d = 0.0;
        }
        kwdpara::SetReal(p, d);
        return;
    }
    long v = 0;
    const int status = EvalExpressionInt(p.function, &v, values.data(), count);
    if (status < 0) LogRefused(m_log, p.name, interp::EvalStatusText(status));
    kwdpara::SetInt(p, v);
}

double ParameterTable::EvalueFloatExpression(const char* name, const double* values, int isLocal) {
    (void)values;  // the arguments are always the current values of the parameters named
    int pos = -1;
    if (!name || !SearchParaWithName(name, isLocal != 0, &pos)) return 0.0;
    KwdPara& p = Table(isLocal != 0)[static_cast<size_t>(pos)];
    EvaluateParameterExpression(p, isLocal != 0);
    return kwdpara::RealValue(p);
}

long ParameterTable::EvalueIntegerExpression(const char* name, const double* values, int isLocal) {
    (void)values;
    int pos = -1;
    if (!name || !SearchParaWithName(name, isLocal != 0, &pos)) return 0;
    KwdPara& p = Table(isLocal != 0)[static_cast<size_t>(pos)];
    EvaluateParameterExpression(p, isLocal != 0);
    return static_cast<long>(kwdpara::IntValue(p));
}
