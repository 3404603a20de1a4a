// The self-intersection chain (resolve_intersections, keep 0) against CGAL's
// corefinement union on the same two overlapping closed tori of about 10^5
// triangles each, in the same run. The second argument is the engine's
// thread count (0: all cores); CGAL's corefinement runs on one. Counters: the
// volume of each result (they should agree), its face count, whether it is
// closed and manifold, and the crossings left in it (edges through faces, by
// the engine's own search on both results). Peak memory: run one line alone
// under /usr/bin/time -v. The combine rows time the mesh union itself,
// combine_meshes(a, b, 0), copies and all, on the same pairs.
//
// The scan rows do the same on a scanned closed mesh (an OBJ file named by
// QUILLON_SCAN_OBJ, by default /tmp/fab2speed/bunny.obj: the 1,000-triangle
// bunny of ryosuzuki/piedmont), each triangle split into four `levels` times,
// united with a copy of itself moved by a tenth of its box diagonal along a
// non-axis direction.

#include "bench/kerfwork/bench_meshes.h"
#include "bench/kerfwork/cgal_meshes.h"
#include "kerfwork/base/parallel_for.h"
#include "kerfwork/intersect/find_intersections.h"
#include "kerfwork/intersect/loop_splitting.h"
#include "kerfwork/intersect/resolve_intersections.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

void combine_kerfwork(benchmark::State& state)
{
  const int nu = int(state.range(0));
  const kerfwork::thread_limit_t threads(state.range(1) > 0 ? int(state.range(1)) : kerfwork::max_threads());
  const mesh_t a = moved_torus(nu, vec_t<3>(0, 0, 0)), b = moved_torus(nu, shift);
  mesh_t result;
  for (auto _ : state)
    result = kerfwork::combine_meshes(a, b, 0);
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

// The scan of QUILLON_SCAN_OBJ (vertices and triangles only), split
// `levels` times into four at its edge midpoints; empty when unreadable.
const bench::torus_t& scan(int levels)
{
  static std::map<int, bench::torus_t> made;
  auto [it, fresh] = made.try_emplace(levels);
  bench::torus_t& m = it->second;
  if (!fresh)
    return m;
  const char* name = std::getenv("QUILLON_SCAN_OBJ");
  std::ifstream in(name ? name : "/tmp/fab2speed/bunny.obj");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    if (tag == "v") {
      double x, y, z;
      words >> x >> y >> z;
      m.points.emplace_back(x, y, z);
    } else if (tag == "f") {
      std::array<int, 3> f;
      for (int& i : f) {
        std::string w;
        words >> w;
        i = std::stoi(w) - 1;
      }
      m.faces.push_back(f);
    }
  }
  for (int l = 0; l < levels; ++l) {
    std::map<std::pair<int, int>, int> mid;
    const auto middle = [&](int a, int b) {
      const auto key = std::minmax(a, b);
      auto [at, added] = mid.try_emplace(key, int(m.points.size()));
      if (added)
        m.points.push_back(0.5 * (m.points[a] + m.points[b]));
      return at->second;
    };
    std::vector<std::array<int, 3>> finer;
    for (const auto& f : m.faces) {
      const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
      finer.push_back({f[0], ab, ca});
      finer.push_back({ab, f[1], bc});
      finer.push_back({ca, bc, f[2]});
      finer.push_back({ab, bc, ca});
    }
    m.faces = std::move(finer);
  }
  return m;
}

vec_t<3> scan_shift(const bench::torus_t& m)
{
  kerfwork::box_t<3> box;
  for (const vec_t<3>& p : m.points)
    box.extend(p);
  return 0.1 * length(box.dims()) * normalized(vec_t<3>(0.71, 0.43, 0.29));
}

void union_scan_kerfwork(benchmark::State& state)
{
  const bench::torus_t& m = scan(int(state.range(0)));
  if (m.faces.empty()) {
    state.SkipWithError("no scan: set QUILLON_SCAN_OBJ to a closed OBJ mesh");
    return;
  }
  const kerfwork::thread_limit_t threads(state.range(1) > 0 ? int(state.range(1)) : kerfwork::max_threads());
  mesh_t result;
  for (auto _ : state) {
    state.PauseTiming();
    result = bench::engine_mesh(m);
    mesh_t moved = bench::engine_mesh(m);
    kerfwork::translate_mesh(moved, scan_shift(m));
    kerfwork::append_mesh(result, moved);
    state.ResumeTiming();
    kerfwork::resolve_intersections(result, 0, false);
  }
  state.counters["volume"] = kerfwork::mesh_volume(result);
  state.counters["faces"] = double(result.n_faces());
  state.counters["closed"] = bench::closed_manifold(result, 0);
  state.counters["crossings"] = double(kerfwork::edge_face_intersections(result).size());
  state.counters["threads"] = kerfwork::max_threads();
}

void union_scan_cgal(benchmark::State& state)
{
  const bench::torus_t& m = scan(int(state.range(0)));
  if (m.faces.empty()) {
    state.SkipWithError("no scan: set QUILLON_SCAN_OBJ to a closed OBJ mesh");
    return;
  }
  const vec_t<3> by = scan_shift(m);
  surface_t out;
  for (auto _ : state) {
    state.PauseTiming();
    surface_t a, b;
    std::vector<surface_t::Vertex_index> va, vb;
    for (const vec_t<3>& p : m.points) {
      va.push_back(a.add_vertex(K::Point_3(p.x(), p.y(), p.z())));
      vb.push_back(b.add_vertex(K::Point_3(p.x() + by.x(), p.y() + by.y(), p.z() + by.z())));
    }
    for (const auto& f : m.faces) {
      a.add_face(va[f[0]], va[f[1]], va[f[2]]);
      b.add_face(vb[f[0]], vb[f[1]], vb[f[2]]);
    }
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
BENCHMARK(combine_kerfwork)->Args({316, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(union_cgal)->Arg(316)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Levels 3 and 4: 64,000 and 256,000 triangles per copy of the bunny.
BENCHMARK(union_scan_kerfwork)->Args({3, 1})->Args({4, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(union_scan_cgal)->Arg(3)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
