// KwdOutput: the head of each output file: two comment lines naming the writer
// and the time, then the *KEYWORD line, rebuilt from the deck's own *KEYWORD
// entity (kind 5) when the file's input file had one.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "writer/core/output.h"

namespace {

// Writes the head of an output file: two comment lines naming the writer version and the creation
// time, then one *KEYWORD line. The first *KEYWORD record read from the target input file and not
// yet written supplies that line. Its MEMORY, MEMORY2 and NCPU values come from a slot-by-slot
// walk over its first card's fields, and the file's LONG/I10 format options are appended. When no
// such record exists, a bare *KEYWORD line is written, or, for a single-file write, one carrying
// the largest memory texts and CPU count found across all *KEYWORD records.
int FieldSlotCount(const KEYWORD_CARD& f) {
    if (f.type == FT_TEXT || f.type == FT_KEPT_TEXT) {
        int w = f.width;
        KwdUtility::GetStringFieldRealLen(&w);
        return ((w - 1) >> 3) + 1;
    }
    return f.type == FT_INT || f.type == FT_REAL || f.type == FT_INT_FROM_REAL ? 1 : 0;
}

// Reads at most slots*8 bytes, stopping at a NUL, and strips spaces at both ends, so "  800M  "
// becomes "800M".
std::string TextAt(const long long* record, long long slot, int slots) {
    const char* s = reinterpret_cast<const char*>(record + slot);
    size_t n = strnlen(s, static_cast<size_t>(slots) * 8);
    while (n > 0 && s[n - 1] == ' ') --n;
    size_t b = 0;
    while (b < n && s[b] == ' ') ++b;
    return std::string(s + b, n - b);
}

// MEMORY, MEMORY2 and NCPU of a *KEYWORD record, from its first card.
struct KeywordOptions {
    std::string memory, memory2;
    long long ncpu = 0;
    long long end = 0;  // the slot after the first card's fields
};

// The walk starts after the kind's header slots and stops at the first field that would run past
// the record. A short record therefore leaves later options empty or zero. end is the slot just
// after the last field read.
KeywordOptions OptionsOf(const SUBKEYWORD* row, const long long* record, long long slots) {
    KeywordOptions o;
    long long slot = KwdUtility::GetKindIdlocValue(kind::Keyword, 2);
    const KEYWORD_DATA& first = row->cards[0];
    for (int f = 0; f < first.nfield; ++f) {
        const KEYWORD_CARD& fd = first.fields[f];
        const int fs = FieldSlotCount(fd);
        if (slot + fs > slots) break;
        const std::string name = fd.name ? fd.name : "";
        if (fd.type == FT_TEXT && name == "MEMORY") o.memory = TextAt(record, slot, fs);
        if (fd.type == FT_TEXT && name == "MEMORY2") o.memory2 = TextAt(record, slot, fs);
        if (fd.type == FT_INT && name == "NCPU") o.ncpu = record[slot];
        slot += fs;
    }
    o.end = slot;
    return o;
}

// Empty texts and a zero NCPU are left out. For example, memory "800M" and ncpu 4 give "
// MEMORY=800M NCPU=4", with its leading space.
std::string OptionText(const KeywordOptions& o) {
    std::string t;
    if (!o.memory.empty()) t += " MEMORY=" + o.memory;
    if (!o.memory2.empty()) t += " MEMORY2=" + o.memory2;
    if (o.ncpu != 0) t += " NCPU=" + std::to_string(o.ncpu);
    return t;
}

// A memory text as words: its number scaled by a K, M or B at its end; -1 when it has no
// leading number.
double MemoryWords(const std::string& text) {
    // "2.5M" gives 2.5e6. Both "abc" and "" give -1, because strtod consumes nothing.
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return -1;
    const char last = text.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    return v * (last == 'K' ? 1e3 : last == 'M' ? 1e6 : last == 'B' ? 1e9 : 1.0);
}

// Equal values fall back to string order: "1M" and "1000K" are both 1e6, and "1M" wins since 'M'
// sorts after '0'. Any number beats an initially empty text, which is -1.
bool LargerMemory(const std::string& a, const std::string& b) {
    const double x = MemoryWords(a), y = MemoryWords(b);
    if (x != y) return x > y;
    return a > b;
}

}  // namespace

// Scans every *KEYWORD record, whatever file read it, and keeps the largest MEMORY, MEMORY2 and
// NCPU separately. Records that cannot be fetched are skipped, and an unknown subkind is read with
// the first row of keyword_group.
void KwdOutput::OutputHarbex_GetMaxMemeoryNCPU(std::string texts[2], long long* ncpu) {
    texts[0].clear();
    texts[1].clear();
    *ncpu = 0;
    const long long n = m_ctx.store.LastCount(kind::Keyword, nullptr);
    for (long long i = 1; i <= n; ++i) {
        KwdDataGetTool tool(false);
        long long bytes = 0;
        if (FetchRecord(i, kind::Keyword, &bytes, tool) <= 0) continue;
        const long long* record = static_cast<const long long*>(tool.GetDataPtr());
        if (!record) continue;
        const SUBKEYWORD* row = KwdUtility::GetSubkeywordRow(keyword_group, kwdrec::SubkindOf(record[0]));
        const KeywordOptions o = OptionsOf(row ? row : &keyword_group[0], record, bytes / 8);
        if (LargerMemory(o.memory, texts[0])) texts[0] = o.memory;
        if (LargerMemory(o.memory2, texts[1])) texts[1] = o.memory2;
        if (o.ncpu > *ncpu) *ncpu = o.ncpu;
    }
}

// Only the first matching, unwritten record is used; the function returns right after writing it.
void KwdOutput::OutputHarbexKeywordIDData(int id) {
    KwdOutputFile* file = GetSubsysOutFile(id);
    if (!file || !file->IsOk()) return;
    m_target = file;
    m_targetSubsys = id;
    const long long n = m_ctx.store.LastCount(kind::Keyword, nullptr);

    char date[32] = {}, time[16] = {};
    KwdUtility::GetMonthDayYear(date, time);
    std::string line = "$# Harbex Keyword file created by " + Version;
    OutputLine(line.data(), line.size());
    line = std::string("$# Created on ") + date + " (" + time + ")";
    OutputLine(line.data(), line.size());

    // The number formats of the file: one LONG option at most.
    const bool longFormat = m_ctx.format.GetSaveByLongFmt() != 0;
    const bool bigIds = m_ctx.format.GetSaveByBigID() != 0;
    // Long format with big ids gives "LONG=Y I10=Y"; big ids alone give "I10=Y LONG=S"; neither
    // gives no options.
    const std::string formats = longFormat ? (bigIds ? "LONG=Y I10=Y" : "LONG=Y") : bigIds ? "I10=Y LONG=S" : "";
    for (long long i = 1; i <= n; ++i) {
        m_nameLine = 0;
        KwdDataGetTool tool(false);
        long long bytes = 0;
        if (Read_DBEntityPtSearchIntern(i, kind::Keyword, &bytes, tool) <= 0) continue;
        long long* record = static_cast<long long*>(tool.GetDataPtr());
        // Marking the record as written keeps it from being written again into another file.
        if (!record || kwdrec::SubsystemOf(record[0]) != id || IsKwdWrote(kind::Keyword, i)) continue;
        AddWroteKwdID(kind::Keyword, i);
        const SUBKEYWORD* row = KwdUtility::GetSubkeywordRow(keyword_group, kwdrec::SubkindOf(record[0]));
        if (!row) row = &keyword_group[0];
        const long long slots = bytes / 8;
        const KeywordOptions options = OptionsOf(row, record, slots);
        line = std::string("*") + row->option + OptionText(options);
        long long slot = options.end;
        if (!formats.empty()) line += " " + formats;
        OutputLine(line.data(), line.size());
        slot += 1;  // the mask slot of the first card
        // The second card is encoded only when the row defines one and the record still has slots
        // left. Trailing blanks are cut from the line buffer before it is output.
        if (row->ncard > 1 && row->cards[1].fields && slot < slots) {
            const KEYWORD_DATA& second = row->cards[1];
            EncodeHarbexCard(second.nfield, second.fields, record + slot, reinterpret_cast<double*>(record + slot),
                             slot, slots - slot);
            while (m_lineLen > 0 && m_line[m_lineLen - 1] == ' ') --m_lineLen;
            OutputLineBuffer();
        }
        m_nameLine = 1;
        return;
    }
    m_nameLine = 1;
    // A deck with no *KEYWORD records at all, written to one file, still gets a padded *KEYWORD
    // line.
    if (n == 0 && !m_bySubsys) {
        line = "*KEYWORD   ";
        if (!formats.empty()) line += " " + formats;
        OutputLine(line.data(), line.size());
        return;
    }
    // With several input files in one write, or a file already ended, no *KEYWORD line is written
    // here.
    if (m_severalSubsys || m_endForSubsys > 0) return;
    if (!m_bySubsys) {
        // One file for a deck whose *KEYWORD stood in its include files only: their options.
        KeywordOptions most;
        std::string texts[2];
        OutputHarbex_GetMaxMemeoryNCPU(texts, &most.ncpu);
        most.memory = texts[0];
        most.memory2 = texts[1];
        const std::string options = OptionText(most);
        if (!options.empty()) {
            line = "*KEYWORD" + options;
            if (!formats.empty()) line += " " + formats;
            OutputLine(line.data(), line.size());
            return;
        }
    }
    // The fallback line keeps a trailing space even when formats is empty, giving "*KEYWORD  ".
    line = "*KEYWORD " + formats + " ";
    OutputLine(line.data(), line.size());
}
