/*
 * Walks one folder, without descending into it, and deletes old leftover files after locking each
 * one; a failure is never reported.
 */
#include "core/base/stalefiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gvt {

void removeStaleFiles(const std::filesystem::path& folder, const std::function<bool(const std::string&)>& ours,
                      std::chrono::seconds age)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                           ec);
    if (ec)
        return;
    const auto now = std::chrono::system_clock::now();
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec)
            return;
        const std::filesystem::path p = it->path();
        if (!ours(p.filename().string()))
            continue;
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open of a FIFO from waiting
        // for a writer.
        const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Still the file that was opened (not replaced meanwhile) when it goes.
        struct stat st{}, nowAt{};
        // With an age of 3600, a file changed 3000 seconds ago stays. LOCK_NB gives up at once on
        // a held lock, and lstat runs only after locking.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec) + age < now &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(p.c_str(), &nowAt) == 0 &&
            nowAt.st_ino == st.st_ino && nowAt.st_dev == st.st_dev)
            ::unlink(p.c_str());
        ::close(fd);
    }
}

} // namespace gvt
