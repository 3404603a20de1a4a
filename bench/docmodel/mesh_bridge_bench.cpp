// The mesh bridge on a torus of one million triangles (1000 x 500 quads,
// 500,000 vertices, with normals): CompactMesh to the engine mesh, and the
// engine mesh back to a CompactMesh (triangle strips included). Each reports
// its time and, as the counter peak_heap_MB, the largest amount of heap it
// held at once beyond what was held before it started (the result included).

#include "bench/heap_peak.h"
#include "docmodel/alg/mesh_bridge.h"
#include "platform/geomkit/compact_mesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

constexpr int around = 1000, across = 500;

const zeGeom::CompactMesh& torus()
{
  static const zeGeom::CompactMesh mesh = [] {
    zeGeom::CompactMesh m(around * across);
    zeLinear::PointFlt* p = m.getVertices();
    zeGeom::NormalFlt* n = m.allocNormals();
    for (int i = 0; i < around; ++i)
      for (int j = 0; j < across; ++j) {
        const double u = 2 * std::numbers::pi * i / around, v = 2 * std::numbers::pi * j / across;
        const double r = 3 + std::cos(v);
        p[i * across + j] = {float(r * std::cos(u)), float(r * std::sin(u)), float(std::sin(v))};
        n[i * across + j] = {float(std::cos(v) * std::cos(u)), float(std::cos(v) * std::sin(u)), float(std::sin(v))};
      }
    m.resizeTriangles(2 * around * across);
    int t = 0;
    for (int i = 0; i < around; ++i)
      for (int j = 0; j < across; ++j) {
        const int a = i * across + j, b = ((i + 1) % around) * across + j;
        const int c = ((i + 1) % around) * across + (j + 1) % across, d = i * across + (j + 1) % across;
        m.getTriangle(t++) = {a, b, c};
        m.getTriangle(t++) = {a, c, d};
      }
    return m;
  }();
  return mesh;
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
