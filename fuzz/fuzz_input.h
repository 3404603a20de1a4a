#pragma once
// The readers take file names, so a fuzz input reaches them through a file:
// input_file(bytes, suffix) writes the bytes to one file per process and
// suffix (in TMPDIR, /tmp when unset), overwritten by every input and
// removed when the process ends, and returns its path.
// scripts/fuzz runs the targets with -close_fd_mask=3, so the readers'
// progress and notes do not drown libFuzzer's own lines.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace quillon::fuzz {

inline const std::string& input_file(const std::uint8_t* data, std::size_t size, const std::string& suffix)
{
  struct files_t {
    std::map<std::string, std::string> paths;
    ~files_t()
    {
      for (const auto& [suffix, path] : paths)
        std::remove(path.c_str());
    }
  };
  static files_t files;
  std::string& path = files.paths[suffix];
  if (path.empty()) {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/quillon-fuzz-" + std::to_string(getpid()) + suffix;
  }
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size)
      std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

}  // namespace quillon::fuzz
