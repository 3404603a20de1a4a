// The resource loader: a resource script run in the loader's sandboxed Lua
// state, as FabDMD.lua and FabDMG.lua are. The script runs twice in one
// loader, since the loader keeps its state between scripts: the second run
// starts from whatever the first left (globals, coroutines, a spent budget,
// a full memory).
#include "fuzz/fuzz_input.h"
#include "platform/reskit/resource_loader.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string& path = quillon::fuzz::input_file(data, size, ".lua");
  voRES::Loader loader{std::filesystem::path()};
  loader.parseLuaFile(voRES::Path(path));
  loader.parseLuaFile(voRES::Path(path));
  return 0;
}
