// The self-intersection chain (resolve_intersections, keep 0) against CGAL's
// corefinement union on the same two overlapping closed tori of about 10^5
// triangles each, in the same run. The second argument is the engine's
// thread count (0: all cores); CGAL's corefinement runs on one. Counters: the
// volume of each result (they should agree), its face count, whether it is
// closed and manifold, and the crossings left in it (edges through faces, by
// the engine's own search on both results). Peak memory: run one line alone
// under /usr/bin/time -v.

#include "bench/kerfwork/bench_meshes.h"
#include "bench/kerfwork/cgal_meshes.h"
#include "kerfwork/base/parallel_for.h"
#include "kerfwork/intersect/find_intersections.h"
#include "kerfwork/intersect/resolve_intersections.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>
#include <benchmark/benchmark.h>

namespace {

using kerfwork::mesh_t;
using kerfwork::vec_t;
namespace bench = kerfwork::bench;
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using surface_t = CGAL::Surface_mesh<K::Point_3>;

// The torus of `nu` and its copy moved by a non-axis offset.
const vec_t<3> shift(0.71, 0.43, 0.29);

mesh_t moved_torus(int nu, const vec_t<3>& by)
{
  mesh_t mesh = bench::engine_mesh(bench::torus(nu));
  kerfwork::translate_mesh(mesh, by);
  return mesh;
}

surface_t cgal_torus(int nu, const vec_t<3>& by)
{
  const bench::torus_t& t = bench::torus(nu);
  surface_t s;
  std::vector<surface_t::Vertex_index> v;
  for (const vec_t<3>& p : t.points)
    v.push_back(s.add_vertex(K::Point_3(p.x() + by.x(), p.y() + by.y(), p.z() + by.z())));
  for (const auto& f : t.faces)
    s.add_face(v[f[0]], v[f[1]], v[f[2]]);
  return s;
}

void union_kerfwork(benchmark::State& state)
{
  const int nu = int(state.range(0));
  const kerfwork::thread_limit_t threads(state.range(1) > 0 ? int(state.range(1)) : kerfwork::max_threads());
  mesh_t result;
  for (auto _ : state) {
    state.PauseTiming();
    result = moved_torus(nu, vec_t<3>(0, 0, 0));
    kerfwork::append_mesh(result, moved_torus(nu, shift));
    state.ResumeTiming();
    kerfwork::resolve_intersections(result, 0, false);
  }
  state.counters["volume"] = kerfwork::mesh_volume(result);
  state.counters["faces"] = double(result.n_faces());
  state.counters["closed"] = bench::closed_manifold(result, 0);
  state.counters["crossings"] = double(kerfwork::edge_face_intersections(result).size());
  state.counters["threads"] = kerfwork::max_threads();
}

void union_cgal(benchmark::State& state)
{
  const int nu = int(state.range(0));
  surface_t out;
  for (auto _ : state) {
    state.PauseTiming();
    surface_t a = cgal_torus(nu, vec_t<3>(0, 0, 0)), b = cgal_torus(nu, shift);
    out = surface_t();
    state.ResumeTiming();
    CGAL::Polygon_mesh_processing::corefine_and_compute_union(a, b, out);
  }
  state.counters["volume"] = CGAL::to_double(CGAL::Polygon_mesh_processing::volume(out));
  state.counters["faces"] = double(out.number_of_faces());
  state.counters["closed"] = CGAL::is_closed(out);
  mesh_t result = bench::to_engine_mesh(out);
  state.counters["crossings"] = double(kerfwork::edge_face_intersections(result).size());
  state.counters["threads"] = 1;
}

// nu = 316: 99,856 triangles per torus.
BENCHMARK(union_kerfwork)->Args({316, 1})->Args({316, 0})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(union_cgal)->Arg(316)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
