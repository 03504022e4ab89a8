// Main-group, variant and kind-name lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "schema/utility.h"

namespace {

// One expected outcome of GetKwdMainGroup: the word, the group number written through the int
// out-parameter, the returned variant table and the alias table written through the other
// out-parameter. Null tables with a group number mean the word is known but has no tables.
struct MainGroupCase {
    const char* word;
    int kgroup;
    const SUBKEYWORD* group;
    const SUBKEYWORD* aliases;
};

// Exact words are tried before prefixes, so CONTROLLER and PARTICLE reach their own groups and not
// CONTROL and PART. A word with no exact match takes the first row, in table order, whose word is
// a prefix of it: CONTROLLERS has two such prefixes and gets CONTROL, group 15. NOD is a prefix of
// NODE, not the reverse, so it fails. EOF, the empty word and lower-case mat all give -1 and no
// tables.
TEST(SchemaMainGroup, WordsResolveExactlyThenByPrefix) {
    const MainGroupCase cases[] = {
        {"CONTROLLER", 10, controller_group, controller_group2},  // not CONTROL
        {"PARTICLE", 47, particle_group, particle_group2},        // not PART
        {"PART", 46, part_group, part_group2},
        {"CONTROL", 15, control_group, control_group2},
        {"NODES", 44, node_group, node_group2},  // by prefix
        {"SETX", 55, set_group, set_group2},
        {"CONTROLLERS", 15, control_group, control_group2},  // first prefix in table order
        {"MAT", 41, mat_group, mat_group2},
        {"END", 26, nullptr, nullptr},  // found, but no tables
        {"OTHERS", 63, nullptr, nullptr},
        {"EOF", -1, nullptr, nullptr},
        {"NOD", -1, nullptr, nullptr},
        {"", -1, nullptr, nullptr},
        {"mat", -1, nullptr, nullptr},  // callers upper-case first
    };
    for (const MainGroupCase& c : cases) {
        SCOPED_TRACE(c.word);
        // Starting from a non-null table shows that every case writes the alias pointer, with null
        // on a miss.
        const SUBKEYWORD* aliases = mat_group;  // overwritten
        int kgroup = 0;
        EXPECT_EQ(KwdUtility::GetKwdMainGroup(c.word, &aliases, &kgroup), c.group);
        EXPECT_EQ(kgroup, c.kgroup);
        EXPECT_EQ(aliases, c.aliases);
    }
    // A null word with a null alias pointer must still return null and report group -1, so neither
    // pointer can be dereferenced on this path.
    int kgroup = 0;
    EXPECT_EQ(KwdUtility::GetKwdMainGroup(nullptr, nullptr, &kgroup), nullptr);
    EXPECT_EQ(kgroup, -1);
}

// Unlike GetKwdMainGroup, this lookup takes the word with its length and accepts any leading part
// of NODES, from N up to NODES itself, giving the node tables and group 44. Words longer than
// NODES, words that are not its prefix and the empty word clear the alias pointer to null and
// report -1.
TEST(SchemaMainGroup, FallbackWordsGiveTheNodeTables) {
    for (const char* word : {"N", "NO", "NOD", "NODE", "NODES"}) {
        SCOPED_TRACE(word);
        const SUBKEYWORD* aliases = nullptr;
        int kgroup = 0;
        EXPECT_EQ(KwdUtility::ReadHarbexCheckExtraKeywordList2(word, std::strlen(word), &aliases, &kgroup), node_group);
        EXPECT_EQ(aliases, node_group2);
        EXPECT_EQ(kgroup, 44);
    }
    for (const char* word : {"NODESX", "X", ""}) {
        SCOPED_TRACE(word);
        // A non-null starting value shows that a miss actively clears the alias pointer.
        const SUBKEYWORD* aliases = node_group;
        int kgroup = 0;
        EXPECT_EQ(KwdUtility::ReadHarbexCheckExtraKeywordList2(word, std::strlen(word), &aliases, &kgroup), nullptr);
        EXPECT_EQ(aliases, nullptr);
        EXPECT_EQ(kgroup, -1);
    }
}

// GetKeywordBtPos returns the directory row of an exact word: AIRBAG is row 0, CONTROLLER 14, USER
// 59, OTHERS 60. END and EOF sit in rows 61 and 62 yet give -1, and NODES gives -1 because no
// prefix matching is done here.
TEST(SchemaMainGroup, DirectoryPositions) {
    const std::pair<const char*, int> cases[] = {
        {"AIRBAG", 0}, {"CONTROLLER", 14}, {"USER", 59},  {"OTHERS", 60},
        {"END", -1},   {"EOF", -1},        {"NODES", -1}, {"", -1},
    };
    for (const auto& [word, row] : cases) EXPECT_EQ(KwdUtility::GetKeywordBtPos(word), row) << word;
    EXPECT_EQ(KwdUtility::GetKeywordBtPos(nullptr), -1);
}

// GetKGroupByKind returns the variant table of the directory row that covers a kind, or null when
// no row before OTHERS covers it, and also for kind 0.
TEST(SchemaMainGroup, GroupsByKind) {
    EXPECT_EQ(KwdUtility::GetKGroupByKind(kind::Section), section_group);
    EXPECT_EQ(KwdUtility::GetKGroupByKind(kind::Node), node_group);
    EXPECT_EQ(KwdUtility::GetKGroupByKind(kind::Stress), stress_group);
    // OTHERS ends the scan: kinds that only it covers have no group.
    EXPECT_EQ(KwdUtility::GetKGroupByKind(1227), nullptr);
    EXPECT_EQ(KwdUtility::GetKGroupByKind(kind::RigidDeformable), nullptr);
    EXPECT_EQ(KwdUtility::GetKGroupByKind(kind::SetCollectTmp), nullptr);
    EXPECT_EQ(KwdUtility::GetKGroupByKind(0), nullptr);

    // The out-parameter form returns 1 and writes the table, and also copies the group word when a
    // buffer is given. It resolves SetCollectTmp to set_group even though GetKGroupByKind gives
    // null for that kind. A null word buffer is accepted.
    const SUBKEYWORD* group = nullptr;
    char word[16] = "untouched";
    EXPECT_EQ(KwdUtility::GetKgroupByKind(&group, kind::SetCollectTmp, word), 1);
    EXPECT_EQ(group, set_group);
    EXPECT_STREQ(word, "SET");
    EXPECT_EQ(KwdUtility::GetKgroupByKind(&group, kind::Part, nullptr), 1);
    EXPECT_EQ(group, part_group);
    // Reset both outputs so that the miss below proves it writes neither the table nor the word.
    group = nullptr;
    std::strcpy(word, "untouched");
    // On a miss the function returns 0 and leaves group and word exactly as they were.
    EXPECT_EQ(KwdUtility::GetKgroupByKind(&group, 1227, word), 0);
    EXPECT_EQ(group, nullptr);
    EXPECT_STREQ(word, "untouched");

    // The name lookup fills in last kinds as it passes; put them back for later tests.
    short lastkinds[63];
    // GetKeywordMNameByKind writes lastkind into the rows it passes, and DirectoryShape reads the
    // SECTION row later, so all 63 values are saved here and restored afterwards.
    for (int i = 0; i < 63; ++i) lastkinds[i] = keywordbt_status[i].lastkind;
    // The result is the group word: ControllerPlant maps to CONTROLLER. Kind Comment gives null.
    EXPECT_STREQ(KwdUtility::GetKeywordMNameByKind(kind::Node), "NODE");
    EXPECT_STREQ(KwdUtility::GetKeywordMNameByKind(kind::Title), "TITLE");
    EXPECT_STREQ(KwdUtility::GetKeywordMNameByKind(kind::ControllerPlant), "CONTROLLER");
    EXPECT_EQ(KwdUtility::GetKeywordMNameByKind(kind::Comment), nullptr);
    // After the scan, the single-kind SECTION row (row 51) has its lastkind set equal to its
    // firstkind.
    EXPECT_EQ(keywordbt_status[51].lastkind, keywordbt_status[51].firstkind);  // SECTION
    for (int i = 0; i < 63; ++i) keywordbt_status[i].lastkind = lastkinds[i];
}

// GetEntitySubkind returns the 1-based row of an opcode: SHELL is row 15 of section_group and PART
// is row 1 of part_group. WholeTextMatch shows the same SHELL row as 0-based 14. An opcode missing
// from the table, or a null table, gives 0.
TEST(SchemaVariants, RowsByOpcode) {
    EXPECT_EQ(KwdUtility::GetEntitySubkind(section_group, kwcode::SectionShell), 15);
    EXPECT_EQ(KwdUtility::GetEntitySubkind(part_group, kwcode::Part), 1);
    EXPECT_EQ(KwdUtility::GetEntitySubkind(part_group, kwcode::SectionShell), 0);
    EXPECT_EQ(KwdUtility::GetEntitySubkind(nullptr, kwcode::SectionShell), 0);

    // Besides the 1-based row (71 for SetNodeList), GetSubkindByOpcode copies the row's option
    // text into the buffer. Opcode 1 is in no row and gives 0.
    char option[64] = "";
    EXPECT_EQ(KwdUtility::GetSubkindByOpcode(set_group, kwcode::SetNodeList, option), 71);
    EXPECT_STREQ(option, "NODE_LIST");
    EXPECT_EQ(KwdUtility::GetSubkindByOpcode(set_group, 1, option), 0);

    // Counting stops at the terminating row, so the empty exclude table counts 0, as does a null
    // table.
    EXPECT_EQ(KwdUtility::GetKeywordSubkindCount(exclude_group), 0);
    EXPECT_EQ(KwdUtility::GetKeywordSubkindCount(nullptr), 0);
}

// Index is the directory row. For example, row 40 has 401 variants and 397 aliases, the same
// counts tables_test finds for mat_group and mat_group2.
TEST(SchemaVariants, CountsAgreeWithTheDirectory) {
    // Variant and alias counts of every main group.
    const int variants[60] = {182, 39, 33, 10,  105, 3,  77, 17, 17, 1,  34,  103, 152, 205, 1, 2,  12, 174, 190, 3,
                              9,   95, 4,  129, 80,  20, 0,  7,  53, 1,  103, 19,  44,  66,  2, 59, 7,  3,   102, 5,
                              401, 13, 6,  13,  10,  71, 1,  3,  2,  46, 1,   29,  21,  133, 2, 3,  9,  1,   5,   7};
    const int aliases[60] = {2,   8, 0, 1, 2, 0,  24, 0, 0, 0, 0, 6, 4, 12, 0, 0, 0, 1, 9, 0,
                             0,   2, 0, 3, 1, 19, 0,  0, 0, 0, 0, 0, 1, 0,  0, 4, 0, 0, 2, 0,
                             397, 0, 0, 1, 1, 0,  0,  0, 0, 4, 0, 1, 3, 22, 0, 0, 0, 0, 0, 0};
    for (int row = 0; row < 60; ++row) {
        SCOPED_TRACE(keywordbt_status[row].word);
        EXPECT_EQ(KwdUtility::GetKeywordSubkindCount(keywordbt_status[row].group), variants[row]);
        EXPECT_EQ(KwdUtility::GetKeywordSubkindCount(keywordbt_status[row].alias), aliases[row]);
    }
}

struct OptionCase {
    const char* option;
    const SUBKEYWORD* group;
    const SUBKEYWORD* aliases;
    int opcode;  // -1: no variant
};

// MatchSubKeyword trims its text in place, so literals are first copied into a writable buffer.
// The returned row always indexes group, even when the match came through an alias: NODE in
// set_group2 yields SetNodeList. A negative row becomes -1.
int MatchedOpcode(const char* text, const SUBKEYWORD* group, const SUBKEYWORD* aliases) {
    std::string buf(text);
    const int row = KwdUtility::MatchSubKeyword(buf.data(), group, aliases);
    return row < 0 ? -1 : group[row].opcode;
}

// The text is cut at the first blank and stray trailing bytes are dropped, then it must equal a
// whole option. So SHEL, SHELLX and SHELL_TITLE fail, while SPRING-DAMPER matches only when the
// alias table is given.
TEST(SchemaVariants, OptionTextsWithAliasesAndPrefixes) {
    const OptionCase cases[] = {
        {"SHELL", section_group, section_group2, kwcode::SectionShell},
        {"SHELL ", section_group, section_group2, kwcode::SectionShell},
        {"SHELL\r\n", section_group, section_group2, kwcode::SectionShell},
        {"SHELL TITLE and more", section_group, section_group2, kwcode::SectionShell},  // cut at the blank
        {"SHELL\xE9", section_group, section_group2, kwcode::SectionShell},             // stray byte trimmed
        {"SHEL", section_group, section_group2, -1},
        {"SHELLX", section_group, section_group2, -1},
        {"SHELL_TITLE", section_group, section_group2, -1},
        {"SPRING-DAMPER", section_group, section_group2, kwcode::SectionSpringDamper},
        {"SPRING-DAMPER", section_group, nullptr, -1},
        {"", section_group, section_group2, -1},
        {"   ", section_group, section_group2, -1},
        // SET: NODE is no variant, its alias is.
        {"NODE", set_group, set_group2, kwcode::SetNodeList},
        {"NODES", set_group, set_group2, kwcode::SetNodeList},
        {"NODE_LIST", set_group, set_group2, kwcode::SetNodeList},
        {"NOD_LIST", set_group, set_group2, kwcode::SetNodeList},  // leading alias words may be cut short
        {"NODES_LIS", set_group, set_group2, -1},                  // the last word may not
        // MAT numbers: the first of the two rows spelled 036 wins.
        {"036", mat_group, mat_group2, kwcode::Mat3ParameterBarlat},
        {"036E", mat_group, mat_group2, kwcode::MatExtended3ParameterBarlat},
        {"3PARAMETER_BARLAT", mat_group, mat_group2, kwcode::Mat3ParameterBarlat},
        {"3PARAM_BARLAT", mat_group, mat_group2, kwcode::Mat3ParameterBarlat},
        {"3-PARAMETER_BARLAT_NLP", mat_group, mat_group2, kwcode::Mat3ParameterBarlatNlp},
        {"001", mat_group, mat_group2, kwcode::MatElastic},
        {"ELASTIC", mat_group, mat_group2, kwcode::MatElastic},
        {"036", mat_group, nullptr, -1},
        // The EM reader passes no aliases; callers' name lookups do.
        {"EP_EKG", em_group, em_extra, -1},
        {"EP_EKG", em_group, em_group2, kwcode::EmEpEcg},
        {"PLANT", controller_group, controller_extra, kwcode::ControllerPlant},
        {"BLAST", particle_group, particle_extra, kwcode::ParticleBlast},
        {"NODES", node_group, node_extra, kwcode::Node},
        {"A_B_C_D_E_F_G_H_I_J", mat_group, mat_group2, -1},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(MatchedOpcode(c.option, c.group, c.aliases), c.opcode);
    }
    // A null text is rejected with -1 instead of being trimmed.
    EXPECT_EQ(KwdUtility::MatchSubKeyword(nullptr, section_group, section_group2), -1);
}

// The scan finds the longest option text over the 60 variant tables and expects it to fit in 63
// characters and still match, so the length cut never hides a real variant.
TEST(SchemaVariants, OverLongOptionTextsNameNothing) {
    // The longest option text of the tables still matches.
    const SUBKEYWORD* longestGroup = nullptr;
    const SUBKEYWORD* longestAliases = nullptr;
    const char* longest = "";
    for (int g = 0; g < 60; ++g) {
        const SUBKEYWORD* group = keywordbt_status[g].group;
        // Each table ends at the row whose ncard is 0.
        for (int i = 0; group[i].ncard > 0; ++i) {
            if (std::strlen(group[i].option) > std::strlen(longest)) {
                longest = group[i].option;
                longestGroup = group;
                longestAliases = keywordbt_status[g].alias;
            }
        }
    }
    ASSERT_NE(longestGroup, nullptr);
    EXPECT_LE(std::strlen(longest), 63u);
    std::string text(longest);
    EXPECT_GE(KwdUtility::MatchSubKeyword(text.data(), longestGroup, longestAliases), 0) << longest;

    // Past 63 characters nothing is compared; what follows a blank does not count.
    const std::string tooLong = "SHELL_" + std::string(58, 'X');
    EXPECT_EQ(MatchedOpcode(tooLong.c_str(), section_group, section_group2), -1);
    // With a blank after SHELL the text is cut to SHELL before its length is checked, so the long
    // tail is ignored.
    EXPECT_EQ(MatchedOpcode(("SHELL " + tooLong).c_str(), section_group, section_group2), kwcode::SectionShell);
    EXPECT_EQ(MatchedOpcode(std::string(200, '_').c_str(), section_group, section_group2), -1);
}

// Trimming writes a terminator into the caller's buffer, which is why MatchedOpcode copies its
// input.
TEST(SchemaVariants, OptionTextIsTrimmedInPlace) {
    char text[] = "SHELL\r\n";
    KwdUtility::MatchSubKeyword(text, section_group, nullptr);
    EXPECT_STREQ(text, "SHELL");
    char lone[] = "\n";  // the first character always stays
    KwdUtility::MatchSubKeyword(lone, section_group, nullptr);
    EXPECT_STREQ(lone, "\n");
}

// MatchSubKeyword1 compares the text as given, with no trimming, so a trailing blank fails. It
// returns the 0-based row: SHELL gives 14, one less than GetEntitySubkind's 15. The text 036
// resolves to the 3-PARAMETER_BARLAT row, and the empty exclude tables match nothing.
TEST(SchemaVariants, WholeTextMatch) {
    EXPECT_EQ(KwdUtility::MatchSubKeyword1("SHELL", section_group, section_group2), 14);
    EXPECT_EQ(KwdUtility::MatchSubKeyword1("SPRING-DAMPER", section_group, section_group2), 12);
    EXPECT_EQ(KwdUtility::MatchSubKeyword1("SHELL ", section_group, section_group2), -1);
    EXPECT_EQ(KwdUtility::MatchSubKeyword1("036", mat_group, mat_group2),
              KwdUtility::GetEntitySubkind(mat_group, kwcode::Mat3ParameterBarlat) - 1);
    EXPECT_EQ(KwdUtility::MatchSubKeyword1(nullptr, mat_group, mat_group2), -1);
    EXPECT_EQ(KwdUtility::MatchSubKeyword1("X", exclude_group, exclude_group2), -1);
}

// Tokens are split at underscores, with runs of underscores skipped, and scanning stops at the
// blank. Capacity 3 holds two tokens plus the closing null, so GENERATE is never stored, although
// the call returns 3.
TEST(SchemaVariants, ExtractSubTokenStopsAtItsCapacity) {
    char text[] = "__NODE__LIST_GENERATE rest";
    char* tokens[3];
    int lengths[3] = {};
    EXPECT_EQ(KwdUtility::ExtractSubToken(text, tokens, lengths, 3), 3);
    EXPECT_EQ(std::string(tokens[0], lengths[0]), "NODE");
    EXPECT_EQ(std::string(tokens[1], lengths[1]), "LIST");
    EXPECT_EQ(tokens[2], nullptr);  // only two fit before the closing null
    char empty[] = " x";
    // A leading blank ends the scan at once: the call returns 0 and writes only the closing null.
    EXPECT_EQ(KwdUtility::ExtractSubToken(empty, tokens, lengths, 3), 0);
    EXPECT_EQ(tokens[0], nullptr);
}

// GetKindDesp copies a kind's name and returns 1. Kind 0 is named NULL, the name of the
// kwdkind_info terminator row. An unknown kind returns 0 and writes a single blank. GetKindByDesp
// is the reverse lookup, with 0 for unknown or null names.
TEST(SchemaKinds, NamesOfKinds) {
    char name[48];
    EXPECT_EQ(KwdUtility::GetKindDesp(kind::Node, name), 1);
    EXPECT_STREQ(name, "NODE");
    EXPECT_EQ(KwdUtility::GetKindDesp(0, name), 1);
    EXPECT_STREQ(name, "NULL");
    EXPECT_EQ(KwdUtility::GetKindDesp(99999, name), 0);
    EXPECT_STREQ(name, " ");
    EXPECT_EQ(KwdUtility::GetKindByDesp("PART"), 1111);
    EXPECT_EQ(KwdUtility::GetKindByDesp("SET_NODE"), 1184);
    EXPECT_EQ(KwdUtility::GetKindByDesp("NO_SUCH_KIND"), 0);
    EXPECT_EQ(KwdUtility::GetKindByDesp(nullptr), 0);
}

// The name may carry blanks, a leading star, any case and a trailing CR/LF. The part after the
// group word is resolved with the group's aliases, so MAT_036 and EM_EP_EKG succeed. Unknown group
// or variant words give 0, and so do *NODE and *NODES.
TEST(SchemaKinds, KindsOfKeywordNames) {
    const std::pair<const char*, int> cases[] = {
        {"*SECTION_SHELL", 1132},
        {"section_shell", 1132},
        {"  *section_shell \r\n", 1132},
        {"*SET_NODE", 1184},
        {"*MAT_036", 1126},
        {"*EM_EP_EKG", 1268},
        {"*CONTROLLER_PLANT", 1247},
        {"*PARTICLE_BLAST", 1338},
        {"*NODE", 0},
        {"*NODES", 0},
        {"*SECTION_NOPE", 0},
        {"*NOPE_SHELL", 0},
        {"", 0},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(KwdUtility::GetKwdKindByName(name), kind) << name;
    EXPECT_EQ(KwdUtility::GetKwdKindByName(nullptr), 0);
}

// Returns 1 only for the AIRBAG particle variants tested here. Another AIRBAG variant and a
// SECTION opcode give 0.
TEST(SchemaKinds, AirbagParticleVariants) {
    EXPECT_EQ(KwdUtility::IsKwdOfAIParticle(kwcode::AirbagParticle), 1);
    EXPECT_EQ(KwdUtility::IsKwdOfAIParticle(kwcode::AirbagParticleId), 1);
    EXPECT_EQ(KwdUtility::IsKwdOfAIParticle(kwcode::AirbagAdiabaticGasModel), 0);
    EXPECT_EQ(KwdUtility::IsKwdOfAIParticle(kwcode::SectionShell), 0);
}

}  // namespace
