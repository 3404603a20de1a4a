#pragma once
// quillon::test::ScratchFolder: a new empty folder under $TMPDIR (the
// system's temporary folder when it is unset), named `prefix` followed by a
// unique ending, removed with everything in it by the destructor (as long as
// the process itself survives). Needs no test framework, so benchmarks use it
// too. Throws std::filesystem::filesystem_error when no folder can be made.

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace quillon::test {

class ScratchFolder {
public:
  explicit ScratchFolder(const std::string& prefix)
  {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
      throw std::filesystem::filesystem_error("cannot make a scratch folder", base,
                                              std::error_code(errno, std::generic_category()));
    path_ = pattern;
  }
  ~ScratchFolder()
  {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const noexcept { return path_; }
  // A name in the folder.
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

}  // namespace quillon::test
