// Hollowing and thickening against OpenVDB on the same input in the same
// run: OpenVDB's mesh-to-level-set, then the surface at the offset iso-value,
// at the same voxel size (TBB held to one thread, as the engine runs). The
// input is a sphere of 81,920 triangles; thickening by 0.1 at resolution 100
// and hollowing by 0.2 at resolution 200, as the mesh commands call them.
// Counters: faces of the new surface, whether it is closed and manifold, the
// largest error of its vertices' distance to the input against the offset,
// and the growth of resident memory. Peak memory: run each line alone under
// /usr/bin/time -v.

#include "bench/quiet_stdout.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/repair/hollow_thicken.h"

#include <benchmark/benchmark.h>
#include <openvdb/openvdb.h>
#include <openvdb/tools/MeshToVolume.h>
#include <openvdb/tools/VolumeToMesh.h>
#include <tbb/global_control.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using kerfwork::mesh_t;
using kerfwork::vec_t;

// An icosahedron split six times, pushed onto the unit sphere.
const mesh_t& sphere()
{
  static const mesh_t mesh = [] {
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<vec_t<3>> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                               {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (vec_t<3>& q : p)
      q = kerfwork::normalized(q);
    for (int level = 0; level < 6; ++level) {
      std::map<std::pair<int, int>, int> mid;
      const auto midpoint = [&](int a, int b) {
        const auto key = std::minmax(a, b);
        if (const auto it = mid.find(key); it != mid.end())
          return it->second;
        p.push_back(kerfwork::normalized((p[a] + p[b]) * 0.5));
        return mid[key] = int(p.size()) - 1;
      };
      std::vector<std::array<int, 3>> g;
      for (const auto& k : f) {
        const int a = midpoint(k[0], k[1]), b = midpoint(k[1], k[2]), c = midpoint(k[2], k[0]);
        g.insert(g.end(), {{k[0], a, c}, {k[1], b, a}, {k[2], c, b}, {a, b, c}});
      }
      f = g;
    }
    mesh_t m;
    for (const vec_t<3>& q : p)
      m.add_vertex(kerfwork::to_point(q));
    for (const auto& k : f)
      m.add_face(mesh_t::VertexHandle(k[0]), mesh_t::VertexHandle(k[1]), mesh_t::VertexHandle(k[2]));
    return m;
  }();
  return mesh;
}

const kerfwork::abb_tree_t<3, 2>& input_tree()
{
  static const kerfwork::abb_tree_t<3, 2> tree(kerfwork::mesh_triangles(sphere()));
  return tree;
}

double rss_mb() { return double(kerfwork::memory_usage()) / (1 << 20); }


bool closed_manifold(const mesh_t& mesh)
{
  for (auto h : mesh.halfedges())
    if (mesh.is_boundary(h))
      return false;
  for (auto v : mesh.vertices())
    if (!mesh.is_manifold(v))
      return false;
  return true;
}

// Counters of a result surface that should lie `offset` from the input.
void report(benchmark::State& state, const mesh_t& surface, bool closed, double offset, double rss)
{
  double worst = 0;
  for (auto v : surface.vertices()) {
    const vec_t<3> p = kerfwork::vertex_point(surface, v);
    const auto* leaf = input_tree().closest_within(p, DBL_MAX);
    worst = std::max(worst, std::abs(kerfwork::triangle_distance(p, leaf->element) - offset));
  }
  state.counters["faces"] = double(surface.n_faces());
  state.counters["closed"] = closed;
  state.counters["distance_error"] = worst;
  state.counters["rss_MB"] = rss;
}

double spacing(int resolution) { return kerfwork::length(kerfwork::mesh_bounding_box(sphere()).dims()) / resolution; }

// The surface at `iso` of OpenVDB's level set of the sphere (negative inside).
mesh_t openvdb_offset(double voxel, double iso)
{
  tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
  openvdb::initialize();
  std::vector<openvdb::Vec3s> points;
  std::vector<openvdb::Vec3I> triangles;
  for (auto v : sphere().vertices()) {
    const auto& p = sphere().point(v);
    points.emplace_back(float(p[0]), float(p[1]), float(p[2]));
  }
  for (auto f : sphere().faces()) {
    const auto c = kerfwork::face_vertices(sphere(), f);
    triangles.emplace_back(c[0].idx(), c[1].idx(), c[2].idx());
  }
  const auto xform = openvdb::math::Transform::createLinearTransform(voxel);
  const float band = float(std::abs(iso) / voxel + 3);
  const auto grid = openvdb::tools::meshToSignedDistanceField<openvdb::FloatGrid>(
    *xform, points, triangles, std::vector<openvdb::Vec4I>(), iso < 0 ? 3.0f : band, iso < 0 ? band : 3.0f);
  std::vector<openvdb::Vec4I> quads;
  points.clear();
  triangles.clear();
  openvdb::tools::volumeToMesh(*grid, points, triangles, quads, iso, 0.0, true);
  mesh_t out;
  std::vector<mesh_t::VertexHandle> v;
  for (const openvdb::Vec3s& p : points)
    v.push_back(out.add_vertex({p.x(), p.y(), p.z()}));
  // OpenVDB's polygons wind the other way round from the engine's.
  for (const openvdb::Vec3I& t : triangles)
    out.add_face(v[t[0]], v[t[2]], v[t[1]]);
  for (const openvdb::Vec4I& q : quads) {
    out.add_face(v[q[0]], v[q[2]], v[q[1]]);
    out.add_face(v[q[0]], v[q[3]], v[q[2]]);
  }
  return out;
}

void thicken_kerfwork(benchmark::State& state)
{
  mesh_t mesh;
  double before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mesh = sphere();
    before = rss_mb();
    state.ResumeTiming();
    ::bench::quiet_stdout quiet;
    kerfwork::thicken_mesh(mesh, 0.1, 100);
    after = rss_mb();
  }
  report(state, mesh, closed_manifold(mesh), 0.1, after - before);
}

void thicken_openvdb(benchmark::State& state)
{
  mesh_t mesh;
  double before = 0, after = 0;
  for (auto _ : state) {
    before = rss_mb();
    mesh = openvdb_offset(spacing(100), 0.1);
    after = rss_mb();
  }
  report(state, mesh, closed_manifold(mesh), 0.1, after - before);
}

void hollow_kerfwork(benchmark::State& state)
{
  mesh_t mesh;
  double before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mesh = sphere();
    before = rss_mb();
    state.ResumeTiming();
    ::bench::quiet_stdout quiet;
    kerfwork::hollow_mesh(mesh, 0.2, 200);
    after = rss_mb();
  }
  // The inner wall: every face after the sphere's.
  kerfwork::face_list_t inner;
  for (auto f : mesh.faces())
    if (std::size_t(f.idx()) >= sphere().n_faces())
      inner.push_back(f);
  const kerfwork::mesh_ptr wall = kerfwork::mesh_from_faces(mesh, inner);
  report(state, *wall, closed_manifold(*wall), 0.2, after - before);
}

void hollow_openvdb(benchmark::State& state)
{
  mesh_t mesh;
  double before = 0, after = 0;
  for (auto _ : state) {
    before = rss_mb();
    mesh = openvdb_offset(spacing(200), -0.2);
    after = rss_mb();
  }
  report(state, mesh, closed_manifold(mesh), 0.2, after - before);
}

BENCHMARK(thicken_kerfwork)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(thicken_openvdb)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(hollow_kerfwork)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(hollow_openvdb)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
