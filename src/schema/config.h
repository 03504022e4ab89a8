// Process-wide settings, reached through KwdConfig::m_pInstance.
#pragma once

#include "schema/utility.h"

// Reader and writer settings kept as plain ints with in-class defaults. The static members are
// shared by the whole process, while the others belong to the object reached through m_pInstance.
class KwdConfig {
public:
    // Sets the defaults and reads the two customer-mode switches from the environment.
    KwdConfig();

    // Points at the single object defined in config.cpp and cannot be changed to point anywhere
    // else.
    static KwdConfig* const m_pInstance;

    // Reads environment variable `name`: 1 and a malloc'd copy in *value (the caller frees
    // it), or 0 with *value untouched when it is not set.
    static int GetEnv(const char* name, char** value);

    // The setters store the value as given, with no range check. Only Set_cmtanchor limits its
    // value.
    int GetBlankAsDef() const { return m_blankAsDef; }
    void SetBlankAsDef(int v) { m_blankAsDef = v; }
    int GetCheckRealNumber() const { return m_checkRealNumber; }
    void SetCheckRealNumber(int v) { m_checkRealNumber = v; }
    int GetParameterFormat() const { return m_parameterFormat; }
    void SetParameterFormat(int v) { m_parameterFormat = v; }
    int IsNoMainWin() const { return m_noMainWin; }
    void SetNoMainWin(int v) { m_noMainWin = v; }
    int GetFlagBrennet() const { return m_flagBrennet; }
    void SetFlagBrennet(int v) { m_flagBrennet = v; }
    int GetFlagHalvorix() const { return m_flagHalvorix; }
    void SetFlagHalvorix(int v) { m_flagHalvorix = v; }
    int GetSaveIni2Temp() const { return m_saveIni2Temp; }
    void SetSaveIni2Temp(int v) { m_saveIni2Temp = v; }
    int GetCfgOutputFileEnding() const { return m_outputFileEnding; }
    void SetCfgOutputFileEnding(int v) { m_outputFileEnding = v; }

    // These accessors keep the "Ouput" spelling, and callers must use it as it stands.
    int GetOuputParameter() const { return m_outParameter; }
    void SetOuputParameter(int v) { m_outParameter = v; }
    int GetOuputTitle() const { return m_outTitle; }
    void SetOuputTitle(int v) { m_outTitle = v; }
    int GetOuputComment() const { return m_outComment; }
    void SetOuputComment(int v) { m_outComment = v; }
    int GetOuputVName() const { return m_outVName; }
    void SetOuputVName(int v) { m_outVName = v; }
    // A KWD_OutVersion value, or 16 for every card.
    int GetOutVersion() const { return m_outVersion; }
    void SetOutVersion(int v) { m_outVersion = v; }
    int GetOutExactIO() const { return m_outExactIO; }
    void SetOutExactIO(int v) { m_outExactIO = v; }
    int GetOutByComma() const { return m_outByComma; }
    void SetOutByComma(int v) { m_outByComma = v; }
    int GetOutBlankLine() const { return m_outBlankLine; }
    void SetOutBlankLine(int v) { m_outBlankLine = v; }
    int GetOutNonDefault() const { return m_outNonDefault; }
    void SetOutNonDefault(int v) { m_outNonDefault = v; }
    int GetOutRefCheck() const { return m_outRefCheck; }
    void SetOutRefCheck(int v) { m_outRefCheck = v; }
    int GetOutCheckUnDefined() const { return m_outCheckUnDefined; }
    void SetOutCheckUnDefined(int v) { m_outCheckUnDefined = v; }
    int GetOutComponentPart() const { return m_outComponentPart; }
    void SetOutComponentPart(int v) { m_outComponentPart = v; }
    int GetOutSeparatorSlash() const { return m_outSeparatorSlash; }
    void SetOutSeparatorSlash(int v) { m_outSeparatorSlash = v; }
    int GetOutByCapitalOrder() const { return m_outByCapitalOrder; }
    void SetOutByCapitalOrder(int v) { m_outByCapitalOrder = v; }
    int Get_cmtanchor() const { return m_cmtAnchor; }
    // Stores 0 or 1 and returns what it stored.
    int Set_cmtanchor(int v) { return m_cmtAnchor = v != 0 ? 1 : 0; }

    // Static accessors that can be reached without the instance.
    static int GetApplicationKey01() { return m_application_key01; }
    static void SetApplicationKey01(int v) { m_application_key01 = v; }
    static int GetApplicationCode() { return m_application_code; }
    static void SetApplicationCode(int v) { m_application_code = v; }
    static long long GetKwdInputId() { return m_kwdInputId; }
    static void SetKwdInputId(long long v) { m_kwdInputId = v; }

    static int m_application_key01;
    static int m_application_code;
    static long long m_kwdInputId;

private:
    // Declared first, so it is constructed before the settings below and before the constructor
    // body reads the environment.
    KwdUtility m_utility;  // its construction fills the direct kind table

    // Starts at 1, while most other settings start at 0.
    int m_blankAsDef = 1;
    int m_checkRealNumber = 0;
    int m_parameterFormat = 4;
    int m_noMainWin = 0;
    int m_flagBrennet = 0;
    int m_flagHalvorix = 0;
    int m_saveIni2Temp = 0;
    int m_outputFileEnding = 0;
    // The parameter, title, comment and VName outputs all start on.
    int m_outParameter = 1;
    int m_outTitle = 1;
    int m_outComment = 1;
    int m_outVName = 1;
    // Starts at 0, so the default is not the every-card value of 16.
    int m_outVersion = 0;
    int m_outExactIO = 0;
    int m_outByComma = 0;
    int m_outBlankLine = 0;
    int m_outNonDefault = 0;
    int m_outRefCheck = 0;
    int m_outCheckUnDefined = 0;
    int m_outComponentPart = 0;
    int m_outSeparatorSlash = 0;
    int m_outByCapitalOrder = 0;
    // Starts at 1. Set_cmtanchor only ever stores 0 or 1 here.
    int m_cmtAnchor = 1;
};
