// ParameterTable: registration of definitions and the decoder's lookups. Definitions come from
// the stored PARAMETER entities after the first pass of each input file (the rebuild, in
// params/entities.cpp) and from readers and callers that define or change values. The decoder's
// lookups search the local table first, then the global one.
#include <cstring>
#include <string>
#include <vector>

#include "params/internal.h"
#include "params/parameter_table.h"
#include "store/input_files.h"
#include "store/log.h"
#include "util/format_text.h"

using namespace kwdparams;

// Registers this table as the store's parameter hook. The destructor removes the hook before
// clearing the records.
ParameterTable::ParameterTable(EntityStore& store, Log& log) : m_store(store), m_log(log) {
    m_store.SetParameterHook(this);
}

ParameterTable::~ParameterTable() {
    m_store.SetParameterHook(nullptr);
    Clear();
}

// The pointer points into the chosen vector, so it is valid only until that vector grows. A name
// that is not in the table gives nullptr.
KwdPara* ParameterTable::Record(const std::string& name, bool local) {
    int pos = -1;
    if (!SearchParaWithName(name.c_str(), local, &pos)) return nullptr;
    return &Table(local)[static_cast<size_t>(pos)];
}

// A local definition hides a global one of the same name. When neither table holds the name, the
// result is nullptr.
const KwdPara* ParameterTable::LocalThenGlobal(const std::string& name) const {
    int pos = -1;
    if (SearchParaWithName(name.c_str(), true, &pos)) return &m_localParams[static_cast<size_t>(pos)];
    if (SearchParaWithName(name.c_str(), false, &pos)) return &m_globalParams[static_cast<size_t>(pos)];
    return nullptr;
}

// AddParameterToArray stores names lowercased, so lowering here makes lookups ignore case. A null
// name finds nothing.
const KwdPara* ParameterTable::FindUsedPara(const char* name) const {
    return name ? LocalThenGlobal(Lower(name)) : nullptr;
}

// Returns 0 when the definition is dropped, 1 when a new record is made, and 2 when an existing
// record is rewritten. Name checks happen before any table is touched.
int ParameterTable::AddParameterToArray(long long entity, long long slot, int type, int idClass, std::string name,
                                        std::string value, int subsystem, int isExpression, int isLocal) {
    // An expression needs text to compile, and an empty name could never be looked up. Either case
    // is refused before trimming.
    if (name.empty() || (isExpression && value.empty())) return 0;
    name = Lower(Trim(name));
    if (name.empty() || name.size() > kNameMax) return 0;  // longer names would alias when cut
    std::vector<KwdPara>& table = Table(isLocal != 0);
    int pos = -1;
    const bool found = SearchParaWithName(name.c_str(), isLocal != 0, &pos);
    if (found) {
        KwdPara& p = table[static_cast<size_t>(pos)];
        // A record with entity 0 is also overwritten without duplicate handling. Only the
        // placeholder case sets the flag that makes ReevaluateAfterPlaceholders run.
        if (p.placeholder || p.entity == 0) {
            // A record made for a name that was used before it was defined: the
            // first real definition takes its place.
            if (p.placeholder) m_placeholderReplaced = true;
            p.placeholder = 0;
        } else {
            bool replace = false;
            const char* message = nullptr;
            // Traced by flag value. For 1 or -1, one message is logged and the flag moves to 17.
            // Later duplicates then reach the default case, which gives false for 17, so the first
            // definition is kept silently. The value 3 behaves the same way through 19. For 2, the
            // code logs, replaces, and moves to 18; 18 then replaces silently. For 4, it replaces
            // without logging. Any other value below 6 keeps the first definition silently.
            switch (m_paraDuplicateFlag) {
                case -1:
                case 1:
                    message = "the first one is used";
                    m_paraDuplicateFlag = 17;
                    break;
                case 3:
                    message = "the first one is used";
                    m_paraDuplicateFlag = 19;
                    break;
                case 2:
                    message = "the last one is used";
                    replace = true;
                    m_paraDuplicateFlag = 18;
                    break;
                case 4:
                    replace = true;
                    break;
                default:
                    replace = m_paraDuplicateFlag >= 6 && m_paraDuplicateFlag != 17 && m_paraDuplicateFlag != 19;
            }
            if (message) m_log.LogMsg(kwdtext::Format("Duplicate parameter: \"%s\", %s.", name.c_str(), message), "");
            if (!replace) return 0;
        }
    }
    // A found record is rewritten in place. Otherwise InsertPara makes one in the table chosen by
    // isLocal.
    KwdPara& p = found ? table[static_cast<size_t>(pos)] : InsertPara(name, isLocal != 0);
    // The name field is zeroed first so that a shorter name leaves no tail of an earlier one.
    std::memset(p.name, 0, sizeof p.name);
    std::memcpy(p.name, name.data(), name.size());
    p.entity = static_cast<int>(entity);
    p.idClass = idClass;
    p.subsystem = subsystem;
    p.slot = slot;
    // A type 3 record takes the text as its value even when it is flagged as an expression. Any
    // other type gets an empty value and then has its expression compiled from the text.
    if (isExpression && type != 3) {
        kwdpara::SetValue(p, type, "");
        CompileParameterExpression(p, value, isLocal != 0);
    } else {
        // A plain definition also ends an expression the name had.
        kwdpara::ClearExpression(p);
        kwdpara::SetValue(p, type, value.c_str());
    }
    return found ? 2 : 1;
}

// Runs only after AddParameterToArray has replaced a placeholder. It evaluates every expression in
// the global table, then every one in the local table, and clears the flag so the next call does
// nothing until another placeholder is replaced.
void ParameterTable::ReevaluateAfterPlaceholders() {
    if (!m_placeholderReplaced) return;
    for (KwdPara& p : m_globalParams)
        if (p.expression) EvaluateParameterExpression(p, false);
    for (KwdPara& p : m_localParams)
        if (p.expression) EvaluateParameterExpression(p, true);
    m_placeholderReplaced = false;
}

// The value of want fixes what out points to. With 0 it is a std::string, which receives the text
// of a type 3 record or "" otherwise. With 1 it is a long long and with 2 a double. With -1 it is
// a double for type 2 and a long long for any other type, and outType is set to 2 or 1. Other
// values write nothing. A null out only tests whether the name exists.
bool ParameterTable::IsUsedParaDefined(const char* name, int want, void* out, int* outType) const {
    const KwdPara* p = FindUsedPara(name);
    if (!p) return false;
    if (!out) return true;
    switch (want) {
        case 0: {
            std::string* text = static_cast<std::string*>(out);
            *text = p->type == 3 && p->values[0].value.s ? p->values[0].value.s : "";
            break;
        }
        case 1:
            *static_cast<long long*>(out) = kwdpara::IntValue(*p);
            break;
        case 2:
            *static_cast<double*>(out) = kwdpara::RealValue(*p);
            break;
        case -1:
            if (p->type == 2) {
                *static_cast<double*>(out) = kwdpara::RealValue(*p);
                if (outType) *outType = 2;
            } else {
                *static_cast<long long*>(out) = kwdpara::IntValue(*p);
                if (outType) *outType = 1;
            }
            break;
        default:
            break;
    }
    return true;
}

// Prefix and suffix are added only when a type 3 record has text. Otherwise out stays empty, but
// the call still returns true because the name exists.
bool ParameterTable::IsStringParaDefined(const char* name, const char* prefix, const char* suffix,
                                         std::string* out) const {
    const KwdPara* p = FindUsedPara(name);
    if (!p) return false;
    if (!out) return true;
    out->clear();
    if (p->type == 3 && p->values[0].value.s) {
        if (prefix) *out += prefix;
        *out += p->values[0].value.s;
        if (suffix) *out += suffix;
    }
    return true;
}

// Gives 1 only for a record with a positive idClass. A local record also needs its subsystem to
// equal the current input file's id. A local match that fails this test returns 0 and does not
// fall through to the global table.
int ParameterTable::IsParameterType(const char* name) const {
    if (!name) return 0;
    const std::string n = Lower(name);
    int pos = -1;
    if (SearchParaWithName(n.c_str(), true, &pos)) {
        const KwdPara& p = m_localParams[static_cast<size_t>(pos)];
        return p.subsystem == m_store.Files().CurrentId() && p.idClass > 0 ? 1 : 0;
    }
    if (SearchParaWithName(n.c_str(), false, &pos)) return m_globalParams[static_cast<size_t>(pos)].idClass > 0 ? 1 : 0;
    return 0;
}
