// The lattice fill and the convex polytope of planes against CGAL, side by
// side in one run. Compare the kerfwork_* and cgal_* lines.
//
// Fill: the node set of a cubic lattice inside a torus of about 10^5 and 10^6
// triangles, at spacings that put about 10^5 and 10^6 nodes inside. kerfwork:
// cubic_crystal_t::fill (tree build, one ray per column of nodes). CGAL:
// Side_of_triangle_mesh (its AABB tree built on the first query) classifying
// every node of the same grid, the lattice's index range over the mesh's box,
// and keeping the inside ones. The counts are reported (nodes) and must agree
// up to nodes lying on the surface.
//
// Polytope: 10^4 board-like plane sets, a box of random sides with 0 to 6
// random cuts (6 to 12 planes), turned into a triangle surface by
// polytope_vertices and into a Surface_mesh by CGAL's
// halfspace_intersection_3 (given the interior point the boards share).

#include "bench/kerfwork/bench_torus.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/lattice/crystal.h"
#include "kerfwork/lattice/polytope.h"

#include <CGAL/Convex_hull_3/dual/halfspace_intersection_3.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

using kerfwork::triangle_t;
using kerfwork::vec_t;

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using surface_mesh = CGAL::Surface_mesh<K::Point_3>;

// Triangles: 10^5 or 10^6; the torus's volume is about 59.2.
const std::vector<triangle_t>& torus(int triangles)
{
  static std::map<int, std::vector<triangle_t>> made;
  auto [it, fresh] = made.try_emplace(triangles);
  if (fresh)
    it->second = triangles == 100000 ? kerfwork::bench::torus_triangles(0.1, 250, 200)
                                     : kerfwork::bench::torus_triangles(0.1, 1000, 500);
  return it->second;
}

const surface_mesh& torus_cgal(int triangles)
{
  static std::map<int, surface_mesh> made;
  auto [it, fresh] = made.try_emplace(triangles);
  if (fresh)
    for (const triangle_t& t : torus(triangles)) {
      surface_mesh::Vertex_index v[3];
      for (int m = 0; m < 3; ++m)
        v[m] = it->second.add_vertex(K::Point_3(t[m][0], t[m][1], t[m][2]));
      it->second.add_face(v[0], v[1], v[2]);
    }
  return it->second;
}

// Spacing for about `nodes` nodes inside.
double spacing_for(int nodes) { return std::cbrt(59.2 / nodes); }

void kerfwork_fill(benchmark::State& state)
{
  const std::vector<triangle_t>& mesh = torus(int(state.range(0)));
  const kerfwork::cubic_crystal_t lattice(spacing_for(int(state.range(1))), {0.013, 0.021, 0.007});
  std::size_t nodes = 0;
  for (auto _ : state)
    nodes = lattice.fill(mesh).size();
  state.counters["nodes"] = double(nodes);
}

void cgal_fill(benchmark::State& state)
{
  const std::vector<triangle_t>& mesh = torus(int(state.range(0)));
  const surface_mesh& cgal_mesh = torus_cgal(int(state.range(0)));
  const kerfwork::cubic_crystal_t lattice(spacing_for(int(state.range(1))), {0.013, 0.021, 0.007});
  kerfwork::box_t<3> box;
  for (const triangle_t& t : mesh)
    for (const vec_t<3>& p : t)
      box.extend(p);
  vec_t<3, int> lo, hi;
  for (int a = 0; a < 3; ++a) {
    lo[a] = int(std::ceil((box.min[a] - lattice.origin[a]) * lattice.inv_spacing));
    hi[a] = int(std::floor((box.max[a] - lattice.origin[a]) * lattice.inv_spacing));
  }
  std::size_t nodes = 0;
  for (auto _ : state) {
    const CGAL::Side_of_triangle_mesh<surface_mesh, K> side(cgal_mesh);
    kerfwork::node_set inside;
    for (int i = lo[0]; i <= hi[0]; ++i)
      for (int j = lo[1]; j <= hi[1]; ++j)
        for (int k = lo[2]; k <= hi[2]; ++k) {
          const vec_t<3> p = lattice.node_position(i, j, k);
          if (side(K::Point_3(p[0], p[1], p[2])) == CGAL::ON_BOUNDED_SIDE)
            inside.insert({i, j, k});
        }
    nodes = inside.size();
  }
  state.counters["nodes"] = double(nodes);
}

void fill_sizes(benchmark::internal::Benchmark* b)
{
  for (const int triangles : {100000, 1000000})
    for (const int nodes : {100000, 1000000})
      b->Args({triangles, nodes});
  b->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(kerfwork_fill)->Apply(fill_sizes);
BENCHMARK(cgal_fill)->Apply(fill_sizes);

struct plane_set {
  std::vector<kerfwork::plane_t> planes;
};

// Boards around the origin: a box of sides 0.5..3 by 0.5..3 by 0.05..0.5,
// then 0..6 cuts whose planes pass between 40% and 100% of the way from the
// origin to the box's extent along their normal, so the origin stays inside.
const std::vector<plane_set>& boards()
{
  static const std::vector<plane_set> sets = [] {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> side(0.5, 3), thick(0.05, 0.5), unit(-1, 1), reach(0.4, 1);
    std::uniform_int_distribution<int> cuts(0, 6);
    std::vector<plane_set> result(10000);
    for (plane_set& s : result) {
      const vec_t<3> h(side(rng) / 2, side(rng) / 2, thick(rng) / 2);
      for (int a = 0; a < 3; ++a)
        for (const double sign : {1.0, -1.0}) {
          vec_t<3> n, p;
          n[a] = sign;
          p[a] = sign * h[a];
          s.planes.push_back({p, n});
        }
      for (int c = cuts(rng); c > 0; --c) {
        const vec_t<3> n = kerfwork::normalized(vec_t<3>(unit(rng), unit(rng), unit(rng)));
        const double extent = std::abs(n[0]) * h[0] + std::abs(n[1]) * h[1] + std::abs(n[2]) * h[2];
        s.planes.push_back({n * (reach(rng) * extent), n});
      }
    }
    return result;
  }();
  return sets;
}

void kerfwork_polytope(benchmark::State& state)
{
  std::size_t triangles = 0;
  for (auto _ : state) {
    triangles = 0;
    for (const plane_set& s : boards())
      triangles += kerfwork::polytope_vertices(s.planes).size();
  }
  state.counters["triangles"] = double(triangles);
}

void cgal_polytope(benchmark::State& state)
{
  std::vector<std::vector<K::Plane_3>> cgal_sets;
  for (const plane_set& s : boards()) {
    std::vector<K::Plane_3> planes;
    for (const kerfwork::plane_t& p : s.planes)
      planes.emplace_back(K::Point_3(p.o[0], p.o[1], p.o[2]), K::Vector_3(p.n[0], p.n[1], p.n[2]));
    cgal_sets.push_back(std::move(planes));
  }
  std::size_t faces = 0;
  for (auto _ : state) {
    faces = 0;
    for (const std::vector<K::Plane_3>& planes : cgal_sets) {
      surface_mesh result;
      CGAL::halfspace_intersection_3(planes.begin(), planes.end(), result, K::Point_3(0, 0, 0));
      faces += result.number_of_faces();
    }
  }
  state.counters["faces"] = double(faces);
}

BENCHMARK(kerfwork_polytope)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(cgal_polytope)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
