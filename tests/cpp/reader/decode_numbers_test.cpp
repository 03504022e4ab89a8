// The decoder of all-number cards against the general decoder: the same
// slots, blank bits, parameter uses and log lines for ordinary and odd lines,
// card by card and through whole decks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "schema/config.h"
#include "schema/kinds.h"
#include "support/reader_test_util.h"

namespace {

// Eight-wide integers, sixteen-wide reals, a choice list, a dead field,
// defaults, an integer read from a real and a part reference.
const KEYWORD_CARD kNumbers[] = {
    {FT_INT, 8, 0, 0, 0, "NID", nullptr, nullptr},      {FT_REAL, 16, 8, 0, 0, "X", nullptr, nullptr},
    {FT_REAL, 16, 24, 0, 0, "Y", "2.5", nullptr},       {FT_INT, 8, 40, 13, 0, "PID", nullptr, nullptr},
    {FT_INT, 8, 48, 0, 0, "TC", "0/1/2/7", nullptr},    {FT_INT, 8, 56, 0, 0, "UNUSED", "9", nullptr},
    {FT_INT_FROM_REAL, 8, 64, 0, 0, "N", "4", nullptr}, {FT_REAL, 8, 72, 0, 0, "-", nullptr, nullptr},
};
constexpr int kFields = 8;

// Lines of every sort: plain, blank, short, over-long, signs, exponents with
// and without E, Fortran D, junk, tabs, commas, parameters, labels, sign apart.
const char* const kLines[] = {
    "  100001    -1325.447079      -51.811102     201       1       5       3     1.0",
    "       1             0.0            -0.0       1       0",
    "",
    "        ",
    "       7",
    "       7        1.5",
    "       7          1.5e3         -2.5E-2       1       2       0     1.5   -3.25  extra text beyond",
    "      +7         +1.5e+3           1.5+3       1       7",
    "      -7          1.5-3             1.5d3       1",
    "       7           .5               5.       1",
    "       7         1e400          1e-400       1",
    "       7            nan             inf       1",
    "       7           0x10             1.2.3       1",
    "       7           - 1.25          -  3.5       1",
    "       7        12345678901234567890123       1",
    " 9999999999999999999  1",
    "       7\t1.5\t2.5",
    "\t7               1.0             2.0       1",
    "7,1.5,2.5,1,2",
    "       7,         1.5",
    "       7            &rp            -&rp     &ip",
    "       7         2.5        3.5         steel       2",
    "     abc             xyz             1.0       1",
    "       7           1.5         2.5      -1      -2      -3      -4      -5",
    "00000007  0000000000001.50  0.00000000000000001",
    "       7  12345678901234.5  0.0000000000000000000001       1",
    "       7          1.5e              e5       1",
    "       7        -        +       1",
};

class NumberCards : public ::testing::Test {
protected:
    struct Decoded {
        int used = 0;
        std::vector<long long> slots;
        int paraUses = 0;
        std::vector<long long> paraData;
    };

    // Each line decoded at slot 2 in a fresh model, with or without the number-card decoder.
    std::vector<Decoded> DecodeAll(bool numberPath, const KEYWORD_CARD* fields, int n, int form) {
        KwdSubsys::SetNumberCardPath(numberPath);
        std::vector<Decoded> out;
        for (const char* line : kLines) {
            modeltest::TempDir dir;
            KwdModel model(1);
            model.SetCurPath(dir.Path());
            KwdSubsys subsys(model.MakeReadContext(), 1, 0);
            subsys.SetLongFormat(form == 2);
            subsys.SetWideIntegers(form == 1);
            std::vector<char> text(line, line + std::strlen(line) + 1);
            long long* mem = subsys.GetDecodeMem();
            Decoded d;
            d.used = subsys.DecodeHarbexCard(n, text.data(), fields, mem + 2, reinterpret_cast<double*>(mem + 2), 2);
            mem = subsys.GetDecodeMem();
            d.slots.assign(mem + 2, mem + 2 + d.used + 1);
            d.paraUses = subsys.GetParaUseCount();
            std::vector<long long> record(256, 0);
            const long long end = subsys.GetParameterData(record.data(), 0);
            d.paraData.assign(record.begin(), record.begin() + end);
            out.push_back(d);
        }
        KwdSubsys::SetNumberCardPath(true);
        return out;
    }

    void ExpectSame(const KEYWORD_CARD* fields, int n, int form) {
        const std::vector<Decoded> fast = DecodeAll(true, fields, n, form);
        const std::vector<Decoded> general = DecodeAll(false, fields, n, form);
        ASSERT_EQ(fast.size(), general.size());
        for (size_t i = 0; i < fast.size(); ++i) {
            SCOPED_TRACE("line \"" + std::string(kLines[i]) + "\" form " + std::to_string(form));
            EXPECT_EQ(fast[i].used, general[i].used);
            EXPECT_EQ(fast[i].slots, general[i].slots);  // bit for bit: reals, blanks and mask alike
            EXPECT_EQ(fast[i].paraUses, general[i].paraUses);
            EXPECT_EQ(fast[i].paraData, general[i].paraData);
        }
    }
};

TEST_F(NumberCards, SameSlotsAsTheGeneralDecoderInEveryColumnForm) {
    for (int form = 0; form <= 2; ++form) {
        ExpectSame(kNumbers, kFields, form);
        ExpectSame(kNumbers, 3, form);  // fewer fields than the layout has
    }
}

TEST_F(NumberCards, SameSlotsWhenBlanksTakeNoDefaults) {
    KwdConfig::m_pInstance->SetBlankAsDef(0);
    ExpectSame(kNumbers, kFields, 0);
    KwdConfig::m_pInstance->SetBlankAsDef(1);
}

TEST_F(NumberCards, ReadsTheUsualLinesItself) {
    // The values the path is there for, checked outright as well.
    modeltest::TempDir dir;
    KwdModel model(1);
    model.SetCurPath(dir.Path());
    KwdSubsys subsys(model.MakeReadContext(), 1, 0);
    std::vector<char> line(100, '\0');
    std::strcpy(line.data(), "  100001    -1325.447079                     201");
    long long* mem = subsys.GetDecodeMem();
    const int used =
        subsys.DecodeHarbexCard(kFields, line.data(), kNumbers, mem + 2, reinterpret_cast<double*>(mem + 2), 2);
    mem = subsys.GetDecodeMem();
    ASSERT_EQ(used, 8);
    EXPECT_EQ(mem[2], 100001);
    EXPECT_EQ(readertest::Real(mem[3]), -1325.447079);
    EXPECT_EQ(readertest::Real(mem[4]), 2.5);  // blank: its default
    EXPECT_EQ(mem[5], 201);
    EXPECT_EQ(mem[6], 0);  // the choice list's first choice
    EXPECT_EQ(mem[8], 4);
    using readertest::Bit;
    EXPECT_EQ(static_cast<unsigned long long>(mem[2 + used]), Bit(2) | Bit(4) | Bit(5) | Bit(6) | Bit(7));
}

// A deck of plain and odd node and shell lines, with parameters, comments,
// duplicates and a zero id: both decoders leave the same model and log.
const char* const kDeck =
    "*KEYWORD\n"
    "*PARAMETER\n"
    "R xo      1.5\n"
    "I pp      7\n"
    "*NODE\n"
    "$#   nid               x               y               z      tc      rc\n"
    "       1             0.0             0.0             0.0       0       0\n"
    "       2             &xo           -1e-3          1.5+2       2       0\n"
    "$ a comment between lines\n"
    "       3            - 1.0            .5             5.\n"
    "       0             1.0\n"
    "       4\t2.0\t3.0\n"
    "5,1.0,2.0,3.0\n"
    "       2             9.0             9.0             9.0\n"
    "       6             abc             1.0             1.0       7       7   extra\n"
    "*ELEMENT_SHELL\n"
    "       1     &pp       1       2       3       4\n"
    "       2       7       2       3       4\n"
    "       3       7       3       4       5       6       1       2       4       5\n"
    "       1       7       1       1       1       1\n"
    "       4       7     1.0       2\n"
    "*END\n";

TEST_F(NumberCards, WholeDeckLoadsAlikeThroughBothDecoders) {
    KwdSubsys::SetNumberCardPath(false);
    std::unique_ptr<TestDeck> general = TestDeck::FromText(kDeck);
    KwdSubsys::SetNumberCardPath(true);
    std::unique_ptr<TestDeck> fast = TestDeck::FromText(kDeck);
    ASSERT_TRUE(general->Loaded());
    ASSERT_TRUE(fast->Loaded());
    EXPECT_EQ(fast->PortableMessages(), general->PortableMessages());
    for (int kind : {170, 134, 1242}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const std::vector<long long> ids = fast->Ids(kind);
        EXPECT_EQ(ids, general->Ids(kind));
        for (long long id : ids) EXPECT_EQ(fast->Record(kind, id), general->Record(kind, id)) << "id " << id;
    }
    EXPECT_FALSE(fast->Ids(kind::Node).empty());
    EXPECT_FALSE(fast->Ids(kind::ShellElem).empty());
}

}  // namespace
