// KwdOutput::WriteModel: the order of the steps of a write, its status and its
// timing lines.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "schema/config.h"
#include "schema/kinds.h"
#include "writer/core/output.h"

// Steady-clock milliseconds, used only as differences between two calls.
double KwdOutput::NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int KwdOutput::WriteModel(int outputType, const char* options) {
    // A negative output version falls back to 16.
    if (m_outVersion < 0) m_outVersion = 16;
    m_failed = false;
    m_outType = outputType;

    // Letters count anywhere after the leading '-'. A missing t, p or f clears its flag, while
    // options without a '-' leave all flags as they were.
    if (options && options[0] == '-') {
        const bool t = std::strchr(options, 't') != nullptr;
        const bool p = std::strchr(options, 'p') != nullptr;
        const bool f = std::strchr(options, 'f') != nullptr;
        m_writeTitles = t ? 1 : 0;
        m_writeParams = p ? 1 : 0;
        m_writeVName = f ? 1 : 0;
        m_writeComments = f ? 1 : 0;
        // When several order letters appear, the last call wins: "-da" gives order 3 and "-dai"
        // gives 1.
        if (std::strchr(options, 'd')) OutputKeyword_Command_SetOrder(2);
        if (std::strchr(options, 'a')) OutputKeyword_Command_SetOrder(3);
        if (std::strchr(options, 'i')) OutputKeyword_Command_SetOrder(1);
    }

    int opened;
    if (outputType == KWD_OUT_BYSUBSYSTEM) {
        m_bySubsys = 1;
        m_severalSubsys = 0;
        opened = Output_OpenSubSystemFile(nullptr, 0, 0, nullptr);
    } else if (outputType == KWD_OUT_SPECIALSUBSYS) {
        m_severalSubsys = 1;
        m_bySubsys = 0;
        opened = Output_OpenSpecialSubSystemFile();
    } else if (outputType == 3) {
        m_severalSubsys = 1;
        m_bySubsys = 0;
        opened = Output_OpenSubSystemFileMulSubsysToOneFile();
    } else {
        m_severalSubsys = 0;
        m_bySubsys = 0;
        opened = Output_OpenSubSystemFile(nullptr, 0, 0, nullptr);
    }
    // The step that ends a normal write still runs on a failed open, and 0 is returned.
    if (!opened || m_failed) {
        m_failed = true;
        Output_PutFilesInPlace();
        return 0;
    }
    SetOutputVnameField_flags();
    m_anchorWriting = false;
    if (m_exactIO) Output_WriteExactAsInputOrder();
    // Parameters go out first, then keyword comments when the config asks for them, and titles
    // when 't' was given; only after that does the group walk run.
    OutputHarbexKeywordKind(kind::Parameter, kind::Parameter, 0, 0);
    if (KwdConfig::m_pInstance->Get_cmtanchor()) OutputHarbexKeywordKind(kind::KwdComment, kind::KwdComment, 0, 0);
    if (m_writeTitles) OutputHarbexKeywordKind(kind::Title, kind::Title, 0, 0);

    OutputGroupWalk();
    if (m_selectiveOutput) m_mode = 0;
    m_refCheck = 0;

    OutputHarbexUndefinedKeywordKind();
    OutputHarbexKeywordKind(kind::PgpData, kind::PgpData, 0, 0);
    m_anchorWriting = false;
    if (m_bySubsys) Output_IncludeFileNameToParent();

    // Only the close of the subsystem files is timed.
    double start = NowMs();
    Output_CloseSubSystemFile(0);
    const double closeTime = NowMs() - start;
    const bool ok = Output_PutFilesInPlace();

    // snprintf cuts a longer message at 95 characters.
    char line[96];
    auto log = [&](const char* format, double value) {
        std::snprintf(line, sizeof line, format, value);
        m_ctx.log.LogMsg(line, "");
    };
    log("Time of close file: %g", closeTime);
    log("Time of get data: %g", m_timeFetch.total);
    log("Time of Encode float: %g", m_timeNumbers.total);
    log("Time of EncodeCard: %g", m_timeEncodeCard.total);
    log("Total time of inc trans proc when output: %g", m_timeIncTrans);
    log("Total time of write 1 line: %g", m_timeLines.total);

    m_allPreCommentsWritten = 1;
    m_severalSubsys = 0;
    m_anchorWriting = false;
    // The result is that of Output_PutFilesInPlace.
    return ok ? 1 : 0;
}
