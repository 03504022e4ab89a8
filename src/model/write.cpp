// KwdModel: the write of a model (the preparations around one KwdOutput) and the
// field walk of one entity.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "model/model.h"
#include "reader/core/subsys.h"
#include "schema/config.h"
#include "writer/core/output.h"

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
        KwdOutput writer(this, 0);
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
        KwdOutput writer(this, 0);
        writer.SetWrite2Screen(toScreen);
        writer.SetGetDataForPy(true);
        if (sink) writer.SetFieldSink(sink, context);
        writer.OutputHarbexKeywordKind(kind, kind, index, index);
    }
    SortLabelsByText();
    return 1;
}
