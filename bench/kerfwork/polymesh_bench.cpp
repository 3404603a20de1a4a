// Polygon meshes beside CGAL, in the same run:
// - subtract_polymeshes of a plate notched by N crossing plates (N = 5, 20,
//   100), against CGAL's corefine_and_compute_difference of the same plate
//   minus the same plates (one mesh of disjoint boxes) as triangle meshes.
//   Ours includes everything the subtraction does (triangulation, growth of
//   the cut, intersection resolution, clean-up, remeshing, clustering back
//   into planes); the second argument is the engine's thread count (0: all
//   cores), CGAL runs on one. Counters: the volume of each result and its
//   triangle (CGAL) or face (ours) count.
// - cluster_planes of a closed box of about 10^5 triangles (its sides
//   finely gridded), against CGAL's variational shape approximation
//   (approximate_triangle_mesh) with as many proxies as ours finds clusters.

#include "bench/kerfwork/cgal_meshes.h"
#include "kerfwork/base/parallel_for.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/plate_joinery/cluster_planes.h"
#include "kerfwork/plate_joinery/polymesh_subtract.h"

#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh_approximation/approximate_triangle_mesh.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <tuple>
#include <set>
#include <sstream>

namespace {

using kerfwork::mesh_t;
using kerfwork::polymesh_ptr;
using kerfwork::polymesh_t;
using kerfwork::vec_t;
namespace bench = kerfwork::bench;

// An axis-aligned box from its two corners, as a polygon mesh.
polymesh_ptr box(const vec_t<3>& lo, const vec_t<3>& hi)
{
  std::vector<vec_t<3>> points;
  for (int i = 0; i < 8; ++i)
    points.push_back({i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z()});
  return std::make_shared<polymesh_t>(
      points, std::vector<std::vector<std::vector<int>>>{
                  {{0, 2, 3, 1}}, {{4, 5, 7, 6}}, {{0, 1, 5, 4}}, {{2, 6, 7, 3}}, {{0, 4, 6, 2}}, {{1, 3, 7, 5}}});
}

// A plate 100 x 20 x 1 and `n` plates crossing its front edge, each cutting a
// notch halfway in, none touching another.
struct plates_t {
  polymesh_ptr plate;
  std::vector<polymesh_ptr> others;
};

plates_t notched_plate(int n)
{
  plates_t p;
  p.plate = box({0, 0, 0}, {100, 20, 1});
  const double spacing = 100.0 / n, width = 0.4 * spacing;
  for (int i = 0; i < n; ++i) {
    const double x = (i + 0.5) * spacing - width / 2;
    p.others.push_back(box({x, -5, -5}, {x + width, 10, 5}));
  }
  return p;
}

mesh_t triangles_of(const std::vector<polymesh_ptr>& meshes)
{
  mesh_t t;
  for (const polymesh_ptr& m : meshes)
    m->append_to_mesh(t, false);
  return t;
}

void subtract_kerfwork(benchmark::State& state)
{
  const kerfwork::thread_limit_t threads(state.range(1) > 0 ? int(state.range(1)) : kerfwork::max_threads());
  polymesh_ptr result;
  for (auto _ : state) {
    // Fresh meshes each time: triangulation draws from each mesh's generator,
    // so reused meshes would be cut along other diagonals every iteration.
    state.PauseTiming();
    const plates_t p = notched_plate(int(state.range(0)));
    state.ResumeTiming();
    result = kerfwork::subtract_polymeshes(p.plate, p.others);
  }
  state.counters["volume"] = result->volume();
  state.counters["faces"] = double(result->faces.size());
  state.counters["threads"] = kerfwork::max_threads();
}

void subtract_cgal(benchmark::State& state)
{
  const plates_t p = notched_plate(int(state.range(0)));
  const bench::surface_mesh_t plate = bench::to_surface_mesh(triangles_of({p.plate}));
  const bench::surface_mesh_t others = bench::to_surface_mesh(triangles_of(p.others));
  bench::surface_mesh_t out;
  for (auto _ : state) {
    state.PauseTiming();
    bench::surface_mesh_t a = plate, b = others;
    out.clear();
    state.ResumeTiming();
    CGAL::Polygon_mesh_processing::corefine_and_compute_difference(a, b, out);
  }
  state.counters["volume"] = CGAL::to_double(CGAL::Polygon_mesh_processing::volume(out));
  state.counters["faces"] = double(out.number_of_faces());
  state.counters["threads"] = 1;
}

// The box [0, 3] x [0, 2] x [0, 1], every side a grid of cells of `cell`
// side split into two triangles.
mesh_t gridded_box(double cell)
{
  const int nx = int(std::lround(3 / cell)), ny = int(std::lround(2 / cell)), nz = int(std::lround(1 / cell));
  mesh_t mesh;
  std::map<std::tuple<int, int, int>, mesh_t::VertexHandle> vertex;
  const auto at = [&](int i, int j, int k) {
    auto [it, added] = vertex.try_emplace({i, j, k});
    if (added)
      it->second = mesh.add_vertex(mesh_t::Point(3.0 * i / nx, 2.0 * j / ny, 1.0 * k / nz));
    return it->second;
  };
  const int n[3] = {nx, ny, nz};
  // Side `axis` at `side` (0 or n): its two grid directions u, v with u x v
  // pointing out of the box.
  for (int axis = 0; axis < 3; ++axis)
    for (int side : {0, n[axis]}) {
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      if (side == 0)
        std::swap(u, v);
      for (int a = 0; a < n[u]; ++a)
        for (int b = 0; b < n[v]; ++b) {
          const auto corner = [&](int da, int db) {
            int c[3];
            c[axis] = side;
            c[u] = a + da;
            c[v] = b + db;
            return at(c[0], c[1], c[2]);
          };
          mesh.add_face(corner(0, 0), corner(1, 0), corner(1, 1));
          mesh.add_face(corner(0, 0), corner(1, 1), corner(0, 1));
        }
    }
  return mesh;
}

const mesh_t& big_box()
{
  static const mesh_t mesh = gridded_box(0.02);  // 110,000 triangles
  return mesh;
}

std::size_t cluster_count(const std::unordered_map<int, kerfwork::cluster_ptr>& clusters)
{
  std::set<const kerfwork::cluster_t*> distinct;
  for (const auto& [face, cluster] : clusters)
    distinct.insert(cluster.get());
  return distinct.size();
}

void cluster_planes_kerfwork(benchmark::State& state)
{
  const mesh_t& mesh = big_box();
  std::size_t clusters = 0;
  for (auto _ : state)
    clusters = cluster_count(kerfwork::cluster_planes(mesh, 1e-6, false));
  state.counters["triangles"] = double(mesh.n_faces());
  state.counters["clusters"] = double(clusters);
}

void cluster_planes_cgal_vsa(benchmark::State& state)
{
  const bench::surface_mesh_t mesh = bench::to_surface_mesh(big_box());
  const std::size_t proxies = cluster_count(kerfwork::cluster_planes(big_box(), 1e-6, false));
  for (auto _ : state) {
    const bool ok = CGAL::Surface_mesh_approximation::approximate_triangle_mesh(
        mesh, CGAL::parameters::max_number_of_proxies(proxies).number_of_iterations(30));
    benchmark::DoNotOptimize(ok);
  }
  state.counters["triangles"] = double(mesh.number_of_faces());
  state.counters["clusters"] = double(proxies);
}

}  // namespace

BENCHMARK(subtract_kerfwork)
    ->Args({5, 1})
    ->Args({20, 1})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(subtract_cgal)->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(cluster_planes_kerfwork)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(cluster_planes_cgal_vsa)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
