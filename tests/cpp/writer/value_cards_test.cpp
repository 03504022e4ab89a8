// Cards that a field's value chooses: the writer picks the card the reader took,
// so the entity reads back with the same record.
#include <gtest/gtest.h>

#include "schema/kinds.h"
#include "support/reader_test_util.h"
#include "support/writer_test_util.h"

namespace {
using readertest::Real;

// Loads `deck`, writes it, loads the written text; the written text goes to `text`.
std::unique_ptr<TestDeck> RoundTrip(TestDeck& first, std::string* text) {
    // The written file goes into the first deck's own directory under a fixed name, so each call
    // overwrites the previous output.
    const std::string out = first.Dir() + "/out.k";
    // A return of anything but 1 from WriteMerged counts as a failed write; the nullptr is caught
    // by the callers' `again && again->Loaded()` check before anything is dereferenced.
    if (writertest::WriteMerged(first, out) != 1) return nullptr;
    *text = modeltest::ReadFile(out);
    // The second deck is parsed from the same bytes handed back in `text`, so a failing line
    // search and the reread record both describe one written text.
    return TestDeck::FromText(*text);
}

// A bonded sphere's distribution card follows its sphere card: the means for
// IDIST +-2 (MI real), the deviations otherwise (ISD integer).
TEST(WriterValueCards, DiscreteSphereDistributionCardByIdist) {
    // In each sphere card the seventh field is the value the distribution card depends on (2, -2,
    // 1, blank) and the eighth names the partner; 104 has neither, so it has no second card.
    const std::string deck =
        "*KEYWORD\n"
        "*ELEMENT_DISCRETE_SPHERE\n"
        "       101         5    0.0042    2.1E-7      0.25                   2       102\n"
        "                                  0.0041     2.E-7      0.24\n"
        "       102         5    0.0042    2.1E-7      0.25                  -2       101\n"
        "                                  0.0043    2.2E-7      0.26\n"
        "       103         5    0.0042    2.1E-7      0.25                   1       104\n"
        "                                  0.0002         3      0.01\n"
        "       104         5    0.0042    2.1E-7      0.25\n"
        "*END\n";
    auto first = TestDeck::FromText(deck);
    ASSERT_TRUE(first->Loaded());
    // Ids come back in read order; the log is printed only if the ids differ, to show what the
    // reader rejected.
    ASSERT_EQ(first->Ids(kind::DiscreteSphereElem), (std::vector<long long>{101, 102, 103, 104})) << first->Log();
    // Expected values of each sphere's second card; only one of inertia and isd is checked per
    // case.
    struct Case {
        long long id;
        double mean;     // MM or MSD
        double inertia;  // MI, real
        long long isd;   // ISD, integer (IDIST 1)
        double radius;   // MR or RSD
    };
    // For 103 the inertia of 0.0 is never compared, because its nonzero isd takes the integer
    // branch below.
    const Case cases[] = {
        {101, 0.0041, 2.0e-7, 0, 0.24},
        {102, 0.0043, 2.2e-7, 0, 0.26},
        {103, 0.0002, 0.0, 3, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // In this record layout slots 14 to 16 hold the second card's fourth to sixth fields, so
        // at least 18 slots must be present before they are indexed.
        const std::vector<long long> r = first->Record(kind::DiscreteSphereElem, c.id);
        ASSERT_GE(r.size(), 18u);
        EXPECT_DOUBLE_EQ(Real(r[14]), c.mean);
        // Slot 15 holds a raw integer when the distribution card carries ISD, but an encoded real
        // (decoded with Real) when it carries MI.
        if (c.isd)
            EXPECT_EQ(r[15], c.isd);
        else
            EXPECT_DOUBLE_EQ(Real(r[15]), c.inertia);
        EXPECT_DOUBLE_EQ(Real(r[16]), c.radius);
    }
    // Eleven slots against at least eighteen above: without a distribution value the record
    // carries no second-card slots at all.
    EXPECT_EQ(first->Record(kind::DiscreteSphereElem, 104).size(), 11u);  // IDIST 0: no second card

    std::string text;
    auto again = RoundTrip(*first, &text);
    ASSERT_TRUE(again && again->Loaded());
    // 2.E-7 is written as 2.00000E-7, which fills all ten columns, so it abuts 0.0041 with no
    // blank between them.
    EXPECT_NE(text.find("\n                                  0.00412.00000E-7      0.24\n"), std::string::npos) << text;
    // 0.0002 is written in exponent form (2.00000E-4) in columns 31 to 40, while ISD 3 stays an
    // integer, which shows the writer chose the deviation layout for 103.
    EXPECT_NE(text.find("\n                              2.00000E-4         3      0.01\n"), std::string::npos) << text;
    // Sphere 104 is checked too, so writing must not invent a second card where none was read.
    for (long long id : {101, 102, 103, 104}) {
        const std::vector<long long> a = first->Record(kind::DiscreteSphereElem, id),
                                     b = again->Record(kind::DiscreteSphereElem, id);
        ASSERT_EQ(a.size(), b.size()) << id;
        // Slots 0 and 1 are left out of the comparison; every slot from 2 on must match after the
        // round trip.
        EXPECT_EQ(std::vector<long long>(a.begin() + 2, a.end()), std::vector<long long>(b.begin() + 2, b.end())) << id;
    }
}

// Decks whose cards their reader takes by values of an earlier card, or as a fixed
// list where the layout tables name a repeat: each entity reads back the same, and
// the written deck holds the lines given.
TEST(WriterValueCards, CardsChosenByTheReaderAreTheCardsWritten) {
    // One deck fragment per case: the kind to count, how many entities it must hold, and lines the
    // written text must contain.
    struct Case {
        const char* name;
        int kind;
        long long entities;
        std::string deck;
        // Each line is matched as a whole line; an entry can span several lines by embedding
        // newlines, as the "\n*END" and blank-line cases do.
        std::vector<std::string> lines;  // lines the written deck holds
    };
    // In these cases the card written depends on a value: the third hbond field (1 or 2) decides
    // whether the parameter card is present, and a negative last field on the surface-coupling
    // card adds the wear card. The comma-form "&-0.00012345,0" comes back as "&-1.2345E-4,0", and
    // a pair read without an & card gets one written as "&      0.0         0".
    const Case cases[] = {
        {"hbond without its parameter card",
         kind::DefineDe,
         1,
         "*DEFINE_DE_HBOND\n"
         "        12         1         1         3\n"
         "        40         1                   7\n",
         {"        40         1                   7"}},
        {"hbond with its parameter card",
         kind::DefineDe,
         1,
         "*DEFINE_DE_HBOND\n"
         "        12         1         2         3\n"
         "       1.0       0.9      25.0      30.0       0.2       0.0       1.0         1\n"
         "        40         1                   7\n",
         {"       1.0       0.9      25.0      30.0       0.2       0.0       1.0         1",
          "        40         1                   7"}},
        {"one-step forming, two cards per entity",
         kind::DefineForming,
         2,
         "*DEFINE_FORMING_ONESTEP_MASTER\n"
         "         1       100        10         0         0         5        20         1\n"
         "       2.5         1      0.01         2      50.0       0.8         3         4\n"
         "         2       101        10         0         0         5        20         0\n"
         "       3.5        -1      0.02         1      40.0       0.6         1         1\n",
         {"       2.5         1      0.01         2      50.0       0.8         3         4"}},
        {"generalized shell, its card list once",
         kind::DefineElementDeathTime,
         1,
         "*DEFINE_ELEMENT_GENERALIZED_SHELL\n"
         "       201         1         4         0         0\n"
         "                 2.0\n"
         "                0.25               -0.25               -0.25\n"
         "                0.25                0.25               -0.25\n"
         "                0.25                0.25                0.25\n",
         {"                0.25                0.25                0.25"}},
        {"adaptive definitions with and without their id card",
         kind::DefineAdaptive,
         3,
         "*DEFINE_ADAPTIVE_SOLID_TO_SPH_ID\n"
         "        31converted web\n"
         "        10         1         2        20        21         0         0       1.0\n"
         "*DEFINE_ADAPTIVE_SOLID_TO_SPH\n"
         "        11         1         3        22        23         0         0       1.0\n"
         "*DEFINE_SPH_DE_COUPLING\n"
         "         5         6         1         1       1.0       0.1         0\n"
         "         7         8         1         1       2.0       0.2         0\n",
         {"*DEFINE_ADAPTIVE_SOLID_TO_SPH_ID", "        31converted web", "*DEFINE_ADAPTIVE_SOLID_TO_SPH",
          "         7         8         1         1       2.0       0.2         0"}},
        {"particle coupling pairs, the second card marked",
         kind::DefineSph,
         1,
         "*DEFINE_SPH_TO_SPH_COUPLING\n"
         "         1         2         1         1         0         0       1.0       1.5\n"
         "&      0.3         1\n"
         "         3         4         1         1         0         0       1.0       1.5\n"
         "         5         6         1         1         0         0       2.0       1.5\n"
         "&-0.00012345,0\n"
         "         7         8         1         1         0         0       1.0       1.5\n",
         {"&      0.3         1", "&      0.0         0", "&-1.2345E-4,0",
          "         7         8         1         1         0         0       1.0       1.5\n*END"}},
        {"compact table, its history card and points",
         kind::DefineCurve,
         1,
         "*DEFINE_TABLE_COMPACT_TITLE\n"
         "yield by strain rate and temperature\n"
         "       100         2         0         1         0         0\n"
         "                   3         4\n"
         "       0.0       0.0     100.0\n"
         "       1.0       0.5     200.0\n",
         {"*DEFINE_TABLE_COMPACT_TITLE", "yield by strain rate and temperature", "       1.0       0.5     200.0"}},
        {"compact table of nine variables, two cards a point",
         kind::DefineCurve,
         1,
         "*DEFINE_TABLE_COMPACT\n"
         "       200         9         0         0         1         0\n"
         "                   1         0         1         0         1         0         1\n"
         "                   0         1\n"
         "       0.0       1.0       2.0       3.0       4.0       5.0       6.0       7.0\n"
         "                 8.0       9.0\n"
         "       1.0      1.25       2.5       3.5       4.5       5.5       6.5       7.5\n"
         "                 8.5       9.5\n",
         {"*DEFINE_TABLE_COMPACT", "                 8.5       9.5"}},
        {"one-step forming control, a blank line for each card without fields",
         kind::Control,
         1,
         "*CONTROL_FORMING_ONESTEP\n"
         "         6         0         1       0.5         0         0       0.0         1\n"
         "formed_part.k\n"
         "\n"
         "\n",
         {"formed_part.k\n\n"}},
        {"surface coupling, the wear card only for a negative WEARC",
         kind::DefineDe,
         2,
         "*DEFINE_DE_TO_SURFACE_COUPLING\n"
         "        10        20         1         1         0\n"
         "       0.3       0.2       0.1       100         0         0         0       0.0\n"
         "       1.0       1.0                             0         0       0.0     1.E20\n"
         "*DEFINE_DE_TO_SURFACE_COUPLING\n"
         "        11        21         1         1         0\n"
         "       0.3       0.2       0.1       100         0         0         0      -1.0\n"
         "     0.001       2.0       3.0       0.0       0.0       0.0       0.0       0.0\n"
         "       0.5       1.0                             0         0       0.0     1.E20\n",
         {"     0.001       2.0       3.0       0.0       0.0       0.0       0.0       0.0"}},
        {"component file name followed by its format",
         kind::Interface_1032,
         1,
         "*INTERFACE_COMPONENT_FILE_ID\n"
         "         5Left door\n"
         "motion.bin                                                                     2\n",
         {"motion.bin                                                                     2"}},
    };
    // Each case loads, writes and rereads its own deck, so a failure names only its case through
    // SCOPED_TRACE.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fragments omit *KEYWORD and *END; both are added here so every deck is complete.
        auto first = TestDeck::FromText("*KEYWORD\n" + c.deck + "*END\n");
        ASSERT_TRUE(first->Loaded());
        // The count is checked before writing so that a reader failure is reported with its log
        // rather than as a writer difference.
        ASSERT_EQ(first->Count(c.kind), c.entities) << first->Log();
        std::string text;
        auto again = RoundTrip(*first, &text);
        ASSERT_TRUE(again && again->Loaded());
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << "\n" << text;
        // The reread count must equal the count read first; an extra or missing card would split
        // or merge entities.
        ASSERT_EQ(again->Count(c.kind), c.entities) << text;
        for (long long i = 1; i <= c.entities; ++i) {
            // Entities are paired by position in Ids order rather than by id, so the writer must
            // keep the read order as well as the values.
            const long long a = first->Ids(c.kind)[i - 1], b = again->Ids(c.kind)[i - 1];
            const std::vector<long long> ra = first->Record(c.kind, a), rb = again->Record(c.kind, b);
            // Sizes are compared first; a different size means a card was added or dropped, and
            // the slot comparison would not be meaningful.
            ASSERT_EQ(ra.size(), rb.size()) << i << "\n" << text;
            // As in the sphere test, slots 0 and 1 are not compared; the rest of each record must
            // be identical.
            EXPECT_EQ(std::vector<long long>(ra.begin() + 2, ra.end()),
                      std::vector<long long>(rb.begin() + 2, rb.end()))
                << i << "\n"
                << text;
        }
    }
}

}  // namespace
