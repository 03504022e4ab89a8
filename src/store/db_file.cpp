/*
 * Keeps each storage class's entity records in a file-backed, mapped append log and hands them
 * back. WriteData and WriteRecords reserve disk space, grow the mapping when needed and stage
 * framed records in m_pending, which FlushPending writes with pwrite. RecordAt, Stream::At and
 * InitWrite flush that buffer before reading, so the file and the mapping agree. ReadData returns
 * a record as a pointer into the mapping, as a caller buffer or malloc copy, or as a copy held by
 * a KwdDataGetTool, whose buffer is a scratch-arena module or, when none is left, a heap block.
 */
#include "store/db_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "schema/kind_classes.h"
#include "schema/utility.h"
#include "util/scratch.h"

namespace {
// Pending appends go to the file once they reach 1 MiB.
constexpr size_t kFlushBytes = 1 << 20;
// A new file starts small and doubles as records come, by at most kMaxDoubling a step (or the
// class's growth size, when larger): its size follows what is stored, and the number of remaps
// stays logarithmic in it.
constexpr long long kFirstCapacity = 64 << 10;
constexpr long long kMaxDoubling = 64LL << 20;
// Round8(13) is 16. Framed adds the 8-byte size word and rounds up, so Framed(13) = 24, Framed(16)
// = 24 and Framed(0) = 8.
long long Round8(long long n) { return (n + 7) & ~7LL; }
long long Framed(long long length) { return (length + 15) & ~7LL; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// KwdDataGetTool

KwdDataGetTool::~KwdDataGetTool() {
    // The module goes back to the arena and the heap block is freed.
    if (m_module) MemScratch::GetMemScratchInstance()->ModuleManager(&m_module, 0, MemScratch::OP_FREE);
    std::free(m_heap);
    m_data = nullptr;
}

void* KwdDataGetTool::GetDataPtr() {
    // The module's address is asked for again on each call instead of trusting m_data.
    if (m_module) m_data = MemScratch::GetMemScratchInstance()->GetModulePointer(m_module);
    return m_data;
}

char* KwdDataGetTool::CopyBuffer(long long n) {
    // Requests below 8 bytes get 8. An owned module is reused when it is still live and large
    // enough or can be resized; otherwise it is released.
    n = std::max<long long>(n, 8);
    MemScratch* s = MemScratch::GetMemScratchInstance();
    if (m_module) {
        if (!s->IsModuleInUse(m_module)) {
            m_module = 0;  // dropped by someone else
        } else if (s->GetModuleSize(m_module) >= n || s->ModuleManager(&m_module, n, MemScratch::OP_RESIZE)) {
            return s->GetModulePointer(m_module);
        } else {
            s->ModuleManager(&m_module, 0, MemScratch::OP_FREE);
        }
    }
    // The arena is tried only while there is no heap block; once the heap has served, it keeps
    // serving.
    if (!m_heap) {
        int m = 0;
        if (s->ModuleManager(&m, n, MemScratch::OP_NEW)) {
            m_module = m;
            return s->GetModulePointer(m);
        }
    }
    // The arena has no module left: the heap serves.
    if (m_heapSize < n) {
        char* grown = static_cast<char*>(std::realloc(m_heap, static_cast<size_t>(n)));
        // When realloc fails, the old block stays owned and null is returned.
        if (!grown) return nullptr;
        m_heap = grown;
        m_heapSize = n;
    }
    return m_heap;
}

// ---------------------------------------------------------------------------------------------
// KwdDBFile

int KwdDBFile::GetTFIdxWithKind(int kind) {
    // The order of the tests decides overlapping cases. Kinds past kLastKind and internal kinds
    // fall through to DBF_CAD.
    if (kind == kind::Node) return DBF_NODE;
    if (IsElementKind(kind)) return DBF_ELEM;
    if (kind >= 671 && kind <= 769) return DBF_REFCHECK;
    if (kind >= kind::InitialStrain && kind <= kind::InitialStressBeam) return DBF_INITS;
    if (kind <= kLastKind && !IsInternalKind(kind)) return DBF_ENT;
    return DBF_CAD;
}

std::string KwdDBFile::FileBaseName(int storageClass, int modelId) {
    static const char* const names[] = {"Node", "Elem", "Cad", "RefCheck", "Ent", "InitS", "Log", "PGP"};
    if (storageClass < 0 || storageClass > DBF_PGP) return std::string();
    // Class DBF_ELEM of model 3 gives "3_DB_Elem".
    return std::to_string(modelId) + "_DB_" + names[storageClass];
}

KwdDBFile::KwdDBFile(int storageClass, const char* dir, int initialSize, int growthSize, int modelId)
    : m_class(storageClass), m_initialSize(initialSize), m_growthSize(growthSize), m_modelId(modelId) {
    // Each early return leaves m_mapping null, so IsOk stays false; an invalid class also sets
    // m_invalidClass.
    if (!AllocMemPtr() || !dir) return;
    std::string base = FileBaseName(storageClass, modelId);
    // Created and locked in one step, so no sweep can take it in between.
    int fd = KwdUtility::CreateTempFileLocked(dir, base.c_str(), "db", &m_fileName);
    if (fd < 0) return;
    m_mapping = new KwdFileMapping(fd, static_cast<unsigned long long>(m_capacity));
    if (m_mapping->IsOk()) {
        m_base = m_mapping->MapWhole();
        m_fd = m_mapping->GetFd();
    }
    // A file whose mapping failed is removed at once.
    if (!m_base) {
        delete m_mapping;
        m_mapping = nullptr;
        unlink(m_fileName.c_str());
    }
}

KwdDBFile::~KwdDBFile() {
    if (m_mapping) {
        // Unlinked before the lock goes, so no sweep can meet it unlocked.
        unlink(m_fileName.c_str());
        delete m_mapping;
    }
}

bool KwdDBFile::AllocMemPtr() {
    if (m_class < DBF_NODE || m_class >= DBF_FILE_COUNT) {
        m_invalidClass = true;
        return false;
    }
    // The node class takes 64 times the size. initialSize 100 for nodes gives 6400 bytes, any size
    // above 64 KiB is cut to 64 KiB, and 0 gives 8 bytes.
    long long initial = std::max(m_initialSize, 1);
    if (m_class == DBF_NODE) initial *= 64;
    m_capacity = Round8(std::min(initial, kFirstCapacity));
    m_used = 0;
    m_replacedBytes = 0;
    return true;
}

bool KwdDBFile::IsOk() const { return m_mapping && m_mapping->IsOk() && m_base; }

void KwdDBFile::SetMemSz(int initialSize, int growthSize) {
    m_initialSize = initialSize;
    m_growthSize = growthSize;
}

bool KwdDBFile::Grow(long long need) {
    const long long configured = m_class == DBF_NODE ? 64LL * m_growthSize : m_growthSize;
    // With 64 KiB in use, a small need and a growthSize below 64 MiB, the step is min(64 KiB, 64
    // MiB) = 64 KiB, so the file doubles to 128 KiB. Once the capacity passes 64 MiB, steps stay
    // at 64 MiB, or at the configured size when that is larger. A need beyond the step wins.
    const long long step = std::max(need, std::min(m_capacity, std::max(configured, kMaxDoubling)));
    long long newCapacity = Round8(m_capacity + step);
    if (!m_mapping->Realloc(static_cast<unsigned long long>(newCapacity))) {
        m_base = m_mapping->MapWhole();  // the old length still stands
        return false;
    }
    m_capacity = newCapacity;
    m_base = m_mapping->MapWhole();
    return m_base != nullptr;
}

long long KwdDBFile::WriteData(long long length, const void* record, long long* offset, long long sourceBytes) {
    // The bound keeps Framed(length) within kMaxRecordBytes, the largest size word RecordAt
    // accepts.
    if (!IsOk() || length < 0 || length > kMaxRecordBytes - 15) return 0;
    long long framed = Framed(length);
    // Only take bytes are copied: sourceBytes clamps it, a null record makes it 0, and padding
    // fills the remainder with zeros.
    long long take = sourceBytes < 0 ? length : std::min(length, sourceBytes);
    if (!record) take = 0;
    std::vector<char> keep;
    if (m_used + framed > m_capacity) {
        // A record that lives in this very file would move with the mapping.
        const char* src = static_cast<const char*>(record);
        if (take > 0 && src >= m_base && src < m_base + m_capacity) {
            keep.assign(src, src + take);
            record = keep.data();
        }
        // Grow remaps, so the copy in keep must be made before it runs.
        if (!Grow(m_used + framed - m_capacity)) return 0;
    }
    // Reserve comes before any state changes, so a refused write leaves m_used and m_pending
    // untouched.
    if (!m_mapping->Reserve(static_cast<unsigned long long>(m_used), static_cast<unsigned long long>(framed))) return 0;
    // Appends land at m_used, so m_pending stays one run of bytes starting at m_pendingStart.
    if (m_pending.empty()) m_pendingStart = m_used;
    uint64_t word = static_cast<uint64_t>(framed);
    m_pending.append(reinterpret_cast<const char*>(&word), 8);
    if (take > 0) m_pending.append(static_cast<const char*>(record), static_cast<size_t>(take));
    m_pending.append(static_cast<size_t>(framed - 8 - take), '\0');
    if (offset) *offset = m_used;
    m_used += framed;
    if (m_pending.size() >= kFlushBytes) FlushPending();
    return framed;
}

bool KwdDBFile::WriteRecords(long long count, long long length, const void* records, long long stride,
                             long long sourceBytes, long long* offsets) {
    // offsets must hold count entries. The records are read with stride, which may be larger than
    // length.
    if (!IsOk() || count <= 0 || length < 0 || length > kMaxRecordBytes - 15 || !records) return false;
    const long long framed = Framed(length);
    const long long take = sourceBytes < 0 ? length : std::min(length, sourceBytes);
    const long long total = framed * count;
    if (m_used + total > m_capacity) {
        // Records that live in this very file would move with the mapping.
        const char* src = static_cast<const char*>(records);
        // When the source overlaps the mapping, the write is refused rather than copied; the check
        // runs only when a grow is needed.
        if (src + stride * count > m_base && src < m_base + m_capacity) return false;
        if (!Grow(m_used + total - m_capacity)) return false;
    }
    // Reserving all count records in one step makes the call all-or-none.
    if (!m_mapping->Reserve(static_cast<unsigned long long>(m_used), static_cast<unsigned long long>(total)))
        return false;
    if (m_pending.empty()) m_pendingStart = m_used;
    const size_t start = m_pending.size();
    m_pending.resize(start + static_cast<size_t>(total));
    char* out = &m_pending[start];
    const char* src = static_cast<const char*>(records);
    const uint64_t word = static_cast<uint64_t>(framed);
    for (long long i = 0; i < count; ++i, out += framed, src += stride) {
        std::memcpy(out, &word, 8);
        std::memcpy(out + 8, src, static_cast<size_t>(take));
        std::memset(out + 8 + take, 0, static_cast<size_t>(framed - 8 - take));
        offsets[i] = m_used;
        m_used += framed;
    }
    if (m_pending.size() >= kFlushBytes) FlushPending();
    return true;
}

void KwdDBFile::FlushPending() {
    const char* p = m_pending.data();
    size_t left = m_pending.size();
    off_t at = static_cast<off_t>(m_pendingStart);
    while (left > 0) {
        // EINTR is retried, and a partial write continues from where it stopped.
        ssize_t n = pwrite(m_mapping->GetFd(), p, left, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The space is reserved, so the mapping takes the rest without a fault.
            std::memcpy(m_base + at, p, left);
            break;
        }
        p += n;
        at += n;
        left -= static_cast<size_t>(n);
    }
    m_pending.clear();
}

char* KwdDBFile::RecordAt(long long offset, long long* payload) {
    // Offsets must be multiples of 8 and leave room for a size word inside m_used.
    if (!IsOk() || offset < 0 || offset % 8 != 0 || offset + 8 > m_used) return nullptr;
    // Records still pending are not yet in the file, so they are written out before the mapping is
    // read.
    if (!m_pending.empty()) FlushPending();
    uint64_t word;
    std::memcpy(&word, m_base + offset, 8);
    // A size word below 8, not a multiple of 8, or one that runs past m_used marks the record as
    // damaged.
    if (word < 8 || word > static_cast<uint64_t>(kMaxRecordBytes) || word % 8 != 0 ||
        static_cast<long long>(word) > m_used - offset)
        return nullptr;
    if (payload) *payload = static_cast<long long>(word) - 8;
    return m_base + offset + 8;
}

void KwdDBFile::ReleaseResidentPages() {
    // A private mapping would lose what was written through it.
    if (!IsOk() || m_mapping->GetAccess() == FileAccess::Read || m_used <= 0) return;
    const long long page = static_cast<long long>(m_mapping->GetPageSize());
    // Rounded up to whole pages but not past the mapping. With 4096-byte pages and 5000 bytes
    // used, 8192 bytes are released.
    const long long length = std::min(m_capacity, (m_used + page - 1) / page * page);
    if (length > 0) madvise(m_base, static_cast<size_t>(length), MADV_DONTNEED);
}

bool KwdDBFile::Stream::Fill(long long offset, size_t length) {
    // The window reads as far as its size allows, not only length bytes, so later records in file
    // order come from the same read. A short read at the end of the file still succeeds if length
    // bytes arrived.
    if (m_window.size() < std::max(length, m_windowSize)) m_window.resize(std::max(length, m_windowSize));
    size_t got = 0;
    while (got < length) {
        const ssize_t n = pread(m_file.m_mapping->GetFd(), m_window.data() + got, m_window.size() - got,
                                static_cast<off_t>(offset + static_cast<long long>(got)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    m_start = offset;
    m_end = offset + static_cast<long long>(got);
    return got >= length;
}

const char* KwdDBFile::Stream::At(long long offset, long long* payload) {
    KwdDBFile& f = m_file;
    if (!f.IsOk() || offset < 0 || offset % 8 != 0 || offset + 8 > f.m_used) return nullptr;
    // pread sees only what is in the file, so pending records are flushed first.
    if (!f.m_pending.empty()) f.FlushPending();
    if (offset < m_start || offset + 8 > m_end) {
        if (!Fill(offset, 8)) return f.RecordAt(offset, payload);  // the mapping holds what a read cannot give
    }
    uint64_t word;
    std::memcpy(&word, m_window.data() + (offset - m_start), 8);
    if (word < 8 || word > static_cast<uint64_t>(kMaxRecordBytes) || word % 8 != 0 ||
        static_cast<long long>(word) > f.m_used - offset)
        return nullptr;
    // A record larger than the window grows it, and the read is redone starting at the record.
    if (offset + static_cast<long long>(word) > m_end && !Fill(offset, static_cast<size_t>(word)))
        return f.RecordAt(offset, payload);
    if (payload) *payload = static_cast<long long>(word) - 8;
    // Points into m_window, which the next Fill overwrites or reallocates.
    return m_window.data() + (offset - m_start) + 8;
}

long long KwdDBFile::ReadData(KwdDataGetTool& tool, long long* size, long long offset) {
    if (size) *size = 0;
    if (!IsOk()) return 0;
    long long payload = 0;
    char* rec = RecordAt(offset, &payload);
    if (!rec) return -1;
    // A copy survives later reads and grows of the file, while a pointer into the mapping does
    // not.
    if (tool.m_copy) {
        char* buf = tool.CopyBuffer(payload);
        if (!buf) return -1;
        std::memcpy(buf, rec, static_cast<size_t>(payload));
        tool.m_data = buf;
    } else {
        tool.m_data = rec;
    }
    if (size) *size = payload;
    // m_lastSize and m_lastOffset are set only by successful reads.
    m_lastSize = static_cast<unsigned long long>(payload + 8);
    m_lastOffset = static_cast<unsigned long long>(offset);
    return payload + 8;
}

long long KwdDBFile::ReadData(char* buffer, long long* size, long long offset, long long capacity) {
    if (size) *size = 0;
    if (!IsOk()) return 0;
    long long payload = 0;
    char* rec = RecordAt(offset, &payload);
    if (!rec || !buffer) return -1;
    // With capacity left at -1, the caller promises room for the whole payload.
    if (capacity >= 0 && payload > capacity) return -2;
    std::memcpy(buffer, rec, static_cast<size_t>(payload));
    if (size) *size = payload;
    m_lastSize = static_cast<unsigned long long>(payload + 8);
    m_lastOffset = static_cast<unsigned long long>(offset);
    return payload + 8;
}

long long KwdDBFile::ReadData(char** copy, long long* size, long long offset) {
    if (size) *size = 0;
    if (copy) *copy = nullptr;
    if (!IsOk()) return 0;
    long long payload = 0;
    char* rec = RecordAt(offset, &payload);
    if (!rec || !copy) return -1;
    // At least 1 byte is allocated, so an empty payload still returns a block; the caller releases
    // it with free.
    char* block = static_cast<char*>(std::malloc(static_cast<size_t>(std::max<long long>(payload, 1))));
    if (!block) return -1;
    std::memcpy(block, rec, static_cast<size_t>(payload));
    *copy = block;
    if (size) *size = payload;
    m_lastSize = static_cast<unsigned long long>(payload + 8);
    m_lastOffset = static_cast<unsigned long long>(offset);
    return payload + 8;
}

int KwdDBFile::ReplaceData(long long length, const void* record, long long* offset) {
    if (!IsOk()) return 0;
    if (!offset || length < 0) return -1;
    long long payload = 0;
    char* rec = RecordAt(*offset, &payload);
    if (!rec) return -1;
    // A record is rewritten in place only when length equals its stored payload, which is always a
    // multiple of 8. A 16-byte payload is rewritten in place for length 16, while length 13
    // appends a new record.
    if (payload == length) {
        if (record && length > 0) std::memmove(rec, record, static_cast<size_t>(length));
        return 1;
    }
    long long moved = 0;
    if (!WriteData(length, record, &moved)) return 0;
    // The old record's framed size is counted as replaced; its bytes stay in the file.
    m_replacedBytes += static_cast<unsigned long long>(payload + 8);
    *offset = moved;
    return 1;
}

bool KwdDBFile::DeleteData(long long offset) {
    long long payload = 0;
    // Nothing is removed: only the dead-byte count grows, and a damaged offset adds nothing.
    if (RecordAt(offset, &payload)) m_deadBytes += payload + 8;
    return m_deadBytes > kDeadLimit;
}

bool KwdDBFile::InitWrite() {
    if (!IsOk()) return false;
    // All pending records reach the file before write mode starts.
    if (!m_pending.empty()) FlushPending();
    m_writeMode = true;
    return true;
}

void KwdDBFile::FinishWrite() { m_writeMode = false; }
