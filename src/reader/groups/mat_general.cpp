// KwdSubsys: the general material readers: the default reader (several
// materials under one keyword line), leading cards with a repeated table
// card, POWER_LAW_PLASTICITY pairs, NONLOCAL and the user-defined material
// with its type record.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "params/parameter_table.h"
#include "reader/core/internal.h"
#include "reader/groups/mat.h"
#include "schema/config.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/entity_store.h"
#include "util/number_text.h"

namespace {

constexpr int kShapeMemoryAlloy = kwcode::MatShapeMemoryAlloy;
constexpr int kRigid = kwcode::MatRigid;
constexpr int kCrushableFoam = kwcode::MatCrushableFoam;
constexpr int kAddFatigue = kwcode::MatAddFatigue;
constexpr int kSimplifiedRubber = kwcode::MatSimplifiedRubberFoam;
constexpr int kSimplifiedRubberLogLog = kwcode::MatSimplifiedRubberFoamLogLogInterpolation;
constexpr int kUdefTypeKind = kind::MatUdefDatatype;
constexpr int kPlainParameter = 3001;  // option code of *PARAMETER

// Options of kinds without an id field, numbered by the reader.
bool IsNumberedOption(int opcode) {
    // Options listed here get an id from NextFreeId even when their kind has an id slot.
    return opcode == kwcode::MatAddPermeability || opcode == kwcode::MatAddPoreAir ||
           opcode == kwcode::MatAddThermalExpansion || opcode == kwcode::MatAddCohesive;
}

// Cards whose absence is never reported.
bool IsQuietCard(const KEYWORD_CARD* fields) {
    // The check compares card tables by address, not by content.
    return fields == ma_linear_elastic_discrete_beam3 || fields == ma_nonlinear_orthotropic6;
}

// Every byte of a type word that no field wrote.
constexpr long long kTypeFill = 0x0202020202020202LL;

}  // namespace

// ---- Several materials under one keyword line -------------------------------------------------

int KwdSubsys::ReadMaterialGeneral(const SUBKEYWORD* row, const char* group, char* options, int kind, int subkind,
                                   int one, int hasTitle) {
    (void)group;
    (void)one;
    // The default reader: each pass of the outer loop reads and stores one material. It stops when
    // the lines end in the middle of a material, when the status after a material is 0 or less, or
    // when a material has no card read.
    const int opcode = row->opcode;
    const bool sma = opcode == kShapeMemoryAlloy;
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    const bool ownId = idSlot >= 0 && !IsNumberedOption(opcode);
    // With the Halvorix flag set, SHAPE_MEMORY_ALLOY reads 12 cards whatever the row says.
    const int rowCards = sma && KwdConfig::m_pInstance->GetFlagHalvorix() ? 12 : row->ncard;
    MatRecord r(*this, row, options, kind, subkind, hasTitle);

    for (;;) {
        r.Begin();
        // Options without an id field of their own take the next free id before their title is
        // read. For the others, 0 tells Store to use the id read from the card.
        const long long numbered = ownId ? 0 : NextFreeId(kind);
        if (!r.Title()) return r.Status();
        int n = rowCards;
        long long stype = 0;
        // Cards 8 to 10 of SHAPE_MEMORY_ALLOY exist only for STYPE 1.
        auto skipped = [&](int i) { return sma && i >= 7 && i <= 9 && stype != 1; };
        int i = 0;
        bool cut = false;
        for (; i < n; ++i) {
            if (skipped(i)) continue;
            // If the lines end in the middle of a material, the rest of its cards are filled, the
            // material is stored, and the loop ends.
            if (r.ReadLine() <= 0) {
                cut = true;
                break;
            }
            int card = i + 1;
            // A second RIGID card that starts with -1 names a coordinate system.
            if (opcode == kRigid && row->cards[i].fields == ma_rigid2 && std::strtod(GetLineBuffer(), nullptr) == -1.0)
                card = row->ncard + 1;
            r.DecodeCard(card);
            // Only the first card changes the card count. SHAPE_MEMORY_ALLOY takes STYPE from its
            // field 8. CRUSHABLE_FOAM with 1 in field 8 reads only 2 cards.
            if (i == 0) {
                if (sma) stype = r.Int(1, 8);
                if (opcode == kCrushableFoam && r.Int(1, 8) == 1) n = 2;
            }
        }
        // A material whose first card is absent is not stored.
        if (r.CardsRead() == 0) return r.Status();

        if (ownId && m_kwdDecodeMem[idSlot] <= 0 && KwdIDNewParaName(idSlot, "")) {
            // The id came through a parameter: the material is numbered, its use keeps no name.
            m_kwdDecodeMem[idSlot] = NextFreeId(kind);
            if (KwdConfig::GetApplicationCode() == 5) m_paraUseCount = 0;
        }
        // Cards not reached are filled from index i. For example, with 5 cards where the lines end
        // after 3, the pass at k = 3 calls MissingIf(4, 4).
        for (int k = i; k < n; ++k) {
            if (skipped(k)) continue;
            if (!IsQuietCard(row->cards[k].fields)) r.MissingIf(r.CardsHandled() + 1, k + 1);
            r.FillCard(k + 1);
        }
        r.Store(numbered);
        // A positive status means the last card line was read, so another material may follow on
        // the next pass.
        if (cut || r.Status() <= 0) return r.Status();
    }
}

// ---- Leading cards once, then one card repeated --------------------------------------------------

int KwdSubsys::ReadMaterialTypeGeneral(const SUBKEYWORD* row, char* options, int kind, int subkind, int nFixedCards,
                                       int hasTitle) {
    // ADD_FATIGUE is numbered by the reader. Every other option here takes its id from its own
    // card.
    const int opcode = row->opcode;
    const long long numbered = opcode == kAddFatigue ? NextFreeId(kind) : 0;
    MatRecord r(*this, row, options, kind, subkind, hasTitle);
    if (!r.Title()) return r.Abort();
    // The fixed cards come first. If one is missing, the record is stored with the cards read so
    // far. The third card of the two SIMPLIFIED_RUBBER/FOAM options (i == 2) may be absent without
    // a report.
    for (int i = 0; i < nFixedCards; ++i) {
        if (r.ReadCard(i + 1)) continue;
        const bool optionalThird = (opcode == kSimplifiedRubber || opcode == kSimplifiedRubberLogLog) && i == 2;
        if (!optionalThird) r.MissingIf(0, nFixedCards);
        r.Store(numbered);
        return r.Status();
    }
    while (r.ReadLine() > 0) r.DecodeCard(nFixedCards + 1);
    r.Store(numbered);
    return r.Status();
}

// ---- POWER_LAW_PLASTICITY: pairs of cards, one material per pair ----------------------------

int KwdSubsys::ReadMaterialPowerLawPlasticity(const SUBKEYWORD* row, const char* group, char* options, int kind,
                                              int subkind, int warnFlag, int hasTitle) {
    (void)group;
    MatRecord r(*this, row, options, kind, subkind, hasTitle);
    for (;;) {
        r.Begin();
        // Each pass is one pair of cards. A first card that cannot be read ends the reader without
        // storing anything.
        if (!r.Title() || !r.ReadCard(1)) return r.Status();
        if (r.ReadLine() > 0)
            r.DecodeCard(2);
        else
            r.FillCard(2);
        // Missing second cards are reported only when the end of the lines was reached while
        // reading that card.
        if (warnFlag && r.Status() <= 0) r.MissingIf(2, row->ncard);
        r.Store();
        if (r.Status() <= 0) return r.Status();
    }
}

// ---- NONLOCAL: a counted block and a tail ---------------------------------------------------

int KwdSubsys::ReadMaterialNonLocal(const SUBKEYWORD* row, char* options, int kind, int subkind, int nFixedCards,
                                    int hasTitle) {
    MatRecord r(*this, row, options, kind, subkind, hasTitle);
    if (!r.Title()) return r.Status();
    if (!r.ReadCard(1)) {
        r.MissingIf(0, nFixedCards - 2);
        return r.Status();
    }
    // Field 7 of card 1 sets how many lines of card 2 follow.
    const long long nhv = r.Int(1, 7);
    if (nhv > kMaxMaterialCount) {
        r.WrongData();
        return r.Status();
    }
    const int perRow = std::max(1, r.Card(2).nfield);
    // For nhv at least 1, m + 1 = ceil(nhv / perRow) card-2 lines are read. With perRow 8: nhv 10
    // gives m = 9/8 = 1, so 2 lines; nhv 0 gives (-1)/8 = 0, so 1 line; nhv -20 is raised to -8,
    // giving (-9)/8 = -1, so no lines.
    const long long m = (std::max(nhv, -static_cast<long long>(perRow)) - 1) / perRow;
    for (long long j = 0; j <= m; ++j)
        if (!r.ReadCard(2)) return r.Status();
    while (r.ReadLine() > 0) r.DecodeCard(3);
    r.Store();
    return r.Status();
}

// ---- USER_DEFINED_MATERIAL_MODELS ---------------------------------------------------------

int KwdSubsys::ReadMaterialUserDefined(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    MatRecord r(*this, row, options, kind, subkind, hasTitle);
    int entries = 0;
    // The list cap is set only when the row's cards are the named list.
    if (FindCardListByName("mat_user_defined_material_models", &entries) == row->cards) r.SetListEntries(entries);
    if (!r.Title()) return r.Abort();

    bool missing = false;
    bool typed = false;
    for (int i = 0; i < 2 && !missing; ++i) {
        if (r.ReadCard(i + 1)) continue;
        r.MissingIf(i, 2);
        missing = true;
    }
    if (!missing) {
        // These are read as card 1 fields 3, 4 and 6, and card 2 field 6.
        const long long mt = r.Int(1, 3), lmc = r.Int(1, 4), iortho = r.Int(1, 6), lmca = r.Int(2, 6);
        // IORTHO 1 or 3 adds cards 3 and 4.
        if (iortho == 1 || iortho == 3)
            for (int c = 3; c <= 4 && !missing; ++c) missing = !r.ReadCard(c);
        // With MT 48 and the Brennet flag, cards 7 to 11 are read instead of the parameter cards.
        if (!missing && mt == 48 && KwdConfig::m_pInstance->GetFlagBrennet()) {
            // Customer form: up to five cards of its own, no parameter cards.
            for (int c = 7; c <= 11 && !missing; ++c) missing = !r.ReadCard(c);
        } else if (!missing && (lmc > 0 || lmca > 0)) {
            if (lmc > kMaxMaterialCount || lmca > kMaxMaterialCount) {
                r.WrongData();
                return r.Status();
            }
            // Each card 5 or card 6 line holds eight values, so the line count is ceil(count / 8).
            // For example, LMC 10 gives (9 >> 3) + 1 = 2 lines, and LMC 8 gives 1.
            const long long g5 = lmc > 0 ? ((lmc - 1) >> 3) + 1 : 0;
            const long long g6 = lmca > 0 ? ((lmca - 1) >> 3) + 1 : 0;
            const long long size5 = KwdUtility::GetKeywordCardSizeIP(r.Card(5).fields, r.Card(5).nfield) + 1;
            const long long size6 = KwdUtility::GetKeywordCardSizeIP(r.Card(6).fields, r.Card(6).nfield) + 1;
            // The type words cover every slot the record can reach after cards 5 and 6.
            // m_udefTypesOn is set only while those cards are decoded.
            m_udefTypes.assign(static_cast<size_t>(r.Slot() + size5 * g5 + size6 * g6), kTypeFill);
            m_udefTypesOn = true;
            typed = true;
            for (long long j = 0; j < g5 && !missing; ++j) {
                if (r.ReadCard(5)) continue;
                r.MissingIf(static_cast<int>(j), static_cast<int>(g5));
                missing = true;
            }
            for (long long j = 0; j < g6 && !missing; ++j) {
                if (r.ReadCard(6)) continue;
                r.MissingIf(static_cast<int>(j), static_cast<int>(g6));
                missing = true;
            }
            m_udefTypesOn = false;
        }
    }

    // The record is stored even when cards are missing. When nothing is missing, one further line
    // is read after the store.
    const long long id = r.Store();
    if (!missing) r.ReadLine();
    if (typed) {
        if (id > 0) {
            // Its header slots are cleared: the store reads word 1 as the title place.
            m_udefTypes[0] = m_udefTypes[1] = 0;
            const int at = KwdUtility::GetKindIdlocValue(kUdefTypeKind, 1);
            // The new id is placed in the type record's id slot only when that slot lies inside
            // the vector.
            if (at >= 0 && at < static_cast<int>(m_udefTypes.size())) m_udefTypes[static_cast<size_t>(at)] = id;
            StoreMerged(id, kUdefTypeKind, static_cast<long long>(m_udefTypes.size()) * 8, m_udefTypes.data());
        }
        // Swapping with an empty vector releases the memory, not just the elements.
        std::vector<long long>().swap(m_udefTypes);
    }
    return r.Status();
}

// A literal without '&' is read as real (type 2) if it contains '.', "E-" or "e-", and as integer
// (type 1) otherwise. So "2.5" is real, while "1e5" and "3" go through TruncateReal as integers.
// With '&', the name is the lower-cased text after it up to a blank, and a leading '-' negates the
// value and the sign of the recorded use. For example, "-&Ym" uses parameter "ym" negated.
void KwdSubsys::DecodeParamterForMatUserDef(char* field, long long slot, long long* out) {
    if (!field || !out) return;
    std::string text(field);
    CheckExpressionOfParaUsed(2, text);  // trims; an expression becomes a parameter reference
    const size_t amp = text.find('&');
    if (amp == std::string::npos) {
        const bool real = text.find('.') != std::string::npos || text.find("E-") != std::string::npos ||
                          text.find("e-") != std::string::npos;
        if (real) {
            const double v = std::strtod(text.c_str(), nullptr);
            std::memcpy(out, &v, sizeof v);
            NoteUserMaterialType(slot, 2);
        } else {
            *out = kwdnum::TruncateReal(std::strtod(CheckRealNumber(text.c_str()), nullptr));
            NoteUserMaterialType(slot, 1);
        }
        return;
    }
    // A parameter keeps its own type: an integer parameter gives an integer value.
    std::string name;
    for (size_t i = amp + 1; i < text.size() && text[i] != ' ' && text[i] != '\t'; ++i)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    const bool minus = !text.empty() && text[0] == '-';
    union {
        long long i;
        double d;
    } value{};
    int type = 0;
    // An undefined name is created as a temporary real parameter of 0.0 and registered as used at
    // this slot.
    if (!Params().IsUsedParaDefined(name.c_str(), -1, &value, &type)) {
        Params().AddTempParameter(name, "0.0", 2, KwdUtility::GetEntitySubkind(parameter_group, kPlainParameter));
        AddOneParaItem(name.c_str(), slot, minus ? -2 : 2);
        // The slot's type word is left alone; the value is the new parameter's 0.0.
        const double zero = 0.0;
        std::memcpy(out, &zero, sizeof zero);
        return;
    }
    // Any parameter type other than 2 is treated as an integer.
    if (type == 2) {
        const double v = minus ? -value.d : value.d;
        std::memcpy(out, &v, sizeof v);
    } else {
        type = 1;
        *out = minus ? -value.i : value.i;
    }
    NoteUserMaterialType(slot, type);
    AddOneParaItem(name.c_str(), slot, minus ? -type : type);
}
