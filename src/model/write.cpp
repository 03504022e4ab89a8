// KwdModel: the write of a model (the preparations around one KwdOutput) and the
// field walk of one entity.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "model/model.h"
#include "model/write_context.h"
#include "reader/core/subsys.h"
#include "schema/config.h"
#include "writer/core/output.h"

namespace {

// The fields of a data query go into the model's field table.
void AddToModelFields(void* context, const KwdFieldOut& f) {
    KwdModel* model = static_cast<KwdModel*>(context);
    const char* name = f.def ? f.def->name : f.name;
    const char* help = f.def ? f.def->help : f.help;
    const int slot = static_cast<int>(f.slot);
    if (f.valueKind == 0)
        model->AddOneFieldValueForPy(name, f.type, slot, f.i, f.card, f.field, help);
    else if (f.valueKind == 1)
        model->AddOneFieldValueForPy(name, f.type, slot, f.d, f.card, f.field, help);
    else
        model->AddOneFieldValueForPy(name, f.type, slot, std::string(f.text), f.card, f.field, help);
}

}  // namespace

WriteContext ModelWriteContext(KwdModel& model) {
    WriteContext context{model.GetStore(), model.GetParameterValues(), model.GetFiles(), model.GetFormat(),
                         model.GetLog()};
    context.sink = AddToModelFields;
    context.sinkContext = &model;
    context.idCardFormOf = &KwdSubsys::IdCardFormOf;
    return context;
}

int KwdModel::WriteModel(int outType, const char*, int process) {
    m_format.outputProcess = process;
    m_log.SetWriting(true);
    // A deck read in long format is written so, unless the caller chose a format: written
    // short, its 20-column values would lose digits.
    const int chosenLong = m_format.saveByLongFmt;
    if (!m_format.outFormatChosen && GetLongFmt()) m_format.saveByLongFmt = 1;
    SetSaveByBigID(GetBigidFmt() || GetI10Fmt() || (GetLongFmt() && !m_format.saveByLongFmt) ? 1 : 0);
    for (int c = 0; c < DBF_FILE_COUNT; ++c)
        if (KwdDBFile* f = GetDBFile(c)) f->InitWrite();
    SortLabelsById();
    KwdConfig::m_pInstance->SetOutVersion(GetOutVersion());

    const auto start = std::chrono::steady_clock::now();
    int status;
    {
        KwdOutput writer(ModelWriteContext(*this), 0);
        status = writer.WriteModel(outType, nullptr);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char line[64];
    std::snprintf(line, sizeof line, "Total time write model: %g", ms);
    LogMsg(line, "");

    for (int c = 0; c < DBF_FILE_COUNT; ++c)
        if (KwdDBFile* f = GetDBFile(c)) f->FinishWrite();
    SortLabelsByText();
    m_format.saveByLongFmt = chosenLong;
    // The write's messages are complete on disk when it returns.
    CloseLogFile();
    m_log.SetWriting(false);
    return status;
}

int KwdModel::WalkEntityFields(int kind, long long index, bool toScreen, KwdFieldSink sink, void* context) {
    if (index < 1 || index > LastCount(kind, nullptr)) return 0;
    // Every card of the entity is walked, whatever output version the process held.
    KwdConfig::m_pInstance->SetOutVersion(16);
    if (GetBigidFmt()) SetSaveByBigID(1);
    SortLabelsById();
    {
        KwdOutput writer(ModelWriteContext(*this), 0);
        writer.SetWrite2Screen(toScreen);
        writer.SetGetDataForPy(true);
        if (sink) writer.SetFieldSink(sink, context);
        writer.OutputHarbexKeywordKind(kind, kind, index, index);
    }
    SortLabelsByText();
    return 1;
}
