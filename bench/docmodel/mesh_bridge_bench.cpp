// The mesh bridge on a torus of one million triangles (1000 x 500 quads,
// 500,000 vertices, with normals): CompactMesh to the engine mesh, and the
// engine mesh back to a CompactMesh (triangle strips included). Each reports
// its time and, as the counter peak_heap_MB, the largest amount of heap it
// held at once beyond what was held before it started (the result included).

#include "bench/docmodel/compact_torus.h"
#include "bench/heap_peak.h"
#include "docmodel/alg/mesh_bridge.h"
#include "platform/geomkit/compact_mesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

namespace {

const zeGeom::CompactMesh& torus()
{
  static const ze::Reference<zeGeom::CompactMesh> mesh = bench::compact_torus();
  return *mesh;
}

const kerfwork::mesh_t& engineTorus()
{
  static const kerfwork::mesh_ptr mesh = voDMA::compactMeshToOpenMesh(torus());
  return *mesh;
}

void compact_to_openmesh(benchmark::State& state)
{
  const zeGeom::CompactMesh& mesh = torus();
  std::size_t peak = 0;
  for (auto _ : state)
    peak = std::max(peak, bench::heap_peak_since([&] {
                      const kerfwork::mesh_ptr out = voDMA::compactMeshToOpenMesh(mesh);
                      if (out->n_faces() != 1000000u) throw std::runtime_error("faces lost");
                    }));
  state.counters["peak_heap_MB"] = double(peak) / (1 << 20);
}

void openmesh_to_compact(benchmark::State& state)
{
  const kerfwork::mesh_t& mesh = engineTorus();
  std::size_t peak = 0;
  for (auto _ : state)
    peak = std::max(peak, bench::heap_peak_since([&] {
                      const ze::Reference<zeGeom::CompactMesh> out = voDMA::openMeshToCompactMesh(mesh);
                      if (out->numTriangles() != 1000000) throw std::runtime_error("faces lost");
                    }));
  state.counters["peak_heap_MB"] = double(peak) / (1 << 20);
}

BENCHMARK(compact_to_openmesh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(openmesh_to_compact)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
