#pragma once
// Fixture of the resource-script tests: scripts written into the test's own
// folder, and the scripts kept under tests/data.

#include "platform/reskit/resource_loader.h"
#include "testing/source_tree.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace scripttest {

// A script kept under tests/data.
inline voRES::Path scriptData(const std::string& name)
{
  return voRES::Path(quillon::test::sourceDir() / "platform/reskit/tests/data" / name);
}

class ScriptFolder : public testing::Test {
protected:
  voRES::Path write(const std::string& name, const std::string& text)
  {
    std::ofstream(folder / name, std::ios::binary) << text;
    return voRES::Path(folder).file(name);
  }

  quillon::test::TempFolder temp;
  const std::filesystem::path& folder = temp.path();
};

}  // namespace scripttest
