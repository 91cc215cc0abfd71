#include "core/exchange/replacementfile.h"

#include "core/base/runtimeerror.h"
#include "core/base/stalefiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gvt {

namespace {

ReplacementFile::WriteCall g_write = ::write;

// A temporary file younger than this may be one another run has just
// created and not yet locked.
constexpr auto StaleAfter = std::chrono::seconds(10);

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// ".GVT-<name>.<16 hex digits>.tmp", as the constructor names them.
bool isOurTemporaryName(const std::string& name)
{
    constexpr std::size_t tail = 1 + 16 + 4; // ".<hex>.tmp"
    if (name.size() <= 5 + tail || name.compare(0, 5, ".GVT-") != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0 || name[name.size() - tail] != '.')
        return false;
    for (std::size_t i = name.size() - tail + 1; i < name.size() - 4; ++i)
        if (!isHex(name[i]))
            return false;
    return true;
}

void syncFolder(const std::filesystem::path& folder)
{
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

void ReplacementFile::setWriteCallForTesting(WriteCall call)
{
    g_write = call ? call : ::write;
}

ReplacementFile::ReplacementFile(std::filesystem::path target, FileAccess access) : m_target(std::move(target))
{
    std::random_device rd;
    std::mt19937_64 gen(rd());
    const std::filesystem::path folder = m_target.parent_path();
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0644;
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(gen()));
        std::filesystem::path p = folder / ("." + m_target.filename().string() + "." + suffix + ".tmp");
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            // Held until the file is in place: a locked temporary file is at work.
            ::flock(fd, LOCK_EX | LOCK_NB);
            m_fd = fd;
            m_temp = std::move(p);
            return;
        }
        error = errno;
        if (error != EEXIST)
            break;
    }
    fail(error == ENOENT || error == ENOTDIR ? rterr::PathNotFound : rterr::PathFileAccess, error);
}

ReplacementFile::~ReplacementFile()
{
    if (!m_done)
        discard();
}

void ReplacementFile::fail(int number, int error) const
{
    throw RuntimeError(number, m_target.string() + ": " + systemReason(error));
}

void ReplacementFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = g_write(m_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(rterr::DeviceIo, n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void ReplacementFile::flush()
{
    // The file that goes keeps who may read it: its mode and, where the
    // system lets us, its owner.
    struct stat old{};
    if (::lstat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        struct stat mine{};
        if (::fstat(m_fd, &mine) == 0 && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
            ::fchown(m_fd, old.st_uid, old.st_gid) != 0)
            (void)!::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);
        if (::fchmod(m_fd, old.st_mode & 07777) != 0)
            fail(rterr::PathFileAccess, errno);
    }
    if (::fsync(m_fd) != 0)
        fail(rterr::DeviceIo, errno);
}

void ReplacementFile::putInPlace()
{
    // A read-only old file is replaced as well: the rename needs only the folder.
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
        fail(rterr::PathFileAccess, errno);
    m_done = true;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(rterr::DeviceIo, errno);
}

void ReplacementFile::commit()
{
    flush();
    putInPlace();
    syncFolder(m_target.parent_path());
}

void ReplacementFile::commitAll(const std::vector<ReplacementFile*>& files)
{
    for (ReplacementFile* f : files)
        f->flush();
    // The renames are made durable together: each folder they touch is
    // synced once, after the last of them (after a failed one too, for
    // those made before it).
    std::vector<std::filesystem::path> folders;
    for (ReplacementFile* f : files) {
        std::filesystem::path folder = f->m_target.parent_path();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    try {
        for (ReplacementFile* f : files)
            f->putInPlace();
    } catch (...) {
        for (const auto& folder : folders)
            syncFolder(folder);
        throw;
    }
    for (const auto& folder : folders)
        syncFolder(folder);
}

void ReplacementFile::discard()
{
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_done = true;
}

void ReplacementFile::removeStale(const std::filesystem::path& folder)
{
    removeStaleFiles(folder, isOurTemporaryName, StaleAfter);
}

} // namespace gvt
