#pragma once
// Fixtures of the key/resource cache tests: a private scratch folder, and key
// data and resources that record what the cache does to them.

#include "testing/temp_folder.h"
#include "testing/cache_test_keys.h"

#include <filesystem>
#include <vector>

namespace cachetest {

// A new empty folder, removed with its content at the end, and the files in it.
class TempFolder : public quillon::test::TempFolder {
public:
  std::vector<std::filesystem::path> files() const
  {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(path())) found.push_back(entry.path());
    return found;
  }
};

}  // namespace cachetest
