// KwdOutput: construction and the settings it copies.
#include "schema/config.h"
#include "store/deck_format.h"
#include "store/input_files.h"
#include "store/log.h"
#include "writer/core/output.h"

KwdOutput::KwdOutput(const WriteContext& context, int mode) : m_ctx(context), m_mode(mode) {
    // Every one of the 50 groups starts out both written and selected.
    for (int& f : m_groupOutput) f = 1;
    for (int& f : m_groupSelect) f = 1;
    m_kindState.assign(kKindTableSize, 0);
    m_line.assign(1024, ' ');
    InitKwdOutFlagArray();

    // The config instance is dereferenced unchecked, so it must exist before any writer is made.
    const KwdConfig* cfg = KwdConfig::m_pInstance;
    m_exactIO = cfg->GetOutExactIO();
    m_writeComments = cfg->GetOuputComment();
    m_writeVName = cfg->GetOuputVName();
    m_outVersion = cfg->GetOutVersion();
    // The version-chosen flag comes from the model's format, not the config, so a later
    // SetOutputKeywordVersion is the only other way it becomes true.
    m_outVersionChosen = m_ctx.format.IsOutVersionChosen();
    m_writeTitles = cfg->GetOuputTitle();
    m_writeParams = cfg->GetOuputParameter();
    m_comma = cfg->GetOutByComma();
    m_blankLine = cfg->GetOutBlankLine();
    m_nonDefault = cfg->GetOutNonDefault();
    m_refCheck = cfg->GetOutRefCheck();
    m_checkUndefined = cfg->GetOutCheckUnDefined();
    m_componentPart = cfg->GetOutComponentPart();
    m_separatorSlash = cfg->GetOutSeparatorSlash();
    m_capitalOrder = cfg->GetOutByCapitalOrder();
    m_lineEnd = cfg->GetCfgOutputFileEnding() > 0 ? "\r\n" : "\n";
}

KwdOutput::~KwdOutput() {
    // Files not put in place by the write are removed with their objects.
    m_target = nullptr;
    // m_target points into m_files, so it is cleared before the owning list frees the files.
    m_files.clear();
}

void KwdOutput::FailWrite(const std::string& message) {
    // The flag is set even for an empty message; once set, EndEntity no longer rewinds an entity
    // for a wider layout.
    m_failed = true;
    if (!message.empty()) m_ctx.log.LogMsg(message, "");
}
