// *DEFINE_TABLE_MATRIX: values read from the data file the card names,
// found like an include file and read only when it is a regular file; a
// last value without a line end counts; NROW and NCOL are checked before
// anything is sized from them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "support/setdefine_test_util.h"

using sdtest::CardSlots;
using sdtest::Real;
using sdtest::Text;

namespace {

// Matrix records are looked up under the curve kind, by the id 7 that MatrixDeck writes on card 1.
constexpr int kCurve = kind::DefineCurve;
// Logged when the number of values read from the file differs from NROW*NCOL; the tests check both
// that it appears and that it does not.
const char kCountMessage[] = "Error - The number of values found in the file does not match NROW*NCOL !!";

// Builds a deck whose card 1 is id 7 right-aligned in ten columns with the file name straight
// after it from column 11, and whose card 2 holds NROW and NCOL, each right-aligned in ten
// columns. For example, nrow "2" becomes nine blanks then "2"; a string of ten or more characters
// is put in unpadded.
std::string MatrixDeck(const std::string& file, const std::string& nrow, const std::string& ncol) {
    auto field = [](const std::string& v) { return std::string(v.size() < 10 ? 10 - v.size() : 0, ' ') + v; };
    return "*KEYWORD\n*DEFINE_TABLE_MATRIX\n" + field("7") + file + "\n" + field(nrow) + field(ncol) + "\n*END\n";
}

// Number of record slots in front of the first matrix value: two leading slots, then the slots of
// each of the two cards plus one more slot for each card.
const long long kValues = 2 + CardSlots(de_table_matrix1, 2) + 1 + CardSlots(de_table_matrix2, 8) + 1;

// Collects the matrix values of a record: every slot from kValues up to, but not including, the
// last slot, which the first test shows to be 0.
std::vector<double> Values(const std::vector<long long>& rec) {
    std::vector<double> v;
    for (size_t s = static_cast<size_t>(kValues); s + 1 < rec.size(); ++s) v.push_back(Real(rec[s]));
    return v;
}

TEST(TableMatrix, FileWithLineEndsGivesItsValues) {
    auto d = TestDeck::FromText(MatrixDeck("matrix.txt", "2", "3"), "deck.k", {{"matrix.txt", "1,2,3\n4,5,6\n"}});
    const std::vector<long long> rec = d->Record(kCurve, 7);
    // For a 2 by 3 matrix, the record is the slots in front of the values, then six values, then
    // the closing slot.
    ASSERT_EQ(rec.size(), static_cast<size_t>(kValues + 6 + 1));
    EXPECT_EQ(Values(rec), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rec.back(), 0);
    // The file name is kept as text starting at slot 3, spread over 2 slots.
    EXPECT_EQ(Text(rec, 3, 2), "matrix.txt");
    EXPECT_FALSE(d->HasMessage(kCountMessage));
}

TEST(TableMatrix, CommaSeparatedCardNamesItsFileAfterTheComma) {
    // The free-format card 1 gives the id before the comma and the file name after it.
    auto d = TestDeck::FromText("*KEYWORD\n*DEFINE_TABLE_MATRIX\n7,matrix.txt\n1,2\n*END\n", "deck.k",
                                {{"matrix.txt", "5,6\n"}});
    EXPECT_EQ(Values(d->Record(kCurve, 7)), (std::vector<double>{5, 6}));
    EXPECT_FALSE(d->HasMessage(kCountMessage));
}

TEST(TableMatrix, LastValueWithoutLineEndCounts) {
    // The file ends on 6.5 with no newline, and that value is still stored.
    auto d = TestDeck::FromText(MatrixDeck("matrix.txt", "2", "3"), "deck.k", {{"matrix.txt", "1,2,3\n4,5,6.5"}});
    EXPECT_EQ(Values(d->Record(kCurve, 7)), (std::vector<double>{1, 2, 3, 4, 5, 6.5}));
    EXPECT_FALSE(d->HasMessage(kCountMessage));
}

TEST(TableMatrix, ShortFileIsStoredWithTheCountMessage) {
    // Only 3 of the 6 values are in the file: the three are stored and the count message is
    // logged.
    auto d = TestDeck::FromText(MatrixDeck("matrix.txt", "2", "3"), "deck.k", {{"matrix.txt", "1,2,3\n"}});
    EXPECT_EQ(Values(d->Record(kCurve, 7)), (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(d->HasMessage(kCountMessage));
}

TEST(TableMatrix, ValuesBeyondNrowTimesNcolAreLeft) {
    // NROW*NCOL is 2, so only 1 and 2 are taken; 3 and 4 are left, and no count message is logged
    // because exactly two values were read.
    auto d = TestDeck::FromText(MatrixDeck("matrix.txt", "1", "2"), "deck.k", {{"matrix.txt", "1,2,3\n4\n"}});
    EXPECT_EQ(Values(d->Record(kCurve, 7)), (std::vector<double>{1, 2}));
    EXPECT_FALSE(d->HasMessage(kCountMessage));
}

TEST(TableMatrix, MissingFileStoresNothing) {
    // The leading blanks are not part of the name that is looked up: the message names
    // "missing.txt".
    auto d = TestDeck::FromText(MatrixDeck("  missing.txt", "2", "3"));
    EXPECT_TRUE(d->Record(kCurve, 7).empty());
    EXPECT_TRUE(d->HasMessage("Error - Cannot find *DEFINE_TABLE_MATRIX file: missing.txt"));
}

TEST(TableMatrix, OnlyRegularFilesAreRead) {
    // A folder and a FIFO named as data files are not opened for their data: no load can hang on one.
    auto d = TestDeck::Empty();
    // A directory is made in the deck's folder and then named as the data file.
    mkdir(d->File("adir").c_str(), 0700);
    d->Write({{"deck.k", MatrixDeck("adir", "1", "1")}});
    d->Load("deck.k");
    EXPECT_TRUE(d->Record(kCurve, 7).empty());
    EXPECT_TRUE(d->HasMessage("Error - Cannot find *DEFINE_TABLE_MATRIX file: adir"));

    auto f = TestDeck::Empty();
    mkfifo(f->File("pipe").c_str(), 0600);
    f->Write({{"deck.k", MatrixDeck("pipe", "1", "1")}});
    f->Load("deck.k");
    EXPECT_TRUE(f->Record(kCurve, 7).empty());
    EXPECT_TRUE(f->HasMessage("Error - Cannot find *DEFINE_TABLE_MATRIX file: pipe"));
}

TEST(TableMatrix, CountsAreCheckedBeforeAnythingIsSized) {
    // Counts far beyond the file: the record holds what the file holds.
    auto big =
        TestDeck::FromText(MatrixDeck("matrix.txt", "1000000", "1000000"), "deck.k", {{"matrix.txt", "1,2,3\n"}});
    // NROW*NCOL asks for 10^12 values and the file holds three: the record is sized by what was
    // read, not by the counts.
    EXPECT_EQ(Values(big->Record(kCurve, 7)), (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(big->HasMessage(kCountMessage));

    // Counts that cannot hold: reported, the file is not read, the cards are kept.
    struct Case {
        const char* nrow;
        const char* ncol;
    };
    // Negative, zero, and 4000000000 by 4000000000, whose product of 1.6e19 is beyond the signed
    // 64-bit range of about 9.2e18.
    const Case cases[] = {{"-2", "3"}, {"0", "3"}, {"3", "-1"}, {"4000000000", "4000000000"}};
    for (const Case& c : cases) {
        auto d = TestDeck::FromText(MatrixDeck("matrix.txt", c.nrow, c.ncol), "deck.k", {{"matrix.txt", "1,2,3\n"}});
        const std::vector<long long> rec = d->Record(kCurve, 7);
        // kValues+1 slots: both cards are kept, with no values, followed by the closing slot.
        EXPECT_EQ(rec.size(), static_cast<size_t>(kValues + 1)) << c.nrow << " x " << c.ncol;
        EXPECT_TRUE(d->HasMessage("Warning - Wrong data DEFINE_TABLE_MATRIX")) << c.nrow << " x " << c.ncol;
        EXPECT_FALSE(d->HasMessage(kCountMessage));
    }
}

TEST(TableMatrix, MissingCardsOpenNoFile) {
    // Only card 1 is given before *END; the NROW/NCOL card is missing, so the data file is never
    // opened.
    auto d = TestDeck::FromText("*KEYWORD\n*DEFINE_TABLE_MATRIX\n         7matrix.txt\n*END\n", "deck.k",
                                {{"matrix.txt", "1\n"}});
    EXPECT_TRUE(d->Record(kCurve, 7).empty());
    EXPECT_TRUE(d->HasMessage("Warning - Missing data in Keyword - *DEFINE_TABLE_MATRIX"));
    EXPECT_FALSE(d->HasMessage(kCountMessage));
}

TEST(TableMatrix, DataFileFoundInAnIncludePathFolder) {
    // substr(9) drops the leading "*KEYWORD\n" of MatrixDeck, so *INCLUDE_PATH and the matrix
    // keyword share one *KEYWORD; the data file exists only under data/.
    const std::string deck = "*KEYWORD\n*INCLUDE_PATH\ndata\n" + MatrixDeck("matrix.txt", "1", "2").substr(9);
    auto d = TestDeck::FromText(deck, "deck.k", {{"data/matrix.txt", "8,9\n"}});
    EXPECT_EQ(Values(d->Record(kCurve, 7)), (std::vector<double>{8, 9}));
}

}  // namespace
