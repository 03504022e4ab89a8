// KwdSubsys: include id offsets. A file read with per-kind offsets moves
// every reference it decodes by the offset of the referenced kind (the ids
// it defines are moved by the readers), so its entities do not collide with
// those read before. A reference to a rigid body, which may name a nodal
// rigid body or a rigid part, is settled at the end of the file, when both
// are known, and stored moved.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

#include "params/parameter_table.h"
#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/deck_format.h"
#include "store/entity_store.h"

using namespace kwdreader;

namespace {

constexpr int kNodalRigidKind = kind::CnstNodalRigid;
constexpr int kPartKind = kind::Part;
constexpr int kJointKind = kind::CnstJoint;
constexpr int kCoordKind = kind::DefineCoord;
constexpr int kCurveKind = kind::DefineCurve;
constexpr int kContactVolumeKind = kind::DefineContact;

// Link rows with a meaning of their own here.
constexpr int kNodeRow = 1, kPartRow = 13, kNodeSetRow = 27, kSeatbeltRow = 10, kShellSetRow = 30, kRigidBodyRow = 66,
              kBlastRow = 81;

inline bool IsInt(int type) { return type == FT_INT || type == FT_INT_FROM_REAL; }
inline bool IsText(int type) { return type == FT_TEXT || type == FT_KEPT_TEXT; }
inline int FieldSlots(const KEYWORD_CARD& f) { return KwdUtility::GetKeywordCardSizeIP(&f, 1); }

inline double GetReal(const long long* slot) {
    double v;
    std::memcpy(&v, slot, sizeof v);
    return v;
}
inline void PutReal(long long* slot, double v) { std::memcpy(slot, &v, sizeof v); }

// Row of a negative-id link code (below -256 with a zero low byte), else 0.
inline int NegativeIdRow(int link) { return link <= -257 && (link & 0xFF) == 0 ? -(link >> 8) : 0; }

// Cards with a rule of their own.
enum class CardRule {
    None,
    InterpolationRow,   // first field: node, node set or its own row by the loop-row reference
    SlipringElements,   // second and third fields: seatbelt element or shell set by the fifth
    PartTreeBranch,     // a negative value is a part
    NodalRigidBody,     // in import mode NSID 0 takes PID
    RigidBodyFields,    // part or nodal rigid body: settled at the end of the file
    ContactBoxes,       // a negative fifth or sixth field is a contact volume
    NegativeOwnRows,    // negative values of the listed fields are ids of their rows
    ErodingBlast,       // a second field below -2 is a blast load
    RigidCentre,        // CMO -1 (the alternative card): CON1 is a coordinate system
    RigidOutputSystem,  // LCO alone: a coordinate system
};

struct CardRuleRow {
    const KEYWORD_CARD* fields;
    CardRule rule;
    unsigned mask;  // fields (bit i for field i) the rule applies to, where it lists them
};

const CardRuleRow kCardRules[] = {
    {cn_interpolation2, CardRule::InterpolationRow, 1u << 0},
    {el_seatbelt_slipring1, CardRule::SlipringElements, (1u << 1) | (1u << 2)},
    {st_part_tree3, CardRule::PartTreeBranch, 0xFFu},
    {cn_nodal_rigid_body1, CardRule::NodalRigidBody, 0},
    {cn_joint_coor1, CardRule::RigidBodyFields, 1u << 0},
    {ct_general_card1, CardRule::ContactBoxes, (1u << 4) | (1u << 5)},
    {ma_fu_chang_foam1, CardRule::NegativeOwnRows, 1u << 7},
    {ma_modified_honeycomb2, CardRule::NegativeOwnRows, (1u << 0) | (1u << 1) | (1u << 2)},
    {lo_eroding_part_set1, CardRule::ErodingBlast, 1u << 1},
    {ma_rigid4, CardRule::RigidCentre, 1u << 1},  // the card read when CMO is -1.0
    {ma_rigid3, CardRule::RigidOutputSystem, 1u << 0},
};

const CardRuleRow* RuleOf(const KEYWORD_CARD* fields) {
    for (const CardRuleRow& r : kCardRules)
        if (r.fields == fields) return &r;
    return nullptr;
}

// Kinds that the eight offsets of *INCLUDE_TRANSFORM reach, after IDROFF has
// reached every kind.
struct OffsetSpread {
    int offset;  // 0 IDNOFF, 1 IDEOFF, 2 IDPOFF, 3 IDMOFF, 4 IDSOFF, 5 IDFOFF, 6 IDDOFF
    int first;
    int last;
};
const OffsetSpread kOffsetSpread[] = {
    {0, kind::Node, kind::Node},
    {1, kind::SolidElem, 150},
    {2, kind::Part, kind::Part},
    {2, kind::CnstNodalRigid, kind::CnstNodeSet},
    {2, kind::DatabaseSectionPlane, kind::DatabaseSectionPlane},
    {3, kind::Eos, kind::Eos},
    {3, 1123, 1131},
    {4, 1175, 1209},
    {5, kind::DefineFunction, kind::DefineFunction},
    {5, kind::DefineTable, kind::DefineTable},
    {5, kind::DefineCurve, kind::DefineCurve},
    {6, kind::DefineBox, kind::DefineBox},
    {6, kind::DefineDe, kind::DefineDe},
    {6, kind::DefineCoord, kind::DefineCoord},
    {6, kind::DefineCurvemisc, kind::DefineVector},
    {6, kind::DefineFriction, kind::DefineDeathTimes},
    {6, kind::DefineContact, kind::DefineSpotweldRupture},
};
constexpr int kIdroff = 7;

}  // namespace

void KwdSubsys::SetIncludeFileOffset(const long long* offsets, int sign, long long* out) {
    if (!offsets || !out) return;
    for (int kind = 0; kind < kKindTableSize; ++kind) out[kind] = sign * offsets[kIdroff];
    for (const OffsetSpread& s : kOffsetSpread)
        for (int kind = s.first; kind <= s.last; ++kind) out[kind] = sign * offsets[s.offset];
}

long long KwdSubsys::OffsetIdOf(long long id, int kind) const { return OffsetId(id, GetIdOffset(kind)); }

long long KwdSubsys::GetReadSpecialNegativeLink(long long value, int kind) const {
    const long long magnitude = value == LLONG_MIN ? LLONG_MAX : std::llabs(value);
    return -std::max(OffsetId(magnitude, GetIdOffset(kind)), -LLONG_MAX);
}

void KwdSubsys::GetKindImportDefaultOffsetValue(long long* offsets) {
    if (!offsets) return;
    long long element = 0;
    for (int kind = 0; kind < kKindTableSize; ++kind) {
        long long largest = 0;
        Store().LastCount(kind, &largest);
        offsets[kind] = std::max(largest, Store().GetKindLargestID(kind));
        if ((kind >= kind::SolidElem && kind <= 150) || kind == kind::PlotelElem)
            element = std::max(element, offsets[kind]);
    }
    for (int kind = kind::SolidElem; kind <= 150; ++kind) offsets[kind] = element;
    DeckFmt().SetImportFile(true);
}

const ParaUsage* KwdSubsys::UseAtSlot(long long slot) const {
    for (int i = 0; i < m_paraUseCount; ++i)
        if (m_paraUses[i].slot == slot) return &m_paraUses[i];
    return nullptr;
}

void KwdSubsys::SetImportFileLinkOffsetValue(int n, const KEYWORD_CARD* fields, long long* islots, double* rslots,
                                             long long slot) {
    (void)rslots;
    StageTimer timer(time_setfieldoffset);
    if (slot <= 3) m_deferredSlots.clear();
    if (!fields || n < 1 || !islots) return;

    const CardRuleRow* rule = RuleOf(fields);
    const CardRule what = rule ? rule->rule : CardRule::None;
    const bool matDb = IsMaterialDatabaseKind(m_kindRead);
    const int generalRow = KwdUtility::SetSetDataGeneralLinkKind(fields, islots);

    // Slot of every field within the card.
    m_fieldSlots.resize(static_cast<size_t>(n) + 1);
    for (int i = 0, k = 0; i <= n; ++i) {
        m_fieldSlots[static_cast<size_t>(i)] = k;
        if (i < n) k += FieldSlots(fields[i]);
    }
    auto at = [&](int i) { return m_fieldSlots[static_cast<size_t>(i)]; };

    if (what == CardRule::NodalRigidBody && DeckFmt().IsImportFile() && n >= 3 && islots[at(2)] == 0)
        islots[at(2)] = islots[at(0)];  // NSID 0 stands for the body's own PID

    // The referenced kind of a row, with the material-database rule.
    auto kindOfRow = [&](int row, bool real) {
        int kind = KwdUtility::GetLinkKindKind(row);
        if (matDb && (kind == kCurveKind || (real && kind == kCoordKind))) kind = m_kindRead + 1;
        return kind;
    };
    // Moves an ordinary reference at card slot k; the parameter that gave the
    // value records the offset, unless its value keeps no offset.
    auto moveRef = [&](long long k, int kind) -> long long {
        const long long offset = GetIdOffset(kind);
        if (offset == 0 || KwdUtility::GetKindIdlocValue(kind, 1) < 0) return 0;
        return CheckParaLinkOffset(slot + k, offset) ? offset : 0;
    };
    // The same for a negative-id reference: -(|v| + offset) whichever way the
    // minus was written.
    auto moveNegative = [&](long long k, int kind) -> bool {
        const long long offset = GetIdOffset(kind);
        if (offset == 0 || KwdUtility::GetKindIdlocValue(kind, 1) < 0) return false;
        const ParaUsage* use = UseAtSlot(slot + k);
        return CheckParaLinkOffset(slot + k, use && use->type < 0 ? offset : -offset) != 0;
    };

    for (int i = 0; i < n; ++i) {
        const KEYWORD_CARD& f = fields[i];
        const long long k = at(i);
        if (at(i + 1) == k) continue;  // no slot
        const bool listed = rule && i < 32 && (rule->mask >> i & 1u);
        // The entity's own id is moved by its reader, whatever it refers to.
        if (m_idSlot >= 0 && slot + k == m_idSlot && islots == m_kwdDecodeMem + slot) continue;

        int link = f.link;
        if (generalRow != 0 && i > 0) link = generalRow;
        int negativeRow = NegativeIdRow(link);

        switch (what) {
            case CardRule::InterpolationRow:
                if (listed) link = m_loopRowReference == 0 ? kNodeRow : m_loopRowReference == 1 ? kNodeSetRow : link;
                break;
            case CardRule::SlipringElements:
                if (listed && n > 4) {
                    const long long fifth = islots[at(4)];
                    if (fifth < 0 && link == kSeatbeltRow)
                        link = kShellSetRow;
                    else if (fifth > 0 && link == kShellSetRow)
                        link = kSeatbeltRow;
                }
                break;
            case CardRule::RigidCentre:
                // CON1 of a centre of mass given as -1.0 names a coordinate system, whatever its link says.
                if (listed && IsInt(f.type)) {
                    long long& v = islots[k];
                    if (v > 0 && GetReal(islots + at(0)) == -1.0) v += moveRef(k, kCoordKind);
                    continue;
                }
                break;
            case CardRule::PartTreeBranch:
                if (listed && IsInt(f.type) && islots[k] < 0) negativeRow = kPartRow;
                break;
            case CardRule::RigidBodyFields:
                if ((listed || link == kRigidBodyRow) && IsInt(f.type) && islots[k] > 0) {
                    m_deferredSlots.push_back(slot + k);
                    continue;
                }
                break;
            default:
                if (link == kRigidBodyRow && m_kindRead == kJointKind && IsInt(f.type) && islots[k] > 0) {
                    m_deferredSlots.push_back(slot + k);
                    continue;
                }
                break;
        }

        if (IsInt(f.type)) {
            long long& v = islots[k];
            if (v == 0) continue;
            if (v > 0 && !negativeRow) {
                const int row = KwdUtility::GetRealLink(fields, islots, link, k, i, n);
                if (row < 1) continue;
                v = OffsetId(v, moveRef(k, kindOfRow(row, false)));
                continue;
            }
            if (v < 0 && negativeRow) {
                const int kind = kindOfRow(negativeRow, false);
                if (moveNegative(k, kind)) v = GetReadSpecialNegativeLink(v, kind);
                continue;
            }
            if (v > 0) continue;
            // A negative value on an ordinary link: only the cards with a rule.
            int kind = 0;
            if (what == CardRule::ContactBoxes && listed)
                kind = kContactVolumeKind;
            else if (what == CardRule::NegativeOwnRows && listed && link > 0)
                kind = kindOfRow(link, false);
            else if (what == CardRule::ErodingBlast && listed && v < -2)
                kind = kindOfRow(kBlastRow, false);
            if (kind && moveNegative(k, kind)) v = GetReadSpecialNegativeLink(v, kind);
            continue;
        }

        if (f.type == FT_REAL) {
            const double v = GetReal(islots + k);
            if (v < 0 && negativeRow) {
                const int kind = kindOfRow(negativeRow, true);
                if (moveNegative(k, kind))
                    PutReal(islots + k,
                            static_cast<double>(GetReadSpecialNegativeLink(static_cast<long long>(v), kind)));
            }
            continue;
        }

        if (f.type == FT_KEPT_TEXT) {
            const int nslots = at(i + 1) - at(i);
            char* text = reinterpret_cast<char*>(islots + k);
            const size_t room = static_cast<size_t>(nslots) * 8;
            char* end = nullptr;
            const long long v = std::strtoll(text, &end, 10);
            const bool number = end != text && *end == '\0';
            if (!number) continue;
            long long moved = v;
            if (v < 0 && negativeRow) {
                const int kind = kindOfRow(negativeRow, false);
                if (moveNegative(k, kind)) moved = GetReadSpecialNegativeLink(v, kind);
            } else if (what == CardRule::RigidOutputSystem && listed && v != 0) {
                // LCO alone (the vector fields 0) names a coordinate system.
                bool alone = true;
                for (int j = i + 1; j < n && j <= i + 5; ++j)
                    if (at(j + 1) > at(j) && GetReal(islots + at(j)) != 0.0) alone = false;
                if (alone && v > 0) moved = v + moveRef(k, matDb ? m_kindRead + 1 : kCoordKind);
            }
            if (moved != v) {
                const std::string t = Format("%lld", moved);
                std::memset(text, 0, room);
                std::memcpy(text, t.data(), std::min(t.size(), room - 1));
            }
        }
    }
}

void KwdSubsys::KeepDeferredOffsetFields(int kind, long long id) {
    if (kind > 0)
        for (long long s : m_deferredSlots) m_deferredFields.push_back({kind, id, s});
    m_deferredSlots.clear();
}

void KwdSubsys::SpecialKeywordOffsetCheck() {
    if (m_deferredFields.empty()) return;
    KeptIdMode keep(this);
    for (int kind : {kNodalRigidKind, kPartKind, kJointKind}) MergeReadIds(kind);
    ReadHarbexOffsetConstrainedJointCoor();
}

void KwdSubsys::ReadHarbexOffsetConstrainedJointCoor() {
    // Fields of one stored entity, by kind and id.
    std::map<std::pair<int, long long>, std::vector<long long>> byEntity;
    for (const DeferredField& d : m_deferredFields) byEntity[{d.kind, d.id}].push_back(d.slot);
    m_deferredFields.clear();

    const long long bodyOffset = GetIdOffset(kNodalRigidKind);
    const long long partOffset = GetIdOffset(kPartKind);
    for (const auto& entry : byEntity) {
        const int kind = entry.first.first;
        const long long id = entry.first.second;
        char* raw = nullptr;
        long long size = 0;
        if (!FetchById(id, kind, RecordRead::Into(&raw, true), &size) || !raw) continue;
        long long* rec = reinterpret_cast<long long*>(raw);
        const long long slots = size / 8;
        // The record's parameter uses, so that a field given by a parameter keeps the offset.
        long long area = -1;
        const unsigned long long w1 = slots >= 2 ? static_cast<unsigned long long>(rec[1]) : 0;
        if (w1 & kwdrec::kParamBit) {
            area = kwdrec::CountForm(kind) ? static_cast<long long>((w1 >> 16) & 0x3FFF)
                                           : static_cast<long long>(w1 & kwdrec::kTrailMask);
            if (area < 2 || area >= slots || rec[area] < 0 || rec[area] > (slots - area - 1) / 6) area = -1;
        }
        bool changed = false;
        for (long long s : entry.second) {
            if (s < 2 || s >= slots || (area >= 0 && s >= area) || rec[s] <= 0) continue;
            // A nodal rigid body when the moved id names one, else a rigid part when
            // that exists, else the nodal rigid body.
            const long long v = rec[s];
            long long offset = bodyOffset;
            if (!Store().EntityExist(v + bodyOffset, kNodalRigidKind) && Store().EntityExist(v + partOffset, kPartKind))
                offset = partOffset;
            bool keep = false;
            for (long long u = 0; area >= 0 && u < rec[area]; ++u) {
                ParaUseEntry e;
                std::memcpy(&e, rec + area + 1 + 6 * u, sizeof e);
                if (e.slot != s) continue;
                std::string name(e.name, strnlen(e.name, sizeof e.name));
                if (Params().IsParameterType(name.c_str())) {
                    keep = true;
                } else {
                    e.addend = offset;
                    std::memcpy(rec + area + 1 + 6 * u, &e, sizeof e);
                }
            }
            if (keep || offset == 0) continue;
            rec[s] = OffsetId(v, offset);
            changed = true;
        }
        if (changed) Store().EntityReplace(id, kind, size, rec);
        std::free(raw);
    }
}
