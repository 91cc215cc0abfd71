#pragma once

#include <filesystem>
#include <string>

namespace gvt::test {

// A fresh empty folder under the system's temporary folder, removed at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    // The folder with a trailing '/', as the game path setting holds it.
    std::string folder() const { return m_path.string() + "/"; }

  private:
    std::filesystem::path m_path;
};

} // namespace gvt::test
