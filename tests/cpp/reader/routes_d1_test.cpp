// The *CONSTRAINED, *CONTACT and *AIRBAG dispatchers: option words taken out,
// variants matched, and each keyword form read as its keyword. Fixture decks
// (fixed and comma form) state their field values by hand; each is written,
// read again and must give the same values, every keyword still active.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/write_context.h"
#include "schema/kinds.h"
#include "support/reader_test_util.h"
#include "support/writer_test_util.h"

namespace {

std::string RoutesPath(const std::string& name) { return std::string(CARVELO_TEST_DATA) + "/routes/" + name; }

// Field values of internal entity `index` of a kind, as "NAME=value;" texts.
std::string Fields(KwdModel& model, int kind, long long index) {
    writertest::SettingsGuard guard;
    KwdConfig::m_pInstance->SetOutVersion(16);
    std::string text;
    writertest::DigestContext c{&model, &text, 6};
    KwdOutput w(ModelWriteContext(model), 0);
    w.SetGetDataForPy(true);
    w.SetFieldSink(writertest::AddField, &c);
    w.OutputHarbexKeywordKind(kind, kind, index, index);
    return text;
}

// The option text of the row an entity was read with.
std::string OptionOf(TestDeck& d, int kind, long long index) {
    const std::vector<long long> rec = writertest::RecordAt(d.Model(), kind, index);
    if (rec.empty()) return "?";
    for (const KEYWORD_MAINGROUP* g = keywordbt_status; g->kgroup > 0; ++g) {
        if (!g->group) continue;
        int n = 0;
        for (const SUBKEYWORD* row = g->group; row->ncard > 0; ++row, ++n)
            if (row->opcode / 1000 == kind && n + 1 == kwdrec::SubkindOf(rec[0])) return row->option;
    }
    return "?";
}

std::unique_ptr<TestDeck> Deck(const std::string& body) { return TestDeck::FromText("*KEYWORD\n" + body + "*END\n"); }

// ---- Dispatch: keyword line -> variant and flags ---------------------------------------------

struct DispatchCase {
    const char* deck;  // keyword line and data lines
    int kind;
    const char* option;  // the row read
    long long word1;     // record slot 1 (-1: not checked)
    const char* fields;  // a piece of the first entity's fields (null: not checked)
};

TEST(ReaderRoutesD1, KeywordFormsReachTheirVariantWithTheirFlags) {
    const DispatchCase cases[] = {
        // LOCAL, _ID and _FAILURE out in that order; the joint keeps its cards and marks.
        {"*CONSTRAINED_JOINT_REVOLUTE_LOCAL_ID\n         3Hinge\n         1         2\n         4         1\n",
         kind::CnstJoint, "JOINT_REVOLUTE", 65536 + 256, "JID=3;TITLE='Hinge';N1=1;N2=2;"},
        {"*CONSTRAINED_JOINT_REVOLUTE_FAILURE\n         1         2\n         5       0.1\n       1.0\n",
         kind::CnstJoint, "JOINT_REVOLUTE", 65536 + 32, "N1=1;N2=2;"},
        {"*CONSTRAINED_JOINT_SPHERICAL\n         7         8\n", kind::CnstJoint, "JOINT_SPHERICAL", 65536, nullptr},
        // Variant names that hold LOCAL keep it; LOCAL_ID is LOCAL with an id card.
        {"*CONSTRAINED_LOCAL\n         1         1         1\n", kind::CnstLocal, "LOCAL", 0, "TC=1;RC=1;DIR=1;"},
        {"*CONSTRAINED_LOCAL_ID\n        17Plane\n         1         1         1\n", kind::CnstLocal, "LOCAL", 0,
         "ID=17;HEADING='Plane';TC=1;"},
        {"*CONSTRAINED_LINEAR_LOCAL\n         5\n        11         1       1.0         0\n", kind::CnstLinear,
         "LINEAR_LOCAL", -1, nullptr},
        {"*CONSTRAINED_COORDINATE_LOCAL\n         1         2         1         0\n", kind::CnstCoordinate,
         "COORDINATE_LOCAL", -1, nullptr},
        // Aliases.
        {"*CONSTRAINED_NODAL_RIGID_BODY_SPC_INERTIA_MASTER\n         5         0        12\n         0\n       1.0"
         "       2.0       3.0       4.0         0\n       1.0       0.0       0.0       1.0       0.0       1.0\n"
         "       0.0       0.0       0.0\n",
         kind::CnstNodalRigid, "NODAL_RIGID_BODY_SPC_INERTIA", -1, "PID=5;CID=0;NSID=12;"},
        {"*CONSTRAINED_TIED_NODES_FAILURE\n         3       0.1\n", kind::CnstTiedNodes, "TIED_NODES_FAILURE", -1,
         nullptr},
        // A nodal rigid body takes its part id from its node set when PID is blank.
        {"*CONSTRAINED_NODAL_RIGID_BODY\n                            12\n", kind::CnstNodalRigid, "NODAL_RIGID_BODY", 0,
         "PID=12;CID=0;NSID=12;"},
        {"*CONSTRAINED_NODAL_RIGID_BODY_TITLE\nFront rail\n         6                   0\n", kind::CnstNodalRigid,
         "NODAL_RIGID_BODY", -1, "PID=6;CID=0;NSID=6;"},
        // The bond card of a beam coupling only for AXFOR 999.
        {"*CONSTRAINED_BEAM_IN_SOLID\n         1         2\n       0.0     100.0                 999\n       0.5\n",
         kind::CnstBeaminsolid, "BEAM_IN_SOLID", 65536, "BSID=1;SSID=2;"},
        // Contacts: _ID and TITLE report into one flag; THERMAL_FRICTION before THERMAL; _MPP.
        {"*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID_MPP_THERMAL\n         5\n         1\n         1         2\n\n\n"
         "      20.0\n",
         kind::Contact, "AUTOMATIC_SURFACE_TO_SURFACE", 65536 + 256 + 1, "CID=5;"},
        {"*CONTACT_SURFACE_TO_SURFACE_THERMAL_FRICTION\n         1         2\n\n\n      20.0\n         1\n",
         kind::Contact, "SURFACE_TO_SURFACE", 65536 + 512, "SURFA=1;SURFB=2;"},
        // With _MPP and no line beyond the mandatory cards no MPP card is read.
        {"*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_MPP\n         1         2\n\n\n", kind::Contact,
         "AUTOMATIC_SURFACE_TO_SURFACE", 65536, "SURFA=1;SURFB=2;"},
        {"*CONTACT_AUTOMATIC_SINGLE\n         3\n\n\n         1\n", kind::Contact, "AUTOMATIC_SINGLE_SURFACE",
         65536 + 16, "SURFA=3;"},
        // A TIEBREAK with OPTION 2: its G1C and G2C cards hold their defaults, the lines after
        // OPTION are optional cards.
        {"*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_TIEBREAK\n         1         2\n\n\n         2\n         3\n"
         "       0.5\n",
         kind::Contact, "AUTOMATIC_SURFACE_TO_SURFACE_TIEBREAK", 65536 + 32, "OPTION=2;"},
        // Tails driven by values: NBEAD bead cards, NTPRM / 8 parameter cards, the damping card
        // for OPTION 11 and the G1C / G2C cards for OPTION 13.
        {"*CONTACT_DRAWBEAD\n         1         2\n\n\n         0         0       0.0       0.0         0         0"
         "         0         2\n        11        12       0.5       1.0\n        13        14       0.6       1.0\n",
         kind::Contact, "DRAWBEAD", 65536,
         "NBEAD=2;POINT1=11;POINT2=12;WIDTH=0.5;EFFHGT=1;POINT1=13;POINT2=14;WIDTH=0.6;"},
        {"*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_MORTAR_TIED_WELD\n         1         2\n\n\n     100.0       1.0"
         "       0.5         9\n       1.0       2.0       3.0       4.0       5.0       6.0       7.0       8.0\n"
         "       9.0\n",
         kind::Contact, "AUTOMATIC_SURFACE_TO_SURFACE_MORTAR_TIED_WELD", 65536, "NTPRM=9;"},
        {"*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_TIEBREAK_DAMPING\n         1         2\n\n\n        11\n"
         "       0.1       0.2       0.3\n",
         kind::Contact, "AUTOMATIC_SURFACE_TO_SURFACE_TIEBREAK_DAMPING", 65536,
         "OPTION=11;NFLS=0;SFLS=0;PARAM=0;ERATEN=0;ERATES=0;CT2CN=1;CN=0;DMP_1=0.1;DMP_2=0.2;DMP_3=0.3;"},
        {"*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_TIEBREAK_DAMPING\n         1         2\n\n\n        13\n"
         "       5.0\n       6.0\n",
         kind::Contact, "AUTOMATIC_SURFACE_TO_SURFACE_TIEBREAK_DAMPING", 65536, "G1C_0=5;"},
        // Airbags: an id on the keyword line; _ID rows are a kind of their own; PARTICLE words
        // in any order.
        {"*AIRBAG_SIMPLE_PRESSURE_VOLUME_77\n        21\n       2.5\n", kind::Airbag, "SIMPLE_PRESSURE_VOLUME", 0,
         "ID=77;"},
        {"*AIRBAG_SIMPLE_PRESSURE_VOLUME_ID\n         4\n        21\n       2.5\n", kind::AirbagId,
         "SIMPLE_PRESSURE_VOLUME_ID", 0, "ID=4;"},
        {"*AIRBAG_REFERENCE_GEOMETRY_BIRTH_RDT\n       1.0\n         1       0.0       0.0       0.0\n",
         kind::AirbagReference, "REFERENCE_GEOMETRY_RDT_BIRTH", -1, nullptr},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.deck);
        auto d = Deck(c.deck);
        ASSERT_TRUE(d->Loaded());
        EXPECT_EQ(d->CountContaining("Invalid Keyword"), 0) << d->Log();
        ASSERT_EQ(d->Count(c.kind), 1);
        EXPECT_EQ(OptionOf(*d, c.kind, 1), c.option);
        const std::vector<long long> rec = writertest::RecordAt(d->Model(), c.kind, 1);
        if (c.word1 >= 0) {
            EXPECT_EQ(rec.size() > 1 ? rec[1] & 0xFFFF : -1, c.word1 & 0xFFFF);
        }
        if (c.fields) {
            EXPECT_NE(Fields(d->Model(), c.kind, 1).find(c.fields), std::string::npos) << Fields(d->Model(), c.kind, 1);
        }
        EXPECT_TRUE(d->StrayLines().empty());
        // Written and read again: the same variant with the same fields.
        const std::string out = d->Dir() + "/out.k";
        ASSERT_EQ(writertest::WriteMerged(*d, out), 1);
        const std::string text = modeltest::ReadFile(out);
        auto again = TestDeck::FromText(text, "again.k");
        ASSERT_EQ(again->Count(c.kind), 1) << text;
        EXPECT_EQ(OptionOf(*again, c.kind, 1), c.option) << text;
        EXPECT_EQ(Fields(again->Model(), c.kind, 1), Fields(d->Model(), c.kind, 1)) << text;
    }
}

TEST(ReaderRoutesD1, ParticleOptionWordsInAnyOrder) {
    const struct {
        const char* line;
        const char* option;
    } cases[] = {
        {"*AIRBAG_PARTICLE_JET_MPP_ID", "PARTICLE_MPP_JET_ID"},
        {"*AIRBAG_PARTICLE_MPP_JET_TITLE", "PARTICLE_MPP_JET_ID"},
        {"*AIRBAG_PARTICLE_DECOMPOSITION_MOLEFRACTION_INFLATION", "PARTICLE_DECOMPOSITION_MOLEFRACTION"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string lines;
        for (int l = 0; l < 16; ++l) lines += "         0\n";
        auto d = Deck(std::string(c.line) + "\n" + lines);
        ASSERT_TRUE(d->Loaded());
        EXPECT_EQ(d->CountContaining("Invalid Keyword"), 0) << d->Log();
        const int kind = std::string(c.option).find("_ID") != std::string::npos ? 913 : 912;
        // Matched (no message 1); lines of zeros need not make a whole particle airbag, so nothing
        // may be stored.
        if (d->Count(kind) > 0) {
            EXPECT_EQ(OptionOf(*d, kind, 1), c.option);
        }
    }
}

TEST(ReaderRoutesD1, UnknownFormsAreReportedAndSkipped) {
    for (const char* line : {"*CONSTRAINED_FOO", "*CONTACT_FOO_BAR", "*AIRBAG_FOO"}) {
        SCOPED_TRACE(line);
        auto d = Deck(std::string(line) + "\n         1         2\n*CONSTRAINED_SPOTWELD\n         3         4\n");
        ASSERT_TRUE(d->Loaded());
        EXPECT_EQ(d->CountContaining("Invalid Keyword"), 1) << d->Log();
        EXPECT_EQ(d->Count(kind::CnstSpotweld), 1);  // the keyword after it is read
    }
}

TEST(ReaderRoutesD1, ContactCutShortKeepsItsLines) {
    // Two lines for three mandatory cards: no contact, the lines kept, the next keyword read.
    auto d = Deck("*CONTACT_SURFACE_TO_SURFACE\n         1         2\n       0.1\n*CONSTRAINED_SPOTWELD\n         3\n");
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Count(kind::Contact), 0);
    EXPECT_EQ(d->Count(kind::CnstSpotweld), 1);
    EXPECT_EQ(d->StrayLines().size(), 2u);
    EXPECT_GE(d->CountContaining("Missing data"), 1) << d->Log();
}

// ---- Fixture decks: the deck's own values, then a write and a read again --------------------

struct Expect {
    int kind;
    long long index;     // internal order
    const char* fields;  // pieces of its fields, in order
};

struct Fixture {
    const char* name;
    std::vector<int> kinds;  // the kinds the deck holds
    std::vector<Expect> expects;
};

void CheckFields(TestDeck& d, const Expect& e) {
    const std::string fields = Fields(d.Model(), e.kind, e.index);
    EXPECT_NE(fields.find(e.fields), std::string::npos)
        << "kind " << e.kind << " entity " << e.index << "\nwant " << e.fields << "\nhave " << fields;
}

const Fixture kFixtures[] = {
    {"constrained",
     {1042, 1046, 1049, 1051, 1052, 1054, 1056, 1060, 1067},
     {
         {1056, 1, "N1=11;N2=12;SN=100;SS=50;N=2;M=2;TF=0;EP=0.01;"},
         {1056, 2, "N1=13;N2=14;SN=110;SS=55;"},
         {1056, 3, "N1=15;N2=16;SN=120;SS=60;N=2;M=2;TF=0;EP=0.03;"},
         {1056, 4, "ID=501;N1=21;N2=22;SN=130;"},
         {1052, 1, "NSID=31;DOF=7;TF=1.5;"},
         {1054, 1, "N1=41;N2=42;TF=2.5;"},
         {1042, 1, "NSID=51;CID=0;FILTER=0;WINDOW=0;NPR=0;NPRT=0;TFAIL=3.5;EPSF=0.25;SN=500;SS=400;N=2;M=2;"},
         {1060, 1, "TC=1;RC=1;DIR=1;X=0;Y=0;Z=10;CID=0;TOL=0.001;"},
         {1067, 1, "SSID=61;MSID=62;SSTYP=0;MSTYP=0;"},
         {1067, 1, "NCOUP=2;CDIR=1;START=0;END=100;-=0;-=0;-=0;PSSF=0.2;"},
         {1051, 1, "PID=71;CID=0;NSID=71;"},
         {1049, 1,
          "LSTRSID=81;ALESID=82;LSTRSTYP=0;ALESTYP=0;NQUAD=2;CTYPE=4;DIREC=2;MCOUP=0;START=0;END=100;PFAC=0.1;"},
         {1046, 1, "JID=91;TITLE='Hinge';N1=92;N2=93;N3=94;N4=95;"},
         {1046, 1, "RAID=5;LST=1;"},
     }},
    {"contact",
     {961},
     {
         {961, 1, "CID=7;TITLE='Door-frame';IGNORE=1;BCKT=2;"},
         {961, 1, "CHKSEGS=1;"},
         {961, 1, "SURFA=1;SURFB=2;SURFATYP=0;SURFBTYP=0;"},
         {961, 1, "FS=0.08;FD=0.06;"},
         {961, 1, "SFSA=1;SFSB=1;"},
         {961, 1, "SOFT=2;SOFSCL=0.1;"},
         {961, 1, "PENMAX=0.5;THKOPT=1;"},
         {961, 2, "CID=8;TITLE='Self';SURFA=3;SURFB=0;SURFATYP=2;"},
         {961, 2, "FS=0.2;"},
         {961, 3, "SURFA=4;SURFB=5;SURFATYP=3;SURFBTYP=3;"},
         {961, 3, "K=45;"},
     }},
    {"airbag",
     {912, 913},
     {
         {912, 1, "ID=0;TITLE='';SID=21;SIDTYP=1;RBID=0;VSCA=1;PSCA=1;VINI=0;MWD=0;SPSF=0;CN=2.5;BETA=1;LCID=3;"},
         {912, 2, "ID=123;TITLE='';SID=22;SIDTYP=1;RBID=0;VSCA=1;PSCA=1;VINI=0;MWD=0;SPSF=0;CN=3.5;BETA=1;LCID=4;"},
         {913, 1,
          "ID=9;TITLE='Left-bag';SID=23;SIDTYP=1;RBID=0;VSCA=1;PSCA=1;VINI=0;MWD=0;SPSF=0;CN=4.5;BETA=1;LCID=5;"},
     }},
};

TEST(ReaderRoutesD1, FixtureDecksLoadTheirValuesAndWriteThemBack) {
    for (const Fixture& f : kFixtures) {
        for (const std::string form : {"", "_comma"}) {
            const std::string name = std::string(f.name) + form + ".k";
            SCOPED_TRACE(name);
            auto first = TestDeck::FromText(modeltest::ReadFile(RoutesPath(name)), name);
            ASSERT_TRUE(first->Loaded());
            EXPECT_EQ(first->CountContaining("Invalid Keyword"), 0) << first->Log();
            EXPECT_TRUE(first->StrayLines().empty());
            for (const Expect& e : f.expects) CheckFields(*first, e);
            if (std::string(f.name) == "constrained") {
                EXPECT_EQ(first->Count(kind::CnstSpotweld), 4);  // three welds and the _ID one
            }

            // Written and read again: the same entities with the same values, no keyword
            // turned into comment lines.
            const std::string out = first->Dir() + "/out.k";
            ASSERT_EQ(writertest::WriteMerged(*first, out), 1);
            const std::string text = modeltest::ReadFile(out);
            EXPECT_EQ(text.find("$Unrecognized"), std::string::npos) << text;
            auto again = TestDeck::FromText(text, "again.k");
            ASSERT_TRUE(again->Loaded());
            EXPECT_EQ(again->CountContaining("Invalid Keyword"), 0) << again->Log();
            EXPECT_TRUE(again->StrayLines().empty()) << text;
            for (int kind : f.kinds) {
                ASSERT_EQ(again->Count(kind), first->Count(kind)) << "kind " << kind << "\n" << text;
                for (long long i = 1; i <= first->Count(kind); ++i)
                    EXPECT_EQ(Fields(again->Model(), kind, i), Fields(first->Model(), kind, i))
                        << "kind " << kind << " entity " << i << "\n"
                        << text;
            }
            for (const Expect& e : f.expects) CheckFields(*again, e);
        }
    }
}

TEST(ReaderRoutesD1, ContactCommentStaysWithItsCard) {
    auto d = TestDeck::FromText(modeltest::ReadFile(RoutesPath("contact.k")));
    ASSERT_TRUE(d->Loaded());
    const std::string out = d->Dir() + "/out.k";
    ASSERT_EQ(writertest::WriteMerged(*d, out), 1);
    const std::vector<std::string> lines = modeltest::SplitLines(modeltest::ReadFile(out));
    // The comment stands right above the card it stood above in the deck (field names aside).
    size_t at = 0;
    while (at < lines.size() && lines[at] != "$ scale factors") ++at;
    ASSERT_LT(at, lines.size());
    size_t card = at + 1;
    while (card < lines.size() && lines[card].rfind("$#", 0) == 0) ++card;
    ASSERT_LT(card, lines.size());
    EXPECT_EQ(lines[card].substr(0, 20), "       1.0       1.0");
}

}  // namespace
