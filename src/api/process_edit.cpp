// CarveloImp: settings, writing and edits of the current model.
#include "api/process.h"
#include "model/model.h"

// Each setter forwards one output setting to the current model and answers false only when there
// is none; the int value is handed on unchecked, so its range is whatever the model accepts.
bool CarveloImp::SetOutVersion(int v) {
    if (!m_curModel) return false;
    m_curModel->SetOutVersion(v);
    return true;
}

bool CarveloImp::SetOutAbsolutePath(int v) {
    if (!m_curModel) return false;
    m_curModel->SetOutAbsolutePath(v);
    return true;
}

// The long-format option reaches the model as its save format, through SetSaveByLongFmt.
bool CarveloImp::SetOutByLongFmt(int v) {
    if (!m_curModel) return false;
    m_curModel->SetSaveByLongFmt(v);
    return true;
}

bool CarveloImp::SetOutI10Fmt(int v) {
    if (!m_curModel) return false;
    m_curModel->SetI10Fmt(v);
    return true;
}

bool CarveloImp::ResetOutFn() {
    if (!m_curModel) return false;
    m_curModel->ResetOutFn();
    return true;
}

// Unlike the other setters it answers nothing, so a call without a current model passes without
// any sign.
void CarveloImp::SetSubsysOutFn(KWD_Subsystem_Info* infos, int n) {
    if (m_curModel) m_curModel->SetSubsysOutFn(infos, n);
}

// True only when the model's write answers exactly 1; any other answer, or no current model, gives
// false.
bool CarveloImp::WriteCurModel(int outType) { return m_curModel && m_curModel->WriteModel(outType, nullptr, 0) == 1; }

// The only edit here that can make a model: with none current, a new one takes the next model id
// and is appended, so it becomes the last model in the list.
void CarveloImp::NewKeyword(const char* text) {
    if (!m_curModel) {
        m_curModel = new KwdModel(m_nextModelId++);
        m_models.push_back(m_curModel);
    }
    m_curModel->NewKeyword(text);
}

// Any nonzero answer from the model counts as success.
bool CarveloImp::SetPartProperty(KWD_GetDataType type, long long id, const KWD_PartProp& prop) {
    return m_curModel && m_curModel->SetPartProperty(type, id, prop) != 0;
}

// The model's count of deleted entities is passed through; 0 without a current model.
int CarveloImp::DelEntity(const char* keyword, long long id, bool internal) {
    return m_curModel ? m_curModel->DelEntity(keyword, id, internal) : 0;
}

int CarveloImp::DelEntity(const char* keyword, const long long* ids, int n, bool internal) {
    return m_curModel ? m_curModel->DelEntity(keyword, ids, n, internal) : 0;
}

// The three overloads differ only in the value type; each succeeds only when the model answers
// exactly 1.
bool CarveloImp::SetEntityData(const char* keyword, long long id, bool internal, int pos, long long value) {
    return m_curModel && m_curModel->SetEntityData(keyword, id, internal, pos, value) == 1;
}

bool CarveloImp::SetEntityData(const char* keyword, long long id, bool internal, int pos, double value) {
    return m_curModel && m_curModel->SetEntityData(keyword, id, internal, pos, value) == 1;
}

bool CarveloImp::SetEntityData(const char* keyword, long long id, bool internal, int pos, const std::string& value) {
    return m_curModel && m_curModel->SetEntityData(keyword, id, internal, pos, value) == 1;
}
