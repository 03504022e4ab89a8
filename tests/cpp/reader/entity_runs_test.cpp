// Node and shell lines stored in runs against one by one: the same ids,
// records, comments, stray lines, input order, log and written deck, with
// duplicates, zero ids, comments between lines, parameters, boundary codes
// and an include with id offsets among the lines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "schema/kinds.h"
#include "support/include_test_util.h"

namespace {

// One deck covering each case: nodes with a parameter field, node 5 with boundary codes, duplicate
// ids 2 and 1, zero ids, comments between lines, and part.k included with node and element id
// offsets 1000 and 2000.
const std::map<std::string, std::string> kFiles = {
    {"main.k",
     "*KEYWORD\n"
     "*PARAMETER\n"
     "R xo      1.5\n"
     "I pp      7\n"
     "*NODE\n"
     "$ before the first node\n"
     "       1             0.0             0.0             0.0\n"
     "       2             1.0             0.0             0.0\n"
     "       3             &xo             0.0             0.0\n"
     "       4             1.0             1.0             0.0\n"
     "$ between two nodes\n"
     "       5             2.0             1.0             0.0       2       3\n"
     "       6             2.0             2.0             0.0\n"
     "       2             9.0             9.0             9.0\n"
     "       0             1.0\n"
     "       7             3.0             3.0             3.0\n"
     "      -9             3.0             3.0             3.0\n"
     "*ELEMENT_SHELL\n"
     "       1       1       1       2       3       4\n"
     "       2     &pp       2       3       4\n"
     "$ between two shells\n"
     "       3       1       3       4       5       6\n"
     "       1       1       4       5       6       7\n"
     "       0       1       4       5       6       7\n"
     "       4       1       5       6       7\n"
     "       5       1       5       6       7       1       2       3       4       5\n"
     "*INCLUDE_TRANSFORM\n"
     "part.k\n"
     "      1000      2000        10        20        30        40        50\n"
     "         7\n"
     "       1.0       1.0       1.0       1.0         0\n"
     "         0\n"
     "*NODE\n"
     "       8             0.0             0.0             1.0\n"
     "    1002             5.0             5.0             5.0\n"
     "*END\n"},
    {"part.k",
     "*KEYWORD\n"
     "*NODE\n"
     "       1       0.0       0.0       0.0\n"
     "       2       1.0       0.0       0.0\n"
     "$ in the included file\n"
     "       3       1.0       1.0       0.0\n"
     "       4       0.0       1.0       0.0\n"
     "*ELEMENT_SHELL\n"
     "       1       1       1       2       3       4\n"
     "       2       1       2       3       4\n"
     "*END\n"},
};

// Every kind compared between the two loads, including comments, stray lines and input order.
constexpr int kKinds[] = {kind::Node,  kind::ShellElem,        kind::Bcode,     kind::Comment,
                          kind::Title, kind::UndefinedKeyword, kind::InputOrder};

// SetEntityRuns is a setting of the class, not of one deck, so it is set back to true once the
// load is done.
std::unique_ptr<TestDeck> Load(bool runs) {
    KwdSubsys::SetEntityRuns(runs);
    std::unique_ptr<TestDeck> d = TestDeck::FromFiles(kFiles);
    // Without this reset, later loads would keep the mode chosen by the last call.
    KwdSubsys::SetEntityRuns(true);
    return d;
}

// Writes the loaded model to written.k in the deck folder and returns the text, or "write failed"
// when WriteModel does not return 1.
std::string Written(TestDeck& deck) {
    const std::string path = deck.Dir() + "/written.k";
    deck.Model().GetSubsystems().front()->SetOutFn(path.c_str());
    if (deck.Model().WriteModel(KWD_OUT_NORMAL, nullptr, 0) != 1) return "write failed";
    return modeltest::ReadFile(path);
}

// The same files are loaded once line by line and once in runs, and then compared.
TEST(EntityRuns, ModelLogAndWrittenDeckAsWhenStoredOneByOne) {
    std::unique_ptr<TestDeck> single = Load(false);
    std::unique_ptr<TestDeck> runs = Load(true);
    ASSERT_TRUE(single->Loaded()) << single->Log();
    ASSERT_TRUE(runs->Loaded()) << runs->Log();
    // For each kind, the id lists must be equal, and then each record of each id.
    for (int kind : kKinds) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const std::vector<long long> ids = runs->Ids(kind);
        EXPECT_EQ(ids, single->Ids(kind));
        for (long long id : ids) EXPECT_EQ(runs->Record(kind, id), single->Record(kind, id)) << "id " << id;
    }
    // Input-order entries are compared field by field: kind, id, count and subsystem.
    const auto& a = runs->Model().GetExactInputOrder();
    const auto& b = single->Model().GetExactInputOrder();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        EXPECT_EQ(a[i].id, b[i].id) << i;
        EXPECT_EQ(a[i].count, b[i].count) << i;
        EXPECT_EQ(a[i].subsystemId, b[i].subsystemId) << i;
    }
    // The log lines must be the same in both modes.
    EXPECT_EQ(runs->PortableMessages(), single->PortableMessages());
    const std::string written = Written(*runs);
    EXPECT_EQ(written, Written(*single));

    // What the deck is there to show, outright.
    EXPECT_EQ(runs->Ids(kind::Node), (std::vector<long long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1001, 1002, 1003, 1004}));
    EXPECT_EQ(runs->Ids(kind::ShellElem), (std::vector<long long>{1, 2, 3, 4, 5, 2001, 2002}));
    // Comments between two lines survive the write.
    EXPECT_NE(written.find("$ between two nodes"), std::string::npos);
    EXPECT_NE(written.find("$ between two shells"), std::string::npos);
}

}  // namespace
