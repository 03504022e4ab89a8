// KwdOutput: the written-flag array (which entities this write has written) and
// the selection array of selective output.
//
// Entities of kind k occupy the words m_kindStart[k] + 1 .. m_kindStart[k] +
// count(k), counts taken from the model when the writer is made; entities added
// to the model later have no word and answer "not written".
#include "schema/kind_classes.h"
#include "writer/core/output.h"

namespace {
constexpr int kFlagKinds = kLastKind + 1;  // kinds 0..kLastKind
}

void KwdOutput::InitKwdOutFlagArray() {
    m_kindStart.assign(kFlagKinds + 1, 0);
    long long next = kFlagKinds;
    for (int k = 0; k < kFlagKinds; ++k) {
        m_kindStart[k] = next;
        long long n = (k > 0) ? m_ctx.store.LastCount(k, nullptr) : 0;
        if (n > 0) next += n;
    }
    m_kindStart[kFlagKinds] = next;
    m_written.assign(static_cast<size_t>(next + 1), 0);
    m_writtenSinceMark.clear();
}

void KwdOutput::ClearOutputFlagArray() {
    m_written.clear();
    m_kindStart.clear();
}

namespace {
// Word of entity `index` of `kind`, or -1 outside the array.
long long FlagWord(const std::vector<long long>& start, size_t size, int kind, long long index) {
    if (kind < 0 || kind >= static_cast<int>(start.size()) - 1 || index < 1) return -1;
    long long w = start[kind] + index;
    if (w > start[kind + 1] || w >= static_cast<long long>(size)) return -1;
    return w;
}
}  // namespace

void KwdOutput::AddWroteKwdID(int kind, long long index) {
    long long w = FlagWord(m_kindStart, m_written.size(), kind, index);
    if (w < 0 || m_written[w]) return;
    m_written[w] = 1;
    if (m_entityDepth > 0) m_writtenSinceMark.emplace_back(kind, index);
}

bool KwdOutput::IsKwdWrote(int kind, long long index) const {
    long long w = FlagWord(m_kindStart, m_written.size(), kind, index);
    return w >= 0 && m_written[w] != 0;
}

bool KwdOutput::CheckOneLinkOutput(long long index, int kind) const {
    if (m_selected.empty()) return true;
    long long w = FlagWord(m_kindStart, m_selected.size(), kind, index);
    return w >= 0 && m_selected[w] != 0;
}

void KwdOutput::OutputProcess_AddToCheckPartArry(long long index, int kind) {
    if (m_selected.empty() || !CheckOneLinkOutput(m_curIndex, m_curKind)) return;
    long long w = FlagWord(m_kindStart, m_selected.size(), kind, index);
    if (w >= 0) m_selected[w] = 1;
}

bool KwdOutput::OutputProcess_CheckInitialInTmpFile(int kind, long long id) const {
    if (m_ctx.format.GetOutputProcess() != 1 || m_selected.empty()) return true;
    int elementKind;
    switch (kind) {
        case kind::InitialStrain:
        case kind::InitialStressShell:
            elementKind = kind::ShellElem;
            break;
        case kind::InitialStressSolid:
            elementKind = kind::SolidElem;
            break;
        case kind::InitialStressTshell:
            elementKind = kind::TshellElem;
            break;
        case kind::InitialStressBeam:
            elementKind = kind::BeamElem;
            break;
        default:
            return false;
    }
    if (id <= 0) return false;
    long long index = m_ctx.store.ExternToIntern(id, elementKind);
    return index > 0 && CheckOneLinkOutput(index, elementKind);
}
