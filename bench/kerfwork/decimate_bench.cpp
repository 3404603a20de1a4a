// Decimation against meshoptimizer's simplifier on the same closed tori of
// about 10^5 and 10^6 triangles, smooth and rough (every vertex moved along
// its radius by up to +-0.005, about half an edge at 10^6: a scan's noise),
// in the same run, to a tenth of the vertices and to the pipeline's 110
// vertices (meshoptimizer gets the matching face count and an error bound it
// never reaches). Arguments: nu, target (0: a tenth), rough.
//
// Counters: vertices and faces of the result; q_min and q_mean
// (triangle_quality), q_below_0.1 (share of faces below 0.1); out_max and
// out_mean (distance to the input surface from the result's vertices and,
// on each face, its centre and edge midpoints: the quality of the result),
// in_max and in_mean (from the input's to the result); closed (1 when the
// result is closed and edge- and vertex-manifold); the label digest (ours:
// the result's points and faces hashed, to show that a change of speed left
// the output as it was).
//
// decimate_openmesh_plain is what OpenMesh itself costs: its default mesh
// (float points) with the same three modules and settings on the same torus.
//
// Scanned input: with QUILLON_BENCH_SCAN naming an OBJ file (a scan: the
// project ships none), the rows of rough = 2 decimate that mesh, its faces
// split in four nu times (midpoints of the edges: the scan's vertices and
// their noise stay, the new ones lie on its faces), to the same targets.
// Without the variable those rows are skipped.
//
// peak_MB: the most heap held at once during the decimation beyond what was
// held before it (the input copy and the output buffer are not counted).

#include "bench/kerfwork/bench_meshes.h"
#include "kerfwork/mesh/mesh_io.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/intersect/decimate.h"
#include "kerfwork/intersect/face_quality_module.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/openmesh_log.h"

#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModNormalFlippingT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

// mesh_io_bench.cpp installs the allocation hooks for this executable.
#define BENCH_HEAP_PEAK_HOOKS_ELSEWHERE
#include "bench/heap_peak.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <map>
#include <unordered_map>
#include <limits>

namespace {

using kerfwork::mesh_t;
using kerfwork::triangle_t;
using kerfwork::vec_t;
namespace bench = kerfwork::bench;

std::size_t target_vertices(const bench::torus_t& t, int target)
{
  return target > 0 ? std::size_t(target) : t.points.size() / 10;
}

// The scan named by QUILLON_BENCH_SCAN with its faces split in four
// `levels` times; empty when the variable is unset or the file unreadable.
const bench::torus_t& scan(int levels)
{
  static std::map<int, bench::torus_t> made;
  auto [it, fresh] = made.try_emplace(levels);
  if (!fresh)
    return it->second;
  bench::torus_t& t = it->second;
  const char* path = std::getenv("QUILLON_BENCH_SCAN");
  mesh_t mesh;
  if (!path || !kerfwork::import_mesh(mesh, path))
    return t;
  for (mesh_t::VertexHandle v : mesh.vertices())
    t.points.push_back(kerfwork::vertex_point(mesh, v));
  for (mesh_t::FaceHandle f : mesh.faces()) {
    std::array<int, 3> c{};
    int k = 0;
    for (mesh_t::VertexHandle v : mesh.fv_range(f))
      if (k < 3)
        c[std::size_t(k++)] = v.idx();
    t.faces.push_back(c);
  }
  for (int level = 0; level < levels; ++level) {
    std::unordered_map<std::uint64_t, int> midpoint;
    const auto mid = [&](int a, int b) {
      const std::uint64_t key = (std::uint64_t(std::min(a, b)) << 32) | std::uint64_t(std::max(a, b));
      auto [m, added] = midpoint.try_emplace(key, int(t.points.size()));
      if (added)
        t.points.push_back((t.points[std::size_t(a)] + t.points[std::size_t(b)]) / 2.0);
      return m->second;
    };
    std::vector<std::array<int, 3>> split;
    for (const auto& f : t.faces) {
      const int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
      split.insert(split.end(), {{f[0], ab, ca}, {ab, f[1], bc}, {ca, bc, f[2]}, {ab, bc, ca}});
    }
    t.faces = std::move(split);
  }
  return t;
}

// The torus of bench_meshes.h, smooth or rough, or the scan (rough = 2, nu
// then the levels of splitting).
const bench::torus_t& input_torus(const benchmark::State& state)
{
  if (state.range(2) == 2)
    return scan(int(state.range(0)));
  return bench::torus(int(state.range(0)), state.range(2) != 0);
}

// Skips a scan row when no scan was given.
bool skip_without_input(benchmark::State& state, const bench::torus_t& t)
{
  if (!t.faces.empty())
    return false;
  state.SkipWithError("QUILLON_BENCH_SCAN names no readable OBJ file");
  return true;
}

// FNV-1a over the points bit for bit and the faces' corners in order, in
// hexadecimal.
std::string digest(const mesh_t& mesh)
{
  std::uint64_t h = 1469598103934665603ull;
  const auto add = [&](const void* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      h ^= static_cast<const unsigned char*>(data)[i];
      h *= 1099511628211ull;
    }
  };
  for (mesh_t::VertexHandle v : mesh.vertices())
    add(mesh.point(v).data(), 3 * sizeof(double));
  for (mesh_t::FaceHandle f : mesh.faces())
    for (mesh_t::VertexHandle v : mesh.fv_range(f)) {
      const int i = v.idx();
      add(&i, sizeof i);
    }
  char text[32];
  std::snprintf(text, sizeof text, "digest=%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Largest and mean distance to `to`'s surface from `from`'s vertices and,
// on each face, its centre and edge midpoints.
std::pair<double, double> one_sided(const mesh_t& from, const mesh_t& to)
{
  const kerfwork::abb_tree_t<3, 2> tree(kerfwork::mesh_triangles(to));
  double worst = 0, sum = 0;
  std::size_t n = 0;
  const auto measure = [&](const vec_t<3>& p) {
    const auto* leaf = tree.closest_within(p, DBL_MAX);
    const double d = leaf ? kerfwork::triangle_distance(p, leaf->element) : 0;
    worst = std::max(worst, d);
    sum += d;
    ++n;
  };
  for (mesh_t::VertexHandle v : from.vertices())
    measure(kerfwork::vertex_point(from, v));
  for (mesh_t::FaceHandle f : from.faces()) {
    const triangle_t t = kerfwork::face_triangle(from, f);
    measure((t[0] + t[1] + t[2]) / 3.0);
    for (int k = 0; k < 3; ++k)
      measure((t[k] + t[(k + 1) % 3]) / 2.0);
  }
  return {worst, n ? sum / double(n) : 0};
}

void report(benchmark::State& state, const mesh_t& input, const mesh_t& result, std::size_t refused)
{
  double q_min = 1, q_sum = 0;
  std::size_t low = 0;
  for (mesh_t::FaceHandle f : result.faces()) {
    const triangle_t t = kerfwork::face_triangle(result, f);
    const double q = kerfwork::triangle_quality(t[0], t[1], t[2]);
    q_min = std::min(q_min, q);
    q_sum += q;
    low += q < 0.1;
  }
  const double faces = double(result.n_faces());
  state.counters["vertices"] = double(result.n_vertices());
  state.counters["faces"] = faces;
  state.counters["q_min"] = q_min;
  state.counters["q_mean"] = faces ? q_sum / faces : 0;
  state.counters["q_below_0.1"] = faces ? double(low) / faces : 0;
  const auto [out_max, out_mean] = one_sided(result, input);
  const auto [in_max, in_mean] = one_sided(input, result);
  state.counters["out_max"] = out_max;
  state.counters["out_mean"] = out_mean;
  state.counters["in_max"] = in_max;
  state.counters["in_mean"] = in_mean;
  state.counters["closed"] = bench::closed_manifold(result, refused);
}

void decimate_kerfwork(benchmark::State& state)
{
  const bench::torus_t& t = input_torus(state);
  if (skip_without_input(state, t))
    return;
  const mesh_t input = bench::engine_mesh(t);
  mesh_t result;
  std::size_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    result = input;
    state.ResumeTiming();
    peak = ::bench::heap_peak_since([&] {
      kerfwork::decimate(result, int(t.points.size() - target_vertices(t, int(state.range(1)))), 90,
                         std::numeric_limits<double>::infinity());
    });
  }
  state.counters["peak_MB"] = double(peak) / 1e6;
  report(state, input, result, 0);
  state.SetLabel(digest(result));
}

void decimate_meshoptimizer(benchmark::State& state)
{
  const bench::torus_t& t = input_torus(state);
  if (skip_without_input(state, t))
    return;
  const mesh_t input = bench::engine_mesh(t);
  std::vector<float> positions;
  for (const vec_t<3>& p : t.points)
    positions.insert(positions.end(), {float(p.x()), float(p.y()), float(p.z())});
  std::vector<unsigned> indices;
  for (const auto& f : t.faces)
    indices.insert(indices.end(), {unsigned(f[0]), unsigned(f[1]), unsigned(f[2])});
  std::vector<unsigned> out(indices.size());
  std::size_t count = 0;
  const std::size_t target_indices = 3 * 2 * target_vertices(t, int(state.range(1)));
  std::size_t peak = 0;
  for (auto _ : state)
    peak = ::bench::heap_peak_since([&] {
      count = meshopt_simplify(out.data(), indices.data(), indices.size(), positions.data(), t.points.size(),
                               3 * sizeof(float), target_indices, 1.0f, 0, nullptr);
    });
  state.counters["peak_MB"] = double(peak) / 1e6;

  // The kept vertices, in double precision as given, and the faces on them
  // (the refused ones are counted, not reported face by face).
  kerfwork::openmesh_log_silencer quiet;
  mesh_t result;
  std::vector<mesh_t::VertexHandle> remap(t.points.size());
  std::size_t refused = 0;
  for (std::size_t i = 0; i < count; i += 3) {
    mesh_t::VertexHandle v[3];
    for (int k = 0; k < 3; ++k) {
      mesh_t::VertexHandle& r = remap[out[i + k]];
      if (!r.is_valid())
        r = result.add_vertex(kerfwork::to_point(t.points[out[i + k]]));
      v[k] = r;
    }
    refused += !result.add_face(v[0], v[1], v[2]).is_valid();
  }
  report(state, input, result, refused);
}

void decimate_openmesh_plain(benchmark::State& state)
{
  using plain_t = OpenMesh::TriMesh_ArrayKernelT<>;
  const bench::torus_t& t = input_torus(state);
  if (skip_without_input(state, t))
    return;
  plain_t input;
  for (const vec_t<3>& p : t.points)
    input.add_vertex(plain_t::Point(float(p.x()), float(p.y()), float(p.z())));
  for (const auto& f : t.faces)
    input.add_face(plain_t::VertexHandle(int(f[0])), plain_t::VertexHandle(int(f[1])),
                   plain_t::VertexHandle(int(f[2])));
  plain_t result;
  for (auto _ : state) {
    state.PauseTiming();
    result = input;
    state.ResumeTiming();
    result.request_vertex_status();
    result.request_halfedge_status();
    result.request_edge_status();
    result.request_face_status();
    result.request_face_normals();
    result.update_face_normals();
    {
      OpenMesh::Decimater::DecimaterT<plain_t> decimater(result);
      OpenMesh::Decimater::ModQuadricT<plain_t>::Handle quadric;
      decimater.add(quadric);
      decimater.module(quadric).unset_max_err();
      OpenMesh::Decimater::ModNormalFlippingT<plain_t>::Handle flipping;
      decimater.add(flipping);
      decimater.module(flipping).set_max_normal_deviation(90.0f);
      kerfwork::FaceQualityModule<plain_t>::Handle quality;
      decimater.add(quality);
      decimater.initialize();
      decimater.decimate(t.points.size() - target_vertices(t, int(state.range(1))));
    }
    result.release_face_normals();
    result.garbage_collection();
  }
  // The result in double precision, measured as the others are.
  mesh_t converted;
  for (plain_t::VertexHandle v : result.vertices())
    converted.add_vertex(mesh_t::Point(result.point(v)[0], result.point(v)[1], result.point(v)[2]));
  for (plain_t::FaceHandle f : result.faces()) {
    std::vector<mesh_t::VertexHandle> corners;
    for (plain_t::VertexHandle v : result.fv_range(f))
      corners.emplace_back(v.idx());
    converted.add_face(corners);
  }
  report(state, bench::engine_mesh(t), converted, 0);
}

// nu = 316: 99,856 triangles; nu = 1000: 1,000,000. Targets: a tenth of the
// vertices (0) and 110; smooth (0) and rough (1); then the scan as it is and
// split 3 and 5 times (a scan of 10^3 triangles: 64 and 1024 times as many).
// The three run side by side on each input, one after the other.
const bool registered = [] {
  std::vector<std::array<int, 3>> rows;
  for (int nu : {316, 1000})
    for (int target : {0, 110})
      for (int rough : {0, 1})
        rows.push_back({nu, target, rough});
  for (int levels : {0, 3, 5})
    for (int target : {0, 110})
      rows.push_back({levels, target, 2});
  for (const auto& [nu, target, rough] : rows)
    for (auto [name, run] : {std::pair{"decimate_kerfwork", &decimate_kerfwork},
                             std::pair{"decimate_meshoptimizer", &decimate_meshoptimizer},
                             std::pair{"decimate_openmesh_plain", &decimate_openmesh_plain}})
      benchmark::RegisterBenchmark(name, run)
        ->Args({nu, target, rough})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  return true;
}();

}  // namespace
