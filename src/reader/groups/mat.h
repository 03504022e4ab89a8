// Material readers: the record frame every *MAT reader builds on, and the
// plan tables that describe the type readers whose cards depend on values
// read earlier in the same keyword.
//
// Sources:
//   reader/groups/mat_dispatch.cpp  ReadHarbexMaterial and the opcode-to-reader table
//   reader/groups/mat_frame.cpp     MatRecord: title, cards, decisive fields, messages, store
//   reader/groups/mat_general.cpp   the general readers and the user-defined material
//   reader/groups/mat_plans.cpp     the plan interpreter and the plan of every type reader
//   reader/groups/mat_special.cpp   readers whose card order no plan expresses
#pragma once

#include <string>

#include "reader/core/subsys.h"
#include "schema/keyword.h"

// Largest count a material card may give for rows, layers, links or modules;
// a larger one is refused as wrong data before it sizes anything.
constexpr long long kMaxMaterialCount = 100000;

// ---- Plans ----------------------------------------------------------------------------------------

// A decisive field: field `field` (1-based) of card `card` (1-based entry of
// the option's card list), or, when `name` is set, the field of that card
// whose lower-cased name it is, moved `after` fields on.
struct MatField {
    signed char card = 0;
    signed char field = 0;
    signed char after = 0;
    bool trunc = false;  // a real taken as an integer (truncated)
    const char* name = nullptr;
};

enum MatCondOp : unsigned char {
    kCondAlways,
    kCondEq,
    kCondNe,  // a real that is not a number counts as not equal
    kCondLt,
    kCondLe,
    kCondGt,
    kCondGe,
    kCondGtOrNaN,  // greater, or not a number
    kCondIn,       // equals one of the values
    kCondNotIn,
    kCondAbsGe,
    kCondBitsNonZero,  // the stored 64-bit pattern is not zero
    kCondBitsZero,
};

// A condition on a decisive field; false whenever the field's card is absent.
struct MatCond {
    MatField f;
    MatCondOp op = kCondAlways;
    signed char nvalues = 0;
    double v[4] = {0, 0, 0, 0};
};

// How a missing line (keyword line or end of file where a card was due) ends the reading.
enum MatMissForm : unsigned char {
    kMissDrop,      // message 2; nothing stored
    kMissDropT,     // message 2 when the missing-data test answers; nothing stored
    kMissKeep,      // no message; stored with the cards read
    kMissKeepT,     // message 2 when the test answers; stored
    kMissWarn,      // message 2; stored
    kMissSilent,    // no message; nothing stored
    kMissFillRest,  // this card and every later selected card from defaults; no further line read
};

// Arguments of one missing-data test.
enum : signed char {
    kFromPos = -1,       // first = 0-based position of the missing card in the list
    kFromHandled = -2,   // first = cards read or filled so far
    kFromRowsRead = -3,  // first = rows of the counted group read so far
    kCountN = -1,        // count = the plan's current card count n
    kCountRows = -2,     // count = rows of the counted group
};
struct MatTest {
    signed char from = 0;
    signed char count = 0;  // 0: no test
    signed char below = 0;  // when non-zero, the test is asked only while first < below
};

struct MatMiss {
    MatMissForm form = kMissDrop;
    MatTest test[2] = {};
};

enum MatStepOp : unsigned char {
    kStepRead,      // cards first..last, one line each
    kStepRows,      // counted rows of card `first`
    kStepRepeat,    // card `first` (alternating with `second`) on every further data line
    kStepLine,      // one line read and left undecoded in the buffer
    kStepLineCard,  // one line always read; decoded as card `first` when the condition holds,
                    // otherwise the card comes from its defaults and the line is kept as a stray line
    kStepRequire,   // message 2 and nothing stored unless the condition holds
};

struct MatStep {
    MatStepOp op = kStepRead;
    signed char first = 0, last = 0, second = 0;
    MatCond when[2] = {};
    bool orFill = false;  // condition false: the cards come from their defaults
    bool hasMiss = false;
    MatMiss miss = {};
    signed char versionOf = 0;  // card whose minimum version the step raises (0: each its own)
    signed char setN = 0, elseN = 0;
    MatField count = {};
    signed char per = 1;  // values per row of a counted group (1 or 8)

    constexpr MatStep If(MatCond c) const {
        MatStep s = *this;
        (s.when[0].op == kCondAlways ? s.when[0] : s.when[1]) = c;
        return s;
    }
    constexpr MatStep OrFill() const {
        MatStep s = *this;
        s.orFill = true;
        return s;
    }
    constexpr MatStep Miss(MatMiss m) const {
        MatStep s = *this;
        s.hasMiss = true;
        s.miss = m;
        return s;
    }
    constexpr MatStep Version(int card) const {
        MatStep s = *this;
        s.versionOf = static_cast<signed char>(card);
        return s;
    }
    constexpr MatStep N(int whenTrue, int whenFalse = 0) const {
        MatStep s = *this;
        s.setN = static_cast<signed char>(whenTrue);
        s.elseN = static_cast<signed char>(whenFalse);
        return s;
    }
};

enum MatEndForm : unsigned char {
    kEndX,  // after the store one more line is read and its value returned
    kEndL,  // the value of the last line read is returned
};

// One type reader: its name, the options it serves and its cards in reading order.
struct MatPlan {
    const char* name;
    int opcodes[3];
    MatEndForm end;
    MatMiss miss;  // missing-line rule of steps without their own
    int n;         // card count of the missing-data test and the minimum length
    int minCards;  // > 0: the record is filled to the minimum length of that many cards
    const MatStep* steps;
    int nsteps;
};

// Plan of an option code, or null.
const MatPlan* FindMaterialPlan(int opcode);

// ---- The record frame -----------------------------------------------------------------------------

// One material record being built in the subsystem's decode buffer: slot 0
// the option row, slot 1 the title place, the cards from slot 2 on, each
// with its mask slot, the title area behind the last card.
class MatRecord {
public:
    static constexpr int kMaxCards = 40;  // card list entries a reader addresses

    MatRecord(KwdSubsys& s, const SUBKEYWORD* row, const char* options, int kind, int subkind, int hasTitle);

    // Frame step 1: header slots; cards forgotten.
    void Begin();
    // Reads the title line when the option has one; false when it is missing.
    bool Title();
    // Reads one line into the line buffer; its value is kept as the status.
    int ReadLine();
    // Reads a line and decodes it as card n (raising card versionOf's minimum version
    // instead of its own when given); false when the line is missing.
    bool ReadCard(int n, int versionOf = 0);
    // Decodes the buffered line as card n at the current slot.
    void DecodeCard(int n, int versionOf = 0);
    // Decodes `line` as card n at slot `at`, a place reserved earlier.
    void DecodeCardAt(int n, const char* line, long long at);
    // Card n from its field defaults, without a line.
    void FillCard(int n);
    // Keeps room for card n at the current slot; returns where it begins.
    long long Reserve(int n);

    bool Has(int n) const { return n > 0 && n < kMaxCards && m_cardStart[n] >= 0; }
    // Slot of a decisive field in the record; -1 when its card is absent.
    long long SlotOf(const MatField& f) const;
    // Integer fields as integers, real fields by value (NaN for a text or absent field).
    double Value(const MatField& f) const;
    long long Int(int card, int field) const;
    bool Holds(const MatCond& c) const;

    // Messages with the group text "MAT" and the option text.
    void Missing();
    // Message 2 when the missing-data test over list entries first..count-1 answers;
    // count is cut to the list's length when that is known.
    void MissingIf(int first, int count);
    void SetListEntries(int n) { m_listEntries = n; }
    void WrongData();
    bool Warned() const { return m_warned; }

    // Stores the record: own id from slot 2 plus the id offset, or `numberedId`
    // when it is positive; with minCards, first filled to the minimum length of
    // that many cards. A record without a card read, or with an own id of 0 or
    // less, is not stored (message 2, message 1). Returns the id stored, or 0.
    long long Store(long long numberedId = 0, int minCards = 0);
    // Gives up the record: nothing stored; message 2 when no card was read and
    // no message was given yet. Returns the status.
    int Abort();
    // End X: one more line after the store, its value returned.
    int EndX();

    int Status() const { return m_status; }
    void SetStatus(int s) { m_status = s; }
    int CardsRead() const { return m_read; }
    int CardsHandled() const { return m_handled; }
    long long Slot() const { return m_slot; }
    const SUBKEYWORD* Row() const { return m_row; }
    const KEYWORD_DATA& Card(int n) const { return m_row->cards[n - 1]; }
    KwdSubsys& Subsys() { return m_s; }
    const std::string& Option() const { return m_option; }
    int Kind() const { return m_kind; }

private:
    long long* Mem() { return m_s.m_kwdDecodeMem; }
    const long long* Mem() const { return m_s.m_kwdDecodeMem; }
    void Placed(int n, long long at, int used);
    int FieldIndex(const MatField& f) const;

    KwdSubsys& m_s;
    const SUBKEYWORD* m_row;
    std::string m_option;
    int m_kind;
    int m_subkind;
    int m_hasTitle;
    int m_idSlot;
    long long m_slot = 2;
    int m_status = 0;
    int m_read = 0;     // cards decoded from lines
    int m_handled = 0;  // cards read or filled
    bool m_warned = false;
    int m_listEntries = 0;  // entries of the option's card list, 0 when not known
    long long m_cardStart[kMaxCards];
};

// ---- Builders of the plan tables ------------------------------------------------------------------

namespace matplan {

constexpr MatField F(int card, int field) {
    MatField f;
    f.card = static_cast<signed char>(card);
    f.field = static_cast<signed char>(field);
    return f;
}
// The field of a card found by its name, `after` fields on.
constexpr MatField Named(int card, const char* name, int after = 0) {
    MatField f;
    f.card = static_cast<signed char>(card);
    f.name = name;
    f.after = static_cast<signed char>(after);
    return f;
}
constexpr MatField Trunc(MatField f) {
    f.trunc = true;
    return f;
}

constexpr MatCond Cond(MatField f, MatCondOp op, double a = 0, double b = 0, double c = 0, double d = 0, int n = 1) {
    MatCond r;
    r.f = f;
    r.op = op;
    r.nvalues = static_cast<signed char>(n);
    r.v[0] = a;
    r.v[1] = b;
    r.v[2] = c;
    r.v[3] = d;
    return r;
}
constexpr MatCond operator==(MatField f, double v) { return Cond(f, kCondEq, v); }
constexpr MatCond operator!=(MatField f, double v) { return Cond(f, kCondNe, v); }
constexpr MatCond operator<(MatField f, double v) { return Cond(f, kCondLt, v); }
constexpr MatCond operator<=(MatField f, double v) { return Cond(f, kCondLe, v); }
constexpr MatCond operator>(MatField f, double v) { return Cond(f, kCondGt, v); }
constexpr MatCond operator>=(MatField f, double v) { return Cond(f, kCondGe, v); }
constexpr MatCond GtOrNaN(MatField f, double v) { return Cond(f, kCondGtOrNaN, v); }
constexpr MatCond AbsGe(MatField f, double v) { return Cond(f, kCondAbsGe, v); }
constexpr MatCond BitsNonZero(MatField f) { return Cond(f, kCondBitsNonZero); }
constexpr MatCond BitsZero(MatField f) { return Cond(f, kCondBitsZero); }
constexpr MatCond In(MatField f, double a, double b) { return Cond(f, kCondIn, a, b, 0, 0, 2); }
constexpr MatCond In(MatField f, double a, double b, double c) { return Cond(f, kCondIn, a, b, c, 0, 3); }
constexpr MatCond In(MatField f, double a, double b, double c, double d) { return Cond(f, kCondIn, a, b, c, d, 4); }
constexpr MatCond NotIn(MatField f, double a, double b) { return Cond(f, kCondNotIn, a, b, 0, 0, 2); }
constexpr MatCond NotIn(MatField f, double a, double b, double c) { return Cond(f, kCondNotIn, a, b, c, 0, 3); }

constexpr MatStep Read(int first, int last = 0) {
    MatStep s;
    s.op = kStepRead;
    s.first = static_cast<signed char>(first);
    s.last = static_cast<signed char>(last ? last : first);
    return s;
}
constexpr MatStep Rows(int card, MatField count, int per) {
    MatStep s;
    s.op = kStepRows;
    s.first = s.last = static_cast<signed char>(card);
    s.count = count;
    s.per = static_cast<signed char>(per);
    return s;
}
constexpr MatStep Repeat(int card, int second = 0) {
    MatStep s;
    s.op = kStepRepeat;
    s.first = s.last = static_cast<signed char>(card);
    s.second = static_cast<signed char>(second);
    return s;
}
constexpr MatStep Line() {
    MatStep s;
    s.op = kStepLine;
    return s;
}
constexpr MatStep LineCard(int card) {
    MatStep s;
    s.op = kStepLineCard;
    s.first = s.last = static_cast<signed char>(card);
    return s;
}
constexpr MatStep Require(MatCond c) {
    MatStep s;
    s.op = kStepRequire;
    s.when[0] = c;
    return s;
}

constexpr MatTest Test(int from, int count, int below = 0) {
    MatTest t;
    t.from = static_cast<signed char>(from);
    t.count = static_cast<signed char>(count);
    t.below = static_cast<signed char>(below);
    return t;
}
constexpr MatMiss Miss(MatMissForm form, MatTest a = {}, MatTest b = {}) {
    MatMiss m;
    m.form = form;
    m.test[0] = a;
    m.test[1] = b;
    return m;
}
constexpr MatMiss Drop() { return Miss(kMissDrop); }
constexpr MatMiss DropT(int from, int count) { return Miss(kMissDropT, Test(from, count)); }
constexpr MatMiss Keep() { return Miss(kMissKeep); }
constexpr MatMiss KeepT(MatTest a, MatTest b = {}) { return Miss(kMissKeepT, a, b); }
constexpr MatMiss Warn() { return Miss(kMissWarn); }
constexpr MatMiss Silent() { return Miss(kMissSilent); }
constexpr MatMiss FillRest() { return Miss(kMissFillRest); }

}  // namespace matplan
