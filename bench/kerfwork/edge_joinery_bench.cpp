// Ball and balloon joinery on a torus grid of about 10^5 edges (258 x 129
// vertices, each joined to six), fuller and octopus joinery on a torus mesh
// of about 10^4 edges (82 x 41 vertices), and the miter joinery's board
// pages for the boards of that mesh (every board welded, its top outline
// joined into a segment tree and its hidden edges split where they pass
// under it, about 2000 EPS pages written), the ball's helpers and the
// octopus's connector parts for the vertices of that mesh (with their text
// reports; the sheets themselves, printed by the engine's plotter, are left
// out), and 10^3 internal lattice points
// in a torus mesh of about 10^5 triangles (316 x 158 vertices; the step that
// links each internal point to the surface visits every surface vertex, so
// it grows with their product). No public peer does these jobs, so
// these are the kinds' own times. The balloon runs twice: on the whole grid (every
// degree even: nothing to pair) and with about a third of the diagonals
// left out (some 14 000 odd vertices, paired over growing distances). The
// kinds are built (their renumbering included) outside the timed part.

#include "bench_meshes.h"

#include "testing/scratch_folder.h"

#include "kerfwork/base/log.h"
#include "kerfwork/edge_joinery/ball_joinery.h"
#include "kerfwork/edge_joinery/balloon_joinery.h"
#include "kerfwork/edge_joinery/fuller_joinery.h"
#include "kerfwork/edge_joinery/internal_points.h"
#include "kerfwork/edge_joinery/miter_joinery.h"
#include "kerfwork/edge_joinery/octopus_joinery.h"
#include "kerfwork/edge_joinery/joinery_properties.h"
#include "testing/joinery_fixtures.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kerfwork;
using namespace kerfwork::edge_joinery;
using testing_fixtures::computed;

constexpr int around = 258;

// The torus grid's graph: the grid's rows and columns, and each cell's
// diagonal unless `dropped` picks it.
template <typename Drop>
std::shared_ptr<edge_mesh_t> torus_graph(Drop dropped)
{
  const bench::torus_t& t = bench::torus(around);
  const int nu = around, nv = around / 2;
  std::vector<std::vector<int>> lists(t.points.size());
  const auto at = [&](int i, int j) { return (i % nu) * nv + j % nv; };
  const auto join = [&](int a, int b) {
    lists[a].push_back(b);
    lists[b].push_back(a);
  };
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      join(at(i, j), at(i + 1, j));
      join(at(i, j), at(i, j + 1));
      if (!dropped(at(i, j)))
        join(at(i, j), at(i + 1, j + 1));
    }
  return std::make_shared<edge_mesh_t>(t.points, lists);
}

std::shared_ptr<prop_manager> ball_parameters()
{
  auto props = std::make_shared<prop_manager>();
  add_properties(*props);
  props->set("ball_diameter", 0.04);
  props->set("edge_diameter", 0.01);
  props->set("hole_depth", 0.01);
  return props;
}

// Tubes and connectors sized to the small torus's edges (about 0.3 long).
std::shared_ptr<prop_manager> tube_parameters()
{
  auto props = std::make_shared<prop_manager>();
  add_properties(*props);
  props->set("edge_diameter", 0.02);
  props->set("inner_diameter", 0.018);
  props->set("flat_length", 0.03);
  props->set("spider_width", 0.03);
  return props;
}

template <typename Kind, typename Input>
void run(benchmark::State& state, const Input& graph, const std::shared_ptr<prop_manager>& props)
{
  std::ostringstream log;
  set_log_streams(&log, &log);
  int pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto kind = std::make_unique<computed<Kind>>(graph, props);
    state.ResumeTiming();
    kind->compute();
    pieces = kind->piece_count();
    state.PauseTiming();
    kind.reset();
    log.str("");
    state.ResumeTiming();
  }
  set_log_streams(nullptr, nullptr);
  state.counters["pieces"] = pieces;
}

void BM_ball_joinery(benchmark::State& state)
{
  run<ball_joinery_t>(state, torus_graph([](int) { return false; }), ball_parameters());
}

void BM_balloon_joinery_even(benchmark::State& state)
{
  run<balloon_joinery_t>(state, torus_graph([](int) { return false; }), ball_parameters());
}

void BM_balloon_joinery_odd(benchmark::State& state)
{
  // The same diagonals in every run.
  run<balloon_joinery_t>(state, torus_graph([](int cell) { return (cell * 2654435761u >> 7) % 3 == 0; }),
                         ball_parameters());
}

void BM_fuller_joinery(benchmark::State& state)
{
  run<fuller_joinery_t>(state, bench::engine_mesh(bench::torus(82)), tube_parameters());
}

void BM_octopus_joinery(benchmark::State& state)
{
  run<octopus_joinery_t>(state, bench::engine_mesh(bench::torus(82)), tube_parameters());
}

// The kind computed once (its log kept out of the output); each round
// prints it afresh into a folder of its own, in `format`.
void print_rounds(benchmark::State& state, joinery_t& kind, const char* format)
{
  std::ostringstream log;
  set_log_streams(&log, &log);
  kind.compute();
  for (auto _ : state) {
    state.PauseTiming();
    quillon::test::ScratchFolder folder("quillon-bench-");
    state.ResumeTiming();
    kind.print((folder.path() / "torus").string(), format);
    state.PauseTiming();
    log.str("");
    state.ResumeTiming();
  }
  set_log_streams(nullptr, nullptr);
}

std::shared_ptr<prop_manager> with_general_keys(std::shared_ptr<prop_manager> props)
{
  add_general_properties(*props);
  props->set("verbose", false);
  return props;
}

void BM_miter_board_pages(benchmark::State& state)
{
  auto props = std::make_shared<prop_manager>();
  add_properties(*props);
  with_general_keys(props);
  props->set("board_width", 0.05);
  props->set("board_height", 0.03);
  miter_joinery_t miter(bench::engine_mesh(bench::torus(82)), props);
  print_rounds(state, miter, "eps");
  state.counters["boards"] = miter.piece_count();
}

// The reports and the parts; the sheets are not printed (format "none").
void BM_ball_helpers(benchmark::State& state)
{
  auto graph = std::make_shared<edge_mesh_t>(bench::engine_mesh(bench::torus(82)), std::vector<int>{});
  ball_joinery_t ball(graph, with_general_keys(ball_parameters()));
  print_rounds(state, ball, "none");
  state.counters["vertices"] = ball.vertex_count();
}

void BM_octopus_connectors(benchmark::State& state)
{
  auto props = with_general_keys(tube_parameters());
  props->set("stock_depth", 0.005);  // thinner than the tubes' inside
  octopus_joinery_t octopus(bench::engine_mesh(bench::torus(82)), props);
  print_rounds(state, octopus, "none");
  state.counters["vertices"] = octopus.vertex_count();
}

void BM_internal_points(benchmark::State& state)
{
  const mesh_t mesh = bench::engine_mesh(bench::torus(316));
  prop_manager props;
  add_internal_properties(props);
  props.set("internal_count", 1000);
  int added = 0;
  for (auto _ : state) {
    const auto result = surface_plus_internal(mesh, props);
    added = result->n_vertices() - static_cast<int>(mesh.n_vertices());
  }
  state.counters["triangles"] = static_cast<double>(mesh.n_faces());
  state.counters["internal"] = added;
}

BENCHMARK(BM_ball_joinery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_balloon_joinery_even)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_balloon_joinery_odd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fuller_joinery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_octopus_joinery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_miter_board_pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ball_helpers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_octopus_connectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_internal_points)->Unit(benchmark::kMillisecond);

}  // namespace
