// KwdOutput: card-sequence writers. Each walks the slots of one record along
// the card list of its variant and writes one line per card through the card
// encoder: the fixed card list, a leading part followed by a repeated card or
// block, the layouts of the repeated-card tables, or cards chosen by values.
//
// Every walk is bounded by the slots it was given: a count stored in the record
// never makes it read past them.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "schema/config.h"
#include "schema/initial_plan.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "writer/core/output.h"

namespace {

bool HasFields(const KEYWORD_DATA& card) { return card.fields && card.nfield > 0; }

int CardSlots(const KEYWORD_DATA& card) { return KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield); }

// Fields of the second *ELEMENT_BEAM_SECTION card that its section type leaves out.
int BeamSectionFieldsLess(const long long* slots) {
    char text[11] = {};
    std::memcpy(text, slots, 10);
    int type = std::atoi(text);
    if ((type >= 1 && type <= 7) || (type >= 12 && type <= 18) || type == 21) return 2;
    if (type == 8) return 5;
    if (type == 9 || type == 11) return 4;
    if (type == 20) return 3;
    return 0;
}

bool TextEmpty(const long long* slots, int storedSlots) {
    const char* s = reinterpret_cast<const char*>(slots);
    size_t n = strnlen(s, static_cast<size_t>(storedSlots) * 8);
    for (size_t i = 0; i < n; ++i)
        if (s[i] != ' ') return false;
    return true;
}

}  // namespace

long long KwdOutput::WriteOneCard(int nfield, const KEYWORD_CARD* fields, long long* slots, long long pos,
                                  long long base, long long slotCount) {
    long long avail = slotCount - pos;
    if (avail < 0) avail = 0;
    int used = EncodeHarbexCard(nfield, fields, slots + pos, reinterpret_cast<double*>(slots + pos), base + pos, avail);
    OutputLineBuffer();
    return used + 1;
}

const long long* KwdOutput::WriteCardIfRoom(const KEYWORD_DATA& card, long long* record, long long* pos,
                                            long long slotCount) {
    if (*pos + CardSlots(card) + 1 > slotCount) return nullptr;
    const long long at = *pos;
    *pos += WriteOneCard(card.nfield, card.fields, record, at, 0, slotCount);
    return record + at;
}

// Text of more than 80 characters as 78-character pieces followed by " +".
void KwdOutput::OutputIncludedFile1Line(const char* text, size_t length) {
    if (!text) return;
    if (length <= 80) {
        OutputLine(text, length);
        return;
    }
    size_t pos = 0;
    while (length - pos > 80) {
        m_keyLine.assign(text + pos, 78);
        m_keyLine += " +";
        OutputLine(m_keyLine.data(), m_keyLine.size());
        pos += 78;
    }
    OutputLine(text + pos, length - pos);
}

long long KwdOutput::OutputHarbexKeywordGroup(const SUBKEYWORD* row, long long slotCount, long long* slots,
                                              long long base) {
    if (!row || !row->cards) return 0;
    int n = row->ncard;
    const int c = row->opcode;
    if ((c == kwcode::ElementShellBeta || c == kwcode::ElementShellMcid || c == kwcode::ElementShellThickness) &&
        slotCount > 6 && slots[6] == 0)
        --n;
    if (c == kwcode::IcfdBoundaryWindkessel && slotCount > 1) {
        long long v = slots[1] & 0xFFFFFFFFLL;
        if (v == 3 || v == 4) ++n;
    }
    // Cards their reader fills from defaults, reading no line: *DEFINE_DE_HBOND's parameter card
    // unless HBDFM is 2; the wear card of *DEFINE_DE_TO_SURFACE_COUPLING(_TRANSDUCER) unless WEARC < 0.
    int defaultsCard = -1;
    if (c == kwcode::DefineDeHbond && !(slotCount > 2 && slots[2] == 2)) defaultsCard = 1;
    if ((c == kwcode::DefineDeToSurfaceCoupling || c == kwcode::DefineDeToSurfaceCouplingTransducer) && n > 2) {
        const long long wearc =
            CardSlots(row->cards[0]) + 1 + KwdUtility::GetKeywordCardSizeIP(row->cards[1].fields, 7);
        double v = 0;
        if (wearc < slotCount) std::memcpy(&v, slots + wearc, sizeof v);
        if (v >= 0) defaultsCard = 2;
    }
    if (n <= 0) {
        EncodeHarbexCard(0, nullptr, slots, reinterpret_cast<double*>(slots), base, 0);
        OutputLineBuffer();
        return 0;
    }
    const bool formingOneStep = c >= kwcode::ControlFormingOnestep && c <= kwcode::ControlFormingOnestepFriction;
    const bool stopWhenShort = c == kwcode::ControlSegmentsInAleCoupling ||
                               (c >= kwcode::ControlImplicitAuto && c <= kwcode::ControlImplicitAutoSpr) ||
                               c == kwcode::IcfdControlImposedMove || c == kwcode::IcfdDefinePoint;
    bool outerNodes = false;  // the element card before the mid-side thickness card had nodes 5 to 8
    long long pos = 0;
    for (int e = 0; e < n; ++e) {
        int card = e;
        if (e == defaultsCard) {
            pos += CardSlots(row->cards[e]) + 1;
            continue;
        }
        if (c == kwcode::DefineFibers && e == 0 && slotCount > 4 && slots[3] > 0 && slots[4] > 0) --n;
        if ((c == kwcode::InitialVelocityGeneration || c == kwcode::ChangeVelocityGeneration) && e == 1 &&
            pos + 3 < slotCount && std::trunc(reinterpret_cast<double*>(slots)[pos + 3]) == -999.0)
            card = 2;
        const KEYWORD_DATA& k = row->cards[card];
        if (k.fields == dt_binary_intfor_file1 && pos < slotCount && TextEmpty(slots + pos, CardSlots(k))) {
            pos += CardSlots(k) + 1;  // left out of the record: not gated either
            continue;
        }
        if (k.version > m_outVersion) break;
        if (!HasFields(k)) {
            // A one-step forming control's card without fields is a blank line, when its reader took one.
            if (formingOneStep) {
                if (pos >= slotCount) break;
                OutputLine("", 0);
                ++pos;
            }
            continue;
        }
        const long long r = slotCount - pos;
        int nfield = k.nfield;
        if (nfield > r) {
            if (stopWhenShort) break;
            if (r < 1) continue;
        }
        if (k.fields == el_shell_thickness3 && !outerNodes) {
            pos += CardSlots(k) + 1;
            continue;
        }
        if (c >= kwcode::ElementBeamSection && c <= kwcode::ElementBeamSectionOrientation && e == 1 && pos < slotCount)
            nfield -= BeamSectionFieldsLess(slots + pos);
        if (k.fields == el_shell1) {
            outerNodes = false;
            for (int s = 6; s <= 9; ++s)
                if (pos + s < slotCount && slots[pos + s] > 0) outerNodes = true;
        }
        long long avail = slotCount - pos;
        if (avail < 0) avail = 0;
        int used = EncodeHarbexCard(nfield < 0 ? 0 : nfield, k.fields, slots + pos,
                                    reinterpret_cast<double*>(slots + pos), base + pos, avail);
        if (k.fields == in_include1)
            OutputIncludedFile1Line(GetLineBuffer(), GetLineLength());
        else
            OutputLineBuffer();
        pos += used + 1;
        if (pos > slotCount) break;
    }
    if ((c == kwcode::ElementDiscreteSphere || c == kwcode::ElementDiscreteSphereVolume) && slotCount > 6 &&
        pos < slotCount) {
        // A discrete sphere's distribution card lies beyond the card count: the means
        // (MM MI MR) for IDIST +-2, the deviations (MSD ISD RSD) for any other non-zero IDIST.
        const int idist = static_cast<int>(slots[6] & 0xFFFFFFFFLL);
        const KEYWORD_DATA& k = row->cards[row->ncard + (idist == 2 || idist == -2 ? 1 : 0)];
        if (idist != 0 && k.version <= m_outVersion && HasFields(k))
            pos += WriteOneCard(k.nfield, k.fields, slots, pos, base, slotCount);
    }
    return pos;
}

long long KwdOutput::OutputHarbexKeywordGroup1(const SUBKEYWORD* row, long long slotCount, long long* slots,
                                               long long base, int firstCard) {
    if (!row || !row->cards || firstCard < 0 || firstCard >= row->ncard) return 0;
    if (row->cards[firstCard].version > m_outVersion) return 0;
    long long pos = 0;
    for (int e = firstCard; e < row->ncard; ++e) {
        const KEYWORD_DATA& k = row->cards[e];
        if (k.version > m_outVersion) break;
        if (!HasFields(k)) continue;
        if (pos + k.nfield > slotCount) break;
        pos += WriteOneCard(k.nfield, k.fields, slots, pos, base, slotCount);
    }
    return pos;
}

long long KwdOutput::OutputHarbexKeywordLink(const SUBKEYWORD* row, long long slotCount, int cardCount,
                                             long long* slots, int firstCard, long long base) {
    if (!row || !row->cards) return 0;
    const int c = row->opcode;
    int count = cardCount;
    if (c == kwcode::MatShapeMemoryAlloy) count = KwdConfig::m_pInstance->GetFlagHalvorix() ? 12 : cardCount;
    if (count > row->ncard + 1) count = row->ncard + 1;
    if (firstCard >= count || firstCard < 0 || row->cards[firstCard].version > m_outVersion) return 0;
    long long pos = 0;
    long long memory = 0;
    for (int e = firstCard; e < count; ++e) {
        // The card after the option's last one exists only as the *MAT_RIGID alternative.
        if (e >= row->ncard) break;
        const KEYWORD_DATA* k = &row->cards[e];
        if (k->version > m_outVersion) break;
        if (e == 0) {
            if (c == kwcode::MatShapeMemoryAlloy && slotCount > 7) memory = slots[7] & 0xFFFFFFFFLL;
            if (c == kwcode::MatCrushableFoam && slotCount > 7 && slots[7] == 1) count = 2;
            if (c == kwcode::BoundaryAmbient) count = (slotCount > 2 && slots[2] == 4) ? 2 : 1;
        }
        if (c == kwcode::MatShapeMemoryAlloy && e >= 7 && e <= 9 && memory != 1) continue;
        if (k->fields == ma_rigid2 && pos < slotCount && reinterpret_cast<double*>(slots)[pos] == -1.0 &&
            cardCount < row->ncard + 1 && row->cards[cardCount].fields)
            k = &row->cards[cardCount];
        if (!HasFields(*k)) {
            if ((c == kwcode::MatBoltBeam && e == 2) ||
                (c == kwcode::MatKinematicHardeningBarlat2000 && (e == 2 || e == 3))) {
                OutputLine(" ", 1);
                pos += 1;
            }
            continue;
        }
        if (k->fields == rg_geometric_cylinder4) {
            long long repeat = 0;
            // The repeat count stands in slot 2 of the cylinder's third card.
            long long p = 0;
            for (int j = 0; j < e && j < row->ncard; ++j) {
                const KEYWORD_DATA& prev = row->cards[j];
                if (!HasFields(prev)) continue;
                if ((prev.fields == rg_geometric_cylinder3 || prev.fields == rg_geometric_cylinder_motion3) &&
                    p + 2 < slotCount)
                    repeat = slots[p + 2] & 0xFFFFFFFFLL;
                p += CardSlots(prev) + 1;
            }
            const int saveName = m_nameLine;
            for (long long r = 0; r < repeat && pos + CardSlots(*k) + 1 <= slotCount; ++r) {
                pos += WriteOneCard(k->nfield, k->fields, slots, pos, base, slotCount);
                m_nameLine = 0;
            }
            m_nameLine = saveName;
            continue;
        }
        int nfield = k->nfield;
        if (k->fields == bo_non_reflecting_2d1 && m_outVersion <= 10 && m_outVersionChosen) nfield = 1;
        if (pos + CardSlots(*k) + 1 > slotCount) break;
        int used = EncodeHarbexCard(nfield, k->fields, slots + pos, reinterpret_cast<double*>(slots + pos), base + pos,
                                    slotCount - pos);
        OutputLineBuffer();
        // A shortened card still takes the slots of the whole card.
        pos += (nfield < k->nfield ? CardSlots(*k) : used) + 1;
    }
    return pos;
}

long long KwdOutput::OutputHarbexKeywordGroup2(const SUBKEYWORD* row, long long slotCount, long long* slots,
                                               int leading, long long base) {
    if (!row || !row->cards) return 0;
    const int c = row->opcode;
    int lead = leading;
    if (c >= 1020000 && c <= 1020999) lead = row->ncard - 1;
    if (c == kwcode::DefineSpotweldRuptureParameter) lead = row->ncard;
    if (lead < 0) lead = 0;
    if (lead > row->ncard) lead = row->ncard;
    long long pos = 0;
    for (int e = 0; e < lead; ++e) {
        const KEYWORD_DATA& k = row->cards[e];
        if (k.version > m_outVersion) {
            m_nameLine = 1;
            return pos;
        }
        if (!HasFields(k)) continue;
        if (pos >= slotCount) break;
        pos += WriteOneCard(k.nfield, k.fields, slots, pos, base, slotCount);
    }
    if (lead >= row->ncard) {
        m_nameLine = 1;
        return pos;
    }
    const KEYWORD_DATA& rep = row->cards[lead];
    if (rep.version > m_outVersion || !HasFields(rep)) {
        m_nameLine = 1;
        return pos;
    }
    const int repSlots = CardSlots(rep) + 1;
    if (c == kwcode::DefineTransformation) {
        // *DEFINE_TRANSFORMATION: each row holds the slots of three cards; its option word
        // says how many of them, and how many fields, are written.
        long long rowSlots = repSlots;
        for (int j = 1; j <= 2 && lead + j < row->ncard; ++j) rowSlots += CardSlots(row->cards[lead + j]) + 1;
        int points = 0;
        while (pos + rowSlots <= slotCount) {
            const char* word = reinterpret_cast<const char*>(slots + pos);
            char upper[16] = {};
            for (int i = 0; i < 15 && word[i]; ++i)
                upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[i])));
            long long p = pos;
            if (std::strstr(upper, "POINT")) {
                WriteOneCard(5 < rep.nfield ? 5 : rep.nfield, rep.fields, slots, p, base, slotCount);
                ++points;
            } else if (std::strstr(upper, "ROTATE") && points >= 2) {
                WriteOneCard(4 < rep.nfield ? 4 : rep.nfield, rep.fields, slots, p, base, slotCount);
                points = 0;
            } else if (std::strstr(upper, "MATRIX")) {
                p += WriteOneCard(rep.nfield, rep.fields, slots, p, base, slotCount);
                for (int j = 1; j <= 2 && lead + j < row->ncard; ++j) {
                    const KEYWORD_DATA& k = row->cards[lead + j];
                    if (HasFields(k)) p += WriteOneCard(k.nfield, k.fields, slots, p, base, slotCount);
                }
                points = 0;
            } else {
                WriteOneCard(rep.nfield, rep.fields, slots, p, base, slotCount);
                points = 0;
            }
            pos += rowSlots;
            m_nameLine = 0;
        }
        m_nameLine = 1;
        return pos;
    }
    if (pos + rep.nfield <= slotCount) {
        for (;;) {
            long long used = WriteOneCard(rep.nfield, rep.fields, slots, pos, base, slotCount);
            pos += used;
            m_nameLine = 0;
            if (pos + used > slotCount) break;
        }
    }
    m_nameLine = 1;
    return pos;
}

long long KwdOutput::OutputHarbexKeywordGroup2_1(const SUBKEYWORD* row, long long slotCount, long long* slots,
                                                 int leading, long long base) {
    if (!row || !row->cards) return 0;
    const int c = row->opcode;
    int lead = leading;
    int listEnd = row->ncard;
    if (c == kwcode::ControlFormingTipping) {
        lead = 1;
        listEnd = 2;
    }
    if (lead < 0) lead = 0;
    if (lead > listEnd) lead = listEnd;
    long long pos = 0;
    for (int e = 0; e < lead; ++e) {
        const KEYWORD_DATA& k = row->cards[e];
        if (k.version > m_outVersion) {
            m_nameLine = 1;
            return pos;
        }
        if (!HasFields(k)) continue;
        if (pos >= slotCount) break;
        pos += WriteOneCard(k.nfield, k.fields, slots, pos, base, slotCount);
    }
    if (lead >= listEnd || (c == kwcode::MatAddGeneralizedDamage && slotCount > 1 && slots[1] == 0)) {
        m_nameLine = 1;
        return pos;
    }
    bool more = true;
    while (more && pos < slotCount) {
        bool wrote = false;
        for (int e = lead; e < listEnd; ++e) {
            int card = e;
            if (c == kwcode::ControlFormingTipping && e == 1 && row->ncard > 2 && slotCount > 0 && slots[0] == 2)
                card = 2;
            const KEYWORD_DATA& k = row->cards[card];
            if (k.version > m_outVersion || !HasFields(k)) continue;
            if (pos + CardSlots(k) + 1 > slotCount) {
                more = false;
                break;
            }
            pos += WriteOneCard(k.nfield, k.fields, slots, pos, base, slotCount);
            wrote = true;
        }
        m_nameLine = 0;
        if (!wrote) break;
    }
    m_nameLine = 1;
    return pos;
}

namespace {

// The variable-length layout of a variant: fixed cards, a repeated block and an appended block.
struct Layout {
    int firstRepeated = 0;  // 1-based
    int blockCards = 0;
    bool appended = false;
    int appendFirst = 0;  // 0-based
    int appendCards = 0;
};

Layout LayoutOf(int code, bool withAppended) {
    Layout l;
    KwdUtility::GetForm1TableListVlaue(code, &l.firstRepeated, &l.blockCards);
    if (withAppended) {
        int c8 = 0, c9 = 0, c22 = 0;
        l.appended = KwdUtility::GetForm16TableListValue(code, &l.appendFirst, &l.appendCards, &c8, &c9, &c22) >= 0;
    }
    return l;
}

const SUBKEYWORD* RowOfCode(int code) {
    const SUBKEYWORD* group = KwdUtility::GetKGroupByKind(code / 1000);
    int subkind = KwdUtility::GetEntitySubkind(group, code);
    return KwdUtility::GetSubkeywordRow(group, subkind);
}

}  // namespace

long long KwdOutput::WriteLayoutBlocks(const SUBKEYWORD* row, long long slotCount, long long* record, bool withAppended,
                                       long long passes1, long long passes2) {
    if (!row || !row->cards) return 0;
    const int code = row->opcode;
    const long long h = KwdUtility::GetKindIdlocValue(code / 1000, 2);
    const Layout l = LayoutOf(code, withAppended);
    long long pos = h;
    const bool counted = passes1 >= 0;
    // A block repeated up to `limit` slots, or `passes` times within the record.
    auto repeat = [&](int firstCard, int cards, long long limit, long long passes) -> bool {
        if (cards <= 0 || firstCard < 0) return true;
        long long done = 0;
        while (counted ? done < passes : pos + 1 < limit) {
            bool wrote = false;
            for (int e = firstCard; e < firstCard + cards && e < row->ncard; ++e) {
                const KEYWORD_DATA& k = row->cards[e];
                if (k.version > m_outVersion) return false;
                if (!HasFields(k)) continue;
                if (pos + k.nfield > limit || pos + CardSlots(k) + 1 > slotCount) return true;
                pos += WriteOneCard(k.nfield, k.fields, record, pos, 0, slotCount);
                wrote = true;
            }
            m_nameLine = 0;
            ++done;
            if (!wrote) break;
        }
        return true;
    };
    bool go = true;
    for (int e = 0; e < l.firstRepeated - 1 && e < row->ncard; ++e) {
        const KEYWORD_DATA& k = row->cards[e];
        if (k.version > m_outVersion) {
            go = false;
            break;
        }
        if (!HasFields(k)) continue;
        if (pos >= slotCount) break;
        pos += WriteOneCard(k.nfield, k.fields, record, pos, 0, slotCount);
    }
    if (go) {
        long long limit1 = slotCount;
        if (!counted && l.appended && slotCount > 2 && record[2] > 0 && record[2] < slotCount) limit1 = record[2];
        go = repeat(l.firstRepeated - 1, l.blockCards, counted ? slotCount : limit1, passes1);
    }
    if (go && l.appended) repeat(l.appendFirst, l.appendCards, slotCount, counted ? passes2 : 0);
    m_nameLine = 1;
    return pos;
}

long long KwdOutput::OutputHarbexKeywordGroup3(int code, long long slotCount, long long* record) {
    return WriteLayoutBlocks(RowOfCode(code), slotCount, record, true, -1, -1);
}

long long KwdOutput::OutputHarbexKeywordGroup3_1(int code, long long slotCount, long long* record) {
    long long n1, n2;
    if (code == kwcode::DefineNurbsCurve) {
        long long a = slotCount > 3 ? record[3] : 0;
        long long b = slotCount > 4 ? record[4] : 0;
        n1 = (a + b) / 8 + 1;
        n2 = a;
    } else {
        n1 = slotCount > 6 ? (record[6] & 0xFFFFFFFFLL) : 0;
        n2 = slotCount > 7 ? (record[7] & 0xFFFFFFFFLL) : 0;
    }
    if (n1 < 0) n1 = 0;
    if (n2 < 0) n2 = 0;
    return WriteLayoutBlocks(RowOfCode(code), slotCount, record, true, n1, n2);
}

long long KwdOutput::OutputHarbexOneCardLink(const KEYWORD_CARD* fields, int fieldCount, long long slotIndex,
                                             long long slotCount, long long* slots, long long base) {
    if (!fields || slotCount <= 0) return 0;
    int used = EncodeHarbexCard(fieldCount, fields, slots + slotIndex, reinterpret_cast<double*>(slots + slotIndex),
                                slotIndex + base, slotCount);
    OutputLineBuffer();
    return used + 1;
}

// ---- Cards counted by values of the record ----------------------------------------------------

namespace {

// One step of a counted layout. Slots are record slots (cards from slot 2 on).
struct CountStep {
    enum Kind { Once, OnceIf, Rows, ToEnd } kind;
    int first, last;  // 0-based cards of the card list
    int slot;         // OnceIf: the flag slot; Rows: the count slot
    int value;        // OnceIf: the flag value asked for; Rows: values per row
    int gate;         // Rows: a slot that must be non-zero for any row (0: none)
    bool truncated;   // Rows: (count - 1) / per + 1 as is, so a count a little below 1 still gives one row
    int widen;        // a slot whose value above 7 (variables) brings the card after `last` too (0: none)
};

struct CountedLayout {
    int code;
    CountStep steps[5];
    int nsteps;
};

// The readers of these variants take a card as many times as a value read before it asks.
const CountedLayout kCounted[] = {
    // *PART_MODES: MODE rows for NMFB modes when KMFLAG is set, then damping rows.
    {kwcode::PartModes,
     {{CountStep::Once, 0, 1, 0, 0, 0, false, 0},
      {CountStep::Rows, 2, 2, 3, 8, 7, true, 0},
      {CountStep::ToEnd, 3, 3, 0, 0, 0, false, 0}},
     3},
    // *MAT_NONLOCAL: NL rows for NHV variables, then the point rows.
    {kwcode::MatNonlocal,
     {{CountStep::Once, 0, 0, 0, 0, 0, false, 0},
      {CountStep::Rows, 1, 1, 8, 8, 0, true, 0},
      {CountStep::ToEnd, 2, 2, 0, 0, 0, false, 0}},
     3},
    // *MAT_THERMAL_USER_DEFINED: the axis cards only with IORTHO 1, then LMC constants eight a row.
    {kwcode::MatThermalUserDefined,
     {{CountStep::Once, 0, 0, 0, 0, 0, false, 0},
      {CountStep::OnceIf, 1, 2, 8, 1, 0, false, 0},
      {CountStep::Rows, 3, 3, 5, 8, 0, false, 0}},
     3},
    // *DEFINE_TABLE_COMPACT: a card (two for more than seven variables) for each of MATHIS,
    // INEXECT and ISCALE set to 1, then the point cards to the end.
    {kwcode::DefineTableCompact,
     {{CountStep::Once, 0, 0, 0, 0, 0, false, 0},
      {CountStep::OnceIf, 1, 1, 5, 1, 0, false, 3},
      {CountStep::OnceIf, 3, 3, 6, 1, 0, false, 3},
      {CountStep::OnceIf, 5, 5, 7, 1, 0, false, 3},
      {CountStep::ToEnd, 7, 7, 0, 0, 0, false, 3}},
     5},
};

const CountedLayout* CountedLayoutOf(int code) {
    for (const CountedLayout& c : kCounted)
        if (c.code == code) return &c;
    return nullptr;
}

}  // namespace

bool KwdOutput::HasCountedCards(int code) {
    return CountedLayoutOf(code) != nullptr || kwdinitial::HasInitialElementPlan(code);
}

long long KwdOutput::WriteCountedCards(const SUBKEYWORD* row, long long slotCount, long long* record) {
    if (row && row->cards && kwdinitial::HasInitialElementPlan(row->opcode))
        return WriteInitialElementCards(row, slotCount, record);
    const CountedLayout* lay = row ? CountedLayoutOf(row->opcode) : nullptr;
    if (!lay || !row->cards) return 0;
    const int saveName = m_nameLine;
    auto value = [&](int slot) -> long long { return slot >= 0 && slot < slotCount ? record[slot] : 0; };
    long long pos = 2;
    // One card at pos when it is there and fits; false ends the entity.
    auto card = [&](int e) -> bool {
        if (e < 0) return false;
        const KEYWORD_DATA& k = row->cards[e];  // the table names cards of this list, its extra entries too
        if (k.version > m_outVersion) return false;
        if (!HasFields(k)) return true;
        if (pos + CardSlots(k) + 1 > slotCount) return false;
        pos += WriteOneCard(k.nfield, k.fields, record, pos, 0, slotCount);
        return true;
    };
    bool go = true;
    for (int s = 0; s < lay->nsteps && go; ++s) {
        const CountStep& st = lay->steps[s];
        const int last = st.last + (st.widen > 0 && value(st.widen) > 7 ? 1 : 0);
        switch (st.kind) {
            case CountStep::OnceIf:
                if (value(st.slot) != st.value) break;
                // fall through
            case CountStep::Once:
                for (int e = st.first; e <= last && go; ++e) go = card(e);
                break;
            case CountStep::Rows: {
                const long long n = value(st.slot);
                long long rows = n > 0 || st.truncated ? (n - 1) / st.value + 1 : 0;
                if (rows < 0 || (st.gate > 0 && value(st.gate) == 0)) rows = 0;
                for (long long r = 0; r < rows && go; ++r) {
                    go = card(st.first);
                    m_nameLine = 0;
                }
                m_nameLine = saveName;
                break;
            }
            case CountStep::ToEnd:
                while (go && pos < slotCount) {
                    const long long at = pos;
                    for (int e = st.first; e <= last && go; ++e) go = card(e);
                    go = go && pos > at;
                    m_nameLine = 0;
                }
                m_nameLine = saveName;
                break;
        }
    }
    m_nameLine = saveName;
    return pos;
}

// An initial stress or strain element: card 1, then the cards its counts and LARGE switch
// call for, in the order the reader took them.
long long KwdOutput::WriteInitialElementCards(const SUBKEYWORD* row, long long slotCount, long long* record) {
    const int saveName = m_nameLine;
    long long pos = 2;
    auto card = [&](int e) -> bool {
        const KEYWORD_DATA& k = row->cards[e];
        if (k.version > m_outVersion) return false;
        if (!HasFields(k)) return true;
        if (pos + CardSlots(k) + 1 > slotCount) return false;
        pos += WriteOneCard(k.nfield, k.fields, record, pos, 0, slotCount);
        return true;
    };
    kwdinitial::InitialElementPlan plan;
    if (card(0) && kwdinitial::PlanInitialElement(row, record + 2, &plan)) {
        for (const int e : plan.cards) {
            if (!card(e)) break;
            m_nameLine = 0;
        }
    }
    m_nameLine = saveName;
    return pos;
}
