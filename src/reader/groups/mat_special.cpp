// KwdSubsys: the material readers whose card order no plan expresses: nested
// counted links (ADD_INELASTICITY), a line whose layout a later line decides
// (SPOTWELD_DAMAGE-FAILURE, COMPOSITE_TABULATED_PLASTICITY_DAMAGE), one
// entity per line (WINFRITH_CONCRETE_REINFORCEMENT) and named modules
// (ANISOTROPIC_HYPERELASTIC).
#include <cstdlib>
#include <cstring>
#include <string>

#include "reader/core/internal.h"
#include "reader/groups/mat.h"
#include "schema/kwdtables.h"
#include "store/entity_store.h"

using kwdreader::StartsWith;

// ---- ADD_INELASTICITY ---------------------------------------------------------------------

namespace {

// Parameter card of an inelastic law by (LAW, MODEL); 12 is taken from its defaults.
int InelasticParameterCard(long long law, long long model) {
    if (law == 3 && model == 1) return 6;
    if (law == 3 && model == 2) return 7;
    if (law == 5 && model <= 2) return 8;
    if ((law == 5 && model == 3) || (law == 6 && model == 4)) return 9;
    if ((law == 5 && model == 4) || (law == 6 && model == 5)) return 10;
    if (law == 6 && model <= 3) return 11;
    return 12;
}

}  // namespace

int KwdSubsys::ReadMaterialAddInelasticity(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    MatRecord r(*this, row, options, kind, subkind, hasTitle);
    if (!r.Title()) return r.Abort();
    auto drop = [&r]() {
        r.Missing();
        return r.Status();
    };
    if (!r.ReadCard(1)) return drop();
    if (r.Value(matplan::F(1, 6)) > 0) {  // AOPT
        if (!r.ReadCard(2) || !r.ReadCard(3)) return drop();
    } else {
        r.FillCard(2);
        r.FillCard(3);
    }
    const long long links = r.Int(1, 2);  // NIELINKS
    if (links > kMaxMaterialCount) {
        r.WrongData();
        return r.Status();
    }
    for (long long link = 0; link < links; ++link) {
        if (!r.ReadCard(4)) return drop();
        const long long laws = r.Int(4, 1);  // NIELAWS
        if (laws > kMaxMaterialCount) {
            r.WrongData();
            return r.Status();
        }
        for (long long law = 0; law < laws; ++law) {
            if (!r.ReadCard(5)) return drop();
            const int card = InelasticParameterCard(r.Int(5, 1), r.Int(5, 2));
            if (card == 12)
                r.FillCard(card);
            else if (!r.ReadCard(card))
                return drop();
        }
    }
    r.Store(NextFreeId(kind));
    return r.EndX();
}

// ---- WINFRITH_CONCRETE_REINFORCEMENT: one entity per line ---------------------------------------

int KwdSubsys::ReadMaterialType84(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    MatRecord r(*this, row, options, kind, subkind, hasTitle);
    long long next = Store().GetKindLargestID(kind);
    bool any = false;
    for (;;) {
        r.Begin();
        if (!r.Title() || !r.ReadCard(1)) break;
        any = true;
        r.Store(++next);
    }
    return any ? r.Status() : r.Abort();
}

// ---- SPOTWELD_DAMAGE-FAILURE: the second line's layout follows from the third -----------------

int KwdSubsys::ReadMaterialType100(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    MatRecord r(*this, row, options, kind, subkind, hasTitle);
    if (!r.Title()) return r.Abort();
    auto drop = [&r]() {
        r.Missing();
        return r.Status();
    };
    if (!r.ReadCard(1) || r.ReadLine() <= 0) return drop();
    const std::string second(GetLineBuffer());
    MarkLineConsumed();
    const long long place = r.Reserve(2);
    if (!r.ReadCard(9)) return drop();
    const long long opt = static_cast<long long>(r.Value(matplan::Trunc(matplan::F(9, 2))));
    int card = 2;
    if (opt == -9 || opt == 6 || opt == 7 || opt == 9 || opt == 10)
        card = 7;
    else if (opt == 1)
        card = 3;
    else if (opt == 2 || opt == 12 || opt == 22)
        card = 4;
    else if (opt == 3 || opt == 4)
        card = 5;
    else if (opt == 5)
        card = 6;
    else if (opt == 11)
        card = 8;
    // Every layout of the second line has the slots of card 2.
    const auto slots = [&r](int n) { return KwdUtility::GetKeywordCardSizeIP(r.Card(n).fields, r.Card(n).nfield); };
    if (slots(card) != slots(2)) card = 2;
    r.DecodeCardAt(card, second.c_str(), place);
    if (r.Int(9, 8) == -1 && !r.ReadCard(10)) return drop();  // DMGOPT
    if ((opt == 12 || opt == 22) && (!r.ReadCard(11) || !r.ReadCard(12))) return drop();
    r.Store();
    return r.EndX();
}

// ---- COMPOSITE_TABULATED_PLASTICITY_DAMAGE: a pair of fracture cards chosen by FTYPE ----------

int KwdSubsys::ReadMaterialType213(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    MatRecord r(*this, row, options, kind, subkind, hasTitle);
    if (!r.Title()) return r.Abort();
    for (int i = 0; i < 7; ++i) {
        if (r.ReadCard(i + 1)) continue;
        r.MissingIf(i, 7);
        return r.Abort();
    }
    if (r.ReadLine() <= 0) return r.Status();
    // FTYPE: the integer at the start of the line (its first ten characters in fixed format).
    const char* line = GetLineBuffer();
    const std::string head = std::strchr(line, ',') ? std::string(line) : std::string(line, strnlen(line, 10));
    const long long ftype = std::strtoll(head.c_str(), nullptr, 10);
    static const int kPairs[][2] = {{8, 9}, {12, 13}, {14, 15}, {16, 17}};
    const int* pair = ftype >= 0 && ftype <= 3 ? kPairs[ftype] : nullptr;
    const int first = pair ? pair[0] : 1, second = pair ? pair[1] : 2;
    r.DecodeCard(first);
    if (!r.ReadCard(second) || !r.ReadCard(10) || !r.ReadCard(11)) {
        r.Missing();
        return r.Status();
    }
    r.Store();
    return r.EndX();
}

// ---- ANISOTROPIC_HYPERELASTIC: modules named by their first word ---------------------------------

int KwdSubsys::ReadMaterialType295(const SUBKEYWORD* row, char* options, int kind, int subkind, int hasTitle) {
    MatRecord r(*this, row, options, kind, subkind, hasTitle);
    if (!r.Title() || !r.ReadCard(1)) return r.Abort();
    // A card a module asks for is missing: nothing is stored.
    auto missing = [&r, row]() {
        r.MissingIf(0, row->ncard);
        return r.Status();
    };
    auto cards = [&r](std::initializer_list<int> list) {
        for (int c : list)
            if (!r.ReadCard(c)) return false;
        return true;
    };
    bool fibres = false;
    r.ReadLine();
    while (r.Status() > 0) {
        const char* line = GetLineBuffer();
        if (StartsWith(line, "ISO")) {
            r.DecodeCard(2);
            const long long itype = r.Int(2, 2);
            const bool ok = itype == -1 ? cards({3, 4}) : itype == -2 ? cards({5}) : itype == -3 ? cards({6}) : true;
            if (!ok) return missing();
        } else if (StartsWith(line, "ANISO")) {
            r.DecodeCard(7);
            const long long intype = r.Int(7, 3), nf = r.Int(7, 4);
            if (nf > kMaxMaterialCount) {
                r.WrongData();
                return r.Status();
            }
            for (long long f = 0; f < nf; ++f) {
                if (!r.ReadCard(8) || r.ReadLine() <= 0) return missing();
                r.DecodeCard(std::strtol(GetLineBuffer(), nullptr, 10) == 1 ? 9 : 10);
            }
            if (intype == 1 && nf > 0) {
                // ceil(2 NF (floor((NF + 1) / 2) - 1) / 8) rows of fibre interaction constants.
                const long long terms = 2 * nf * ((nf + 1) / 2 - 1);
                for (long long j = 0, rows = terms > 0 ? (terms + 7) / 8 : 0; j < rows; ++j)
                    if (!r.ReadCard(11)) return missing();
            }
            fibres = true;
        } else if (StartsWith(line, "ACTIVE")) {
            r.DecodeCard(12);
            bool ok = true;
            switch (r.Int(12, 2)) {  // ACTYPE
                case 1:
                    ok = cards({13, 14});
                    break;
                case 2:
                    ok = cards({13, 15});
                    break;
                case 3:
                    ok = cards({16});
                    break;
                case 4:
                    ok = cards({17, 18});
                    break;
                case 5:
                    ok = cards({19});
                    break;
                default:
                    break;
            }
            if (!ok) return missing();
        } else if (fibres) {
            // The closing cards: fibre directions, then the local system.
            r.DecodeCard(20);
            if (r.ReadLine() > 0) r.DecodeCard(21);
            break;
        } else {
            // Before any fibre module such a line has no place: it is kept as a stray line.
            SaveUndefinedKeywordData(line, 0);
            MarkLineConsumed();
        }
        r.ReadLine();
    }
    r.Store();
    return r.Status();
}
