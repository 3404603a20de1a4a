// The resource-script loader: a property-list script (Lua run in the
// sandbox, its table turned into property-list items).
#include "fuzz/fuzz_input.h"
#include "platform/reskit/plist_script.h"
#include "platform/reskit/resource_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string& path = quillon::fuzz::input_file(data, size, ".lua");
  std::string error;
  voRES::readPListProperties(voRES::Path(path), &error);
  return 0;
}
