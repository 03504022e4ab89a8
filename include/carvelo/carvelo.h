// The class the library exports to native callers (and the Python module wraps): a facade over
// one CarveloImp, which holds the loaded models and forwards every call to the current one.
//
// Results are status values and placeholders; the only exception that leaves a method is the
// one for a null deck path.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "carvelo/kwd_types.h"

class CarveloImp;

#define CARVELO_EXPORT __attribute__((visibility("default")))

class CARVELO_EXPORT Carvelo {
public:
    Carvelo();
    // Makes the object and loads the deck (without the load lock); the load result is dropped.
    explicit Carvelo(const char* path);
    ~Carvelo();
    Carvelo(const Carvelo&) = delete;
    Carvelo& operator=(const Carvelo&) = delete;

    bool IsOk() const { return m_imp != nullptr; }

    // Models. LoadModel answers the new model's 1-based number, 0 when the load failed; loads
    // are serialised across the process.
    int LoadModel(const char* path);
    bool DeleteModel(int n);

    // One value or one array of fixed-size rows by selector, into a buffer the caller sizes.
    bool GetData(KWD_GetDataType type, char* out);
    std::vector<KWD_Node> GetDataNodeArray();
    std::vector<KWD_Beam> GetDataBeamArray();
    std::vector<KWD_Shell> GetDataShellArray();
    std::vector<KWD_Solid> GetDataSolidArray();
    std::vector<KWD_Tshell> GetDataTshellArray();
    std::vector<KWD_Sph> GetDataSphArray();

    // The schema, without a model.
    std::vector<std::string> AllSupportedKwds(const char* group);
    std::map<std::string, KWD_CardDefinition> GetKwdCardsDefiniton(const char* keyword);

    // Keyword inventories of the current model.
    std::map<std::string, int> ModelKwdInfo(const char* main, const char* sub);
    std::map<int, std::map<std::string, KWD_SubsysKwds>> ModelSubsysKwdInfo();
    std::vector<long long> GetEntityIDs(const char* keyword, bool external);

    // Settings: the model switch, the current model's write settings and the process-wide
    // output switches. False for an unknown type, a failed switch, or a model setting without
    // a current model.
    bool Set(KWD_SetDataType type, int value);

    // Writing: output file names per subsystem, then the write (a KWD_OutType). True only when
    // every file was written.
    void SetSubsysOutFn(KWD_Subsystem_Info* infos, int n);
    bool WriteCurModel(int outType);

    // Edits. A type of KWD_DETAILDATA_INTERNALID marks the id as internal (its 1-based place
    // in the kind's sorted id list); any other as external.
    void NewKeyword(const char* text);
    bool SetPartProperty(KWD_GetDataType type, long long partId, const KWD_PartProp& prop);
    int DelEntity(KWD_GetDataType type, const char* keyword, long long id);
    int DelEntity(KWD_GetDataType type, const char* keyword, long long* ids, int n);
    std::map<std::string, KWD_FieldValue> GetEntityData(KWD_GetDataType type, const char* keyword, long long id);
    bool SetEntityIData(KWD_GetDataType type, const char* keyword, long long id, int pos, long long value);
    bool SetEntityFData(KWD_GetDataType type, const char* keyword, long long id, int pos, double value);
    bool SetEntitySData(KWD_GetDataType type, const char* keyword, long long id, int pos, std::string value);

protected:
    CarveloImp* m_imp;
};
