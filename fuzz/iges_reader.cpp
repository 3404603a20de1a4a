// The IGES reader.
#include "fuzz/fuzz_input.h"
#include "nurbs/api/iges_reader.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  nu_init();
  const std::string& path = quillon::fuzz::input_file(data, size, ".igs");
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  nu_ob* result = nullptr;
  Nu_read_iges(file, &result);
  std::fclose(file);
  if (result) nu_delete(&result);
  return 0;
}
