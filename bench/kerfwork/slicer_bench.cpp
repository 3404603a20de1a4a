// Slicing a closed mesh of a million triangles (the bumpy torus): stacked into about 300
// planes, and waffled into two families of about 300 planes each. Besides the
// whole run, the four steps of one plane are timed on their own over the same
// planes: the tree's plane query, joining the cut segments into loops, the
// union of the loops (the region of positive winding of the loops oriented by
// the faces they cut, as the slicer makes it), and making the parts. Every figure is also
// given per plane ("per_plane", seconds).

#include "bench/quiet_stdout.h"
#include "bench/kerfwork/bench_torus.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/lines_to_polygons.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/slicer/make_slice.h"
#include "kerfwork/slicer/slicer.h"
#include "kerfwork/slicer/slicer_properties.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <unistd.h>
#include <vector>

namespace {

using namespace kerfwork;

constexpr int planes = 300;

// The bumpy torus: closed, its sections hold one to four loops of a few
// thousand points.
const std::vector<triangle_t>& bumpy_torus()
{
  static const std::vector<triangle_t> tris = kerfwork::bench::torus_triangles(0.1);
  return tris;
}

const abb_tree_t<3, 2>& tree()
{
  static const abb_tree_t<3, 2> t(bumpy_torus());
  return t;
}

std::unique_ptr<prop_manager> props(bool waffle)
{
  auto p = std::make_unique<prop_manager>();
  slicer::add_properties(*p);
  p->add_prop("stock_depth", 0.25, true);
  const box_t<3>& box = tree().bounding_box();
  p->set("slice_depth", box.dims().z() / planes);
  p->set("waffle_depth", box.dims().y() / planes);
  p->set("is_waffle", waffle);
  return p;
}


void per_plane(benchmark::State& state, int count)
{
  state.counters["planes"] = count;
  state.counters["per_plane"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void slice_stacked(benchmark::State& state)
{
  const auto p = props(false);
  std::size_t count = 0;
  for (auto _ : state) {
    ::bench::quiet_stdout quiet;
    count = slicer::slice_mesh(tree(), *p, mat_t<3>::id()).size();
  }
  per_plane(state, static_cast<int>(count));
}

void slice_waffle(benchmark::State& state)
{
  const auto p = props(true);
  std::size_t count = 0;
  for (auto _ : state) {
    ::bench::quiet_stdout quiet;
    count = slicer::slice_mesh(tree(), *p, mat_t<3>::id()).size();
  }
  per_plane(state, static_cast<int>(count));
}

// The stacked planes' depths and the inputs of each step, computed once.
struct stages {
  std::vector<double> depths;
  std::vector<std::vector<segment3_t>> cuts;
  std::vector<std::vector<segment_t>> flat;
  std::vector<polys_t> loops;
  std::vector<polys_t> regions;
};

const stages& stacked_stages()
{
  static const stages s = [] {
    stages s;
    const box_t<3>& box = tree().bounding_box();
    for (int k = 0; k < planes; ++k)
      s.depths.push_back(box.min.z() + (k + 0.5) * box.dims().z() / planes);
    for (const double d : s.depths) {
      std::vector<segment3_t> cut;
      tree().intersect_plane({0, 0, d}, {0, 0, 1}, cut, true);
      std::vector<segment_t> flat;
      for (const segment3_t& c : cut)
        flat.push_back({{c.p0.x(), c.p0.y()}, {c.p1.x(), c.p1.y()}});
      s.loops.push_back(slicer::section_loops(tree(), {0, 0, d}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
      s.regions.push_back(polygon_union(s.loops.back()));
      s.cuts.push_back(std::move(cut));
      s.flat.push_back(std::move(flat));
    }
    return s;
  }();
  return s;
}

void plane_query(benchmark::State& state)
{
  const stages& s = stacked_stages();
  for (auto _ : state)
    for (const double d : s.depths) {
      std::vector<segment3_t> cut;
      tree().intersect_plane({0, 0, d}, {0, 0, 1}, cut);
      benchmark::DoNotOptimize(cut.data());
    }
  per_plane(state, planes);
}

void loop_joining(benchmark::State& state)
{
  const stages& s = stacked_stages();
  for (auto _ : state)
    for (const auto& flat : s.flat)
      benchmark::DoNotOptimize(lines_to_polygons_parity(flat).size());
  per_plane(state, planes);
}

void section_union(benchmark::State& state)
{
  const stages& s = stacked_stages();
  for (auto _ : state)
    for (const polys_t& loops : s.loops)
      benchmark::DoNotOptimize(polygon_union(loops).size());
  per_plane(state, planes);
}

void making_parts(benchmark::State& state)
{
  const stages& s = stacked_stages();
  for (auto _ : state)
    for (const polys_t& region : s.regions)
      benchmark::DoNotOptimize(polygons_to_parts(region, 4.0, 0.0, 0.002).size());
  per_plane(state, planes);
}

BENCHMARK(slice_stacked)->Unit(benchmark::kMillisecond);
BENCHMARK(slice_waffle)->Unit(benchmark::kMillisecond);
BENCHMARK(plane_query)->Unit(benchmark::kMillisecond);
BENCHMARK(loop_joining)->Unit(benchmark::kMillisecond);
BENCHMARK(section_union)->Unit(benchmark::kMillisecond);
BENCHMARK(making_parts)->Unit(benchmark::kMillisecond);

}  // namespace
