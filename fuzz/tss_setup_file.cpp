// The built-in tessellation's set-up file reader.
#include "fuzz/fuzz_input.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/startup.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // Runs for each input, ahead of the other nu_ calls.
  nu_init();
  const std::string& path = quillon::fuzz::input_file(data, size, ".setup");
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  // Fetched only once the file is open, so the early return above has no set-up to hand back.
  nu_tss_setup* setup = nu_tss_fetch_setup();
  nu_tss_read_setup(file, setup);
  std::fclose(file);
  nu_tss_return_setup(&setup);
  return 0;
}
