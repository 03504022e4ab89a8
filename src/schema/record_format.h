// The entity record's format: the header words every record starts with, and where the fields
// of a keyword variant lie after them (the kind's header slots, then each card's field slots
// followed by the card's blank-mask slot).
#pragma once

#include <vector>

#include "schema/keyword.h"
#include "schema/kinds.h"

constexpr int KWD_KIND_TABLE = 1447;  // tables indexed by kind: kinds 0..1446
constexpr int KWD_KIND_MAX = 1446;    // largest kind the store accepts

// Record header (word 0 and word 1) fields.
namespace kwdrec {
constexpr long long kSubkindMask = 0x7FF;  // word 0 bits 0..10
constexpr int kSubsysShift = 11;           // word 0 bits 11..26
constexpr long long kSubsysMask = 0xFFFFLL << kSubsysShift;
constexpr long long kTrailMask = 0x3FFFFFFF;  // word 1 bits 0..29
constexpr unsigned long long kTitleBit = 1ULL << 62;
constexpr unsigned long long kParamBit = 1ULL << 63;

inline int SubsystemOf(long long word0) { return static_cast<int>((word0 & kSubsysMask) >> kSubsysShift); }
inline int SubkindOf(long long word0) { return static_cast<int>(word0 & kSubkindMask); }
// Kinds that keep a reader's count in word 1 and the parameter area at bits 16..29.
inline bool CountForm(int k) {
    return k == kind::Contact2d || k == kind::Contact || k == kind::CnstJoint || k == kind::CnstBeaminsolid ||
           k == kind::Include;
}
}  // namespace kwdrec

// One entry of a record's parameter-use area: six slots.
struct ParaUseEntry {
    char name[24];
    long long slot;
    long long type;
    long long addend;
};
static_assert(sizeof(ParaUseEntry) == 48, "a parameter-use entry takes six slots");

struct RecordField {
    const KEYWORD_CARD* def;  // the field row
    int card;                 // 0-based card of the variant
    int index;                // 0-based field of its card
    long long slot;           // first slot of the field
    int slots;                // slots it takes
    long long maskSlot;       // its card's blank mask; the field's bit is 63 - index
};

// Fields of the variant at 1-based row `subkind` of the kind's group table, in record order;
// fields that take no slot are left out. Empty when the kind or the row is unknown.
std::vector<RecordField> VariantRecordFields(int kind, int subkind);

// The field whose first slot is `slot`; null when none starts there.
const RecordField* FieldAtSlot(const std::vector<RecordField>& fields, long long slot);

// The first field named `name`; null when none.
const RecordField* FieldNamed(const std::vector<RecordField>& fields, const char* name);
