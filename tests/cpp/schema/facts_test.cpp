// Checks every line of tests/data/schema_facts.txt against the generated tables.
// The file's head describes the fact forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "schema/kwdtables.h"

namespace {

// Strips spaces, tabs and carriage returns at both ends, so lines from CRLF files compare equal;
// an all-blank string gives an empty one.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// compare clamps the length to s, so a prefix longer than s gives false instead of throwing.
bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// Splits "a, b, default "x, y", c" at commas outside quotes.
std::vector<std::string> Clauses(const std::string& s) {
    // A double quote toggles the quoted state and is kept in the clause text, so `a, default "x,
    // y", c` yields "a", `default "x, y"` and "c". A string with no comma gives one clause, and a
    // trailing comma adds an empty last clause.
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char c : s) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            out.push_back(Trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(Trim(cur));
    return out;
}

// Succeeds only when strtol consumes the whole string: "12" parses, while "12x" and the empty
// string fail.
bool ParseInt(const std::string& s, long* v) {
    char* end = nullptr;
    *v = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && end != nullptr && *end == '\0';
}

// Scans the kind table linearly until the first row whose kind is not positive, which ends the
// table; gives nullptr when the kind is absent.
const KWDKIND_INFO* FindKind(int kind) {
    for (int i = 0; kwdkind_info[i].kind > 0; ++i)
        if (kwdkind_info[i].kind == kind) return &kwdkind_info[i];
    return nullptr;
}

// Counts the 8-byte slots a field takes in a stored record. A text narrower than 20 is stored as
// 20 characters, widths 20, 60, 70 and 80 are doubled, and other widths stay as they are; the
// length is then rounded up to whole slots. For example, width 10 gives 20 characters and ((19 >>
// 3) + 1) = 3 slots, width 80 gives 160 characters and 20 slots, and width 40 gives 5 slots.
// Numeric fields take one slot; any other type takes none.
int FieldSlots(const KEYWORD_CARD& f) {
    if (f.type == FT_TEXT || f.type == FT_KEPT_TEXT) {
        int w = f.width;
        int len = w < 20 ? 20 : (w == 20 || w == 60 || w == 70 || w == 80) ? 2 * w : w;
        return ((len - 1) >> 3) + 1;
    }
    return (f.type == FT_INT || f.type == FT_REAL || f.type == FT_INT_FROM_REAL) ? 1 : 0;
}

// Collects every mismatch instead of stopping at the first one, so one run reports the whole file;
// checked counts the lines handed to Check.
class FactChecker {
public:
    std::vector<std::string> failures;
    int checked = 0;

    // Dispatches on the line's form: "kind ", "link row ", a subject starting with '*' for a
    // keyword variant, or otherwise a named field array or card list. The line number and text are
    // kept so that Fail can quote them.
    void Check(int lineNo, const std::string& line) {
        line_ = lineNo;
        text_ = line;
        ++checked;
        if (StartsWith(line, "kind ")) return CheckKind(line.substr(5));
        if (StartsWith(line, "link row ")) return CheckLink(line.substr(9));
        size_t sp = line.find(' ');
        if (sp == std::string::npos) return Fail("no verb");
        std::string subject = line.substr(0, sp);
        std::string rest = line.substr(sp + 1);
        // The caller has trimmed the line, so a space is never at position 0 and the subject is
        // never empty.
        if (subject[0] == '*') return CheckKeyword(subject.substr(1), rest);
        return CheckObject(subject, rest);
    }

private:
    int line_ = 0;
    std::string text_;

    // Each failure quotes the fact's line number and text, then the reason on a second, indented
    // line.
    void Fail(const std::string& why) {
        failures.push_back("line " + std::to_string(line_) + ": " + text_ + "\n    -> " + why);
    }

    // "ARRAY field N is ...", "ARRAY has N fields", "LIST has N cards", "LIST card N ..."
    void CheckObject(const std::string& name, const std::string& rest) {
        // The verb and the number are read first, and the tail is whatever follows the number.
        // When the stream has failed or reached its end, tellg gives -1, and the std::min turns
        // that into an empty tail.
        std::istringstream in(rest);
        std::string verb;
        long n = 0;
        in >> verb >> n;
        std::string tail = Trim(rest.substr(std::min(rest.size(), static_cast<size_t>(in.tellg()))));
        // Field numbers in facts are 1-based, so field 1 is fields[0].
        if (verb == "field") {
            int count = 0;
            const KEYWORD_CARD* fields = FindFieldArrayByName(name.c_str(), &count);
            if (fields == nullptr) return Fail("no field array " + name);
            if (n < 1 || n > count) return Fail("the array has " + std::to_string(count) + " fields");
            if (!StartsWith(tail, "is ")) return Fail("expected 'is'");
            return CheckField(fields[n - 1], tail.substr(3));
        }
        if (verb == "has") {
            int count = 0;
            if (tail == "fields") {
                if (FindFieldArrayByName(name.c_str(), &count) == nullptr) return Fail("no field array " + name);
            } else if (tail == "cards") {
                if (FindCardListByName(name.c_str(), &count) == nullptr) return Fail("no card list " + name);
            } else {
                return Fail("expected 'fields' or 'cards'");
            }
            // A wrong count is reported, but the line is still treated as handled.
            if (count != n) Fail("has " + std::to_string(count));
            return;
        }
        if (verb == "card") {
            int count = 0;
            const KEYWORD_DATA* cards = FindCardListByName(name.c_str(), &count);
            if (cards == nullptr) return Fail("no card list " + name);
            if (n < 1 || n > count) return Fail("the list has " + std::to_string(count) + " cards");
            return CheckCard(cards[n - 1], tail);
        }
        Fail("unknown verb " + verb);
    }

    // "is ARRAY[, K fields][, version V][, extra]" or "has no fields[, version V]"
    void CheckCard(const KEYWORD_DATA& card, const std::string& tail) {
        std::vector<std::string> cl;
        if (StartsWith(tail, "has no fields")) {
            if (card.nfield != 0 || card.fields != nullptr) Fail("the card has fields");
            cl = Clauses(tail.substr(13));
            cl.erase(cl.begin());
        } else if (StartsWith(tail, "is ")) {
            cl = Clauses(tail.substr(3));
            const KEYWORD_CARD* fields = FindFieldArrayByName(cl[0].c_str());
            if (fields == nullptr) return Fail("no field array " + cl[0]);
            if (card.fields != fields) Fail("the card's field array is not " + cl[0]);
            cl.erase(cl.begin());
        } else {
            return Fail("expected 'is' or 'has no fields'");
        }
        // The remaining clauses may give a field count ("K fields"), a version ("version V") or
        // the word "extra".
        for (const std::string& c : cl) {
            long v = 0;
            std::istringstream in(c);
            std::string a, b;
            in >> a >> b;
            if (b == "fields" && ParseInt(a, &v)) {
                if (card.nfield != v) Fail("field count is " + std::to_string(card.nfield));
            } else if (a == "version" && ParseInt(b, &v)) {
                if (card.version != v) Fail("version is " + std::to_string(card.version));
            } else if (c == "extra") {
                // Recorded in the data only; nothing in the row tells it apart.
            } else {
                Fail("unknown clause '" + c + "'");
            }
        }
    }

    // The first clause must equal the field's name, with a null name read as empty. Each later
    // clause is a type word, "no default", a quoted default, or "key N" for width, column, link or
    // transform.
    void CheckField(const KEYWORD_CARD& f, const std::string& spec) {
        std::vector<std::string> cl = Clauses(spec);
        if (cl[0] != (f.name ? f.name : "")) Fail(std::string("the field is ") + (f.name ? f.name : "(null)"));
        static const struct {
            const char* word;
            short type;
        } kTypes[] = {{"integer", FT_INT},
                      {"real", FT_REAL},
                      {"text", FT_TEXT},
                      {"int_from_real", FT_INT_FROM_REAL},
                      {"kept_text", FT_KEPT_TEXT}};
        for (size_t i = 1; i < cl.size(); ++i) {
            const std::string& c = cl[i];
            bool typed = false;
            for (const auto& t : kTypes)
                if (c == t.word) {
                    typed = true;
                    if (f.type != t.type) Fail("type is " + std::to_string(f.type));
                }
            if (typed) continue;
            if (c == "no default") {
                if (f.defval != nullptr) Fail(std::string("default is \"") + f.defval + "\"");
                continue;
            }
            if (StartsWith(c, "default ")) {
                std::string want = Trim(c.substr(8));
                // The default must be written in double quotes; they are stripped before comparing
                // with defval, so commas inside the quotes survive Clauses.
                if (want.size() < 2 || want.front() != '"' || want.back() != '"') {
                    Fail("default needs quotes");
                    continue;
                }
                want = want.substr(1, want.size() - 2);
                if (f.defval == nullptr || want != f.defval)
                    Fail(std::string("default is ") + (f.defval ? "\"" + std::string(f.defval) + "\"" : "NULL"));
                continue;
            }
            // Any other clause must be a key, one space, and an integer; a clause that is not a
            // known key or has no integer fails as unknown.
            size_t sp = c.find(' ');
            long v = 0;
            if (sp == std::string::npos || !ParseInt(c.substr(sp + 1), &v)) {
                Fail("unknown clause '" + c + "'");
                continue;
            }
            std::string key = c.substr(0, sp);
            long have;
            if (key == "width")
                have = f.width;
            else if (key == "column")
                have = f.column;
            else if (key == "link")
                have = f.link;
            else if (key == "transform")
                have = f.transform;
            else {
                Fail("unknown clause '" + c + "'");
                continue;
            }
            if (have != v) Fail(key + " is " + std::to_string(have));
        }
    }

    // The part before the first underscore selects the group table, and the rest is the option.
    // For example, "PART_CONTACT" looks up option "CONTACT" in the PART table, while a bare "PART"
    // looks up the option "PART". The table ends at the first row with ncard 0.
    const SUBKEYWORD* FindVariant(const std::string& keyword) {
        size_t us = keyword.find('_');
        std::string word = keyword.substr(0, us);
        std::string option = us == std::string::npos ? word : keyword.substr(us + 1);
        const SUBKEYWORD* table = FindGroupTableByWord(word.c_str());
        if (table == nullptr) return nullptr;
        for (int i = 0; table[i].ncard != 0; ++i)
            if (option == table[i].option) return &table[i];
        return nullptr;
    }

    // "*KEYWORD is OPCODE, ...", "*KEYWORD card N is ...", "*KEYWORD record is N slots"
    void CheckKeyword(const std::string& keyword, const std::string& rest) {
        const SUBKEYWORD* row = FindVariant(keyword);
        if (row == nullptr) return Fail("no variant *" + keyword);
        if (StartsWith(rest, "is ")) {
            std::vector<std::string> cl = Clauses(rest.substr(3));
            long v = 0;
            // The first clause must be the opcode; the others may give a card count ("N cards") or
            // the card list the row points to ("card list NAME").
            if (!ParseInt(cl[0], &v)) return Fail("expected an opcode");
            if (row->opcode != v) Fail("opcode is " + std::to_string(row->opcode));
            for (size_t i = 1; i < cl.size(); ++i) {
                std::istringstream in(cl[i]);
                std::string a, b, c;
                in >> a >> b >> c;
                if (b == "cards" && ParseInt(a, &v)) {
                    if (row->ncard != v) Fail("card count is " + std::to_string(row->ncard));
                } else if (a == "card" && b == "list") {
                    const KEYWORD_DATA* list = FindCardListByName(c.c_str());
                    if (list == nullptr)
                        Fail("no card list " + c);
                    else if (row->cards != list)
                        Fail("the card list is not " + c);
                } else {
                    Fail("unknown clause '" + cl[i] + "'");
                }
            }
            return;
        }
        if (StartsWith(rest, "card ")) {
            std::istringstream in(rest.substr(5));
            long n = 0;
            in >> n;
            std::string tail = Trim(rest.substr(5 + static_cast<size_t>(in.tellg())));
            // Card numbers are 1-based and must not exceed the variant's card count.
            if (n < 1 || n > row->ncard) return Fail("the variant has " + std::to_string(row->ncard) + " cards");
            return CheckCard(row->cards[n - 1], tail);
        }
        if (StartsWith(rest, "record is ")) {
            std::istringstream in(rest.substr(10));
            long n = 0;
            std::string unit;
            in >> n >> unit;
            if (unit != "slots") return Fail("expected 'slots'");
            // The kind is the opcode divided by 1000. The record size is that kind's header plus,
            // for each card, its fields' slots and one more slot. For example, with header 2 and
            // one card holding an integer and a width-10 text, the size is 2 + 1 + 3 + 1 = 7. An
            // unknown kind counts a header of 0.
            const KWDKIND_INFO* k = FindKind(row->opcode / 1000);
            int slots = k ? k->header : 0;
            for (int c = 0; c < row->ncard; ++c) {
                const KEYWORD_DATA& card = row->cards[c];
                for (int i = 0; i < card.nfield; ++i) slots += FieldSlots(card.fields[i]);
                slots += 1;
            }
            if (slots != n) Fail("record is " + std::to_string(slots) + " slots");
            return;
        }
        Fail("unknown keyword fact");
    }

    // "K is NAME[, header H][, id slot S][, title T]"
    void CheckKind(const std::string& rest) {
        std::istringstream in(rest);
        long kind = 0;
        std::string is;
        in >> kind >> is;
        if (is != "is") return Fail("expected 'is'");
        const KWDKIND_INFO* k = FindKind(static_cast<int>(kind));
        if (k == nullptr) return Fail("no kind row");
        std::vector<std::string> cl = Clauses(Trim(rest.substr(static_cast<size_t>(in.tellg()))));
        if (cl[0] != k->name) Fail(std::string("the kind is named ") + k->name);
        for (size_t i = 1; i < cl.size(); ++i) {
            // Splitting at the last space lets a two-word key work: "id slot 5" gives the key "id
            // slot" and the value 5.
            size_t sp = cl[i].rfind(' ');
            long v = 0;
            std::string key = sp == std::string::npos ? cl[i] : cl[i].substr(0, sp);
            if (sp == std::string::npos || !ParseInt(cl[i].substr(sp + 1), &v)) {
                Fail("unknown clause '" + cl[i] + "'");
                continue;
            }
            long have;
            if (key == "header")
                have = k->header;
            else if (key == "id slot")
                have = k->idslot;
            else if (key == "title")
                have = k->title;
            else {
                Fail("unknown clause '" + cl[i] + "'");
                continue;
            }
            if (have != v) Fail(key + " is " + std::to_string(have));
        }
    }

    // "R is kind K[/K2]"
    void CheckLink(const std::string& rest) {
        long row = 0, kind = 0, kind2 = 0;
        char slash = 0;
        std::string is, kw;
        std::istringstream in(rest);
        in >> row >> is >> kw >> kind;
        // peek sees the character right after K, so the slash form has no space before the '/'.
        if (in.peek() == '/') in >> slash >> kind2;
        if (is != "is" || kw != "kind") return Fail("expected 'R is kind K'");
        // The row is range-checked before indexing kindlinktable.
        if (row < 0 || row > 168) return Fail("no such row");
        if (kindlinktable[row].kind != kind) Fail("kind is " + std::to_string(kindlinktable[row].kind));
        if (kindlinktable[row].kind2 != kind2) Fail("second kind is " + std::to_string(kindlinktable[row].kind2));
    }
};

}  // namespace

// Each line loses its '#' comment unless a double quote comes before the '#'; lines left blank are
// skipped, and line numbers count every physical line, so failures point into the file.
TEST(SchemaFacts, EveryFactHolds) {
    std::ifstream in(std::string(CARVELO_TEST_DATA) + "/schema_facts.txt");
    ASSERT_TRUE(in.good());
    FactChecker checker;
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        size_t hash = line.find('#');
        if (hash != std::string::npos && line.find('"') > hash) line = line.substr(0, hash);
        line = Trim(line);
        if (!line.empty()) checker.Check(no, line);
    }
    // Requiring more than 100 checked lines makes a missing, wrong or nearly empty facts file fail
    // rather than pass with nothing checked.
    EXPECT_GT(checker.checked, 100);
    std::string report;
    for (const std::string& f : checker.failures) report += f + "\n";
    // All mismatches are joined into one message, so a single failure lists every fact that did
    // not hold.
    EXPECT_TRUE(checker.failures.empty()) << checker.failures.size() << " mismatches:\n" << report;
}
