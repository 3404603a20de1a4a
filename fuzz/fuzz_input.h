#pragma once
// The readers take file names, so a fuzz input reaches them through a file.
//
// private_folder(): the process's own folder for everything a target writes,
// made when first asked: mode 0700 whatever the umask, owned by the running
// user, in $TMPDIR or else /tmp, whichever first gives a folder that passes
// the trusted-path rule (platform/winapi/trusted_path.h) as a folder whose
// files are used; removed with all in it when the process ends. The
// installer's readers refuse a file in a folder other users may write to (a
// file straight in /tmp among them), so an input written anywhere else
// would reach none of their code. A process that can make no such folder
// traps on its first input: a target that reads nothing must not look clean.
//
// input_file(bytes, suffix) writes the bytes to one file per suffix in that
// folder, overwritten by every input, and returns its path.
//
// scripts/fuzz runs the targets with -close_fd_mask=3, so the readers'
// progress and notes do not drown libFuzzer's own lines.

#include "platform/winapi/trusted_path.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace quillon::fuzz {

namespace fuzz_input_detail {

// A new folder "quillon-fuzz-XXXXXX" in `base`, given mode 0700 and checked
// by the rule; empty (nothing left behind) when it cannot be made or fails.
inline std::filesystem::path makeCheckedFolder(const std::string& base)
{
  std::string pattern = base + "/quillon-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  if (::chmod(pattern.c_str(), 0700) == 0 && winapi::openTrustedFolder(pattern)) return pattern;
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return {};
}

struct PrivateFolder {
  std::filesystem::path path;
  PrivateFolder()
  {
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir && *tmpdir) path = makeCheckedFolder(std::filesystem::absolute(tmpdir).string());
    if (path.empty()) path = makeCheckedFolder("/tmp");
  }
  ~PrivateFolder()
  {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace fuzz_input_detail

inline const std::filesystem::path& private_folder()
{
  static const fuzz_input_detail::PrivateFolder folder;
  if (folder.path.empty()) __builtin_trap();
  return folder.path;
}

inline const std::string& input_file(const std::uint8_t* data, std::size_t size, const std::string& suffix)
{
  static std::map<std::string, std::string> paths;
  std::string& path = paths[suffix];
  if (path.empty()) path = (private_folder() / ("input" + suffix)).string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size)
      std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

}  // namespace quillon::fuzz
