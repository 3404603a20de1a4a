// Notching of interlocked slices at growing slice counts: a bumpy torus of
// 20,000 triangles waffled into two families (normals x and y) of N slices
// each, N = 25 … 400. Every slice of one family crosses about half of the
// other's, so the crossings grow as N^2 ("pairs"); the time over the pairs
// stays about flat where the notching is near-linear in the crossings, and
// grows with N where some step costs a whole part (or all its notches) per
// crossing. `notch_waffle_block` waffles a solid block instead: every slice
// crosses every slice of the other family, so each part takes N notches, and
// a step that costs all of a part's notches per notch shows as time over the
// pairs growing with N.

#include "bench/quiet_stdout.h"
#include "bench/kerfwork/bench_torus.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/slicer/notching.h"
#include "kerfwork/slicer/slicer.h"
#include "kerfwork/slicer/slicer_properties.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace kerfwork;
using slicer::slices_t;

const abb_tree_t<3, 2>& tree()
{
  static const std::vector<triangle_t> triangles = kerfwork::bench::torus_triangles(0.1, 200, 50);
  static const abb_tree_t<3, 2> t(triangles);
  return t;
}

// The block [0, 10] x [0, 10] x [0, 4] as 12 triangles, facing outwards.
const abb_tree_t<3, 2>& block()
{
  static const std::vector<triangle_t> triangles = [] {
    const vec_t<3> lo(0, 0, 0), hi(10, 10, 4);
    const auto corner = [&](int i) {
      return vec_t<3>(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
    };
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<triangle_t> t;
    for (const auto& f : faces) {
      t.push_back({corner(f[0]), corner(f[1]), corner(f[2])});
      t.push_back({corner(f[0]), corner(f[2]), corner(f[3])});
    }
    return t;
  }();
  static const abb_tree_t<3, 2> t(triangles);
  return t;
}

std::unique_ptr<prop_manager> waffle_props(const abb_tree_t<3, 2>& mesh, int per_family)
{
  auto p = std::make_unique<prop_manager>();
  slicer::add_properties(*p);
  p->add_prop("stock_width", 24.0, true);
  p->add_prop("stock_height", 18.0, true);
  p->add_prop("page_width", 24.0, true);
  p->add_prop("page_height", 18.0, true);
  p->add_prop("part_offset", 0.1, true);
  p->add_prop("kerf", 0.0, true);
  p->add_prop("tool_diameter", 0.0, true);
  const double spacing = mesh.bounding_box().dims().x() / per_family;
  // Stock no thicker than the spacing: neighbouring slices stay apart.
  p->add_prop("stock_depth", spacing / 2, true);
  p->set("is_waffle", true);
  p->set("slice_depth", spacing);
  return p;
}

void notch_waffle_of(benchmark::State& state, const abb_tree_t<3, 2>& mesh)
{
  const int n = static_cast<int>(state.range(0));
  const std::unique_ptr<prop_manager> props = waffle_props(mesh, n);
  const mat_t<3> frame = slicer::slice_frame({1, 0, 0}, {0, 1, 0});
  std::size_t slices = 0, parts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    slices_t cut;
    {
      ::bench::quiet_stdout quiet;
      cut = slicer::slice_mesh(mesh, *props, frame);
    }
    state.ResumeTiming();
    ::bench::quiet_stdout quiet;
    errors_t errors;
    slicer::notch(cut, *props, errors);
    state.PauseTiming();
    slices = cut.size();
    parts = 0;
    for (const auto& slice : cut)
      parts += slice->parts.size();
    state.ResumeTiming();
  }
  state.counters["slices"] = static_cast<double>(slices);
  state.counters["parts"] = static_cast<double>(parts);
  state.counters["pairs"] = double(n) * n;
}

void notch_waffle(benchmark::State& state) { notch_waffle_of(state, tree()); }
void notch_waffle_block(benchmark::State& state) { notch_waffle_of(state, block()); }

}  // namespace

BENCHMARK(notch_waffle)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(notch_waffle_block)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
