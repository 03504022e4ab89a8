// The generated kind and keyword-code names, and the classes of kinds that code treats alike.
#include <gtest/gtest.h>

#include <string>

#include "schema/kind_classes.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "schema/record_format.h"

namespace {

TEST(SchemaKindNames, NamesStandForTheCatalogueNumbers) {
    // A catalogue name two kinds share is told apart by the words their keywords share, or
    // else by the kind number.
    const std::pair<int, int> kinds[] = {
        {kind::Comment, 1},
        {kind::Parameter, 3},
        {kind::Node, 170},
        {kind::SolidElem, 133},
        {kind::Part, 1111},
        {kind::Mat, 1126},
        {kind::Ale, 10},
        {kind::AleCouplingNodal, 11},
        {kind::SetBeam, 1181},
        {kind::SetBox, 1182},
        {kind::Ef, 1250},
        {kind::Em, 1258},
        {kind::Interface_1032, 1032},
        {kind::Interface_1033, 1033},
        {kind::CadGeometry, 805},
        {kind::InitialStressShellSet, 189},  // the catalogue's trailing _KIND is left out
    };
    for (const auto& [name, number] : kinds) EXPECT_EQ(name, number);
    // Keyword codes: the group word, then the option of the code's first row.
    const std::pair<int, int> codes[] = {
        {kwcode::Node, 170001},          {kwcode::NodeMerge, 173001},       {kwcode::Part, 1111001},
        {kwcode::SectionShell, 1132016}, {kwcode::MatElastic, 1126097},     {kwcode::Mat3ParameterBarlat, 1126001},
        {kwcode::Parameter, 3001},       {kwcode::AleStructuredMesh, 8001},
    };
    for (const auto& [name, number] : codes) EXPECT_EQ(name, number);
}

TEST(SchemaKindClasses, MembersOfEachClass) {
    struct Case {
        int kind;
        bool bookkeeping, storedAsRead, materialDatabase, internal, countForm;
    };
    const Case cases[] = {
        {1, true, true, false, false, false},     // COMMENT
        {3, true, false, false, false, false},    // PARAMETER: the reader completes its header
        {4, true, true, false, false, false},     // KEYWORD_COMMENT
        {5, false, false, false, false, false},   // KEYWORD
        {170, true, true, false, false, false},   // NODE
        {561, true, true, false, true, false},    // SUBSYSTEM
        {562, false, false, false, true, false},  // stray lines
        {650, false, false, false, true, false},   {651, false, false, true, true, false},  // MAT_DATABASE
        {658, false, false, true, true, false},  // MAT_DATABASE3_DEFINE, the last of the run
        {659, false, false, false, true, false},   {909, false, false, false, true, false},
        {910, false, false, false, false, false},  {953, false, false, false, false, true},  // CONTACT_2D
        {961, false, false, false, false, true},                                             // CONTACT
        {1046, false, false, false, false, true},                                            // CNST_JOINT
        {1067, false, false, false, false, true},                                            // CNST_BEAMINSOLID
        {1224, false, false, false, false, true},                                            // INCLUDE
        {1241, false, false, false, false, false}, {1242, true, true, false, false, false},  // BCODE
        {1244, true, true, false, false, false},                                             // INCLUDEFILE
        {1245, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBookkeepingKind(c.kind), c.bookkeeping) << c.kind;
        EXPECT_EQ(IsStoredAsReadKind(c.kind), c.storedAsRead) << c.kind;
        EXPECT_EQ(IsMaterialDatabaseKind(c.kind), c.materialDatabase) << c.kind;
        EXPECT_EQ(IsInternalKind(c.kind), c.internal) << c.kind;
        EXPECT_EQ(kwdrec::CountForm(c.kind), c.countForm) << c.kind;
    }
    EXPECT_TRUE(IsElementKind(133));
    EXPECT_TRUE(IsElementKind(166));
    EXPECT_FALSE(IsElementKind(132));
    EXPECT_FALSE(IsElementKind(167));
}

// The set kinds are the SET row of the keyword directory; the catalogue ends with kLastKind.
TEST(SchemaKindClasses, SetKindsAreTheSetGroupsRun) {
    const KEYWORD_MAINGROUP* set = nullptr;
    for (const KEYWORD_MAINGROUP* r = keywordbt_status; r->group && r->kgroup > 0; ++r)
        if (r->word && std::string(r->word) == "SET") set = r;
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(IsSetKind(set->firstkind - 1));
    EXPECT_TRUE(IsSetKind(set->firstkind));
    EXPECT_TRUE(IsSetKind(kind::SetNode));
    EXPECT_FALSE(IsSetKind(kind::SetCollectTmp));  // kept apart, among the internal kinds
    EXPECT_TRUE(IsSetKind(set->lastkind));
    EXPECT_FALSE(IsSetKind(set->lastkind + 1));
    EXPECT_LT(kLastKind, KWD_KIND_MAX);
}

}  // namespace
