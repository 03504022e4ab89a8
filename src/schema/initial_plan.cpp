// The line plan of an initial stress or strain element, worked out from its first card.
#include "schema/initial_plan.h"

#include <algorithm>
#include <cstring>

#include "schema/kinds.h"
#include "schema/utility.h"

namespace kwdinitial {
namespace {

// Slot offset of a named field of a card, -1 when the card has no such field.
int FieldSlot(const KEYWORD_DATA& card, const char* name) {
    // The first field whose name matches wins, and fields with a null name are skipped. The
    // returned offset is what KwdUtility::GetKeywordCardSizeIP gives for field index f, so it is a
    // slot offset and not the field index.
    for (int f = 0; f < card.nfield; ++f)
        if (card.fields[f].name && std::strcmp(card.fields[f].name, name) == 0)
            return KwdUtility::GetKeywordCardSizeIP(card.fields, f);
    return -1;
}

}  // namespace

long long FieldValue(const KEYWORD_DATA& card, const long long* slots, const char* name) {
    const int at = FieldSlot(card, name);
    // A name the card lacks reads as 0. Every count below then falls into its "none" case; for
    // example, a card without NTENSR plans no tensor lines.
    return at >= 0 ? slots[at] : 0;
}

namespace {

// Counts read from a deck beyond this are taken as garbage.
constexpr long long kMaxLines = 1000000;

// Lines of `per` values for `n` values: none for n < 1.
long long LinesFor(long long n, long long per) { return n >= 1 ? (n - 1) / per + 1 : 0; }

// The set and non-set stress variants of one element share a form because their lines after card 1
// are laid out the same way.
enum class ElementForm { Solid, Shell, ThickShell, StrainShell };

// The form is written only when the result is true; for any other opcode *form is left untouched.
bool FormOf(int opcode, ElementForm* form) {
    switch (opcode) {
        case kwcode::InitialStressSolid:
        case kwcode::InitialStressSolidSet:
            *form = ElementForm::Solid;
            return true;
        case kwcode::InitialStressShell:
        case kwcode::InitialStressShellSet:
            *form = ElementForm::Shell;
            return true;
        case kwcode::InitialStressTshell:
        case kwcode::InitialStressTshellSet:
            *form = ElementForm::ThickShell;
            return true;
        case kwcode::InitialStrainShell:
            *form = ElementForm::StrainShell;
            return true;
        default:
            return false;
    }
}

}  // namespace

// This uses the same opcode switch as PlanInitialElement, so it returns true for exactly the
// opcodes that the planner accepts.
bool HasInitialElementPlan(int opcode) {
    ElementForm f;
    return FormOf(opcode, &f);
}

bool PlanInitialElement(const SUBKEYWORD* row, const long long* card1, InitialElementPlan* plan) {
    ElementForm form;
    // On false the plan is left as it was; it is cleared only once the opcode is known.
    if (!row || !FormOf(row->opcode, &form)) return false;
    const KEYWORD_DATA& c1 = row->cards[0];
    auto v = [&](const char* name) { return FieldValue(c1, card1, name); };
    // Only LARGE equal to 1 selects the long layout. Any other value, 0 or 2 alike, gives the
    // short one.
    const bool large = v("LARGE") == 1;
    std::vector<int>& out = plan->cards;
    out.clear();
    plan->mayEndEarly = false;
    // Whatever the counts are, the plan never grows past kMaxLines entries. A negative or zero
    // `times` adds nothing.
    auto add = [&](int card, long long times) {
        for (long long t = 0; t < times && static_cast<long long>(out.size()) < kMaxLines; ++t) out.push_back(card);
    };
    switch (form) {
        case ElementForm::Solid: {
            // Per point: one 10-column line, or two 16-column lines and the history lines.
            const long long nhisv = v("NHISV");
            // A zero or negative NINT gives no points. With LARGE and NHISV = 12, each point takes
            // card 2, card 3, then (12 - 4) / 5 + 1 = 2 lines of card 4. NHISV = 4 gives one such
            // line, and NHISV of 3 or less gives none.
            for (long long p = 0; p < std::min(v("NINT"), kMaxLines); ++p) {
                if (large) {
                    add(2, 1);
                    add(3, 1);
                    if (nhisv > 3) add(4, (nhisv - 4) / 5 + 1);
                } else {
                    add(1, 1);
                }
            }
            // With NTHINT = 8 and NTHHSV = 6, this adds 8 * LinesFor(6, 5) = 8 * 2 = 16 lines of
            // card 5.
            if (large && v("NTHHSV") >= 1) add(5, std::min(v("NTHINT"), kMaxLines) * LinesFor(v("NTHHSV"), 5));
            break;
        }
        case ElementForm::Shell:
        case ElementForm::ThickShell: {
            const bool shell = form == ElementForm::Shell;
            // For example, NPLANE = 4 and NTHICK = 5 give 20 points. A negative factor gives no
            // points.
            const long long points = std::min(v("NPLANE") * v("NTHICK"), kMaxLines);
            const long long nhisv = v("NHISV");
            // Tensor lines are read only for shells; a thick shell's NTENSR is ignored.
            const bool tensor = shell && v("NTENSR") != 0;
            for (long long p = 0; p < points; ++p) {
                if (large) {
                    add(3, 1);
                    add(4, 1);
                    add(5, LinesFor(nhisv, 5));
                    if (tensor) {
                        add(7, 1);
                        add(8, 1);
                    }
                } else {
                    add(1, 1);
                    add(2, LinesFor(nhisv, 8));
                    if (tensor) add(6, 1);
                }
            }
            // Thermal lines are planned only for the non-set shell opcode, never for its set
            // variant or for thick shells.
            if (row->opcode == kwcode::InitialStressShell && large && v("NTHINT") >= 1 && v("NTHHSV") >= 1)
                add(9, std::min(v("NTHINT"), kMaxLines) * LinesFor(v("NTHHSV"), 5));
            break;
        }
        case ElementForm::StrainShell: {
            long long points = v("NPLANE") * v("NTHICK");
            // When the point count is below 1, two points are assumed.
            if (points < 1) points = 2;
            for (long long p = 0; p < std::min(points, kMaxLines); ++p) {
                if (large) {
                    add(2, 1);
                    add(3, 1);
                } else {
                    add(1, 1);
                }
            }
            // This is the only form whose lines may end at the next keyword line. For the others
            // the full planned count is expected.
            plan->mayEndEarly = true;
            break;
        }
    }
    return true;
}

}  // namespace kwdinitial
