// The dovetail joinery on a piece of box furniture of 20 plates (three
// closed cabinets of six walls side by side and a free-standing L shelf),
// in the same run:
// - dovetail_run: the whole run (plate set, joinery set-up, cutters, one mesh
//   subtraction per plate, removal order), as join_plates does it.
// - dovetail_subtract_kerfwork / dovetail_subtract_cgal: only the mesh
//   subtractions of that run, ours (subtract_polymeshes of each plate's
//   prism and its cutters) against CGAL's corefine_and_compute_difference
//   taking the cutters away one by one (they overlap one another, which one
//   corefinement cannot take). Counters: total volume of the pieces, and
//   for CGAL the number of differences it refused.

#include "bench/kerfwork/cgal_meshes.h"
#include "kerfwork/base/log.h"
#include "kerfwork/plate_joinery/dovetail_joinery.h"
#include "kerfwork/plate_joinery/plate_joinery_run.h"
#include "kerfwork/plate_joinery/polymesh_subtract.h"
#include "testing/plate_fixtures.h"

#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <benchmark/benchmark.h>

#include <sstream>

namespace {

using namespace kerfwork;
using kerfwork::plate_joinery::dovetail_joinery_t;
namespace bench = kerfwork::bench;

plates_t furniture()
{
  plates_t plates;
  const auto add = [&](vec_t<3> lo, vec_t<3> hi, int axis) {
    plates.push_back(test::box_plate(static_cast<int>(plates.size()), lo, hi, axis));
  };
  for (int cabinet = 0; cabinet < 3; ++cabinet) {
    const double x0 = 40.0 * cabinet;
    const vec_t<3> size(30, 16, 24);
    for (int axis = 0; axis < 3; ++axis)
      for (int side = 0; side < 2; ++side) {
        vec_t<3> lo(x0, 0, 0), hi = lo + size;
        lo[axis] = side ? hi[axis] - 0.75 : lo[axis];
        hi[axis] = lo[axis] + 0.75;
        add(lo, hi, axis);
      }
  }
  add({0, 30, 0}, {60, 40, 0.75}, 2);
  add({0, 30, 0}, {0.75, 40, 20}, 0);
  return plates;
}

struct cut_input_t {
  std::vector<polymesh_ptr> prisms;
  std::vector<std::vector<polymesh_ptr>> cutters;
};

cut_input_t cutters_of_furniture()
{
  dovetail_joinery_t joinery(std::make_shared<plate_set_t>(furniture()));
  dovetail_joinery_t::meshes_t meshes;
  for (const plate_corner_ptr& corner : joinery.plate_set->corners)
    joinery.subtract(corner, meshes);
  for (const plate_join_ptr& join : joinery.plate_set->joins)
    if (!join->is_single_corner())
      joinery.subtract(join, meshes);
  cut_input_t input;
  for (const plate_ptr& plate : joinery.plate_set->plates) {
    input.prisms.push_back(plate->mesh());
    input.cutters.push_back(meshes[plate]);
  }
  return input;
}

mesh_t triangles_of(const polymesh_ptr& mesh)
{
  mesh_t t;
  mesh->append_to_mesh(t, false);
  return t;
}

void dovetail_run(benchmark::State& state)
{
  std::ostringstream quiet;
  set_log_streams(&quiet, &quiet);
  auto props = std::make_shared<prop_manager>();
  plate_joinery::add_properties(*props);
  props->add_prop("joinery", "dovetail", true);
  std::vector<polymesh_ptr> pieces;
  std::vector<plate_joinery::assembly_step_t> steps;
  layout_t pages;
  bool ok = false;
  for (auto _ : state)
    ok = plate_joinery::join_plates(furniture(), props, pieces, steps, pages);
  set_log_streams(nullptr, nullptr);
  double volume = 0;
  for (const polymesh_ptr& piece : pieces)
    volume += piece->volume();
  state.counters["ok"] = ok;
  state.counters["pieces"] = double(pieces.size());
  state.counters["steps"] = double(steps.size());
  state.counters["volume"] = volume;
}

void dovetail_subtract_kerfwork(benchmark::State& state)
{
  std::ostringstream quiet;
  set_log_streams(&quiet, &quiet);
  double volume = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const cut_input_t input = cutters_of_furniture();  // fresh meshes: their generators start afresh
    volume = 0;
    state.ResumeTiming();
    for (std::size_t i = 0; i < input.prisms.size(); ++i)
      volume += subtract_polymeshes(input.prisms[i], input.cutters[i])->volume();
  }
  set_log_streams(nullptr, nullptr);
  state.counters["volume"] = volume;
}

bool bounds_clean_volume(const bench::surface_mesh_t& mesh)
{
  return CGAL::is_valid_polygon_mesh(mesh) && CGAL::is_triangle_mesh(mesh) && CGAL::is_closed(mesh) &&
         !CGAL::Polygon_mesh_processing::does_self_intersect(mesh) &&
         CGAL::Polygon_mesh_processing::does_bound_a_volume(mesh);
}

void dovetail_subtract_cgal(benchmark::State& state)
{
  std::ostringstream quiet;
  set_log_streams(&quiet, &quiet);
  const cut_input_t input = cutters_of_furniture();
  set_log_streams(nullptr, nullptr);
  std::vector<bench::surface_mesh_t> prisms;
  std::vector<std::vector<bench::surface_mesh_t>> cutters;
  for (std::size_t i = 0; i < input.prisms.size(); ++i) {
    prisms.push_back(bench::to_surface_mesh(triangles_of(input.prisms[i])));
    cutters.emplace_back();
    for (const polymesh_ptr& c : input.cutters[i])
      cutters.back().push_back(bench::to_surface_mesh(triangles_of(c)));
  }
  double volume = 0;
  int refused = 0;
  for (auto _ : state) {
    volume = 0;
    refused = 0;
    for (std::size_t i = 0; i < prisms.size(); ++i) {
      state.PauseTiming();
      bench::surface_mesh_t piece = prisms[i];
      std::vector<bench::surface_mesh_t> cuts = cutters[i];
      state.ResumeTiming();
      for (bench::surface_mesh_t& cut : cuts) {
        // Corefinement requires both operands to bound a volume without
        // self-intersections (it crashes otherwise); a cutter or an earlier
        // result that does not is counted as refused.
        if (!bounds_clean_volume(piece) || !bounds_clean_volume(cut)) {
          ++refused;
          continue;
        }
        bench::surface_mesh_t out;
        if (CGAL::Polygon_mesh_processing::corefine_and_compute_difference(piece, cut, out))
          piece = std::move(out);
        else
          ++refused;
      }
      volume += CGAL::to_double(CGAL::Polygon_mesh_processing::volume(piece));
    }
  }
  state.counters["volume"] = volume;
  state.counters["refused"] = refused;
}

}  // namespace

BENCHMARK(dovetail_run)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dovetail_subtract_kerfwork)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dovetail_subtract_cgal)->Unit(benchmark::kMillisecond)->UseRealTime();
