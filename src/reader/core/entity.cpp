// KwdSubsys: entity creation. A reader hands the record it built in the
// decode buffer to Create_DBNewEntity, which completes the header, attaches
// comments and parameter uses, keeps the input order and case memberships
// and stores the record in the model.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/config.h"
#include "schema/kind_classes.h"
#include "schema/kinds.h"
#include "schema/kwdtables.h"
#include "schema/record_format.h"
#include "store/deck_format.h"
#include "store/entity_store.h"

using namespace kwdreader;

namespace {

constexpr int kStrayLineKind = kind::UndefinedKeyword;
constexpr int kInputOrderKind = kind::InputOrder;
using kwdrec::kParamBit;
using kwdrec::kTitleBit;
using kwdrec::kTrailMask;
constexpr unsigned long long kCountMask = 0xFFFFULL;
constexpr unsigned long long kCountAreaMask = 0x3FFFULL << 16;

int BoundaryTitleSlots() { return KwdUtility::GetKeywordCardSizeIP(boundary_title, 2); }

int OpcodeOf(int kind, int subkind) {
    const SUBKEYWORD* row = KwdUtility::GetSubkeywordRow(KwdUtility::GetKGroupByKind(kind), subkind);
    return row ? row->opcode : 0;
}

}  // namespace

long long KwdSubsys::InputIdOverride(int kind, long long id) {
    if (KwdConfig::GetKwdInputId() != 0) {
        const long long actual = Store().GetActualKwdIdByKind(kind);
        if (actual > 0) return actual;
    }
    return id;
}

bool KwdSubsys::RefuseIdOutOfRange(int kind, int subkind) {
    if (!m_idOutOfRange || kind != m_idRangeKind) return false;
    m_idOutOfRange = false;
    const char* word = KwdUtility::GetKeywordMNameByKind(kind);
    const SUBKEYWORD* row = KwdUtility::GetSubkeywordRow(KwdUtility::GetKGroupByKind(kind), subkind);
    std::string option = row && row->option ? row->option : "";
    if (word && option == word) option.clear();  // the plain keyword's row ("*NODE")
    HarbexKeywordError(KERR_ID_OUT_OF_RANGE, word ? word : "", option, 0, 0);
    SaveUndefinedKeywordData(m_idRangeLine.c_str(), 1);
    InitialParamerNumber();
    return true;
}

int KwdSubsys::Create_DBNewEntity(long long id, int kind, long long bytes, void* record) {
    const int r = StoreEntity(id, kind, bytes, record);
    if (r > 0)
        TakeKeptLines();
    else
        GiveUpKeptLines();
    return r;
}

int KwdSubsys::StoreEntity(long long id, int kind, long long bytes, void* record) {
    long long* rec = static_cast<long long*>(record);
    const int header = KwdUtility::GetKindIdlocValue(kind, 2);
    const int subkind = header >= 1 ? static_cast<int>(rec[0] & 0x7FF) : 0;
    if (RefuseIdOutOfRange(kind, subkind)) return 0;
    if (!m_runIds.empty()) FlushRun();  // stored in input order
    StageTimer timer(time_createnewkwd);

    SaveCommentsToDatabase(kind, id);

    const int idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
    const long long offset = GetIdOffset(kind);
    if (idSlot >= 0 && m_paraUseCount > 0 && offset != 0 && CheckParaLinkOffset(idSlot, offset) == 0) {
        id -= offset;
        if (idSlot < bytes / 8) rec[idSlot] = id;
    }
    Store().CheckIdLength(id, kind, subkind, 0, 0);

    // The first entity of a kind notes the order in which kinds were first read.
    if (KwdConfig::GetApplicationKey01() != 1 && kind >= 1 && kind <= 1446 && !Store().IsKindRead(kind) &&
        kind != kInputOrderKind) {
        long long orderRec[4] = {0, 0, kind, 0};
        long long largest = 0;
        const long long orderId = Store().LastCount(kInputOrderKind, &largest) + 1;
        StoreMerged(orderId, kInputOrderKind, sizeof orderRec, orderRec);
        Store().SetReadKeywordOrder(kind, orderId);
    }

    // A negative id is stored under its absolute value: the record's id says so too, so the
    // entity is listed, fetched and written under one id.
    if (id < 0 && id != LLONG_MIN && idSlot >= 0 && idSlot < bytes / 8 && rec[idSlot] == id) rec[idSlot] = -id;

    if (IsStoredAsReadKind(kind)) {
        if (kind == kind::Node && m_paraUseCount > 0 && subkind == 1) CreateKwdOfNodePara(id);
        if (kind == kind::Node) Store().CheckIdLength(id < 0 ? -id : id, kind, subkind, 0, 0);
        const int r = StoreInMode(id < 0 ? -id : id, kind, bytes, rec);
        if (r > 0) {
            if (kind == kind::Title && m_openCaseId > 0) AddKwd2CaseGroup(kind, id);
            if (kind == kind::Node && m_anchorId != 0) CmtAnchor_AddOneKwd(kind, subkind, id);
        }
        InitialParamerNumber();
        return r;
    }

    if (header >= 2) {
        const unsigned long long w1 = static_cast<unsigned long long>(rec[1]);
        const unsigned long long marks = w1 & ~(kTrailMask | kTitleBit | kParamBit);  // bits 30..61: the reader's
        const long long end = bytes / 8;
        const long long T = static_cast<long long>(w1 & kTrailMask);
        bool title = false;
        long long P = end;
        const bool countForm = kwdrec::CountForm(kind);
        if (countForm) {
            title = (w1 & (kCountAreaMask | kTitleBit)) != 0;
        } else if (KwdUtility::GetKindIdlocValue(kind, 3) == 2) {
            if (T != 0) {
                title = true;
                P = T + BoundaryTitleSlots();
            }
        } else if (subkind > 0 &&
                   ((kind == kind::Database && OpcodeOf(kind, subkind) == kwcode::DatabaseBinaryIntfor) ||
                    KwdUtility::IsPartComposite(kind, subkind))) {
            // These keep a reader's mark; they have no title block.
        } else if (T != 0) {
            title = true;
            P = kind == kind::Parameter ? end : T + 20;
        }

        long long slotsEnd = end;
        if (m_paraUseCount > 0) {
            const long long need = P + 1 + 6LL * m_paraUseCount;
            if (rec != m_kwdDecodeMem) {
                // The area is written behind the record: build it in the decode buffer.
                if (!EnsureDecodeRoom(std::max(need, end) + 1)) return 0;
                std::memmove(m_kwdDecodeMem, rec, static_cast<size_t>(end) * 8);
                rec = m_kwdDecodeMem;
            } else if (!EnsureDecodeRoom(need + 1)) {
                return 0;
            }
            rec = m_kwdDecodeMem;
            slotsEnd = GetParameterData(rec, P);
            bytes = slotsEnd * 8;
        }
        const bool area = m_paraUseCount > 0;
        unsigned long long word1 = static_cast<unsigned long long>(rec[1]);
        if (countForm) {
            word1 = (w1 & (kCountMask | marks));
            if (area) word1 |= (static_cast<unsigned long long>(P) & 0x3FFF) << 16;
            if (title) word1 |= kTitleBit;
            if (area) word1 |= kParamBit;
        } else if (title) {
            word1 = marks | static_cast<unsigned long long>(T) | kTitleBit | (area ? kParamBit : 0);
        } else if (area) {
            word1 = marks | (static_cast<unsigned long long>(P) & kTrailMask) | kParamBit;
        }
        rec[1] = static_cast<long long>(word1);
    }

    const long long storeId = id < 0 ? -id : id;
    Store().CheckIdLength(storeId, kind, subkind, 0, 0);
    const int r = StoreInMode(storeId, kind, bytes, rec);
    if (!m_deferredSlots.empty()) KeepDeferredOffsetFields(r > 0 ? kind : 0, storeId);
    if (r > 0) {
        const bool anchors = KwdConfig::m_pInstance && KwdConfig::m_pInstance->Get_cmtanchor();
        if (anchors) {
            if (kind == kind::KwdComment) {
                if (m_anchorId != 0 && CmtAnchor_GetAnchoredKwdNum(m_anchorId) != 0) CmtAnchor_RecordKwdIDs(m_anchorId);
                m_anchorId = storeId;
                m_anchorKeywordCount = 1;
                m_anchorIds.clear();
                m_anchorKind = m_anchorRow = 0;
            } else if (m_anchorId != 0) {
                CmtAnchor_AddOneKwd(kind, subkind, storeId);
            }
        }
        if (kind == kind::CaseBegin) {
            m_openCaseId = storeId;
        } else if (kind == kind::CaseEnd) {
            m_openCaseId = 0;
        } else if (m_openCaseId > 0) {
            AddKwd2CaseGroup(kind, storeId);
        }
    }
    InitialParamerNumber();
    return r;
}

bool KwdSubsys::s_entityRuns = true;

bool KwdSubsys::JoinsRun(long long id, int kind, const long long* record) const {
    if (!s_entityRuns || id < 1 || m_idOutOfRange || m_paraUseCount > 0 || m_savedBlockCount > 0 ||
        m_preCommentPending || !m_deferredSlots.empty() || m_anchorId != 0 || m_openCaseId > 0 ||
        !DeckFmt().IsLoading() || !AppendsNewIds() || !Store().IsKindRead(kind))
        return false;
    if (kind == kind::KwdComment || kind == kind::CaseBegin || kind == kind::CaseEnd || kwdrec::CountForm(kind))
        return false;
    // A title or parameter area would be set in the header's second word.
    if (IsStoredAsReadKind(kind)) return true;
    return KwdUtility::GetKindIdlocValue(kind, 2) < 2 || (static_cast<unsigned long long>(record[1]) & kTrailMask) == 0;
}

bool KwdSubsys::AddToRun(long long id, int kind, long long bytes, const long long* record) {
    constexpr size_t kRunLength = 1024;
    if (bytes < 8 || bytes % 8 != 0 || !JoinsRun(id, kind, record)) return false;
    if (!m_runIds.empty() && (kind != m_runKind || bytes != m_runBytes || m_runIds.size() >= kRunLength)) FlushRun();
    m_runKind = kind;
    m_runBytes = bytes;
    m_runIds.push_back(id);
    m_runRecords.insert(m_runRecords.end(), record, record + bytes / 8);
    TakeKeptLines();
    return true;
}

void KwdSubsys::FlushRun() {
    if (m_runIds.empty()) return;
    StageTimer timer(time_createnewkwd);
    // The records joined the run with ids appended: they are stored so.
    StoreAppendedRun(m_runKind, static_cast<long long>(m_runIds.size()), m_runIds.data(), m_runBytes,
                     m_runRecords.data());
    m_runIds.clear();
    m_runRecords.clear();
}

int KwdSubsys::StoreKeptEntity(long long id, int kind, long long slots, const char* group, const char* options) {
    const int r = StoreDecoded(id, kind, slots, group, options);
    if (r <= 0) GiveUpKeptLines();  // an id below 1 stores nothing
    return r;
}

int KwdSubsys::SaveUndefinedKeywordData(const char* line, int cutLast) {
    // A reader that keeps the line it just read itself: it is not kept a second time.
    if (m_keptCount > 0 && m_keptLines[static_cast<size_t>(m_keptCount - 1)] == line) --m_keptCount;
    FlushRun();
    StageTimer timer(time_saveudef);
    const size_t fullLen = std::strlen(line);
    size_t len = fullLen;
    if (cutLast) {
        if (len > 0 && line[len - 1] == '\n') --len;
        if (len > 0 && line[len - 1] == '\r') --len;
    }
    const long long bytes = static_cast<long long>(fullLen / 8) * 8 + 24;
    m_strayRecord.assign(static_cast<size_t>(bytes / 8), 0);
    std::memcpy(&m_strayRecord[2], line, len);
    const long long id = InputIdOverride(kStrayLineKind, NextFreeId(kStrayLineKind));
    StoreMerged(id, kStrayLineKind, bytes, m_strayRecord.data());
    return 1;
}

// Lines kept for one entity at most: a list keyword of millions of lines is one entity, and
// keeping all of them against a rare refusal would cost the deck's size again in memory.
constexpr int kKeptLineCap = 1 << 16;

void KwdSubsys::KeepLine(const char* line, int len) {
    if (m_keptCount >= kKeptLineCap) return;
    if (m_keptCount >= static_cast<int>(m_keptLines.size())) m_keptLines.emplace_back();
    m_keptLines[static_cast<size_t>(m_keptCount++)].assign(line, static_cast<size_t>(len));
}

// The end of the outermost scope: what no entity took is given up, and the room a long
// list took is given back.
void KwdSubsys::EndKeptLines() {
    GiveUpKeptLines();
    constexpr size_t kKeptRoom = 256;
    if (m_keptLines.size() > kKeptRoom) std::vector<std::string>(kKeptRoom).swap(m_keptLines);
}

void KwdSubsys::GiveUpKeptLines(int from) {
    if (from < 0 || from >= m_keptCount) return;
    const int count = m_keptCount;
    m_keptCount = from;  // stored once, whatever happens below
    for (int i = from; i < count; ++i) {
        const std::string& text = m_keptLines[static_cast<size_t>(i)];
        if (!IsBlankText(text.c_str())) SaveUndefinedKeywordData(text.c_str(), 0);
    }
    // The last line read is among them: the main loop must not keep it a second time.
    m_lineConsumed = true;
}
