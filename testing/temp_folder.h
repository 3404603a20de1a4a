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

#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon::test {

class TempFolder : public ScratchFolder {
public:
  TempFolder() : ScratchFolder(prefixForRunningTest()) {}

private:
  static std::string prefixForRunningTest()
  {
    std::string name = "quillon-";
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info())
      name += std::string(info->test_suite_name()) + "." + info->name() + "-";
    // Parameterised names hold '/'; long ones are cut to stay a valid name.
    for (char& c : name)
      if (c == '/') c = '_';
    if (name.size() > 120) name.resize(120);
    return name;
  }
};

}  // namespace quillon::test
