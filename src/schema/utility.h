// Lookups over the static keyword tables, and the small routines the whole library shares.
//
// Every lookup is a linear scan in table order that keeps the first match, and answers
// "not found" by value (0, -1 or null) for any index outside its table. Apart from the
// choice buffers and the result list the object has no state, so any instance gives the
// same answers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "carvelo/kwd_types.h"
#include "schema/keyword.h"

// Kinds 0..1446 index the per-kind tables.
constexpr int kKindTableSize = 1447;

// Kind information indexed by kind; refilled by every KwdUtility construction.
extern KWDKIND_INFO directkwdkind_info[kKindTableSize + 1];

class KwdUtility {
public:
    KwdUtility();

    // ---- Main groups (schema/lookup.cpp) ------------------------------------------------
    // Group table of the directory row whose word equals `word`, else of the first row whose
    // word begins `word`. Sets *aliases (row's alias table) and *kgroup (-1 when none).
    // OTHERS and END answer a null table with their code.
    static const SUBKEYWORD* GetKwdMainGroup(const char* word, const SUBKEYWORD** aliases, int* kgroup);
    // Fallback main words (keyword_list2): first row whose word agrees with the first `len`
    // characters of `name`.
    static const SUBKEYWORD* ReadHarbexCheckExtraKeywordList2(const char* name, int len, const SUBKEYWORD** aliases,
                                                              int* kgroup);
    // 0-based directory row whose word equals `word`; -1 when none.
    static int GetKeywordBtPos(const char* word);
    // Group table of the first directory row whose kind range holds `kind`; null when none.
    static const SUBKEYWORD* GetKGroupByKind(int kind);
    // Same, also claiming kind 904 for SET; copies the group word into `word` (room for 16)
    // when it is not null. 1 on a match, else 0 and nothing written.
    static int GetKgroupByKind(const SUBKEYWORD** group, int kind, char* word);
    // Group word of the first directory row whose kind range holds `kind`; null when none.
    static const char* GetKeywordMNameByKind(int kind);

    // ---- Variants of one group table --------------------------------------------------------
    // 1-based row (subkind) of `opcode`; 0 when absent.
    static int GetEntitySubkind(const SUBKEYWORD* group, int opcode);
    // The same; copies the row's option text into `option` (room for 64) when not null.
    static int GetSubkindByOpcode(const SUBKEYWORD* group, int opcode, char* option);
    // Number of rows before the end row; 0 for null.
    static int GetKeywordSubkindCount(const SUBKEYWORD* group);
    // Row at 1-based `subkind`; null when the subkind is outside the table.
    static const SUBKEYWORD* GetSubkeywordRow(const SUBKEYWORD* group, int subkind);
    // 0-based row of the variant an option text names, directly or through `aliases`; -1
    // when none. Trims unprintable characters from the end of `option` in place.
    static int MatchSubKeyword(char* option, const SUBKEYWORD* group, const SUBKEYWORD* aliases);
    // Whole-text match of `option` against the option texts, then the alias texts.
    static int MatchSubKeyword1(const char* option, const SUBKEYWORD* group, const SUBKEYWORD* aliases);
    // Cuts `text` at its first blank and splits it into words at runs of '_' and blanks.
    // Stores at most capacity - 1 words (pointer and length) followed by a null pointer, and
    // returns the number of words found, which may exceed what was stored.
    static int ExtractSubToken(char* text, char** tokens, int* lengths, int capacity);

    // ---- Kinds and names --------------------------------------------------------------------
    // Writes the kind's name (room for 48) into `name`, " " when unknown; 1 when found.
    static int GetKindDesp(int kind, char* name);
    static int GetKindByDesp(const char* name);
    // Kind of a keyword name such as "*SECTION_SHELL"; 0 when unknown.
    static int GetKwdKindByName(const char* keyword);
    static int IsKwdOfAIParticle(int opcode);

    // ---- Kinds and reference links (schema/kind_info.cpp) -----------------------------------
    // Column of the direct kind table: 1 id slot, 2 header slots, 3 title form, 4 flag,
    // 5 id offset; 0 for any other selector or a kind outside 0..1446.
    static int GetKindIdlocValue(int kind, int selector);
    // First kind link row with that kind; -1 when none.
    static int GetLinkPositonByKind(int kind);
    // Kind / second kind of a kind link row; 0 for a row outside the table.
    static int GetLinkKindKind(int row);
    static int GetLinkKindKind2(int row);
    // Kind link row a field's link code stands for. `nfield` is the card's field count: a
    // controlling field at or past it resolves to 0.
    static int GetRealLink(const KEYWORD_CARD* fields, const long long* values, int link, long long valueIndex,
                           int fieldIndex, int nfield);
    // Kind link row named by the option word of a *SET_..._GENERAL card; 0 when none.
    static int GetSetGeneralLinkValue(const long long* slots);
    static int GetSetElementGeneralLinkValue(const long long* slots, int elementKind);
    static int GetSetSegmentGeneralLinkValue(const long long* slots, int elementKind);
    static int GetSetPartGeneralLinkValue(const long long* slots);
    // Picks one of the four above by the card's field array; 0 for any other card.
    static int SetSetDataGeneralLinkKind(const KEYWORD_CARD* fields, const long long* slots);
    static int GetCollectRefSetKind(int kind);
    static int GetSetRefCollectKind(int kind);
    static int IsPartComposite(int kind, int subkind);

    // ---- Record sizes and offsets, in 8-byte slots (schema/sizes.cpp) -------------------
    static void GetStringFieldRealLen(int* width);
    static int GetKeywordCardSizeIP(const KEYWORD_CARD* fields, int n);
    static int GetKeywordCardSize(const KEYWORD_DATA* cards, int i);
    // The functions below answer 0 when `opcode` is not in `group`.
    static int GetKeywordCardSize2(const SUBKEYWORD* group, int opcode, int card);
    static int GetKeywordDataOffset(const SUBKEYWORD* group, int opcode, int n);
    static int GetKeywordDataSize(const SUBKEYWORD* group, int opcode);
    // offsets must hold n + 1 entries.
    static int GetKeywordDataOffset2(const SUBKEYWORD* group, int opcode, int* offsets, int n);
    // selection holds n entries (one per card): card i is present when selection[i] == i.
    static int GetKeywordDataOffset3(const SUBKEYWORD* group, int opcode, int* selection, int n);
    // Field positions in 4-byte units.
    static int GetKeywordCardFieldIPOffset(const KEYWORD_CARD* fields, int n, int base, int* offsets);
    // Four units per slot of the first n cards, mask slots included.
    static int CountHarbexCardEntries(int n, const KEYWORD_DATA* cards);
    static long long GetEntityRealDataSizeByMdataOne(int kind, long long word1, long long size);

    // ---- Repeated-card layout tables (schema/layouts.cpp) -------------------------------
    static int GetForm1TableListIp(int opcode);
    static int GetForm1TableListVlaue(int opcode, int* firstCard, int* cardCount);
    static int GetForm3OptionCardListIp(int opcode);
    // Card row of a *SET_..._GENERAL data line chosen by its option word (the text's first
    // `len` characters, trimmed, any letter case): 1 (the default layout) for a word the
    // option does not list; -1 when `opcode` is no _GENERAL option.
    static int GetSetGeneralCardRow(int opcode, const char* text, size_t len);
    static int GetForm16TableListValue(int opcode, int* col10, int* col11, int* col8, int* col9, int* col22);
    static int GetForm16TableListAppendCard(int opcode, int* col21, int* col22, int* col23);

    // ---- Keyword lists, card definitions, choice lists (schema/card_lists.cpp) ---------------
    // The 60 main words, or the variants of one main word.
    std::vector<std::string> ListAllKeywords(const char* word);
    // Names of the variants of directory row `row`, appended to the result list when
    // `collect`; returns their number.
    int ListKgroupAllKeywords(int row, int collect);
    std::map<std::string, KWD_CardDefinition> GetKwdCardsDefiniton(const char* keyword);
    // Splits a choice list ("a/b/c|links") into the choice buffers; returns the count.
    int BuildSimpMenuDataArray(const char* defaultText, int type);
    // 0-based position of *value among the choices, or -1; with setDefault a value outside
    // the choices takes the first choice. For text types `value` points at the stored text
    // and `width` is its stored length.
    int DecodeComboxDefValue(const char* defaultText, int type, int width, long long* value, bool setDefault);

    int GetChoiceCount() const { return m_choiceCount; }
    int GetChoiceInt(int i) const;
    double GetChoiceReal(int i) const;
    const std::string& GetChoiceText(int i) const;
    const std::vector<std::string>& GetResultList() const { return m_resultList; }

    // ---- Temporary files (util/temp_dirs.cpp) ---------------------------------------------
    // Folder that temporary files of a deck in `dir` go to: dir/CVDATA (made with mode 0700)
    // when it is a directory of our own that nobody else may write, else a private folder
    // under the system temporary directory. Empty when neither can be had.
    static std::string GetDataFolder(const char* dir);
    // Creates a new empty file base_month_day_hour_minute_second[.ext] (mode 0600) in the data
    // folder of `dir`, stepping the second upward while the name is taken. Returns its path
    // (malloc'd, the caller frees it), or null.
    static char* CreateTempFile1(const char* dir, const char* base, const char* ext);
    // The same, but returns the file open for reading and writing with an exclusive flock held,
    // so that no sweep removes it; -1 on failure.
    static int CreateTempFileLocked(const char* dir, const char* base, const char* ext, std::string* path);
    // Removes the regular *.db files of the data folder of `dir` that nobody holds locked;
    // never follows links and never removes logs. Returns the number removed.
    static int RemoveTempFiles(const char* dir);
    static bool FileExists(const char* path);

    // ---- Text, time and numbers (schema/text.cpp) ---------------------------------------
    static void UpperCase(char* s);
    static void UpperCaseLen(char* s, int n);
    static void LowerCase(char* s);
    static void eatwhitenlfBothEnds(char* s);
    static char* eatwhitenlf(char* s, int mode);
    static int RemoveLeftSpaceFromString(char* s);
    static int RemoveRightSpaceFromString(char* s);
    static void RemoveBothEndsSpaceFromString(char* s);
    static char* RemoveAnyForeBlanks(char* s);
    static double getCurrentTime();
    // Writes "Mon-D-YYYY" into `date` (room for 32) and "hh:mm:ss" into `time` (room for 16)
    // when not null; returns the length of the date text.
    static int GetMonthDayYear(char* date, char* time);
    static long long GetPrimeNumber(long long n);

    // ---- Geometry over double[3] points (geometry/math/frames.cpp, beside the vector routines)
    static double Dist2Nodes(const double* a, const double* b);
    static void FormMatrixFrom3Points(const double* p0, const double* p1, const double* p2, double* m);
    static void BuildCoordSysWith3Pts(const double* p0, const double* p1, const double* p2, double* a1, double* a2,
                                      double* a3, long long which);

private:
    // Choices of the last decoded default text.
    int m_choiceCount = 0;
    std::vector<int> m_choiceInt;
    std::vector<double> m_choiceReal;
    std::vector<std::string> m_choiceText;
    std::vector<std::string> m_resultList;
};
