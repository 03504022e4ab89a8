// KwdSubsys: the decoder of fixed-width cards whose fields are all numbers
// (node, element and most property cards). Each layout's columns are worked
// out once; a field that is not a plain integer or decimal goes to the
// general field decoder, so both give the same slots, blank bits and messages.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kwdtables.h"
#include "util/number_text.h"

using namespace kwdreader;

bool KwdSubsys::s_numberCardPath = true;

namespace {

// Layouts whose decoding differs from the column rule (a last field that runs
// to the end of the line, or texts read out of number fields).
bool HasOwnColumns(const KEYWORD_CARD* fields) {
    return fields == de_table2 || fields == pr_expression1 || fields == de_alebag_bag1 || fields == de_alebag_hole1;
}

constexpr size_t kMaxPlans = 32;

}  // namespace

const KwdSubsys::NumberPlan& KwdSubsys::NumberPlanFor(const KEYWORD_CARD* fields, int n) {
    const int form = ColumnForm();
    for (const NumberPlan& p : m_numberPlans)
        if (p.fields == fields && p.n == n && p.form == form) return p;
    if (m_numberPlans.size() >= kMaxPlans) m_numberPlans.clear();
    m_numberPlans.emplace_back();
    NumberPlan& plan = m_numberPlans.back();
    plan.fields = fields;
    plan.n = n;
    plan.form = form;
    plan.numbersOnly = fields && n > 0 && !HasOwnColumns(fields);
    int running = 0;
    for (int i = 0; i < n && plan.numbersOnly; ++i) {
        const KEYWORD_CARD& f = fields[i];
        if (f.type == FT_TEXT || f.type == FT_KEPT_TEXT) plan.numbersOnly = false;
        if (f.type != FT_INT && f.type != FT_INT_FROM_REAL && f.type != FT_REAL) continue;
        const FieldPlace place = PlaceOfField(fields, i, running);
        running = place.column + place.width;
        NumberColumn c;
        c.column = place.column;
        c.width = place.width;
        c.field = i;
        c.real = f.type == FT_REAL;
        c.blank = IsDeadNumberField(f);
        c.choices = f.defval && std::strchr(f.defval, '/');
        c.defInt = f.defval ? std::strtoll(f.defval, nullptr, 10) : 0;
        c.defReal = f.defval ? std::strtod(f.defval, nullptr) : 0.0;
        plan.columns.push_back(c);
    }
    if (!plan.numbersOnly) plan.columns.clear();
    return plan;
}

void KwdSubsys::DecodeNumberCard(const NumberPlan& plan, const char* line, int lineLen, long long* slots,
                                 long long slot, unsigned long long* mask) {
    long long* out = slots;
    for (const NumberColumn& c : plan.columns) {
        const char* t = line + c.column;
        size_t tlen = 0;
        if (c.column < lineLen) {
            tlen = static_cast<size_t>(std::min(c.width, lineLen - c.column));
            kwdnum::Trim(&t, &tlen);
        }
        const KEYWORD_CARD& f = plan.fields[c.field];
        if (tlen == 0 || c.blank) {
            if (c.real) {
                const double v = m_blankAsDefault ? c.defReal : 0.0;
                std::memcpy(out, &v, sizeof v);
            } else {
                *out = m_blankAsDefault ? c.defInt : 0;
            }
            if (c.field < 64) *mask |= 1ULL << (63 - c.field);
        } else if (c.real) {
            double v;
            if (kwdnum::FastDecimal(t, tlen, &v))
                std::memcpy(out, &v, sizeof v);
            else
                DecodeNumberText(f, line + c.column, static_cast<size_t>(std::min(c.width, lineLen - c.column)), t,
                                 tlen, c.width, slot + (out - slots), false, out);
        } else if (!kwdnum::ParseTrimmedInteger(t, tlen, out)) {
            DecodeNumberText(f, line + c.column, static_cast<size_t>(std::min(c.width, lineLen - c.column)), t, tlen,
                             c.width, slot + (out - slots), false, out);
        }
        if (c.choices) ApplyChoiceList(f, out, 8);
        ++out;
    }
}
