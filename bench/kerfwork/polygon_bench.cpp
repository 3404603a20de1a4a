// Polygon Booleans and offsets against Clipper (libpolyclipping) on the same
// outlines, in the same run: union and difference of two wavy outlines that
// cross each other many times, and an offset cleaned into a region, at 10^3,
// 10^4 and 5*10^4 vertices per outline. Each benchmark also reports the
// region's area and its relative difference from Clipper's (it stops with an
// error above 1e-6), and the points of the region ("points"): compare the
// kerfwork_* and clipper_* lines of one run only where both do the same work,
// one point out per corner in. kerfwork_offset (every corner mitred, one
// point each) is that counterpart of clipper_offset; kerfwork_offset_thinned
// is the engine's line offset, which drops nearly parallel lines and returns
// about half the points: it is listed for its own time, not for a ratio.
//
// kerfwork_section_parity and clipper_section_parity take the loops cut from
// the torus of bench_meshes.h (smooth and rough) of about 10^5 and 10^6
// triangles in three planes, and make each plane's even-odd region
// (polygon_union_parity, the slicer's step until it took the union below)
// against Clipper's even-odd union of the same loops. They report the summed area, the worst plane's relative area
// difference, the points out ("points") and in ("loop_points").
// Arguments: nu (triangles 2 * nu * (nu / 2)), rough.
//
// kerfwork_section_union and clipper_section_union take the same planes'
// loops as the slicer now unites them (section_loops: oriented by the faces
// they cut) and make each plane's region of positive winding: polygon_union
// against Clipper's union with the positive fill rule. With `crossing` the
// mesh is the torus and a copy of it moved by (2, 0.5, 0.3), one mesh of two
// closed shells that pass through each other, so the planes' loops of the
// two cross. Same reports; arguments nu, rough, crossing.

#include "bench/kerfwork/bench_meshes.h"
#include "kerfwork/geom/lines_to_polygons.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/slicer/make_slice.h"

#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace {

using kerfwork::poly_t;
using kerfwork::polys_t;
using kerfwork::vec_t;

// Clipper works on integers: 1e9 units per model unit.
constexpr double clipper_scale = 1e9;
constexpr double offset_distance = 0.01;

// A counter-clockwise outline of n points: a star of `lobes` lobes with a
// finer ripple, turned by `phase` and moved by `shift`. Every concave bend
// has a radius above offset_distance, so an offset makes no swallowtails,
// which the two libraries would resolve differently.
poly_t wavy_outline(int n, int lobes, double phase, vec_t<2> shift)
{
  poly_t p(n);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const double r = 1 + 0.3 * std::sin(lobes * a + phase) + 0.002 * std::sin(97 * a);
    p[i] = shift + r * vec_t<2>(std::cos(a), std::sin(a));
  }
  return p;
}

struct inputs_t {
  polys_t a, b;
  ClipperLib::Paths ca, cb;
};

ClipperLib::Paths to_clipper(const polys_t& polys)
{
  ClipperLib::Paths out;
  for (const poly_t& poly : polys) {
    ClipperLib::Path& path = out.emplace_back();
    for (const vec_t<2>& p : poly)
      path.emplace_back(std::llround(p.x() * clipper_scale), std::llround(p.y() * clipper_scale));
  }
  return out;
}

double clipper_area(const ClipperLib::Paths& paths)
{
  double sum = 0;
  for (const ClipperLib::Path& path : paths)
    sum += ClipperLib::Area(path);
  return sum / (clipper_scale * clipper_scale);
}

const inputs_t& inputs(int n)
{
  static std::map<int, inputs_t> cache;
  auto [it, fresh] = cache.try_emplace(n);
  if (fresh) {
    it->second.a = {wavy_outline(n, 7, 0, {0, 0})};
    it->second.b = {wavy_outline(n, 11, 0.5, {0.3, 0.2})};
    it->second.ca = to_clipper(it->second.a);
    it->second.cb = to_clipper(it->second.b);
  }
  return it->second;
}

enum class op_t { union_, difference, offset, offset_thinned };

polys_t kerfwork_run(op_t op, const inputs_t& in)
{
  switch (op) {
  case op_t::union_:
    return kerfwork::polygon_union(in.a, in.b);
  case op_t::difference:
    return kerfwork::polygon_difference(in.a, in.b);
  case op_t::offset:
    break;
  case op_t::offset_thinned:
    return kerfwork::polygon_union(kerfwork::polygons_offset(in.a, offset_distance, true));
  }
  return kerfwork::polygon_union(kerfwork::polygons_offset(in.a, offset_distance, false));
}

ClipperLib::Paths clipper_run(op_t op, const inputs_t& in)
{
  ClipperLib::Paths out;
  if (op == op_t::offset || op == op_t::offset_thinned) {
    // A high miter limit: every corner mitred, as the engine's line offset does.
    ClipperLib::ClipperOffset offset(1000);
    offset.AddPaths(in.ca, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    offset.Execute(out, offset_distance * clipper_scale);
    return out;
  }
  ClipperLib::Clipper c;
  c.AddPaths(in.ca, ClipperLib::ptSubject, true);
  c.AddPaths(in.cb, ClipperLib::ptClip, true);
  c.Execute(op == op_t::union_ ? ClipperLib::ctUnion : ClipperLib::ctDifference, out, ClipperLib::pftNonZero,
            ClipperLib::pftNonZero);
  return out;
}

std::size_t point_count(const polys_t& polys)
{
  std::size_t n = 0;
  for (const poly_t& poly : polys)
    n += poly.size();
  return n;
}

std::size_t point_count(const ClipperLib::Paths& paths)
{
  std::size_t n = 0;
  for (const ClipperLib::Path& path : paths)
    n += path.size();
  return n;
}

// Both areas, once per input size and operation, and the points of this
// line's own result.
void report_areas(benchmark::State& state, op_t op, const inputs_t& in, bool ours_reported)
{
  const polys_t our_result = kerfwork_run(op, in);
  const ClipperLib::Paths their_result = clipper_run(op, in);
  const double ours = kerfwork::signed_area(our_result);
  const double theirs = clipper_area(their_result);
  state.counters["points"] = double(ours_reported ? point_count(our_result) : point_count(their_result));
  const double rel = std::abs(ours - theirs) / std::abs(theirs);
  state.counters["area"] = ours;
  state.counters["area_rel_diff"] = rel;
  if (!(rel <= 1e-6))
    state.SkipWithError("areas differ from Clipper's");
}

template <op_t op>
void kerfwork_bench(benchmark::State& state)
{
  const inputs_t& in = inputs(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(kerfwork_run(op, in));
  report_areas(state, op, in, true);
}

template <op_t op>
void clipper_bench(benchmark::State& state)
{
  const inputs_t& in = inputs(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(clipper_run(op, in));
  report_areas(state, op, in, false);
}

void sizes(benchmark::internal::Benchmark* b)
{
  b->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
}

void kerfwork_union(benchmark::State& s) { kerfwork_bench<op_t::union_>(s); }
void clipper_union(benchmark::State& s) { clipper_bench<op_t::union_>(s); }
void kerfwork_difference(benchmark::State& s) { kerfwork_bench<op_t::difference>(s); }
void clipper_difference(benchmark::State& s) { clipper_bench<op_t::difference>(s); }
void kerfwork_offset(benchmark::State& s) { kerfwork_bench<op_t::offset>(s); }
void clipper_offset(benchmark::State& s) { clipper_bench<op_t::offset>(s); }
void kerfwork_offset_thinned(benchmark::State& s) { kerfwork_bench<op_t::offset_thinned>(s); }

// One plane's cut loops, as the slicer joins them, in our form and Clipper's.
struct section_t {
  polys_t loops;
  ClipperLib::Paths paths;
  // The slicer's oriented loops of the same plane.
  polys_t oriented;
  ClipperLib::Paths oriented_paths;
};

// The torus, with `crossing` joined by a copy of it moved by (2, 0.5, 0.3).
std::vector<kerfwork::triangle_t> section_mesh(int nu, bool rough, bool crossing)
{
  std::vector<kerfwork::triangle_t> t = kerfwork::bench::torus(nu, rough).triangles();
  if (crossing) {
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n; ++i) {
      kerfwork::triangle_t moved = t[i];
      for (int c = 0; c < 3; ++c)
        moved[c] = moved[c] + vec_t<3>(2, 0.5, 0.3);
      t.push_back(moved);
    }
  }
  return t;
}

// The loops of three planes: across the tube near its top (an annulus),
// through the axis (two circles) and just past the hole's edge (one loop
// with a narrow waist).
const std::vector<section_t>& sections(int nu, bool rough, bool crossing = false)
{
  static std::map<std::tuple<int, bool, bool>, std::vector<section_t>> cache;
  auto [it, fresh] = cache.try_emplace({nu, rough, crossing});
  if (fresh) {
    const std::vector<kerfwork::triangle_t> triangles = section_mesh(nu, rough, crossing);
    const kerfwork::abb_tree_t<3, 2> tree(triangles);
    struct plane_t {
      vec_t<3> o, n, x, y;
    };
    const plane_t planes[] = {{{0, 0, 0.71}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                              {{0, 0.013, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                              {{2.03, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (const plane_t& p : planes) {
      std::vector<kerfwork::segment3_t> cut;
      tree.intersect_plane(p.o, p.n, cut);
      std::vector<kerfwork::segment_t> flat;
      for (const kerfwork::segment3_t& s : cut)
        flat.push_back({{dot(s.p0, p.x), dot(s.p0, p.y)}, {dot(s.p1, p.x), dot(s.p1, p.y)}});
      section_t& section = it->second.emplace_back();
      section.loops = kerfwork::lines_to_polygons(flat);
      section.paths = to_clipper(section.loops);
      section.oriented = kerfwork::slicer::section_loops(tree, p.o, p.n, p.x, p.y);
      section.oriented_paths = to_clipper(section.oriented);
    }
  }
  return it->second;
}

std::vector<polys_t> kerfwork_parity(const std::vector<section_t>& in)
{
  std::vector<polys_t> out;
  for (const section_t& s : in)
    out.push_back(kerfwork::polygon_union_parity(s.loops));
  return out;
}

std::vector<ClipperLib::Paths> clipper_parity(const std::vector<section_t>& in)
{
  std::vector<ClipperLib::Paths> out;
  for (const section_t& s : in) {
    ClipperLib::Clipper c;
    c.AddPaths(s.paths, ClipperLib::ptSubject, true);
    c.Execute(ClipperLib::ctUnion, out.emplace_back(), ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  }
  return out;
}

// Total area and points of both results over the planes, the points of the
// input loops, and the largest relative area difference of one plane.
void report_section_areas(benchmark::State& state, const std::vector<section_t>& in, bool ours_reported)
{
  const std::vector<polys_t> ours = kerfwork_parity(in);
  const std::vector<ClipperLib::Paths> theirs = clipper_parity(in);
  double area = 0, worst = 0, points = 0, loop_points = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const double a = kerfwork::signed_area(ours[i]), b = clipper_area(theirs[i]);
    area += a;
    worst = std::max(worst, std::abs(a - b) / std::abs(b));
    points += double(ours_reported ? point_count(ours[i]) : point_count(theirs[i]));
    loop_points += double(point_count(in[i].loops));
  }
  state.counters["area"] = area;
  state.counters["area_rel_diff"] = worst;
  state.counters["points"] = points;
  state.counters["loop_points"] = loop_points;
  if (!(worst <= 1e-6))
    state.SkipWithError("areas differ from Clipper's");
}

void kerfwork_section_parity(benchmark::State& state)
{
  const std::vector<section_t>& in = sections(int(state.range(0)), state.range(1) != 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(kerfwork_parity(in));
  report_section_areas(state, in, true);
}

void clipper_section_parity(benchmark::State& state)
{
  const std::vector<section_t>& in = sections(int(state.range(0)), state.range(1) != 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(clipper_parity(in));
  report_section_areas(state, in, false);
}

std::vector<polys_t> kerfwork_positive(const std::vector<section_t>& in)
{
  std::vector<polys_t> out;
  for (const section_t& s : in)
    out.push_back(kerfwork::polygon_union(s.oriented));
  return out;
}

std::vector<ClipperLib::Paths> clipper_positive(const std::vector<section_t>& in)
{
  std::vector<ClipperLib::Paths> out;
  for (const section_t& s : in) {
    ClipperLib::Clipper c;
    c.AddPaths(s.oriented_paths, ClipperLib::ptSubject, true);
    c.Execute(ClipperLib::ctUnion, out.emplace_back(), ClipperLib::pftPositive, ClipperLib::pftPositive);
  }
  return out;
}

void report_union_areas(benchmark::State& state, const std::vector<section_t>& in, bool ours_reported)
{
  const std::vector<polys_t> ours = kerfwork_positive(in);
  const std::vector<ClipperLib::Paths> theirs = clipper_positive(in);
  double area = 0, worst = 0, points = 0, loop_points = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const double a = kerfwork::signed_area(ours[i]), b = clipper_area(theirs[i]);
    area += a;
    worst = std::max(worst, std::abs(a - b) / std::abs(b));
    points += double(ours_reported ? point_count(ours[i]) : point_count(theirs[i]));
    loop_points += double(point_count(in[i].oriented));
  }
  state.counters["area"] = area;
  state.counters["area_rel_diff"] = worst;
  state.counters["points"] = points;
  state.counters["loop_points"] = loop_points;
  if (!(worst <= 1e-6))
    state.SkipWithError("areas differ from Clipper's");
}

void kerfwork_section_union(benchmark::State& state)
{
  const std::vector<section_t>& in = sections(int(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(kerfwork_positive(in));
  report_union_areas(state, in, true);
}

void clipper_section_union(benchmark::State& state)
{
  const std::vector<section_t>& in = sections(int(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(clipper_positive(in));
  report_union_areas(state, in, false);
}

void union_inputs(benchmark::internal::Benchmark* b)
{
  for (int nu : {316, 1000})
    for (int rough : {0, 1})
      for (int crossing : {0, 1})
        b->Args({nu, rough, crossing});
  b->Unit(benchmark::kMillisecond);
}

// About 10^5 and 10^6 triangles, smooth and rough.
void section_inputs(benchmark::internal::Benchmark* b)
{
  for (int nu : {316, 1000})
    for (int rough : {0, 1})
      b->Args({nu, rough});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(kerfwork_union)->Apply(sizes);
BENCHMARK(clipper_union)->Apply(sizes);
BENCHMARK(kerfwork_difference)->Apply(sizes);
BENCHMARK(clipper_difference)->Apply(sizes);
BENCHMARK(kerfwork_offset)->Apply(sizes);
BENCHMARK(clipper_offset)->Apply(sizes);
BENCHMARK(kerfwork_offset_thinned)->Apply(sizes);
BENCHMARK(kerfwork_section_parity)->Apply(section_inputs);
BENCHMARK(clipper_section_parity)->Apply(section_inputs);
BENCHMARK(kerfwork_section_union)->Apply(union_inputs);
BENCHMARK(clipper_section_union)->Apply(union_inputs);

}  // namespace
