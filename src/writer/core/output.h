// The writer: turns a loaded model back into keyword text.
//
// One KwdOutput is made for each write of a model and for each field-by-field
// fetch of one entity, and deleted when that operation ends. It reaches the model's
// store, parameter values, input files, format and log through its WriteContext. It copies the
// output settings of KwdConfig when it is made; changes to the settings after
// that do not reach it.
//
// Sources by concern:
//   writer/core/object.cpp    construction, settings, the data-query hand-off
//   writer/core/sequence.cpp  WriteModel: the order of the steps, status and timing lines
//   writer/core/output_file.cpp      KwdOutputFile: exclusive temporary files put in place by rename
//   writer/core/files.cpp     opening the files per output type, target switching, line output, closing
//   writer/core/header.cpp    the two header lines and the *KEYWORD line of each file
//   util/real_text.cpp   real numbers as text per field width
//   writer/core/encoder.cpp   the card encoder and the "$#" field-name lines
//   writer/core/keyline.cpp   keyword lines, title lines, ID cards, the version gate, layouts
//   writer/core/flags.cpp     the written-flag array and the selection array
//   writer/core/fetch.cpp     record fetch, parameter uses, exact input order, carried-through blocks
//   writer/core/comments.cpp  pre-comments, comment cards, *COMMENT blocks
//   writer/core/cards.cpp     card-sequence writers
//   writer/core/generic.cpp   generic entity loops
//   writer/core/dispatch.cpp  the kind dispatcher, its table and the group walk
//   writer/core/includes.cpp  include lines and the names of included files in their parents
//   writer/families/deck.cpp      the *TITLE, *PARAMETER and *INCLUDE writers
//   writer/families/special_layouts.cpp    the keywords whose card layouts the generic loops cannot follow
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "carvelo/kwd_types.h"
#include "params/parameter.h"
#include "schema/keyword.h"
#include "schema/utility.h"
#include "store/db_file.h"
#include "store/deck_format.h"
#include "store/entity_store.h"
#include "store/input_files.h"
#include "store/log.h"
#include "writer/core/context.h"
#include "writer/core/output_file.h"

// One field value handed out while an entity is walked in data-query mode (to the sink of
// the write context).
struct KwdFieldOut {
    const char* name = "";  // field name as the card defines it
    int type = 0;           // field type code: 0 text, 1 integer, 2 real, -1, -2
    long long slot = 0;     // slot of the field in the entity record
    int valueKind = 0;      // 0 integer (i), 1 real (d), 2 text (text)
    long long i = 0;
    double d = 0.0;
    const char* text = "";
    int card = 0;   // running card number within the entity, from 0
    int field = 0;  // position of the field in its card, from 0
    const char* help = "";
    const KEYWORD_CARD* def = nullptr;  // the field's definition (its name and help as they stand)
};

// Card layouts of a keyword block, from narrow to wide.
enum KwdLayout {
    KWD_LAYOUT_FIXED = 0,  // the card definition's columns
    KWD_LAYOUT_BIGID = 1,  // " %": integer fields at least 10 wide, fields one after another
    KWD_LAYOUT_LONG = 2,   // " +": every field at least 20 wide, fields one after another
};

class KwdOutput {
public:
    KwdOutput(const WriteContext& context, int mode);
    ~KwdOutput();
    KwdOutput(const KwdOutput&) = delete;
    KwdOutput& operator=(const KwdOutput&) = delete;

    // ---- Object and settings (writer/core/object.cpp) ---------------------------------------
    void SetWrite2Screen(bool on) { m_write2Screen = on; }
    void SetGetDataForPy(bool on) { m_dataQuery = on; }
    // Receiver of the field values of a data query (with SetGetDataForPy on).
    void SetFieldSink(KwdFieldSink sink, void* context) {
        m_ctx.sink = sink;
        m_ctx.sinkContext = context;
    }
    void SetOutputKeywordVersion(int version) {
        m_outVersion = version;
        m_outVersionChosen = true;
    }
    // Milliseconds since an arbitrary start.
    static double NowMs();
    int GetOutputKeywordVersion() const { return m_outVersion; }
    const WriteContext& GetContext() const { return m_ctx; }
    KwdUtility& GetUtility() { return m_utility; }

    // ---- Write sequence (writer/core/sequence.cpp) -------------------------------------------
    // Writes the whole model; 1 when every named file was written and put in place, else 0
    // (the reasons are in the model's log). options may be null.
    int WriteModel(int outputType, const char* options);
    // True once something made the running write fail.
    bool WriteFailed() const { return m_failed; }
    // Marks the running write failed and logs why.
    void FailWrite(const std::string& message);

    // ---- Output files (writer/core/files.cpp) ------------------------------------------------
    int Output_OpenSubSystemFile(const char* name, int subsystemId, int, char**);
    int Output_OpenSpecialSubSystemFile();
    int Output_OpenSubSystemFileMulSubsysToOneFile();
    // Rewrites path into its temporary name "temp_<base>" (the first the writer tries).
    static void Output_CreateTempFileName(std::string& path);
    bool SetOutputKwdFileWithSubid(int subsystemId);
    void OutputLine2FileOrBuf(const char* line);
    void OutputLine(const char* line, size_t length);
    // Text of several lines joined by "\n", written as they stand.
    void OutputTextLines(const char* text, size_t length);
    void OutputHarbexProject_SubsystemID(int subsystemId);
    void OutputEndForSubsys(int subsystemId) { m_endForSubsys = subsystemId; }
    // Ends every file with *END; the files are put in place by WriteModel.
    void Output_CloseSubSystemFile(int subsystemId);
    // Puts the files in place when the write succeeded, else removes them; false when any
    // named file was not replaced.
    bool Output_PutFilesInPlace();
    int Output_MatchSubsystemFileName(const char* name);
    // The output file of a subsystem during a write; null when it has none.
    KwdOutputFile* GetSubsysOutFile(int subsystemId) const;
    KwdOutputFile* GetCurrentTarget() const { return m_target; }
    int GetTargetSubsystem() const { return m_targetSubsys; }

    // ---- Header (writer/core/header.cpp) -----------------------------------------------------
    void OutputHarbexKeywordIDData(int subsystemId);
    // The largest MEMORY and MEMORY2 texts (as words) and NCPU over every *KEYWORD entity.
    void OutputHarbex_GetMaxMemeoryNCPU(std::string texts[2], long long* ncpu);

    // ---- Numbers (util/real_text.cpp helpers with the writer's state) -------------------
    void EncodeOneFloatNumber(double value, char* out, int width);
    void EncodeOneFloatNumber_Longfmt(double value, char* out, int width);
    void EncodeFloat2Eformat9(double value, char* out);
    void EncodeFloat2Eformat10(double value, char* out);

    // ---- Card encoder (writer/core/encoder.cpp) ----------------------------------------------
    // Encodes one card into the line buffer and returns the slots its fields take. `avail`
    // is the number of slots that may be read from `slots` (-1: the card and its mask slot).
    int EncodeHarbexCard(int n, const KEYWORD_CARD* fields, long long* slots, double* sameSlots, long long base,
                         long long avail = -1);
    void OutputVnameCard(int n, const KEYWORD_CARD* fields);
    const char* GetLineBuffer() const { return m_line.data(); }
    size_t GetLineLength() const { return m_lineLen; }
    // Writes the line buffer as one line.
    void OutputLineBuffer() { OutputLine(m_line.data(), m_lineLen); }
    void SetUserMaterialSlotTypes(const long long* types) { m_userMatTypes = types; }

    // ---- Keyword lines and layouts (writer/core/keyline.cpp) ---------------------------------
    bool OutputCheckVersion(const SUBKEYWORD* row) const;
    // "*group_option" (or "*option" when the group word is empty or the option itself), the
    // layout mark, and the name-line flag set.
    void OutputKeywordLine(const std::string& group, const char* option, const char* suffix = nullptr);
    void OutputHarbexOneKeywordNameTitle(const std::string& group, const char* option, long long* record);
    // The title block at the current title position as one line.
    void OutputTitleLine(const long long* record);
    int OutputHarbexIDCard(const std::string& group, const SUBKEYWORD* row, long long slotCount, long long* slots,
                           long long index, int flag);
    int OutputHarbexIDCard1(const std::string& group, const SUBKEYWORD* row, long long slotCount, long long* record,
                            long long index, int force, int lastOptionRow, int lastSubsystem, int afterId,
                            int lastBlockFlag);
    // Layout of the keyword block being written.
    int GetLayout() const { return m_layout; }
    // Starts a keyword block for `opcode`: the layout the model asks for, or a wider one.
    void BeginKeywordLayout(int opcode, int atLeast = KWD_LAYOUT_FIXED);
    // Entity bracket: the lines an entity writes between the two calls are taken back when
    // a value did not fit its field, and EndEntity then answers false; the caller writes the
    // entity again in the next wider layout (NextLayout) with a keyword line of its own.
    void BeginEntity();
    bool EndEntity();
    int NextLayout(int opcode) const;
    int GetI10State() const { return m_layout == KWD_LAYOUT_BIGID ? 1 : 0; }
    void ClearI10State() { m_layout = KWD_LAYOUT_FIXED; }

    // ---- Written flags and selection (writer/core/flags.cpp) ---------------------------------
    void InitKwdOutFlagArray();
    void AddWroteKwdID(int kind, long long index);
    bool IsKwdWrote(int kind, long long index) const;
    // Marks an entity written; false, and nothing marked, when it was written already.
    bool ClaimWritten(int kind, long long index) {
        if (IsKwdWrote(kind, index)) return false;
        AddWroteKwdID(kind, index);
        return true;
    }
    void ClearOutputFlagArray();
    bool CheckOneLinkOutput(long long index, int kind) const;
    void OutputProcess_AddToCheckPartArry(long long index, int kind);
    bool OutputProcess_CheckInitialInTmpFile(int kind, long long id) const;

    // ---- Record fetch and carried-through content (writer/core/fetch.cpp) --------------------
    int Read_DBEntityPtSearchIntern(long long index, int kind, long long* size, KwdDataGetTool& handle);
    // The record of entity `index` for a writer's walk, with its byte size and the input
    // file it came from; null when it cannot be fetched.
    long long* FetchForWrite(int kind, long long index, KwdDataGetTool& tool, long long* bytes, int* subsystemId);
    int Read_DBEntityPtSearch(long long index, int kind, long long* size, KwdDataGetTool& handle);
    // Slots of the fetched record that hold cards (title and parameter uses excluded).
    long long GetCardSlotEnd() const { return m_cardSlotEnd; }
    int Output_WriteExactAsInputOrder();
    long OutputHarbexUndefinedKeywordKind();
    void OutputHarbexKwdPGPData(long long first, long long last);
    void OutputComponentToKeywordFile();
    void OutHarbex_GetParameter(int kind, long long* tableByteOffset, long long* record, long long recordSlots);
    void OutHarbex_GetParameterOfNode(long long nodeId);
    void AddOneParaItem(const char* name, long long slot, int type);
    void InitialParamerNumber() { m_paraUses.clear(); }
    const ParaUsage* GetParaUsage(long long slot) const;
    bool GetParaNameFromArrayWithMip(long long slot, char* name, int* type) const;
    int GetTitlePosition() const { return m_titlePos; }
    int GetBlockFlag() const { return m_blockFlag; }
    int GetCurrentKind() const { return m_curKind; }

    // ---- Comments (writer/core/comments.cpp) -------------------------------------------------
    void OutHarbex_OutPreCommentBeforeKwd(int kind, long long id);
    long OutputCommentCards(long long commentNumber);
    void OuputHarbexKeywordFixComment(long long groupId);
    void OutputHarbexKwdComment(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                long long last);
    // Comments that stood after the last keyword of the input files written to `file`.
    void OutputTrailingComments(KwdOutputFile* file);

    // ---- Card-sequence writers (writer/core/cards.cpp) ---------------------------------------
    long long OutputHarbexKeywordGroup(const SUBKEYWORD* row, long long slotCount, long long* slots, long long base);
    long long OutputHarbexKeywordGroup1(const SUBKEYWORD* row, long long slotCount, long long* slots, long long base,
                                        int firstCard);
    long long OutputHarbexKeywordLink(const SUBKEYWORD* row, long long slotCount, int cardCount, long long* slots,
                                      int firstCard, long long base);
    long long OutputHarbexKeywordGroup2(const SUBKEYWORD* row, long long slotCount, long long* slots, int leading,
                                        long long base);
    long long OutputHarbexKeywordGroup2_1(const SUBKEYWORD* row, long long slotCount, long long* slots, int leading,
                                          long long base);
    long long OutputHarbexKeywordGroup3(int code, long long slotCount, long long* record);
    long long OutputHarbexKeywordGroup3_1(int code, long long slotCount, long long* record);
    long long OutputHarbexOneCardLink(const KEYWORD_CARD* fields, int fieldCount, long long slotIndex,
                                      long long slotCount, long long* slots, long long base);
    // Text of more than 80 characters as 78-character pieces each followed by " +".
    void OutputIncludedFile1Line(const char* text, size_t length);
    // Writes one card at slots + pos and returns the slots it took (mask slot included).
    long long WriteOneCard(int nfield, const KEYWORD_CARD* fields, long long* slots, long long pos, long long base,
                           long long slotCount);
    // Writes the card at *pos when the record holds all of it, and moves *pos past it; the
    // card's first slot, or null (nothing written) when the record ends before it.
    const long long* WriteCardIfRoom(const KEYWORD_DATA& card, long long* record, long long* pos, long long slotCount);

    // ---- Generic entity loops (writer/core/generic.cpp) --------------------------------------
    void OutputHarbexGeneralKind(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                 long long first, long long last);
    void OutputHarbexGeneralTitle(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                  long long first, long long last);
    void OutputHarbexGeneralKind2(const SUBKEYWORD* table, const std::string& group, int kind, int force, int leading,
                                  long long first, long long last);
    void OutputHarbexGeneralKind2_1(const SUBKEYWORD* table, const std::string& group, int kind, int force, int leading,
                                    long long first, long long last);
    void OutputHarbexGeneralTitle2(const SUBKEYWORD* table, const std::string& group, int kind, int force, int leading,
                                   long long first, long long last);
    void OutputHarbexGeneralTitle3(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                   long long first, long long last);
    void OutputHarbexGeneralLink(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                 long long first, long long last);
    void OutputHarbexGeneralLinkTitle(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                      long long first, long long last);
    void OutputHarbexGeneralLink1(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                  long long first, long long last);
    // The loop that mirrors the generic reader a variant is read with; used for the kinds
    // whose family writer is not there.
    void OutputHarbexGenericByLayout(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                     long long last);

    // ---- Include lines (writer/core/includes.cpp) --------------------------------------------
    // Text of more than 80 characters straight into `file`, as 78-character pieces each
    // followed by " +".
    static void WriteLongFileName(KwdOutputFile* file, const char* text);
    // A file name as one line or as continued pieces, to the current target.
    void OutputFileNameLines(const std::string& name);
    // The name under which an input file is named in its parent: relative to the folder
    // of the deck's output file, '/' between its parts, absolute outside that folder or
    // when the model asks for absolute names; empty when the file has no output name.
    std::string Output_IncludeNameOf(int subsystemId);
    // Writes the name of a child (or copies it to `out`); 1 when written, else 0.
    int Output_IncludeOneFileName(int subsystemId, int flag, std::string* out);
    // "*INCLUDE" lines, at the end of a write by input file, for the children that no
    // entity names.
    void Output_IncludeFileNameToParent();
    bool Output_CheckIfReadinInclude(int childId);
    bool Output_CheckIfOtherKeywordlinInclude(int childId);
    bool Output_CheckIfOuputIncludebyOtherKeyword(int childId, int kind, const SUBKEYWORD* table);
    void OutputHarbexIncludePath(const SUBKEYWORD* row, long long slotCount, long long* slots, long long base);
    void OutputHarbexIncludeData1(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                  long long first, long long last);

    // ---- Deck-level family writers (writer/families/deck.cpp) -----------------------------
    void OutputHarbexTitle(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                           long long last);
    // The parameter entities of a range (a walk of one entity, or an entity written in
    // exact input order, takes its own); one keyword line each.
    void OutputHarbexParameter(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                               long long last);
    void OutputHarbexIncludeData(const SUBKEYWORD* table, const std::string& group, int kind, int force,
                                 long long first, long long last);
    // The cards of one include entity (the whole record), from slot `firstSlot`.
    void OutputHarbexIncludeCards(const SUBKEYWORD* row, long long slotCount, long long* record, long long firstSlot,
                                  int subsystemId);

    // ---- Set writers (writer/families/sets.cpp) --------------------------------------------
    // The sets of a range, each with its own keyword line; with `useFile`, each in the file
    // of its input file.
    void OutputHarbexSetData(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                             long long last, int useFile);
    // One set: keyword line, title, id card and data cards up to `slotCount` (the title
    // position of a titled set comes in its place).
    void OutputSetDataCard(const SUBKEYWORD* row, const std::string& group, long long slotCount, long long* record);

    // ---- Keyword-specific writers (writer/families/special_layouts.cpp) ----------------------------
    long long OutputMaterialRigid(const SUBKEYWORD* row, long long slotCount, long long* slots, double* sameSlots,
                                  int cardCount, long long base);
    void OutputHarbexContactGuidedData(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                       long long last);
    void OutputHarbexContactNurbsData(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                      long long last);
    void OutputHarbexLoadSSA(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                             long long last);
    // 3D contacts (kind 961): id card under _ID, MPP, variant, thermal and optional cards.
    void OutputHarbexContactData(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                 long long last);
    // Joints (kind 1046): the id card under _ID, the LOCAL and FAILURE cards their marks name.
    void OutputHarbexConstrainedJointData(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                          long long last);
    // Control-volume airbags: kind 912, and the particle airbags of kind 913 (the other _ID models
    // of kind 913 go to the generic loop).
    void OutputHarbexAirbagParticle(const SUBKEYWORD* row, const std::string& group, int kind, long long* record);
    void OutputHarbexAirbag(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                            long long last);
    void OutputHarbexDefineFunctionData(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                        long long last);
    void OutputHarbexDefineAlebagInflatorData(const SUBKEYWORD* table, const std::string& group, int kind,
                                              long long first, long long last);
    void OutputHarbexDefineNurbsCurveData(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                          long long last);
    void OutputHarbexDeformable(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                long long last);
    void OutputHarbexDefineAdaptiveData(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                        long long last);
    void OutputHarbexDefineSphData(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                   long long last);
    // Kinds whose variants differ in how the deck carries their id (writer/families/id_forms.cpp): runs
    // of entities written by the loop that writes the variant's id form back.
    void OutputHarbexIdFormRuns(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                long long last);
    void OutputHarbexLoadMovingPressure(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                        long long last);

    // ---- Dispatcher and group walk (writer/core/dispatch.cpp) --------------------------------
    void OutputHarbexKeywordKind(int firstKind, int lastKind, long long firstEntity, long long lastEntity);
    void SetOutputVnameField_flags();
    void OutputKeyword_Command_SetOrder(int preset);
    void CheckKeywordButtonStatus();
    void OutputGroupWalk();
    // Whether the dispatcher has a writer route for a kind.
    static bool HasWriterRoute(int kind);

private:
    enum class LoopForm { Kind, Title, Kind2, Kind2_1, Title2, Title3, Link, LinkTitle, Link1, ByLayout };

    // One entity of a writer's walk (writer/core/walk.cpp). Every writer walks a range of a
    // kind the same way: fetch the record (its parameter uses, title position and the
    // comments that stood before it come with it), then the steps that may pass it over.
    // Writers name the steps in their own order, and the order is what a passed-over entity
    // leaves behind: a switched output file, a written mark, a "*SUBSYSTEMID" line.
    enum class Step : unsigned char {
        File,       // the output file of its input file becomes the target (passed over without one)
        InputFile,  // passed over unless read from an input file (input file id above 0)
        Row,        // its variant row (passed over without one, or when the writer's pick or card count says so)
        Gate,       // passed over when the variant is newer than the output version
        Unwritten,  // passed over when written already (not marked)
        Claim,      // marked written; passed over when it was already
        Project,    // the "*SUBSYSTEMID" line of project output
    };
    struct WalkRules {
        std::vector<Step> steps;
        int minCards = -1;           // Row: -1 any row; else a card list of at least this many cards
        bool nameLinesOff = false;   // "$#" lines off before each fetch (the pre-comments' cards too)
        bool clearTitle = false;     // the title position cleared before each fetch
        bool stopAtMissing = false;  // the walk ends at the first record that cannot be fetched
    };
    struct Writable {
        long long index = 0;
        long long* record = nullptr;
        long long bytes = 0;
        const SUBKEYWORD* row = nullptr;  // null unless the walk has a Row step
        int rowIndex = -1;
        int subsys = 0;             // the input file it was read from
        mutable bool stop = false;  // set by the body: the walk ends after this entity
    };
    // Calls `body` for every entity of (first, last] of `kind` that passes the steps. `pick`
    // (may be empty) sees the row at the Row step, null rows too, and passes an entity
    // over by answering false.
    using WritablePick = std::function<bool(const SUBKEYWORD* row, long long index)>;
    // A template, so that the body is inlined into the walk: it runs once per entity of the deck.
    template <class Body>
    void ForEachWritable(const SUBKEYWORD* table, int kind, long long first, long long last, const WalkRules& rules,
                         const WritablePick& pick, Body&& body);
    // The steps of one fetched entity; false when it is passed over.
    bool PassesWalkSteps(const SUBKEYWORD* table, int tableRows, int kind, const WalkRules& rules,
                         const WritablePick& pick, Writable& e);

    // Output files (writer/core/files.cpp).
    KwdOutputFile* MakeOutputFile(const std::string& target);
    void AssignFile(int subsystemId, KwdOutputFile* file);
    bool CheckDuplicateNames(bool stripQuotes);
    static std::string StripQuotes(const std::string& name);

    // Encoder helpers (writer/core/encoder.cpp).
    struct CardJob;
    struct FieldJob;
    struct FieldValue;
    struct FieldPlan;
    int EncodeCardBody(int n, const KEYWORD_CARD* fields, long long* slots, double* sameSlots, long long base,
                       long long avail);
    int CardSlotCount(const KEYWORD_CARD* fields, int n);
    void ReadCardMask(CardJob& c);
    int FieldsToWrite(const CardJob& c) const;
    void ReadCardOptionWords(CardJob& c);
    bool IsPlainCard(const CardJob& c) const;
    bool PutPlainField(const KEYWORD_CARD& f, const FieldPlan& p, const long long* slot, const double* real, bool blank,
                       int col, int width, char* text);
    bool EncodePlainCard(CardJob& c);
    static int LayoutWidth(const CardJob& c, const KEYWORD_CARD& f);
    void EncodeFields(CardJob& c);
    void PutCommaField(int i, const char* text, int len);
    void EncodeField(CardJob& c, const FieldJob& j);
    void EncodeParameterUse(CardJob& c, const FieldJob& j, const ParaUsage& use);
    void HandOverParameterValue(const CardJob& c, const FieldJob& j);
    bool EncodeIntField(CardJob& c, const FieldJob& j, FieldValue& v);
    void EncodeTextField(CardJob& c, const FieldJob& j);
    void EncodeKeptTextField(CardJob& c, const FieldJob& j, FieldValue& v);
    void KeptParameterText(CardJob& c, const FieldJob& j, const char* s, int tlen, FieldValue& v);
    bool RigidRestZero(const CardJob& c, long long firstSlots) const;
    void EncodeRealField(CardJob& c, const FieldJob& j, FieldValue& v);
    bool RealWrittenAsInteger(const CardJob& c, const FieldJob& j, double value, long long* asInt) const;
    void PlaceValue(CardJob& c, const FieldJob& j, FieldValue& v);
    bool LeftBlankAsDefault(const KEYWORD_CARD& f, const FieldValue& v) const;
    void EndCommaLine(const CardJob& c);
    void ResolveOverflow(const CardJob& c);
    void EncodeCommaSeparated(const CardJob& c);
    void FailOnOverflow();
    void WriteLinesAboveCard(const CardJob& c);
    // The model asks for long format.
    bool SavesLong() const { return m_ctx.format.GetSaveByLongFmt() != 0; }
    // The input files in id order.
    std::vector<InputFile*> InputFileList() const;
    static const char* NameOrNull(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }
    // A record read, cut at its parameter uses (their current values applied), or as stored.
    int FetchRecord(long long index, int kind, long long* size, KwdDataGetTool& tool);
    int FetchStoredRecord(long long index, int kind, long long* size, KwdDataGetTool& tool);
    void EnsureLine(size_t length);
    void PutField(const char* text, int length, int column, int width, bool left);
    int PutIntField(long long value, int column, int width);
    void HandOver(const KEYWORD_CARD& f, long long slot, int field, int valueKind, long long i, double d,
                  const char* text, int typeOverride) {
        if (m_dataQuery) HandOverField(f, slot, field, valueKind, i, d, text, typeOverride);
    }
    void HandOverField(const KEYWORD_CARD& f, long long slot, int field, int valueKind, long long i, double d,
                       const char* text, int typeOverride);
    bool KindHasPreComments(int kind);
    void NoteOverflow(const KEYWORD_CARD& f, int textLength, int width);
    void ShiftLeadingMark();
    int RealText(double value, char* out, int width);

    // Generic loops (writer/core/generic.cpp).
    struct LoopState {
        int lastRow = -1;
        int lastSubsys = -1;
        int lastBlock = 0;
        int lastTitle = -1;
        long long lastId = 0;
    };
    bool KeywordLineDue(const LoopState& st, int row, int subsys, bool force) const;
    void RememberKeywordLine(LoopState& st, int row, int subsys);
    void GenericLoop(LoopForm form, const SUBKEYWORD* table, const std::string& group, int kind, int force, int leading,
                     long long first, long long last);
    struct LoopJob;
    void WriteLoopEntity(LoopJob& job, const Writable& e);
    bool LoopPassesOver(const LoopJob& job, const Writable& e, bool titled);
    void WriteLoopBody(LoopJob& job, const Writable& e, bool titled, bool forced);
    bool LoopLineDue(const LoopJob& job, const Writable& e, bool titled, bool forced);
    void WriteLoopKeywordLine(LoopJob& job, const Writable& e, bool titled);
    void WriteTitle3Line(int kind, long long* record);
    void WriteLoopCards(LoopJob& job, const Writable& e, bool forced);
    void WriteIdCardForm(LoopJob& job, const Writable& e, bool forced);
    void WriteCardsAfterId(const SUBKEYWORD* row, long long* record, long long from, long long end);
    void WriteCardsByLayout(const SUBKEYWORD* row, long long* record, long long end);
    // How the generic reader lays out a variant's cards (writer/core/generic.cpp).
    struct VariantLayoutCache {
        int code = 0;
        int layout = 0;
        int fixed = 0;
    };
    const VariantLayoutCache& CachedLayout(int code);
    VariantLayoutCache m_variantLayout;
    // Fixed cards, the repeated block and (withAppended) the appended block of a variant of
    // the layout tables; passes1 / passes2 below 0: as many passes as the slots hold.
    long long WriteLayoutBlocks(const SUBKEYWORD* row, long long slotCount, long long* record, bool withAppended,
                                long long passes1, long long passes2);
    // Cards of a variant whose card counts stand in the record (writer/core/cards.cpp);
    // false when the variant is not one of them.
    static bool HasCountedCards(int code);
    long long WriteCountedCards(const SUBKEYWORD* row, long long slotCount, long long* record);
    long long WriteInitialElementCards(const SUBKEYWORD* row, long long slotCount, long long* record);

    // Include lines (writer/core/includes.cpp).
    bool EntityNamesChild(int kind, const SUBKEYWORD* table, long long index, int childId, bool* everyChild);
    void WriteIncludeTransformation(const SUBKEYWORD* row, const long long* record, long long slots);
    // Every file-name card of a *DUALCESE model entity, each followed by its file's id slot.
    bool DualceseModelNamesAnotherFile(const SUBKEYWORD* row, const long long* record, long long slots);
    void WriteDualceseModelNames(const SUBKEYWORD* row, long long* record, long long slots);

    // Deck-level family writers (writer/families/deck.cpp).
    bool IncludeNamesAnotherFile(const SUBKEYWORD* row, const long long* record, long long slotCount);

    // Keyword-specific writers (writer/families/special_layouts.cpp).
    template <class Body>
    void WriteEntityBracketed(int code, bool keywordLineDue, Body body);
    void OutputContactWithIdCard(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                 long long last);
    static const WalkRules kCardListWalk;
    // A control-volume airbag: the id card only under _ID, then its card list.
    void OutputControlVolumeAirbag(const SUBKEYWORD* row, const std::string& group, long long* record);
    long long WriteIdHeadingStart(const std::string& group, const SUBKEYWORD* row, long long* record, long long slots,
                                  std::string suffix, bool withIdCard, const KEYWORD_CARD* idCard);
    // One card whose line is marked by `mark` in its first column.
    void WriteMarkedCard(const KEYWORD_DATA& card, long long* record, long long pos, long long slots, char mark = '&');
    void OutputTitledCountedBlocks(const SUBKEYWORD* table, const std::string& group, int kind, long long first,
                                   long long last, bool everyEntity);

    // Comments (writer/core/comments.cpp).
    void MarkPreCommentWritten(long long index);

    // Entity bracket (writer/core/keyline.cpp): a file that becomes the target inside it.
    void NoteEntityTarget(KwdOutputFile* file);

    WriteContext m_ctx;
    int m_mode;
    KwdUtility m_utility;

    // Files.
    std::vector<std::unique_ptr<KwdOutputFile>> m_files;
    std::vector<KwdOutputFile*> m_subsysFiles;  // by subsystem id
    KwdOutputFile* m_target = nullptr;
    int m_targetSubsys = -1;
    std::string m_lineEnd = "\n";

    // Line buffers: cards, and keyword and other lines.
    std::vector<char> m_line;
    size_t m_lineLen = 0;
    const KEYWORD_CARD* m_sizeCacheFields = nullptr;  // slots of the card encoded last
    int m_sizeCacheN = -1;
    int m_sizeCacheSlots = 0;
    // What the encoder needs of each field of a card definition, worked out once per
    // definition.
    // A plain field (an integer or real, not a placeholder, no integer text for a real)
    // takes the encoder's short path when its card allows it.
    struct FieldPlan {
        int slots = 0;
        bool placeholderName = false;
        bool plain = false;
        bool integer = false;
        int plainRun = 0;  // plain fields from this one on
        long long defaultInt = 0;
        double defaultReal = 0.0;
    };
    std::unordered_map<const KEYWORD_CARD*, std::vector<FieldPlan>> m_fieldPlans;
    const KEYWORD_CARD* m_planFields = nullptr;  // the definition m_plan belongs to
    const FieldPlan* m_plan = nullptr;
    int m_planSize = 0;
    const FieldPlan* FieldPlanOf(const KEYWORD_CARD* fields, int n);
    int m_idSlotKind = -1;  // kind whose id slot m_curIdSlot holds
    std::string m_keyLine;
    std::string m_curKeyword;  // the last keyword line written, without its '*'

    // Per-record state set by the fetch.
    int m_curKind = 0;
    long long m_curIndex = 0;
    int m_curIdSlot = -1;
    bool m_labelFlag = false;
    int m_blockFlag = 0;
    int m_titlePos = 0;
    int m_titleFlag = 0;
    bool m_titleOneShot = false;
    long long m_cardSlotEnd = 0;
    long long m_recordSlots = 0;
    const long long* m_fetchedRecord = nullptr;  // the record the last fetch gave
    std::vector<ParaUsage> m_paraUses;
    int m_cardsEncoded = 0;
    // Record bytes fetched through the database files' mappings since their
    // resident pages were last let go; a write touches every record once.
    long long m_fetchedSinceRelease = 0;

    // Written flags and selection.
    std::vector<long long> m_kindStart;  // first entity word of each kind
    std::vector<unsigned char> m_written;
    std::vector<unsigned char> m_selected;  // empty unless selective output runs
    std::vector<std::pair<int, long long>> m_writtenSinceMark;

    // Settings copied when the writer is made.
    int m_outVersion = 0;
    // The caller chose the output version: fields newer than it are cut. Otherwise the
    // version is the one the read reached, and nothing read is dropped.
    bool m_outVersionChosen = false;
    int m_exactIO = 0;
    int m_writeComments = 1;
    int m_writeVName = 1;
    int m_writeTitles = 1;
    int m_writeParams = 1;
    int m_comma = 0;
    int m_blankLine = 0;
    int m_nonDefault = 0;
    int m_refCheck = 0;
    int m_checkUndefined = 0;
    int m_componentPart = 0;
    int m_separatorSlash = 0;
    int m_capitalOrder = 0;

    // Write state.
    int m_severalSubsys = 0;
    int m_bySubsys = 0;
    int m_outType = 0;
    int m_commentSuppress = 0;
    int m_endForSubsys = 0;
    int m_nameLine = 1;
    bool m_vnameFlagsSet = false;
    int m_exactContinue = 0;
    int m_exactLastRow = -1;
    std::vector<int> m_kindState;  // per kind, set by the exact-order writer
    int m_selectiveOutput = 0;
    int m_allPreCommentsWritten = 0;
    long long m_preCommentsWritten = 0;
    std::vector<long long> m_kindPreCmt;  // per kind: -1 not known yet, else pre-comments not yet written (at most)
    int m_lastProjectSubsys = 0;
    int m_setCounter = 0;
    int m_sectionState = 0;
    int m_groupOutput[50];
    int m_groupSelect[50];
    const long long* m_userMatTypes = nullptr;
    bool m_failed = false;

    // Layout of the keyword block and the entity bracket.
    int m_layout = KWD_LAYOUT_FIXED;
    bool m_overflow = false;
    int m_entityDepth = 0;
    std::vector<std::pair<KwdOutputFile*, unsigned long long>> m_entityMarks;

    // Anchored runs of *COMMENT blocks.
    bool m_anchorWriting = false;
    bool m_anchorSameKind = false;
    bool m_anchorWalk = false;

    // Screen output and data query.
    bool m_write2Screen = false;
    bool m_dataQuery = false;
    std::string m_handText;

    // Timers, milliseconds. The steps that run once per card, value or line are timed one
    // call in kTimerSample and the time scaled up, so that timing costs the write little.
    static constexpr unsigned kTimerSample = 64;
    struct SampledTimer {
        unsigned calls = 0;
        double total = 0;
        bool Due() { return (++calls % kTimerSample) == 0; }
        void Add(double ms) { total += ms * kTimerSample; }
    };
    SampledTimer m_timeEncodeCard, m_timeNumbers, m_timeFetch, m_timeLines;
    double m_timeIncTrans = 0;
};

template <class Body>
void KwdOutput::ForEachWritable(const SUBKEYWORD* table, int kind, long long first, long long last,
                                const WalkRules& rules, const WritablePick& pick, Body&& body) {
    const int tableRows = KwdUtility::GetKeywordSubkindCount(table);
    for (long long i = first + 1; i <= last; ++i) {
        if (rules.clearTitle) m_titlePos = 0;
        if (rules.nameLinesOff) m_nameLine = 0;
        KwdDataGetTool tool(false);
        Writable e;
        e.index = i;
        e.record = FetchForWrite(kind, i, tool, &e.bytes, &e.subsys);
        if (!e.record) {
            if (rules.stopAtMissing) break;
            continue;
        }
        if (!PassesWalkSteps(table, tableRows, kind, rules, pick, e)) continue;
        body(e);
        if (e.stop) break;
    }
}
