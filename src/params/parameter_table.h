// The parameter tables of one model: the global and the local table (records sorted by name),
// registration of definitions, batches, the decoder's lookups, the values re-applied to records
// read back (the store's RecordParameterHook), parameter expressions compiled into the table's
// own chain of plug-in tables, and the PARAMETER entities behind the tables.
//
// Sources by concern:
//   params/table.cpp        registration and the decoder's lookups
//   params/lookup.cpp       searching, inserting, batches, values read back into records
//   params/expressions.cpp  grammar check, plug-in chain, evaluation
//   params/entities.cpp     PARAMETER and PARAMETER_TMP entities: defining, changing, the rebuild
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "params/parameter.h"
#include "store/entity_store.h"

namespace interp {
class PluginChain;
}
class Log;

class ParameterTable : public RecordParameterHook {
public:
    // Registers itself as the store's parameter hook for its lifetime.
    ParameterTable(EntityStore& store, Log& log);
    ~ParameterTable() override;
    ParameterTable(const ParameterTable&) = delete;
    ParameterTable& operator=(const ParameterTable&) = delete;

    // ---- Registration (params/table.cpp) ----------------------------------------------------
    // Registers one definition: 0 nothing registered, 1 a record added, 2 a record updated.
    int AddParameterToArray(long long entity, long long slot, int type, int idClass, std::string name,
                            std::string value, int subsystem, int isExpression, int isLocal);
    // Record of a table by its lower-case name, null when absent.
    KwdPara* Record(const std::string& name, bool local);
    // After a rebuild: when a real definition took the place of a placeholder, every expression
    // is evaluated again, since its arguments may have changed.
    void ReevaluateAfterPlaceholders();
    bool IsPlaceholderReplaced() const { return m_placeholderReplaced; }
    // Frees every record of both tables.
    void Clear();

    // ---- PARAMETER entities (params/entities.cpp) ------------------------------------------------
    // A name that a field uses but nothing defines: a PARAMETER_TMP entity and a global record.
    void AddTempParameter(std::string name, std::string value, int type, int row);
    // Registers the definitions of the PARAMETER entities with internal indices first+1..last.
    void RebuildParameterArray1(long long first, long long last);
    // Drops the PARAMETER_TMP entities whose names are defined by now; registers the others.
    void CheckTmpParamWhenRebuildParaArray();
    // Defines or redefines a parameter as a PARAMETER entity; its id, or 0.
    long long AddNewParameter(const char* name, const char* value, int type, int row, int idClass, long long extra);
    // A new value for a parameter (local when subsystemId names an input file), shown by its
    // defining entity; a name not yet defined becomes a new PARAMETER entity.
    void AutoReplaceParameterValue(const char* name, const char* value, int type, int row, long long extra,
                                   int subsystemId);

    // ---- The decoder's lookups (params/table.cpp) ----------------------------------------------
    // The record a field's reference names: the local table first, then the global one.
    const KwdPara* FindUsedPara(const char* name) const;
    // want 1: a long long into out; 2: a double; -1: the record's own type (*outType 1 or 2);
    // 0: the text of a character parameter into out, a std::string.
    bool IsUsedParaDefined(const char* name, int want, void* out, int* outType) const;
    // prefix + text + suffix of a character parameter into out; empty for a numeric one.
    bool IsStringParaDefined(const char* name, const char* prefix, const char* suffix, std::string* out) const;
    // 1 when the parameter names ids of a kind (*PARAMETER_TYPE), so include offsets do not apply;
    // a local record counts only in the input file being read.
    int IsParameterType(const char* name) const;

    // ---- Searching and values read back (params/lookup.cpp) ------------------------------------
    bool SearchParaWithName(const char* name, bool local, int* position) const;
    // A new record of that name in the table (the name not yet there): in its sorted place, or,
    // while a batch of definitions is registered, at the table's end. The batch's end sorts those
    // into place at once, so that registering n names costs n log n, not n^2 moves.
    KwdPara& InsertPara(const std::string& name, bool local);
    void BeginParaBatch();
    void EndParaBatch();
    // Writes the current value of the parameter `name` (a local definition hiding a global one)
    // at record[slot] by mode (1 integer, 2 real, negative negated), addend added; the record
    // takes subsystem. 0 when nothing was written, as while the store holds no PARAMETER entity.
    int SetMdatabyParameterName(int subsystem, const char* name, long long* record, long long slot, int mode,
                                long long addend, int valueIndex, long long recordSlots = -1);
    // RecordParameterHook: the store's reads of records with parameter uses, and field text.
    void Apply(int subsystem, const char* name, long long* record, long long slot, int mode, long long addend,
               long long recordSlots) override;
    bool ValueText(const char* name, std::string* value) override;
    // The value as text ("%d", "%f" or the text, a leading '-' in name negating it), id class and
    // defining entity; the local table is searched only with searchLocal. The char form writes at
    // most kParameterValueTextMax bytes with the NUL.
    static constexpr size_t kParameterValueTextMax = 128;
    bool GetParameterIdbyParameterName(const char* name, std::string* valueText, int* idClass, bool searchLocal,
                                       int* entity) const;
    bool GetParameterIdbyParameterName(const char* name, char* valueText, int* idClass, bool searchLocal,
                                       int* entity) const;

    long GetParaCount() const { return static_cast<long>(m_globalParams.size()); }
    long GetLocalParaCount() const { return static_cast<long>(m_localParams.size()); }
    std::vector<KwdPara>& GetGlobalParams() { return m_globalParams; }
    std::vector<KwdPara>& GetLocalParams() { return m_localParams; }
    // How a second definition of a name is taken (the reader sets it from *KEYWORD options).
    void SetParameterDuplicateFlag(int flag) { m_paraDuplicateFlag = flag; }
    int GetParameterDuplicateFlag() const { return m_paraDuplicateFlag; }

    // ---- Expressions (params/expressions.cpp) ---------------------------------------------------
    // An expression is checked against the expression grammar, turned into a script function
    // over the parameters it names and compiled into the table's plug-in chain, whose tables see
    // nothing of the interpreter's global table. A refused or failed expression gives the value 0
    // and a log line; the definition stays as text in its PARAMETER entity.
    void CompileParameterExpression(KwdPara& p, const std::string& expression, bool local);
    void EvaluateParameterExpression(KwdPara& p, bool local);
    // Creates the plug-in chain on first use.
    void InitializeCparser();
    // Compiles script text into a new plug-in table: 1, or 0 with *reason.
    int PlugScript(const std::string& text, std::string* reason = nullptr);
    interp::_Symbol* FindPluggedExpression(const std::string& name);
    // 1 with the result in *out; 0 without a call (no function, more than 128 values); for the
    // integer form a negative interpreter status when the result is not finite or does not fit.
    int EvalExpressionFloat(interp::_Symbol* function, double* out, const double* values, int count);
    int EvalExpressionInt(interp::_Symbol* function, long* out, const double* values, int count);
    // Evaluates the expression parameter of that name by its type and stores the result as its
    // value; values are unused (the arguments are the current values of the names it uses).
    double EvalueFloatExpression(const char* name, const double* values, int isLocal);
    long EvalueIntegerExpression(const char* name, const double* values, int isLocal);
    int GetPluginCount() const;

private:
    std::vector<KwdPara>& Table(bool local) { return local ? m_localParams : m_globalParams; }
    const std::vector<KwdPara>& Table(bool local) const { return local ? m_localParams : m_globalParams; }
    // The record of the first table (local, then global) that holds the lower-case name.
    const KwdPara* LocalThenGlobal(const std::string& name) const;
    // Slot of the first card and the parameter definitions of one stored PARAMETER entity.
    void RegisterParameterEntity(long long index, bool expressions);
    // The record at index (as stored, or with the current parameter values) into *copy,
    // malloc'ed; its size in bytes, 0 when it cannot be read.
    long long FetchCopy(long long index, int kind, bool asStored, char** copy);

    EntityStore& m_store;
    Log& m_log;
    std::vector<KwdPara> m_globalParams;
    std::vector<KwdPara> m_localParams;
    int m_paraDuplicateFlag = -1;
    // During a batch: records [0, m_paraSorted[t]) of table t (0 global, 1 local) are sorted by
    // name, the rest are the batch's new names, found through m_paraTail[t].
    bool m_paraBatch = false;
    size_t m_paraSorted[2] = {0, 0};
    std::unordered_map<std::string, size_t> m_paraTail[2];
    bool m_placeholderReplaced = false;
    // The plug-in tables of the compiled expressions, freed with the table.
    struct PluginChainDeleter {
        void operator()(interp::PluginChain* chain) const;
    };
    std::unique_ptr<interp::PluginChain, PluginChainDeleter> m_plugins;
};
