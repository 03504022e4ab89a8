// KwdSubsys: records whose list outgrows the decode buffer. The list grows
// in place in the decode buffer, so a set of any length is built with the
// layout of a short one and stored in one piece. A list that cannot get its
// memory, or that would pass the largest record the store takes, is refused:
// the keyword is reported and its lines are passed over, and the load goes on.
#include <cstdlib>
#include <cstring>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "store/db_file.h"

using namespace kwdreader;

namespace {

// Room kept beyond the list: a title block and a parameter-use area header.
constexpr long long kTailSlots = 64;

long long g_listSlotLimit = (KwdDBFile::kMaxRecordBytes - 16) / 8 - kTailSlots;

}  // namespace

long long KwdSubsys::GetListSlotLimit() { return g_listSlotLimit; }

void KwdSubsys::SetListSlotLimit(long long slots) {
    const long long most = (KwdDBFile::kMaxRecordBytes - 16) / 8 - kTailSlots;
    g_listSlotLimit = slots < 1 || slots > most ? most : slots;
}

bool KwdSubsys::ListRoom(long long slots) {
    if (slots < 0 || slots > g_listSlotLimit) return false;
    return EnsureDecodeRoom(slots + kTailSlots);
}

int KwdSubsys::RefuseList(const char* group, const std::string& option, long long id) {
    HarbexKeywordError(KERR_NO_MEMORY, group ? group : "", option, id, 0);
    EndList();
    InitialParamerNumber();
    // What was read of the list is gone; the rest of its lines are passed over
    // unstored, so no fragment of the keyword is written back (and a list too large
    // to be held is not held again as unrecognised lines).
    TakeKeptLines();
    char* line = m_line.data();
    if (line[0] == '*' || line[0] == '\0') return 0;
    const int pass = m_passState;
    m_passState = -1;
    const int status = ReadHarbexGetKeyword(line);
    m_passState = pass;
    return status > 0 ? 0 : status;
}

void KwdSubsys::EndList() {
    if (m_decodeCapacity <= kDecodeSlots || !m_kwdDecodeMem) return;
    void* small = std::realloc(m_kwdDecodeMem, static_cast<size_t>(kDecodeSlots) * sizeof(long long));
    if (!small) return;  // keeps the larger buffer
    m_kwdDecodeMem = static_cast<long long*>(small);
    m_decodeCapacity = kDecodeSlots;
}
