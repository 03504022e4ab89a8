// Particle airbags and structured-mesh FSI couplings: plain forms carry no id
// card, _ID forms do; a particle airbag's cards follow its option words and the
// values before them ('+' extension lines, UNIT 3, STYPE2 2, IAIR, the counts).
// Fixture decks read with the deck's own values, written and read back the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "schema/utility.h"
#include "support/reader_test_util.h"
#include "support/writer_test_util.h"

namespace {
using readertest::Real;
using readertest::RoutesFixture;
using readertest::RowOf;

constexpr int kAirbag = kind::Airbag, kAirbagId = kind::AirbagId, kAleGeneral = kind::AleGeneral;

long long CardSize(const KEYWORD_DATA& card, int fields) {
    return KwdUtility::GetKeywordCardSizeIP(card.fields, fields);
}

// One field: the `at`-th card of the record (cards in record order, repeats counted), its field.
struct Field {
    int at;
    int field;
    double value;  // an integer field compares as its value
};

// The record of entity `id` holds `option`'s cards in the order `cards` (indexes into the row's
// card list, as the deck lays them out) and the values stated; `text` is the start of the
// first text field, when given.
void ExpectRecord(TestDeck& d, int kind, long long id, const SUBKEYWORD* group, const char* option,
                  const std::vector<int>& cards, const std::vector<Field>& fields, const std::string& where,
                  const char* text = nullptr) {
    SCOPED_TRACE(where + " " + option + " " + std::to_string(id));
    const SUBKEYWORD* row = RowOf(group, option);
    ASSERT_NE(row, nullptr);
    const std::vector<long long> rec = d.Record(kind, id);
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(kwdrec::SubkindOf(rec[0]), static_cast<int>(row - group) + 1);
    std::vector<long long> start;
    long long s = 2;
    for (int c : cards) {
        start.push_back(s);
        s += CardSize(row->cards[c], row->cards[c].nfield) + 1;
    }
    EXPECT_EQ(static_cast<long long>(rec.size()), s);
    for (const Field& f : fields) {
        const KEYWORD_DATA& card = row->cards[cards[static_cast<size_t>(f.at)]];
        const long long slot = start[static_cast<size_t>(f.at)] + CardSize(card, f.field);
        ASSERT_LT(slot, static_cast<long long>(rec.size()));
        const KEYWORD_CARD& k = card.fields[f.field];
        if (k.type == 2)
            EXPECT_DOUBLE_EQ(Real(rec[slot]), f.value) << k.name;
        else
            EXPECT_EQ(rec[slot], static_cast<long long>(f.value)) << k.name;
    }
    if (text) {
        // The text field after the first (id) field of the first card.
        const char* t = reinterpret_cast<const char*>(rec.data() + start[0] + 1);
        EXPECT_EQ(std::string(t, std::strlen(text)), text);
    }
}

constexpr long long kTstop = 1LL << 62, kSfiair4 = 1LL << 61;

void ExpectParticleDeck(TestDeck& d, const std::string& where) {
    ASSERT_EQ(d.Count(kAirbag), 3) << where;
    ASSERT_EQ(d.Count(kAirbagId), 1) << where;
    // The plain airbag: no id (numbered after the kind's largest), both '+' cards, the unit and
    // SIDUP cards; NPDATA 1, NVENT 1, the air card (IAIR 1), NGAS 2, NORIF 1.
    ExpectRecord(
        d, kAirbag, 1, airbag_group, "PARTICLE", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12},
        {{0, 0, 0},      {1, 0, 101},   {1, 3, 2},     {1, 5, 1},      {1, 6, 0.3},     {2, 0, 200000}, {2, 1, 3},
         {2, 3, 300.0},  {2, 7, 0.2},   {3, 0, 0.1},   {3, 3, 1},      {3, 7, 1.0},     {4, 0, 2.0},    {4, 1, 1},
         {5, 0, 1000.0}, {5, 1, 0.001}, {6, 0, 1},     {6, 1, 2},      {6, 2, 1},       {6, 7, 0.5},    {7, 0, 111},
         {7, 2, 0.4},    {8, 0, 121},   {8, 2, 100.0}, {8, 7, 1100.0}, {9, 0, 131},     {9, 3, 41},     {9, 6, 5.0},
         {10, 0, 101.3}, {10, 6, 1000}, {10, 7, 2},    {11, 0, 51},    {11, 2, 0.0275}, {12, 0, 53},    {12, 6, 2},
         {13, 0, 61},    {13, 3, 45.0}, {13, 7, 1}},
        where);
    EXPECT_EQ(d.Record(kAirbag, 1)[1], kTstop | kSfiair4) << where;
    // The id form: id 77 with its heading; no '+' line, so the extension cards hold their
    // defaults and the line after the jet card is the IAIR card; IAIR 0 leaves the air card out.
    ExpectRecord(d, kAirbagId, 77, airbag_group, "PARTICLE_JET_ID", {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13},
                 {{0, 0, 77},
                  {1, 0, 201},
                  {2, 0, 50000},
                  {2, 2, 1},
                  {3, 0, 701},
                  {4, 0, 0.0},
                  {4, 2, 0.1},
                  {4, 7, 1.0},
                  {5, 0, 1.0},
                  {6, 0, 1.0},
                  {7, 0, 0},
                  {7, 1, 1},
                  {7, 2, 1},
                  {8, 0, 0},
                  {9, 0, 0.0},
                  {10, 0, 71},
                  {10, 2, 0.028},
                  {11, 0, 81},
                  {11, 5, 1}},
                 where, "Driver bag");
    EXPECT_EQ(d.Record(kAirbagId, 77)[1], 0) << where;
    // The id on the keyword line goes into the id card, after the MPP card.
    ExpectRecord(d, kAirbag, 123, airbag_group, "PARTICLE_MPP", {0, 1, 2, 3, 4, 5, 6, 7, 8, 11},
                 {{0, 0, 1.0}, {0, 2, 3.0}, {1, 0, 123}, {2, 0, 301}, {3, 0, 10000}, {7, 1, 0}}, where);
    // Mole fractions: the air card (IAIR 2), then LCMASS, then the gas.
    ExpectRecord(
        d, kAirbag, 124, airbag_group, "PARTICLE_MOLEFRACTION", {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12},
        {{1, 0, 401}, {6, 0, 2}, {6, 1, 1}, {8, 0, 100.0}, {8, 2, 0.029}, {9, 0, 91}, {10, 0, 92}, {10, 3, 28.0}},
        where);
}

void ExpectFsiDeck(TestDeck& d, const std::string& where) {
    ASSERT_EQ(d.Count(kAleGeneral), 3) << where;
    const std::vector<int> cards = {0, 1, 2};
    // Plain: COUPID stays 0, the first line is the coupling card.
    ExpectRecord(d, kAleGeneral, 1, ale_group, "STRUCTURED_FSI", cards,
                 {{0, 0, 0}, {1, 0, 11}, {1, 1, 21}, {1, 2, 1}, {1, 4, 3}, {2, 1, 0.5}, {2, 3, 0.1}, {2, 4, 1}}, where);
    ExpectRecord(d, kAleGeneral, 2, ale_group, "STRUCTURED_FSI", cards,
                 {{0, 0, 0}, {1, 0, 12}, {1, 3, 1}, {1, 4, 4}, {2, 0, 0.1}, {2, 3, 0.05}, {2, 4, 0}}, where);
    ExpectRecord(d, kAleGeneral, 3, ale_group, "STRUCTURED_FSI", cards,
                 {{0, 0, 5}, {1, 0, 13}, {1, 2, 2}, {1, 4, 5}, {2, 2, 0.4}, {2, 4, 1}}, where, "Side coupling");
}

std::unique_ptr<TestDeck> WrittenAndReread(TestDeck& d, std::string* text) {
    const std::string out = d.Dir() + "/out.k";
    EXPECT_EQ(writertest::WriteMerged(d, out), 1);
    *text = modeltest::ReadFile(out);
    return TestDeck::FromText(*text, "again.k");
}

TEST(ReaderRoutesD5, FixtureDecksReadTheirValuesAndWriteThemBack) {
    const struct {
        const char* file;
        void (*expect)(TestDeck&, const std::string&);
        std::vector<int> kinds;
    } cases[] = {
        {"airbag_particle.k", ExpectParticleDeck, {kAirbag, kAirbagId}},
        {"airbag_particle_comma.k", ExpectParticleDeck, {kAirbag, kAirbagId}},
        {"ale_structured_fsi.k", ExpectFsiDeck, {kAleGeneral}},
        {"ale_structured_fsi_comma.k", ExpectFsiDeck, {kAleGeneral}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto d = TestDeck::FromText(RoutesFixture(c.file), c.file);
        ASSERT_TRUE(d->Loaded());
        EXPECT_EQ(d->CountPrefix("Error"), 0) << d->Log();
        EXPECT_TRUE(d->StrayLines().empty());
        c.expect(*d, c.file);
        std::string text;
        auto again = WrittenAndReread(*d, &text);
        c.expect(*again, std::string("reread of ") + c.file);
        EXPECT_EQ(text.find("$Unrecognized"), std::string::npos) << text;
        EXPECT_TRUE(again->StrayLines().empty()) << text;
        for (int kind : c.kinds) EXPECT_EQ(again->Count(kind), d->Count(kind)) << text;
    }
}

TEST(ReaderRoutesD5, ParticleFormsAndTheirOptionalCards) {
    const struct {
        const char* deck;
        int kind;
        long long id;
        const char* option;
        std::vector<int> cards;
        std::vector<Field> fields;
        long long marks;
    } cases[] = {
        // The id after the option words, before they are put in order: the plain jet, id 55.
        {"*AIRBAG_PARTICLE_JET_55\n       201\n         0\n       701\n         0\n",
         kAirbag,
         55,
         "PARTICLE_JET",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 11},
         {{0, 0, 55}, {1, 0, 201}, {3, 0, 701}},
         0},
        // _TITLE stands for _ID; the words in their order: the id card, BIRTH DEATH, SEGSID.
        {"*AIRBAG_PARTICLE_TIME_SEGMENT_TITLE\n8,Bag\n0.0,0.5\n201\n31\n0\n0\n",
         kAirbagId,
         8,
         "PARTICLE_SEGMENT_TIME_ID",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12},
         {{0, 0, 8}, {1, 1, 0.5}, {2, 0, 201}, {3, 0, 31}},
         0},
        // One '+' line: the line after it, without '+', is the unit card for UNIT 3.
        {"*AIRBAG_PARTICLE\n201\n1000,3\n+0.2\n2.0,3.0,4.0\n0\n",
         kAirbag,
         1,
         "PARTICLE",
         {0, 1, 2, 3, 4, 5, 6, 7, 10},
         {{2, 1, 3}, {3, 0, 0.2}, {4, 0, 1.0}, {5, 0, 2.0}, {5, 2, 4.0}},
         kTstop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deck);
        auto d = TestDeck::FromText(c.deck);
        ASSERT_TRUE(d->Loaded());
        EXPECT_EQ(d->CountContaining("Invalid Keyword"), 0) << d->Log();
        EXPECT_TRUE(d->StrayLines().empty());
        ASSERT_EQ(d->Count(c.kind), 1);
        auto check = [&](TestDeck& deck, const std::string& where) {
            ExpectRecord(deck, c.kind, c.id, airbag_group, c.option, c.cards, c.fields, where);
            const std::vector<long long> rec = deck.Record(c.kind, c.id);
            EXPECT_EQ(rec.size() > 1 ? rec[1] : -1, c.marks) << where;
        };
        check(*d, "read");
        std::string text;
        auto again = WrittenAndReread(*d, &text);
        ASSERT_EQ(again->Count(c.kind), 1) << text;
        check(*again, "reread");
    }
}

TEST(ReaderRoutesD5, ParticleAirbagCutShortKeepsItsLines) {
    // NGAS 1 without its gas line: no airbag, message 2, the lines kept, the next keyword read.
    auto d = TestDeck::FromText(
        "*AIRBAG_PARTICLE\n       401\n     20000\n         0         1\n*AIRBAG_SIMPLE_PRESSURE_VOLUME\n"
        "        21\n       2.5\n");
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Count(kAirbag), 1);  // the simple airbag only
    EXPECT_EQ(d->StrayLines().size(), 3u);
    EXPECT_GE(d->CountContaining("Missing data"), 1) << d->Log();
}

TEST(ReaderRoutesD5, EveryParticleVariantHasItsCountedLayout) {
    // The reader takes the counted block's place from the layout tables: every particle row
    // must be there, its counted cards within the row's card list.
    int rows = 0;
    for (const SUBKEYWORD* r = airbag_group; r->ncard > 0; ++r) {
        if (!std::strstr(r->option, "PARTICLE")) continue;
        ++rows;
        int first = 0, blockCards = 0, c21 = 0, c22 = 0, appended = 0;
        ASSERT_GE(KwdUtility::GetForm1TableListVlaue(r->opcode, &first, &blockCards), 0) << r->option;
        KwdUtility::GetForm16TableListAppendCard(r->opcode, &c21, &c22, &appended);
        EXPECT_EQ(r->ncard, first - 1 + 4 + appended) << r->option;
        const bool molefraction = std::strstr(r->option, "MOLEFRACTION") != nullptr;
        EXPECT_EQ(appended, molefraction ? 2 : 1) << r->option;
        EXPECT_EQ(r->cards[first - 1].fields, ai_particle5) << r->option;
        EXPECT_EQ(r->cards[r->ncard - 1].fields, ai_particle9) << r->option;
    }
    EXPECT_GE(rows, 128);
}

}  // namespace
