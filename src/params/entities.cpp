// The PARAMETER entities behind the parameter tables: definitions are registered from the stored
// entities after the first pass of each input file (the rebuild), names that fields use but
// nothing defines become PARAMETER_TMP entities, and callers define or change values, which
// their defining entities then show.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "params/internal.h"
#include "params/parameter_table.h"
#include "schema/kwdtables.h"
#include "schema/utility.h"
#include "store/input_files.h"
#include "util/format_text.h"

using namespace kwdparams;

namespace {

// Looks up a row of the parameter group; RowCode and every caller below treat a null result as an
// unknown row and give up.
const SUBKEYWORD* ParameterRow(int row) { return KwdUtility::GetSubkeywordRow(parameter_group, row); }

// Yields 0 for a row that does not exist, so the opcode checks and the switch in AddNewParameter
// reject it like any other unlisted code.
int RowCode(int row) {
    const SUBKEYWORD* r = ParameterRow(row);
    return r ? r->opcode : 0;
}

// Counts every opcode from ParameterExpression through ParameterExpressionLocal, both ends
// included, as an expression row, so the kwcode numbering must keep the expression codes next to
// each other.
bool IsExpressionCode(int code) {
    return code >= kwcode::ParameterExpression && code <= kwcode::ParameterExpressionLocal;
}

// Type of a name field's leading letter: R real, I integer, C character; 0 for any other.
int TypeOfLetter(char c) {
    // The cast to unsigned char keeps toupper defined for bytes above 127, and lower-case letters
    // count too: "rlen" gives 2, like "Rlen".
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'R':
            return 2;
        case 'I':
            return 1;
        case 'C':
            return 3;
        default:
            return 0;
    }
}

// Inverse of TypeOfLetter; the '\0' for any other type is what makes AddNewParameter refuse to
// create an entity.
char LetterOfType(int type) { return type == 1 ? 'I' : type == 2 ? 'R' : type == 3 ? 'C' : '\0'; }

// Type words of *PARAMETER_TYPE and the kinds whose ids they name.
struct IdClassWord {
    // Compared against the field text after it has been upper-cased and trimmed.
    const char* word;
    int kind;
};
// Each kind appears once, so WordOfIdClass and IdClassOfWord map back and forth without loss.
const IdClassWord kIdClassWords[] = {
    {"SSID", kind::SetSegment},
    {"NSID", kind::SetNode},
    {"BEAMSID", kind::SetBeam},
    {"PSID", kind::SetPart},
    {"NID", kind::Node},
    {"SHELLSID", kind::SetShell},
    {"PID", kind::Part},
    {"MID", kind::Mat},
    {"SOLIDSID", kind::SetSolid},
    {"EOSID", kind::Eos},
    {"BEAMID", kind::BeamElem},
    {"TSHELLSID", kind::SetTshell},
    {"SHELLID", kind::ShellElem},
    {"SOLIDID", kind::SolidElem},
    {"TSHELLID", kind::TshellElem},
    {"CURVEID", kind::DefineCurve},
};

// Takes the word by value so it can be upper-cased and trimmed in place: " psid" finds
// kind::SetPart, and an unknown or blank word gives 0.
int IdClassOfWord(std::string word) {
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    word = Trim(word);
    for (const IdClassWord& w : kIdClassWords)
        if (word == w.word) return w.kind;
    return 0;
}

// An unknown kind, including 0, gives an empty word, so PutFieldText then writes a blank id-class
// field.
const char* WordOfIdClass(int kind) {
    for (const IdClassWord& w : kIdClassWords)
        if (w.kind == kind) return w.word;
    return "";
}

// Slots of one field and the slot of each field of a card, from the card's start.
int FieldSlots(const KEYWORD_CARD& f) { return KwdUtility::GetKeywordCardSizeIP(&f, 1); }

// For fields of 2, 1 and 2 slots the result is {0, 2, 3, 5}: at[i+1] - at[i] is field i's size,
// and the last entry is the card's total, to which callers add 1 when they count the mask slot.
std::vector<int> FieldStarts(const KEYWORD_DATA& card) {
    std::vector<int> at;
    int k = 0;
    for (int i = 0; i < card.nfield; ++i) {
        at.push_back(k);
        k += FieldSlots(card.fields[i]);
    }
    at.push_back(k);
    return at;
}

// Text of a text field held in `n` slots.
std::string FieldText(const long long* rec, long long slot, int n) {
    // Reads at most n*8 bytes and stops at the first NUL, so a field filled to the brim still
    // yields a bounded string.
    const char* p = reinterpret_cast<const char*>(rec + slot);
    return std::string(p, strnlen(p, static_cast<size_t>(n) * 8));
}

void PutFieldText(long long* rec, long long slot, int n, const std::string& text) {
    char* p = reinterpret_cast<char*>(rec + slot);
    const size_t room = static_cast<size_t>(n) * 8;
    // The whole field is zeroed first, so a shorter new text leaves no tail of the old one.
    std::memset(p, 0, room);
    // At most room-1 bytes are kept, so the text always ends with a NUL inside the field; a
    // two-slot field keeps 15 characters and drops the rest.
    std::memcpy(p, text.data(), std::min(text.size(), room - 1));
}

// An expression too long for its field goes on over continuation cards (a blank name): pieces
// of at most `width` characters, none cut next to a blank, since a card's text is read trimmed.
std::vector<std::string> ExpressionPieces(const std::string& text, size_t room, size_t width) {
    // Text shorter than the room stays whole, as does any text when width is below 2, because then
    // no cut could move back.
    if (text.size() < room || width < 2) return {text};
    std::vector<std::string> out;
    size_t at = 0;
    while (text.size() - at > width) {
        size_t cut = at + width;
        while (cut > at + 1 && (text[cut - 1] == ' ' || text[cut] == ' ')) --cut;
        // With no usable point left, the cut falls at exactly width characters.
        if (cut <= at + 1) cut = at + width;
        out.push_back(text.substr(at, cut - at));
        at = cut;
    }
    out.push_back(text.substr(at));
    return out;
}

// Record copies from FetchCopy are released with free, so a unique_ptr with this deleter owns them
// on every return path.
struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using RecordCopy = std::unique_ptr<char, FreeDeleter>;

// Where the value text of a PARAMETER_TMP record starts: after the room the
// row's first field gives the name, or after the name itself when it is longer.
long long TempValueSlot(int nameWidth, size_t nameLength) {
    // Slots the row's name field takes: a width of 10 gives (9>>3)+1 = 2.
    const long long room = ((nameWidth - 1) >> 3) + 1;
    // Slots the name needs with its terminating NUL: 4 characters need 1 and 20 need 3.
    const long long need = static_cast<long long>(nameLength) / 8 + 1;
    // The 2 skips the row and id words; with width 10, a 4-letter name puts the value at slot 4
    // and a 20-letter name puts it at slot 5.
    return 2 + std::max(room, need);
}

}  // namespace

void ParameterTable::AddTempParameter(std::string name, std::string value, int type, int row) {
    const int code = RowCode(row);
    // Only plain PARAMETER and PARAMETER_EXPRESSION rows with a type from 1 to 3 make a temporary
    // entry.
    if (row < 1 || type < 1 || type > 3 || name.empty() ||
        (code != kwcode::Parameter && code != kwcode::ParameterExpression))
        return;
    const std::string lname = Lower(Trim(name));
    // A name that is already known, empty after trimming, or longer than kNameMax is left alone,
    // so no name gets a second temporary.
    if (lname.empty() || lname.size() > kNameMax || SearchParaWithName(lname.c_str(), false, nullptr)) return;
    const SUBKEYWORD* r = ParameterRow(row);
    const KEYWORD_DATA& card = r->cards[0];
    // Falls back to a width of 10 when the row's card has no fields;
    // CheckTmpParamWhenRebuildParaArray uses the same fallback to find the value again.
    const int nameWidth = card.nfield > 0 ? card.fields[0].width : 10;

    std::string valueText = value;
    // Only the stored record gets this default text; AddParameterToArray below receives the value
    // exactly as passed.
    if (valueText.empty()) valueText = type == 1 ? "0" : type == 2 ? "0.0" : "";
    const std::string nameText = std::string(1, LetterOfType(type)) + lname;
    const long long valueSlot = TempValueSlot(nameWidth, nameText.size());
    // The record holds at least one full card (the two header words, the card's slots and the mask
    // slot), and more when the value text and its NUL reach further.
    long long size = 2 + KwdUtility::GetKeywordCardSizeIP(card.fields, card.nfield) + 1;
    size = std::max(size, valueSlot + static_cast<long long>(valueText.size()) / 8 + 1);
    std::vector<long long> rec(static_cast<size_t>(size), 0);
    const long long id = m_store.GetKindLargestID(kind::ParameterTmp) + 1;
    rec[0] = row;
    rec[1] = id;
    // The type letter and name are written from slot 2 on, running past the field's width when
    // long; the record was zeroed, so a NUL follows them.
    std::memcpy(&rec[2], nameText.data(), nameText.size());
    std::memcpy(&rec[static_cast<size_t>(valueSlot)], valueText.data(), valueText.size());
    // The default id mode is read before the creation and set back after it, so adding the entity
    // leaves the store's mode as it was.
    const IdMode mode = m_store.DefaultIdMode();
    m_store.NewEntity(id, kind::ParameterTmp, size * 8, rec.data(), mode);
    AddParameterToArray(0, size, type, 0, lname, value, m_store.Files().CurrentId(),
                        code == kwcode::ParameterExpression, 0);
    m_store.UpdateNewIdList(kind::ParameterTmp);
    m_store.SetDefaultIdMode(mode);
}

void ParameterTable::RegisterParameterEntity(long long index, bool expressions) {
    char* raw = nullptr;
    // The copy is taken with asStored false, unlike the rewrites below, which fetch with true.
    const long long size = FetchCopy(index, kind::Parameter, false, &raw);
    if (!raw) return;
    RecordCopy guard(raw);
    const long long* rec = reinterpret_cast<const long long*>(raw);
    const long long slots = size / 8;
    // A record needs at least its row word and id word before any card can be read.
    if (slots < 2) return;
    // rec[0] carries both the subkind, which picks the row, and the subsystem.
    const SUBKEYWORD* r = ParameterRow(kwdrec::SubkindOf(rec[0]));
    if (!r || r->ncard < 1 || !r->cards[0].fields) return;
    const int code = r->opcode;
    const int subsystem = kwdrec::SubsystemOf(rec[0]);
    const KEYWORD_DATA& card = r->cards[0];
    const std::vector<int> at = FieldStarts(card);
    // Each card of the record takes this many slots, starting at slot 2.
    const long long cardSlots = at.back() + 1;  // with the mask slot
    const bool expressionRow = IsExpressionCode(code);
    // RebuildParameterArray1 calls this once per flag value, so the plain definitions of a range
    // are registered before its expressions.
    if (expressionRow != expressions) return;

    auto text = [&](long long cardAt, int field) {
        return FieldText(rec, cardAt + at[field], at[field + 1] - at[field]);
    };

    if (!expressionRow) {
        // A trailing run of slots too short for a whole card is ignored.
        for (long long c = 2; c + cardSlots <= slots; c += cardSlots) {
            if (code == kwcode::ParameterType) {
                const std::string nameField = Trim(text(c, 0));
                const int type = nameField.empty() ? 0 : TypeOfLetter(nameField[0]);
                if ((type != 1 && type != 2) || card.nfield < 3) continue;
                const std::string value = kwdtext::Format("%lld", rec[c + at[1]]);
                AddParameterToArray(index, c + at[0], type, IdClassOfWord(text(c, 2)), nameField.substr(1), value,
                                    subsystem, 0, 0);
                continue;
            }
            // Any other non-expression row ends the registration of the whole entity at its first
            // card.
            if (code != kwcode::Parameter && code != kwcode::ParameterLocal && code != kwcode::ParameterMutable &&
                code != kwcode::ParameterNoecho)
                return;
            for (int pair = 0; pair + 1 < card.nfield; pair += 2) {
                const std::string nameField = Trim(text(c, pair));
                const int type = nameField.empty() ? 0 : TypeOfLetter(nameField[0]);
                if (!type) continue;
                AddParameterToArray(index, c + at[pair], type, 0, nameField.substr(1), text(c, pair + 1), subsystem, 0,
                                    code == kwcode::ParameterLocal);
            }
        }
        return;
    }

    // An expression may run over several cards: a card whose name field is
    // (nearly) blank continues the one being collected.
    std::string name, collected;
    long long nameSlot = 0;
    bool open = false;
    // Registers only an open definition whose name has more than its type letter and whose
    // collected text is not empty.
    auto finish = [&]() {
        if (!open || name.size() <= 1 || collected.empty()) return;
        const int type = TypeOfLetter(name[0]);
        if (type)
            AddParameterToArray(index, nameSlot, type, 0, name.substr(1), collected, subsystem, 1,
                                code == kwcode::ParameterExpressionLocal);
    };
    for (long long c = 2; c + cardSlots <= slots && card.nfield >= 2; c += cardSlots) {
        std::string cardName = text(c, 0);
        // All whitespace is dropped from the name, so a card whose name field holds only its type
        // letter still counts as a continuation.
        cardName.erase(std::remove_if(cardName.begin(), cardName.end(),
                                      [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); }),
                       cardName.end());
        std::string expr = Trim(text(c, 1));
        // Angle brackets in the text are turned into parentheses before the expression is stored.
        std::replace(expr.begin(), expr.end(), '<', '(');
        std::replace(expr.begin(), expr.end(), '>', ')');
        if (cardName.size() <= 1) {
            if (open) collected += expr;
            continue;
        }
        // A card that repeats the open definition's name is skipped, together with its expression
        // text.
        if (open && cardName == name) continue;
        // A new name first registers the definition collected so far, then opens its own.
        finish();
        name = cardName;
        collected = expr;
        nameSlot = c + at[0];
        open = true;
    }
    // Registers the last definition, which no later card has closed.
    finish();
}

void ParameterTable::RebuildParameterArray1(long long first, long long last) {
    long long largest = 0;
    const long long count = m_store.LastCount(kind::Parameter, &largest);
    if (count == 0) return;
    // Registers the 1-based indexes after first up to last, clamped to the stored count: first 0
    // and last 5 with three entities registers 1 to 3.
    first = std::max(0LL, first);
    last = std::min(last, count);
    if (last <= first) return;
    BeginParaBatch();
    // The destructor calls EndParaBatch on every way out once BeginParaBatch has run, exceptions
    // included.
    struct BatchEnd {
        ParameterTable& t;
        ~BatchEnd() { t.EndParaBatch(); }
    } batchEnd{*this};
    for (long long i = first + 1; i <= last; ++i) RegisterParameterEntity(i, false);
    for (long long i = first + 1; i <= last; ++i) RegisterParameterEntity(i, true);
    // Re-evaluation and the check of temporaries come after both passes, when every definition in
    // the range is known.
    ReevaluateAfterPlaceholders();
    CheckTmpParamWhenRebuildParaArray();
}

void ParameterTable::CheckTmpParamWhenRebuildParaArray() {
    long long largest = 0;
    const long long n = m_store.LastCount(kind::ParameterTmp, &largest);
    if (n == 0) return;
    const IdMode mode = m_store.DefaultIdMode();
    // Walks from the last index down, so if a deletion moves later records, only ones already
    // visited move.
    for (long long index = n; index >= 1; --index) {
        char* raw = nullptr;
        const long long size = FetchCopy(index, kind::ParameterTmp, true, &raw);
        if (!raw) continue;
        RecordCopy guard(raw);
        const long long* rec = reinterpret_cast<const long long*>(raw);
        const long long slots = size / 8;
        if (slots < 3) continue;
        // The name is read from slot 2 up to its NUL, so the value text stored after it is not
        // included.
        const std::string nameText = Trim(FieldText(rec, 2, static_cast<int>(slots - 2)));
        if (nameText.size() < 2) continue;
        const std::string name = Lower(nameText.substr(1));
        // Uses the global lookup; an entry backed by a real entity deletes the temporary, and an
        // entry without an entity keeps it.
        if (const KwdPara* p = Record(name, false)) {
            // Defined for real by now: the stand-in goes.
            if (p->entity != 0) m_store.DeleteEntityIntern(index, kind::ParameterTmp);
            continue;
        }
        const SUBKEYWORD* r = ParameterRow(kwdrec::SubkindOf(rec[0]));
        const int width = r && r->ncard > 0 && r->cards[0].nfield > 0 ? r->cards[0].fields[0].width : 10;
        // Finds the value slot as AddTempParameter placed it, from the row's first-field width and
        // the length of the name text.
        const long long valueSlot = TempValueSlot(width, nameText.size());
        const std::string value =
            valueSlot < slots ? FieldText(rec, valueSlot, static_cast<int>(slots - valueSlot)) : "";
        const int type = TypeOfLetter(nameText[0]);
        if (!type) continue;
        // A character temporary is never an expression.
        const bool expression = type != 3 && r && r->opcode == kwcode::ParameterExpression;
        // The temporary's name is registered again, so names used but not defined stay known.
        AddParameterToArray(index, 2, type, 0, name, value, 0, expression, 0);
    }
    m_store.UpdateNewIdList(kind::ParameterTmp);
    m_store.SetDefaultIdMode(mode);
}

long long ParameterTable::AddNewParameter(const char* name, const char* value, int type, int row, int idClass,
                                          long long extra) {
    // Returns the defining entity's id, or 0 on failure; an existing name has its record
    // rewritten, and a new name gets a new PARAMETER entity.
    if (row < 1 || !name || !name[0]) return 0;
    const int code = RowCode(row);
    bool local;
    // Only the two Local opcodes make a local definition; any opcode not listed ends with 0.
    switch (code) {
        case kwcode::Parameter:
        case kwcode::ParameterExpression:
        case kwcode::ParameterExpressionMutable:
        case kwcode::ParameterExpressionNoecho:
        case kwcode::ParameterMutable:
        case kwcode::ParameterNoecho:
        case kwcode::ParameterType:
            local = false;
            break;
        case kwcode::ParameterExpressionLocal:
        case kwcode::ParameterLocal:
            local = true;
            break;
        default:
            return 0;
    }
    const std::string lname = Lower(Trim(name));
    if (lname.empty() || lname.size() > kNameMax) return 0;
    const std::string valueText = value ? value : "";
    const SUBKEYWORD* r = ParameterRow(row);
    if (!r || r->ncard < 1 || !r->cards[0].fields || r->cards[0].nfield < 2) return 0;
    const KEYWORD_DATA& card = r->cards[0];
    const std::vector<int> at = FieldStarts(card);
    // Unlike in RegisterParameterEntity, this count leaves out the mask slot, which is added back
    // wherever cards are laid end to end.
    const long long cardSlots = at.back();

    if (KwdPara* p = Record(lname, local)) {
        const long long entity = p->entity;
        const long long index = m_store.ExternToIntern(entity, kind::Parameter);
        // The existing entry must be backed by a stored entity; otherwise nothing is changed and 0
        // comes back.
        if (entity <= 0 || index <= 0) return 0;
        char* raw = nullptr;
        const long long size = FetchCopy(index, kind::Parameter, true, &raw);
        if (!raw) return 0;
        RecordCopy guard(raw);
        long long* rec = reinterpret_cast<long long*>(raw);
        const long long slots = size / 8;
        // The stored record is laid out by its own row.
        const SUBKEYWORD* own = ParameterRow(kwdrec::SubkindOf(rec[0]));
        if (!own || own->ncard < 1 || !own->cards[0].fields) return 0;
        const KEYWORD_DATA& ownCard = own->cards[0];
        const std::vector<int> ownAt = FieldStarts(ownCard);
        const long long nameSlot = p->slot;
        const int nameSlots = ownAt[1];
        // p->slot is the name field's slot in the record, and both the name field and the value
        // field must lie inside it.
        if (nameSlot < 2 || nameSlot + nameSlots > slots) return 0;
        const std::string stored = Lower(Trim(FieldText(rec, nameSlot, nameSlots)));
        // The stored name, without its type letter, must match before anything is written; a
        // mismatch returns 0 with the record untouched.
        if (stored.size() < 2 || Trim(stored.substr(1)) != lname) return 0;
        // extra goes into the slot after the card's fields, which is the mask slot, but only when
        // that slot is inside the record.
        if (extra > 0 && nameSlot + ownAt.back() < slots) rec[nameSlot + ownAt.back()] = extra;
        // The value field follows the name: with starts {0, 2, 3, 5}, the name takes 2 slots, the
        // value sits at nameSlot+2 and takes 1.
        const long long valueSlot = nameSlot + nameSlots;
        const int valueSlots = ownCard.nfield > 1 ? ownAt[2] - ownAt[1] : 0;
        if (valueSlots < 1 || valueSlot + valueSlots > slots) return 0;
        const int ownCode = own->opcode;
        // A PARAMETER_TYPE value is stored as an integer, and its id-class word is rewritten with
        // the class given or, for 0, the one already held.
        if (ownCode == kwcode::ParameterType) {
            const long long v = std::strtol(valueText.c_str(), nullptr, 10);
            rec[valueSlot] = v;
            if (ownCard.nfield > 2 && valueSlot + 1 + (ownAt[3] - ownAt[2]) <= slots)
                PutFieldText(rec, valueSlot + 1, ownAt[3] - ownAt[2], WordOfIdClass(idClass ? idClass : p->idClass));
            kwdpara::ClearExpression(*p);
            kwdpara::SetInt(*p, v);
        } else {
            PutFieldText(rec, valueSlot, valueSlots, valueText);
            // An expression is registered again through AddParameterToArray, while a plain value
            // is set straight on the entry.
            if (IsExpressionCode(ownCode)) {
                AddParameterToArray(entity, nameSlot, type, p->idClass, lname, valueText, kwdrec::SubsystemOf(rec[0]),
                                    1, ownCode == kwcode::ParameterExpressionLocal);
            } else {
                kwdpara::ClearExpression(*p);
                kwdpara::SetValue(*p, type, valueText.c_str());
            }
        }
        // The whole rewritten copy replaces the stored record.
        m_store.EntityReplace(entity, kind::Parameter, size, rec);
        return entity;
    }

    const char letter = LetterOfType(type);
    if (!letter) return 0;
    // Only an expression is split, using the value field's room in bytes and its column width.
    const std::vector<std::string> pieces = IsExpressionCode(code)
                                                ? ExpressionPieces(valueText, static_cast<size_t>(at[2] - at[1]) * 8,
                                                                   static_cast<size_t>(card.fields[1].width))
                                                : std::vector<std::string>{valueText};
    // Each piece takes one card plus its mask slot: three pieces with 5 card slots give 2 + 6*3 =
    // 20 slots.
    const long long size = 2 + (cardSlots + 1) * static_cast<long long>(pieces.size());
    std::vector<long long> rec(static_cast<size_t>(size), 0);
    const long long id = m_store.GetKindLargestID(kind::Parameter) + 1;
    rec[0] = row;
    // Word 1 stays 0: the store reads it as the record's trailing offset.
    PutFieldText(rec.data(), 2 + at[0], at[1] - at[0], std::string(1, letter) + lname);
    if (code == kwcode::ParameterType) {
        rec[static_cast<size_t>(2 + at[1])] = std::strtol(valueText.c_str(), nullptr, 10);
        if (card.nfield > 2) PutFieldText(rec.data(), 2 + at[2], at[3] - at[2], WordOfIdClass(idClass));
    } else {
        std::string shown = valueText;
        if (!IsExpressionCode(code)) {
            // Plain numbers are rewritten in a canonical form, so "007" becomes "7" and "1.50"
            // becomes "1.5"; expressions are kept as typed.
            if (type == 1)
                shown = kwdtext::Format("%lld", static_cast<long long>(std::strtol(valueText.c_str(), nullptr, 10)));
            else if (type == 2)
                shown = kwdtext::Format("%g", std::strtod(valueText.c_str(), nullptr));
        }
        // A split expression puts its first piece on the first card, and piece i goes on card i.
        PutFieldText(rec.data(), 2 + at[1], at[2] - at[1], pieces.size() > 1 ? pieces[0] : shown);
        for (size_t i = 1; i < pieces.size(); ++i)
            PutFieldText(rec.data(), 2 + static_cast<long long>(i) * (cardSlots + 1) + at[1], at[2] - at[1], pieces[i]);
    }
    // The last slot is the last card's mask slot.
    if (extra > 0) rec[static_cast<size_t>(size - 1)] = extra;
    const IdMode mode = m_store.DefaultIdMode();
    // A failed creation restores the id mode and returns 0 before the table is touched.
    if (m_store.NewEntity(id, kind::Parameter, size * 8, rec.data(), mode) <= 0) {
        m_store.SetDefaultIdMode(mode);
        return 0;
    }
    // Only a PARAMETER_TYPE row passes on its id class.
    AddParameterToArray(id, 2, type, code == kwcode::ParameterType ? idClass : 0, lname, valueText,
                        m_store.Files().CurrentId(), IsExpressionCode(code), local);
    m_store.UpdateNewIdList(kind::Parameter);
    m_store.SetDefaultIdMode(mode);
    return id;
}

void ParameterTable::AutoReplaceParameterValue(const char* name, const char* value, int type, int row, long long extra,
                                               int subsystemId) {
    if (!name || !name[0]) return;
    const std::string lname = Lower(Trim(name));
    // The lookup is local only when subsystemId names a known input file; an unknown name is
    // created through AddNewParameter with no id class.
    const bool local = subsystemId > 0 && m_store.Files().Find(subsystemId) != nullptr;
    KwdPara* p = Record(lname, local);
    if (!p) {
        AddNewParameter(name, value, type, row, 0, extra);
        return;
    }
    const std::string valueText = value ? value : "";
    // The table entry gets the new value first; a type outside 1 to 3 only clears its expression.
    kwdpara::ClearExpression(*p);
    if (type == 1)
        kwdpara::SetInt(*p, std::strtol(valueText.c_str(), nullptr, 10));
    else if (type == 2)
        kwdpara::SetReal(*p, std::strtod(valueText.c_str(), nullptr));
    else if (type == 3)
        kwdpara::SetValue(*p, 3, valueText.c_str());

    // The defining entity shows the new value.
    const long long index = p->entity > 0 ? m_store.ExternToIntern(p->entity, kind::Parameter) : 0;
    // An entry with no defining entity stops here, after its table value has changed.
    if (index <= 0) return;
    char* raw = nullptr;
    const long long size = FetchCopy(index, kind::Parameter, true, &raw);
    if (!raw) return;
    RecordCopy guard(raw);
    long long* rec = reinterpret_cast<long long*>(raw);
    const SUBKEYWORD* own = ParameterRow(kwdrec::SubkindOf(rec[0]));
    if (!own || own->ncard < 1 || !own->cards[0].fields || own->cards[0].nfield < 2) return;
    const std::vector<int> at = FieldStarts(own->cards[0]);
    // The value field sits at[1] slots after the name field that p->slot points to.
    const long long valueSlot = p->slot + at[1];
    const int valueSlots = at[2] - at[1];
    if (p->slot < 2 || valueSlot + valueSlots > size / 8) return;
    // A PARAMETER_TYPE record holds the integer itself in the value slot; every other row holds
    // text.
    if (own->opcode == kwcode::ParameterType)
        rec[valueSlot] = std::strtol(valueText.c_str(), nullptr, 10);
    else
        PutFieldText(rec, valueSlot, valueSlots, valueText);
    m_store.EntityReplace(p->entity, kind::Parameter, size, rec);
}

// Returns the copy's size in bytes with *copy owned by the caller, to be released with free; on a
// failed fetch both are 0 and *copy is null.
long long ParameterTable::FetchCopy(long long index, int kind, bool asStored, char** copy) {
    *copy = nullptr;
    RecordRead read = RecordRead::Into(copy, asStored);
    if (!m_store.Fetch(index, kind, read)) {
        std::free(*copy);
        *copy = nullptr;
        return 0;
    }
    // A fetch that succeeds but yields no copy also reports a size of 0.
    return *copy ? read.size : 0;
}
