// The greedy cell packing at the size a count of 50 gives (about 10^5
// voxels): the fill of a 50 x 50 x 40 block of cells with all 73
// orientations of the pieces, bottom up; the stacking order of its result;
// and the whole voxel packing of a box mesh at count 50 (voxelise, fill,
// order, sheets). No peer tool packs the same pieces, so the figures stand
// alone. Counters: voxels and pieces placed.

#include "kerfwork/base/log.h"
#include "kerfwork/lattice/tetris_assembly.h"
#include "kerfwork/lattice/tetris_fill.h"
#include "kerfwork/lattice/voxel_packing.h"
#include "kerfwork/mesh/mesh_edit.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

using namespace kerfwork;
using namespace kerfwork::tetris;

node_set block(int x, int y, int z)
{
  node_set cells;
  for (int i = 0; i < x; ++i)
    for (int j = 0; j < y; ++j)
      for (int k = 0; k < z; ++k)
        cells.insert(cell_t(i, j, k));
  return cells;
}

const part_list_t& orientations()
{
  static const part_list_t parts = transformed_parts(table_parts(1), true);
  return parts;
}

void tetris_fill(benchmark::State& state)
{
  const node_set region = block(50, 50, 40);
  const order_t order = linear_order(region, 0, 0, 1);
  std::size_t placed = 0;
  for (auto _ : state) {
    node_set left = region;
    placed = fill_unlimited(left, order, orientations(), 17381).size();
  }
  state.counters["voxels"] = double(region.size());
  state.counters["pieces"] = double(placed);
}

void tetris_reorder(benchmark::State& state)
{
  node_set region = block(50, 50, 40);
  const std::vector<instance_t> placed =
      fill_unlimited(region, linear_order(region, 0, 0, 1), orientations(), 17381);
  for (auto _ : state)
    benchmark::DoNotOptimize(reorder(orientations(), placed, 43145));
  state.counters["pieces"] = double(placed.size());
}

void voxel_packing(benchmark::State& state)
{
  mesh_t mesh;
  add_box(mesh, vec_t<3>(0.503, 0.501, 0.402), vec_t<3>(1, 1, 0.8), mesh_t::Color(0, 0, 0));
  prop_manager props;
  add_properties(props);
  std::ostringstream log;
  set_log_streams(&log, nullptr);
  std::size_t pieces = 0, pages = 0;
  for (auto _ : state) {
    const tetris_t packing(mesh, props);
    pieces = packing.instances.size();
    pages = packing.pages.size();
  }
  set_log_streams(nullptr, nullptr);
  state.counters["pieces"] = double(pieces);
  state.counters["pages"] = double(pages);
}

}  // namespace

BENCHMARK(tetris_fill)->Unit(benchmark::kMillisecond);
BENCHMARK(tetris_reorder)->Unit(benchmark::kMillisecond);
BENCHMARK(voxel_packing)->Unit(benchmark::kMillisecond);
