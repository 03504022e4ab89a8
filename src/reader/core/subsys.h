// One keyword input file of a model (the deck or an include): a "subsystem".
//
// KwdSubsys reads its file into the model in two passes and carries every
// keyword reader of the system as a method: they share its line buffer, its
// decode buffer, its format flags and its message table.
//
// Sources by concern:
//   reader/core/object.cpp      construction, names, decode buffer, timing counters
//   reader/core/main_loop.cpp    LoadKFile, the keyword-file test, the two passes, dispatch
//   reader/core/line.cpp        line reader, skip reader, keyword tokens, option words
//   reader/core/encrypted.cpp   encrypted blocks carried through unread
//   reader/core/decode.cpp      card decoder: fixed, long, wide-integer and comma formats
//   reader/core/defaults.cpp    default cards, missing-card test, labels, real-number check
//   reader/core/entity.cpp      entity creation and stray data lines
//   reader/core/ids.cpp         id-list chores: append or check mode, next free id, merges
//   reader/core/record_builder.h  the header words every record starts with
//   reader/core/generic.cpp     generic card-sequence readers
//   reader/core/loops.cpp       generic readers of repeated card groups
//   reader/core/dispatch.cpp    group readers that route to the generic readers
//   reader/core/dispatch_frame.cpp  option words and variant match that every group dispatcher shares
//   reader/groups/node.cpp        *NODE
//   reader/groups/element.cpp     *ELEMENT dispatcher, shell, beam and the small element readers
//   reader/groups/element_solid.cpp  solid elements in their one-line and two-line forms
//   reader/groups/element_patch.cpp  NURBS and extraction patches, bearings, generalized and interpolation elements
//   reader/groups/part.cpp        *PART
//   reader/groups/section.cpp     *SECTION
//   reader/groups/eos_hourglass.cpp  *EOS, *HOURGLASS, *INTEGRATION
//   reader/groups/perturbation.cpp   *PERTURBATION
//   reader/core/small_groups.cpp CASE, CHANGE, COMPONENT, ... readers
//   reader/core/header.cpp      *KEYWORD, *TITLE and *SUBSYSTEMID
//   reader/core/comments.cpp    comment keeping, *COMMENT and comment anchors
//   reader/core/messages.cpp    numbered reader messages
//   reader/core/services.cpp    services for group readers (set lists, airbag ids, cases)
//   reader/core/params.cpp      parameter uses of the entity being read
//   reader/core/param_refs.cpp     parameter references in fields: "&name", "-&name", "<expression>"
//   reader/core/parameter_keyword.cpp   the *PARAMETER keywords of the first pass
//   reader/core/include.cpp     the *INCLUDE keywords, include files and their names
//   reader/core/include_offsets.cpp  include id offsets on ids and references, the end-of-file check
//   reader/groups/iga_dualcese.cpp   *IGA and *DUALCESE options that name keyword files
//   reader/groups/mat_*.cpp      *MAT dispatcher and material readers (reader/groups/mat.h)
//   reader/groups/set.cpp         *SET: lists, general sets, part trees, porous sets
//   reader/core/long_list.cpp    records whose lists outgrow the decode buffer
//   reader/groups/define.cpp      *DEFINE dispatcher and the frame of its readers
//   reader/groups/define_table.cpp      tables, curves, the table-curve link, table-matrix files
//   reader/groups/define_geometry.cpp   transformations, boxes, regions and other geometric definitions
//   reader/groups/define_de.cpp         discrete-element definitions
//   reader/groups/define_stochastic.cpp particle couplings and stochastic variations
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "params/parameter.h"
#include "reader/core/context.h"
#include "reader/core/record_builder.h"
#include "schema/keyword.h"
#include "schema/utility.h"
#include "store/input_files.h"

struct DeckFormat;
class Log;
class EntityStore;
class ParameterTable;
struct RecordRead;
enum class IdMode;
class KwdInputFile;
class IniTmpFile;
class MatRecord;
struct MatPlan;

#include "schema/record_marks.h"  // the marks a reader leaves in word 1 and in mask slots

// Numbered reader messages.
enum KeywordErrorType {
    KERR_INVALID_KEYWORD = 1,
    KERR_MISSING_DATA = 2,
    KERR_INCLUDE_NOT_OPEN = 4,
    KERR_NO_END = 5,
    KERR_EXTRA_DATA = 6,
    KERR_WRONG_DATA = 8,
    KERR_UNDEFINED_PARAMETER = 9,
    KERR_NO_MEMORY = 10,
    KERR_NODE_ID_ZERO = 11,
    KERR_EMPTY_SET = 12,
    KERR_ALL_IDS_ZERO = 13,
    KERR_BAD_SEGMENT = 14,
    KERR_DUPLICATE_KEYWORD = 15,
    KERR_PART_ID_ZERO = 16,
    KERR_PART_ID_ZERO_MANY = 17,
    KERR_CHARACTER_LABEL = 18,
    KERR_TITLE_TOO_LONG = 19,
    KERR_TITLE_TOO_LONG_MANY = 20,
    KERR_TAB_CHARACTER = 21,
    KERR_BLANK_BEFORE_COMMENT = 22,
    KERR_ID_OUT_OF_RANGE = 23,
};

// Reading-stage timers (milliseconds, process-wide), reset by a load and
// logged at its end.
double ResetTimeConsuming();
double Get_time_read1line();
double Get_time_decodecard();
double Get_time_createnewkwd();
double Get_time_setfieldoffset();
double Get_time_readnode();
double Get_time_readelement();
double Get_time_readpart();
double Get_time_saveudef();
double Get_time_getparadata();

class KwdSubsys {
public:
    // Characters of a deck line the readers see; the rest of a longer line is dropped.
    static constexpr int kLineMax = 256;
    // Size of the line buffer and of the keyword-line work copy.
    static constexpr int kLineBufSize = 1024;
    // Slots of a fresh decode buffer.
    static constexpr long long kDecodeSlots = 10000;
    // Decode-buffer slots the set and define dispatchers make sure of before
    // a reader starts, so that the readers build their first cards without asking.
    static constexpr long long kReaderFrameSlots = 512;
    // Warnings 21 and 22 given per file at most (counter checked at <= 50).
    static constexpr int kLineWarningCap = 50;

    // The reader of the input file `file` (one of context.files).
    KwdSubsys(const ReadContext& context, InputFile& file);
    // A reader with a file record of its own, not one of the input files.
    KwdSubsys(const ReadContext& context, int id, int parentId);
    ~KwdSubsys();
    KwdSubsys(const KwdSubsys&) = delete;
    KwdSubsys& operator=(const KwdSubsys&) = delete;

    // ---- Identity, names, flags (reader/core/object.cpp) --------------------------------------
    InputFile& GetFile() const { return m_file; }
    // The deck's format flags the reader sets, and the log.
    DeckFormat& DeckFmt() const { return m_context.format; }
    Log& GetLog() const { return m_context.log; }
    // The entity store the reader files its records in.
    EntityStore& Store() const { return m_context.store; }
    // The parameter tables, and the input files.
    ParameterTable& Params() const { return m_context.params; }
    InputFiles& Files() const { return m_context.files; }
    // One stored record read, by internal index or by id; *size the payload bytes delivered.
    int FetchAt(long long index, int kind, RecordRead read, long long* size) const;
    int FetchById(long long id, int kind, RecordRead read, long long* size) const;
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetPID() const { return m_parentId; }
    char* GetFn() { return m_inputName.empty() ? nullptr : &m_inputName[0]; }
    void SetFn(const char* name) { m_inputName = name ? name : ""; }
    // The input name with links, "." and ".." resolved (the name itself when it cannot be),
    // worked out once per name: the include-cycle check asks it of every ancestor.
    const std::string& GetCanonicalFn();
    void SetEmpty(int v) { m_empty = v; }
    int GetEmpty() const { return m_empty; }
    void SetModified(int v) { m_modified = v; }
    int GetModified() const { return m_modified; }
    unsigned long long GetInputSize() const { return m_inputSize; }

    // Output names kept for the writer.
    void ResetOutFn();
    void SetOutFn(const char* name);
    void SetOutTempFn(const char* name);
    char* GetOutFn() { return m_outputName.empty() ? nullptr : &m_outputName[0]; }
    const char* GetOutTempFn() const { return m_tempOutputName.empty() ? nullptr : m_tempOutputName.c_str(); }
    // The input file's record owns the output file from then on.
    void SetOutputKwdFile(KwdInputFile* file);
    KwdInputFile* GetOutputKwdFile() { return m_outputFile.get(); }
    void ApplyFileMarkToSubsystem(const char* mark, int mode);

    // Decode buffer: 8-byte slots in which readers build an entity record.
    bool GetKeywordLoadMem();
    // Room for `need` slots; true when the buffer was (re)allocated, after
    // which callers take its address anew.
    bool CheckKwdLoadMem(long long need);
    // Makes room for `need` slots; false when the buffer cannot hold them.
    bool EnsureDecodeRoom(long long need) {
        if (need <= m_decodeCapacity && m_kwdDecodeMem) return true;
        CheckKwdLoadMem(need);
        return m_kwdDecodeMem && need <= m_decodeCapacity;
    }
    long long* GetDecodeMem() { return m_kwdDecodeMem; }
    // Starts the record in the decode buffer (room for the header made sure of); the first card slot.
    long long StartRecord(int subkind, int headerWords = RecordBuilder::kPlainHeader, long long marks = 0) {
        return RecordBuilder::Start(m_kwdDecodeMem, subkind, headerWords, marks);
    }
    long long GetDecodeCapacity() const { return m_decodeCapacity; }

    // ---- Loading (reader/core/main_loop.cpp) ---------------------------------------------------
    bool LoadKFile(std::string path, const long long* idOffsets, bool keepName);
    bool IsKeywordFile(std::string path);
    int ReadHarbexIncludeAndParameterFirst();
    int ReadHarbexGetKeyword_IncludePathAndParameter(char* line);
    // Stores one stray data line as an unrecognised line (kind 562); returns 1.
    int SaveUndefinedKeywordData(const char* line, int cutLast);

    // ---- Lines (reader/core/line.cpp) ---------------------------------------------------------
    int ReadHarbexFile1Line(char* line);
    int ReadHarbexGetKeyword(char* line);
    int ExtractHarbexInputToken(char* keywordLine, char** tokens);
    int MatchSubKeyword(char* options, const SUBKEYWORD* group, const SUBKEYWORD* aliases);
    char* TakeOutKeywordString(char* options, const std::string& word, int* found);
    char* GetLineBuffer() { return m_line.data(); }
    int GetLineNumber() const { return m_lineNumber; }
    // True when the data line in the buffer has been decoded by a reader.
    bool IsLineConsumed() const { return m_lineConsumed; }
    void MarkLineConsumed() { m_lineConsumed = true; }

    // ---- Card decoder (reader/core/decode.cpp, reader/core/defaults.cpp) -------------------------
    int DecodeHarbexCard(int n, char* line, const KEYWORD_CARD* fields, long long* islots, double* rslots,
                         long long slot);
    int DecodeHarbexCardIDValue(const KEYWORD_DATA* card, int readLine, long long slot, long long* islots,
                                double* rslots);
    int DecodeHarbexCardIDDefaultValue(int n, const KEYWORD_CARD* fields, long long* islots, double* rslots);
    int DecodeHarbexKeywordDefaultValue(const KEYWORD_DATA* cards, int count, long long* islots, double* rslots);
    int DecodeHarbexKeywordDefaultValue1(const KEYWORD_DATA* cards, int count, int first, long long* islots,
                                         double* rslots);
    void SetHarbexKeywordVersion1(int version);
    int CheckHarbexMissingData(const KEYWORD_DATA* cards, int firstMissing, int count);
    int ArrangeOneLine(const char* line, int n);
    // The text a text field takes from piece *piece on: the pieces up to the next comma with
    // the blanks between them as the line has them, or, for the card's last field, the rest
    // of the line. *piece moves past the pieces taken.
    void FreeFormatText(const char* line, int* piece, int pieces, bool rest, std::string* text) const;
    // Piece i of the last ArrangeOneLine (NUL-terminated).
    const char* GetPiece(int i) const { return m_pieceText.data() + m_pieceStart[i]; }
    const char* CheckRealNumber(const char* text);
    int UseCharacterLabelID(int width, const char* text, std::string* out);
    void DecodeAleBagCharToInt(char* line);
    int CheckCardFieldUseDefValue(const char*) { return 0; }

    // ---- Entities (reader/core/entity.cpp) ----------------------------------------------------
    // Stores the record; a stored entity takes the kept lines, a refused one gives them up.
    int Create_DBNewEntity(long long id, int kind, long long bytes, void* record);

    // Kept lines: while a reader holds a KeptLines scope, every data line it reads is kept
    // for the entity being built. An entity stored takes them; the lines of an entity the
    // reader gives up (an id below 1, cards cut short, a refused store) are stored as
    // unrecognised lines (kind 562) at GiveUpKeptLines or at the end of the outermost scope,
    // so that no line a reader consumed is lost.
    class KeptLines {
    public:
        explicit KeptLines(KwdSubsys* s) : m_s(s) { ++m_s->m_keptDepth; }
        ~KeptLines() {
            if (--m_s->m_keptDepth == 0) m_s->EndKeptLines();
        }
        KeptLines(const KeptLines&) = delete;
        KeptLines& operator=(const KeptLines&) = delete;

    private:
        KwdSubsys* m_s;
    };
    // Lines kept so far; a mark for GiveUpKeptLines.
    int KeptLineCount() const { return m_keptCount; }
    // The lines kept from `from` on become unrecognised lines (blank ones are dropped).
    void GiveUpKeptLines(int from = 0);
    // The lines kept so far belong to the entity just stored.
    void TakeKeptLines() { m_keptCount = 0; }

    // ---- Generic card-sequence readers (reader/core/generic.cpp, reader/core/loops.cpp) ----------
    int ReadGeneralDataWithId(const SUBKEYWORD* row, const std::string& group, char* options, int kind, int subkind,
                              int hasTitle);
    int ReadGeneralDataNoId(const SUBKEYWORD* row, const std::string& group, const std::string& options, int kind,
                            int subkind, int hasIdCard, int idCardFromLine);
    int ReadGeneralDataNoIdWithTitle(const SUBKEYWORD* row, const std::string& group, const std::string& options,
                                     int kind, int subkind, int hasTitle);
    int ReadGeneralTitle2Data(const SUBKEYWORD* row, const std::string& group, char* options, int kind, int subkind,
                              int idFlag);
    int ReadLoopDataNoId(const SUBKEYWORD* row, const std::string& group, const std::string& options, int kind,
                         int subkind, int nFixedCards);
    int ReadLoopDataNoId_Title(const SUBKEYWORD* row, const std::string& group, const std::string& options, int kind,
                               int subkind, int nFixedCards, int hasTitle);
    int ReadLoopDataWithId(const SUBKEYWORD* row, const std::string& group, const std::string& options, int kind,
                           int subkind, int nFixedCards, int hasTitle);
    int ReadLoopDataWithIDbySubkind(const SUBKEYWORD* row, const std::string& group, char* options, int kind,
                                    int subkind, int nFixedCards);
    int ReadLoopDataNoId_2(const SUBKEYWORD* row, const std::string& group, char* options, int kind, int subkind,
                           int nFixedCards);
    int ReadLoopDataNoId_2_Title(const SUBKEYWORD* row, const std::string& group, char* options, int kind, int subkind,
                                 int nFixedCards, int hasTitle);
    int ReadLoopDataNoId_2IDOption(const SUBKEYWORD* row, const std::string& group, char* options, int kind,
                                   int subkind, int nFixedCards, int idCardFromLine);
    int ReadOptionalCardDataWithoutID(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadOptionalCardDataWithID(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                   int hasTitle);
    int ReadTwoLoopData(const SUBKEYWORD* row, const std::string& group, char* options, int subkind, int hasTitle);
    int ReadTwoLoopData1(const SUBKEYWORD* row, const std::string& group, char* options, int subkind, int hasTitle);
    int ReadOneKwdData(const SUBKEYWORD* group, const SUBKEYWORD* aliases, const char* mainWord, char* options);

    // ---- Messages (reader/core/messages.cpp) --------------------------------------------------
    int HarbexKeywordError(int type, const std::string& group, const std::string& option, long long id,
                           int skipToNextKeyword);
    // Message text of a type (without the place line); empty for types without text.
    static std::string KeywordErrorText(int type, const std::string& group, const std::string& option, long long id);
    void SetTabWarningsOff(bool off) { m_tabWarningsOff = off; }
    int GetWarningCounter() const { return m_warningCounter; }

    // ---- Deck-level keywords (reader/core/header.cpp, reader/core/comments.cpp, ...) -------------
    int ReadHarbexKeywrodCardData(char* options);
    int ReadHarbexTitle(char* options);
    int ReadHarbexKwdComment(char* options);
    int ReadCommentData(const SUBKEYWORD* row, const char* group, char* options, int kind, int rowNumber, int cardCount,
                        int hasTitle);
    int ReadHarbexFile1LineForComment(char* line);
    // Applies a *SUBSYSTEMID number to this file; false (with a message) when refused.
    bool ApplySubsystemId(long long number);

    // Group readers of the small groups.
    int ReadHarbexCase(char* options);
    int ReadHarbexChange(char* options);
    int ReadHarbexComponent(char* options);
    int ReadHarbexCosim(char* options);
    int ReadHarbexDelete(char* options);
    int ReadHarbexEf(char* options);
    int ReadHarbexExclude(char* options);
    int ReadHarbexISPG(char* options);
    int ReadHarbexModule(char* options);
    int ReadHarbexTail(char* options);
    int ReadHarbexRve(char* options);
    int ReadHarbexStress(char* options);
    int ReadHarbexTermination(char* options);

    // ---- Structural group readers ------------------------------------------------------------
    // An option word a dispatcher takes out of the option text before it matches the rest,
    // and the flag that reports whether it was there.
    // A null word is passed over (a group that leaves a word in for some texts); a word marked
    // `unlessFound` is taken out only when the word before it was not found ("_ID", else "_TITLE").
    struct OptionWord {
        const char* word;
        int* found;
        bool unlessFound = false;
    };
    // The keyword variant a dispatcher matched.
    struct GroupVariant {
        const SUBKEYWORD* row = nullptr;
        int opcode = 0;
        int kind = 0;
        int subkind = 0;          // 1-based row of the group table
        char* options = nullptr;  // option text left after the take-outs (null for a bare keyword)
    };
    // Dispatch frame (reader/core/dispatch_frame.cpp): takes the words out in order and matches
    // the rest; a match sets the kind being read and its id slot. No match: message 1 and the
    // skip to the next keyword, whose status goes to *status, and false.
    bool MatchGroupVariant(const char* groupWord, const SUBKEYWORD* group, const SUBKEYWORD* aliases, char* options,
                           std::initializer_list<OptionWord> words, GroupVariant* variant, int* status);
    // Wide integers stay on for a variant whose ids may be written wide (and mark the model's
    // big-id format); any other variant is read in normal widths.
    void ApplyWideIntegerRule(int opcode);

    // ---- Routed group readers (reader/core/routes.cpp) -----------------------------------------
    // The groups of interaction, load, control and multiphysics keywords route every variant
    // through a table: a code range names the reader of its rows, with the dispatcher's flags
    // that reader takes.
    //
    // What a dispatcher found in the keyword line, handed to the reader of the variant.
    struct GroupArgs {
        const SUBKEYWORD* row = nullptr;
        const char* group = "";   // group word of messages and readers
        char* options = nullptr;  // option text left after the take-outs (null for a bare keyword)
        int opcode = 0;
        int kind = 0;
        int subkind = 0;          // 1-based row of the group table
        int title = 0;            // "TITLE" or "_TITLE" taken out
        int id = 0;               // "_ID" taken out (or what the group counts as it)
        int local = 0;            // "LOCAL"
        int failure = 0;          // "_FAILURE"
        int thermal = 0;          // 1 "THERMAL", 2 "THERMAL_FRICTION"
        int mpp = 0;              // "_MPP"
        int set = 0;              // "_SET" or another group-specific word
        long long numericId = 0;  // an id written on the keyword line (*AIRBAG_..._123)
    };
    using GroupFlag = int GroupArgs::*;
    using RowReader = int (KwdSubsys::*)(const GroupArgs&);
    // The generic reader a route names. `fixed` is the loop readers' count of leading cards;
    // `flag` the dispatcher flag passed as the title flag, or as "id card from a line".
    enum class Via : unsigned char {
        GeneralWithId,    // ReadGeneralDataWithId: id from a field, title card under flag
        GeneralNoId,      // ReadGeneralDataNoId: running ids, no id card
        IdCard,           // ReadGeneralDataNoId: the first card is an id card, read from a line under flag
        GeneralTitle,     // ReadGeneralDataNoIdWithTitle: running ids, title card under flag
        Title2,           // ReadGeneralTitle2Data: id and heading card under flag
        LoopWithId,       // ReadLoopDataWithId
        LoopNoId,         // ReadLoopDataNoId
        LoopNoIdTitle,    // ReadLoopDataNoId_Title
        LoopNoId2,        // ReadLoopDataNoId_2
        LoopNoId2Title,   // ReadLoopDataNoId_2_Title
        LoopNoId2IdCard,  // ReadLoopDataNoId_2IDOption: id card from a line under flag
        LoopBySubkind,    // ReadLoopDataWithIDbySubkind
        OptionalWithId,   // ReadOptionalCardDataWithID
        OptionalNoId,     // ReadOptionalCardDataWithoutID
        TwoLoop,          // ReadTwoLoopData
        Layout,           // the generic reader the variant's layout tables call for
        Special,          // a reader of the group's own (`special`)
    };
    struct GroupRoute {
        int first;  // codes first..last (kind * 1000 + variant)
        int last;
        Via via;
        int fixed = 0;
        GroupFlag flag = nullptr;
        RowReader special = nullptr;
        // The group reader this row is meant for while a generic reader stands in for it;
        // null when the generic reader is the row's own.
        const char* awaits = nullptr;
    };
    struct GroupRoutes {
        const char* group;  // group word
        const GroupRoute* rows;
        int count;
        GroupRoute otherwise;  // codes no row names
        const GroupRoute* begin() const { return rows; }
        const GroupRoute* end() const { return rows + count; }
    };
    // Option words out, then the match: the row, kind and id slot of the variant in *args.
    // No match: message 1 with the skip, its status in *status, and false.
    bool MatchGroupArgs(const char* groupWord, const SUBKEYWORD* group, const SUBKEYWORD* aliases, char* options,
                        std::initializer_list<OptionWord> words, GroupArgs* args, int* status);
    // Fills *args from a row found by other means (a group's own match rule).
    void SetGroupArgs(const char* groupWord, const SUBKEYWORD* group, int row, char* options, GroupArgs* args);
    // The route of a code: the first row whose range holds it, else `otherwise`.
    static const GroupRoute& RouteOf(const GroupRoutes& routes, int opcode);
    // Reads the variant in args with the reader its route names.
    int ReadRouted(const GroupRoutes& routes, const GroupArgs& args);
    // The route tables of every routed group (for the tests that look over them).
    static std::vector<const GroupRoutes*> AllGroupRoutes();
    // Reads a variant with the generic reader its layout tables call for (title under `flag`).
    int ReadByLayout(const GroupArgs& args, int flag);

    // The routed group readers, one per main group, each in its own source.
    int ReadHarbexAirbag(char* options);
    int ReadHarbexConstrained(char* options);
    int ReadHarbexContact(char* options);
    int ReadHarbexLoad(char* options);
    int ReadHarbexBoundary(char* options);
    int ReadHarbexDamping(char* options);
    int ReadHarbexRigidwall(char* options);
    int ReadHarbexTranslate(char* options);
    int ReadHarbexDeformable(char* options);
    int ReadSensor(char* options);
    int ReadHarbexDatabase(char* options);
    int ReadHarbexInterface(char* options);
    int ReadHarbexControl(char* options);
    // A group whose option text is matched whole (no option word taken out).
    bool MatchWholeOption(const char* groupWord, const SUBKEYWORD* group, const SUBKEYWORD* aliases, char* options,
                          GroupArgs* args, int* status);
    // Control readers (reader/groups/control.cpp): one entity per keyword, numbered by its subkind.
    int ReadControlData(const GroupArgs& args);
    int ReadControlOptionalCardData(const GroupArgs& args);
    int ReadCRDynamicRelaxation(const GroupArgs& args);
    void StoreControlRecord(const GroupArgs& args, int kind, long long slots);
    int ReadHarbexController(char* options);
    int ReadHarbexAle(char* options);
    int ReadHarbexICFD(char* options);
    int ReadHarbexZorvane(char* options);
    int ReadHarbexMesh(char* options);
    int ReadHarbexFrequency(char* options);
    int ReadHarbexCESE(char* options);
    int ReadHarbexEM(char* options);
    int ReadHarbexChemistry(char* options);
    int ReadHarbexStochastic(char* options);
    int ReadHarbexTarno(char* options);
    int ReadHarbexFatigue(char* options);
    int ReadHarbexParticle(char* options);
    int ReadHarbexUser(char* options);
    int ReadHarbexBattery(char* options);
    int ReadHarbexInitial(char* options);
    // Special readers of the load, boundary and sensor groups (their group sources).
    int ReadLoadSegmentData(const GroupArgs& a);
    int ReadLoadMovingPressureData(const GroupArgs& a);
    int ReadPrescribedBoundaryData(const GroupArgs& a);
    // How a variant of a routed group carries its id in the deck, for the writer to write it
    // back so: 1 an ID card that stands only under "_ID", 2 an ID and HEADING card that
    // stands only under "_ID", 0 neither.
    static int IdCardFormOf(const char* groupWord, int opcode);
    // Special readers the route tables of the multiphysics and initial groups name.
    // One entity per card set whose trailing card is read only when a value of an earlier
    // card asks for it (a detonation point's second card for PID -1, ...).
    int ReadCardsWhen(const GroupArgs& a);
    // Initial stresses and strains: one entity per element, its lines counted from card 1.
    int ReadInitialElements(const GroupArgs& a);
    int ReadIgaIncludeBezier(const GroupArgs& a);
    int ReadDualceseModel(const GroupArgs& a);
    int ReadDualceseSet(const GroupArgs& a);

    // Special readers of the routed groups (the rows that name them in their route tables).
    int ReadContactData(const GroupArgs& a);
    int ReadDefaultAirbagData(const GroupArgs& a);
    int ReadAirbagParticle(const GroupArgs& a);
    int ReadAleStructuredFsiData(const GroupArgs& a);
    int ReadHarbexConstrainedJoint(const GroupArgs& a);
    int ReadHarbexConstrainedBeamInSolid(const GroupArgs& a);
    int ReadNodalRigidBodyData(const GroupArgs& a);
    bool ReadIdHeadingCard(const KEYWORD_CARD* fields, int nfield, int kind, int fromLine, int* status,
                           std::string* line);
    // An id line whose entity never came: message 2, and the line kept as it stood.
    void KeepLoneIdLine(const GroupArgs& a, const std::string& line);

    // Nodes (reader/groups/node.cpp).
    int ReadHarbexNode(char* options);

    // Elements (reader/groups/element.cpp, reader/groups/element_solid.cpp, reader/groups/element_patch.cpp).
    int ReadHarbexElement(char* options);
    int ReadElementSolidGeneral(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadElementShell(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadElementShellComposite(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadElementBeam(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadElementSph(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadElementMass(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadElementTrim(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadElementDiscreteSphere(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadSeatbeltSensor(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadElementGeneral(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadElementNurbsPatch2D(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                int hasTitle);
    int ReadElementNurbsPatch3D(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadElementShellBextPatch(const SUBKEYWORD* row, char* options, int kind, int subkind);
    int ReadElementBearing(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadElementGeneralShellSolid(const SUBKEYWORD* row, char* options, int kind, int subkind);
    int ReadElementInterpolationShellSolid(const SUBKEYWORD* row, char* options, int kind, int subkind);

    // Parts (reader/groups/part.cpp).
    int ReadHarbexPartData(char* options);
    int ReadPartData(const SUBKEYWORD* row, char* options, int kind, int subkind);
    int ReadPartRepositionData(const SUBKEYWORD* row, char* options, int kind, int subkind);
    int ReadPartInertiaData(const SUBKEYWORD* row, char* options, int kind, int subkind);
    int ReadPartComposite(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    int ReadPartModeData(const SUBKEYWORD* row, char* options, int kind, int subkind);
    int ReadPartMoveData(const SUBKEYWORD* row, char* options, int kind, int subkind);

    // Sections (reader/groups/section.cpp).
    int ReadHarbexSection(char* options);
    bool ReadSectionFirstCard(const SUBKEYWORD* row, const char* group, char* options, int subkind, int hasTitle,
                              long long* slot, int* status);
    int ReadBeamSectionData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                            int hasTitle);
    int ReadBeamAiscSectionData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                int hasTitle);
    int ReadShellSectionData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                             int hasTitle);
    int ReadSolidSectionData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                             int hasTitle);
    int ReadTShellSectionData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                              int hasTitle);
    int ReadSectionSolidAleData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                int hasTitle);
    int ReadPointSourceSectionData(const SUBKEYWORD* row, char* options, int kind, int subkind, int fixedCards,
                                   int hasTitle);

    // Equations of state, hourglass controls, integration rules (reader/groups/eos_hourglass.cpp).
    int ReadHarbexEos(char* options);
    int ReadEosJwlAB(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadHarbexHourglass(const SUBKEYWORD* group, const char* mainWord, char* options);
    int ReadHarbexIntegration(char* options);
    int ReadIntegrationBeam(const SUBKEYWORD* row, const std::string& group, char* options, int kind, int subkind);
    int ReadIntegrationShell(const SUBKEYWORD* row, const std::string& group, char* options, int kind, int subkind);

    // Perturbations (reader/groups/perturbation.cpp).
    int ReadHarbexPerturbation(char* options);
    int ReadPerturbationData(const SUBKEYWORD* row, const std::string& group, char* options, int kind, int subkind,
                             int fixedCards);

    // How a small group treats its option text before matching it.
    struct SmallGroupSpec {
        const char* word;       // directory word
        const char* groupText;  // group text of its messages and readers
        const char* takeOut;    // option word taken out first, or null
        const char* bareAs;     // option text a bare keyword is matched as, or null
    };

    // Group reader for a main group whose own reader is not there: matches
    // the option in the group's table and reads it with the generic reader
    // that its layout calls for.
    int ReadHarbexGroupGeneric(int kgroup, const char* groupWord, const SUBKEYWORD* group, const SUBKEYWORD* aliases,
                               char* options);

    // ---- Material readers (reader/groups/mat_*.cpp) ---------------------------------------------
    // The *MAT dispatcher; kind 0 takes the kind from the option code.
    int ReadHarbexMaterial(char* options, int kind);
    int ReadMaterialGeneral(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind, int one,
                            int hasTitle);
    int ReadMaterialTypeGeneral(const SUBKEYWORD* row, char* options, int kind, int subkind, int nFixedCards,
                                int hasTitle);
    int ReadMaterialPowerLawPlasticity(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                       int warnFlag, int hasTitle);
    int ReadMaterialNonLocal(const SUBKEYWORD* row, char* options, int kind, int subkind, int nFixedCards,
                             int hasTitle);
    int ReadMaterialUserDefined(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    // The type readers whose cards a plan describes (reader/groups/mat_plans.cpp).
    int ReadMaterialByPlan(const MatPlan& plan, const SUBKEYWORD* row, char* options, int kind, int subkind,
                           int hasTitle);
    int ReadMaterialAddInelasticity(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadMaterialType84(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadMaterialType100(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadMaterialType213(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadMaterialType295(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    // One value field of the user-defined material's parameter cards: an integer or
    // a real by its text, its type noted for the material's type record.
    void DecodeParamterForMatUserDef(char* field, long long slot, long long* out);
    void NoteUserMaterialType(long long slot, long long type) {
        if (slot >= 0 && slot < static_cast<long long>(m_udefTypes.size())) m_udefTypes[slot] = type;
    }

    // ---- Set readers (reader/groups/set.cpp) ------------------------------------------------------
    int ReadHarbexSet(char* options);
    int ReadSetData(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    // One *DUALCESE_..SET per keyword: the id card, then every data line up to the next
    // keyword line with the second card.
    int ReadHarbexDualceseSetData(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadSetPartTreeData(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadSetPorousData(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);

    // ---- Long lists (reader/core/long_list.cpp) --------------------------------------------------
    // A record whose list outgrows the decode buffer grows it in place, so a
    // list of any length keeps the record layout of a short one. ListRoom
    // makes room for `slots` slots; false when the memory cannot be had or the
    // record would pass the list limit (the reader then refuses the keyword
    // with RefuseList). EndList gives the grown memory back once the record
    // is stored.
    bool ListRoom(long long slots);
    int RefuseList(const char* group, const std::string& option, long long id);
    void EndList();
    // Largest record, in slots, that a list keyword may build (the store's record limit by default).
    static long long GetListSlotLimit();
    static void SetListSlotLimit(long long slots);

    // ---- Define readers (reader/groups/define*.cpp) -----------------------------------------------
    // Every special reader takes (row, option text, kind, subkind, flag); the
    // flag is the title flag, or the "_ID" form for the particle couplings,
    // and readers without a title card pass it over.
    int ReadHarbexDefine(char* options);
    int ReadDefineTable(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineTableCompact(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineTableMatrix(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineCurve(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineCurveTrim(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineCurveSmooth(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineCurveFeedback(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineTransformation(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineBox(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineRegion(const SUBKEYWORD* row, char* options, int kind, int subkind, int flag);
    int ReadDefinePressureTube(const SUBKEYWORD* row, char* options, int kind, int subkind, int flag);
    int ReadDefineContactVolume(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineCpmChambers(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineFibers(const SUBKEYWORD* row, char* options, int kind, int subkind, int flag);
    int ReadDefineFrictionScaling(const SUBKEYWORD* row, char* options, int kind, int subkind, int flag);
    int ReadDefineDe2SurfaceCoupling(const SUBKEYWORD* row, char* options, int kind, int subkind, int flag);
    int ReadDefinedeElementGeneralizeSolid(const SUBKEYWORD* row, char* options, int kind, int subkind, int flag);
    int ReadDefinedeDeHbond(const SUBKEYWORD* row, char* options, int kind, int subkind, int flag);
    int ReadDefineDeBond(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefinedebondOverride(const SUBKEYWORD* row, char* options, int kind, int subkind, int flag);
    int ReadDefineDeInjectShape(const SUBKEYWORD* row, char* options, int kind, int subkind, int flag);
    int ReadDefineDeInjectionEllipse(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineAdaptiveSolidToSph(const SUBKEYWORD* row, char* options, int kind, int subkind, int idForm);
    int ReadDefineStochasticVariation(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    int ReadDefineStochasticVariationProperties(const SUBKEYWORD* row, char* options, int kind, int subkind,
                                                int hasTitle);
    int ReadDefineSphActRegion(const SUBKEYWORD* row, char* options, int kind, int subkind, int flag);
    int ReadDefineSphToSphCoupling(const SUBKEYWORD* row, char* options, int kind, int subkind, int idForm);
    int ReadDefineSphAmbientDrag(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle);
    // The table whose curves follow it (0 when none waits), the curves it still
    // expects and the curves attached so far.
    long long GetPendingTableId() const { return m_tableIdForCurves; }
    int GetPendingTableCurves() const { return m_tableCurvesExpected; }
    int GetPendingTableCurvesRead() const { return m_tableCurvesRead; }

    // ---- Comments (reader/core/comments.cpp) --------------------------------------------------
    void AddKeywordComment(const char* line);
    void* SaveCommentToBuffer();
    void* SavePreComment();
    void SaveCommentsToDatabase(int kind, long long id);
    void FreeCommentBuffers();
    void CmtAnchor_AddOneKwd(int kind, int optionRow, long long id);
    int CmtAnchor_GetAnchoredKwdNum(long long commentId);
    void CmtAnchor_RecordKwdIDs(long long commentId);
    long long GetCommentAnchor() const { return m_anchorId; }
    const std::string& GetPendingComment() const { return m_pendingComment; }

    // ---- Services for group readers (reader/core/services.cpp) --------------------------------
    int ReadHarbexSetData_PartListSort(int grouped, int count, long long* ids, int firstSlot);
    long long CheckAirbagNumericID(char* options);
    int GetInitKeywordCountInTempfile(int kind, int* counts = nullptr, int rows = 0);
    int AddKwd2CaseGroup(int kind, long long id);
    long long GetOpenCaseId() const { return m_openCaseId; }
    const std::map<long long, std::map<int, std::vector<long long>>>& GetCaseLists() const { return m_caseLists; }
    IniTmpFile* GetIniTmpFile() { return m_iniTmpFile.get(); }
    void SetIniTmpFile(IniTmpFile* file);

    // ---- Parameter references in fields (reader/core/param_refs.cpp) ------------------------------
    long long DecodeParameterInt(char* field, long long slot);
    double DecodeParameterFloat(char* field, long long slot, bool integerField);
    void DecodeParameterString(char* field, long long slot, char* out, int capacity);
    // Replaces "<expression>" by the name of a local expression parameter; 1 when one was defined.
    int CheckExpressionOfParaUsed(int fieldType, std::string& field);
    // 1, with the name, when an expression parameter of that text exists.
    int IsExpressionOfParaRepeat(const std::string& expression, std::string* name);

    // ---- Parameter uses of the entity being read (reader/core/params.cpp) ----------------------
    void AddOneParaItem(const char* name, long long slot, int typeCode);
    void InitialParamerNumber();
    long long GetParameterData(long long* record, long long slot);
    int GetParaUseCount() const { return m_paraUseCount; }
    const std::vector<ParaUsage>& GetParaUses() const { return m_paraUses; }
    int KwdIDNewParaName(int slot, const char* name);
    void CheckParaIpForSetPartSort(int slotA, int slotB);
    int CheckParaLinkOffset(long long slot, long long offset);
    long long CreateKwdOfNodePara(long long nodeId);

    // ---- Id lists (reader/core/ids.cpp) --------------------------------------------------------
    // Entities stored from here on are appended to their kind's id list (merged by MergeNewIds).
    void AppendNewIds();
    // Entities stored from here on meet the duplicate rule when their id is taken.
    void CheckNewIds();
    // Keeps the id mode of its start for the rest of its scope.
    class KeptIdMode {
    public:
        explicit KeptIdMode(KwdSubsys* s);
        ~KeptIdMode();
        KeptIdMode(const KeptIdMode&) = delete;
        KeptIdMode& operator=(const KeptIdMode&) = delete;

    private:
        KwdSubsys* m_s;
        IdMode m_mode;
    };
    // The id after the kind's largest.
    long long NextFreeId(int kind) const;
    // The ids appended to the kind's list are merged into it.
    void MergeNewIds(int kind);
    // MergeNewIds for a kind that has been read.
    void MergeReadIds(int kind);
    // MergeNewIds, the id mode left as it was (a merge after the load switches to checking).
    void MergeNewIdsKeepingMode(int kind);
    // True while entities are appended.
    bool AppendsNewIds() const;
    // A record the reader makes for itself (input order, stray lines, node parameter uses, ...):
    // stored as it stands, its kind's ids merged at once; the id mode stays as it was.
    int StoreMerged(long long id, int kind, long long bytes, void* record);
    // A record stored in the id mode chosen last.
    int StoreInMode(long long id, int kind, long long bytes, void* record);
    // A record stored under the duplicate rule; the id mode stays as it was.
    int StoreChecked(long long id, int kind, long long bytes, void* record);
    // A run of records stored with their ids appended; the id mode stays as it was.
    long long StoreAppendedRun(int kind, long long count, const long long* ids, long long bytes, void* records);
    // The record built in the decode buffer (`slots` long) under the kind's next free id (or the
    // input id that overrides it), the kind's ids merged; the id it was offered under.
    long long StoreAtNextId(int kind, long long slots);

    // ---- Material-database id lists (reader/groups/node.cpp) -------------------------------------
    // A file read as a material database brings in only the ids listed for it, each under the
    // id it is given. No reader fills the lists: a caller switches them on and lists the ids.
    // With the second switch, what is read is also recorded with flag 1.
    void KeepMatDbLists(bool on, bool second = false) {
        m_matDbLists = on;
        m_matDbSecond = on && second;
    }
    bool KeepsMatDbLists() const { return m_matDbLists; }
    // The id to use for a listed id of a kind: the recorded one, or the kind's next free id when
    // the recorded one is taken by an entity read before. False when the id is not listed.
    bool GetMatDBRelatedSetID(long long id, int kind, long long* newId);
    // Lists a kind and id (flag 0: the lookup list) with the id it is to take (0: its own).
    void AddMatdbReadRelatedKindAndID(int kind, long long id, int flag, long long newId);
    // The ids of a kind recorded with a flag, in the order they were recorded.
    std::vector<long long> GetMatDbIds(int kind, int flag) const;
    bool MatDbNodeRead() const { return m_matDbNodeRead; }

    // ---- *PARAMETER keywords (reader/core/parameter_keyword.cpp) ----------------------------------------
    int ReadHarbexParameter(char* options);
    int ReadParameterData(const SUBKEYWORD* row, char* options, int kind, int rowNumber, char* line);
    // End of the first pass: the parameters it stored (kind-3 counts before and after) are registered.
    void FinishFirstPassParameters(long long oldCount, long long newCount);

    // ---- Include id offsets (reader/core/include_offsets.cpp) -----------------------------------
    void SetImportFileLinkOffsetValue(int n, const KEYWORD_CARD* fields, long long* islots, double* rslots,
                                      long long slot);
    long long GetIdOffset(int kind) const {
        return kind >= 0 && kind < static_cast<int>(m_idOffsets.size()) ? m_idOffsets[kind] : 0;
    }
    const std::vector<long long>& GetIdOffsets() const { return m_idOffsets; }
    // An id of the kind moved by the file's offset, kept inside the range of ids.
    long long OffsetIdOf(long long id, int kind) const;
    // -(|value| + offset of the kind): a negative-id reference moved.
    long long GetReadSpecialNegativeLink(long long value, int kind) const;
    // Every kind's largest id so far (the element kinds: the largest element id); import mode on.
    void GetKindImportDefaultOffsetValue(long long* offsets);
    // Spreads the eight offsets of *INCLUDE_TRANSFORM (IDNOFF, IDEOFF, IDPOFF, IDMOFF, IDSOFF,
    // IDFOFF, IDDOFF, IDROFF) times sign over the kinds 0..1446 of out.
    static void SetIncludeFileOffset(const long long* offsets, int sign, long long* out);
    // End of an include with offsets: the rigid-body fields of its joints get theirs.
    void SpecialKeywordOffsetCheck();
    void ReadHarbexOffsetConstrainedJointCoor();
    // Notes the rigid-body fields of the entity just stored (entity creation calls it).
    void KeepDeferredOffsetFields(int kind, long long id);

    // ---- *INCLUDE keywords and include files (reader/core/include.cpp) ------------------------
    int ReadHarbexInclude(char* options);
    int ReadIncludeData(const SUBKEYWORD* row, char* options, int subkind);
    int ReadRepeatIncludeData(const SUBKEYWORD* row, char* options, int kind, int subkind);
    int ReadFirstCardIncludeFileData(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind);
    // Reads the named file as a child subsystem with the offsets; its id, or 0 when not read.
    int ReadHarbexIncludeFile_Kwd(const std::string& name, const long long* offsets);
    // Resolves a file name named in a deck (include or data file): 1 with the path of a
    // regular file that opens for reading, else 0 with the last candidate. The name is
    // normalised in place; an empty name gives 1 and leaves path alone.
    int BuildIncludeFileName(std::string& name, std::string& path);
    // Group readers whose include options read files (reader/groups/iga_dualcese.cpp).
    int ReadHarbexIga(char* options);
    int ReadHarbexDualcese(char* options);
    // Files of this subsystem are read in long format (a '+' on the including keyword line).
    void SetLongFormatByInclude(bool on) { m_longByInclude = on; }
    bool GetLongFormatByInclude() const { return m_longByInclude; }

    // ---- State the group readers share ------------------------------------------------------
    int GetKindRead() const { return m_kindRead; }
    int GetIdSlot() const { return m_idSlot; }
    void SetKindRead(int kind);
    int GetTitleFlag() const { return m_titleFlag; }
    void SetTitleFlag(int v) { m_titleFlag = v; }
    int GetLongFormat() const { return m_longFormat; }
    void SetLongFormat(int v) { m_longFormat = v; }
    int GetWideIntegers() const { return m_wideIntegers; }
    void SetWideIntegers(int v) { m_wideIntegers = v; }
    int GetWideIntegersByDeck() const { return m_wideIntegersByDeck; }
    int GetKeywordLongOption() const { return m_keywordLongOption; }
    int GetPassState() const { return m_passState; }
    bool HasEncryptedBlock() const { return m_encryptedBlockRead; }
    void SetInitialStateDecode(bool on) { m_initialStateDecode = on; }
    void SetParameterCards(bool on) { m_readingParameterCards = on; }
    KwdUtility& GetUtility() { return m_utility; }
    // Cards of numbers only take their own decoder unless this is off; both
    // give the same slots, so tests compare them through it.
    static void SetNumberCardPath(bool on) { s_numberCardPath = on; }
    // Plain node and element records are stored in runs unless this is off;
    // the model is the same either way, so tests compare them through it.
    static void SetEntityRuns(bool on) { s_entityRuns = on; }

private:
    friend class MatRecord;

    struct MatDbEntry {
        int kind;
        long long id;
        int flag;
        long long newId;  // 0: the entry's own id
        bool settled;     // the id to use has been chosen
    };
    std::vector<MatDbEntry> m_matDbIds;
    bool m_matDbLists = false;
    bool m_matDbSecond = false;
    bool m_matDbNodeRead = false;

    struct FieldPlace {
        int column;
        int width;
    };

    // Line helpers.
    int GetRawLine(char* buffer, int max);
    void RewindInput();
    void AdvanceCommentAnchor();
    void CutTrailingNonPrinting(char* line);
    bool IsFoldMarker(const char* text) const;

    // Encrypted blocks.
    void BeginEncryptedBlock(const char* line, bool store);
    void AddEncryptedLine(const char* line);
    void EndEncryptedBlock(const char* line);
    void CloseEncryptedFile();

    // Main loop.
    int ReadSecondPass(int status);
    int DispatchGroup(int kgroup, const char* mainWord, const SUBKEYWORD* group, const SUBKEYWORD* aliases,
                      char* options);
    int StrayLineAndSkip(int status);

    // Decoder helpers.
    FieldPlace PlaceOfField(const KEYWORD_CARD* fields, int i, int runningColumn) const;
    void DecodeFreeFormat(int n, const char* line, const KEYWORD_CARD* fields, long long* slots, long long slot,
                          bool hasAmp, unsigned long long* mask, int* slotsUsed);
    void DecodeFixedFormat(int n, const char* line, int lineLen, const KEYWORD_CARD* fields, long long* slots,
                           long long slot, bool hasAmp, unsigned long long* mask, int* slotsUsed, int* filenameSlots);
    // Marks the entity being decoded as refused when the id its card holds lies beyond the
    // 64-bit range, keeping the line that held it.
    void NoteIdOutOfRange(const char* line);
    // Refuses the entity whose id lay beyond the range: the message, and its line kept as a
    // stray line. True when the entity of that kind was refused.
    bool RefuseIdOutOfRange(int kind, int subkind);
    long long DecodeIntegerText(const KEYWORD_CARD& f, char* text, int width, long long slot, bool hasAmp,
                                bool freeFormat);
    // A non-blank number field of fixed columns: src/len as cut from the line, t/tlen trimmed.
    void DecodeNumberText(const KEYWORD_CARD& f, const char* src, size_t len, const char* t, size_t tlen, int width,
                          long long slot, bool hasAmp, long long* out);
    // The columns of a fixed-width card whose fields are all numbers, worked
    // out once per layout and column form.
    struct NumberColumn {
        int column, width;
        int field;  // index in the layout (its mask bit)
        bool real;
        bool blank;  // a dead field: always read as blank
        bool choices;
        long long defInt;  // value of a blank field when blanks take defaults
        double defReal;
    };
    struct NumberPlan {
        const KEYWORD_CARD* fields = nullptr;
        int n = 0;
        int form = 0;
        bool numbersOnly = false;
        std::vector<NumberColumn> columns;
    };
    const NumberPlan& NumberPlanFor(const KEYWORD_CARD* fields, int n);
    int ColumnForm() const { return m_longFormat || m_keywordLongOption ? 2 : m_wideIntegers ? 1 : 0; }
    void DecodeNumberCard(const NumberPlan& plan, const char* line, int lineLen, long long* slots, long long slot,
                          unsigned long long* mask);
    double DecodeRealText(const KEYWORD_CARD& f, char* text, long long slot, bool hasAmp, bool freeFormat);
    void ApplyChoiceList(const KEYWORD_CARD& f, long long* value, int storedLen);
    bool IsLabelLinked(const KEYWORD_CARD& f, long long slot) const;
    void StoreText(long long* slots, int nslots, const char* text, size_t len);
    void ApplyCardSpecialsAfter(int n, const KEYWORD_CARD* fields, long long* slots, unsigned long long mask);
    void ApplyDefineTransformationRow(int n, const char* line, bool freeFormat, const KEYWORD_CARD* fields,
                                      long long* slots, long long slot);
    // A comma-separated expression card laid out in columns into out; false when left alone.
    bool CheckCommaInParameterInput(const char* line, std::string* out);
    const ParaUsage* UseAtSlot(long long slot) const;
    // Include readers.
    int ReadIncludePaths(const SUBKEYWORD* row, int kind, int subkind);
    int ReadIncludeMultiscale(const SUBKEYWORD* row, char* options, int kind, int subkind);
    int ReadIncludeUnitCell(const SUBKEYWORD* row, char* options, int kind, int subkind);
    int ReadIncludeEntities(const SUBKEYWORD* row, char* options, int kind, int subkind);
    int ReadIncludeFileName(const KEYWORD_DATA& card, std::string* name, long long* slotsUsed);
    void IncludeOffsets(const SUBKEYWORD* row, const long long* cardStart, std::vector<long long>& offsets,
                        bool* importMode);
    bool KeywordLineAsksLongFiles() const;
    std::string& WorkText(size_t need);

    // Small groups.
    const SUBKEYWORD* MatchSmallGroup(const SmallGroupSpec& spec, char** options, int* found, int* status);
    int ReadSmallGroupNoId(const SmallGroupSpec& spec, char* options);

    // Reader helpers.
    int ReadRunningIdCardSets(const SUBKEYWORD* row, const std::string& group, const std::string& options, int kind,
                              int subkind, int hasIdCard, int idCardFromLine, const KEYWORD_CARD* titleCard);
    int ReadOptionalCards(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                          bool idFromCard, int hasTitle);
    int ReadCompleteGroups(const SUBKEYWORD* row, const std::string& group, char* options, int kind, int subkind,
                           int nFixedCards, int hasTitle, int firstCardFromLine);
    int ReadRepeatedBlocks(const SUBKEYWORD* row, const std::string& group, char* options, int subkind, int hasTitle,
                           bool counted);
    long long RunningId(int kind, bool controlStart);
    static int CardIdSlot(int kind);
    long long InputIdOverride(int kind, long long id);
    int ReadTitleLine(const KEYWORD_CARD* titleCard, int* status);
    long long AppendTitleBlock(long long slot);
    int ReadCardLine(const KEYWORD_DATA& card, long long slot, int* slotsUsed);
    int StoreEntity(long long id, int kind, long long bytes, void* record);
    void KeepLine(const char* line, int len);
    void EndKeptLines();
    int DecodeBufferedCard(const KEYWORD_DATA& card, long long slot);
    bool ReadLoopFixedCards(const SUBKEYWORD* row, int first, int last, long long* slot, const std::string& group,
                            const std::string& options, int* status, int* read);
    long long LoopEntityId(int kind, int idSlot, long long slot);

    // Structural reader helpers.
    // Fills a card from its defaults at slot without a line; slots used, mask included.
    int FillCardDefaults(const KEYWORD_DATA& card, long long slot);
    // Stores the record built in the decode buffer (`slots` long) under id; an id below 1 is
    // reported with message 1 and nothing is stored.
    int StoreDecoded(long long id, int kind, long long slots, const char* group, const char* options);
    // StoreDecoded, and the kept lines of an entity it does not store become unrecognised lines.
    int StoreKeptEntity(long long id, int kind, long long slots, const char* group, const char* options);
    // Runs of plain records: node and element lines that need no bookkeeping
    // of their own (no comment, parameter, anchor, case or deferred field, a
    // kind already read, ids appended) are gathered and stored with one call.
    // Any other store, and the end of the reader, stores the run first.
    bool JoinsRun(long long id, int kind, const long long* record) const;
    // The record joins the run when it may; false leaves it to the caller.
    bool AddToRun(long long id, int kind, long long bytes, const long long* record);
    void FlushRun();
    class RunScope {
    public:
        explicit RunScope(KwdSubsys* s) : m_s(s) {}
        ~RunScope() { m_s->FlushRun(); }
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        KwdSubsys* m_s;
    };
    // Warning 16 for an element whose part id is below 1, at most 50 times a keyword, then 17 once.
    void CheckElementPartId(long long partId, const char* options, int* warnings);
    // Message 2 for cards from `missing` on, when one of them is due in this deck's version.
    void ReportMissingCards(const char* group, const char* options, const KEYWORD_DATA* cards, int missing, int count);
    int ReadNodeLines(const SUBKEYWORD* row, char* options, int subkind, bool boundaryCodes);
    int ReadNodeIdFieldLines(const SUBKEYWORD* row, char* options, int kind, int subkind);
    int ReadNodeNumberedLines(const SUBKEYWORD* row, int kind, int subkind);
    // Cards first..count-1 of the row, one line each, from *slot on; the status of the last line
    // read (at most 0 when the data ended before a card, which is reported when group is given).
    int ReadCardsOnce(const SUBKEYWORD* row, int first, int count, long long* slot, const char* group = nullptr,
                      const char* options = nullptr);
    int ReadElementCountedLines(const SUBKEYWORD* row, char* options, int kind, int subkind, int perLine);
    int ReadPartCards(const SUBKEYWORD* row, char* options, int kind, int subkind, bool inertia);
    bool ParameterIntValue(const char* text, long long* value) const;
    int ReadIntegrationRules(const SUBKEYWORD* row, char* options, int kind, int subkind, bool beam);

    // Define reader frame (reader/groups/define.cpp).
    int DefineTitle(int hasTitle, const KEYWORD_CARD* titleCard, int kind, int* status);
    int DefineCard(const SUBKEYWORD* row, int card, long long* slot);
    bool DefineFirstCard(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle, long long* slot,
                         int* status, int missingCount = -1);
    void DefineDefaults(const SUBKEYWORD* row, int card, long long* slot);
    void DefineMissing(const SUBKEYWORD* row, int missing, int count, const char* options);
    long long DefineFieldId(int kind);
    long long DefineFieldValue(const KEYWORD_DATA& card, long long cardSlot, int field) const;
    // Stores the record (title block appended when hasTitle); the id it was stored under, 0 when refused.
    long long DefineStore(long long id, int kind, long long slot, int hasTitle, const char* options);
    void LinkCurveToPendingTable(long long curveId);
    int ReadTableMatrixValues(const std::string& path, long long wanted, long long* slot, long long* found);

    KwdSubsys(const ReadContext& context, InputFile* file);

    ReadContext m_context;
    // The file's record: the model's (InputFiles), or one of the reader's own when it was
    // made on its own. The members below that refer into it are the file's data.
    std::unique_ptr<InputFile> m_ownRecord;
    InputFile& m_file;
    int& m_id;
    int& m_parentId;

    // Comment keeping.
    std::string m_pendingComment;
    std::vector<std::string> m_savedBlocks;
    long long m_savedBlockCount = 0;
    std::vector<char> m_preComment;  // pending pre-comment record
    long long m_preCommentBytes = 0;
    int m_preCommentPending = 0;
    std::vector<char> m_commentRecord;

    std::unique_ptr<KwdInputFile> m_input;
    std::unique_ptr<KwdInputFile>& m_outputFile;
    unsigned long long m_inputSize = 0;
    std::unique_ptr<IniTmpFile>& m_iniTmpFile;

    std::string& m_inputName;
    std::string& m_outputName;
    std::string& m_tempOutputName;

    std::vector<char> m_kwdLine;  // work copy of the keyword line
    std::vector<char> m_line;     // line buffer: kLineBufSize + 2 flag bytes
    bool m_encryptedBlockRead = false;
    bool m_lineConsumed = false;
    bool m_atFileStart = true;

    std::vector<long long>& m_idOffsets;
    bool m_hasIdOffsets = false;
    bool& m_longByInclude;
    bool m_includeLongFiles = false;  // the include keyword being read names long-format files
    std::vector<int> m_fieldSlots;    // slot of each field of the card being moved
    std::string m_commaLine;          // an expression card laid out in columns
    // Rigid-body fields whose offset is settled at the end of the file: those of the
    // entity being read, and (kind, id, slot) of the entities stored.
    std::vector<long long> m_deferredSlots;
    int m_runKind = 0;
    long long m_runBytes = 0;
    std::vector<long long> m_runIds;
    std::vector<long long> m_runRecords;
    struct DeferredField {
        int kind;
        long long id;
        long long slot;
    };
    std::vector<DeferredField> m_deferredFields;

    int m_longFormat = 0;
    int m_wideIntegers = 0;
    int m_wideIntegersByDeck = 0;
    int m_keywordLongOption = 0;
    int m_passState = 0;
    int m_lineNumber = 0;
    int m_titleFlag = 0;
    int m_blankAsDefault = 1;
    bool m_checkRealNumbers = false;
    int& m_empty;
    int& m_modified;
    std::string m_takeOutText;  // work text of TakeOutKeywordString
    int m_kindRead = 0;
    bool m_idOutOfRange = false;  // the id of the entity being decoded lies beyond 64 bits
    int m_idRangeKind = 0;        // its kind
    std::string m_idRangeLine;    // the line that held it
    int m_idSlot = -1;
    int m_warningCounter = 0;

    // Parameter uses of the entity being read.
    std::vector<ParaUsage> m_paraUses;
    int m_paraUseCount = 0;
    int m_loopRowReference = -1;
    long long m_openCaseId = 0;
    std::map<long long, std::map<int, std::vector<long long>>> m_caseLists;

    long long* m_kwdDecodeMem = nullptr;
    long long m_decodeCapacity = 0;

    // Comment anchors.
    long long m_anchorId = 0;
    int m_anchorKeywordCount = 0;
    int m_anchorKind = 0;
    int m_anchorRow = 0;
    std::vector<long long> m_anchorIds;

    bool m_initialStateDecode = false;
    bool m_tabWarningsOff = false;
    bool m_readingParameterCards = false;

    // Encrypted block being copied.
    int m_encryptedFd = -1;
    bool m_inEncryptedBlock = false;

    // Free-format pieces and other decoder work texts, sized from the line.
    std::string m_pieceText;
    std::vector<int> m_pieceStart;
    // Where each piece stood in the line, and whether a comma ended it (else blanks or the end).
    std::vector<int> m_pieceFrom;
    std::vector<int> m_pieceTo;
    std::vector<char> m_pieceComma;
    std::string m_workText;
    std::string m_labelText;
    std::string m_realCheckText;
    std::string m_transformOption;  // option word of the last *DEFINE_TRANSFORMATION row
    std::string m_fieldText;        // one field's text, NUL-terminated for the text routines
    std::vector<KEYWORD_CARD> m_velocityFields;
    const KEYWORD_CARD* m_lastCardFields = nullptr;  // layout of the last card decoded
    int m_lastCardFieldCount = -1;
    int m_lastCardSlots = 0;
    bool m_lastCardLoneFile = false;
    // Fields of that layout with a choice list (bit i for field i; fields past 63 are always looked at).
    unsigned long long m_lastCardChoices = 0;
    bool m_velocityFieldsActive = false;
    std::vector<NumberPlan> m_numberPlans;
    static bool s_numberCardPath;
    static bool s_entityRuns;
    long long m_titleArea[32] = {};  // separate area a title card is decoded into
    int m_titleKind = 0;             // kind whose title block m_titleArea holds
    std::string m_optionText;        // option text as a dispatcher matched it
    std::string m_caseOption;
    int m_matchedRow = -1;                   // 0-based row the last small-group match found
    std::vector<long long> m_sortPositions;  // work list of the set-list sort
    std::vector<long long> m_strayRecord;    // record of a stray data line
    std::vector<std::string> m_keptLines;    // data lines of the entity being built (the first m_keptCount)
    int m_keptCount = 0;
    int m_keptDepth = 0;  // KeptLines scopes open
    // Type words (1 integer, 2 real) by slot, while a user-defined material's parameter cards are decoded.
    std::vector<long long> m_udefTypes;
    bool m_udefTypesOn = false;

    // Pending table of the table-curve link.
    long long m_tableIdForCurves = 0;
    int m_tableCurvesExpected = 0;
    int m_tableCurvesRead = 0;

    KwdUtility m_utility;
};
