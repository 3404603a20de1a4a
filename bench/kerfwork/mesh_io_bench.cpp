// Reading a binary STL of one million triangles (a torus, written by this
// benchmark into a temporary folder): the engine's reader alone, the engine's
// full read_mesh (read, weld, make manifold, convert), and OpenMesh's own STL
// reader (which merges equal corners as it reads) into the same mesh type.
// Each reports its time and, as the counter peak_heap_MB, the largest amount
// of heap it held at once beyond what was held before it started.

#include "bench/kerfwork/bench_torus.h"
#include "kerfwork/mesh/mesh_io.h"
#include "kerfwork/mesh/stl_io.h"

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <numbers>
#include <fcntl.h>
#include <unistd.h>

// --- heap accounting for the peak-memory counter ------------------------------------

namespace {
std::atomic<std::size_t> heap_now{0}, heap_peak{0};

void note_alloc(void* p)
{
  if (!p)
    return;
  const std::size_t now = heap_now.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  std::size_t peak = heap_peak.load(std::memory_order_relaxed);
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
}  // namespace

void* operator new(std::size_t n)
{
  void* p = std::malloc(n ? n : 1);
  if (!p)
    throw std::bad_alloc();
  note_alloc(p);
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept
{
  if (p)
    heap_now.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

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
  for (auto _ : state) {
    const std::size_t before = heap_now.load();
    heap_peak.store(before);
    read(file);
    peak = std::max(peak, heap_peak.load() - before);
  }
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
