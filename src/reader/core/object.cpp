// KwdSubsys: construction, names, decode buffer and the stage timers.
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/config.h"
#include "store/entity_store.h"
#include "store/input_files.h"
#include "util/initial_temp_file.h"
#include "util/line_file.h"

namespace kwdreader {

// Accumulated tick counts for each reading stage; each Get_ function below turns one into
// milliseconds.
double time_read1line = 0;
double time_decodecard = 0;
double time_createnewkwd = 0;
double time_setfieldoffset = 0;
double time_readnode = 0;
double time_readelement = 0;
double time_readpart = 0;
double time_saveudef = 0;
double time_getparadata = 0;

namespace {

// Tick and clock readings taken together by ResetTickCalibration, so later elapsed values of both
// clocks start from the same moment.
double g_tickBase = 0;
double g_clockBase = 0;

double ClockMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Must be taken before TicksToMs can measure a ratio; ResetTimeConsuming also calls it so a new
// timing round calibrates afresh.
void ResetTickCalibration() {
    g_tickBase = Ticks();
    g_clockBase = ClockMs();
}

// Scales ticks by the milliseconds per tick seen since calibration: if 2 ms and 5e6 ticks have
// passed, 1e6 ticks convert to 1e6 × 2 / 5e6 = 0.4 ms.
double TicksToMs(double ticks) {
#if defined(__x86_64__) || defined(_M_X64)
    // Calibrates lazily on the first call; a clock base of exactly 0 would also trigger
    // recalibration.
    if (g_clockBase == 0) ResetTickCalibration();
    // At least a millisecond of both clocks gives a fair ratio.
    double ms = ClockMs() - g_clockBase;
    while (ms < 1.0) ms = ClockMs() - g_clockBase;
    const double elapsed = Ticks() - g_tickBase;
    // A tick count that has not advanced gives 0 rather than a division by zero.
    return elapsed > 0 ? ticks * ms / elapsed : 0.0;
#else
    // On other targets a fixed scale of 1e6 ticks per millisecond is used.
    return ticks / 1e6;
#endif
}

}  // namespace kwdreader

using namespace kwdreader;

// Zeroes all nine stage counters and recalibrates; the return value is always 0.0.
double ResetTimeConsuming() {
    time_read1line = time_decodecard = time_createnewkwd = time_setfieldoffset = 0;
    time_readnode = time_readelement = time_readpart = time_saveudef = time_getparadata = 0;
    ResetTickCalibration();
    return 0.0;
}
double Get_time_read1line() { return TicksToMs(time_read1line); }
double Get_time_decodecard() { return TicksToMs(time_decodecard); }
double Get_time_createnewkwd() { return TicksToMs(time_createnewkwd); }
double Get_time_setfieldoffset() { return TicksToMs(time_setfieldoffset); }
double Get_time_readnode() { return TicksToMs(time_readnode); }
double Get_time_readelement() { return TicksToMs(time_readelement); }
double Get_time_readpart() { return TicksToMs(time_readpart); }
double Get_time_saveudef() { return TicksToMs(time_saveudef); }
double Get_time_getparadata() { return TicksToMs(time_getparadata); }

// The delegated constructor builds its own record with no file, so its id and parent id are
// overwritten here afterwards.
KwdSubsys::KwdSubsys(const ReadContext& context, int id, int parentId) : KwdSubsys(context, nullptr) {
    m_id = id;
    m_parentId = parentId;
}

// m_file refers to the caller's record, which must outlive this object.
KwdSubsys::KwdSubsys(const ReadContext& context, InputFile& file) : KwdSubsys(context, &file) {}

// m_file binds to the caller's record or to m_ownRecord, so m_ownRecord must be declared ahead of
// m_file in the class for this initializer to see it.
KwdSubsys::KwdSubsys(const ReadContext& context, InputFile* file)
    : m_context(context),
      m_ownRecord(file ? nullptr : new InputFile),
      m_file(file ? *file : *m_ownRecord),
      m_id(m_file.id),
      m_parentId(m_file.parentId),
      m_outputFile(m_file.outputFile),
      m_iniTmpFile(m_file.initialStateFile),
      m_inputName(m_file.inputName),
      m_outputName(m_file.outputName),
      m_tempOutputName(m_file.tempOutputName),
      m_kwdLine(kLineBufSize + 1, '\0'),
      m_line(kLineBufSize + 2, '\0'),
      m_idOffsets(m_file.idOffsets),
      m_longByInclude(m_file.longByInclude),
      m_empty(m_file.empty),
      m_modified(m_file.modified) {
    // One zeroed offset per kind, replacing whatever the record held.
    m_idOffsets.assign(kKindTableSize, 0);
    // Without a config instance the defaults of these two members are kept.
    if (KwdConfig* config = KwdConfig::m_pInstance) {
        m_blankAsDefault = config->GetBlankAsDef();
        m_checkRealNumbers = config->GetCheckRealNumber() != 0;
    }
    // A failed allocation here is only printed; construction still completes with zero decode
    // capacity.
    GetKeywordLoadMem();
}

// Returns the store's result and copies read.size into *size, which must be non-null.
int KwdSubsys::FetchAt(long long index, int kind, RecordRead read, long long* size) const {
    const int got = Store().Fetch(index, kind, read);
    *size = read.size;
    return got;
}

int KwdSubsys::FetchById(long long id, int kind, RecordRead read, long long* size) const {
    const int got = Store().FetchById(id, kind, read);
    *size = read.size;
    return got;
}

KwdSubsys::~KwdSubsys() {
    CloseEncryptedFile();
    // The decode buffer comes from calloc or realloc, so it is released with free.
    std::free(m_kwdDecodeMem);
}

const std::string& KwdSubsys::GetCanonicalFn() { return m_file.CanonicalName(); }

void KwdSubsys::ResetOutFn() {
    m_outputName.clear();
    m_tempOutputName.clear();
}

// A null name leaves the output name unchanged, whereas SetOutTempFn clears the temp name on null.
void KwdSubsys::SetOutFn(const char* name) {
    if (name) m_outputName = name;
}

void KwdSubsys::SetOutTempFn(const char* name) { m_tempOutputName = name ? name : ""; }

void KwdSubsys::SetOutputKwdFile(KwdInputFile* file) {
    // Passing the pointer already held leaves ownership untouched instead of resetting the holder
    // to the object it already owns.
    if (file != m_outputFile.get()) m_outputFile.reset(file);
}

void KwdSubsys::SetIniTmpFile(IniTmpFile* file) { m_iniTmpFile.reset(file); }

// Derives the output name from the input name: mode 1 puts the mark at the start of the last path
// part ("d/m.k" with "x_" gives "d/x_m.k"); any other mode puts it before the last dot
// ("d/mx_.k"), or at the end when there is no dot; a null mark changes nothing.
void KwdSubsys::ApplyFileMarkToSubsystem(const char* mark, int mode) {
    if (!mark) return;
    std::string name = m_inputName;
    if (mode == 1) {
        const size_t slash = name.rfind('/');
        const size_t at = slash == std::string::npos ? 0 : slash + 1;
        name.insert(at, mark);
    } else {
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos)
            name += mark;
        else
            name.insert(dot, mark);
    }
    m_outputName = name;
}

// Returns true when the buffer already exists or the first zeroed allocation of kDecodeSlots slots
// succeeds; on failure the capacity is set to 0.
bool KwdSubsys::GetKeywordLoadMem() {
    if (m_kwdDecodeMem) return true;
    m_kwdDecodeMem = static_cast<long long*>(std::calloc(kDecodeSlots, sizeof(long long)));
    if (!m_kwdDecodeMem) {
        std::cout << "Decode memory for m_kwdDecodeMem failed, subsystem id: " << m_id << std::endl;
        m_decodeCapacity = 0;
        return false;
    }
    m_decodeCapacity = kDecodeSlots;
    return true;
}

// Returns true only when the buffer was just allocated or grown; false means nothing changed,
// either because it is already large enough or because growth was refused.
bool KwdSubsys::CheckKwdLoadMem(long long need) {
    if (!m_kwdDecodeMem) {
        const bool ok = GetKeywordLoadMem();
        // When the buffer was missing, the result is that of the first allocation even if the
        // follow-up growth fails.
        if (ok && need > m_decodeCapacity) CheckKwdLoadMem(need);
        return ok;
    }
    if (need <= m_decodeCapacity) return false;
    // Counts from the deck size this buffer; a request that cannot be met is
    // refused and the buffer left as it was.
    const long long newCapacity = need + m_decodeCapacity;
    // The limit is 2^40 bytes in all, i.e. 2^37 slots; a negative need is refused too.
    if (need < 0 || newCapacity > (1LL << 40) / static_cast<long long>(sizeof(long long))) return false;
    void* grown = std::realloc(m_kwdDecodeMem, static_cast<size_t>(newCapacity) * sizeof(long long));
    if (!grown) return false;
    m_kwdDecodeMem = static_cast<long long*>(grown);
    // The added slots are zeroed so the whole buffer stays zero-filled as calloc left it.
    std::memset(m_kwdDecodeMem + m_decodeCapacity, 0,
                static_cast<size_t>(newCapacity - m_decodeCapacity) * sizeof(long long));
    m_decodeCapacity = newCapacity;
    return true;
}

// Caches the id slot for the kind alongside it, so both always change together.
void KwdSubsys::SetKindRead(int kind) {
    m_kindRead = kind;
    m_idSlot = KwdUtility::GetKindIdlocValue(kind, 1);
}
