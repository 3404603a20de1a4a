// Part making and the slice layout on a bumpy torus of 200,000 triangles:
// a waffle of about 50 x 50 slices (families across x and y), and a stack of
// about 300 slices. `make_parts_and_layout` times the whole run; the
// `phases` runs time each phase on its own, in part making's order, and show
// the seconds of each as counters (filter, notch, split, thinness, outline,
// biscuits, labels, layout).

#include "bench/quiet_stdout.h"
#include "bench/kerfwork/bench_torus.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/slicer/biscuits.h"
#include "kerfwork/slicer/next_layer_outlines.h"
#include "kerfwork/slicer/notching.h"
#include "kerfwork/slicer/part_checks.h"
#include "kerfwork/slicer/part_labels.h"
#include "kerfwork/slicer/part_making.h"
#include "kerfwork/slicer/slice_layout.h"
#include "kerfwork/slicer/slicer.h"
#include "kerfwork/slicer/slicer_properties.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace kerfwork;
using slicer::slices_t;

// Built on the first call and shared by all runs. make_scenario asks for its bounding box before
// the timed loops begin, so the build stays out of the measured time.
const abb_tree_t<3, 2>& tree()
{
  static const std::vector<triangle_t> triangles = kerfwork::bench::torus_triangles(0.1, 400, 250);
  static const abb_tree_t<3, 2> t(triangles);
  return t;
}

// Owns the properties through a pointer, so a const scenario still hands out a prop_manager that
// can be changed.
struct scenario {
  std::unique_ptr<prop_manager> props;
  mat_t<3> frame;
};

// Both kinds share the stock, page and tool settings and differ in frame, slice spacing and the
// waffle flag. The spacing is a fraction of the model's bounding box, which keeps the slice count
// near its target if the torus changes size.
scenario make_scenario(bool waffle)
{
  scenario s;
  s.props = std::make_unique<prop_manager>();
  prop_manager& p = *s.props;
  slicer::add_properties(p);
  p.add_prop("stock_width", 24.0, true);
  p.add_prop("stock_height", 18.0, true);
  p.add_prop("stock_depth", 0.25, true);
  p.add_prop("page_width", 24.0, true);
  p.add_prop("page_height", 18.0, true);
  p.add_prop("part_offset", 0.1, true);
  p.add_prop("kerf", 0.01, true);
  p.add_prop("tool_diameter", 0.125, true);
  p.add_prop("is_label_parts", true, true);
  p.set("is_check_thinness", true);
  const box_t<3>& box = tree().bounding_box();
  if (waffle) {
    // Normals x and y: both families cross the ring.
    s.frame = slicer::slice_frame({1, 0, 0}, {0, 1, 0});
    p.set("is_waffle", true);
    // A box 10 wide would give slices 0.2 apart, and the same spacing serves both families.
    p.set("slice_depth", box.dims().x() / 50);
  } else {
    s.frame = mat_t<3>::id();
    p.set("slice_depth", box.dims().z() / 300);
  }
  return s;
}


// Part making changes slices in place, so every iteration needs a newly cut set; callers pause the
// benchmark's timer around this call.
slices_t fresh_slices(const scenario& s)
{
  ::bench::quiet_stdout quiet;
  return slicer::slice_mesh(tree(), *s.props, s.frame);
}

// Times make_parts and layout_slices together, with slicing paused out.
void make_parts_and_layout(benchmark::State& state, bool waffle)
{
  const scenario s = make_scenario(waffle);
  std::size_t parts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    slices_t slices = fresh_slices(s);
    state.ResumeTiming();
    ::bench::quiet_stdout quiet;
    std::vector<std::shared_ptr<part_t>> biscuits, all;
    std::vector<layout_t> layouts;
    errors_t errors;
    slicer::make_parts(nullptr, *s.props, slices, biscuits, all, errors, 0);
    // Biscuits come back in their own list and must join the parts before the layout, which places
    // them too; the parts counter therefore includes them.
    all.insert(all.end(), biscuits.begin(), biscuits.end());
    slicer::layout_slices(*s.props, layouts, all, errors, 0);
    parts = all.size();
  }
  state.counters["parts"] = static_cast<double>(parts);
}

// Runs the phases one by one on the same slices, each working on what the earlier ones left
// behind, so their order matters. Each phase has its own steady_clock reading, apart from the
// benchmark's total.
void phases(benchmark::State& state, bool waffle)
{
  const scenario s = make_scenario(waffle);
  prop_manager& p = *s.props;
  std::vector<std::pair<std::string, double>> seconds;
  // Adds a phase's time to the entry of that name, or appends a new entry the first time. The
  // vector keeps the phases in the order they first ran, and the search is linear over a handful
  // of names.
  const auto timed = [&](const std::string& name, const std::function<void()>& phase) {
    const auto start = std::chrono::steady_clock::now();
    phase();
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto& [n, total] : seconds)
      if (n == name) {
        total += t;
        return;
      }
    seconds.push_back({name, t});
  };
  std::size_t slice_count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    slices_t slices = fresh_slices(s);
    slice_count = slices.size();
    state.ResumeTiming();
    ::bench::quiet_stdout quiet;
    errors_t errors;
    std::vector<std::shared_ptr<part_t>> all, biscuits;
    timed("filter", [&] { for (const auto& slice : slices) slicer::filter_small_parts(*slice, p.get<double>("filter_area")); });
    // Only waffles have crossing families to notch; the stack gets outlines and biscuits further
    // down instead.
    if (waffle)
      timed("notch", [&] { slicer::notch(slices, p, errors); });
    // Parts that already carry an error are skipped, so the time covers just the parts without
    // one.
    timed("thinness", [&] {
      for (const auto& slice : slices)
        for (const auto& part : slice->parts)
          if (part->errors.empty())
            part->check_thinness(p.get<double>("stock_depth"));
    });
    if (!waffle) {
      timed("outline", [&] { slicer::outline(slices, p.get<double>("slice_depth")); });
      timed("biscuits", [&] { biscuits = slicer::add_biscuits(slices, errors, p); });
    }
    // Also gathers the parts of every slice into the list for the layout, so this must come after
    // the phases that change which parts a slice holds. The copying of the shared pointers counts
    // towards the label time.
    timed("labels", [&] {
      for (const auto& slice : slices) {
        for (const auto& part : slice->parts)
          label_part(*part, slicer::smallest_label_size(p.get<double>("stock_depth")));
        all.insert(all.end(), slice->parts.begin(), slice->parts.end());
      }
    });
    // Empty for a waffle, where no biscuits are made.
    all.insert(all.end(), biscuits.begin(), biscuits.end());
    timed("layout", [&] {
      std::vector<layout_t> layouts;
      slicer::layout_slices(p, layouts, all, errors, 0);
    });
  }
  state.counters["slices"] = static_cast<double>(slice_count);
  // The totals run over all iterations and kAvgIterations divides them: 0.4 s and 0.6 s in two
  // iterations total 1.0 and show as 0.5.
  for (const auto& [name, total] : seconds)
    state.counters[name + "_s"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}

// The last macro argument is the waffle flag, and the middle one only names the row.
BENCHMARK_CAPTURE(make_parts_and_layout, waffle_50x50, true)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(make_parts_and_layout, stack_300, false)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(phases, waffle_50x50, true)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(phases, stack_300, false)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
