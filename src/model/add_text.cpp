// KwdModel: keywords added from text, read by the current input file's reader as more of the
// same input, and the id-length check that runs only while such text is read.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/model.h"
#include "util/format_text.h"
#include "schema/record_format.h"
#include "reader/core/subsys.h"

void KwdModel::NewKeyword(const char* text)
{
    if (!text)
        return;
    KwdSubsys* subsys = GetSubsysObj(GetCurSubsysID());
    if (!subsys) subsys = GetSubsysObj(AddNewSubsystem(nullptr, GetCurSubsysID()));
    if (!subsys)
        return;

    char* made = KwdUtility::CreateTempFile1(m_format.directory.c_str(), "temp", "k");
    if (!made)
        return;
    const std::string path = made;
    std::free(made);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::remove(path.c_str());
        return;
    }
    const std::string body = text;
    const bool written = std::fwrite(body.data(), 1, body.size(), f) == body.size();
    if (std::fclose(f) != 0 || !written) {
        std::remove(path.c_str());
        return;
    }

    ClearKindsTouchedByText();
    SetAddingText(true);
    const std::vector<long long> offsets(KWD_KIND_TABLE, 0);
    subsys->LoadKFile(path, offsets.data(), true);
    SetAddingText(false);
    std::remove(path.c_str());

    bool added = false;
    for (int kind = 0; kind < KWD_KIND_TABLE; ++kind) {
        if (!IsKindTouchedByText(kind))
            continue;
        UpdateNewIdList(kind);
        added = true;
    }
    ClearKindsTouchedByText();
    if (added)
        MarkTablesStale();
}

int KwdModel::CheckKeywordIDLenWithIDField(long long id, int kind, int row, int ask, int output)
{
    if (IsLoading() || kind < 0 || kind >= KWD_KIND_TABLE)
        return 0;
    if (ask == 0 && m_idLenWarned[kind])
        return 0;
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    const int header = KwdUtility::GetKindIdlocValue(kind, 2);
    if (idSlot <= 0 || header <= 0 || header > idSlot)
        return 0;
    const SUBKEYWORD* variant = KwdUtility::GetSubkeywordRow(KwdUtility::GetKGroupByKind(kind), row);
    if (!variant || variant->ncard < 1)
        return 0;
    const std::vector<RecordField> fields = VariantRecordFields(kind, row);
    const RecordField* field = FieldAtSlot(fields, idSlot);
    const int width = field ? field->def->width : 0;
    if (width <= 0)
        return 0;

    int digits;
    if (output)
        digits = GetSaveByLongFmt() ? 16 : GetSaveByBigID() ? 10 : width;
    else
        digits = GetLongFmt() ? 16 : (GetSpecialFmt() || GetBigidFmt()) ? 10 : width;
    const std::string idText = kwdtext::Format("%lld", id);
    const int length = static_cast<int>(idText.size());
    if (length <= digits)
        return 0;

    const char* word = KwdUtility::GetKeywordMNameByKind(kind);
    const char* option = variant->option ? variant->option : "";
    if (ask == 0) {
        m_idLenWarned[kind] = 1;
        LogMsg(kwdtext::Format("Warning -*%s_%s ID(%lld) is more than %d digits", word ? word : "", option, id,
                               digits),
               "");
        SetKeywordReadingMessage(1);
        return 1;
    }
    if (IsKeywordCanLoadAsBigIDFmt(variant->opcode) && length <= 10 && !GetSaveByBigID()) {
        std::string lines[3] = {kwdtext::Format("Keyword ID(%lld) is more than %d digits", id, digits),
                                kwdtext::Format("*%s_%s", word ? word : "", option),
                                "Do you want to save as I10 format?"};
        char* texts[3] = {&lines[0][0], &lines[1][0], &lines[2][0]};
        if (Orvanta_QuestionDialog(std::string("Warning"), texts, 3) == 2) {
            SetSaveByBigID(1);
            SetBigidFmt(1);
            return 0;
        }
    }
    return 1;
}
