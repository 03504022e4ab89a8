// The implementation behind Carvelo: the models in load order, the current model and the
// model numbering. Every query, edit and write goes to the current model; without one, each
// call answers its fixed placeholder.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "carvelo/kwd_types.h"
#include "schema/utility.h"

class KwdModel;

class CarveloImp {
public:
    CarveloImp();
    ~CarveloImp();
    CarveloImp(const CarveloImp&) = delete;
    CarveloImp& operator=(const CarveloImp&) = delete;

    // ---- Models (api/process.cpp) ------------------------------------------------------------------
    int LoadModel(const std::string& path);
    bool DeleteModel(int n);
    bool SetCurModel(int n);
    int GetModelNum() const { return static_cast<int>(m_models.size()); }
    int GetCurModelNo() const { return m_curNumber; }
    KwdModel* GetCurModel() const { return m_curModel; }

    // ---- Queries (api/process_query.cpp) -------------------------------------------------------------
    long long LastCount(int kind, long long* largest) const;
    int GetNodeData(char* out);
    int GetElemetConns(char* out, int type);
    int GetPartInfo(char* out);
    void GetDBFileName(char* out);
    int GetNodeIds(char* out);
    void GetHarbexModelTitle(char* out);
    int GetSubsytemNum(char* out);
    void GetOutVersion(char* out);
    void GetOutSubsysInfo(char* out);
    void GetModelLongFmt(char* out);
    void GetModelBigId(char* out);
    std::vector<std::string> ListAllKeywords(const char* group);
    std::map<std::string, KWD_CardDefinition> GetKwdCardsDefiniton(const char* keyword);
    std::map<std::string, int> ModelKwdInfo(const char* main, const char* sub);
    std::map<int, std::map<std::string, KWD_SubsysKwds>> ModelSubsysKwdInfo();
    std::vector<long long> GetEntityIDs(const char* keyword, bool external);
    std::map<std::string, KWD_FieldValue> GetEntityData(const char* keyword, long long id, bool internal);

    // ---- Edits and writing (api/process_edit.cpp) ----------------------------------------------------
    bool SetOutVersion(int v);
    bool SetOutAbsolutePath(int v);
    bool SetOutByLongFmt(int v);
    bool SetOutI10Fmt(int v);
    bool ResetOutFn();
    void SetSubsysOutFn(KWD_Subsystem_Info* infos, int n);
    bool WriteCurModel(int outType);
    void NewKeyword(const char* text);
    bool SetPartProperty(KWD_GetDataType type, long long id, const KWD_PartProp& prop);
    int DelEntity(const char* keyword, long long id, bool internal);
    int DelEntity(const char* keyword, const long long* ids, int n, bool internal);
    bool SetEntityData(const char* keyword, long long id, bool internal, int pos, long long value);
    bool SetEntityData(const char* keyword, long long id, bool internal, int pos, double value);
    bool SetEntityData(const char* keyword, long long id, bool internal, int pos, const std::string& value);

private:
    // The node, element and part tables of the current model, rebuilt first when an edit has
    // left them stale.
    void PrepareTables();

    std::vector<KwdModel*> m_models;  // load order; owned
    int m_curNumber = 0;              // 1-based, chosen by SetCurModel; 0 for none
    int m_nextModelId = 1;
    KwdModel* m_curModel = nullptr;
    KwdUtility m_utility;
};
