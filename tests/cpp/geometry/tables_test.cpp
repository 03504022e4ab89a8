// Part-id table, element-type conflicts and the node, part and element tables built at the
// end of a load.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "schema/kinds.h"
#include "support/reader_test_util.h"

using decktest::FieldSlots;

namespace {

// Eight nodes of a unit cube, ids 1..8, and four more at 101..104.
const char* kNodes =
    "*NODE\n"
    "1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n8,0,1,1\n"
    "101,5,0,0\n102,6,0,0\n103,6,1,0\n104,5,1,0\n";

// Puts body between the header with the twelve nodes and *END.
std::string Deck(const std::string& body) { return std::string("*KEYWORD\n") + kNodes + body + "*END\n"; }

// The title card first, then one line with the id, section and material.
std::string PartCard(long long id, const char* title, long long secid = 0, long long mid = 0) {
    return "*PART\n" + std::string(title) + "\n" + std::to_string(id) + "," + std::to_string(secid) + "," +
           std::to_string(mid) + "\n";
}

// Log lines of the model so far, time stamps dropped.
std::vector<std::string> LogLines(KwdModel& m) {
    std::vector<std::string> out;
    for (const std::string& f : m.GetLogFiles())
        for (const std::string& line : modeltest::SplitLines(modeltest::ReadFile(f))) {
            // Everything up to and including the "   :" marker is dropped; a line without the
            // marker is kept whole.
            const size_t at = line.find("   :");
            out.push_back(at == std::string::npos ? line : line.substr(at + 4));
        }
    return out;
}

long long CountOf(const std::vector<std::string>& lines, const std::string& text) {
    return std::count(lines.begin(), lines.end(), text);
}

// Parts are numbered from 1 internally and stored at p-1. For a missing part p is 0, so at()
// throws after the failed expectation.
const KwdPartRow& PartRow(KwdModel& m, long long id) {
    const long long p = m.ExternToIntern(id, kind::Part);
    EXPECT_GE(p, 1) << "part " << id;
    return m.GetGeomTables().parts.at(static_cast<size_t>(p) - 1);
}

TEST(GeometryTables, ElementsNamingMissingPartsGetParts) {
    auto d =
        TestDeck::FromText(Deck("*ELEMENT_SHELL\n1,7,1,2,3,4\n2,7,5,6,7,8\n"
                                "*ELEMENT_BEAM\n3,9,1,2\n"));
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    // Both parts named by elements are made, though no *PART defines them.
    EXPECT_EQ(d->Ids(kind::Part), (std::vector<long long>{7, 9}));
    for (long long id : {7LL, 9LL}) {
        const KwdPartRow& row = PartRow(m, id);
        EXPECT_STREQ(row.heading, "auto created");
        EXPECT_EQ(row.id, id);
    }
    // The created record: plain *PART, title, id; nothing else.
    const std::vector<long long> rec = d->Record(kind::Part, 9);
    const FieldSlots part(kind::Part);
    // A made part is stored as a full 32-slot record, like one read from text.
    ASSERT_EQ(rec.size(), 32u);
    // The low 11 bits of the first slot identify the record as plain *PART.
    EXPECT_EQ(rec[0] & 0x7FF, 1);
    EXPECT_EQ(readertest::Text(rec, part["TITLE"], 21), "auto created");
    EXPECT_EQ(rec[part["PID"]], 9);
    EXPECT_EQ(rec[part["SECID"]], 0);
    // The beam kind is scanned first, so part 9 was stored first.
    const KindManager* km = m.GetKindManager(kind::Part);
    // Parts are stored in the order the element kinds are scanned, not in id order.
    EXPECT_LT(km->GetKwdPosOffInDBFileByID(9), km->GetKwdPosOffInDBFileByID(7));

    const KwdGeomTables& g = m.GetGeomTables();
    ASSERT_EQ(g.shells.size(), 2u);
    EXPECT_EQ(g.shells[0].mat, m.ExternToIntern(7, kind::Part));
    EXPECT_EQ(g.beams[0].mat, m.ExternToIntern(9, kind::Part));
    // Internal element numbers are listed in descending order.
    EXPECT_EQ(PartRow(m, 7).elements, (std::vector<int>{2, 1}));  // descending
    EXPECT_EQ(PartRow(m, 7).elementType, KWD_ET_SHELL);
    // 1 means the part holds that type; -1 means another type, and id 0 always gives -1.
    EXPECT_EQ(m.Entutility_CheckPartID(7, KWD_ET_SHELL), 1);
    EXPECT_EQ(m.Entutility_CheckPartID(7, KWD_ET_BEAM), -1);
    EXPECT_EQ(m.Entutility_CheckPartID(0, KWD_ET_SHELL), -1);
    // Part 8 does not exist: 0.
    EXPECT_EQ(m.Entutility_CheckPartID(8, KWD_ET_SHELL), 0);
}

TEST(GeometryTables, PartHoldingBeamsAndShellsIsSplit) {
    auto d = TestDeck::FromText(Deck(PartCard(10, "mixed") + PartCard(20, "plates") +
                                     "*ELEMENT_SHELL\n1,10,1,2,3,4\n2,10,5,6,7,8\n3,20,1,2,6,5\n"
                                     "*ELEMENT_BEAM\n4,10,1,2\n5,10,2,3\n"));
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    // Beams are read first and keep part 10; the shells go to part 21 (largest id + 1).
    EXPECT_EQ(d->Ids(kind::Part), (std::vector<long long>{10, 20, 21}));
    const std::vector<std::string> log = LogLines(m);
    // Exactly one log line reports the split.
    EXPECT_EQ(CountOf(log, "Part 21 created for part 10 due to element type conflict"), 1);
    const KwdGeomTables& g = m.GetGeomTables();
    const int p10 = static_cast<int>(m.ExternToIntern(10, kind::Part));
    const int p21 = static_cast<int>(m.ExternToIntern(21, kind::Part));
    EXPECT_EQ(g.beams[0].mat, p10);
    EXPECT_EQ(g.beams[1].mat, p10);
    EXPECT_EQ(g.shells[0].mat, p21);
    EXPECT_EQ(g.shells[1].mat, p21);
    EXPECT_EQ(g.shells[2].mat, static_cast<int>(m.ExternToIntern(20, kind::Part)));
    EXPECT_EQ(PartRow(m, 10).elements, (std::vector<int>{2, 1}));
    EXPECT_EQ(PartRow(m, 10).elementType, KWD_ET_BEAM);
    EXPECT_EQ(PartRow(m, 21).elements, (std::vector<int>{2, 1}));
    EXPECT_EQ(PartRow(m, 21).elementType, KWD_ET_SHELL);
    EXPECT_STREQ(PartRow(m, 21).heading, "auto created");
    // The stored shells keep the part they were read with.
    EXPECT_EQ(d->Record(kind::ShellElem, 1)[3], 10);

    // A rebuild (as after an edit) finds part 21 again instead of making another one.
    m.BuildGeometryTables();
    EXPECT_EQ(d->Ids(kind::Part), (std::vector<long long>{10, 20, 21}));
    EXPECT_EQ(CountOf(LogLines(m), "Part 21 created for part 10 due to element type conflict"), 1);
    EXPECT_EQ(m.GetGeomTables().shells[0].mat, p21);
    EXPECT_EQ(PartRow(m, 21).elements, (std::vector<int>{2, 1}));
}

TEST(GeometryTables, ThirdFamilyJoinsOneOverflowPart) {
    auto d = TestDeck::FromText(Deck(PartCard(1, "a") + PartCard(2, "b") +
                                     "*ELEMENT_BEAM\n1,1,1,2\n2,2,1,2\n"
                                     "*ELEMENT_SHELL\n3,1,1,2,3,4\n4,2,1,2,3,4\n"
                                     "*ELEMENT_SOLID\n5,1,1,2,3,4,5,6,7,8\n6,2,1,2,3,4,5,6,7,8\n"));
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    // 3: shells of 1, 4: shells of 2, 5: the solids of both.
    EXPECT_EQ(d->Ids(kind::Part), (std::vector<long long>{1, 2, 3, 4, 5}));
    const KwdGeomTables& g = m.GetGeomTables();
    EXPECT_EQ(g.solids[0].mat, 5);
    EXPECT_EQ(g.solids[1].mat, 5);
    EXPECT_EQ(PartRow(m, 5).elements, (std::vector<int>{2, 1}));
    const std::vector<std::string> log = LogLines(m);
    EXPECT_EQ(CountOf(log, "Part 5 created for part 1 due to element type conflict"), 1);
    EXPECT_EQ(CountOf(log, "Part 6 created for part 2 due to element type conflict"), 0);
}

TEST(GeometryTables, NodeNumbersAndConnectivity) {
    auto d = TestDeck::FromText(Deck(PartCard(1, "shells") + PartCard(2, "solids") + PartCard(3, "beams") +
                                     PartCard(4, "thick") + PartCard(5, "particles") +
                                     "*ELEMENT_SHELL\n11,1,101,102,103,104\n"
                                     "*ELEMENT_SOLID\n21,2,1,2,3,4,5,6,7,8\n"
                                     "*ELEMENT_BEAM\n31,3,101,104\n32,3,102,0,0\n"
                                     "*ELEMENT_TSHELL\n41,4,1,2,3,4,5,6,7,8\n"
                                     "*ELEMENT_SPH\n103,5,1.0\n"));
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    const KwdGeomTables& g = m.GetGeomTables();
    // Nodes take internal numbers in load order, so 102, the tenth node, sits at index 9.
    ASSERT_EQ(g.nodes.size(), 12u);
    EXPECT_EQ(g.nodes[9].id, 102);
    EXPECT_EQ(g.nodes[9].x, 6.0);
    EXPECT_EQ(g.nodes[10].y, 1.0);

    ASSERT_EQ(g.shells.size(), 1u);
    EXPECT_EQ(g.shells[0].id, 11);
    // 101..104 become internal 9..12. Connectivity holds internal numbers, not external ids.
    EXPECT_EQ(std::vector<int>(g.shells[0].node, g.shells[0].node + 4), (std::vector<int>{9, 10, 11, 12}));
    EXPECT_EQ(g.shells[0].mat, 1);
    ASSERT_EQ(g.solids.size(), 1u);
    EXPECT_EQ(std::vector<int>(g.solids[0].node, g.solids[0].node + 10),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0}));
    EXPECT_EQ(g.solids[0].mat, 2);
    EXPECT_EQ(g.solids[0].shape, 0);
    ASSERT_EQ(g.beams.size(), 2u);
    // A beam's missing third node is 0.
    EXPECT_EQ(std::vector<int>(g.beams[0].node, g.beams[0].node + 3), (std::vector<int>{9, 12, 0}));
    EXPECT_EQ(g.beams[0].shape, 0);
    EXPECT_EQ(g.beams[1].shape, 23);  // N2 and N3 both 0, and no zero-node message
    EXPECT_EQ(g.beams[1].mat, 3);
    ASSERT_EQ(g.tshells.size(), 1u);
    EXPECT_EQ(g.tshells[0].node[7], 8);
    EXPECT_EQ(g.tshells[0].mat, 4);
    ASSERT_EQ(g.sph.size(), 1u);
    EXPECT_EQ(g.sph[0].id, 103);  // the external element id
    EXPECT_EQ(g.sph[0].mat, 5);
    for (const std::string& line : LogLines(m)) EXPECT_EQ(line.find("node ID=0"), std::string::npos) << line;

    long long ext[3];
    const int internal[3] = {9, 1, 13};
    // Internal 13 is past the 12 nodes, so it comes back negated as -13. The call still returns 1.
    EXPECT_EQ(m.Int2ExtNodes(ext, internal, 3), 1);
    EXPECT_EQ(ext[0], 101);
    EXPECT_EQ(ext[1], 1);
    EXPECT_EQ(ext[2], -13);
    // The largest external id over all element kinds, here the SPH element's 103.
    EXPECT_EQ(m.GetElementMaxUserId(), 103);
}

TEST(GeometryTables, SolidShapes) {
    auto d = TestDeck::FromText(Deck(PartCard(1, "solids") +
                                     "*ELEMENT_SOLID\n"
                                     "1,1,1,2,3,4,0,0,0,0\n"  // four nodes: tetrahedron
                                     "2,1,1,2,3,4,4,4,4,4\n"  // N5..N8 = N4: tetrahedron
                                     "3,1,1,2,3,4,5,5,6,6\n"  // pentahedron
                                     "4,1,0,2,3,4,5,6,7,8\n"  // N1 blank
                                     "*ELEMENT_SOLID_PERI\n5,1,1,2,3,4\n"
                                     "*ELEMENT_SOLID_TET4TOTET10_FORMAT2\n6,1\n1,2,3,4,4,4,4,4\n"
                                     "*ELEMENT_SOLID_H20\n7,1\n1,2,3,4,5,6,7,8,1,2\n1,2,3,4,5,6,7,8,1,2\n"
                                     "8,1\n1,2,3,4,5,6,7,8,1,2\n1,2,3,4,5,6,7,8,1,2\n"
                                     "*ELEMENT_SOLID_P21\n9,1\n1,2,3,4,5,6,7,8,1,2\n1,2,3,4,5,6,7,8,1,2\n3\n"));
    ASSERT_TRUE(d->Loaded());
    const std::vector<KWD_Solid>& s = d->Model().GetGeomTables().solids;
    ASSERT_EQ(s.size(), 9u);
    struct Want {
        long long id;
        int shape;
        std::vector<int> nodes;
    };
    // A blank N1 drops the zero and shifts the rest left. Special kinds take their own shape codes
    // and fill unused slots with -1 or other negative values.
    const Want want[] = {
        {1, 2, {1, 2, 3, 4, 0, 0, 0, 0, 0, 0}},
        {2, 2, {1, 2, 3, 4, 4, 4, 4, 4, 0, 0}},
        {3, 1, {1, 2, 3, 4, 5, 5, 6, 6, 0, 0}},
        {4, 0, {2, 3, 4, 5, 6, 7, 8, 0, 0, 0}},
        {5, 5, {1, 2, 3, 4, -1, -1, -1, -1, -1, -1}},
        {6, 2, {1, 2, 3, 4, 4, 4, 4, 4, 0, 0}},  // nodes on card 2; no N9, N10 on its cards
        {7, 6, {1, 2, 3, 4, 5, 6, 7, 8, -1, 0}},
        {8, 6, {1, 2, 3, 4, 5, 6, 7, 8, -2, 0}},
        {9, 8, {1, 2, 3, 4, 5, 5, 6, 6, 0, 0}},
    };
    for (const Want& w : want) {
        const long long i = d->Model().ExternToIntern(w.id, kind::SolidElem);
        ASSERT_GE(i, 1);
        const KWD_Solid& row = s[static_cast<size_t>(i) - 1];
        EXPECT_EQ(row.shape, w.shape) << "solid " << w.id;
        EXPECT_EQ(std::vector<int>(row.node, row.node + 10), w.nodes) << "solid " << w.id;
    }
    // The four-node solid and the one whose upper nodes repeat N4 say nothing; the one whose
    // N1 was blank has a zero eighth node.
    const std::vector<std::string> log = d->LogMessages();
    EXPECT_EQ(CountOf(log, "Element 1 has node ID=0, in *ELEMENT_SOLID"), 0);
    EXPECT_EQ(CountOf(log, "Element 4 has node ID=0, in *ELEMENT_SOLID"), 1);
}

TEST(GeometryTables, TenNodeConversion) {
    auto d = TestDeck::FromText(Deck(""));
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    struct Case {
        std::vector<long long> ids;
        std::vector<int> want;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 101, 102}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 101, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0}},  // no N10: eight
        {{1, 2, 3, 4, 5, 5, 5, 8, 101, 0}, {1, 2, 3, 4, 0, 0, 0, 0, 0, 0}},  // and N5 = N6 = N7: four
    };
    for (const Case& c : cases) {
        int out[10];
        // Ten nodes stay only when both N9 and N10 are given. N5 = N6 = N7 also drops the upper
        // four.
        EXPECT_EQ(m.Ext2IntNodes(c.ids.data(), out, 10, 1, kind::SolidElem), 1);
        EXPECT_EQ(std::vector<int>(out, out + 10), c.want);
    }
}

// Node ids with gaps (10, 20, .. 5000): each lookup starts where the last one ended, so the
// ids go forward and back, near and far, past both ends and into the gaps.
TEST(GeometryTables, NodeConversionAcrossGapsInAnyOrder) {
    std::string nodes = "*KEYWORD\n*NODE\n";
    for (int k = 1; k <= 500; ++k) nodes += std::to_string(10 * k) + ",0,0,0\n";
    auto d = TestDeck::FromText(nodes + "*END\n");
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    // The sequence jumps forward and back, far and near, past both ends (5, 5010) and into gaps
    // (15, 2505).
    const long long ids[] = {10,   20, 620, 610,  5000, 4990, 10,   5000, 2500, 2510, 2490, 1230,
                             3770, 15, 5,   5010, 2505, 40,   4980, 1000, 999,  1001, 1010};
    for (long long id : ids) {
        int out = -1;
        EXPECT_EQ(m.Ext2IntNodes(&id, &out, 1, 1, kind::ShellElem), 1);
        // Only multiples of 10 from 10 to 5000 exist, with internal number id/10; every other id
        // gives 0.
        EXPECT_EQ(out, id % 10 == 0 && id >= 10 && id <= 5000 ? id / 10 : 0) << "node " << id;
    }
}

TEST(GeometryTables, ThickShellShapes) {
    auto d = TestDeck::FromText(Deck(PartCard(1, "thick") + "*ELEMENT_TSHELL\n"
                                                            "1,1,1,2,3,4,5,6,7,8\n"
                                                            "2,1,1,2,3,3,5,6,7,7\n"
                                                            "3,1,1,2,3,4,4,4,7,8\n"));
    ASSERT_TRUE(d->Loaded());
    const std::vector<KWD_Tshell>& t = d->Model().GetGeomTables().tshells;
    ASSERT_EQ(t.size(), 3u);
    // Distinct nodes give shape 0, N3 = N4 with N7 = N8 gives 1, and N4 = N5 = N6 gives 2.
    EXPECT_EQ(t[0].shape, 0);
    EXPECT_EQ(t[1].shape, 1);
    EXPECT_EQ(t[2].shape, 2);
}

TEST(GeometryTables, MissingNodesPartsAndZeroIds) {
    auto d = TestDeck::FromText(Deck(PartCard(1, "p") + "*ELEMENT_SHELL\n1,1,1,0,3,4\n2,0,1,2,3,4\n3,1,1,2,3,999\n"
                                                        "*ELEMENT_SEATBELT\n4,1,1,2,0,0,3\n"
                                                        "*ELEMENT_DISCRETE\n5,1,1\n"
                                                        "*ELEMENT_INERTIA\n6,5\n1.0,0,0,1.0,0,1.0,2.0\n"));
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    const KwdGeomTables& g = m.GetGeomTables();
    const std::vector<std::string> log = d->LogMessages();
    // The texts are matched exactly as the loader writes them.
    EXPECT_EQ(CountOf(log, "Element 1 has node ID=0, in *ELEMENT_SHELL"), 1);
    EXPECT_EQ(CountOf(log, "The part id does not existed"), 1);
    EXPECT_EQ(CountOf(log, "Warning - NODE 999 not found:"), 1);
    // A missing node is logged over two lines: the node, then the element referencing it.
    EXPECT_EQ(CountOf(log, "  Referenced in *ELEMENT_SHELL ID = 3"), 1);
    EXPECT_EQ(g.shells[0].node[1], 0);  // (a zero N4 would repeat N3: a triangle)
    EXPECT_EQ(g.shells[1].mat, 0);      // PID 0: no part
    EXPECT_EQ(g.shells[2].node[3], 0);
    // The missing part of shell 2 does not stop the loader: shell 3 still gets part 1.
    EXPECT_EQ(g.shells[2].mat, 1);  // read on after the missing part
    // Seatbelt: N3 given, N4 blank: neither is taken.
    ASSERT_EQ(g.seatbelts.size(), 1u);
    // N3 and N4 are taken only together; N3 alone is dropped.
    EXPECT_EQ(std::vector<int>(g.seatbelts[0].node, g.seatbelts[0].node + 4), (std::vector<int>{1, 2, 0, 0}));
    // Discrete element without N2 acts on N1.
    ASSERT_EQ(g.discretes.size(), 1u);
    // N1 is repeated into N2.
    EXPECT_EQ(g.discretes[0].node[1], 1);
    // Inertia elements belong to no part: the part keeps its shells, seatbelt and discrete.
    ASSERT_EQ(g.inertias.size(), 1u);
    EXPECT_EQ(g.inertias[0].node, 5);
    // Part 1 lists shells 3 and 1 (shell 2 has PID 0), then one seatbelt and one discrete, each by
    // its own internal number.
    EXPECT_EQ(PartRow(m, 1).elements, (std::vector<int>{3, 1, 1, 1}));
    // The type follows the last kind whose reader added an element to the part.
    EXPECT_EQ(PartRow(m, 1).elementType, KWD_ET_DISCRETE);  // the last reader that entered one
}

TEST(GeometryTables, ZeroNodeMessagesAreCapped) {
    std::string shells = "*ELEMENT_SHELL\n";
    for (int i = 1; i <= 60; ++i) shells += std::to_string(i) + ",1,1,0,3,4\n";
    auto d = TestDeck::FromText(Deck(PartCard(1, "p") + shells));
    ASSERT_TRUE(d->Loaded());
    long long messages = 0;
    for (const std::string& line : d->LogMessages())
        messages += line.find("has node ID=0, in *ELEMENT_SHELL") != std::string::npos;
    // 60 shells each have a zero node, but only 50 messages are logged.
    EXPECT_EQ(messages, 50);
}

TEST(GeometryTables, EightNodeShellsAndElbowBeams) {
    auto d = TestDeck::FromText(Deck(PartCard(1, "shells") + PartCard(2, "beams") +
                                     "*ELEMENT_SHELL\n1,1,1,2,3,4,5,6,7,8\n2,1,1,2,3,4\n"
                                     "*ELEMENT_BEAM_ELBOW\n3,2,1,2,3,104\n"));
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    int upper[4] = {};
    // The argument is the row index. Shell 1's upper nodes 5..8 are written into upper.
    EXPECT_TRUE(m.Is8NodeShell(0, upper));
    EXPECT_EQ(std::vector<int>(upper, upper + 4), (std::vector<int>{5, 6, 7, 8}));
    // Row 1 is a four-node shell, and row 2 is past the end; both give false.
    EXPECT_FALSE(m.Is8NodeShell(1));
    EXPECT_FALSE(m.Is8NodeShell(2));
    const KWD_Beam& b = m.GetGeomTables().beams.at(0);
    // An elbow beam has shape 29, and its third node is node 104's internal number 12.
    EXPECT_EQ(b.shape, 29);
    EXPECT_EQ(std::vector<int>(b.node, b.node + 3), (std::vector<int>{1, 2, 12}));  // middle node 104
}

TEST(GeometryTables, StructuredAleMeshGetsItsContainerPart) {
    auto d = TestDeck::FromText(Deck("*ALE_STRUCTURED_MESH\n1,77,0,0,0,0,0.0\n1,2,3,0,0\n"));
    ASSERT_TRUE(d->Loaded());
    // The mesh's container part 77 is made, as for elements.
    EXPECT_EQ(d->Ids(kind::Part), (std::vector<long long>{77}));
    EXPECT_STREQ(PartRow(d->Model(), 77).heading, "auto created");
}

TEST(GeometryTables, SectionsAndSpringCodes) {
    auto d = TestDeck::FromText(Deck(PartCard(1, "damper", 10, 100) + PartCard(2, "spring", 10, 200) +
                                     PartCard(3, "beam", 20, 300) + PartCard(4, "spring beam", 10, 300) +
                                     "*SECTION_DISCRETE\n10,1\n0,0\n"
                                     "*SECTION_BEAM\n20,2\n"
                                     "*MAT_DAMPER_VISCOUS\n100,1.0\n"
                                     "*MAT_SPRING_ELASTIC\n200,1.0\n"
                                     "*MAT_ELASTIC\n300,7.8e-9,210000.0,0.3\n"
                                     "*ELEMENT_DISCRETE\n1,1,1,2\n2,2,1,2\n"
                                     "*ELEMENT_BEAM\n3,3,1,2\n4,4,1,2\n"));
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    const KwdGeomTables& g = m.GetGeomTables();
    ASSERT_EQ(g.discretes.size(), 2u);
    // Both have DRO 1. The code follows the material: 3 for the damper, 1 for the spring.
    EXPECT_EQ(g.discretes[0].springCode, 3);  // DRO 1, damper
    EXPECT_EQ(g.discretes[1].springCode, 1);  // DRO 1, spring
    // Part 3's section 20 is a *SECTION_BEAM; part 4 uses the discrete section 10.
    EXPECT_EQ(m.GetBeamType(3), 2);
    EXPECT_EQ(m.GetBeamType(4), 1);  // the field after SECID of any section: here DRO
    // Without such an element the result is 0.
    EXPECT_EQ(m.GetBeamType(99), 0);
    EXPECT_TRUE(m.GetIIStressBeamElemType(3));
    EXPECT_FALSE(m.GetIIStressBeamElemType(4));  // not a *SECTION_BEAM
    EXPECT_FALSE(m.GetIIStressBeamElemType(77));
}

TEST(GeometryTables, NodesWithoutElements) {
    auto d = TestDeck::FromText(Deck(PartCard(1, "empty")));
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    const KwdGeomTables& g = m.GetGeomTables();
    EXPECT_EQ(g.nodes.size(), 12u);
    EXPECT_EQ(g.parts.size(), 1u);
    EXPECT_TRUE(g.beams.empty());
    std::vector<KWD_Beam> rows(1);
    // With no beams, no row is written and 0 is returned.
    EXPECT_EQ(m.ReadKeywordBeams(reinterpret_cast<char*>(rows.data())), 0);
    // A part with no elements also gives 0.
    EXPECT_EQ(m.Entutility_CheckPartID(1, KWD_ET_SHELL), 0);  // a part without elements
}

TEST(GeometryTables, NodeConversionWithoutNodes) {
    auto d = TestDeck::FromText("*KEYWORD\n*END\n");
    ASSERT_TRUE(d->Loaded());
    const long long ids[2] = {1, 2};
    int out[2] = {7, 7};
    // Without nodes the call returns 0 and zeroes every output slot.
    EXPECT_EQ(d->Model().Ext2IntNodes(ids, out, 2, 1, kind::ShellElem), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    // The tables still count as built, so the next query does not rebuild them.
    EXPECT_TRUE(d->Model().GetGeomTables().built);
}

}  // namespace

namespace {

TEST(GeometryArrays, RowsFollowEditsAndNeverExceedTheCount) {
    auto d = TestDeck::FromText(Deck(PartCard(1, "plates") + PartCard(2, "rods") +
                                     "*ELEMENT_SHELL\n1,1,1,2,3,4\n2,1,5,6,7,8\n"
                                     "*ELEMENT_BEAM\n3,2,101,102\n"));
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();

    std::vector<KWD_Shell> shells(2);
    // The return is the number of rows written.
    ASSERT_EQ(m.GetElemetConns(reinterpret_cast<char*>(shells.data()), 2), 2);
    EXPECT_EQ(shells[1].node[0], 5);

    // Added from text: the next query rebuilds, with the new shell and, for a beam in part 1,
    // a part made for the conflict.
    m.NewKeyword("*ELEMENT_SHELL\n9,2,101,102,103,104\n*ELEMENT_BEAM\n10,1,1,2\n");
    // The edit only marks the tables stale; the next query rebuilds them.
    EXPECT_TRUE(m.AreTablesStale());
    shells.assign(3, KWD_Shell{});
    // The query rebuilds the tables and clears the stale mark.
    ASSERT_EQ(m.GetElemetConns(reinterpret_cast<char*>(shells.data()), 2), 3);
    EXPECT_FALSE(m.AreTablesStale());
    EXPECT_EQ(shells[2].id, 9);
    EXPECT_EQ(std::vector<int>(shells[2].node, shells[2].node + 4), (std::vector<int>{9, 10, 11, 12}));
    // Beams are read first: part 1's beam keeps part 1, its shells move to part 3; part 2's
    // beam keeps part 2, its new shell moves to part 4.
    EXPECT_EQ(shells[0].mat, 3);
    EXPECT_EQ(shells[2].mat, 4);
    EXPECT_EQ(d->Ids(kind::Part), (std::vector<long long>{1, 2, 3, 4}));
    std::vector<char> parts(4 * 128, 'x');
    ASSERT_EQ(m.GetPartInfo(parts.data()), 4);
    long long id;
    std::memcpy(&id, parts.data() + 3 * 128, 8);
    EXPECT_EQ(id, 4);
    EXPECT_STREQ(parts.data() + 3 * 128 + 40, "auto created");
    EXPECT_STREQ(parts.data() + 40, "plates");
    // Each part row is 128 bytes: id at 0, heading at 40, and bytes 8..39 never written.
    EXPECT_EQ(parts[8], 'x');  // bytes 8..39 are not written

    // A node deleted: the node rows shrink, the shells that used it hold 0 there, and the
    // internal numbers after it move down.
    ASSERT_EQ(m.DelEntity("*NODE", 2, false), 1);
    std::vector<KWD_Node> nodes(11);
    ASSERT_EQ(m.GetNodeData(reinterpret_cast<char*>(nodes.data()), true), 11);
    EXPECT_EQ(nodes[1].id, 3);
    shells.assign(3, KWD_Shell{});
    ASSERT_EQ(m.GetElemetConns(reinterpret_cast<char*>(shells.data()), 2), 3);
    // Shell 1 had {1,2,3,4}: the deleted node becomes 0, and 3, 4 become 2, 3.
    EXPECT_EQ(std::vector<int>(shells[0].node, shells[0].node + 4), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(std::vector<int>(shells[2].node, shells[2].node + 4), (std::vector<int>{8, 9, 10, 11}));
    EXPECT_EQ(d->Ids(kind::Part), (std::vector<long long>{1, 2, 3, 4}));  // no further parts made

    // A shell deleted: a caller sized by the count gets exactly that many rows.
    ASSERT_EQ(m.DelEntity("*ELEMENT_SHELL", 1, false), 1);
    std::vector<KWD_Shell> two(3);
    two[2].id = 77;
    // After the delete two rows remain, and the third buffer row keeps its 77.
    ASSERT_EQ(m.GetElemetConns(reinterpret_cast<char*>(two.data()), 2), 2);
    EXPECT_EQ(two[0].id, 2);
    EXPECT_EQ(two[2].id, 77);  // untouched
    // Kinds 0 and 6 give no rows.
    EXPECT_EQ(m.GetElemetConns(reinterpret_cast<char*>(two.data()), 0), 0);
    EXPECT_EQ(m.GetElemetConns(reinterpret_cast<char*>(two.data()), 6), 0);
}

TEST(GeometryArrays, WithoutTablesOnlyTheCallersRows) {
    // Entities stored straight into a model that never loaded: no tables, so the reader
    // fills the caller's rows and touches nothing else.
    modeltest::TempDir dir;
    // The model never loads a deck, so no tables are built.
    KwdModel m(1);
    m.SetCurPath(dir.Path());
    m.AddNewSubsystem("deck.k", 0);
    const double xyz[3][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        // Two leading slots, then the three coordinates copied bytewise into slots 2..4.
        long long node[8] = {1, i + 1};
        std::memcpy(&node[2], xyz[i], sizeof xyz[i]);
        ASSERT_EQ(m.NewEntity(i + 1, kind::Node, sizeof node, node), 1);
    }
    long long shell[13] = {1, 0, 5, 42, 1, 2, 3, 3};  // part 42 does not exist
    ASSERT_EQ(m.NewEntity(5, kind::ShellElem, sizeof shell, shell), 1);
    // The new ids must be listed per kind before lookups can find them.
    m.UpdateNewIdList(kind::Node);
    m.UpdateNewIdList(kind::ShellElem);
    ASSERT_FALSE(m.GetGeomTables().built);

    KWD_Shell row;
    // Without tables the reader fills only the single row the caller provided.
    ASSERT_EQ(m.GetElemetConns(reinterpret_cast<char*>(&row), 2), 1);
    EXPECT_EQ(row.id, 5);
    EXPECT_EQ(std::vector<int>(row.node, row.node + 4), (std::vector<int>{1, 2, 3, 3}));
    // Part 42 does not exist, so mat is 0.
    EXPECT_EQ(row.mat, 0);
    // Unlike a load, this path makes no part for the missing one.
    EXPECT_EQ(m.LastCount(kind::Part, nullptr), 0);  // no part made
    EXPECT_TRUE(m.GetGeomTables().parts.empty());
    // No message was written, and no log file was opened.
    EXPECT_FALSE(m.IsLogOpen());
}

}  // namespace
