// The sparse level set against OpenVDB on the same closed tori of about 10^5
// and 10^6 triangles (argument: the torus's nu), in the same run, at the same
// voxel size (200 cells along the box diagonal) and band half-width (3
// voxels): signed construction against tools::meshToLevelSet, an outward
// offset by 2 voxels against tools::LevelSetFilter::offset, and extraction at
// 0 against tools::volumeToMesh. Dense tori are not where the two differ
// most, so construction and extraction also run on an open, irregular
// stand-in for a scan (open_scan below: generated, since no scans ship with
// the project). Equal work: the same grid, band and input; one thread on
// both sides (OpenVDB is limited to one, the engine's construction runs on
// the caller's thread).
//
// Counters: cells (stored cells / active voxels), peak_MB (the most heap
// held at once while the field is built, beyond what was held before: bytes
// counted at allocation, so a heap warmed by earlier rows hides nothing,
// unlike resident-size growth), err_max and err_mean (distance error at 200
// sampled band cells against a brute-force minimum over all triangles),
// closed (1 when the extracted surface is closed and edge- and
// vertex-manifold), faces (triangles, quads counted twice).

#include "kerfwork/base/log.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/levelset/levelset.h"
#include "kerfwork/mesh/mesh.h"
#include "bench/kerfwork/bench_meshes.h"
#include "bench/quiet_stdout.h"

// mesh_io_bench.cpp installs the allocation hooks for this executable.
#define BENCH_HEAP_PEAK_HOOKS_ELSEWHERE
#include "bench/heap_peak.h"

#include <benchmark/benchmark.h>
#include <openvdb/openvdb.h>
#include <openvdb/tools/LevelSetFilter.h>
#include <openvdb/tools/MeshToVolume.h>
#include <openvdb/tools/VolumeToMesh.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

using kerfwork::bench::closed_manifold;
using kerfwork::bench::engine_mesh;
using kerfwork::bench::torus;
using kerfwork::bench::torus_t;
using kerfwork::levelset_t;
using kerfwork::mesh_t;
using kerfwork::triangle_t;
using kerfwork::vec_t;

openvdb::FloatGrid::Ptr vdb_field(const torus_t& t)
{
  std::vector<openvdb::Vec3s> points;
  std::vector<openvdb::Vec3I> triangles;
  for (const vec_t<3>& p : t.points)
    points.emplace_back(float(p.x()), float(p.y()), float(p.z()));
  for (const auto& f : t.faces)
    triangles.emplace_back(f[0], f[1], f[2]);
  const auto xform = openvdb::math::Transform::createLinearTransform(t.spacing);
  return openvdb::tools::meshToLevelSet<openvdb::FloatGrid>(*xform, points, triangles, 3.0f);
}

double brute_distance(const std::vector<triangle_t>& triangles, const vec_t<3>& p)
{
  double best = DBL_MAX;
  for (const triangle_t& t : triangles)
    best = std::min(best, kerfwork::triangle_distance(p, t));
  return best;
}

// Error of |value| against the true distance at up to 200 evenly picked samples.
template <typename Samples>
void distance_error(benchmark::State& state, const torus_t& t, std::size_t count, Samples&& each)
{
  const std::vector<triangle_t> triangles = t.triangles();
  const std::size_t stride = std::max<std::size_t>(1, count / 200);
  double worst = 0, sum = 0;
  int n = 0;
  each(stride, [&](const vec_t<3>& p, double value) {
    const double e = std::abs(std::abs(value) - brute_distance(triangles, p));
    worst = std::max(worst, e);
    sum += e;
    ++n;
  });
  state.counters["err_max"] = worst;
  state.counters["err_mean"] = n ? sum / n : 0;
}

double megabytes(std::size_t bytes) { return double(bytes) / 1048576.0; }

std::unique_ptr<levelset_t> engine_field(const torus_t& t, mesh_t& mesh)
{
  ::bench::quiet_stdout quiet;
  return std::make_unique<levelset_t>(mesh, t.spacing, true, 3 * t.spacing);
}

tbb::global_control& one_thread()
{
  static tbb::global_control control(tbb::global_control::max_allowed_parallelism, 1);
  return control;
}

// The timed loops shared by the closed tori and the open scan: each reports
// peak_MB (construction) or faces and closed (extraction) and hands back the
// last result.

std::unique_ptr<levelset_t> time_engine_construct(benchmark::State& state, const torus_t& t, mesh_t& mesh)
{
  std::unique_ptr<levelset_t> field;
  std::size_t peak = 0;
  for (auto _ : state) {
    field.reset();
    peak = ::bench::heap_peak_since([&] { field = engine_field(t, mesh); });
  }
  state.counters["peak_MB"] = megabytes(peak);
  return field;
}

openvdb::FloatGrid::Ptr time_vdb_construct(benchmark::State& state, const torus_t& t)
{
  one_thread();
  openvdb::initialize();
  openvdb::FloatGrid::Ptr grid;
  std::size_t peak = 0;
  for (auto _ : state) {
    grid.reset();
    peak = ::bench::heap_peak_since([&] { grid = vdb_field(t); });
  }
  state.counters["peak_MB"] = megabytes(peak);
  return grid;
}

void time_engine_extract(benchmark::State& state, const torus_t& t)
{
  mesh_t mesh = engine_mesh(t);
  auto field = engine_field(t, mesh);
  kerfwork::mesh_ptr surface;
  for (auto _ : state) {
    ::bench::quiet_stdout quiet;
    surface = field->extract_surface(0);
  }
  state.counters["faces"] = double(surface->n_faces());
  state.counters["closed"] = closed_manifold(*surface, 0);
}

// OpenVDB's surface: triangles and quads over shared points.
struct vdb_surface_t {
  std::vector<openvdb::Vec3s> points;
  std::vector<openvdb::Vec3I> triangles;
  std::vector<openvdb::Vec4I> quads;
};

vdb_surface_t time_vdb_extract(benchmark::State& state, const openvdb::FloatGrid& grid)
{
  vdb_surface_t s;
  for (auto _ : state) {
    s.points.clear();
    s.triangles.clear();
    s.quads.clear();
    openvdb::tools::volumeToMesh(grid, s.points, s.triangles, s.quads, 0.0, 0.0, true);
  }
  state.counters["faces"] = double(s.triangles.size() + 2 * s.quads.size());
  return s;
}

void levelset_kerfwork_construct(benchmark::State& state)
{
  const torus_t& t = torus(int(state.range(0)));
  mesh_t mesh = engine_mesh(t);
  const std::unique_ptr<levelset_t> field = time_engine_construct(state, t, mesh);
  state.counters["cells"] = double(field->grid.size());
  distance_error(state, t, field->grid.size(), [&](std::size_t stride, auto&& sample) {
    std::size_t i = 0;
    for (const auto& [c, value] : field->grid)
      if (i++ % stride == 0)
        sample(field->cell_position(c), value);
  });
}

void levelset_openvdb_construct(benchmark::State& state)
{
  const torus_t& t = torus(int(state.range(0)));
  const openvdb::FloatGrid::Ptr grid = time_vdb_construct(state, t);
  state.counters["cells"] = double(grid->activeVoxelCount());
  distance_error(state, t, grid->activeVoxelCount(), [&](std::size_t stride, auto&& sample) {
    std::size_t i = 0;
    for (auto it = grid->cbeginValueOn(); it; ++it)
      if (i++ % stride == 0) {
        const openvdb::Vec3d p = grid->indexToWorld(it.getCoord());
        sample(vec_t<3>(p.x(), p.y(), p.z()), *it);
      }
  });
}

void levelset_kerfwork_offset(benchmark::State& state)
{
  const torus_t& t = torus(int(state.range(0)));
  mesh_t mesh = engine_mesh(t);
  for (auto _ : state) {
    state.PauseTiming();
    auto field = engine_field(t, mesh);
    state.ResumeTiming();
    ::bench::quiet_stdout quiet;
    field->offset(-2 * t.spacing, false);
  }
}

void levelset_openvdb_offset(benchmark::State& state)
{
  one_thread();
  openvdb::initialize();
  const torus_t& t = torus(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = vdb_field(t);
    state.ResumeTiming();
    openvdb::tools::LevelSetFilter<openvdb::FloatGrid> filter(*grid);
    filter.offset(float(-2 * t.spacing));
  }
}

void levelset_kerfwork_extract(benchmark::State& state) { time_engine_extract(state, torus(int(state.range(0)))); }

void levelset_openvdb_extract(benchmark::State& state)
{
  one_thread();
  openvdb::initialize();
  const torus_t& t = torus(int(state.range(0)));
  const vdb_surface_t s = time_vdb_extract(state, *vdb_field(t));
  mesh_t surface;
  std::vector<mesh_t::VertexHandle> v;
  for (const openvdb::Vec3s& p : s.points)
    v.push_back(surface.add_vertex({p.x(), p.y(), p.z()}));
  std::size_t refused = 0;
  const auto add = [&](unsigned a, unsigned b, unsigned c) { refused += !surface.add_face(v[a], v[b], v[c]).is_valid(); };
  for (const openvdb::Vec3I& f : s.triangles)
    add(f[0], f[1], f[2]);
  for (const openvdb::Vec4I& q : s.quads) {
    add(q[0], q[1], q[2]);
    add(q[0], q[2], q[3]);
  }
  state.counters["closed"] = closed_manifold(surface, refused);
}

// nu = 316: 99,856 triangles; nu = 1000: 1,000,000.
#define LEVELSET_SIDE_BY_SIDE(name) \
  BENCHMARK(name)->Arg(316)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()
LEVELSET_SIDE_BY_SIDE(levelset_kerfwork_construct);
LEVELSET_SIDE_BY_SIDE(levelset_openvdb_construct);
LEVELSET_SIDE_BY_SIDE(levelset_kerfwork_offset);
LEVELSET_SIDE_BY_SIDE(levelset_openvdb_offset);
LEVELSET_SIDE_BY_SIDE(levelset_kerfwork_extract);
LEVELSET_SIDE_BY_SIDE(levelset_openvdb_extract);

}  // namespace

// An open, irregular stand-in for a scan: a torus of 16,900 triangles with
// every point moved by up to a fifth of its edge length, and the faces in
// three patches taken out (holes several voxels across), 200 cells along the
// box diagonal, band 3 voxels. Signed, as hollowing and thickening build it.
namespace open_scan {

const torus_t& mesh()
{
  static const torus_t made = [] {
    torus_t t = torus(130);
    std::uint32_t state = 12345;
    const auto noise = [&] {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) * (1.0 / 16777216.0) - 0.5;
    };
    const double edge = 2 * 3.14159 * 4 / 130;
    for (vec_t<3>& p : t.points)
      p += 0.4 * edge * vec_t<3>(noise(), noise(), noise());
    const vec_t<3> holes[3] = {{4, 0, 0}, {-2, 0, 1}, {0, -3, -1}};
    std::erase_if(t.faces, [&](const std::array<int, 3>& f) {
      const vec_t<3> c = (t.points[f[0]] + t.points[f[1]] + t.points[f[2]]) / 3.0;
      return std::any_of(std::begin(holes), std::end(holes), [&](const vec_t<3>& h) { return length(c - h) < 0.6; });
    });
    return t;
  }();
  return made;
}

void levelset_kerfwork_open_construct(benchmark::State& state)
{
  const torus_t& t = mesh();
  mesh_t engine = engine_mesh(t);
  const std::unique_ptr<levelset_t> field = time_engine_construct(state, t, engine);
  state.counters["triangles"] = double(t.faces.size());
  state.counters["cells"] = double(field->grid.size());
  // Sum of |value| in cell units, order-free: equal sums across versions show an unchanged field.
  double sum = 0;
  for (const auto& [c, value] : field->grid)
    sum += std::abs(value) / t.spacing;
  state.counters["abs_sum"] = sum;
}

void levelset_openvdb_open_construct(benchmark::State& state)
{
  const openvdb::FloatGrid::Ptr grid = time_vdb_construct(state, mesh());
  state.counters["cells"] = double(grid->activeVoxelCount());
}

void levelset_kerfwork_open_extract(benchmark::State& state) { time_engine_extract(state, mesh()); }

void levelset_openvdb_open_extract(benchmark::State& state)
{
  one_thread();
  openvdb::initialize();
  time_vdb_extract(state, *vdb_field(mesh()));
}

#define LEVELSET_OPEN_SIDE_BY_SIDE(name) \
  BENCHMARK(name)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()
LEVELSET_OPEN_SIDE_BY_SIDE(levelset_kerfwork_open_construct);
LEVELSET_OPEN_SIDE_BY_SIDE(levelset_openvdb_open_construct);
LEVELSET_OPEN_SIDE_BY_SIDE(levelset_kerfwork_open_extract);
LEVELSET_OPEN_SIDE_BY_SIDE(levelset_openvdb_open_extract);

}  // namespace open_scan
