// The card decoder on cards of its own: fixed, long and wide-integer columns,
// comma-separated pieces, blanks and defaults, choice lists, texts, file
// names, labels and the real-number check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "schema/config.h"
#include "support/reader_test_util.h"

using readertest::Bit;
using readertest::Real;
using readertest::Text;

namespace {

// A card of its own: ID, a choice, two reals with defaults, a text and a trailing integer.
const KEYWORD_CARD kCard[] = {
    {FT_INT, 10, 0, 0, 0, "ID", nullptr, nullptr},    {FT_INT, 10, 10, 0, 0, "OPT", "2/5/9", nullptr},
    {FT_REAL, 10, 20, 0, 0, "A", "1.5", nullptr},     {FT_REAL, 10, 30, 0, 0, "B", nullptr, nullptr},
    {FT_TEXT, 10, 40, 0, 0, "NAME", "none", nullptr}, {FT_INT, 10, 50, 0, 0, "N", "4", nullptr},
};
constexpr int kFields = 6;
// Slots: ID 0, OPT 1, A 2, B 3, NAME 4..6 (stored length 20), N 7, mask 8.
constexpr int kMaskSlot = 8;

// Eight-wide integers followed by a 16-wide real: widths change in long and wide forms.
const KEYWORD_CARD kNarrow[] = {
    {FT_INT, 8, 0, 0, 0, "I1", nullptr, nullptr},
    {FT_INT, 8, 8, 0, 0, "I2", nullptr, nullptr},
    {FT_REAL, 16, 16, 0, 0, "R", nullptr, nullptr},
};

const KEYWORD_CARD kTexts[] = {
    {FT_INT, 10, 0, 0, 0, "ID", nullptr, nullptr},
    {FT_TEXT, 10, 10, 0, 0, "T1", nullptr, nullptr},
    {FT_TEXT, 20, 20, 0, 0, "T2", nullptr, nullptr},
};

const KEYWORD_CARD kFileName[] = {{FT_TEXT, 80, 0, 0, 0, "FILENAME", nullptr, nullptr}};

const KEYWORD_CARD kPartRef[] = {
    {FT_INT, 10, 0, 0, 0, "EID", nullptr, nullptr},
    {FT_INT, 10, 10, 13, 0, "PID", nullptr, nullptr},
    {FT_REAL, 10, 20, 0, 0, "X", nullptr, nullptr},
};

class Decoder : public ::testing::Test {
protected:
    void SetUp() override { Make(); }
    void Make() {
        model.reset(new KwdModel(1));
        model->SetCurPath(dir.Path());
        subsys.reset(new KwdSubsys(model->MakeReadContext(), 1, 0));
    }
    // Decodes `line` with `fields` at slot 2 and returns the card's slots, mask included.
    std::vector<long long> Decode(const std::string& line, const KEYWORD_CARD* fields, int n, int* used = nullptr) {
        std::vector<char> text(line.begin(), line.end());
        text.push_back('\0');
        long long* mem = subsys->GetDecodeMem();
        const int k = subsys->DecodeHarbexCard(n, text.data(), fields, mem + 2, reinterpret_cast<double*>(mem + 2), 2);
        if (used) *used = k;
        mem = subsys->GetDecodeMem();
        return std::vector<long long>(mem + 2, mem + 2 + k + 1);
    }

    modeltest::TempDir dir;
    std::unique_ptr<KwdModel> model;
    std::unique_ptr<KwdSubsys> subsys;
};

TEST_F(Decoder, FixedColumnsWithBlanksAndDefaults) {
    int used = 0;
    const std::vector<long long> s =
        Decode("        12         5       2.5                name", kCard, kFields, &used);
    EXPECT_EQ(used, 8);
    EXPECT_EQ(s[0], 12);
    EXPECT_EQ(s[1], 5);
    EXPECT_EQ(Real(s[2]), 2.5);
    EXPECT_EQ(Real(s[3]), 0.0);
    EXPECT_EQ(Text(s, 4, 3), "name");
    EXPECT_EQ(s[7], 4);  // past the line's end: its default
    EXPECT_EQ(static_cast<unsigned long long>(s[kMaskSlot]), Bit(3) | Bit(5));
}

TEST_F(Decoder, OnlyTheFirstFieldWritten) {
    const std::vector<long long> s = Decode("         3", kCard, kFields);
    EXPECT_EQ(s[1], 2);  // the choice list's default is its first choice
    EXPECT_EQ(Real(s[2]), 1.5);
    EXPECT_EQ(Text(s, 4, 3), "none");  // text past the end takes its default
    EXPECT_EQ(static_cast<unsigned long long>(s[kMaskSlot]), Bit(1) | Bit(2) | Bit(3) | Bit(5));
    const std::vector<long long> blankFirst = Decode("          ", kCard, 1);
    EXPECT_EQ(static_cast<unsigned long long>(blankFirst[1]), Bit(0));
}

TEST_F(Decoder, BlankAsDefaultOffGivesZeros) {
    KwdConfig::m_pInstance->SetBlankAsDef(0);
    Make();
    const std::vector<long long> s = Decode("         3", kCard, kFields);
    const std::vector<long long> commas = Decode("3,,", kCard, kFields);
    KwdConfig::m_pInstance->SetBlankAsDef(1);
    for (const std::vector<long long>* card : {&s, &commas}) {
        EXPECT_EQ(Real((*card)[2]), 0.0);
        EXPECT_EQ((*card)[7], 0);
        EXPECT_EQ(Text(*card, 4, 3), "");
        EXPECT_EQ((*card)[1], 2);  // a value outside the choices still takes the first choice
    }
}

TEST_F(Decoder, ChoiceLists) {
    EXPECT_EQ(Decode("         1         9", kCard, kFields)[1], 9);
    EXPECT_EQ(Decode("         1         7", kCard, kFields)[1], 2);
    EXPECT_EQ(Decode("1,7,1.0", kCard, kFields)[1], 2);  // in free format as well
}

TEST_F(Decoder, CommaSeparatedPieces) {
    std::vector<long long> s = Decode("1,5,2.5,3.5,word,8", kCard, kFields);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 5);
    EXPECT_EQ(Real(s[2]), 2.5);
    EXPECT_EQ(Real(s[3]), 3.5);
    EXPECT_EQ(Text(s, 4, 3), "word");
    EXPECT_EQ(s[7], 8);
    EXPECT_EQ(s[kMaskSlot], 0);  // free format sets no mask bits

    // Empty and missing pieces are blank fields: the defaults a blank column takes, and
    // their mask bits (the text past the last piece takes its default like one past the line).
    s = Decode("1,,,3.5", kCard, kFields);
    EXPECT_EQ(s[1], 2);
    EXPECT_EQ(Real(s[2]), 1.5);
    EXPECT_EQ(Real(s[3]), 3.5);
    EXPECT_EQ(s[7], 4);
    EXPECT_EQ(Text(s, 4, 3), "none");
    EXPECT_EQ(static_cast<unsigned long long>(s[kMaskSlot]), Bit(1) | Bit(2) | Bit(5));
    // An empty text piece stays empty, as a blank text column does.
    s = Decode("1,5,2.0,3.0,,8", kCard, kFields);
    EXPECT_EQ(Text(s, 4, 3), "");
    EXPECT_EQ(s[7], 8);
    EXPECT_EQ(s[kMaskSlot], 0);

    // Blanks around commas, a blank run as separator, a trailing comma.
    s = Decode("  1 , 5   2.5,3.5,", kCard, kFields);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 5);
    EXPECT_EQ(Real(s[2]), 2.5);
    EXPECT_EQ(Real(s[3]), 3.5);

    // A text keeps its inner blanks up to the next comma; the last text field takes the rest
    // of the line as it stands (a heading with a comma in it).
    s = Decode("7,ab,cd,ef", kTexts, 3);
    EXPECT_EQ(s[0], 7);
    EXPECT_EQ(Text(s, 1, 3), "ab");
    EXPECT_EQ(Text(s, 4, 5), "cd,ef");
    s = Decode("7, door  left , cd ef,", kTexts, 3);
    EXPECT_EQ(Text(s, 1, 3), "door  left");
    EXPECT_EQ(Text(s, 4, 5), "cd ef");
}

TEST_F(Decoder, LongFormatMakesEveryField20Wide) {
    subsys->SetLongFormat(1);
    const std::vector<long long> s = Decode("                  11                  22                 1.5", kNarrow, 3);
    EXPECT_EQ(s[0], 11);
    EXPECT_EQ(s[1], 22);
    EXPECT_EQ(Real(s[2]), 1.5);
}

TEST_F(Decoder, WideIntegersMakeNarrowIntegers10Wide) {
    subsys->SetWideIntegers(1);
    const std::vector<long long> s = Decode("1234567890        33             2.5", kNarrow, 3);
    EXPECT_EQ(s[0], 1234567890);
    EXPECT_EQ(s[1], 33);
    EXPECT_EQ(Real(s[2]), 2.5);
}

TEST_F(Decoder, IntegersAreReadExactly) {
    const KEYWORD_CARD wide[] = {{FT_INT, 20, 0, 0, 0, "ID", nullptr, nullptr},
                                 {FT_INT_FROM_REAL, 20, 20, 0, 0, "V", nullptr, nullptr}};
    std::vector<long long> s = Decode("   9007199254740993   9007199254740993", wide, 2);
    EXPECT_EQ(s[0], 9007199254740993LL);
    EXPECT_EQ(s[1], 9007199254740993LL);
    s = Decode("                 2.9                -2.9", wide, 2);
    EXPECT_EQ(s[0], 2);
    EXPECT_EQ(s[1], -2);
    s = Decode("                 1e3                +7.5", wide, 2);
    EXPECT_EQ(s[0], 1000);
    EXPECT_EQ(s[1], 7);
}

TEST_F(Decoder, SignSetApartFromItsNumber) {
    const std::vector<long long> s = Decode("         1         2    - 1.25", kCard, 3);
    EXPECT_EQ(Real(s[2]), -1.25);
}

TEST_F(Decoder, RealNumberCheck) {
    EXPECT_EQ(Real(Decode("         1         2     1.5-3", kCard, 3)[2]), 1.5);
    KwdConfig::m_pInstance->SetCheckRealNumber(1);
    Make();
    const std::vector<long long> s = Decode("         1         2     1.5-3", kCard, 3);
    KwdConfig::m_pInstance->SetCheckRealNumber(0);
    EXPECT_DOUBLE_EQ(Real(s[2]), 0.0015);
    EXPECT_STREQ(subsys->CheckRealNumber("2.0e-3"), "2.0e-3");
    EXPECT_STREQ(subsys->CheckRealNumber("-4"), "-4");
}

TEST_F(Decoder, TextsAreTrimmedAndCutToTheirColumns) {
    const std::vector<long long> s = Decode("         1  abc      left    and   more text", kTexts, 3);
    EXPECT_EQ(Text(s, 1, 3), "abc");
    EXPECT_EQ(Text(s, 4, 5), "left    and   more");
}

TEST_F(Decoder, LoneFileNameTakesTheWholeRest) {
    const std::string name = "  /a/very/long/path/" + std::string(200, 'x') + "/file.k";
    int used = 0;
    const std::vector<long long> s = Decode(name, kFileName, 1, &used);
    const std::string trimmed = name.substr(2);
    EXPECT_EQ(used, static_cast<int>((trimmed.size()) / 8 + 1));
    EXPECT_EQ(Text(s, 0, used), trimmed);
}

TEST_F(Decoder, CharacterLabelsOnPartReferences) {
    std::vector<long long> s = Decode("         1     steel       2.5", kPartRef, 3);
    EXPECT_EQ(s[1], (1LL << 32) + 1);  // the first label of the model
    s = Decode("         2     steel     other", kPartRef, 3);
    EXPECT_EQ(s[1], (1LL << 32) + 1);  // the same label again
    EXPECT_EQ(Real(s[2]), 0.0);        // a word in a real field is 0
    s = Decode("         3       1.0      1E+2", kPartRef, 3);
    EXPECT_EQ(s[1], 1);  // a number with a point is no label
    EXPECT_EQ(Real(s[2]), 100.0);
}

TEST_F(Decoder, CommentBetweenCardsIsReferencedByTheMask) {
    subsys->AddKeywordComment("$ note\n");
    const std::vector<long long> s = Decode("         1", kCard, 1);
    EXPECT_EQ(s[1] & 0xFFFFFFFF, 1);  // the id the comment will get
    EXPECT_TRUE(subsys->GetPendingComment().empty());
}

TEST_F(Decoder, DecodeBufferGrowsForLongRecords) {
    const long long capacity = subsys->GetDecodeCapacity();
    long long slot = 2;
    std::vector<char> line(12, '\0');
    std::strcpy(line.data(), "         7");
    while (slot < capacity + 100) {
        long long* mem = subsys->GetDecodeMem();
        slot +=
            subsys->DecodeHarbexCard(1, line.data(), kCard, mem + slot, reinterpret_cast<double*>(mem + slot), slot) +
            1;
    }
    EXPECT_GT(subsys->GetDecodeCapacity(), capacity);
    EXPECT_EQ(subsys->GetDecodeMem()[slot - 2], 7);
}

TEST_F(Decoder, DefaultCards) {
    long long slots[16];
    std::memset(slots, 0xff, sizeof slots);
    const int k = subsys->DecodeHarbexCardIDDefaultValue(kFields, kCard, slots, reinterpret_cast<double*>(slots));
    EXPECT_EQ(k, 8);
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[1], 2);
    EXPECT_EQ(Real(slots[2]), 1.5);
    EXPECT_EQ(Real(slots[3]), 0.0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(slots + 4)), "none");
    EXPECT_EQ(slots[7], 4);
    EXPECT_EQ(slots[8], 0);
    const KEYWORD_DATA cards[] = {{kFields, kCard, 0}, {3, kNarrow, 0}};
    std::memset(slots, 0xff, sizeof slots);
    EXPECT_EQ(subsys->DecodeHarbexKeywordDefaultValue(cards, 2, slots, reinterpret_cast<double*>(slots)), 13);
    EXPECT_EQ(slots[13], 0);
    EXPECT_EQ(subsys->DecodeHarbexKeywordDefaultValue1(cards, 2, 2, slots, reinterpret_cast<double*>(slots)), 0);
}

TEST_F(Decoder, MissingCardTestFollowsTheDeckVersion) {
    const KEYWORD_DATA cards[] = {{kFields, kCard, 0}, {3, kNarrow, 9}, {3, kNarrow, 12}};
    EXPECT_EQ(subsys->CheckHarbexMissingData(cards, 1, 3), 0);  // both newer than version 7
    EXPECT_EQ(subsys->CheckHarbexMissingData(cards, 0, 3), 1);
    EXPECT_EQ(subsys->CheckHarbexMissingData(cards, 3, 3), 0);
    model->SetHarbexKeywordVersion(10);
    EXPECT_EQ(subsys->CheckHarbexMissingData(cards, 1, 3), 1);
}

}  // namespace
