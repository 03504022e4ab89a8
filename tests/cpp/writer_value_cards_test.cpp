// Cards that a field's value chooses: the writer picks the card the reader took,
// so the entity reads back with the same record.
#include <gtest/gtest.h>

#include "reader_test_util.h"
#include "writer_test_util.h"

namespace {

using readertest::LoadedDeck;
using readertest::Real;

// Loads `deck`, writes it, loads the written text; the written text goes to `text`.
std::unique_ptr<LoadedDeck> RoundTrip(LoadedDeck& first, std::string* text) {
    const std::string out = first.Dir() + "/out.k";
    if (writertest::WriteMerged(first, out) != 1) return nullptr;
    *text = modeltest::ReadFile(out);
    return LoadedDeck::FromText(*text);
}

// A bonded sphere's distribution card follows its sphere card: the means for
// IDIST +-2 (MI real), the deviations otherwise (ISD integer).
TEST(WriterValueCards, DiscreteSphereDistributionCardByIdist) {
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
    auto first = LoadedDeck::FromText(deck);
    ASSERT_TRUE(first->Loaded());
    ASSERT_EQ(first->Ids(148), (std::vector<long long>{101, 102, 103, 104})) << first->Log();
    struct Case {
        long long id;
        double mean;      // MM or MSD
        double inertia;   // MI, real
        long long isd;    // ISD, integer (IDIST 1)
        double radius;    // MR or RSD
    };
    const Case cases[] = {
        {101, 0.0041, 2.0e-7, 0, 0.24},
        {102, 0.0043, 2.2e-7, 0, 0.26},
        {103, 0.0002, 0.0, 3, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::vector<long long> r = first->Record(148, c.id);
        ASSERT_GE(r.size(), 18u);
        EXPECT_DOUBLE_EQ(Real(r[14]), c.mean);
        if (c.isd) EXPECT_EQ(r[15], c.isd);
        else EXPECT_DOUBLE_EQ(Real(r[15]), c.inertia);
        EXPECT_DOUBLE_EQ(Real(r[16]), c.radius);
    }
    EXPECT_EQ(first->Record(148, 104).size(), 11u);  // IDIST 0: no second card

    std::string text;
    auto again = RoundTrip(*first, &text);
    ASSERT_TRUE(again && again->Loaded());
    EXPECT_NE(text.find("\n                                  0.00412.00000E-7      0.24\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\n                              2.00000E-4         3      0.01\n"), std::string::npos)
        << text;
    for (long long id : {101, 102, 103, 104}) {
        const std::vector<long long> a = first->Record(148, id), b = again->Record(148, id);
        ASSERT_EQ(a.size(), b.size()) << id;
        EXPECT_EQ(std::vector<long long>(a.begin() + 2, a.end()), std::vector<long long>(b.begin() + 2, b.end()))
            << id;
    }
}

}  // namespace
