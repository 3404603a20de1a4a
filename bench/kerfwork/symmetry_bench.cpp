// Symmetry-plane detection on a closed mesh of about 10^5 vertices: a torus
// bent in its plane so that z = 0 is its one mirror plane. The detection runs
// 20 alignments of at most 22 closest-point passes and one of at most 102,
// each pass one query per vertex. No peer tool finds symmetry planes the
// same way, so the figures stand alone. Counters: vertices, the plane
// normal's z component (1 when found) and the plane point's z.

#include "bench/kerfwork/bench_meshes.h"
#include "kerfwork/base/log.h"
#include "kerfwork/lattice/symmetry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>

namespace {

kerfwork::mesh_t bent_torus(int nu)
{
  kerfwork::mesh_t mesh = kerfwork::bench::engine_mesh(kerfwork::bench::torus(nu));
  for (const auto v : mesh.vertices()) {
    const kerfwork::vec_t<3> p = kerfwork::to_vec(mesh.point(v));
    mesh.set_point(v, kerfwork::to_point({p.x() + 0.05 * p.y() * p.y(), p.y() + 0.03 * p.x() * p.x(), p.z()}));
  }
  return mesh;
}

void detect_symmetry(benchmark::State& state)
{
  const kerfwork::mesh_t mesh = bent_torus(int(state.range(0)));
  kerfwork::plane_t plane;
  for (auto _ : state) {
    std::ostringstream log;
    kerfwork::set_log_streams(&log, &log);
    plane = kerfwork::detect_symmetry_plane(mesh);
    kerfwork::set_log_streams(nullptr, nullptr);
    benchmark::DoNotOptimize(plane);
  }
  state.counters["vertices"] = double(mesh.n_vertices());
  state.counters["normal_z"] = std::abs(plane.n.z());
  state.counters["point_z"] = plane.o.z();
}

// nu = 448: 448 x 224 = 100352 vertices.
BENCHMARK(detect_symmetry)->Arg(448)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
