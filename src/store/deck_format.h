// The format flags of one deck: what the reader found (or was told) about the
// deck's layout and what the writer is asked to produce. The reader sets them,
// the writer reads them; the store only consults the loading and adding-text
// state and the deck's directory.
#pragma once

#include <string>

struct DeckFormat {
    // ---- Input layout ------------------------------------------------------------------------
    int bigIdFmt = 0;  // ids wider than the normal fields
    int i10Fmt = 0;    // integers in 10 columns
    int longFmt = 0;   // values of 20 columns
    int specialFmt = 0;
    int keywordVersion = 7;   // largest keyword version read
    long long kywMemory = 0;  // the deck's memory request
    int processType = 0;
    // ---- Output choices ----------------------------------------------------------------------
    int outVersion = 0;
    bool outVersionChosen = false;  // the caller chose a version: reading no longer raises it
    bool outFormatChosen = false;   // SetSaveByLongFmt or SetI10Fmt was called
    int saveByLongFmt = 0;
    int saveByBigId = 0;
    int outAbsolutePath = 0;
    int outputProcess = 0;
    // ---- Processing --------------------------------------------------------------------------
    bool importMode = false;
    int processingMode = 2;     // how parts that elements name but nothing defines are made
    int duplicationAction = 2;  // 1 or 2: a duplicate id replaces the stored entity
    int firstOrLast = 2;        // 0: the first of duplicate ids is kept, else the last
    bool loading = false;       // a deck is being read
    bool addingText = false;    // keywords are being added from text
    std::string directory;      // working directory at construction, the deck's directory after a load

    void SetBigidFmt(int v) { bigIdFmt = v; }
    int GetBigidFmt() const { return bigIdFmt; }
    // The caller's choice of wide integers in the output.
    void SetI10Fmt(int v) {
        i10Fmt = v;
        outFormatChosen = true;
    }
    int GetI10Fmt() const { return i10Fmt; }
    void SetLongFmt(int v) { longFmt = v; }
    int GetLongFmt() const { return longFmt; }
    void SetSpecialFmt(int v) { specialFmt = v; }
    int GetSpecialFmt() const { return specialFmt; }
    // Keeps the largest version read; a card of that version stays in the output.
    void SetHarbexKeywordVersion(int v) {
        if (v > keywordVersion) keywordVersion = v;
        RaiseOutVersionByRead(v);
    }
    int GetKeywordVersion() const { return keywordVersion; }
    void SetKywMemory(long long v) { kywMemory = v; }
    long long GetKywMemory() const { return kywMemory; }
    void SetProcessType(int v) { processType = v; }
    int GetProcessType() const { return processType; }

    // The caller's choice of output version; reading no longer raises it.
    void SetOutVersion(int v) {
        outVersion = v;
        outVersionChosen = true;
    }
    // Reading a card of that version keeps it in the output, unless the caller chose a version.
    void RaiseOutVersionByRead(int v) {
        if (!outVersionChosen && v > outVersion) outVersion = v;
    }
    int GetOutVersion() const { return outVersion; }
    bool IsOutVersionChosen() const { return outVersionChosen; }
    // The caller's choice of long format (or not) in the output.
    void SetSaveByLongFmt(int v) {
        saveByLongFmt = v;
        outFormatChosen = true;
    }
    int GetSaveByLongFmt() const { return saveByLongFmt; }
    bool IsOutFormatChosen() const { return outFormatChosen; }
    void SetSaveByBigID(int v) { saveByBigId = v; }
    int GetSaveByBigID() const { return saveByBigId; }
    void SetOutAbsolutePath(int v) { outAbsolutePath = v; }
    int GetOutAbsolutePath() const { return outAbsolutePath; }
    int GetOutputProcess() const { return outputProcess; }

    void SetImportFile(bool on) { importMode = on; }
    bool IsImportFile() const { return importMode; }
    void SetQuillProcess(int p) { processingMode = p; }
    int GetQuillProcess() const { return processingMode; }
    void SetDuplicationAction(int a) { duplicationAction = firstOrLast = a; }
    int GetDuplicationAction() const { return duplicationAction; }
    int GetFirstOrLast() const { return firstOrLast; }
    void SetLoading(bool on) { loading = on; }
    bool IsLoading() const { return loading; }
    void SetAddingText(bool on) { addingText = on; }
    bool IsAddingText() const { return addingText; }
    char* GetCurPath() { return &directory[0]; }
    void SetCurPath(const std::string& dir) { directory = dir; }
};
