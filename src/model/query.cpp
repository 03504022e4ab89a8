// KwdModel: keyword-name queries and edits for callers: keyword inventories, the ids of a
// keyword, the fields of one entity, field changes in place, part properties, deletions.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/model.h"
#include "reader/core/subsys.h"
#include "schema/kind_classes.h"
#include "schema/kwdtables.h"
#include "schema/record_format.h"

namespace {

// Casting to unsigned char first keeps bytes above 0x7F out of the negative range that
// std::isalnum must not be given.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// "[*]MAIN[_ OPTION]" split into its main word and what follows the main word's delimiter.
struct NameParts {
    std::string main;
    std::string rest;  // after the delimiter, unchanged
    // Tells "PART_" (delimiter present, empty option) apart from "PART" (no delimiter); rest alone
    // cannot show this.
    bool hasRest = false;
};

// Example: "*CONTROL_TERMINATION" skips the star, stops at the '_' at index 8, and gives main
// "CONTROL", rest "TERMINATION" and hasRest true. "*PART" has no delimiter, so main is "PART" and
// rest stays empty.
NameParts SplitName(const std::string& name) {
    NameParts p;
    // Only one leading '*' is skipped; a second one would stay in the main word.
    size_t i = (!name.empty() && name[0] == '*') ? 1 : 0;
    size_t end = name.find_first_of(" _\r\n", i);
    p.main = name.substr(i, end == std::string::npos ? std::string::npos : end - i);
    while (p.main.size() > 1 && !IsAlnum(p.main.back())) p.main.pop_back();
    if (end != std::string::npos) {
        // Only the single delimiter character is dropped, so "SET_NODE_LIST" leaves rest
        // "NODE_LIST" with its inner underscores intact.
        p.rest = name.substr(end + 1);
        p.hasRest = true;
    }
    return p;
}

// The next token of the option text: up to a blank, CR or LF.
std::string FirstToken(const std::string& rest) {
    // Only blanks are skipped before the token, not tabs; an empty or all-blank rest gives an
    // empty token.
    size_t b = rest.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    size_t e = rest.find_first_of(" \r\n", b);
    return rest.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// Group table (and aliases) a main word names; null when none.
const SUBKEYWORD* MainGroup(const std::string& word, const SUBKEYWORD** aliases) {
    // kgroup is only an out-parameter of the lookups and is thrown away. aliases is reset first so
    // a failed lookup never leaves a stale pointer for the caller.
    int kgroup = -1;
    *aliases = nullptr;
    const SUBKEYWORD* g = KwdUtility::GetKwdMainGroup(word.c_str(), aliases, &kgroup);
    if (!g)
        g = KwdUtility::ReadHarbexCheckExtraKeywordList2(word.c_str(), static_cast<int>(word.size()), aliases, &kgroup);
    return g;
}

// The kind is the thousands part of a row's opcode; an opcode of 23005 gives kind 23.
int RowKind(const SUBKEYWORD* group, int row) { return group[row].opcode / 1000; }

// Name of a keyword row in the inventories: PART, NODE, TITLE or GROUP_OPTION.
std::string InventoryName(const char* groupWord, const SUBKEYWORD& row) {
    // PART, NODE and TITLE rows go by the bare main word; every other row is joined as word "_"
    // option, and a null part becomes empty text.
    switch (row.opcode) {
        case kwcode::Part:
            return "PART";
        case kwcode::Node:
            return "NODE";
        case kwcode::Title:
            return "TITLE";
        default:
            return std::string(groupWord ? groupWord : "") + "_" + (row.option ? row.option : "");
    }
}

// Computed from the array's own size, so the walk below follows the directory's length.
constexpr int kDirectoryRows = static_cast<int>(sizeof keywordbt_status / sizeof keywordbt_status[0]);

// Directory rows in order while they name a group with a table.
template <class F>
void ForEachDirectoryRow(F f) {
    for (int i = 0; i < kDirectoryRows; ++i) {
        const KEYWORD_MAINGROUP& row = keywordbt_status[i];
        // The first row without a group table ends the walk; rows after it are never visited.
        if (row.kgroup < 1 || !row.group) break;
        f(row);
    }
}

// A lastkind of 0 means the directory row covers only its first kind.
int LastKindOf(const KEYWORD_MAINGROUP& row) { return row.lastkind == 0 ? row.firstkind : row.lastkind; }

// Kinds whose edits call MarkTablesStale in SetEntityData: nodes, parts and elements.
bool TableKind(int kind) { return kind == kind::Node || kind == kind::Part || IsElementKind(kind); }

// Records are arrays of 8-byte slots, with slot i at byte i*8. memcpy reads them from a char
// buffer without alignment or aliasing trouble.
long long Slot(const char* rec, long long i) {
    long long v;
    std::memcpy(&v, rec + i * 8, 8);
    return v;
}

void PutSlot(char* rec, long long i, long long v) { std::memcpy(rec + i * 8, &v, 8); }

// Number of digits of a real, written so that it reads back as the same value.
std::string RealText(double v) {
    char buf[40];
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace

// ---- Names ----------------------------------------------------------------------------------

bool KwdModel::IsTempSetForCollect(long long id, int kind) const {
    // A linear search in the per-kind id list; a kind with no list is never a temporary set.
    auto it = m_collectSets.find(kind);
    return it != m_collectSets.end() && std::find(it->second.begin(), it->second.end(), id) != it->second.end();
}

// Finds the directory group and the row of a keyword name. Unless wholeRest is set, the name is
// uppercased and only the option's first token is matched. With wholeRest, the case is kept and
// the whole option text goes to MatchSubKeyword1. The result is true as soon as the main word
// names a group, even when *row stays -1, so callers must also test row.
bool KwdModel::NameToRow(const char* name, bool wholeRest, bool bareTitle, const SUBKEYWORD** group, int* row) {
    *group = nullptr;
    *row = -1;
    std::string text(name);
    if (!wholeRest)
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    NameParts parts = SplitName(text);
    const SUBKEYWORD* aliases = nullptr;
    const SUBKEYWORD* g = MainGroup(parts.main, &aliases);
    if (!g) return false;
    *group = g;
    std::string option = wholeRest ? parts.rest : FirstToken(parts.rest);
    if (option.empty()) {
        // A bare main word has no option to match: PART and NODE take row 0, TITLE takes it only
        // with bareTitle, and every other word leaves row at -1.
        if (parts.main == "PART" || parts.main == "NODE" || (bareTitle && parts.main == "TITLE")) *row = 0;
        return true;
    }
    if (wholeRest) {
        *row = KwdUtility::MatchSubKeyword1(option.c_str(), g, aliases);
    } else {
        // MatchSubKeyword is handed a writable, NUL-terminated copy rather than the string's own
        // buffer.
        std::vector<char> buf(option.begin(), option.end());
        buf.push_back('\0');
        *row = KwdUtility::MatchSubKeyword(buf.data(), g, aliases);
    }
    return true;
}

bool KwdModel::GetKwdInfoByName(const char* name, const SUBKEYWORD** group, int* row) {
    if (!name) return false;
    // First-token, uppercased lookup in which a bare TITLE resolves to no row; a null name fails
    // at once.
    return NameToRow(name, false, false, group, row);
}

// A number passes through unchanged. A label takes the first stored label with equal text, and its
// id gets bit 32 set: id 7 becomes 4294967303. An unknown label returns false and leaves *number
// alone.
bool KwdModel::ResolveEntityRef(const EntityRef& id, long long* number) {
    if (const long long* n = std::get_if<long long>(&id)) {
        *number = *n;
        return true;
    }
    const std::string& label = std::get<std::string>(id);
    for (const LabelId& l : m_store.GetLabels())
        if (label == l.label) {
            *number = l.id | (1LL << 32);
            return true;
        }
    return false;
}

// index is 1-based and must lie within the kind's sorted count. The result points into the kind's
// DB file, and *payload receives the record size in bytes (callers divide it by 8 for slots).
char* KwdModel::RecordView(long long index, int kind, long long* payload) {
    KindManager* km = GetKindManager(kind);
    KwdDBFile* f = GetDBFile(GetTFIdxWithKind(kind));
    if (!km || !f || index < 1 || index > km->GetSortedCount()) return nullptr;
    return f->RecordAt(km->GetKwdPosOffInDBFile(index), payload);
}

// ---- Inventories ------------------------------------------------------------------------------

void KwdModel::GetModelKindKwds(const SUBKEYWORD* group, int* counts, int kind, int subkind) {
    if (!IsKindRead(kind) || !counts) return;
    const int rows = KwdUtility::GetKeywordSubkindCount(group);
    long long n = LastCount(kind, nullptr);
    // With no stored records, the initial strain and stress kinds may keep their keywords in
    // temporary files, which are counted only for the per-row tally.
    if (n <= 0) {
        // Initial-state keywords may be kept in their input files' temporary files instead.
        if (subkind <= 0 && (kind == kind::InitialStrain || kind == kind::InitialStressShell ||
                             kind == kind::InitialStressTshell || kind == kind::InitialStressSection))
            counts[0] += GetInitKeywordCountInTempfile(kind, counts + 1, rows);
        return;
    }
    if (subkind <= 0) counts[0] += static_cast<int>(n);
    for (long long i = 1; i <= n; ++i) {
        long long payload = 0;
        const char* rec = RecordView(i, kind, &payload);
        if (!rec || payload < 8) continue;
        const int sk = kwdrec::SubkindOf(Slot(rec, 0));
        if (IsSetKind(kind) && IsTempSetForCollect(InternToExtern(i, kind), kind)) {
            if (subkind <= 0) --counts[0];
            continue;
        }
        if (subkind <= 0) {
            // Subkinds outside 1..rows still count in the total but in no row.
            if (sk >= 1 && sk <= rows) ++counts[sk];
        } else if (sk == subkind) {
            ++counts[0];
        }
    }
}

int KwdModel::GetInitKeywordCountInTempfile(int kind, int* perSubkind, int rows) {
    int total = 0;
    // Each subsystem adds its own per-row counts into perSubkind in place.
    for (KwdSubsys* s : GetSubsystems()) total += s->GetInitKeywordCountInTempfile(kind, perSubkind, rows);
    return total;
}

// Finds the group's directory row through the kind of its first row, sums counts over every kind
// from firstkind to the last kind, then records each nonzero row. emplace never overwrites, so
// when two rows share an inventory name (several PART rows, say) the first count stays.
void KwdModel::GetModelKGroupKwds(const SUBKEYWORD* group) {
    if (!group) return;
    const int rows = KwdUtility::GetKeywordSubkindCount(group);
    const char* word = KwdUtility::GetKeywordMNameByKind(group[0].opcode / 1000);
    const int pos = word ? KwdUtility::GetKeywordBtPos(word) : -1;
    if (pos < 0 || rows < 1) return;
    const KEYWORD_MAINGROUP& dir = keywordbt_status[pos];
    // counts[0] is the total and counts[r + 1] belongs to row r, hence rows + 1 entries.
    std::vector<int> counts(static_cast<size_t>(rows) + 1, 0);
    for (int kind = dir.firstkind; kind <= LastKindOf(dir); ++kind) GetModelKindKwds(group, counts.data(), kind, 0);
    if (counts[0] <= 0) return;
    for (int r = 0; r < rows; ++r)
        if (counts[static_cast<size_t>(r) + 1] != 0)
            m_keywordCounts.emplace(InventoryName(dir.word, group[r]), counts[static_cast<size_t>(r) + 1]);
}

// Three modes: an empty group counts every directory group; a group alone counts that group; a
// group with an option counts one row under a '*'-prefixed name. The member map is cleared on each
// call, so the returned reference changes with the next call.
std::map<std::string, int>& KwdModel::ModelKwdInfo(const char* group, const char* option) {
    m_keywordCounts.clear();
    if (!group || !*group) {
        ForEachDirectoryRow([this](const KEYWORD_MAINGROUP& row) { GetModelKGroupKwds(row.group); });
        return m_keywordCounts;
    }
    const SUBKEYWORD* aliases = nullptr;
    const SUBKEYWORD* g = MainGroup(group, &aliases);
    if (!g) return m_keywordCounts;
    if (!option || !*option) {
        GetModelKGroupKwds(g);
        return m_keywordCounts;
    }
    std::vector<char> buf(option, option + std::strlen(option) + 1);
    const int row = KwdUtility::MatchSubKeyword(buf.data(), g, aliases);
    if (row < 0) return m_keywordCounts;
    const int kind = RowKind(g, row);
    if (LastCount(kind, nullptr) <= 0) return m_keywordCounts;
    std::vector<int> counts(static_cast<size_t>(KwdUtility::GetKeywordSubkindCount(g)) + 1, 0);
    // Passing row + 1 as the subkind makes counts[0] hold only that row's records.
    GetModelKindKwds(g, counts.data(), kind, row + 1);
    if (counts[0] > 0) {
        std::string name;
        switch (g[row].opcode) {
            case kwcode::Part:
                name = "*PART";
                break;
            case kwcode::Node:
                name = "*NODE";
                break;
            case kwcode::Title:
                name = "*TITLE";
                break;
            default:
                // Joins the caller's group text with the matched row's own option, so group "SET"
                // with a matched option "NODE" gives "*SET_NODE".
                name = std::string("*") + group + "_" + g[row].option;
        }
        m_keywordCounts.emplace(name, counts[0]);
    }
    return m_keywordCounts;
}

// Groups records by subsystem, then by inventory name, keeping their count and the lowest and
// highest external id.
std::map<int, std::map<std::string, KWD_SubsysKwds>> KwdModel::ModelSubsysKwdInfo() {
    std::map<int, std::map<std::string, KWD_SubsysKwds>> out;
    ForEachDirectoryRow([&](const KEYWORD_MAINGROUP& dir) {
        const int rows = KwdUtility::GetKeywordSubkindCount(dir.group);
        for (int kind = dir.firstkind; kind <= LastKindOf(dir); ++kind) {
            if (!IsKindRead(kind)) continue;
            const long long n = LastCount(kind, nullptr);
            for (long long i = 1; i <= n; ++i) {
                long long payload = 0;
                const char* rec = RecordView(i, kind, &payload);
                if (!rec || payload < 8) continue;
                const long long w0 = Slot(rec, 0);
                const int sk = kwdrec::SubkindOf(w0);
                if (sk < 1 || sk > rows) continue;
                const long long id = InternToExtern(i, kind);
                KWD_SubsysKwds& e = out[kwdrec::SubsystemOf(w0)][InventoryName(dir.word, dir.group[sk - 1])];
                // The post-increment test lets the first record seed both min and max.
                if (e.count++ == 0) {
                    e.maxId = e.minId = id;
                } else {
                    e.maxId = std::max(e.maxId, id);
                    e.minId = std::min(e.minId, id);
                }
            }
        }
    });
    return out;
}

// The option is matched with its case kept, and records are taken when their subkind row has the
// same opcode as the matched row, so alias rows sharing an opcode match too. Internal mode returns
// 1-based indices; external mode returns ids, and ids <= 0 are dropped. The returned member vector
// is cleared on the next call.
std::vector<long long>& KwdModel::GetEntityIDs(const char* keyword, bool external) {
    m_idResult.clear();
    const SUBKEYWORD* group = nullptr;
    int row = -1;
    if (!keyword || !NameToRow(keyword, true, false, &group, &row) || row < 0) return m_idResult;
    const int kind = RowKind(group, row);
    const int opcode = group[row].opcode;
    const int rows = KwdUtility::GetKeywordSubkindCount(group);
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    const long long n = LastCount(kind, nullptr);
    for (long long i = 1; i <= n; ++i) {
        long long payload = 0;
        const char* rec = RecordView(i, kind, &payload);
        if (!rec || payload < 8) continue;
        const int sk = kwdrec::SubkindOf(Slot(rec, 0));
        if (sk < 1 || sk > rows || group[sk - 1].opcode != opcode) continue;
        if (!external) {
            m_idResult.push_back(i);
            continue;
        }
        // The id slot is read only when it lies wholly inside the payload: slot 2 needs at least
        // 24 bytes. Otherwise the id comes from the index mapping.
        long long id = idSlot > 0 && (idSlot + 1) * 8 <= payload ? Slot(rec, idSlot) : InternToExtern(i, kind);
        if (id > 0) m_idResult.push_back(id);
    }
    return m_idResult;
}

// ---- Fields of one entity ----------------------------------------------------------------------

void KwdModel::AddFieldEntry(const char* name, int dtype, int ip, const fieldval& value, int card, int field,
                             const char* help) {
    char key[64];
    // Card and field become 1-based and padded: card 0, field 2 gives "         1_ 3". For
    // nonnegative numbers the map then orders entries by card, then by field.
    std::snprintf(key, sizeof key, "%10d_%2d", card + 1, field + 1);
    std::string k = key;
    // A taken key is replaced by name_1, name_2 and so on, up to the first one unused.
    for (int n = 1; m_entityFields.count(k); ++n) k = std::string(name ? name : "") + "_" + std::to_string(n);
    m_entityFields.emplace(k, KWD_FieldValue(name, dtype, ip, value, help));
}

void KwdModel::AddOneFieldValueForPy(const char* name, int dtype, int ip, long long value, int card, int field,
                                     const char* help) {
    fieldval v{};
    // Type -2 chooses by sign: 5 is stored as the real 5.0 with type 2, and -5 as the integer -5
    // with type 1. Type -1 stays -1.
    if (dtype == 2 || (dtype == -2 && value >= 0)) {
        v.dval = static_cast<double>(value);
        dtype = 2;
    } else {
        v.ival = value;
        if (dtype != -1) dtype = 1;
    }
    AddFieldEntry(name, dtype, ip, v, card, field, help);
}

void KwdModel::AddOneFieldValueForPy(const char* name, int dtype, int ip, double value, int card, int field,
                                     const char* help) {
    fieldval v{};
    // Reals headed for an integer are truncated toward zero: type -2 with -2.7 stores -2 as type
    // 1.
    if (dtype == 1 || dtype == -1 || (dtype == -2 && value < 0)) {
        v.ival = static_cast<long long>(value);
        if (dtype != -1) dtype = 1;
    } else {
        v.dval = value;
        dtype = 2;
    }
    AddFieldEntry(name, dtype, ip, v, card, field, help);
}

void KwdModel::AddOneFieldValueForPy(const char* name, int dtype, int ip, const std::string& value, int card, int field,
                                     const char* help) {
    fieldval v{};
    if (dtype == -2) {
        // A value kept as text is handed on as the number it reads as.
        char* end = nullptr;
        const double d = std::strtod(value.c_str(), &end);
        // Only a leading number is needed: "12abc" reads as 12.0 and is stored as a real. Text
        // with no leading number falls through to be stored as text of type 0, cut to fit sval.
        if (end != value.c_str()) {
            AddOneFieldValueForPy(name, dtype, ip, d, card, field, help);
            return;
        }
    }
    kwdtypes::CopyCut(v.sval, sizeof v.sval, value.c_str());
    AddFieldEntry(name, 0, ip, v, card, field, help);
}

std::map<std::string, KWD_FieldValue>& KwdModel::GetEntityData(const char* keyword, const EntityRef& id,
                                                               bool internal) {
    m_entityFields.clear();
    long long number = 0;
    if (!keyword || !ResolveEntityRef(id, &number)) return m_entityFields;
    const SUBKEYWORD* group = nullptr;
    int row = -1;
    // The option is matched whole with its case kept, and a bare TITLE resolves to row 0.
    if (!NameToRow(keyword, true, true, &group, &row) || row < 0) return m_entityFields;
    const int kind = RowKind(group, row);
    long long index = number;
    if (internal) {
        // An internal number is used as the index itself and only needs to map to a positive
        // external id.
        if (InternToExtern(number, kind) <= 0) return m_entityFields;
    } else {
        index = ExternToIntern(number, kind);
        if (index <= 0) {
            std::printf("%s (id = %lld) is not fount!\n", keyword, number);
            return m_entityFields;
        }
    }
    // The walk fills m_entityFields with this record's fields.
    WalkEntityFields(kind, index, true);
    return m_entityFields;
}

// ---- Edits ---------------------------------------------------------------------------------------

void KwdModel::DropParameterUses(long long index, int kind, long long first, long long last) {
    long long payload = 0;
    char* rec = RecordView(index, kind, &payload);
    if (!rec) return;
    const long long area = ParamAreaSlot(kind, reinterpret_cast<const long long*>(rec), payload / 8);
    if (area < 0) return;
    const long long n = Slot(rec, area);
    long long kept = 0;
    for (long long i = 0; i < n; ++i) {
        ParaUseEntry e;
        std::memcpy(&e, rec + (area + 1 + 6 * i) * 8, sizeof e);
        if (e.slot >= first && e.slot <= last) continue;
        if (kept != i) std::memcpy(rec + (area + 1 + 6 * kept) * 8, &e, sizeof e);
        ++kept;
    }
    if (kept != n) {
        std::memset(rec + (area + 1 + 6 * kept) * 8, 0, static_cast<size_t>((n - kept) * 48));
        PutSlot(rec, area, kept);
    }
}

// Re-walks the record without disturbing m_entityFields and takes the first entry, in key order,
// at this slot whose type is 1, -1 or 2. Only that type goes into *def.
bool KwdModel::RepeatedNumberField(int kind, long long index, long long position, KEYWORD_CARD* def) {
    std::map<std::string, KWD_FieldValue> held;
    held.swap(m_entityFields);  // the caller's last field fetch stays as it was
    WalkEntityFields(kind, index, false);
    bool found = false;
    for (const auto& entry : m_entityFields) {
        const KWD_FieldValue& v = entry.second;
        if (v.Ip() == position && (v.DType() == 1 || v.DType() == -1 || v.DType() == 2)) {
            *def = KEYWORD_CARD{static_cast<short>(v.DType()), 0, 0, 0, 0, nullptr, nullptr, nullptr};
            found = true;
            break;
        }
    }
    m_entityFields.swap(held);
    return found;
}

namespace {

// A text that no layout can write back as the field's data: one that would begin its line
// with '$' (read back as a comment line) or '*' (a keyword line), or that holds a line end.
bool WritableText(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos && (text[first] == '$' || text[first] == '*')) return false;
    return text.find_first_of("\n\r", 0) == std::string::npos && text.find('\0') == std::string::npos;
}

bool IsTitleField(const KEYWORD_CARD& def) {
    return def.type == FT_TEXT && def.name &&
           (std::strcmp(def.name, "TITLE") == 0 || std::strcmp(def.name, "HEADING") == 0);
}

}  // namespace

// Resolves the entity as GetEntityData does, but the option's first token is uppercased. The
// record's own subkind must be the named row. One value is then written into the field starting at
// position, after being checked against the field's type and width. Returns 1 on success and 0
// otherwise.
int KwdModel::SetEntityData(const char* keyword, const EntityRef& id, bool internal, int position,
                            const FieldInput& value) {
    long long number = 0;
    if (!keyword || !ResolveEntityRef(id, &number)) return 0;
    const SUBKEYWORD* group = nullptr;
    int row = -1;
    if (!NameToRow(keyword, false, true, &group, &row) || row < 0) return 0;
    const int kind = RowKind(group, row);
    long long index = number;
    if (internal) {
        if (InternToExtern(number, kind) <= 0) return 0;
    } else {
        index = ExternToIntern(number, kind);
        if (index <= 0) {
            std::printf("%s (id = %lld) is not fount!\n", keyword, number);
            return 0;
        }
    }
    long long payload = 0;
    char* rec = RecordView(index, kind, &payload);
    if (!rec || payload < 8) return 0;
    // Usable slots end where a parameter area begins, or at the payload's end when there is none.
    const long long usable = [&] {
        long long area = ParamAreaSlot(kind, reinterpret_cast<const long long*>(rec), payload / 8);
        return area >= 0 ? area : payload / 8;
    }();
    // (usable*8 - 1)/8 is usable - 1 for usable >= 1, so with 10 usable slots positions 0..8 are
    // accepted.
    if (kwdrec::SubkindOf(Slot(rec, 0)) - 1 != row || position < 0 || position >= (usable * 8 - 1) / 8) return 0;
    // Only the first slot of a field of the record's own variant can be written.
    const std::vector<RecordField> fields = VariantRecordFields(kind, row + 1);
    const RecordField* f = FieldAtSlot(fields, position);
    RecordField repeated{};
    KEYWORD_CARD repeatedDef{};
    // A position past the last mask slot of the variant's fields goes to the card walk, and the
    // field is built from the walk's type alone.
    if (!f && (fields.empty() || position >= fields.back().maskSlot)) {
        // Repeated cards lie past the variant's card list; the card walk knows their fields.
        if (!RepeatedNumberField(kind, index, position, &repeatedDef)) return 0;
        repeated = {&repeatedDef, -1, -1, position, 1, -1};
        f = &repeated;
    }
    // The field's slots and its mask slot must all lie before the parameter area.
    if (!f || f->slot + f->slots > usable || f->maskSlot >= usable) return 0;
    // The id lists and tables know the entity by its id: an id changed in the record alone
    // would leave them on the old one (and a duplicate would lose an entity on the next read).
    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    if (idSlot >= f->slot && idSlot < f->slot + f->slots) return 0;

    // Zero-filled, so a shorter value overwrites the whole field and text ends with NUL padding.
    std::vector<char> bytes(static_cast<size_t>(f->slots) * 8, '\0');
    const short type = f->def->type;
    if (type == FT_INT || type == FT_INT_FROM_REAL) {
        long long v;
        if (const long long* i = std::get_if<long long>(&value)) {
            v = *i;
        } else if (const double* d = std::get_if<double>(&value)) {
            // Integers from reals must be finite, whole and below 9.2e18 in magnitude, which stays
            // inside long long (2^63 is about 9.22e18).
            if (!std::isfinite(*d) || std::trunc(*d) != *d || std::fabs(*d) >= 9.2e18) return 0;
            v = static_cast<long long>(*d);
        } else {
            return 0;
        }
        std::memcpy(bytes.data(), &v, 8);
    } else if (type == FT_REAL) {
        double v;
        if (const double* d = std::get_if<double>(&value))
            v = *d;
        else if (const long long* i = std::get_if<long long>(&value))
            v = static_cast<double>(*i);
        else
            return 0;
        std::memcpy(bytes.data(), &v, 8);
    } else {
        std::string text;
        if (const std::string* s = std::get_if<std::string>(&value))
            text = *s;
        else if (type == FT_KEPT_TEXT && std::holds_alternative<long long>(value))
            text = std::to_string(std::get<long long>(value));
        else if (type == FT_KEPT_TEXT)
            text = RealText(std::get<double>(value));
        else
            return 0;
        if (!WritableText(text)) return 0;
        // At least one byte is kept for the terminator: a 2-slot field of width 20 leaves room for
        // 15 characters.
        const size_t room = std::min<size_t>(f->def->width, bytes.size() - 1);
        if (text.size() > room && IsTitleField(*f->def)) text.resize(room);  // a title or heading is cut to its field
        if (text.size() > room) return 0;
        std::memcpy(bytes.data(), text.data(), text.size());
    }
    std::memcpy(rec + f->slot * 8, bytes.data(), bytes.size());
    // Clears the field's blank bit, counted from the top: index 0 is bit 63 and index 2 is bit 61.
    // Only indices 0..31 have one.
    if (f->index >= 0 && f->index < 32) {
        const unsigned long long mask =
            static_cast<unsigned long long>(Slot(rec, f->maskSlot)) & ~(1ULL << (63 - f->index));
        PutSlot(rec, f->maskSlot, static_cast<long long>(mask));
    }
    // Parameter uses pointing into the written slots are dropped.
    DropParameterUses(index, kind, f->slot, f->slot + f->slots - 1);
    m_store.SetModelModified(true);
    // The modified flag is raised for the subsystem named in the record's first slot.
    SetDBSubsystemModifyKey(kwdrec::SubsystemOf(Slot(rec, 0)));
    if (TableKind(kind)) MarkTablesStale();
    return 1;
}

// Only KWD_DETAILDATA_EXTERNALID treats id as an external id; any other type treats it as a
// 1-based index.
long KwdModel::SetPartProperty(KWD_GetDataType type, long long id, const KWD_PartProp& prop) {
    long long index = id;
    if (type == KWD_DETAILDATA_EXTERNALID) {
        index = ExternToIntern(id, kind::Part);
    }
    if (index < 1 || InternToExtern(index, kind::Part) <= 0) return 0;
    long long payload = 0;
    char* rec = RecordView(index, kind::Part, &payload);
    const int p = KwdUtility::GetKindIdlocValue(kind::Part, 1);
    if (!rec || p < 1) return 0;
    const long long area = ParamAreaSlot(kind::Part, reinterpret_cast<const long long*>(rec), payload / 8);
    const long long usable = area >= 0 ? area : payload / 8;
    // The seven values go to slots p+1..p+7 and the mask sits at p+8, all of which must lie before
    // the parameter area.
    if (p + 8 >= usable) return 0;
    const long long values[7] = {prop.secid, prop.mid, prop.eosid, prop.hgid, prop.grav, prop.adpopt, prop.tmid};
    for (int i = 0; i < 7; ++i) PutSlot(rec, p + 1 + i, values[i]);
    // Every field of the card was given: no blank bit stays, the comment id does.
    const unsigned long long mask = static_cast<unsigned long long>(Slot(rec, p + 8)) & 0x00FFFFFFFFFFFFFFULL;
    PutSlot(rec, p + 8, static_cast<long long>(mask));
    DropParameterUses(index, kind::Part, p + 1, p + 7);
    m_store.SetModelModified(true);
    SetDBSubsystemModifyKey(kwdrec::SubsystemOf(Slot(rec, 0)));
    MarkTablesStale();
    return 1;
}

int KwdModel::DelEntity(const char* keyword, long long id, bool internal) {
    const SUBKEYWORD* group = nullptr;
    int row = -1;
    // The keyword is parsed by GetKwdInfoByName, so only the option's first token counts and a
    // bare TITLE matches no row.
    if (id <= 0 || !keyword || !GetKwdInfoByName(keyword, &group, &row) || row < 0) return 0;
    const int kind = RowKind(group, row);
    if (kind < 1 || kind > kLastKind) return 0;
    long long index = id;
    if (internal) {
        // An internal id is an index and must not pass the kind's last count.
        if (id > LastCount(kind, nullptr)) return 0;
    } else {
        index = ExternToIntern(id, kind);
    }
    if (index <= 0 || DeleteEntityIntern(index, kind) != 1) return 0;
    MarkTablesStale();
    return 1;
}

// Ids that are unknown or out of range are skipped without error. Duplicates are passed on as
// given and each is counted, and the result is the number of indices handed to
// DeleteEntityInternArray.
int KwdModel::DelEntity(const char* keyword, const long long* ids, int n, bool internal) {
    const SUBKEYWORD* group = nullptr;
    int row = -1;
    if (!keyword || !ids || n <= 0 || !GetKwdInfoByName(keyword, &group, &row) || row < 0) return 0;
    const int kind = RowKind(group, row);
    if (kind < 1 || kind > kLastKind) return 0;
    const long long count = LastCount(kind, nullptr);
    std::vector<long long> indices;
    indices.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const long long index = internal ? ids[i] : ExternToIntern(ids[i], kind);
        if (index >= 1 && index <= count) indices.push_back(index);
    }
    if (indices.empty()) return 0;
    if (DeleteEntityInternArray(indices.data(), static_cast<long long>(indices.size()), kind) != 1) return 0;
    MarkTablesStale();
    return static_cast<int>(indices.size());
}
