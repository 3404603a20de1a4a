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
// the caller's thread). The open scan's extraction runs on the same grid on
// both sides (the engine's field copied into OpenVDB's). The engine's
// extraction hands back a half-edge mesh with a fan of triangles around the
// centroid of every cube's polygon (about twice OpenVDB's triangles, which
// come as quads and triangles over shared points), so
// levelset_openvdb_extract_to_mesh and levelset_openvdb_open_extract_to_mesh
// also time building OpenVDB's surface into the same kind of mesh.
//
// Counters: cells (stored cells / active voxels), peak_MB (the most heap
// held at once while the field is built, beyond what was held before: bytes
// counted at allocation, so a heap warmed by earlier rows hides nothing,
// unlike resident-size growth), err_max and err_mean (distance error at 200
// sampled band cells against a brute-force minimum over all triangles),
// closed (1 when the extracted surface is closed and edge- and
// vertex-manifold), faces (triangles, quads counted twice), digest (of the
// extracted surface's points and faces; equal digests across versions show
// an unchanged surface), inside and sign_digest (the open scan's cells below
// zero and an order-free hash of every cell with its sign).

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
#include <cstring>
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

// FNV-1a over the points' bits and the faces' vertex indices, folded to 32
// bits (exact in a counter): equal digests show an unchanged surface.
double surface_digest(const mesh_t& mesh)
{
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&](std::uint64_t v) {
    for (int b = 0; b < 8; ++b) {
      h ^= (v >> (8 * b)) & 0xff;
      h *= 1099511628211ull;
    }
  };
  for (mesh_t::VertexHandle v : mesh.vertices())
    for (int a = 0; a < 3; ++a) {
      std::uint64_t bits;
      std::memcpy(&bits, &mesh.point(v)[a], 8);
      mix(bits);
    }
  for (mesh_t::FaceHandle f : mesh.faces())
    for (mesh_t::VertexHandle v : mesh.fv_range(f))
      mix(std::uint64_t(v.idx()));
  return double(std::uint32_t(h ^ (h >> 32)));
}

void time_engine_extract(benchmark::State& state, const levelset_t& field)
{
  kerfwork::mesh_ptr surface;
  for (auto _ : state) {
    ::bench::quiet_stdout quiet;
    surface = field.extract_surface(0);
  }
  state.counters["faces"] = double(surface->n_faces());
  state.counters["closed"] = closed_manifold(*surface, 0);
  state.counters["digest"] = surface_digest(*surface);
}

void time_engine_extract(benchmark::State& state, const torus_t& t)
{
  mesh_t mesh = engine_mesh(t);
  auto field = engine_field(t, mesh);
  time_engine_extract(state, *field);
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

// OpenVDB's surface as an engine mesh (triangles, each quad split in two);
// `refused` counts the faces the mesh would not take.
mesh_t vdb_mesh(const vdb_surface_t& s, std::size_t& refused)
{
  mesh_t surface;
  surface.reserve(s.points.size(), 3 * (s.triangles.size() + 2 * s.quads.size()) / 2, s.triangles.size() + 2 * s.quads.size());
  std::vector<mesh_t::VertexHandle> v;
  v.reserve(s.points.size());
  for (const openvdb::Vec3s& p : s.points)
    v.push_back(surface.add_vertex({p.x(), p.y(), p.z()}));
  refused = 0;
  const auto add = [&](unsigned a, unsigned b, unsigned c) { refused += !surface.add_face(v[a], v[b], v[c]).is_valid(); };
  for (const openvdb::Vec3I& f : s.triangles)
    add(f[0], f[1], f[2]);
  for (const openvdb::Vec4I& q : s.quads) {
    add(q[0], q[1], q[2]);
    add(q[0], q[2], q[3]);
  }
  return surface;
}

void levelset_openvdb_extract(benchmark::State& state)
{
  one_thread();
  openvdb::initialize();
  const torus_t& t = torus(int(state.range(0)));
  const vdb_surface_t s = time_vdb_extract(state, *vdb_field(t));
  std::size_t refused = 0;
  const mesh_t surface = vdb_mesh(s, refused);
  state.counters["closed"] = closed_manifold(surface, refused);
}

// volumeToMesh and then the same surface as a half-edge mesh, which is what
// the engine's extraction hands back: the same kind of result on both sides.
void levelset_openvdb_extract_to_mesh(benchmark::State& state)
{
  one_thread();
  openvdb::initialize();
  const torus_t& t = torus(int(state.range(0)));
  const openvdb::FloatGrid::Ptr grid = vdb_field(t);
  mesh_t surface;
  std::size_t refused = 0;
  for (auto _ : state) {
    vdb_surface_t s;
    openvdb::tools::volumeToMesh(*grid, s.points, s.triangles, s.quads, 0.0, 0.0, true);
    surface = vdb_mesh(s, refused);
  }
  state.counters["faces"] = double(surface.n_faces());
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
LEVELSET_SIDE_BY_SIDE(levelset_openvdb_extract_to_mesh);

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
  // And a sum of per-cell hashes of (cell, sign), order-free: equal ones show the same cells with the same signs.
  std::uint32_t signs = 0;
  for (const auto& [c, value] : field->grid) {
    sum += std::abs(value) / t.spacing;
    signs += std::uint32_t(kerfwork::cell_hash()(c) * 2654435761u) ^ (value < 0 ? 0x9e3779b9u : 0u);
  }
  state.counters["abs_sum"] = sum;
  state.counters["inside"] = double(std::count_if(field->grid.begin(), field->grid.end(), [](const auto& e) { return e.second < 0; }));
  state.counters["sign_digest"] = double(signs);
}

void levelset_openvdb_open_construct(benchmark::State& state)
{
  const openvdb::FloatGrid::Ptr grid = time_vdb_construct(state, mesh());
  state.counters["cells"] = double(grid->activeVoxelCount());
}

// Extraction of the open scan on the same grid on both sides: the engine's
// signed field of the scan, copied into an OpenVDB grid (its cells active,
// the background +max_distance, as the engine counts a missing cell until it
// closes over it), taken at level 0. The engine also closes the surface over
// the missing cells where the level runs out of the band; OpenVDB leaves it
// open there.
struct open_fields_t {
  mesh_t engine_mesh;
  std::unique_ptr<levelset_t> engine;
  openvdb::FloatGrid::Ptr vdb;
};

const open_fields_t& open_fields()
{
  static const open_fields_t made = [] {
    open_fields_t f;
    const torus_t& t = mesh();
    f.engine_mesh = engine_mesh(t);
    f.engine = engine_field(t, f.engine_mesh);
    openvdb::initialize();
    f.vdb = openvdb::FloatGrid::create(float(f.engine->max_distance));
    f.vdb->setTransform(openvdb::math::Transform::createLinearTransform(t.spacing));
    f.vdb->setGridClass(openvdb::GRID_LEVEL_SET);
    auto accessor = f.vdb->getAccessor();
    for (const auto& [c, value] : f.engine->grid)
      accessor.setValueOn(openvdb::Coord(c[0], c[1], c[2]), float(value));
    return f;
  }();
  return made;
}

void levelset_kerfwork_open_extract(benchmark::State& state) { time_engine_extract(state, *open_fields().engine); }

void levelset_openvdb_open_extract(benchmark::State& state)
{
  one_thread();
  const vdb_surface_t s = time_vdb_extract(state, *open_fields().vdb);
  std::size_t refused = 0;
  state.counters["closed"] = closed_manifold(vdb_mesh(s, refused), refused);
}

// volumeToMesh on the open scan's grid and then the same surface as a
// half-edge mesh, as for the tori.
void levelset_openvdb_open_extract_to_mesh(benchmark::State& state)
{
  one_thread();
  const openvdb::FloatGrid& grid = *open_fields().vdb;
  mesh_t surface;
  std::size_t refused = 0;
  for (auto _ : state) {
    vdb_surface_t s;
    openvdb::tools::volumeToMesh(grid, s.points, s.triangles, s.quads, 0.0, 0.0, true);
    surface = vdb_mesh(s, refused);
  }
  state.counters["faces"] = double(surface.n_faces());
  state.counters["closed"] = closed_manifold(surface, refused);
}

#define LEVELSET_OPEN_SIDE_BY_SIDE(name) \
  BENCHMARK(name)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()
LEVELSET_OPEN_SIDE_BY_SIDE(levelset_kerfwork_open_construct);
LEVELSET_OPEN_SIDE_BY_SIDE(levelset_openvdb_open_construct);
LEVELSET_OPEN_SIDE_BY_SIDE(levelset_kerfwork_open_extract);
LEVELSET_OPEN_SIDE_BY_SIDE(levelset_openvdb_open_extract);
LEVELSET_OPEN_SIDE_BY_SIDE(levelset_openvdb_open_extract_to_mesh);

}  // namespace open_scan
