// Public records: cutting of texts, link texts, equality rules, default values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "carvelo/kwd_types.h"

namespace {

// fieldval f{} zeroes the whole value first, so only the member set here carries data and the
// other bytes read as zero.
fieldval IntVal(long long v) {
    fieldval f{};
    f.ival = v;
    return f;
}

fieldval RealVal(double v) {
    fieldval f{};
    f.dval = v;
    return f;
}

// CopyCut is bounded by sizeof f.sval, so a text longer than the value buffer arrives cut rather
// than overrunning it.
fieldval TextVal(const std::string& s) {
    fieldval f{};
    kwdtypes::CopyCut(f.sval, sizeof f.sval, s.c_str());
    return f;
}

}  // namespace

// A default-built value has type 1, an empty name and a help pointer that is never null but points
// to an empty string.
TEST(ApiTypes, FieldValueDefault) {
    KWD_FieldValue v;
    EXPECT_STREQ(v.Name(), "");
    EXPECT_EQ(v.DType(), 1);
    EXPECT_EQ(v.Ip(), 0);
    EXPECT_EQ(v.FieldValue().ival, 0);
    ASSERT_NE(v.HelpInfo(), nullptr);
    EXPECT_STREQ(v.HelpInfo(), "");
}

TEST(ApiTypes, FieldValueCutsNameAndText) {
    const char* help = "help text";
    // The name keeps only its first 10 characters: "ABCDEFGHIJKLMNO" is stored as "ABCDEFGHIJ".
    KWD_FieldValue v("ABCDEFGHIJKLMNO", 1, 7, IntVal(42), help);
    EXPECT_STREQ(v.Name(), "ABCDEFGHIJ");
    EXPECT_EQ(v.Ip(), 7);
    EXPECT_EQ(v.FieldValue().ival, 42);
    EXPECT_EQ(v.HelpInfo(), help);  // pointer kept, not copied

    // A value text without its NUL inside 256 bytes keeps 255 characters.
    fieldval raw;
    // Filling all of sval with 'x' leaves no NUL, so the constructor must end the copy itself: 255
    // characters plus the terminator.
    std::memset(raw.sval, 'x', sizeof raw.sval);
    KWD_FieldValue t("T", 0, 0, raw, nullptr);
    EXPECT_EQ(std::strlen(t.FieldValue().sval), 255u);

    // A null name is stored as an empty string rather than dereferenced.
    KWD_FieldValue n(nullptr, 2, 0, RealVal(1.5), nullptr);
    EXPECT_STREQ(n.Name(), "");
}

TEST(ApiTypes, FieldValueEquality) {
    struct Case {
        KWD_FieldValue a, b;
        bool equal;
    };
    const double nan = std::nan("");
    // Rows show how equality decides: name and type must match; then ints are compared for type 1,
    // reals for type 2, text for types 0 and -2, and nothing more for type 5. ip and help never
    // count, and NaN against NaN compares unequal.
    const Case cases[] = {
        {{"A", 1, 0, IntVal(3), nullptr}, {"A", 1, 9, IntVal(3), "x"}, true},        // ip, help ignored
        {{"A", 1, 0, IntVal(3), nullptr}, {"A", -1, 0, IntVal(3), nullptr}, false},  // types differ
        {{"A", 1, 0, IntVal(3), nullptr}, {"B", 1, 0, IntVal(3), nullptr}, false},
        {{"A", 2, 0, RealVal(2.5), nullptr}, {"A", 2, 0, RealVal(2.5), nullptr}, true},
        {{"A", 2, 0, RealVal(nan), nullptr}, {"A", 2, 0, RealVal(nan), nullptr}, false},
        {{"A", 0, 0, TextVal("ab"), nullptr}, {"A", 0, 0, TextVal("ab"), nullptr}, true},
        {{"A", -2, 0, TextVal("ab"), nullptr}, {"A", -2, 0, TextVal("ac"), nullptr}, false},
        {{"A", 5, 0, IntVal(1), nullptr}, {"A", 5, 0, IntVal(2), nullptr}, true},  // unknown type
    };
    for (const Case& c : cases) {
        // The name and type are streamed so that a failing row can be told apart from the others.
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.Name() << " type " << c.a.DType();
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(ApiTypes, CardDefinitionLinkTextAndCuts) {
    struct Case {
        int link;
        const char* text;
    };
    // A negative link that is a multiple of 256 is written as -(k<<8) with k = -link/256, so -512
    // gives "-(2<<8)". -255 is not such a multiple and stays plain.
    const Case cases[] = {{-256, "-(1<<8)"}, {-512, "-(2<<8)"}, {-255, "-255"}, {-3, "-3"}, {0, "0"}, {1003, "1003"}};
    for (const Case& c : cases) {
        KWD_CardDefinition d(1, 10, c.link, "F", "", nullptr);
        EXPECT_STREQ(d.Link(), c.text) << c.link;
    }
    const std::string longDef(600, 'd');
    // Both limits show here: "NAME_TOO_LONG" is cut to 10 characters, and the 600-character
    // default is cut to 511.
    KWD_CardDefinition d(2, 10, 0, "NAME_TOO_LONG", longDef.c_str(), "h");
    EXPECT_STREQ(d.Name(), "NAME_TOO_L");
    EXPECT_EQ(std::string(d.DefaultVal()), std::string(511, 'd'));
    EXPECT_EQ(d.DType(), 2);
    EXPECT_EQ(d.FieldLen(), 10);
    // Null name and null default both come back as empty strings.
    KWD_CardDefinition e(0, 8, 0, nullptr, nullptr, nullptr);
    EXPECT_STREQ(e.Name(), "");
    EXPECT_STREQ(e.DefaultVal(), "");
}

TEST(ApiTypes, ElementEquality) {
    // Only the first member decides node equality: n2 differs from n1 in every other member and
    // still compares equal.
    KWD_Node n1{1, 0, 0, 0}, n2{1, 5, 6, 7}, n3{2, 0, 0, 0};
    EXPECT_TRUE(n1 == n2);
    EXPECT_TRUE(n1 != n3);

    // Beams compare by their first two nodes only: a different third node and id still give equal,
    // while a changed node[1] does not.
    KWD_Beam b1, b2;
    b1.node[0] = b2.node[0] = 4;
    b1.node[1] = b2.node[1] = 5;
    b1.node[2] = 6;
    b2.node[2] = 7;
    b1.id = 1;
    b2.id = 2;
    EXPECT_TRUE(b1 == b2);
    b2.node[1] = 9;
    EXPECT_FALSE(b1 == b2);

    // Shells with equal nodes compare equal even though mat differs.
    KWD_Shell s1, s2;
    for (int i = 0; i < 4; ++i) s1.node[i] = s2.node[i] = i + 1;
    s1.mat = 1;
    s2.mat = 2;
    EXPECT_TRUE(s1 == s2);

    // For solids, node[9] counts, but id and shape do not.
    KWD_Solid h1, h2;
    h1.node[9] = 3;
    EXPECT_FALSE(h1 == h2);
    h2.node[9] = 3;
    h2.id = 8;
    h2.shape = 4;
    EXPECT_TRUE(h1 == h2);

    // SPH records with equal id compare equal despite a different mat.
    KWD_Sph p1, p2;
    p1.id = p2.id = 3;
    p1.mat = 1;
    EXPECT_TRUE(p1 == p2);
}

TEST(ApiTypes, NodeAccessorStaysInsideRecord) {
    // Node(i) reads only the record's own slots, 0..3 for a shell and 0..2 for a beam. Any other
    // index, negative included, gives 0.
    KWD_Shell s;
    s.node[3] = 12;
    EXPECT_EQ(s.Node(3), 12);
    EXPECT_EQ(s.Node(4), 0);
    EXPECT_EQ(s.Node(-1), 0);
    KWD_Beam b;
    b.node[2] = 7;
    EXPECT_EQ(b.Node(2), 7);
    EXPECT_EQ(b.Node(3), 0);
}

TEST(ApiTypes, PartPropInFieldOrder) {
    KWD_PartProp p;
    EXPECT_EQ(p.SecID() + p.MID() + p.EosID() + p.HgID() + p.Grav() + p.Adpopt() + p.TmID(), 0);
    p.SetSecID(1);
    p.SetMID(2);
    p.SetEosID(3);
    p.SetHgID(4);
    p.SetGrav(5);
    p.SetAdpopt(6);
    p.SetTmID(7);
    // This reads the seven fields as consecutive long longs starting at secid, so it also checks
    // the field order the setters write to.
    const long long* slots = &p.secid;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(slots[i], i + 1);
}
