// Keyword lists, card definitions and choice lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "schema/kwdtables.h"
#include "schema/utility.h"

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// A null or empty word lists the 60 main words, from AIRBAG to USER, leaving out the OTHERS and
// END rows.
TEST(SchemaKeywordLists, MainWords) {
    KwdUtility util;
    for (const char* word : {static_cast<const char*>(nullptr), ""}) {
        const std::vector<std::string> all = util.ListAllKeywords(word);
        ASSERT_EQ(all.size(), 60u);
        EXPECT_EQ(all.front(), "AIRBAG");
        EXPECT_EQ(all.back(), "USER");
        EXPECT_TRUE(Contains(all, "ZORVANE"));
        EXPECT_TRUE(Contains(all, "TARNO"));
        EXPECT_FALSE(Contains(all, "OTHERS"));
        EXPECT_FALSE(Contains(all, "END"));
    }
}

// The group word is matched without regard to case. Each MAT entry is a variant name followed by
// its alias in parentheses. The returned list also becomes the contents of GetResultList.
TEST(SchemaKeywordLists, MaterialsCarryTheirAliasText) {
    KwdUtility util;
    const std::vector<std::string> mats = util.ListAllKeywords("mat");
    ASSERT_EQ(mats.size(), 401u);
    EXPECT_TRUE(Contains(mats, "ELASTIC(001)"));
    EXPECT_TRUE(Contains(mats, "3-PARAMETER_BARLAT(3PARAMETER_BARLAT)"));
    EXPECT_TRUE(Contains(mats, "3-PARAMETER_BARLAT_NLP(036)"));
    EXPECT_TRUE(Contains(mats, "ADD_EROSION(NULL)"));
    // 26 variants have no alias; the NULL material's alias is spelled NULL.
    EXPECT_TRUE(Contains(mats, "NULL(NULL)"));
    EXPECT_EQ(std::count_if(mats.begin(), mats.end(),
                            [](const std::string& s) { return s.find("(NULL)") != std::string::npos; }),
              26 + 1);
    EXPECT_EQ(util.GetResultList(), mats);
}

// Every variant name ending in _ID is left out of the AIRBAG list, so ADIABATIC_GAS_MODEL is
// listed but its _ID row is not.
TEST(SchemaKeywordLists, AirbagLeavesOutIdRows) {
    KwdUtility util;
    const std::vector<std::string> airbags = util.ListAllKeywords("AIRBAG");
    EXPECT_EQ(airbags.size(), 92u);
    EXPECT_TRUE(Contains(airbags, "ADIABATIC_GAS_MODEL"));
    EXPECT_FALSE(Contains(airbags, "ADIABATIC_GAS_MODEL_ID"));
    for (const std::string& s : airbags) EXPECT_FALSE(s.size() >= 3 && s.compare(s.size() - 3, 3, "_ID") == 0) << s;
}

// Words must match a group whole: a plural, a trailing blank, or the OTHERS and END rows give an
// empty list, and so does EXCLUDE.
TEST(SchemaKeywordLists, OtherGroupsAndWordsThatNameNone) {
    KwdUtility util;
    const std::vector<std::string> nodes = util.ListAllKeywords("node");
    ASSERT_EQ(nodes.size(), 13u);
    EXPECT_EQ(nodes.front(), "NODE");  // the bare keyword's row
    EXPECT_TRUE(util.ListAllKeywords("EXCLUDE").empty());
    for (const char* word : {"NOPE", "OTHERS", "END", "NODES", "MAT "})
        EXPECT_TRUE(util.ListAllKeywords(word).empty()) << word;
    // A word longer than any main word can be is not looked at.
    EXPECT_TRUE(util.ListAllKeywords(std::string(40, 'A').c_str()).empty());
}

// ListKgroupAllKeywords takes a row of the main word list (0 is AIRBAG, 40 is MAT) and returns
// that group's count. With 0 as its second argument it leaves the earlier result list alone. Rows
// below 0 or from 60 up give 0.
TEST(SchemaKeywordLists, CountingWithoutCollecting) {
    KwdUtility util;
    util.ListAllKeywords(nullptr);
    EXPECT_EQ(util.ListKgroupAllKeywords(40, 0), 401);  // MAT
    EXPECT_EQ(util.ListKgroupAllKeywords(0, 0), 92);    // AIRBAG
    EXPECT_EQ(util.GetResultList().size(), 60u);        // untouched
    for (int row : {-1, 60, 61, 62, 63, 1000}) EXPECT_EQ(util.ListKgroupAllKeywords(row, 1), 0) << row;
}

// Skips cards whose field array is null, so the sum matches one card definition per field.
int FieldCount(const SUBKEYWORD& row) {
    int n = 0;
    for (int c = 0; c < row.ncard; ++c) n += row.cards[c].fields ? row.cards[c].nfield : 0;
    return n;
}

// The map is keyed by card and field number, each padded to two characters and joined by an
// underscore. So " 1_ 6" is card 1 field 6, read from the zero-based se_shell1[5]. The name is
// matched without regard to case, with its star and trailing blank dropped. A field with no
// default reads back as the empty string.
TEST(SchemaCardDefinitions, SectionShell) {
    KwdUtility util;
    const auto defs = util.GetKwdCardsDefiniton("*section_shell ");
    ASSERT_EQ(defs.size(), 43u);
    EXPECT_EQ(defs.begin()->first, " 1_ 1");
    EXPECT_EQ(defs.rbegin()->first, " 6_ 8");

    const KWD_CardDefinition& qr = defs.at(" 1_ 6");
    EXPECT_STREQ(qr.Name(), "QR/IRID");
    EXPECT_EQ(qr.DType(), 1);
    EXPECT_EQ(qr.FieldLen(), 10);
    EXPECT_STREQ(qr.Link(), "-(43<<8)");
    EXPECT_STREQ(qr.DefaultVal(), "0");
    EXPECT_EQ(qr.HelpInfo(), se_shell1[5].help);

    EXPECT_STREQ(defs.at(" 1_ 5").DefaultVal(), "1/2/3");
    EXPECT_STREQ(defs.at(" 4_ 3").Name(), "WGT");
    EXPECT_STREQ(defs.at(" 4_ 3").DefaultVal(), "");
    EXPECT_EQ(defs.count(" 4_ 4"), 0u);
}

// The star is optional, and surrounding tabs and line ends are trimmed. Alias names such as
// MAT_036 and EM_EP_EKG give as many definitions as the names they stand for.
TEST(SchemaCardDefinitions, KeywordNames) {
    KwdUtility util;
    const auto shell = util.GetKwdCardsDefiniton("*SECTION_SHELL");
    EXPECT_EQ(util.GetKwdCardsDefiniton("SECTION_SHELL").size(), shell.size());
    EXPECT_EQ(util.GetKwdCardsDefiniton("\t*SECTION_SHELL\r\n").size(), shell.size());

    // Bare keywords have no option text, so no definitions.
    for (const char* name : {"*NODE", "*PART", "NODE", "", "*SECTION_NOPE", "*NOPE_SHELL", "*END_SHELL", "*_SHELL"})
        EXPECT_TRUE(util.GetKwdCardsDefiniton(name).empty()) << name;
    EXPECT_TRUE(util.GetKwdCardsDefiniton(nullptr).empty());

    EXPECT_EQ(util.GetKwdCardsDefiniton("*CONTROLLER_PLANT").size(),
              static_cast<size_t>(FieldCount(controller_group[0])));
    EXPECT_EQ(util.GetKwdCardsDefiniton("*MAT_036").size(),
              util.GetKwdCardsDefiniton("*MAT_3-PARAMETER_BARLAT").size());
    EXPECT_EQ(util.GetKwdCardsDefiniton("*EM_EP_EKG").size(), util.GetKwdCardsDefiniton("*EM_EP_ECG").size());

    // A name longer than 255 characters is not looked at, however it would trim.
    const std::string padded = "*SECTION_SHELL" + std::string(250, ' ');
    // The name is 264 characters long and is refused before trimming, while its first 255
    // characters trim to the same keyword.
    EXPECT_TRUE(util.GetKwdCardsDefiniton(padded.c_str()).empty());
    EXPECT_EQ(util.GetKwdCardsDefiniton(padded.substr(0, 255).c_str()).size(), shell.size());
}

// DATTYP lists numeric choices, and the first field of card 2 is 20 wide. For
// DEFINE_TRANSFORMATION the first field of card 2 carries its option words as choice text.
TEST(SchemaCardDefinitions, TellingVariants) {
    KwdUtility util;
    const auto curve = util.GetKwdCardsDefiniton("*DEFINE_CURVE");
    ASSERT_EQ(curve.size(), 10u);
    EXPECT_STREQ(curve.at(" 1_ 7").Name(), "DATTYP");
    EXPECT_STREQ(curve.at(" 1_ 7").DefaultVal(), "0/1/-2/6/-100");
    EXPECT_EQ(curve.at(" 2_ 1").FieldLen(), 20);
    const auto transform = util.GetKwdCardsDefiniton("*DEFINE_TRANSFORMATION");
    ASSERT_EQ(transform.count(" 2_ 1"), 1u);
    EXPECT_STREQ(transform.at(" 2_ 1").DefaultVal(),
                 "MIRROR/MATRIX/POINT/POS6P/POS6N/ROTATE/ROTATE3NA/SCALE/TRANSL/TRANSL2ND");
}

// BuildSimpMenuDataArray splits the text on slashes, stops at a bar so the link rows are left out,
// and returns the count. The getters read a choice by zero-based index. A 40-character choice and
// 201 choices are all kept, and null text gives 0.
TEST(SchemaChoiceLists, Decoding) {
    KwdUtility util;
    EXPECT_EQ(util.BuildSimpMenuDataArray("MECH/CESE/ICFD", FT_TEXT), 3);
    EXPECT_EQ(util.GetChoiceText(1), "CESE");
    EXPECT_EQ(util.BuildSimpMenuDataArray("0/1|29,28", FT_INT), 2);
    EXPECT_EQ(util.GetChoiceInt(1), 1);
    EXPECT_EQ(util.BuildSimpMenuDataArray("0/1/-2/6/-100", FT_INT_FROM_REAL), 5);
    EXPECT_EQ(util.GetChoiceInt(4), -100);
    EXPECT_EQ(util.BuildSimpMenuDataArray("1.0/2.5", FT_REAL), 2);
    EXPECT_DOUBLE_EQ(util.GetChoiceReal(1), 2.5);
    // Every piece but the last loses its trailing blanks.
    EXPECT_EQ(util.BuildSimpMenuDataArray("A /B\t/ C ", FT_KEPT_TEXT), 3);
    EXPECT_EQ(util.GetChoiceText(0), "A");
    EXPECT_EQ(util.GetChoiceText(1), "B");
    // Leading blanks stay, so " C " comes back unchanged.
    EXPECT_EQ(util.GetChoiceText(2), " C ");
    // Choices of any length are kept whole.
    const std::string longChoice(40, 'Q');
    EXPECT_EQ(util.BuildSimpMenuDataArray(("X/" + longChoice).c_str(), FT_TEXT), 2);
    EXPECT_EQ(util.GetChoiceText(1), longChoice);
    std::string many;
    for (int i = 0; i < 200; ++i) many += std::to_string(i) + "/";
    many += "200";
    EXPECT_EQ(util.BuildSimpMenuDataArray(many.c_str(), FT_INT), 201);
    EXPECT_EQ(util.GetChoiceInt(200), 200);
    EXPECT_EQ(util.BuildSimpMenuDataArray("plain", FT_TEXT), 1);
    EXPECT_EQ(util.BuildSimpMenuDataArray(nullptr, FT_TEXT), 0);
    EXPECT_EQ(util.GetChoiceInt(500), 0);  // out of range reads nothing
}

// A text field of stored length 20 as a record holds it.
struct TextSlots {
    // 24 zeroed bytes hold 20 characters and a NUL, so text() stays terminated.
    long long slots[3] = {};
    explicit TextSlots(const char* text) { std::memcpy(slots, text, std::strlen(text)); }
    const char* text() const { return reinterpret_cast<const char*>(slots); }
};

// DecodeComboxDefValue returns the zero-based index of the matching choice, or -1. Text is
// compared without regard to case, and a choice that is a prefix of the value matches. The longest
// such choice wins, and the first of equal choices wins. With the last argument false the stored
// text is left unchanged.
TEST(SchemaChoiceLists, TextValues) {
    KwdUtility util;
    struct Case {
        const char* choices;
        const char* value;
        int pos;
    };
    const Case cases[] = {
        {"MECH/CESE/ICFD", "cese", 1},
        {"MECH/CESE/ICFD", "CESEX", 1},
        {"MECH/CESE/ICFD", "icfd", 2},
        {"A/AB/ABC", "ABCD", 2},  // the longest prefix
        {"AB/AB", "AB", 0},
        {"/A", "B", -1},  // an empty choice never matches
        {"MECH/CESE/ICFD", "XYZ", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TextSlots v(c.value);
        EXPECT_EQ(util.DecodeComboxDefValue(c.choices, FT_TEXT, 20, v.slots, false), c.pos);
        EXPECT_STREQ(v.text(), c.value);
    }

    TextSlots other("XYZ");
    // With the last argument true, a value that matches no choice is replaced by the first choice.
    EXPECT_EQ(util.DecodeComboxDefValue("MECH/CESE/ICFD", FT_TEXT, 20, other.slots, true), -1);
    EXPECT_STREQ(other.text(), "MECH");

    // The first choice is cut to the stored length, NUL included.
    TextSlots narrow("ZZZZZZ");
    EXPECT_EQ(util.DecodeComboxDefValue("LONGCHOICE/X", FT_TEXT, 4, narrow.slots, true), -1);
    EXPECT_STREQ(narrow.text(), "LON");

    // Only `width` characters of the stored text are read.
    TextSlots wide("CESEXXXXXXXXXXXXXXXXXXX");
    // Read as 4 characters the value is CESE, so the nine-character first choice cannot match and
    // the second choice does.
    EXPECT_EQ(util.DecodeComboxDefValue("CESEXXXXX/CESE", FT_TEXT, 4, wide.slots, false), 1);
}

TEST(SchemaChoiceLists, NumberValues) {
    KwdUtility util;
    long long v = 6;
    // Integer types compare the low 32 bits of the slot. On no match, true writes the first choice
    // (0 or -2 here) and false leaves the slot alone. FT_REAL reads the slot's bits as a double
    // and writes back 1.0.
    EXPECT_EQ(util.DecodeComboxDefValue("0/1/-2/6/-100", FT_INT, 10, &v, true), 3);
    v = -100;
    EXPECT_EQ(util.DecodeComboxDefValue("0/1/-2/6/-100", FT_INT_FROM_REAL, 10, &v, true), 4);
    v = (1LL << 32) + 6;  // the low 32 bits are compared
    EXPECT_EQ(util.DecodeComboxDefValue("0/1/-2/6/-100", FT_INT, 10, &v, false), 3);
    v = 7;
    EXPECT_EQ(util.DecodeComboxDefValue("0/1/-2/6/-100", FT_INT, 10, &v, false), -1);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(util.DecodeComboxDefValue("0/1/-2/6/-100", FT_INT, 10, &v, true), -1);
    EXPECT_EQ(v, 0);
    v = 5;
    EXPECT_EQ(util.DecodeComboxDefValue("-2/1", FT_INT, 10, &v, true), -1);
    EXPECT_EQ(v, -2);

    double d = 2.5;
    long long bits;
    std::memcpy(&bits, &d, sizeof d);
    EXPECT_EQ(util.DecodeComboxDefValue("1.0/2.5", FT_REAL, 10, &bits, true), 1);
    d = 3.0;
    std::memcpy(&bits, &d, sizeof d);
    EXPECT_EQ(util.DecodeComboxDefValue("1.0/2.5", FT_REAL, 10, &bits, true), -1);
    std::memcpy(&d, &bits, sizeof d);
    EXPECT_EQ(d, 1.0);

    EXPECT_EQ(util.DecodeComboxDefValue("0/1", FT_INT, 10, nullptr, true), -1);
    v = 1;
    // An unlisted type gives -1 and writes nothing, even with true.
    EXPECT_EQ(util.DecodeComboxDefValue("0/1", 5, 10, &v, true), -1);
    EXPECT_EQ(v, 1);
}

}  // namespace
