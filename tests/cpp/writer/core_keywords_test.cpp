// The keywords whose card layouts the generic loops cannot follow: each written
// from a fixture deck and read back, or from records laid out as their readers
// store them: *DEFINE_FUNCTION (the tabulated ones first), NURBS curves and
// inflators with their counted blocks, *LOAD_SSA, *DEFORMABLE_TO_RIGID with its
// counted cards, the guided and NURBS contacts with their optional ID card, and
// the cards of *MAT_RIGID.
#include <gtest/gtest.h>

#include <cstring>

#include "model/write_context.h"
#include "schema/kinds.h"
#include "support/writer_golden_util.h"

namespace {

using goldentest::Body;
using goldentest::MatchesGolden;
using goldentest::WriteMerged;

std::unique_ptr<TestDeck> CoreDeck() {
    return TestDeck::FromFiles({{"main.k", modeltest::ReadFile(goldentest::DataPath("core_keywords.k"))}});
}

std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& keyword) {
    // The lines from `keyword` to the next keyword line, without comment lines.
    std::vector<std::string> out;
    auto at = std::find(lines.begin(), lines.end(), keyword);
    if (at == lines.end()) return out;
    out.push_back(*at);
    for (++at; at != lines.end() && at->rfind("*", 0) != 0; ++at)
        if (at->rfind("$", 0) != 0) out.push_back(*at);
    return out;
}

TEST(WriterCoreKeywords, FixtureDeckIsWrittenAndReadsBackTheSame) {
    auto d = CoreDeck();
    ASSERT_TRUE(d->Loaded()) << d->Log();
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    EXPECT_TRUE(MatchesGolden(out, "core_keywords_out.k"));
    auto back = TestDeck::Empty();
    back->Load(out);
    ASSERT_TRUE(back->Loaded()) << back->Log();
    writertest::Digest a = writertest::MakeDigest(d->Model(), 6);
    writertest::Digest b = writertest::MakeDigest(back->Model(), 6);
    for (int kind : {974, 986, 1003, 1073, 1074, 1154}) {
        ASSERT_EQ(a.entities.count(kind), 1u) << kind;
        EXPECT_EQ(a.entities[kind], b.entities[kind]) << kind;
    }
    const std::string out2 = d->File("out2.k");
    ASSERT_EQ(WriteMerged(back->Model(), out2), 1);
    EXPECT_EQ(Body(out), Body(out2));
}

TEST(WriterCoreKeywords, TabulatedFunctionsComeFirstAndEachFunctionHasItsKeywordLine) {
    auto d = CoreDeck();
    ASSERT_TRUE(d->Loaded());
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    std::vector<std::string> keys;
    for (const std::string& l : Body(out))
        if (l.rfind("*DEFINE_FUNCTION", 0) == 0) keys.push_back(l);
    EXPECT_EQ(keys, (std::vector<std::string>{"*DEFINE_FUNCTION_TABULATED", "*DEFINE_FUNCTION", "*DEFINE_FUNCTION"}));

    // Below the version of the tabulated form only the plain functions are written.
    d->Model().SetOutVersion(7);
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    keys.clear();
    for (const std::string& l : Body(out))
        if (l.rfind("*DEFINE_FUNCTION", 0) == 0) keys.push_back(l);
    EXPECT_EQ(keys, (std::vector<std::string>{"*DEFINE_FUNCTION", "*DEFINE_FUNCTION"}));
}

TEST(WriterCoreKeywords, CountedBlocksOfCurvesAndInflators) {
    auto d = CoreDeck();
    ASSERT_TRUE(d->Loaded());
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    const std::vector<std::string> lines = Body(out);
    // Every NURBS curve has its keyword line; 3 control points of degree 2: one knot card.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "*DEFINE_NURBS_CURVE"), 2);
    EXPECT_EQ(Block(lines, "*DEFINE_NURBS_CURVE").size(), 1u + 1 + 1 + 3);
    // Every inflator has its keyword line too: the reader takes one inflator per keyword.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "*DEFINE_ALEBAG_INFLATOR"), 2);
    const std::vector<std::string> untitled = Block(lines, "*DEFINE_ALEBAG_INFLATOR");
    EXPECT_EQ(untitled.size(), 1u + 1 + 2 + 1);
    const std::vector<std::string> titled = Block(lines, "*DEFINE_ALEBAG_INFLATOR_TITLE");
    ASSERT_EQ(titled.size(), 4u);
    EXPECT_EQ(titled[1], "inflator with a title");
}

TEST(WriterCoreKeywords, DeformableToRigidAutomaticWritesItsCountedCards) {
    auto d = CoreDeck();
    ASSERT_TRUE(d->Loaded());
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    // D2R = 2, R2D = 0: four card lines after the keyword line.
    EXPECT_EQ(Block(Body(out), "*DEFORMABLE_TO_RIGID_AUTOMATIC").size(), 5u);
}

// ---- Records laid out as their readers store them -----------------------------------------------

// A record built slot by slot.
struct RecordBuilder {
    std::vector<long long> slots;
    explicit RecordBuilder(int subkind) : slots{subkind, 0} {}
    RecordBuilder& Int(long long v) {
        slots.push_back(v);
        return *this;
    }
    RecordBuilder& Real(double v) {
        long long s;
        std::memcpy(&s, &v, sizeof s);
        slots.push_back(s);
        return *this;
    }
    RecordBuilder& Text(const std::string& t, int n) {
        std::vector<long long> room(static_cast<size_t>(n), 0);
        std::memcpy(room.data(), t.data(), std::min(t.size(), static_cast<size_t>(n) * 8 - 1));
        slots.insert(slots.end(), room.begin(), room.end());
        return *this;
    }
    RecordBuilder& Mask() { return Int(0); }
};

void Store(KwdModel& model, int kind, long long id, RecordBuilder& r) {
    KwdSubsys* deck = model.GetSubsystems().front();
    deck->Create_DBNewEntity(id, kind, static_cast<long long>(r.slots.size() * 8), r.slots.data());
    model.UpdateNewIdList(kind);
}

int Subkind(const SUBKEYWORD* group, int code) { return KwdUtility::GetEntitySubkind(group, code); }

TEST(WriterCoreKeywords, DeformableToRigidAutomaticWithBothCounts) {
    auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD\n*NODE\n       1\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    RecordBuilder r(Subkind(deformable_group, kwcode::DeformableToRigidAutomatic));
    r.Int(1).Int(0).Real(0.1).Real(0).Real(0).Int(0).Int(0).Int(0).Mask();  // SWSET .. PAIRED
    r.Int(0).Int(0).Int(0).Real(0).Int(1).Int(2).Int(0).Mask();             // NRBF .. OFFSET: D2R 1, R2D 2
    r.Int(3).Int(4).Text("PART", 3).Mask();                                 // the switch to rigid
    r.Int(7).Text("PART", 3).Mask().Int(8).Text("PSET", 3).Mask();          // two switches back
    Store(d->Model(), kind::DeformableAutomatic, 1, r);
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    EXPECT_EQ(Block(Body(out), "*DEFORMABLE_TO_RIGID_AUTOMATIC"),
              (std::vector<std::string>{
                  "*DEFORMABLE_TO_RIGID_AUTOMATIC",
                  "         1         0       0.1       0.0       0.0         0         0         0",
                  "         0         0         0       0.0         1         2         0",
                  "         3         4PART",
                  "         7PART",
                  "         8PSET",
              }));
}

TEST(WriterCoreKeywords, ContactsWithAnOptionalIdCard) {
    auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD\n*NODE\n       1\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    auto cable = [](long long cid, const char* heading, long long nsid) {
        RecordBuilder r(Subkind(contact_group, kwcode::ContactGuidedCable));
        r.Int(cid).Text(heading, 18).Mask();
        r.Int(nsid).Int(2).Int(0).Real(1.0).Real(0.0).Real(0.0).Mask();
        return r;
    };
    RecordBuilder a = cable(5, "first cable", 10), b = cable(0, "", 11), c = cable(0, "", 12);
    Store(d->Model(), kind::ContactGuidedCable, 1, a);
    Store(d->Model(), kind::ContactGuidedCable, 2, b);
    Store(d->Model(), kind::ContactGuidedCable, 3, c);
    RecordBuilder n(Subkind(contact_group, kwcode::ContactNurbsTiedNodesToSurface));
    n.Int(9).Text("tied nodes", 18).Mask();
    n.Int(20).Int(21).Int(0).Int(0).Real(0.5).Real(0.25).Real(1.0).Real(1.0).Mask();
    Store(d->Model(), kind::ContactNurbs, 1, n);
    const std::string out = d->File("out.k");
    ASSERT_EQ(WriteMerged(d->Model(), out), 1);
    EXPECT_TRUE(MatchesGolden(out, "contacts_out.k"));
    const std::vector<std::string> lines = Body(out);
    // Each entity has its keyword line; "$#" lines stand above the first of a run only.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "*CONTACT_GUIDED_CABLE_ID"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "*CONTACT_GUIDED_CABLE"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "*CONTACT_NURBS_TIED_NODES_TO_SURFACE_ID"), 1);
    int nameLines = 0;
    for (const std::string& l : lines) nameLines += l.rfind("$#", 0) == 0;
    // Node; cable: ID card and cable card; NURBS contact: ID card and its card.
    EXPECT_EQ(nameLines, 1 + 2 + 2);
}

TEST(WriterCoreKeywords, RigidMaterialCardsThroughTheCardListWalk) {
    auto d = TestDeck::FromFiles({{"main.k",
                                   "*KEYWORD\n*MAT_RIGID\n"
                                   "         1   7.85E-9  210000.0       0.3\n"
                                   "       1.0         4         7\n"
                                   "       0.0\n*END\n"}});
    ASSERT_TRUE(d->Loaded()) << d->Log();
    KwdModel& m = d->Model();
    const int kind = 1126;
    ASSERT_GE(m.LastCount(kind, nullptr), 1);
    KwdOutput w(ModelWriteContext(m), 0);
    w.SetOutputKeywordVersion(16);
    w.SetWrite2Screen(true);
    KwdDataGetTool tool(false);
    long long bytes = 0;
    ASSERT_GT(w.Read_DBEntityPtSearchIntern(1, kind, &bytes, tool), 0);
    long long* record = static_cast<long long*>(tool.GetDataPtr());
    const SUBKEYWORD* row = KwdUtility::GetSubkeywordRow(mat_group, kwdrec::SubkindOf(record[0]));
    ASSERT_NE(row, nullptr);
    ::testing::internal::CaptureStdout();
    const long long used = w.OutputMaterialRigid(row, w.GetCardSlotEnd() - 2, record + 2,
                                                 reinterpret_cast<double*>(record + 2), row->ncard, 2);
    const std::vector<std::string> lines = modeltest::SplitLines(::testing::internal::GetCapturedStdout());
    EXPECT_GT(used, 0);
    std::vector<std::string> cards;
    for (const std::string& l : lines)
        if (l.rfind("$", 0) != 0) cards.push_back(l);
    ASSERT_GE(cards.size(), 2u);
    EXPECT_EQ(cards[0].substr(0, 10), "         1");
    EXPECT_EQ(cards[1].substr(0, 30), "       1.0         4         7");
}

}  // namespace
