// Writing one million facets as text: the exports' OBJ writer (vertices,
// normals and faces "I//I", as the slices export writes its parts) and
// ASCII STL writer, beside OpenMesh's own OBJ and STL writers on the same
// triangles (vertex normals for OBJ, 7 significant digits asked of both).
// A torus of 1000 x 500 quads split in two (500,000 vertices); each run
// writes a file in the temporary folder, and reports MB/s (bytes_per_second)
// and facets per second.

#include "bench/docmodel/compact_torus.h"
#include "docmodel/alg/export_files.h"
#include "docmodel/alg/mesh_bridge.h"
#include "docmodel/alg/obj_writer.h"
#include "docmodel/alg/stl_writer.h"
#include "platform/geomkit/compact_mesh.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <unistd.h>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

const zeGeom::CompactMesh& torus()
{
  static const ze::Reference<zeGeom::CompactMesh> mesh = bench::compact_torus();
  return *mesh;
}

kerfwork::mesh_t& engineTorus()
{
  static const kerfwork::mesh_ptr mesh = [] {
    kerfwork::mesh_ptr m = voDMA::compactMeshToOpenMesh(torus());
    m->request_vertex_normals();
    const zeGeom::NormalFlt* n = torus().getNormals();
    for (auto v : m->vertices()) {
      const zeGeom::NormalFlt& k = n[v.idx()];
      m->set_normal(v, kerfwork::mesh_t::Normal(k.x, k.y, k.z));
    }
    return m;
  }();
  return *mesh;
}

// A file in the temporary folder, removed afterwards.
class BenchFile {
public:
  explicit BenchFile(const char* extension)
      : path_(fs::temp_directory_path() / ("quillon-export-bench-" + std::to_string(::getpid()) + extension))
  {
  }
  ~BenchFile()
  {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

template <class Write>
void measure(benchmark::State& state, const char* extension, Write write)
{
  const BenchFile file(extension);
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    if (!write(file.path())) throw std::runtime_error("cannot write " + file.path().string());
    bytes += fs::file_size(file.path());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * torus().numTriangles());
}

void obj_export_writer(benchmark::State& state)
{
  torus();
  measure(state, ".obj", [](const fs::path& path) {
    voDMA::ExportTextFile out;
    if (!out.open(path.string().c_str())) return false;
    voDMA::ObjWriter(out).writeMesh(torus(), "torus");
    return out.close();
  });
}

void obj_openmesh_writer(benchmark::State& state)
{
  engineTorus();
  measure(state, ".obj", [](const fs::path& path) {
    return OpenMesh::IO::write_mesh(engineTorus(), path.string(), OpenMesh::IO::Options::VertexNormal, 7);
  });
}

void stl_export_writer(benchmark::State& state)
{
  torus();
  measure(state, ".stl", [](const fs::path& path) {
    voDMA::ExportTextFile out;
    if (!out.open(path.string().c_str())) return false;
    voDMA::StlWriter writer(out);
    writer.beginSolid("torus");
    writer.writeFacets(torus());
    writer.endSolid();
    return out.close();
  });
}

void stl_openmesh_writer(benchmark::State& state)
{
  engineTorus();
  measure(state, ".stl", [](const fs::path& path) {
    return OpenMesh::IO::write_mesh(engineTorus(), path.string(), OpenMesh::IO::Options::Default, 7);
  });
}

BENCHMARK(obj_export_writer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(obj_openmesh_writer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(stl_export_writer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(stl_openmesh_writer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
