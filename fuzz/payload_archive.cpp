// The installer's payload archive: open arbitrary bytes as an archive, list
// what its directory holds and read every entry, as the installer does with
// the bytes behind its own program file.
#include "fuzz/fuzz_input.h"
#include "setup/framework/tpayload.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
  return 0;
}
