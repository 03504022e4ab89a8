// The kind table bounds and the fields of an entity record's header words,
// shared by the store that stamps records and everyone who reads them.
#pragma once

constexpr int KWD_KIND_TABLE = 1447;  // tables indexed by kind: kinds 0..1446
constexpr int KWD_KIND_MAX = 1446;    // largest kind the store accepts

// Record header (word 0 and word 1) fields.
namespace kwdrec {
constexpr long long kSubkindMask = 0x7FF;           // word 0 bits 0..10
constexpr int kSubsysShift = 11;                    // word 0 bits 11..26
constexpr long long kSubsysMask = 0xFFFFLL << kSubsysShift;
constexpr long long kTrailMask = 0x3FFFFFFF;        // word 1 bits 0..29
constexpr unsigned long long kTitleBit = 1ULL << 62;
constexpr unsigned long long kParamBit = 1ULL << 63;

inline int SubsystemOf(long long word0) { return static_cast<int>((word0 & kSubsysMask) >> kSubsysShift); }
inline int SubkindOf(long long word0) { return static_cast<int>(word0 & kSubkindMask); }
// Kinds that keep a reader's count in word 1 and the parameter area at bits 16..29.
inline bool CountForm(int kind) {
    return kind == 953 || kind == 961 || kind == 1046 || kind == 1067 || kind == 1224;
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
