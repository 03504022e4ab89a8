// KwdSubsys: parameter references in fields. "&name" takes a parameter's
// value, "-&name" its negated value, and a text field may embed a character
// parameter between a prefix and a suffix ("pre&name^suf"). An expression in
// angle brackets becomes a local expression parameter that the field names.
// Every reference is recorded as a use of the entity being decoded.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "params/parameter_table.h"
#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "store/entity_store.h"
#include "util/number_text.h"

using namespace kwdreader;

namespace {

constexpr int kParamKind = kind::Parameter;

// 1-based row of an option code in the parameter group; 0 when none.
int ParameterRowOf(int code) {
    for (int i = 0; parameter_group[i].ncard > 0; ++i)
        if (parameter_group[i].opcode == code) return i + 1;
    return 0;
}

int PlainRow() {
    static const int row = ParameterRowOf(3001);
    return row;
}

int LocalExpressionRow() {
    static const int row = ParameterRowOf(3005);
    return row;
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The name after the first '&', up to a blank (and, for text, a '^') or the
// end, lower-cased.
std::string ReferenceName(const std::string& field, bool text) {
    const size_t amp = field.find('&');
    if (amp == std::string::npos) return std::string();
    std::string name;
    for (size_t i = amp + 1; i < field.size(); ++i) {
        const char c = field[i];
        if (IsBlank(c) || (text && c == '^')) break;
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace

int KwdSubsys::CheckExpressionOfParaUsed(int fieldType, std::string& field) {
    TrimInPlace(field);
    std::string copy = field;
    size_t open = copy.rfind('<');
    int defined = 0;
    while (open != std::string::npos) {
        const size_t close = copy.find('>', open);
        if (close == std::string::npos) break;
        const std::string expression = copy.substr(open + 1, close - open - 1);
        std::string name;
        if (!IsExpressionOfParaRepeat(expression, &name)) {
            // The next free name: a deck's own parameter of that name stays as it is.
            long n = Params().GetLocalParaCount() + 1;
            do name = Format("pExp%ld", n++);
            while (Params().FindUsedPara(name.c_str()));
            const int type = fieldType == 2 ? 2 : 1;
            if (Params().AddNewParameter(name.c_str(), expression.c_str(), type, LocalExpressionRow(), 0, 0) > 0)
                defined = 1;
        }
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (open == 0) field = "&" + name;  // the whole field names the new parameter
        copy = copy.substr(0, open) + name + copy.substr(close + 1);
        open = copy.rfind('<');
    }
    return defined;
}

int KwdSubsys::IsExpressionOfParaRepeat(const std::string& expression, std::string* name) {
    long long largest = 0;
    const long long n = Store().LastCount(kParamKind, &largest);
    for (long long index = 1; index <= n; ++index) {
        char* raw = nullptr;
        long long size = 0;
        if (!FetchAt(index, kParamKind, RecordRead::Into(&raw), &size) || !raw) continue;
        const long long* rec = reinterpret_cast<const long long*>(raw);
        const long long slots = size / 8;
        const SUBKEYWORD* row =
            slots >= 2 ? KwdUtility::GetSubkeywordRow(parameter_group, kwdrec::SubkindOf(rec[0])) : nullptr;
        const int code = row ? row->opcode : 0;
        bool found = false;
        if (code >= kwcode::ParameterExpression && code <= kwcode::ParameterExpressionLocal &&
            row->cards[0].nfield >= 2) {
            const KEYWORD_DATA& card = row->cards[0];
            const int nameSlots = KwdUtility::GetKeywordCardSizeIP(card.fields, 1);
            const int exprSlots = KwdUtility::GetKeywordCardSizeIP(card.fields + 1, 1);
            const int cardSlots = KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield) + 1;
            auto fieldText = [&](long long at, int n) {
                const char* p = reinterpret_cast<const char*>(rec + at);
                return std::string(p, strnlen(p, static_cast<size_t>(n) * 8));
            };
            for (long long c = 2; c + cardSlots <= slots && !found; c += cardSlots) {
                std::string text = fieldText(c, nameSlots);
                TrimInPlace(text);
                if (text.size() < 2) continue;
                // A long expression goes on over the cards with a blank name after its own.
                std::string whole = fieldText(c + nameSlots, exprSlots);
                for (long long d = c + cardSlots; d + cardSlots <= slots; d += cardSlots) {
                    std::string next = fieldText(d, nameSlots);
                    TrimInPlace(next);
                    if (next.size() > 1) break;
                    whole += fieldText(d + nameSlots, exprSlots);
                }
                if (whole != expression) continue;
                *name = text.substr(1);
                found = true;
            }
        }
        std::free(raw);
        if (found) return 1;
    }
    return 0;
}

bool KwdSubsys::CheckCommaInParameterInput(const char* line, std::string* out) {
    const char* comma = std::strchr(line, ',');
    if (!comma) return false;
    // A line with blank name columns continues the expression of the card before: its commas
    // are the expression's own.
    const size_t nameColumns = m_longFormat ? 20 : 10;
    if (std::strlen(line) > nameColumns && std::strspn(line, " ") >= nameColumns) return false;
    const char* paren = std::strchr(line, '(');
    if (paren && paren < comma) return false;
    std::string name(line, static_cast<size_t>(comma - line));
    std::string expression(comma + 1);
    TrimInPlace(name);
    TrimInPlace(expression);
    const size_t column = m_longFormat ? 20 : 10;
    // A name longer than its columns is overwritten from the expression's column on.
    if (name.size() > column) name.resize(column);
    name.resize(column, ' ');
    *out = name + expression;
    return true;
}

long long KwdSubsys::DecodeParameterInt(char* field, long long slot) {
    std::string text(field);
    CheckExpressionOfParaUsed(1, text);
    if (text.find('&') == std::string::npos) return kwdnum::ParseIntegerField(text.data(), text.size());
    const std::string name = ReferenceName(text, false);
    long long v = 0;
    if (!Params().IsUsedParaDefined(name.c_str(), 1, &v, nullptr)) {
        Params().AddTempParameter(name, "0", 1, PlainRow());
        v = 0;
    }
    const bool minus = !text.empty() && text[0] == '-';
    AddOneParaItem(name.c_str(), slot, minus ? -1 : 1);
    return minus ? -v : v;
}

double KwdSubsys::DecodeParameterFloat(char* field, long long slot, bool integerField) {
    std::string text(field);
    CheckExpressionOfParaUsed(2, text);
    if (text.find('&') == std::string::npos) return kwdnum::ParseReal(text.data(), text.size());
    const std::string name = ReferenceName(text, false);
    double v = 0.0;
    if (!Params().IsUsedParaDefined(name.c_str(), 2, &v, nullptr)) {
        Params().AddTempParameter(name, "0.0", 2, PlainRow());
        v = 0.0;
    }
    const bool minus = !text.empty() && text[0] == '-';
    const int type = integerField ? 1 : 2;
    AddOneParaItem(name.c_str(), slot, minus ? -type : type);
    return minus ? -v : v;
}

void KwdSubsys::DecodeParameterString(char* field, long long slot, char* out, int capacity) {
    if (capacity < 1) return;
    const std::string text(field);
    const size_t amp = text.find('&');
    std::string value;
    if (amp == std::string::npos) {
        value = text;
    } else {
        const std::string prefix = text.substr(0, amp);
        const std::string name = ReferenceName(text, true);
        const size_t caret = text.find('^', amp);
        const std::string suffix = caret == std::string::npos ? std::string() : "_" + text.substr(caret + 1);
        if (!Params().IsStringParaDefined(name.c_str(), prefix.c_str(), suffix.c_str(), &value))
            Params().AddTempParameter(name, "", 3, PlainRow());
        // A use names the parameter alone: a text built around one keeps its
        // value, so that it is written back as it reads. A text field's value is
        // never rewritten from a number (type 3).
        if (prefix.empty() && caret == std::string::npos) AddOneParaItem(name.c_str(), slot, 3);
    }
    const size_t n = std::min(value.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
}
