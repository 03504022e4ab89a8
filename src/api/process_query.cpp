// CarveloImp: queries forwarded to the current model, with the placeholders answered without one.
#include <cstring>

#include "api/process.h"
#include "model/model.h"

namespace {

// Copies v as raw bytes into the first sizeof(int) bytes of out, in native byte order; a null out
// is skipped.
void PutInt(char* out, int v) {
    if (out) std::memcpy(out, &v, sizeof v);
}

}  // namespace

long long CarveloImp::LastCount(int kind, long long* largest) const {
    if (!m_curModel) return 0;
    // The table build an edit deferred can make parts: counts and largest ids answer after it,
    // so that a buffer sized by a count holds the rows that follow.
    m_curModel->RefreshStaleTables();
    return m_curModel->LastCount(kind, largest);
}

// The array queries rebuild stale tables before reading, and answer 0 without a model, leaving out
// untouched.
int CarveloImp::GetNodeData(char* out) {
    if (!m_curModel) return 0;
    PrepareTables();
    return m_curModel->GetNodeData(out, true);
}

int CarveloImp::GetElemetConns(char* out, int type) {
    if (!m_curModel) return 0;
    PrepareTables();
    return m_curModel->GetElemetConns(out, type);
}

int CarveloImp::GetPartInfo(char* out) {
    if (!m_curModel) return 0;
    PrepareTables();
    return m_curModel->GetPartInfo(out);
}

void CarveloImp::GetDBFileName(char* out) {
    if (m_curModel) m_curModel->GetDBFileName(out);
}

// Unlike the array queries above, node ids are read without rebuilding stale tables; the model's
// count is narrowed to int.
int CarveloImp::GetNodeIds(char* out) { return m_curModel ? static_cast<int>(m_curModel->GetNodeIds(out)) : 0; }

void CarveloImp::GetHarbexModelTitle(char* out) {
    if (m_curModel) m_curModel->GetHarbexModelTitle(out);
}

// Without a model the count 0 is written into out as well as returned, so a caller reading the
// buffer sees zero rather than old bytes.
int CarveloImp::GetSubsytemNum(char* out) {
    if (!m_curModel) {
        PutInt(out, 0);
        return 0;
    }
    return m_curModel->GetSubsytemNum(out);
}

// Writes 0 to out when there is no model, while GetModelLongFmt and GetModelBigId leave out
// untouched in that case.
void CarveloImp::GetOutVersion(char* out) { PutInt(out, m_curModel ? m_curModel->GetKeywordVersion() : 0); }

void CarveloImp::GetOutSubsysInfo(char* out) {
    if (m_curModel) m_curModel->GetOutputSubsysInfo(out);
}

void CarveloImp::GetModelLongFmt(char* out) {
    if (m_curModel) PutInt(out, m_curModel->GetLongFmt());
}

void CarveloImp::GetModelBigId(char* out) {
    if (m_curModel) PutInt(out, m_curModel->GetBigidFmt());
}

// Keyword lists and card definitions come from the utility, not a model, so they answer even with
// no model loaded.
std::vector<std::string> CarveloImp::ListAllKeywords(const char* group) { return m_utility.ListAllKeywords(group); }

std::map<std::string, KWD_CardDefinition> CarveloImp::GetKwdCardsDefiniton(const char* keyword) {
    return m_utility.GetKwdCardsDefiniton(keyword);
}

std::map<std::string, int> CarveloImp::ModelKwdInfo(const char* main, const char* sub) {
    // The placeholder with an empty key and -1 tells "no model" apart from a model whose answer is
    // an empty map.
    if (!m_curModel) return {{"", -1}};
    return m_curModel->ModelKwdInfo(main, sub);
}

std::map<int, std::map<std::string, KWD_SubsysKwds>> CarveloImp::ModelSubsysKwdInfo() {
    if (!m_curModel) return {{0, {{"", KWD_SubsysKwds()}}}};
    return m_curModel->ModelSubsysKwdInfo();
}

std::vector<long long> CarveloImp::GetEntityIDs(const char* keyword, bool external) {
    if (!m_curModel) return {0};
    return m_curModel->GetEntityIDs(keyword, external);
}

std::map<std::string, KWD_FieldValue> CarveloImp::GetEntityData(const char* keyword, long long id, bool internal) {
    if (!m_curModel) return {{"0_0", KWD_FieldValue()}};
    return m_curModel->GetEntityData(keyword, id, internal);
}
