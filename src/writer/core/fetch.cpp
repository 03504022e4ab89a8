// KwdOutput: the record fetch of every entity writer (with the parameter uses
// and the title of the record), the write in exact input order, and what is
// carried through without a keyword family: unrecognised lines, encrypted
// blocks and the component block.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "schema/kind_classes.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "writer/core/output.h"

namespace {

// Kinds that are fetched as they stand: no file switch, no parameter uses.
bool IsPlainKind(int kind) {
    // True for internal kinds other than Subsystem, SetCollectTmp and the material database kinds,
    // and for every kind above 1445. Records of these kinds are returned before any file switch or
    // parameter scan.
    return (kind != kind::Subsystem && IsInternalKind(kind) && kind != kind::SetCollectTmp &&
            !IsMaterialDatabaseKind(kind)) ||
           kind > 1445;
}

constexpr unsigned long long kBlockBit = 1ULL << 61;

// Fetched bytes after which the pages the fetches mapped in are let go, so the
// write's resident memory does not grow with the database files.
constexpr long long kReleaseAfterBytes = 8LL << 20;

}  // namespace

// All per-record state is reset before any return, so a skipped or failed fetch keeps no title,
// label, block flag or record pointer from the entity before it. Returns 0 when the entity is
// skipped or not found. Otherwise it returns the fetch result and sets *size to the bytes that
// hold card data.
int KwdOutput::Read_DBEntityPtSearchIntern(long long index, int kind, long long* size, KwdDataGetTool& handle) {
    m_blockFlag = 0;
    m_titlePos = 0;
    m_titleFlag = 0;
    m_titleOneShot = false;
    m_curKind = kind;
    m_curIndex = index;
    // The id slot is looked up only when the kind differs from the last one, so a run of one kind
    // costs one lookup.
    if (kind != m_idSlotKind) {
        m_curIdSlot = KwdUtility::GetKindIdlocValue(kind, 1);
        m_idSlotKind = kind;
    }
    m_labelFlag = false;
    m_cardSlotEnd = 0;
    m_recordSlots = 0;
    m_fetchedRecord = nullptr;
    if (size) *size = 0;

    // Selective output passes over what was not selected (parameters always go).
    if (m_mode == 1 && kind != kind::Parameter && !CheckOneLinkOutput(index, kind)) return 0;

    // Comments kept before a keyword are written before the fetch, and only for an entity whose
    // index maps to an external id above 0.
    if (!m_allPreCommentsWritten && KindHasPreComments(kind)) {
        long long id = m_ctx.store.InternToExtern(index, kind);
        if (id > 0) OutHarbex_OutPreCommentBeforeKwd(kind, id);
    }
    // Cleared here, so plain kinds and failed fetches carry no parameter uses of an earlier
    // entity.
    m_paraUses.clear();

    // Each fetch adds its bytes plus 8 to the counter. Once the count reaches 8388608, the pages
    // of every database file are released before the next fetch and the count restarts at 0.
    if (m_fetchedSinceRelease >= kReleaseAfterBytes) {
        m_fetchedSinceRelease = 0;
        for (int c = 0; c < DBF_FILE_COUNT; ++c)
            if (KwdDBFile* f = m_ctx.store.GetDBFile(c)) f->ReleaseResidentPages();
    }
    long long bytes = 0;
    int got;
    const bool timed = m_timeFetch.Due();
    const double start = timed ? NowMs() : 0.0;
    if (IsBookkeepingKind(kind) || IsPlainKind(kind)) {
        got = FetchRecord(index, kind, &bytes, handle);
    } else {
        got = FetchStoredRecord(index, kind, &bytes, handle);
    }
    if (timed) m_timeFetch.Add(NowMs() - start);
    // A record shorter than one 8-byte word lacks the first word, which holds the subsystem and
    // the block bit, so it counts as not found.
    if (got <= 0 || bytes < 8) return 0;
    m_fetchedSinceRelease += bytes + 8;
    long long* record = static_cast<long long*>(handle.GetDataPtr());
    if (!record) return 0;
    // Slots are whole 8-byte words: 100 bytes give 12 slots, and the last 4 bytes are not used.
    m_recordSlots = bytes / 8;
    m_cardSlotEnd = m_recordSlots;
    m_fetchedRecord = record;

    // Plain kinds stop here with *size as the whole record, and the block and label flags keep the
    // 0 set above.
    if (IsPlainKind(kind)) {
        if (size) *size = bytes;
        m_cardsEncoded = 0;
        return got;
    }
    // In mode 0 with several subsystems, the target follows the subsystem in the record's first
    // word. An entity whose file cannot take lines is skipped with 0.
    if (m_mode == 0 && m_severalSubsys && !SetOutputKwdFileWithSubid(kwdrec::SubsystemOf(record[0]))) return 0;

    // Node uses come from the Nodeparainfo record of the node's external id, not from a table in
    // the node record.
    if (kind == kind::Node) {
        if (m_writeParams) OutHarbex_GetParameterOfNode(m_ctx.store.InternToExtern(index, kind));
    } else if (!IsBookkeepingKind(kind)) {
        // OutHarbex_GetParameter lowers tableBytes to the byte offset of the parameter table when
        // one exists, so a value below bytes means a table was found.
        long long tableBytes = bytes;
        OutHarbex_GetParameter(kind, &tableBytes, record, m_recordSlots);
        if (tableBytes < bytes) {
            if (!m_writeParams) {
                // Fields that named parameters are written with the parameters' current values.
                long long cut = 0;
                // The refetch reuses the same handle, so the record pointer is taken from it
                // again.
                if (FetchRecord(index, kind, &cut, handle) > 0) {
                    record = static_cast<long long*>(handle.GetDataPtr());
                    if (!record) return 0;
                    m_fetchedRecord = record;
                }
            }
            // Cards end where the table starts, so its words are never encoded as card fields.
            bytes = tableBytes;
        }
        m_cardSlotEnd = bytes / 8;
        // A located title ends the cards earlier in the non-count form. With the title at slot 30
        // and the table at 60, m_cardSlotEnd becomes 30.
        if (m_titlePos > 0 && m_titlePos < m_cardSlotEnd && !kwdrec::CountForm(kind)) m_cardSlotEnd = m_titlePos;
    }

    m_blockFlag = (static_cast<unsigned long long>(record[0]) & kBlockBit) ? 1 : 0;
    // The label flag is bit 32 of the word at the kind's id slot, read only when that slot lies
    // inside the record.
    if (m_curIdSlot >= 0 && m_curIdSlot < m_recordSlots) m_labelFlag = (record[m_curIdSlot] & (1LL << 32)) != 0;
    if (size) *size = bytes;
    m_cardsEncoded = 0;
    return got;
}

// Returns null when Read_DBEntityPtSearchIntern skips the entity or finds nothing. *subsystemId is
// set only when a record pointer is returned.
long long* KwdOutput::FetchForWrite(int kind, long long index, KwdDataGetTool& tool, long long* bytes,
                                    int* subsystemId) {
    *bytes = 0;
    if (Read_DBEntityPtSearchIntern(index, kind, bytes, tool) <= 0) return nullptr;
    long long* record = static_cast<long long*>(tool.GetDataPtr());
    if (record) *subsystemId = kwdrec::SubsystemOf(record[0]);
    return record;
}

// Fetches only kinds at or below 1445 that are not internal, with no selection check, file switch
// or parameter scan. Of the per-record state, only m_blockFlag changes, and only for a record of
// at least 8 bytes.
int KwdOutput::Read_DBEntityPtSearch(long long index, int kind, long long* size, KwdDataGetTool& handle) {
    if (size) *size = 0;
    if (kind > 1445 || IsInternalKind(kind)) return 0;
    long long bytes = 0;
    int got = FetchRecord(index, kind, &bytes, handle);
    if (got <= 0) return 0;
    const long long* record = static_cast<const long long*>(handle.GetDataPtr());
    if (record && bytes >= 8) m_blockFlag = (static_cast<unsigned long long>(record[0]) & kBlockBit) ? 1 : 0;
    if (size) *size = bytes;
    return got;
}

// ---- Parameter uses and title of a record --------------------------------------------------------

void KwdOutput::OutHarbex_GetParameter(int kind, long long* tableByteOffset, long long* record, long long slots) {
    m_paraUses.clear();
    m_titlePos = 0;
    // No scan is made for records under 2 slots, comment records, kinds whose header value is
    // below 2, or entities already written in this write.
    if (!record || slots < 2 || kind == kind::KwdComment || KwdUtility::GetKindIdlocValue(kind, 2) < 2) return;
    if (IsKwdWrote(m_curKind, m_curIndex)) return;
    const unsigned long long w1 = static_cast<unsigned long long>(record[1]);
    const bool title = (w1 & kwdrec::kTitleBit) != 0;
    const bool params = (w1 & kwdrec::kParamBit) != 0;
    const long long t = static_cast<long long>(w1 & kwdrec::kTrailMask);
    const int header = KwdUtility::GetKindIdlocValue(kind, 2);
    long long table;
    // In the count form the title position is 2 when a title exists and 1 otherwise. The table
    // slot is the trail value shifted down 16 bits, so a trail of 0x50000 gives slot 5.
    if (kwdrec::CountForm(kind)) {
        m_titlePos = title ? 2 : 1;
        table = t >> 16;
    } else if (title) {
        const int form = KwdUtility::GetKindIdlocValue(kind, 3);
        const int titleSlots = form == 2 ? KwdUtility::GetKeywordCardSizeIP(boundary_title, 2) : 20;
        if (t >= header && t < slots) m_titlePos = static_cast<int>(t);
        table = t + titleSlots;
    } else {
        table = t;
    }
    // The title flags are set whenever the title bit is, even when the title position was out of
    // range.
    if (title) {
        m_titleFlag = 2;
        m_titleOneShot = true;
    }
    if (!params || table < header || table >= slots) return;
    const long long count = record[table];
    // Each use takes 6 slots after the count word, and all uses must fit. With 80 slots and the
    // table at 60, at most (80-60-1)/6 = 3 uses are read.
    if (count < 0 || count > (slots - table - 1) / 6) return;
    // The offset is reported even when parameters are not written, so the caller still cuts the
    // table off the card data.
    if (tableByteOffset) *tableByteOffset = table * 8;
    if (!m_writeParams) return;
    for (long long i = 0; i < count; ++i) {
        // A use holds a 24-byte name in its first 3 slots, the field slot in slot 3 and the type
        // in slot 4. The name is ended at byte 24 because a full-length stored name has no
        // terminator.
        const long long* use = record + table + 1 + 6 * i;
        char name[25];
        std::memcpy(name, use, 24);
        name[24] = '\0';
        AddOneParaItem(name, use[3], static_cast<int>(use[4]));
    }
}

// Uses its own tool, so the caller's handle still holds the node record. Nothing is added when
// parameters are not written, the id is not positive, or no Nodeparainfo records exist.
void KwdOutput::OutHarbex_GetParameterOfNode(long long nodeId) {
    if (!m_writeParams || nodeId <= 0 || m_ctx.store.LastCount(kind::Nodeparainfo, nullptr) <= 0) return;
    const long long index = m_ctx.store.ExternToIntern(nodeId, kind::Nodeparainfo);
    if (index <= 0) return;
    KwdDataGetTool tool(false);
    long long bytes = 0;
    if (FetchStoredRecord(index, kind::Nodeparainfo, &bytes, tool) <= 0) return;
    const long long* record = static_cast<const long long*>(tool.GetDataPtr());
    const long long slots = bytes / 8;
    // after the header and the node id
    const long long area = KwdUtility::GetKindIdlocValue(kind::Nodeparainfo, 2) + 1;
    if (!record || area >= slots) return;
    const long long count = record[area];
    if (count < 0 || count > (slots - area - 1) / 6) return;
    for (long long i = 0; i < count; ++i) {
        const long long* use = record + area + 1 + 6 * i;
        char name[25];
        std::memcpy(name, use, 24);
        name[24] = '\0';
        AddOneParaItem(name, use[3], static_cast<int>(use[4]));
    }
}

// Empty names are dropped, and a long name is cut to fit the entry with its terminator.
void KwdOutput::AddOneParaItem(const char* name, long long slot, int type) {
    if (!name || !*name || !m_writeParams) return;
    ParaUsage e;
    size_t n = strnlen(name, sizeof e.name - 1);
    std::memcpy(e.name, name, n);
    e.name[n] = '\0';
    e.type = type;
    e.slot = slot;
    m_paraUses.push_back(e);
}

// Linear search in which the first use added for a slot wins. The pointer is good only until
// m_paraUses is cleared or grown.
const ParaUsage* KwdOutput::GetParaUsage(long long slot) const {
    for (const ParaUsage& e : m_paraUses)
        if (e.slot == slot) return &e;
    return nullptr;
}

// On a miss the name is emptied and false is returned. On a hit, name must have room for the
// stored name.
bool KwdOutput::GetParaNameFromArrayWithMip(long long slot, char* name, int* type) const {
    const ParaUsage* use = GetParaUsage(slot);
    if (!use) {
        if (name) name[0] = '\0';
        return false;
    }
    if (name) std::strcpy(name, use->name);
    if (type) *type = use->type;
    return true;
}

// ---- Exact input order ----------------------------------------------------------------------------

int KwdOutput::Output_WriteExactAsInputOrder() {
    // Every kind's state is set to 1 and the capital order forced to 1 for the walk; the earlier
    // capital order is restored at the end.
    for (int& s : m_kindState) s = 1;
    const int saveCapital = m_capitalOrder;
    m_capitalOrder = 1;
    m_exactContinue = 0;
    m_exactLastRow = -1;
    int lastKind = -1, lastSubsys = -1;
    // Each item covers count consecutive external ids of one kind: id 100 with count 3 writes 100,
    // 101 and 102 in that order.
    for (const MODEL_EXACT_INPUTORDER& item : m_ctx.store.GetExactInputOrder()) {
        if (item.subsystemId <= 0 || !m_ctx.files.Find(item.subsystemId)) continue;
        for (long long k = 0; k < item.count; ++k) {
            // The target is set for each entity. One whose subsystem has no file is skipped unless
            // output goes to the screen.
            KwdOutputFile* file = GetSubsysOutFile(item.subsystemId);
            if (!file && !m_write2Screen) continue;
            m_target = file;
            m_targetSubsys = item.subsystemId;
            NoteEntityTarget(file);
            const long long index = m_ctx.store.ExternToIntern(item.id + k, item.kind);
            if (index <= 0) continue;
            // The value is 1 only when this entity has the kind and subsystem of the entity
            // written just before it.
            m_exactContinue = (item.kind == lastKind && item.subsystemId == lastSubsys) ? 1 : 0;
            OutputHarbexKeywordKind(item.kind, item.kind, index, index);
            lastKind = item.kind;
            lastSubsys = item.subsystemId;
        }
    }
    m_exactContinue = 0;
    m_capitalOrder = saveCapital;
    return 1;
}

// ---- Unrecognised lines, encrypted blocks, components ------------------------------------------

long KwdOutput::OutputHarbexUndefinedKeywordKind() {
    const long long n = m_ctx.store.LastCount(kind::UndefinedKeyword, nullptr);
    int lastSubsys = -1;
    long written = 0;
    for (long long i = 1; i <= n; ++i) {
        KwdDataGetTool tool(false);
        long long bytes = 0;
        if (Read_DBEntityPtSearchIntern(i, kind::UndefinedKeyword, &bytes, tool) <= 0) continue;
        const long long* record = static_cast<const long long*>(tool.GetDataPtr());
        // Text starts at byte 16, after two header words.
        if (!record || bytes < 16) continue;
        const int subsys = kwdrec::SubsystemOf(record[0]);
        if (!SetOutputKwdFileWithSubid(subsys)) continue;
        OutputHarbexProject_SubsystemID(subsys);
        // Three comment lines head each run of one subsystem, and a subsystem that returns after
        // another gets them again.
        if (subsys != lastSubsys) {
            OutputLine("$", 1);
            OutputLine("$Unrecognized cards ", 20);
            OutputLine("$", 1);
            lastSubsys = subsys;
        }
        const char* text = reinterpret_cast<const char*>(record) + 16;
        // The bound stops text without a terminator at the record end.
        size_t len = strnlen(text, static_cast<size_t>(bytes - 16));
        // Each stored line is written as a comment, with '$' in front.
        m_keyLine.assign(1, '$');
        m_keyLine.append(text, len);
        OutputLine(m_keyLine.data(), m_keyLine.size());
        ++written;
    }
    return written;
}

void KwdOutput::OutputHarbexKwdPGPData(long long first, long long last) {
    // Indices run from after first up to last. Each record's text from byte 16 is a file path, and
    // records with nothing past the header are skipped.
    for (long long i = first + 1; i <= last; ++i) {
        KwdDataGetTool tool(false);
        long long bytes = 0;
        if (Read_DBEntityPtSearchIntern(i, kind::PgpData, &bytes, tool) <= 0) continue;
        const long long* record = static_cast<const long long*>(tool.GetDataPtr());
        if (!record || bytes <= 16) continue;
        if (!SetOutputKwdFileWithSubid(kwdrec::SubsystemOf(record[0]))) continue;
        const char* pathText = reinterpret_cast<const char*>(record) + 16;
        std::string path(pathText, strnlen(pathText, static_cast<size_t>(bytes - 16)));
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::string line;
        while (std::getline(in, line)) {
            // A trailing carriage return is dropped, so lines of files with CR LF ends are written
            // without it.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            OutputLine(line.data(), line.size());
        }
    }
}

void KwdOutput::OutputComponentToKeywordFile() {
    if (!m_componentPart) return;
    const long long n = m_ctx.store.LastCount(kind::Component, nullptr);
    if (n <= 0) return;
    struct Card {
        const KEYWORD_CARD* fields;
        int nfield;
        long long slot;
    };
    // Each card is encoded from its slot with the slots after it, given both as integers and as
    // doubles. The first card whose slot lies past the record stops the rest of that record.
    auto writeCards = [this](int kind, long long i, std::initializer_list<Card> cards) {
        KwdDataGetTool tool(false);
        long long bytes = 0;
        if (FetchRecord(i, kind, &bytes, tool) <= 0) return;
        long long* record = static_cast<long long*>(tool.GetDataPtr());
        const long long slots = bytes / 8;
        for (const Card& c : cards) {
            if (!record || c.slot >= slots) return;
            EncodeHarbexCard(c.nfield, c.fields, record + c.slot, reinterpret_cast<double*>(record + c.slot), c.slot,
                             slots - c.slot);
            OutputLineBuffer();
        }
    };
    OutputLine("*COMPONENT", 10);
    for (long long i = 1; i <= n; ++i) writeCards(kind::Component, i, {{pa_component1, 8, 1}, {pa_component2, 1, 10}});
    const long long parts = m_ctx.store.LastCount(kind::ComponentPart, nullptr);
    // With no part records the write stops after the component cards, so neither *COMPONENT_PART
    // nor *COMPONENT_END follows.
    if (parts <= 0) return;
    OutputLine("*COMPONENT_PART", 15);
    for (long long i = 1; i <= parts; ++i) writeCards(kind::ComponentPart, i, {{pa_component_part1, 2, 2}});
    OutputLine("*COMPONENT_END", 14);
}
