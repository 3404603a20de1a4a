// Assembly steps of N plates (N = 24, 100): a row of N / 2 posts standing
// on a floor strip each, the strips side by side, so that every post
// touches its strip and every strip its neighbours. The contacts of all
// pairs of pieces are computed (quadratic), then the pieces are freed one
// by one. No public tool computes removal orders, so there is no peer run.
// Counters: the steps found and the plates they free.

#include "kerfwork/plate_joinery/assembly_steps.h"

#include <benchmark/benchmark.h>

namespace {

using kerfwork::plate_joinery::assembly_step_t;
using kerfwork::polymesh_ptr;
using kerfwork::polymesh_t;
using kerfwork::vec_t;

// An axis-aligned box from its two corners, tagged.
polymesh_ptr box(const vec_t<3>& lo, const vec_t<3>& hi, int tag)
{
  std::vector<vec_t<3>> points;
  for (int i = 0; i < 8; ++i)
    points.push_back({i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z()});
  auto mesh = std::make_shared<polymesh_t>(
      points, std::vector<std::vector<std::vector<int>>>{
                  {{0, 2, 3, 1}}, {{4, 5, 7, 6}}, {{0, 1, 5, 4}}, {{2, 6, 7, 3}}, {{0, 4, 6, 2}}, {{1, 3, 7, 5}}});
  mesh->tag = tag;
  return mesh;
}

std::vector<polymesh_ptr> posts_on_strips(int n)
{
  std::vector<polymesh_ptr> pieces;
  for (int i = 0; i < n / 2; ++i) {
    const double x = 4.0 * i;
    pieces.push_back(box({x, 0, 0}, {x + 4, 10, 1}, 2 * i));
    pieces.push_back(box({x + 1.5, 0, 1}, {x + 2.5, 10, 8}, 2 * i + 1));
  }
  return pieces;
}

void assembly_steps(benchmark::State& state)
{
  const auto pieces = posts_on_strips(static_cast<int>(state.range(0)));
  std::vector<assembly_step_t> steps;
  for (auto _ : state)
    steps = kerfwork::plate_joinery::assembly_steps(pieces);
  std::size_t freed = 0;
  for (const auto& step : steps)
    freed += step.ids.size();
  state.counters["steps"] = static_cast<double>(steps.size());
  state.counters["freed"] = static_cast<double>(freed);
}

BENCHMARK(assembly_steps)->Arg(24)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
