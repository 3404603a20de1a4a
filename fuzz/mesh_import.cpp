// The mesh import glue: the first byte picks the file type, the rest is the
// file, read through soup, weld and manifold repair (kerfwork::read_mesh).
#include "fuzz/fuzz_input.h"
#include "kerfwork/base/error.h"
#include "kerfwork/mesh/mesh_io.h"

#include <iterator>

namespace {

const char* const suffixes[] = {".stl", ".stla", ".stlb", ".obj", ".off", ".ply", ".om"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size < 1)
    return 0;
  const char* suffix = suffixes[data[0] % std::size(suffixes)];
  const std::string& path = quillon::fuzz::input_file(data + 1, size - 1, suffix);
  kerfwork::mesh_errors_t errors;
  kerfwork::mesh_t mesh;
  try {
    kerfwork::read_mesh(errors, mesh, path, 1e-6, 1e-4);
  } catch (const kerfwork::data_error&) {
    // a refused or non-manifold file: a clean failure
  }
  return 0;
}
