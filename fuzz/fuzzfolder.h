#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace gvt::fuzz {

// A folder of this process for the files an input is written to; in memory
// where the system offers it, so that the many small writes stay cheap.
inline const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        if (const char* tmp = std::getenv("GVT_FUZZ_TMP"); tmp && *tmp)
            base = tmp;
        std::string pattern = base + "/gvt-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        const std::filesystem::path made = pattern;
        // The folder goes when the fuzzer ends normally.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchFolder(), ec);
        });
        return made;
    }();
    return folder;
}

inline void writeBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace gvt::fuzz
