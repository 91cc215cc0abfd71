#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gvt::test {

// A fresh folder under the system's temporary folder, removed with all it
// holds (read-only parts too) when the test ends.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    // The folder with a trailing '/', as the game path setting holds it.
    std::string folder() const { return m_path.string() + "/"; }

  private:
    std::filesystem::path m_path;
};

std::string readFile(const std::filesystem::path& path);
// The names of what a folder holds, sorted.
std::vector<std::string> fileNames(const std::filesystem::path& dir);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace gvt::test
