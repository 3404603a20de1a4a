// The repair driver against CGAL's Polygon Mesh Processing on the same damaged
// mesh in the same run: two tori of about 5 * 10^4 or 10^5 triangles each,
// passing through each other, with a hole every 1000 faces. The engine runs
// repair_mesh with the shell's values; CGAL triangulates every hole
// (triangulate_hole) and then removes the self-intersections
// (experimental::remove_self_intersections), which repairs locally rather
// than keeping the union. Counters: faces, closed (and manifold), whether
// crossings remain, the greatest distance of a result vertex from the input,
// the growth of resident memory. Peak memory: run one line alone under
// /usr/bin/time -v.

#include "bench/kerfwork/bench_meshes.h"
#include "bench/kerfwork/cgal_meshes.h"
#include "bench/quiet_stdout.h"
#include "kerfwork/base/log.h"
#include "kerfwork/intersect/find_intersections.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/repair/repair_mesh.h"

#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/repair_self_intersections.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>
#include <benchmark/benchmark.h>

#include <iterator>

namespace {

using kerfwork::mesh_t;
using kerfwork::vec_t;
namespace kb = kerfwork::bench;
namespace PMP = CGAL::Polygon_mesh_processing;

double rss_mb() { return double(kerfwork::memory_usage()) / (1 << 20); }

// Two crossing tori of `nu` with every 1000th face missing.
const mesh_t& damaged(int nu)
{
  static std::map<int, mesh_t> made;
  auto [it, fresh] = made.try_emplace(nu);
  if (fresh) {
    mesh_t& mesh = it->second;
    mesh = kb::engine_mesh(kb::torus(nu));
    mesh_t other = kb::engine_mesh(kb::torus(nu));
    kerfwork::translate_mesh(other, vec_t<3>(0.71, 0.43, 0.29));
    kerfwork::append_mesh(mesh, other);
    for (std::size_t f = 0; f < mesh.n_faces(); f += 1000)
      mesh.delete_face(mesh_t::FaceHandle(int(f)), true);
    mesh.garbage_collection();
  }
  return it->second;
}

void report(benchmark::State& state, mesh_t& result, int nu, double rss)
{
  state.counters["faces"] = double(result.n_faces());
  state.counters["closed"] = kb::closed_manifold(result, 0);
  state.counters["crossings"] = double(kerfwork::edge_face_intersections(result).size());
  state.counters["max_distance"] = kb::distance_range(result, damaged(nu)).second;
  state.counters["rss_MB"] = rss;
}

void repair_kerfwork(benchmark::State& state)
{
  const int nu = int(state.range(0));
  mesh_t mesh;
  double before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mesh = damaged(nu);
    before = rss_mb();
    state.ResumeTiming();
    bench::quiet_stdout quiet;
    kerfwork::repair_mesh(mesh, 1e-6, 179, 1e-5, 1e-4);
    after = rss_mb();
  }
  report(state, mesh, nu, after - before);
}

void repair_cgal(benchmark::State& state)
{
  const int nu = int(state.range(0));
  kb::surface_mesh_t s;
  double before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s = kb::to_surface_mesh(damaged(nu));
    before = rss_mb();
    state.ResumeTiming();
    std::vector<kb::surface_mesh_t::Halfedge_index> cycles;
    PMP::extract_boundary_cycles(s, std::back_inserter(cycles));
    for (auto h : cycles) {
      std::vector<kb::surface_mesh_t::Face_index> added;
      PMP::triangulate_hole(s, h, std::back_inserter(added));
    }
    PMP::experimental::remove_self_intersections(s);
    after = rss_mb();
  }
  s.collect_garbage();
  mesh_t mesh = kb::to_engine_mesh(s);
  report(state, mesh, nu, after - before);
}

// nu = 224: 2 x 50,176 triangles; nu = 316: 2 x 99,856.
BENCHMARK(repair_kerfwork)->Arg(224)->Arg(316)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(repair_cgal)->Arg(224)->Arg(316)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
