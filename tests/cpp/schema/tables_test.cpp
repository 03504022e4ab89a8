// Checks of the generated keyword tables against the facts that code relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "schema/kwdtables.h"

namespace {

// Counts the rows before the first one whose ncard is 0.
int CountRows(const SUBKEYWORD* table) {
    int n = 0;
    while (table[n].ncard != 0) ++n;
    return n;
}

// Returns the first row with the opcode, which matters where two rows share one, as in the CESE
// table.
const SUBKEYWORD* FindRow(const SUBKEYWORD* table, int opcode) {
    for (int i = 0; table[i].ncard != 0; ++i)
        if (table[i].opcode == opcode) return &table[i];
    return nullptr;
}

// The scan stops at the first kind that is not positive, so the terminator rows at 584 and 585 are
// never returned.
const KWDKIND_INFO* FindKind(int kind) {
    for (int i = 0; kwdkind_info[i].kind > 0; ++i)
        if (kwdkind_info[i].kind == kind) return &kwdkind_info[i];
    return nullptr;
}

// Expected attributes of one field: its 0-based position in the array, name, type, width, start
// column, link, transform, and default text. Defaults may list choices separated by slashes.
struct FieldFact {
    const KEYWORD_CARD* array;
    int index;  // 0-based
    const char* name;
    short type;
    unsigned short width;
    unsigned short column;
    short link;
    short transform;
    const char* defval;  // nullptr: no default
};

// A null expected default requires a null pointer; otherwise the default texts are compared.
void ExpectField(const FieldFact& f) {
    SCOPED_TRACE(f.name);
    const KEYWORD_CARD& c = f.array[f.index];
    EXPECT_STREQ(c.name, f.name);
    EXPECT_EQ(c.type, f.type);
    EXPECT_EQ(c.width, f.width);
    EXPECT_EQ(c.column, f.column);
    EXPECT_EQ(c.link, f.link);
    EXPECT_EQ(c.transform, f.transform);
    if (f.defval == nullptr)
        EXPECT_EQ(c.defval, nullptr);
    else
        EXPECT_STREQ(c.defval, f.defval);
}

}  // namespace

// Rows 0 to 59 are group words with tables. Row 60 (OTHERS, group 63) has no table, row 61 (END)
// has group 26 and first kind 0, and row 62 (EOF) has group -1. This is the directory the lookup
// tests resolve against.
TEST(SchemaTables, DirectoryShape) {
    EXPECT_STREQ(keywordbt_status[0].word, "AIRBAG");
    EXPECT_STREQ(keywordbt_status[59].word, "USER");
    EXPECT_STREQ(keywordbt_status[60].word, "OTHERS");
    EXPECT_EQ(keywordbt_status[60].kgroup, 63);
    EXPECT_EQ(keywordbt_status[60].group, nullptr);
    EXPECT_STREQ(keywordbt_status[61].word, "END");
    EXPECT_EQ(keywordbt_status[61].kgroup, 26);
    EXPECT_EQ(keywordbt_status[61].firstkind, 0);
    EXPECT_STREQ(keywordbt_status[62].word, "EOF");
    EXPECT_EQ(keywordbt_status[62].kgroup, -1);

    // Single-kind rows keep last kind 0, except the five stored equal.
    const KEYWORD_MAINGROUP& section = keywordbt_status[51];
    EXPECT_STREQ(section.word, "SECTION");
    EXPECT_EQ(section.firstkind, 1132);
    // 0 in the table; a run-time lookup (any earlier test) may have filled it in.
    EXPECT_TRUE(section.lastkind == 0 || section.lastkind == section.firstkind);
    // CHANGE is a multi-kind row, so its last kind is stored.
    const KEYWORD_MAINGROUP& change = keywordbt_status[7];
    EXPECT_STREQ(change.word, "CHANGE");
    EXPECT_EQ(change.lastkind, 1228);
    EXPECT_STREQ(keywordbt_status[45].abbr, "PA");
    EXPECT_EQ(keywordbt_status[45].defwriteorder, 7);
    EXPECT_EQ(keywordbt_status[45].writeorder, 7);
    EXPECT_EQ(keywordbt_status[45].group, part_group);
    EXPECT_EQ(keywordbt_status[45].alias, part_group2);
}

// For each of the 60 rows, the row count that FindGroupTableByWord reports must match the counted
// rows. The row just past the last one carries opcode -1 and the option EOF. The sums must equal
// the published totals of 2945 variants and 530 aliases.
TEST(SchemaTables, RowCountsMatchTheDirectoryAndTotals) {
    int variants = 0, aliases = 0;
    for (int i = 0; i < 60; ++i) {
        const KEYWORD_MAINGROUP& g = keywordbt_status[i];
        ASSERT_NE(g.group, nullptr) << g.word;
        int rows = 0, arows = 0;
        ASSERT_NE(FindGroupTableByWord(g.word, &rows), nullptr) << g.word;
        EXPECT_EQ(CountRows(g.group), rows) << g.word;
        EXPECT_EQ(g.group[rows].opcode, -1);
        EXPECT_STREQ(g.group[rows].option, "EOF");
        arows = CountRows(g.alias);
        variants += rows;
        aliases += arows;
    }
    EXPECT_EQ(variants, 2945);
    EXPECT_EQ(aliases, 530);
    EXPECT_EQ(kNumVariantRows, 2945);
    EXPECT_EQ(kNumAliasRows, 530);
    EXPECT_EQ(CountRows(mat_group), 401);
    EXPECT_EQ(CountRows(mat_group2), 397);
    EXPECT_EQ(mat_group_rows, 401);
    EXPECT_EQ(CountRows(exclude_group), 0);
    EXPECT_EQ(CountRows(exclude_group2), 0);
}

// Some extra references are the group's own alias table, while the EM, PART, SENSOR and rigid ones
// are null. That is why EP_EKG fails with em_extra in lookup_test.
TEST(SchemaTables, AliasReferences) {
    EXPECT_EQ(section_extra, section_group2);
    EXPECT_EQ(mat_extra, mat_group2);
    EXPECT_EQ(em_extra, nullptr);
    EXPECT_EQ(part_extra, nullptr);
    EXPECT_EQ(sensor_extra, nullptr);
    EXPECT_EQ(rigid_extra, nullptr);
    EXPECT_EQ(exclude_extra, exclude_group2);
}

// The first 036 alias row has the same opcode as the 3-PARAMETER_BARLAT variant. The NODES alias
// has NODE's opcode 170001 and shares its card list node_node.
TEST(SchemaTables, AliasRowsCarryTheirVariantsOpcode) {
    // 036 twice in mat_group2: the first names 3-PARAMETER_BARLAT.
    const SUBKEYWORD* first036 = nullptr;
    for (int i = 0; mat_group2[i].ncard != 0; ++i)
        if (std::strcmp(mat_group2[i].option, "036") == 0) {
            first036 = &mat_group2[i];
            break;
        }
    ASSERT_NE(first036, nullptr);
    bool found = false;
    for (int i = 0; mat_group[i].ncard != 0; ++i)
        if (std::strcmp(mat_group[i].option, "3-PARAMETER_BARLAT") == 0) {
            EXPECT_EQ(mat_group[i].opcode, first036->opcode);
            found = true;
        }
    EXPECT_TRUE(found);
    EXPECT_STREQ(node_group2[0].option, "NODES");
    EXPECT_EQ(node_group2[0].opcode, 170001);
    EXPECT_EQ(node_group2[0].cards, node_node);
}

// FindRow and the name lookups return the first of any duplicates. FindFieldArrayByName also
// resolves the second title name to tarno_title.
TEST(SchemaTables, KeptIrregularities) {
    // Two CESE rows share 1276001; INTERFACE repeats one row; the bare
    // PARAMETER row is not first.
    int cese = 0;
    for (int i = 0; cese_group[i].ncard != 0; ++i) cese += cese_group[i].opcode == 1276001;
    EXPECT_EQ(cese, 2);
    int iface = 0;
    for (int i = 0; interface_group[i].ncard != 0; ++i) iface += interface_group[i].opcode == 1032038;
    EXPECT_EQ(iface, 2);
    EXPECT_STREQ(parameter_group[0].option, "EXPRESSION");
    EXPECT_STREQ(parameter_group[4].option, "PARAMETER");
    // The title card with two names is one object.
    EXPECT_EQ(&ta_title_card[0], &tarno_title[0]);
}

// Option text, card count and card list of one variant per opcode. PART and NODE are each the
// first row of their tables, matching GetEntitySubkind's 1 for PART.
TEST(SchemaTables, TellingVariantRows) {
    struct Case {
        const SUBKEYWORD* table;
        int opcode;
        int ncard;
        const char* option;
        const KEYWORD_DATA* cards;
    };
    const Case cases[] = {
        {node_group, 170001, 1, "NODE", node_node},
        {part_group, 1111001, 2, "PART", part_part},
        {section_group, 1132016, 6, "SHELL", section_shell},
        {mat_group, 1126097, 1, "ELASTIC", mat_elastic},
        {element_group, 134001, 1, "SHELL", element_shell},
        {set_group, 1184001, 2, "NODE_LIST", set_node_list},
        {define_group, 1007012, 2, "CURVE", define_curve},
        {define_group, 1010001, 4, "TRANSFORMATION", define_transformation},
        {include_group, 1224035, 5, "TRANSFORM", include_transform},
        {keyword_group, 5001, 1, "KEYWORD", keyword_default},
        {parameter_group, 3001, 1, "PARAMETER", parameter_parameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const SUBKEYWORD* row = FindRow(c.table, c.opcode);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->ncard, c.ncard);
        EXPECT_STREQ(row->option, c.option);
        EXPECT_EQ(row->cards, c.cards);
    }
    EXPECT_EQ(part_group[0].opcode, 1111001);
    EXPECT_EQ(node_group[0].opcode, 170001);
}

// PART is a one-field title card followed by an eight-field card. SECTION_SHELL's six cards hold
// 8, 8, 8, 3, 8 and 8 fields, all with version 0. Only some cards, such as the first
// INCLUDE_TRANSFORM card, carry a nonzero version.
TEST(SchemaTables, TellingVariantCards) {
    EXPECT_EQ(part_part[0].fields, pa_part1);
    EXPECT_EQ(part_part[0].nfield, 1);
    EXPECT_EQ(part_part[1].fields, pa_part2);
    EXPECT_EQ(part_part[1].nfield, 8);
    const int shellCounts[6] = {8, 8, 8, 3, 8, 8};
    const KEYWORD_CARD* shellArrays[6] = {se_shell1, se_shell2, se_shell3, se_shell4, se_shell5, se_shell6};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(section_shell[i].nfield, shellCounts[i]);
        EXPECT_EQ(section_shell[i].fields, shellArrays[i]);
        EXPECT_EQ(section_shell[i].version, 0);
    }
    EXPECT_EQ(include_transform[0].fields, in_include1);
    EXPECT_EQ(include_transform[0].version, 1);
    EXPECT_EQ(include_transform[1].version, 0);
    EXPECT_EQ(include_transform[4].fields, in_transform5);
    EXPECT_EQ(keyword_default[0].version, 2);
    EXPECT_EQ(parameter_parameter[0].version, 1);
    EXPECT_EQ(parameter_parameter[0].fields, pr_parameter1);
    EXPECT_EQ(define_transformation[1].fields, de_transformation2);
    EXPECT_EQ(mat_elastic[0].nfield, 7);
    EXPECT_EQ(element_shell[0].nfield, 10);
    EXPECT_EQ(node_node[0].nfield, 6);
}

// Columns are start positions within the card. For example, NODE's NID takes 8 columns and X
// starts at 8 with width 16, while the PART and SHELL fields are 10 wide at columns 0 to 70.
TEST(SchemaTables, TellingVariantFields) {
    const FieldFact facts[] = {
        {no_node1, 0, "NID", FT_INT, 8, 0, 0, 0, nullptr},
        {no_node1, 1, "X", FT_REAL, 16, 8, 0, TC_POINT, "0.0"},
        {no_node1, 5, "RC", FT_INT, 8, 64, 0, 0, "0"},
        {pa_part1, 0, "TITLE", FT_TEXT, 80, 0, 0, 0, nullptr},
        {pa_part2, 1, "SECID", FT_INT, 10, 10, 15, 0, nullptr},
        {pa_part2, 2, "MID", FT_INT, 10, 20, 14, 0, nullptr},
        {pa_part2, 5, "GRAV", FT_INT, 10, 50, 0, 0, "0/1"},
        {pa_part2, 6, "ADPOPT", FT_INT, 10, 60, -4864, 0, nullptr},
        {pa_part2, 7, "TMID", FT_INT, 10, 70, 44, 0, "0"},
        {se_shell1, 5, "QR/IRID", FT_INT, 10, 50, -11008, 0, "0"},
        {se_shell1, 4, "PROPT", FT_REAL, 10, 40, 0, 0, "1/2/3"},
        {se_shell2, 3, "T4", FT_REAL, 10, 30, 0, TC_LENGTH, "0.0"},
        {se_shell2, 7, "EDGSET", FT_INT, 10, 70, 0, 0, "0"},
        {se_shell3, 3, "IHGF", FT_INT, 10, 30, 0, 0, "0/1/2/3"},
        {se_shell4, 2, "WGT", FT_REAL, 10, 20, 0, 0, nullptr},
        {ma_elastic1, 1, "RO", FT_REAL, 10, 10, 0, TC_MASS2, nullptr},
        {ma_elastic1, 2, "E", FT_REAL, 10, 20, 0, TC_PER_MASS, nullptr},
        {ma_elastic1, 6, "NOT USED", FT_REAL, 10, 60, 0, 0, "0"},
        {el_shell1, 1, "PID", FT_INT, 8, 8, 13, 0, nullptr},
        {el_shell1, 9, "N8", FT_INT, 8, 72, 1, 0, nullptr},
        {st_node_list1, 5, "SOLVER", FT_TEXT, 10, 50, 0, 0, "MECH/CESE/ICFD"},
        {st_node_list1, 7, "-", FT_INT, 10, 70, 0, 0, nullptr},
        {st_node_list2, 7, "NID8", FT_INT, 10, 70, 1, 0, nullptr},
        {de_curve1, 6, "DATTYP", FT_INT, 10, 60, 0, 0, "0/1/-2/6/-100"},
        {de_curve2, 1, "O1", FT_REAL, 20, 20, 0, 0, "0.0"},
        {de_transformation2, 0, "OPTION", FT_TEXT, 10, 0, 0, 0,
         "MIRROR/MATRIX/POINT/POS6P/POS6N/ROTATE/ROTATE3NA/SCALE/TRANSL/TRANSL2ND"},
        {de_transformation4, 7, "M44", FT_REAL, 10, 70, 0, 0, nullptr},
        {in_include1, 0, "FILENAME", FT_TEXT, 80, 0, 0, 0, nullptr},
        {in_transform3, 3, "SUFFIX", FT_TEXT, 10, 30, 0, 0, nullptr},
        {in_transform4, 3, "FCTTEM", FT_TEXT, 10, 30, 0, 0, "1.0"},
        {in_transform4, 4, "INCOUT1", FT_INT, 10, 40, 0, 0, "1/0"},
        {in_transform5, 0, "TRANID", FT_INT, 10, 0, 40, 0, "0"},
        {ke_keyword_default1, 2, "NCPU", FT_INT, 10, 20, 0, 0, nullptr},
        {pr_parameter1, 7, "VAL4", FT_TEXT, 10, 70, 0, 0, nullptr},
    };
    for (const FieldFact& f : facts) ExpectField(f);
    // SECID carries help text.
    EXPECT_NE(pa_part2[1].help, nullptr);
}

// Title cards differ in layout: some are one 80-column text, others a 10-column id followed by a
// 70-column heading.
TEST(SchemaTables, TitleCards) {
    ExpectField({ca_title, 0, "TITLE", FT_TEXT, 80, 0, 0, 0, nullptr});
    ExpectField({boundary_title, 0, "ID", FT_INT, 10, 0, 0, 0, nullptr});
    ExpectField({boundary_title, 1, "HEADING", FT_TEXT, 70, 10, 0, 0, nullptr});
    ExpectField({contact_title, 0, "CID", FT_INT, 10, 0, 0, 0, nullptr});
    ExpectField({constrained_joint_title, 0, "JID", FT_INT, 10, 0, 0, 0, nullptr});
    ExpectField({tarno_title, 0, "Heading", FT_TEXT, 80, 10, 0, 0, nullptr});
    for (const KEYWORD_CARD* t : {load_title, zorvane_title, battery_title}) {
        EXPECT_EQ(t[0].type, FT_INT);
        EXPECT_EQ(t[1].type, FT_TEXT);
        EXPECT_EQ(t[1].width, 70);
    }
}

// For each kind, the test checks its header slots, its id slot (-1 for some), its title value (0,
// 1 or 2), its name and a zero id offset. Row 584 (kind 0, NULL) and row 585 (kind -1, a blank
// name) are the names GetKindDesp reports for kind 0 and for unknown kinds. kNumKinds is 1447,
// which differs from the 584 rows.
TEST(SchemaTables, KindCatalogue) {
    struct K {
        int kind, header, idslot, title;
        const char* name;
    };
    const K cases[] = {
        {170, 1, 1, 0, "NODE"},
        {1111, 2, 23, 1, "PART"},
        {1126, 2, 2, 1, "MAT"},
        {1132, 2, 2, 1, "SECTION"},
        {1007, 2, 2, 1, "DEFINE_CURVE"},
        {1010, 2, 2, 1, "DEFINE_TRANSFORMATION"},
        {1184, 3, 3, 1, "SET_NODE"},
        {1202, 3, -1, 1, "SET_NODE_COLLECT"},
        {961, 2, -1, 1, "CONTACT"},
        {1046, 2, -1, 0, "CNST_JOINT"},
        {1224, 2, -1, 0, "INCLUDE"},
        {1355, 2, 14, 0, "TARNO_DOMAIN"},
        {1002, 2, 23, 0, "DEFINE_DRAWBEADS"},
        {991, 2, 5, 0, "DEFINE_CPM_CHAMBER"},
        {584, 1, 1, 0, "CURVES"},
        {2, 1, -1, 0, "TITLE"},
        {904, 3, 0, 1, "SET_COLLECT_TMP"},
        {1085, 2, -1, 2, "BOUNDARY_PRESCRIBED"},
        {860, 0, 0, 0, "INPUT_ORDER"},
    };
    for (const K& k : cases) {
        SCOPED_TRACE(k.kind);
        const KWDKIND_INFO* row = FindKind(k.kind);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->header, k.header);
        EXPECT_EQ(row->idslot, k.idslot);
        EXPECT_EQ(row->title, k.title);
        EXPECT_STREQ(row->name, k.name);
        EXPECT_EQ(row->idoffset, 0);
    }
    EXPECT_EQ(FindKind(1174), nullptr);
    EXPECT_EQ(FindKind(1175), nullptr);
    EXPECT_EQ(kNumKindInfoRows, 584);
    EXPECT_EQ(kwdkind_info[584].kind, 0);
    EXPECT_STREQ(kwdkind_info[584].name, "NULL");
    EXPECT_EQ(kwdkind_info[585].kind, -1);
    EXPECT_STREQ(kwdkind_info[585].name, " ");
    std::set<int> distinct;
    for (int i = 0; i < 584; ++i) distinct.insert(kwdkind_info[i].kind);
    EXPECT_EQ(distinct.size(), 583u);  // 586 has two identical rows
    EXPECT_EQ(kNumKinds, 1447);
}

// Each link row has a kind, a second kind (0 when absent), a text label, a variant table and a
// group label. Row 168 ends the table with kind -1, no table and empty text.
TEST(SchemaTables, KindLinkRows) {
    struct L {
        int row, kind, kind2;
        const char* text;
    };
    const L cases[] = {
        {0, 0, 0, "ALL"},
        {1, 170, 0, "NODE"},
        {13, 1111, 0, "PART"},
        {14, 1126, 0, "MAT"},
        {15, 1132, 0, "SECTION"},
        {19, 1007, 0, "DEFINE_CURVE"},
        {28, 1185, 0, "SET_PART"},
        {41, 0, 0, "USER_INTERFACE"},
        {45, 652, 0, "DEFINE_CURVE"},
        {77, 1007, 0, "DEFINE_TABLE"},
        {110, 1007, 1003, "DEFINE_CURVE/FUNCTION"},
        {111, 1179, 1111, "SET_PART_TREE/PART"},
        {138, 1111, 1051, "PART"},
        {139, 1414, 1415, "DUALCESE_ELE2D"},
        {167, 1308, 0, "MESH_NODE"},
    };
    for (const L& l : cases) {
        SCOPED_TRACE(l.row);
        EXPECT_EQ(kindlinktable[l.row].kind, l.kind);
        EXPECT_EQ(kindlinktable[l.row].kind2, l.kind2);
        EXPECT_EQ(kindlinktable[l.row].text, l.text);
    }
    EXPECT_EQ(kindlinktable[13].table, part_group);
    EXPECT_EQ(kindlinktable[88].table, em_group);  // "CONTACT" of the EM group
    EXPECT_EQ(kindlinktable[88].group, "EM");
    EXPECT_EQ(kindlinktable[100].table, icfd_group);  // label MODELPOROUS is no group word
    EXPECT_EQ(kindlinktable[0].table, nullptr);
    EXPECT_EQ(kindlinktable[33].group, "ELEMENT");
    EXPECT_EQ(kindlinktable[100].group, "MODELPOROUS");
    EXPECT_EQ(kindlinktable[168].kind, -1);
    EXPECT_EQ(kindlinktable[168].table, nullptr);
    EXPECT_EQ(kindlinktable[168].text, "");
}

// Each word table ends at the first code of -1: index 15, 9 and 19 in the three tables checked.
TEST(SchemaTables, SetGeneralWords) {
    EXPECT_EQ(set_general[9].code, 12);
    EXPECT_EQ(set_general[9].word, "SET_SHELL");
    EXPECT_EQ(set_general[15].code, -1);
    EXPECT_EQ(set_general_elem[8].word, "DSET");
    EXPECT_EQ(set_general_elem[9].code, -1);
    EXPECT_EQ(set_general_part[4].word, "DSET");
    EXPECT_EQ(set_general_segment[2].word, "BOX_SLDIO");
    EXPECT_EQ(set_general_segment[19].code, -1);
}

// Rows run until the first opcode that is not positive. The terminators carry layout values 999
// and 2. The DEFINE_CURVE row holds the 2 and 1 that GetForm1TableListVlaue reports, and the
// 912011 row holds 11, 64 and 1 in col[13] to col[15], the values the append-card lookup gives for
// AirbagParticle.
TEST(SchemaTables, LayoutTables) {
    // Row 0 of each table is the opcode the lookups take without comparing.
    EXPECT_EQ(kwdform1_subkind[0].opcode, 914001);
    EXPECT_EQ(kwdform3_subkind[0].opcode, 17002);
    EXPECT_EQ(kwdform16_subkind[0].opcode, 916001);
    auto rows = [](const KWDFORM_SUBKIND* t) {
        int n = 0;
        while (t[n].opcode > 0) ++n;
        return n;
    };
    EXPECT_EQ(rows(kwdform1_subkind), 786);
    EXPECT_EQ(kwdform1_subkind[786].layout, 999);
    EXPECT_EQ(rows(kwdform3_subkind), 73);
    EXPECT_EQ(rows(kwdform16_subkind), 168);
    EXPECT_EQ(kwdform16_subkind[168].layout, 2);
    auto find = [](const KWDFORM_SUBKIND* t, int op) {
        for (int i = 0; t[i].opcode > 0; ++i)
            if (t[i].opcode == op) return &t[i];
        return static_cast<const KWDFORM_SUBKIND*>(nullptr);
    };
    const KWDFORM_SUBKIND* curve = find(kwdform1_subkind, 1007012);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->col[2], 2);  // column 10: first repeated card
    EXPECT_EQ(curve->col[3], 1);  // column 11: cards in the block
    const KWDFORM_SUBKIND* particle = find(kwdform16_subkind, 912011);
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->col[2], 9);
    EXPECT_EQ(particle->col[13], 11);
    EXPECT_EQ(particle->col[14], 64);
    EXPECT_EQ(particle->col[15], 1);
    const KWDFORM_SUBKIND* f3 = find(kwdform3_subkind, 1126179);
    ASSERT_NE(f3, nullptr);
    EXPECT_EQ(f3->col[0], 14);
    EXPECT_EQ(f3->col[1], 1);
}

// Fallback row 0 holds NODES with group 44 and the node tables, the same results that
// ReadHarbexCheckExtraKeywordList2 returns. Row 1, with group -1, ends the list.
TEST(SchemaTables, BigIdsAndFallbackWords) {
    EXPECT_EQ(bigid_array[0], 170001);
    EXPECT_EQ(bigid_array[123], 1085001);
    EXPECT_EQ(keyword_list2[0].kgroup, 44);
    EXPECT_STREQ(keyword_list2[0].word, "NODES");
    EXPECT_EQ(keyword_list2[0].group, node_group);
    EXPECT_EQ(keyword_list2[0].alias, node_group2);
    EXPECT_EQ(keyword_list2[1].kgroup, -1);
}

// FindFieldArrayByName can also report the number of fields: the second title name yields
// tarno_title with 1. An unknown name gives null.
TEST(SchemaTables, NamedObjectsAreDistinct) {
    // Named objects compared by address are never merged.
    EXPECT_NE(el_seatbelt_pretensioner1, el_seatbelt_pretensioner2);
    EXPECT_NE(cn_interpolation1, cn_interpolation2);
    EXPECT_NE(ma_rigid2, ma_rigid3);
    EXPECT_NE(static_cast<const void*>(st_node_general2), static_cast<const void*>(st_part_general2));
    EXPECT_NE(part_move, part_print);
    EXPECT_EQ(FindFieldArrayByName("de_transformation2"), de_transformation2);
    EXPECT_EQ(FindCardListByName("include_transform"), include_transform);
    int n = 0;
    EXPECT_EQ(FindFieldArrayByName("ta_title_card", &n), tarno_title);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(FindFieldArrayByName("no_such_array"), nullptr);
}

// The CHECK and CHECK_SHELL variants point their first card at the same field array.
TEST(SchemaTables, SharedLayoutsAreOneObject) {
    const SUBKEYWORD* check = FindRow(control_group, 920011);
    const SUBKEYWORD* checkShell = FindRow(control_group, 920012);
    ASSERT_NE(check, nullptr);
    ASSERT_NE(checkShell, nullptr);
    EXPECT_EQ(check->cards[0].fields, cr_check_shell1);
    EXPECT_EQ(checkShell->cards[0].fields, cr_check_shell1);
}

// Every variant that uses the placeholder card list has one card. Its eight kept-text fields F1 to
// F8 are each 10 wide, start at columns 0 to 70 and have no link.
TEST(SchemaTables, PlaceholderCardKeepsEverything) {
    // Variants without entered cards read one card of eight fields kept as text.
    for (int g = 0; g < 60; ++g)
        for (const SUBKEYWORD* row = keywordbt_status[g].group; row->ncard != 0; ++row)
            if (row->cards == placeholder_cards) {
                EXPECT_EQ(row->ncard, 1) << row->option;
            }
    EXPECT_EQ(placeholder_cards[0].nfield, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(placeholder_fields[i].type, FT_KEPT_TEXT);
        EXPECT_EQ(placeholder_fields[i].width, 10);
        EXPECT_EQ(placeholder_fields[i].column, 10 * i);
        EXPECT_EQ(placeholder_fields[i].link, 0);
    }
    EXPECT_STREQ(placeholder_fields[0].name, "F1");
    EXPECT_STREQ(placeholder_fields[7].name, "F8");
    // A named array still waiting for its fields is its own object.
    EXPECT_NE(ai_hybrid5, placeholder_fields);
    EXPECT_NE(ai_hybrid5, ai_id1);
    EXPECT_NE(element_solid, placeholder_cards);
}
