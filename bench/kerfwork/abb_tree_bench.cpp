// The triangle bounding-box tree against CGAL's AABB_tree on the same
// tori, in the same run: the build on about 10^3, 10^4, 10^5 and 10^6
// triangles (the argument), nearest point and plane cut on the million.
// Compare the kerfwork_* and cgal_* lines of one run.
//
// What each build includes, from a triangle list already in memory to a tree
// that answers nearest-point, box, segment and plane queries:
// - kerfwork: abb_tree_t<3, 2>(triangles): the leaves (each with a copy of its
//   triangle and its box), the inner nodes, and the build's scratch.
// - CGAL: AABB_tree(begin, end) and build(): the primitive list (an iterator
//   into the caller's triangles per primitive) and the nodes. The kd-tree that
//   speeds up CGAL's nearest-point search is not part of it: CGAL answers
//   without it, and the closest-point runs below build it outside the timing.
// Each iteration builds a fresh tree and frees it, as a caller that builds one
// tree per mesh does. CGAL builds on one thread; ours is run on one thread
// (the like-for-like row, threads=1) and on all the machine offers, as the
// pipeline builds it (threads=N); large trees use several threads.

#include "bench/kerfwork/bench_torus.h"
#include "kerfwork/base/parallel_for.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/triangle.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

using kerfwork::triangle_t;
using kerfwork::vec_t;

using K = CGAL::Simple_cartesian<double>;
using cgal_triangles = std::vector<K::Triangle_3>;
using cgal_primitive = CGAL::AABB_triangle_primitive<K, cgal_triangles::const_iterator>;
using cgal_tree = CGAL::AABB_tree<CGAL::AABB_traits<K, cgal_primitive>>;

// The torus of 2 * nu * nv triangles for the sizes the build runs take.
const std::vector<triangle_t>& torus(int triangles = 1000000)
{
  static std::map<int, std::vector<triangle_t>> made;
  auto [it, fresh] = made.try_emplace(triangles);
  if (fresh) {
    const std::map<int, std::pair<int, int>> grid = {
      {1000, {25, 20}}, {10000, {100, 50}}, {100000, {250, 200}}, {1000000, {1000, 500}}};
    const auto [nu, nv] = grid.at(triangles);
    it->second = kerfwork::bench::torus_triangles(0, nu, nv);
  }
  return it->second;
}

const cgal_triangles& torus_cgal(int triangles = 1000000)
{
  static std::map<int, cgal_triangles> made;
  auto [it, fresh] = made.try_emplace(triangles);
  if (fresh) {
    cgal_triangles& t = it->second;
    t.reserve(torus(triangles).size());
    const auto pt = [](const vec_t<3>& p) { return K::Point_3(p.x(), p.y(), p.z()); };
    for (const triangle_t& tri : torus(triangles))
      t.emplace_back(pt(tri[0]), pt(tri[1]), pt(tri[2]));
  }
  return it->second;
}

// Query points in the torus's box, the same for both trees.
const std::vector<vec_t<3>>& queries()
{
  static const std::vector<vec_t<3>> q = [] {
    std::mt19937 rng(5489);
    std::uniform_real_distribution<double> xy(-4.5, 4.5), z(-1.5, 1.5);
    std::vector<vec_t<3>> points;
    for (int i = 0; i < 1000; ++i)
      points.push_back({xy(rng), xy(rng), z(rng)});
    return points;
  }();
  return q;
}

// Slicing planes in general position (no corner on them).
const std::vector<std::pair<vec_t<3>, vec_t<3>>>& planes()
{
  static const std::vector<std::pair<vec_t<3>, vec_t<3>>> p = {
    {{0, 0, 0.1234567}, {0, 0, 1}},
    {{0.3217, 0, 0}, {1, 0, 0}},
    {{0, 0, 0.01}, {0.3, 0.2, 1}},
  };
  return p;
}

void kerfwork_build(benchmark::State& state)
{
  const auto& tris = torus(int(state.range(0)));
  const kerfwork::thread_limit_t threads(state.range(1) > 0 ? int(state.range(1)) : kerfwork::max_threads());
  for (auto _ : state) {
    kerfwork::abb_tree_t<3, 2> tree(tris);
    benchmark::DoNotOptimize(tree.root);
  }
  state.SetItemsProcessed(state.iterations() * tris.size());
  state.counters["threads"] = kerfwork::max_threads();
}

void cgal_build(benchmark::State& state)
{
  const auto& tris = torus_cgal(int(state.range(0)));
  for (auto _ : state) {
    cgal_tree tree(tris.begin(), tris.end());
    tree.build();
    benchmark::DoNotOptimize(tree.size());
  }
  state.SetItemsProcessed(state.iterations() * tris.size());
}

void kerfwork_closest(benchmark::State& state)
{
  static const kerfwork::abb_tree_t<3, 2> tree(torus());
  for (auto _ : state)
    for (const vec_t<3>& p : queries())
      benchmark::DoNotOptimize(tree.closest_within(p, INFINITY));
  state.SetItemsProcessed(state.iterations() * queries().size());
}

void cgal_closest(benchmark::State& state)
{
  // CGAL's nearest-point search starts from a hint found in a kd-tree of
  // sample points; it is built here, outside the timing.
  static cgal_tree* tree = [] {
    auto* t = new cgal_tree(torus_cgal().begin(), torus_cgal().end());
    t->build();
    t->accelerate_distance_queries();
    return t;
  }();
  for (auto _ : state)
    for (const vec_t<3>& p : queries())
      benchmark::DoNotOptimize(tree->closest_point(K::Point_3(p.x(), p.y(), p.z())));
  state.SetItemsProcessed(state.iterations() * queries().size());
}

void kerfwork_plane(benchmark::State& state)
{
  static const kerfwork::abb_tree_t<3, 2> tree(torus());
  std::vector<kerfwork::segment3_t> cut;
  size_t segments = 0;
  for (auto _ : state)
    for (const auto& [o, n] : planes()) {
      cut.clear();
      tree.intersect_plane(o, n, cut);
      segments += cut.size();
    }
  state.counters["segments/iter"] = double(segments) / double(state.iterations());
}

void cgal_plane(benchmark::State& state)
{
  static const cgal_tree* tree = [] {
    auto* t = new cgal_tree(torus_cgal().begin(), torus_cgal().end());
    t->build();
    return t;
  }();
  std::vector<cgal_tree::Intersection_and_primitive_id<K::Plane_3>::Type> cut;
  size_t segments = 0;
  for (auto _ : state)
    for (const auto& [o, n] : planes()) {
      cut.clear();
      tree->all_intersections(K::Plane_3(K::Point_3(o.x(), o.y(), o.z()), K::Vector_3(n.x(), n.y(), n.z())),
                              std::back_inserter(cut));
      segments += cut.size();
    }
  state.counters["segments/iter"] = double(segments) / double(state.iterations());
}

}  // namespace

// The two builds of one size run next to each other.
[[maybe_unused]] const bool builds_registered = [] {
  for (int triangles : {1000, 10000, 100000, 1000000}) {
    for (int threads : {1, 0})  // 0: all
      benchmark::RegisterBenchmark("kerfwork_build", kerfwork_build)->Args({triangles, threads})->Unit(benchmark::kMillisecond)->MinTime(1);
    benchmark::RegisterBenchmark("cgal_build", cgal_build)->Arg(triangles)->Unit(benchmark::kMillisecond)->MinTime(1);
  }
  return true;
}();
BENCHMARK(kerfwork_closest)->Unit(benchmark::kMillisecond);
BENCHMARK(cgal_closest)->Unit(benchmark::kMillisecond);
BENCHMARK(kerfwork_plane)->Unit(benchmark::kMillisecond);
BENCHMARK(cgal_plane)->Unit(benchmark::kMillisecond);
