// Plate finding and growing on a polygon mesh of N separate L-shaped solids
// (8 faces each: N = 625 gives 5000 faces, N = 6250 gives 5 * 10^4), each a
// horizontal slab with a vertical slab standing on one end, placed along a
// diagonal so that no two share a plane. No public tool finds plates, so
// there is no peer run.
// - find: find_initial_plates then reduce_plates (2 plates per solid).
// - grow: grow_plates of those plates (both passes), on fresh copies each
//   iteration.
// Counters: plates found, and the total outline area after growing (each
// solid's two plates grow over their shared corner block).

#include "kerfwork/base/log.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/plate_joinery/plate_finding.h"
#include "kerfwork/plate_joinery/plate_growing.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

using kerfwork::plate_ptr;
using kerfwork::plates_t;
using kerfwork::polymesh_t;
using kerfwork::vec_t;

// N L-shaped prisms, profile (x, z) = (0,0) (10,0) (10,1) (1,1) (1,10)
// (0,10), 10 deep in y; solid i shifted by 12 i along each axis.
std::shared_ptr<polymesh_t> l_solids(int n)
{
  const double profile[6][2] = {{0, 0}, {10, 0}, {10, 1}, {1, 1}, {1, 10}, {0, 10}};
  std::vector<vec_t<3>> points;
  std::vector<std::vector<std::vector<int>>> faces;
  for (int s = 0; s < n; ++s) {
    const int base = static_cast<int>(points.size());
    const vec_t<3> at(12.0 * s, 12.0 * s, 12.0 * s);
    for (double y : {0.0, 10.0})
      for (const auto& p : profile)
        points.push_back(at + vec_t<3>(p[0], y, p[1]));
    std::vector<int> front, back;
    for (int i = 0; i < 6; ++i) {
      front.push_back(base + i);
      back.push_back(base + 11 - i);
    }
    faces.push_back({front});
    faces.push_back({back});
    for (int i = 0; i < 6; ++i) {
      const int next = (i + 1) % 6;
      faces.push_back({{base + next, base + i, base + 6 + i, base + 6 + next}});
    }
  }
  return std::make_shared<polymesh_t>(points, faces);
}

// The engine's progress lines go nowhere while it lives.
struct quiet_log_t {
  std::ostringstream sink;
  quiet_log_t() { kerfwork::set_log_streams(&sink, &sink); }
  ~quiet_log_t() { kerfwork::set_log_streams(nullptr, nullptr); }
};

void find(benchmark::State& state)
{
  const auto mesh = l_solids(static_cast<int>(state.range(0)));
  quiet_log_t quiet;
  std::size_t count = 0;
  for (auto _ : state) {
    const plates_t plates = kerfwork::reduce_plates(kerfwork::find_initial_plates(*mesh));
    count = plates.size();
    quiet.sink.str("");
  }
  state.counters["faces"] = static_cast<double>(mesh->faces.size());
  state.counters["plates"] = static_cast<double>(count);
}

void grow(benchmark::State& state)
{
  const auto mesh = l_solids(static_cast<int>(state.range(0)));
  quiet_log_t quiet;
  const plates_t found = kerfwork::reduce_plates(kerfwork::find_initial_plates(*mesh));
  double area = 0;
  for (auto _ : state) {
    state.PauseTiming();
    plates_t plates;
    for (const plate_ptr& p : found)
      plates.push_back(std::make_shared<kerfwork::plate_t>(*p));
    state.ResumeTiming();
    kerfwork::grow_plates(*mesh, plates);
    area = 0;
    for (const plate_ptr& p : plates)
      area += kerfwork::signed_area(p->polygons);
  }
  state.counters["faces"] = static_cast<double>(mesh->faces.size());
  state.counters["area"] = area;
}

BENCHMARK(find)->Arg(625)->Arg(6250)->Unit(benchmark::kMillisecond);
BENCHMARK(grow)->Arg(625)->Arg(6250)->Unit(benchmark::kMillisecond);

}  // namespace
