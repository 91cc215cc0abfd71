#include "core/exchange/replacementfile.h"

#include "core/base/runtimeerror.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace gvt {

namespace {

// Run-time error numbers of file access.
constexpr int DeviceIoError = 57;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;

} // namespace

ReplacementFile::ReplacementFile(std::filesystem::path target) : m_target(std::move(target))
{
    std::random_device rd;
    std::mt19937_64 gen(rd());
    const std::filesystem::path folder = m_target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(gen()));
        std::filesystem::path p = folder / ("." + m_target.filename().string() + "." + suffix + ".tmp");
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = std::move(p);
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw RuntimeError(errno == ENOENT || errno == ENOTDIR ? PathNotFound : PathFileAccessError);
}

ReplacementFile::~ReplacementFile()
{
    if (!m_done)
        discard();
}

void ReplacementFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw RuntimeError(DeviceIoError);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void ReplacementFile::closeHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void ReplacementFile::commit()
{
    if (m_fd < 0)
        m_fd = ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0 || ::fsync(m_fd) != 0)
        throw RuntimeError(DeviceIoError);
    closeHandle();
    // A read-only old file is replaced as well: the rename needs only the folder.
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
        throw RuntimeError(PathFileAccessError);
    m_done = true;
    const int dir = ::open(m_target.parent_path().empty() ? "." : m_target.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void ReplacementFile::discard()
{
    closeHandle();
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
    m_done = true;
}

} // namespace gvt
