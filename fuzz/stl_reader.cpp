// The engine's STL reader, ASCII and binary (chosen from the bytes).
#include "fuzz/fuzz_input.h"
#include "kerfwork/base/error.h"
#include "kerfwork/mesh/stl_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string& path = quillon::fuzz::input_file(data, size, ".stl");
  std::string error;
  try {
    kerfwork::read_stl(path, true, &error);
  } catch (const kerfwork::data_error&) {
    // an empty file: a clean refusal
  }
  return 0;
}
