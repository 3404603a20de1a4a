#pragma once
// quillon::test::TempFolder: a test's own folder for the files it writes.
//
// The constructor makes a new empty folder under $TMPDIR (the system's
// temporary folder when it is unset), named after the running test and made
// unique, so tests that run side by side never share one. The destructor
// removes it with everything in it, so a test leaves nothing behind whether
// it passes or fails (as long as the process itself survives), run by ctest
// or directly. Throws std::filesystem::filesystem_error when no folder can be
// made. Keep one as a fixture member or a local of the test.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace quillon::test {

class TempFolder {
public:
  TempFolder()
  {
    std::string name = "quillon-";
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info())
      name += std::string(info->test_suite_name()) + "." + info->name() + "-";
    // Parameterised names hold '/'; long ones are cut to stay a valid name.
    for (char& c : name)
      if (c == '/') c = '_';
    if (name.size() > 120) name.resize(120);
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / (name + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
      throw std::filesystem::filesystem_error("cannot make a test folder", base,
                                              std::error_code(errno, std::generic_category()));
    path_ = pattern;
  }
  ~TempFolder()
  {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const noexcept { return path_; }
  // A name in the folder.
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

}  // namespace quillon::test
