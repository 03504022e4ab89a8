// KwdSubsys: encrypted blocks ("BEGIN PGP MESSAGE" ... "END PGP MESSAGE"),
// carried through unread. Each block is copied to a file of the model's own
// in CVDATA and stored as one entity of kind 906 that names the file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reader/core/internal.h"
#include "reader/core/subsys.h"
#include "schema/kinds.h"
#include "store/deck_format.h"
#include "store/log.h"

using namespace kwdreader;

namespace {

constexpr int kEncryptedKind = kind::PgpData;

bool WriteAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

void KwdSubsys::BeginEncryptedBlock(const char* line, bool store) {
    CloseEncryptedFile();
    m_inEncryptedBlock = true;
    if (!store) return;
    const long long id = NextFreeId(kEncryptedKind);
    const std::string base = Format("PGP%lld_Subsys%d_", id, m_id);
    char* path = KwdUtility::CreateTempFile1(DeckFmt().GetCurPath(), base.c_str(), nullptr);
    if (!path) return;
    const int fd = ::open(path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlink(path);
        std::free(path);
        return;
    }
    m_encryptedFd = fd;
    GetLog().AddOwnTempFile(path);

    // Record: two zero slots, then the path with its NUL.
    const size_t len = std::strlen(path);
    const long long bytes = static_cast<long long>(len / 8) * 8 + 24;
    std::vector<long long> record(static_cast<size_t>(bytes / 8), 0);
    std::memcpy(&record[2], path, len + 1);
    std::free(path);

    FlushRun();
    SavePreComment();
    if (StoreChecked(id, kEncryptedKind, bytes, record.data()) > 0) SaveCommentsToDatabase(kEncryptedKind, id);
    AddEncryptedLine(line);
}

void KwdSubsys::AddEncryptedLine(const char* line) {
    if (m_encryptedFd < 0) return;
    std::string& text = WorkText(std::strlen(line) + 1);
    text.assign(line);
    text += '\n';
    if (!WriteAll(m_encryptedFd, text.data(), text.size())) CloseEncryptedFile();
}

void KwdSubsys::EndEncryptedBlock(const char* /*line*/) {
    CloseEncryptedFile();
    m_encryptedBlockRead = true;
}

void KwdSubsys::CloseEncryptedFile() {
    if (m_encryptedFd >= 0) ::close(m_encryptedFd);
    m_encryptedFd = -1;
    m_inEncryptedBlock = false;
}
