// Biscuits between the split pieces of stacked slices at growing part
// counts: a bumpy torus of 20,000 triangles stacked in about 22 layers on
// square stock 10 / k wide, k = 2 … 16, so that the pieces of each layer grow
// as k^2, with biscuits a third of the stock wide (few fit). `make_parts` runs the whole part making with biscuits and without;
// the difference is the biscuit stage, and its time over the parts stays
// about flat where it is near-linear in them.

#include "bench/quiet_stdout.h"
#include "bench/kerfwork/bench_torus.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/slicer/part_making.h"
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

std::unique_ptr<prop_manager> stack_props(int k, bool biscuits)
{
  auto p = std::make_unique<prop_manager>();
  slicer::add_properties(*p);
  const double side = tree().bounding_box().dims().x() / k;
  p->add_prop("stock_width", side, true);
  p->add_prop("stock_height", side, true);
  p->add_prop("stock_depth", 0.1, true);
  p->add_prop("page_width", side, true);
  p->add_prop("page_height", side, true);
  p->add_prop("part_offset", 0.01, true);
  p->add_prop("kerf", 0.0, true);
  p->add_prop("tool_diameter", 0.0, true);
  p->add_prop("is_label_parts", false, true);
  p->set("slice_depth", 0.1);
  p->set("split_large_parts", true);
  p->set("max_connector_size", side / 8);
  // Biscuits a third of the stock wide: few fit on a piece, as on small
  // stock, and each pair of pieces searches its whole window for room.
  p->set("biscuit_diameter", side / 3);
  p->set("biscuit", biscuits);
  return p;
}

void make_parts(benchmark::State& state, bool biscuits)
{
  const int k = static_cast<int>(state.range(0));
  const std::unique_ptr<prop_manager> props = stack_props(k, biscuits);
  std::size_t parts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    slices_t slices;
    {
      ::bench::quiet_stdout quiet;
      slices = slicer::slice_mesh(tree(), *props, mat_t<3>::id());
    }
    state.ResumeTiming();
    ::bench::quiet_stdout quiet;
    std::vector<std::shared_ptr<part_t>> made, all;
    errors_t errors;
    slicer::make_parts(nullptr, *props, slices, made, all, errors, 0);
    parts = all.size() + made.size();
  }
  state.counters["parts"] = static_cast<double>(parts);
}

}  // namespace

BENCHMARK_CAPTURE(make_parts, biscuits, true)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(make_parts, no_biscuits, false)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
