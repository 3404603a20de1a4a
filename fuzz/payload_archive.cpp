// The installer's payload archive: open arbitrary bytes as an archive, list
// what its directory holds, read every entry, unpack everything into a
// folder of this process and take it back, as the installer does with the
// bytes behind its own program file. Whatever the archive says, nothing may
// appear beside the extraction folder (that would be a write outside it).
#include "fuzz/fuzz_input.h"
#include "setup/framework/tpayload.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// A folder made once per process in the process's private folder, holding
// only the extraction folder "t"; removed with the private folder.
struct Sandbox {
  std::filesystem::path root;
  Sandbox()
  {
    const std::filesystem::path folder = quillon::fuzz::private_folder() / "unpack";
    if (::mkdir(folder.c_str(), 0700) == 0) root = folder;
  }
  // Only "t" (or nothing) beside the extraction folder.
  bool confined() const
  {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error))
      if (entry.path().filename() != "t") return false;
    return !error;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string& file = quillon::fuzz::input_file(data, size, ".exe");
  TPayload payload{TStr("mTjUyzQ")};
  if (!payload.open(TStr(file.c_str()))) return 0;
  (void)payload.fileCount();
  (void)payload.groupCount();
  (void)payload.size(TStr(), 1);
  (void)payload.customData();
  std::vector<std::string> files, groups;
  payload.context().files.forEach([&](const std::string& name, const payload_file_t&) { files.push_back(name); });
  payload.context().groups.forEach([&](const std::string& name, const payload_group_t&) { groups.push_back(name); });
  for (const std::string& name : files) {
    TStr key;
    key.setUtf8(name.c_str());
    (void)payload.size(key, 1024);
    (void)payload.readFile(key);
  }
  for (const std::string& name : groups) {
    TStr key;
    key.setUtf8(name.c_str());
    (void)payload.groupFileCount(key);
    (void)payload.size(key, 1);
  }

  static Sandbox sandbox;
  if (sandbox.root.empty()) return 0;
  const std::string target = (sandbox.root / "t").string();
  (void)payload.unpack(TStr(), TStr(target.c_str()));
  if (!sandbox.confined()) __builtin_trap();
  (void)payload.remove(TStr(), TStr());
  if (!sandbox.confined()) __builtin_trap();
  std::error_code ignored;
  std::filesystem::remove_all(target, ignored);
  return 0;
}
