// Keyword-line tokens, option words, the message texts and the services that
// group readers use: set-list compaction and airbag option numbers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "support/reader_test_util.h"

namespace {

// Tests the KwdSubsys services that group readers call. These are splitting a keyword line into
// its words and format flags, taking option words out of an option string, building message texts,
// compacting set lists, and taking numbers off airbag options. Each test gets its own model
// pointed at a fresh temporary directory, and its own KwdSubsys built from that model's read
// context. Every input string is first copied into a writable vector, because the services edit
// their text in place.
class SubsysTest : public ::testing::Test {
protected:
    // The model must exist and have its path set before the subsystem is built, because the
    // subsystem takes the model's read context at construction.
    void SetUp() override {
        model.reset(new KwdModel(1));
        model->SetCurPath(dir.Path());
        subsys.reset(new KwdSubsys(model->MakeReadContext(), 1, 0));
    }
    // Members are destroyed in reverse order, so the subsystem goes before the model and the model
    // before the directory it points at.
    modeltest::TempDir dir;
    std::unique_ptr<KwdModel> model;
    std::unique_ptr<KwdSubsys> subsys;
};

TEST_F(SubsysTest, KeywordTokensAndFormatFlags) {
    struct Case {
        const char* line;
        int count;
        const char* mainWord;
        const char* option;
        int longFormat;
        int wide;
    };
    // A trailing "+" sets long format and a trailing "%" sets wide integers. When "+" comes before
    // "%", as in the fifth case, only long format is set. Lowercase words come back uppercase, and
    // a trailing "\r\n" is dropped.
    const Case cases[] = {
        {"*NODE", 1, "NODE", nullptr, 0, 0},
        {"*set_node_list_title", 2, "SET", "NODE_LIST_TITLE", 0, 0},
        {"*NODE +", 1, "NODE", nullptr, 1, 0},
        {"*ELEMENT_SHELL %", 2, "ELEMENT", "SHELL", 0, 1},
        {"*ELEMENT_SHELL  extra + %", 2, "ELEMENT", "SHELL", 1, 0},
        {"*PART\r\n", 1, "PART", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        // The extractor takes a non-const char*, so the literal is copied with its terminator into
        // a buffer it may write.
        std::vector<char> line(c.line, c.line + std::strlen(c.line) + 1);
        char* tokens[3];
        EXPECT_EQ(subsys->ExtractHarbexInputToken(line.data(), tokens), c.count) << c.line;
        EXPECT_STREQ(tokens[0], c.mainWord) << c.line;
        if (c.option)
            EXPECT_STREQ(tokens[1], c.option) << c.line;
        else
            EXPECT_EQ(tokens[1], nullptr) << c.line;
        // The flags are checked after every line, and a line without flags reads back 0. So each
        // extraction resets them rather than keeping the previous line's values.
        EXPECT_EQ(subsys->GetLongFormat(), c.longFormat) << c.line;
        EXPECT_EQ(subsys->GetWideIntegers(), c.wide) << c.line;
    }
}

TEST_F(SubsysTest, OptionWordsTakenOut) {
    struct Case {
        const char* options;
        const char* word;
        const char* result;  // null: null result
        int found;
    };
    // The word is cut out wherever it appears, even inside another word ("SUBTITLES" gives
    // "SUBS"). A leading word leaves its trailing underscore ("_NODE"), and removing the whole
    // string gives null.
    const Case cases[] = {
        {"SHELL_TITLE", "TITLE", "SHELL", 1},
        {"NODE_TITLE_X", "TITLE", "NODE_X", 1},
        {"TITLE_NODE", "TITLE", "_NODE", 1},
        {"TITLE", "TITLE", nullptr, 1},
        {"SHELL", "TITLE", "SHELL", 0},
        {"SUBTITLES", "TITLE", "SUBS", 1},
        {"BEAM_LINEAR_LOCAL_TITLE", "_TITLE", "BEAM_LINEAR_LOCAL_TITLE", 0},
        {"SPH_TO_SPH_COUPLING_ID", "_TITLE", "SPH_TO_SPH_COUPLING", 1},
        {"ADAPTIVE_SOLID_TO_DES_ID", "ID", "ADAPTIVE_SOLID_TO_DES", 1},
    };
    for (const Case& c : cases) {
        std::vector<char> text(c.options, c.options + std::strlen(c.options) + 1);
        int found = -1;
        const char* r = subsys->TakeOutKeywordString(text.data(), c.word, &found);
        if (c.result)
            EXPECT_STREQ(r, c.result) << c.options;
        else
            EXPECT_EQ(r, nullptr) << c.options;
        EXPECT_EQ(found, c.found) << c.options;
    }
    // A null option string gives a null result, and found is set to 0 rather than left at -1.
    int found = -1;
    EXPECT_EQ(subsys->TakeOutKeywordString(nullptr, "TITLE", &found), nullptr);
    EXPECT_EQ(found, 0);
    // The result of one take-out may go into the next.
    std::vector<char> text{'A', '_', 'I', 'D', '_', 'T', 'I', 'T', 'L', 'E', '\0'};
    char* r = subsys->TakeOutKeywordString(text.data(), "_TITLE", &found);
    r = subsys->TakeOutKeywordString(r, "_ID", &found);
    EXPECT_STREQ(r, "A");
}

TEST_F(SubsysTest, MessageTexts) {
    struct Case {
        int type;
        const char* group;
        const char* option;
        long long id;
        const char* text;
    };
    // "(ID=n)" is appended only when the id is nonzero and the option is non-empty. With an empty
    // option, the underscore before it is left out as well.
    const Case cases[] = {
        {KERR_INVALID_KEYWORD, "SECTION", "FOO", 0, "Error - Invalid Keyword - *SECTION_FOO"},
        {KERR_INVALID_KEYWORD, "FOO", "", 0, "Error - Invalid Keyword - *FOO"},
        {KERR_MISSING_DATA, "PART", "", 0, "Warning - Missing data in Keyword - *PART"},
        {KERR_INCLUDE_NOT_OPEN, "INCLUDE", "a.k", 0, "Error - Include File a.k Not open"},
        {KERR_NO_END, "NODE", "", 0, "Warning - NODE, Use *END to terminate input file"},
        {KERR_EXTRA_DATA, "NODE", "X", 0, "Warning - Extra data in Keyword - *NODE_X"},
        {KERR_WRONG_DATA, "SECTION", "BEAM", 0, "Warning - Wrong data SECTION_BEAM"},
        {KERR_UNDEFINED_PARAMETER, "", "abc", 0, "Warning -Use undefined parameter (abc) "},
        {KERR_NODE_ID_ZERO, "", "", 0, "Warning -Node Id is zero"},
        {KERR_EMPTY_SET, "SET", "NODE_LIST", 5, "Warning - Empty set data in Keyword - *SET_NODE_LIST(ID=5)"},
        {KERR_EMPTY_SET, "SET", "NODE_LIST", 0, "Warning - Empty set data in Keyword - *SET_NODE_LIST"},
        {KERR_EMPTY_SET, "SET", "", 5, "Warning - Empty set data in Keyword - *SET"},
        {KERR_ALL_IDS_ZERO, "SET", "PART", 2,
         "Warning - All entity IDs on the line are zero in Keyword - *SET_PART(ID=2)"},
        {KERR_BAD_SEGMENT, "SET", "SEGMENT", 3,
         "Warning - Segment of this line has zero node ID in Keyword - *SET_SEGMENT(ID=3), it is bad segment"},
        {KERR_BAD_SEGMENT, "SET", "", 0,
         "Warning - Segment of this line has zero node ID in Keyword - *SET, it is bad segment"},
        {KERR_DUPLICATE_KEYWORD, "MAT", "ELASTIC", 0, "Warning -Duplicate keyword: MAT_ELASTIC"},
        {KERR_PART_ID_ZERO, "", "", 0, "Warning -Part Id of element is zero"},
        {KERR_PART_ID_ZERO_MANY, "", "", 0, "Warning -Part Id of element is zero, more than 50 errors like this"},
        {KERR_CHARACTER_LABEL, "PART", "", 0, "Warning - Character label id used, which is not supported - *PART"},
        {KERR_TITLE_TOO_LONG, "", "", 0,
         "Warning - Too long title, less than 60-Characters is allowed. It is truncated at the end"},
        {KERR_TITLE_TOO_LONG_MANY, "", "", 0,
         "Warning - Too long title, less than 60-Characters is allowed. It is truncated at the end, more than 50 "
         "errors like this"},
        {KERR_TAB_CHARACTER, "", "", 0, "Warning - TAB character exist"},
        {KERR_BLANK_BEFORE_COMMENT, "", "", 0, "Warning - Space characters before comment flag '$'"},
    };
    for (const Case& c : cases) EXPECT_EQ(KwdSubsys::KeywordErrorText(c.type, c.group, c.option, c.id), c.text);
}

TEST_F(SubsysTest, SetListSortPlain) {
    // In mode 0 the list is sorted, zeros and negatives are dropped, duplicates are merged and the
    // tail is padded with zeros. For example, {5,3,0,3,9,0,0,1} becomes {1,3,5,9}. The return
    // value is 1 in each case here.
    std::vector<long long> ids = {5, 3, 0, 3, 9, 0, 0, 1};
    EXPECT_EQ(subsys->ReadHarbexSetData_PartListSort(0, 1, ids.data(), 10), 1);
    EXPECT_EQ(ids, (std::vector<long long>{1, 3, 5, 9, 0, 0, 0, 0}));

    std::vector<long long> two = {4, -2, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(subsys->ReadHarbexSetData_PartListSort(0, 2, two.data(), 10), 1);
    EXPECT_EQ(std::vector<long long>(two.begin(), two.begin() + 8), (std::vector<long long>{4, 8, 0, 0, 0, 0, 0, 0}));

    // An all-zero list still returns 1.
    std::vector<long long> holes(8, 0);
    EXPECT_EQ(subsys->ReadHarbexSetData_PartListSort(0, 1, holes.data(), 10), 1);

    // Whole 64-bit ids move.
    std::vector<long long> big = {(1LL << 40) + 3, 7, (1LL << 33), 0, 0, 0, 0, 0};
    // Values above 2^32 keep their full value when moved, so the sort does not truncate them to 32
    // bits.
    subsys->ReadHarbexSetData_PartListSort(0, 1, big.data(), 10);
    EXPECT_EQ(big[0], 7);
    EXPECT_EQ(big[1], 1LL << 33);
    EXPECT_EQ(big[2], (1LL << 40) + 3);
}

TEST_F(SubsysTest, SetListSortGroupedKeepsMaskSlots) {
    // Mode 1 reads rows of nine, where the ninth slot of each row is a mask. The ids 4 and 2 from
    // the second row move into the first row as 2 and 4. The call returns 9, the slots the
    // compacted list fills. The second row is left as zeros with its mask of 222 unchanged.
    std::vector<long long> ids = {0, 0, 0, 0, 0, 0, 0, 0, 111, 4, 2, 0, 0, 0, 0, 0, 0, 222};
    EXPECT_EQ(subsys->ReadHarbexSetData_PartListSort(1, 18, ids.data(), 10), 9);
    // The first row's mask keeps its comment number and marks the six emptied fields blank.
    const long long mask = static_cast<long long>(111ULL | (0x3FULL << 56));
    EXPECT_EQ(std::vector<long long>(ids.begin(), ids.begin() + 9),
              (std::vector<long long>{2, 4, 0, 0, 0, 0, 0, 0, mask}));
    EXPECT_EQ(std::vector<long long>(ids.begin() + 9, ids.end()),
              (std::vector<long long>{0, 0, 0, 0, 0, 0, 0, 0, 222}));
}

TEST_F(SubsysTest, AirbagOptionNumbers) {
    struct Case {
        const char* options;
        long long value;
        const char* rest;
    };
    // A trailing "_" plus digits is removed from the text and returned as the value. A suffix that
    // is not all digits leaves the text unchanged and returns 0. A bare trailing underscore is
    // stripped and returns 0.
    const Case cases[] = {
        {"SIMPLE_PRESSURE_VOLUME_12", 12, "SIMPLE_PRESSURE_VOLUME"},
        {"SIMPLE_PRESSURE_VOLUME_1A", 0, "SIMPLE_PRESSURE_VOLUME_1A"},
        {"HYBRID_", 0, "HYBRID"},
        {"HYBRID", 0, "HYBRID"},
    };
    for (const Case& c : cases) {
        std::vector<char> text(c.options, c.options + std::strlen(c.options) + 1);
        EXPECT_EQ(subsys->CheckAirbagNumericID(text.data()), c.value) << c.options;
        EXPECT_STREQ(text.data(), c.rest) << c.options;
    }
}

}  // namespace
