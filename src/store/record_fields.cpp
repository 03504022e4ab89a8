// EntityStore: record layout helpers: the usable size of a record and the
// re-applied parameter values, titles, field text, and bounded slot writes.
#include "store/entity_store.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "schema/kinds.h"
#include "schema/utility.h"
#include "store/log.h"
#include "util/format_text.h"

namespace {

// Slots of a title block by the kind's title form: the ca_title card or the
// boundary_title card.
long long TitleBlockSlots(int titleForm) {
    // Form 1 adds 20 slots and form 2 adds 19. Any other form adds nothing, so an unknown form
    // leaves the use-area offset at the plain trail value.
    switch (titleForm) {
        case 1:
            return 20;
        case 2:
            return 19;
        default:
            return 0;
    }
}

// Casting to unsigned char keeps isspace and tolower defined for bytes above 127. For example, "
// &Thk  " becomes "&thk", which is the key shape that parameter lookups take after the '&' is
// skipped.
std::string TrimmedLower(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    std::string out = s.substr(b, e - b);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Kinds outside [0, KWD_KIND_TABLE) report 0 header slots. With 0, ParamAreaSlot and the title
// lookup treat the record as having no word 1, so they never read its flag bits.
int EntityStore::HeaderSlots(int kind) const {
    return kind >= 0 && kind < KWD_KIND_TABLE ? KwdUtility::GetKindIdlocValue(kind, 2) : 0;
}

// Word 1 must carry kParamBit. Count-form kinds keep the area slot in bits 16..29 of word 1. Other
// kinds use the trail-mask value, plus the title block's slots when the title bit is set. Any
// result that falls inside the header, at or past the record end, or whose entry count overruns
// the record gives -1, meaning no use area.
long long EntityStore::ParamAreaSlot(int kind, const long long* record, long long slots) const {
    // A *COMMENT's bit 63 marks its anchor block: it has no use area.
    if (!record || slots < 2 || HeaderSlots(kind) < 2 || kind == kind::KwdComment) return -1;
    unsigned long long w1 = static_cast<unsigned long long>(record[1]);
    if (!(w1 & kwdrec::kParamBit)) return -1;
    long long area;
    if (kwdrec::CountForm(kind)) {
        area = static_cast<long long>((w1 >> 16) & 0x3FFF);
    } else {
        area = static_cast<long long>(w1 & kwdrec::kTrailMask);
        if (w1 & kwdrec::kTitleBit) area += TitleBlockSlots(KwdUtility::GetKindIdlocValue(kind, 3));
    }
    if (area < HeaderSlots(kind) || area >= slots) return -1;
    // The area starts with a count word, followed by 6-slot entries. For example, with 20 slots
    // and the area at slot 10, (20-10-1)/6 = 1, so at most one entry is accepted.
    long long n = record[area];
    if (n < 0 || n > (slots - area - 1) / 6) return -1;  // the area must lie inside the record
    return area;
}

// This has a side effect: m_mdataOne is set to 2 or 0 for count-form kinds by the title bit, or to
// the trail value for titled kinds of other forms. When a use area exists, *size is cut to the
// card data before the area. Each use entry is then replayed into the record through m_paramHook,
// so the caller's buffer can change.
void EntityStore::EntityGetRealDataSize(int kind, long long* size, long long* record) {
    // The reset comes first so that every early return leaves 0 behind.
    m_mdataOne = 0;
    if (!size || *size < 1 || !record || kind == kind::KwdComment) return;
    long long slots = *size / 8;
    if (HeaderSlots(kind) >= 2 && slots >= 2) {
        unsigned long long w1 = static_cast<unsigned long long>(record[1]);
        bool title = (w1 & kwdrec::kTitleBit) != 0;
        if (kwdrec::CountForm(kind))
            m_mdataOne = title ? 2 : 0;
        else if (title)
            m_mdataOne = static_cast<int>(w1 & kwdrec::kTrailMask);
    }
    long long area = ParamAreaSlot(kind, record, slots);
    if (area < 0) return;
    *size = area * 8;
    int subsystem = kwdrec::SubsystemOf(record[0]);
    int header = HeaderSlots(kind);
    long long n = record[area];
    // Entry i starts at slot area+1+6*i, so with the area at slot 10 the entries begin at slots
    // 11, 17 and so on. The memcpy avoids reading the struct through a cast pointer.
    for (long long i = 0; i < n; ++i) {
        ParaUseEntry e;
        std::memcpy(&e, record + area + 1 + 6 * i, sizeof e);
        // A bad entry logs error 11 and is skipped. The remaining entries are still applied.
        if (e.slot < header || e.slot >= area) {
            m_log.ErrorMsg(11);  // a use must name a field of the card data
            continue;
        }
        // The stored name need not end in a NUL, so its length is bounded by the field size.
        std::string name(e.name, strnlen(e.name, sizeof e.name));
        if (m_paramHook)
            m_paramHook->Apply(subsystem, name.c_str(), record, e.slot, static_cast<int>(e.type), e.addend, area);
    }
}

// Types 0 and -2 are text, 1 and -1 are integers, 2 is real, and anything else gives an empty
// string. Text is cut to width when width is positive. Text starting with '&' is looked up as a
// parameter without the '&'. If there is no hook or the lookup fails, the cut text is returned
// unchanged.
std::string EntityStore::EncodeSingleFieldText(int link, int type, int width, const long long* intValue,
                                               const double* realValue, const char* text) {
    switch (type) {
        case 0:
        case -2: {
            std::string t = text ? text : "";
            if (width > 0 && t.size() > static_cast<size_t>(width)) t.resize(static_cast<size_t>(width));
            if (!t.empty() && t[0] == '&') {
                std::string name = TrimmedLower(t);
                std::string value;
                if (m_paramHook && m_paramHook->ValueText(name.c_str() + 1, &value)) t = value;
            }
            return t;
        }
        case 1:
        case -1:
            return intValue ? kwdtext::Format("%lld", *intValue) : std::string();
        case 2: {
            if (!realValue) return std::string();
            double v = *realValue;
            // In this case the value prints as a minus sign and its truncated magnitude, so -3.7
            // gives "-3".
            if (link < -255 && v < 0) return kwdtext::Format("-%lld", static_cast<long long>(-v));
            // Without this branch, zero would fall into the a < 0.001 case and print in exponent
            // form.
            if (v == 0) return "0.0";
            double a = std::fabs(v);
            // The format is chosen by magnitude. For example, 12.5 uses "%10.6f" and prints
            // "12.500000", while 0.0005 and 25000 print as "5.000e-04" and "2.500e+04". The
            // padding from width 10 is stripped below.
            const char* fmt = a >= 10000 || a < 0.001 ? "%10.3e"
                              : a < 10                ? "%10.7f"
                              : a < 100               ? "%10.6f"
                              : a < 1000              ? "%10.5f"
                                                      : "%10.4f";
            std::string s = kwdtext::Format(fmt, v);
            s.erase(0, s.find_first_not_of(' '));
            return s;
        }
        default:
            return std::string();
    }
}

// For text types the slots are read as a NUL-terminated string, so they must hold one. The encoded
// result is copied with its terminator, so out must have room for all of it.
void EntityStore::EncodeSingleField(int link, int type, int width, const long long* intValue, const double* realValue,
                                    char* out) {
    if (!out) return;
    // A text field's value is the text its slots hold.
    const char* text = (type == 0 || type == -2) ? reinterpret_cast<const char*>(intValue) : nullptr;
    std::string s = EncodeSingleFieldText(link, type, width, intValue, realValue, text);
    std::memcpy(out, s.c_str(), s.size() + 1);
}

// The title's slot and byte width depend on the kind. Contact2d, Contact and CnstJoint use slot 3
// and 140 bytes. BoundaryPrescribed uses the trail value plus 1, only when titled, and 140 bytes.
// Part uses slot 2 and 160 bytes. Other titled kinds with a positive idloc 3 use the trail value
// and 160 bytes. Any other case leaves out empty.
void EntityStore::PD_GetTitleFromMdata(int kind, const long long* record, char* out, long long recordBytes) {
    if (!out) return;
    out[0] = '\0';
    if (!record) return;
    int header = HeaderSlots(kind);
    unsigned long long w1 =
        header >= 2 && (recordBytes < 0 || recordBytes >= 16) ? static_cast<unsigned long long>(record[1]) : 0;
    bool title = (w1 & kwdrec::kTitleBit) != 0;
    long long start = -1;
    int width = 160;
    if (kind == kind::Contact2d || kind == kind::Contact || kind == kind::CnstJoint) {
        start = 3;
        width = 140;
    } else if (kind == kind::BoundaryPrescribed) {
        if (title) start = static_cast<long long>(w1 & kwdrec::kTrailMask) + 1;
        width = 140;
    } else if (kind == kind::Part) {
        start = 2;
    } else if (title && KwdUtility::GetKindIdlocValue(kind, 3) > 0) {
        start = static_cast<long long>(w1 & kwdrec::kTrailMask);
    }
    if (start < 0) return;
    long long avail = width;
    // For example, with recordBytes 200 and start 3, the limit is min(140, 176) = 140. With
    // recordBytes 40, only 16 bytes are read.
    if (recordBytes >= 0) avail = std::min<long long>(width, recordBytes - start * 8);
    if (avail <= 0) return;
    const char* p = reinterpret_cast<const char*>(record + start);
    std::string text(p, strnlen(p, static_cast<size_t>(avail)));
    std::string s = EncodeSingleFieldText(0, 0, width, nullptr, nullptr, text.c_str());
    std::memcpy(out, s.c_str(), s.size() + 1);
}

// The index is a 1-based sorted position. Writes must stay inside the card data, ahead of any use
// area. For example, with a 96-byte payload and the area at slot 10, 80 bytes are usable: 16 bytes
// at slot 8 fit, but 24 bytes are refused. A missing record returns 0 with no message. memmove
// allows data that overlaps the record.
int EntityStore::EntityWriteSlots(long long index, int kind, long long slot, const void* data, long long bytes) {
    KindManager* km = GetKindManager(kind);
    KwdDBFile* f = GetDBFile(GetTFIdxWithKind(kind));
    if (!km || !f || index < 1 || index > km->GetSortedCount()) {
        m_log.ErrorMsg(11);
        return 0;
    }
    long long payload = 0;
    char* rec = f->RecordAt(km->GetKwdPosOffInDBFile(index), &payload);
    if (!rec) return 0;
    long long usable = payload;
    long long area = ParamAreaSlot(kind, reinterpret_cast<const long long*>(rec), payload / 8);
    if (area >= 0) usable = area * 8;
    if (slot < 0 || bytes < 0 || (bytes > 0 && !data) || slot > usable / 8 || bytes > usable - slot * 8) {
        m_log.ErrorMsg(11);  // never written past the record
        return 0;
    }
    if (bytes > 0) std::memmove(rec + slot * 8, data, static_cast<size_t>(bytes));
    return 1;
}

// When the title kind is read, the first stored record is fetched into a copy that must be
// released with free. The text after its first word is kept in m_title, up to 156 characters. out
// receives at most 35 characters and a NUL, so it needs 36 bytes. The return is 1 even if the
// fetch fails, and m_title then keeps its earlier value. Without a title kind, out gets the fixed
// default text and the return is 0.
int EntityStore::GetHarbexModelTitle(char* out) {
    if (IsKindRead(kind::Title)) {
        char* copy = nullptr;
        long long size = 0;
        RecordRead read = RecordRead::Into(&copy, true);
        if (Fetch(1, kind::Title, read) && copy && (size = read.size) > 8) {
            // Bounding the read by size - 8 stops an unterminated title at the end of the record.
            m_title.assign(copy + 8, strnlen(copy + 8, static_cast<size_t>(size - 8)));
            if (m_title.size() > 156) m_title.resize(156);
        }
        std::free(copy);
        if (out) {
            size_t n = std::min<size_t>(m_title.size(), 35);
            std::memcpy(out, m_title.data(), n);
            out[n] = '\0';
        }
        return 1;
    }
    if (out) std::strcpy(out, "Harbex keyword deck by Quill");
    return 0;
}
