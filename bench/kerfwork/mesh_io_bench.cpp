// Reading a binary STL of one million triangles (a torus, written by this
// benchmark into a temporary folder): the engine's reader alone, the engine's
// full read_mesh (read, weld, make manifold, convert), and OpenMesh's own STL
// reader (which merges equal corners as it reads) into the same mesh type.
// Each reports its time and, as the counter peak_heap_MB, the largest amount
// of heap it held at once beyond what was held before it started.

#include "bench/heap_peak.h"
#include "bench/kerfwork/bench_torus.h"
#include "kerfwork/mesh/mesh_io.h"
#include "kerfwork/mesh/stl_io.h"

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <fcntl.h>
#include <unistd.h>

namespace {

using kerfwork::triangle_t;
using kerfwork::vec_t;

// The torus (radii 3 and 1) of 2 * 1000 * 500 triangles as a binary STL file.
const std::string& torus_file()
{
  static const std::string name = [] {
    const auto folder = std::filesystem::temp_directory_path() / ("kerfwork-mesh-io-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<triangle_t> tris = kerfwork::bench::torus_triangles();
    const std::string file = (folder / "torus.stl").string();
    kerfwork::write_stl(file, tris, true);
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(torus_file()).parent_path()); });
    return file;
  }();
  return name;
}

template <typename Read>
void run_with_peak(benchmark::State& state, Read read)
{
  const std::string& file = torus_file();
  std::size_t peak = 0;
  for (auto _ : state)
    peak = std::max(peak, bench::heap_peak_since([&] { read(file); }));
  state.counters["peak_heap_MB"] = double(peak) / (1 << 20);
  state.counters["triangles"] = 1e6;
}

void kerfwork_read_stl(benchmark::State& state)
{
  run_with_peak(state, [](const std::string& file) {
    const kerfwork::solids_t solids = kerfwork::read_stl(file, false);
    benchmark::DoNotOptimize(solids[0]->size());
  });
}

void kerfwork_read_mesh_weld(benchmark::State& state)
{
  run_with_peak(state, [](const std::string& file) {
    kerfwork::mesh_errors_t errors;
    kerfwork::mesh_t mesh;
    // read_mesh reports its progress; keep it out of the benchmark table.
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    kerfwork::read_mesh(errors, mesh, file, 1e-8, 1e-4);
    std::fflush(stdout);
    dup2(saved, 1);
    close(null);
    close(saved);
    if (mesh.n_vertices() != 500000 || !errors.empty())
      throw std::runtime_error("weld went wrong");
    benchmark::DoNotOptimize(mesh.n_faces());
  });
}

void openmesh_read_stl(benchmark::State& state)
{
  run_with_peak(state, [](const std::string& file) {
    kerfwork::mesh_t mesh;
    OpenMesh::IO::Options options = OpenMesh::IO::Options::Binary;
    if (!OpenMesh::IO::read_mesh(mesh, file, options) || mesh.n_vertices() != 500000)
      throw std::runtime_error("OpenMesh read went wrong");
    benchmark::DoNotOptimize(mesh.n_faces());
  });
}

BENCHMARK(kerfwork_read_stl)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(kerfwork_read_mesh_weld)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(openmesh_read_stl)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
