// Sheet layouts side by side on the same part sets, in the same run: the
// simple layout (recursive split), the advanced one (physics on Box2D) and
// libnest2d's nester (bench only, never linked into the
// product), on 50, 200 and 500 parts of two kinds: rectangles, and
// irregular outlines with holes (stars, L-shapes, rings, plates with a
// window). Sheets are 16 x 12 inches; the simple layout and libnest2d keep
// parts 2 x 0.0625 apart, the advanced layout by its bodies' skins.
// Counters: sheets used, utilisation (total part area / (sheets x sheet
// area)) and, for the advanced layout, its recorded frames and the memory
// they hold at the end of the call (they accumulate over the whole call; the
// memory of the call's own simulation comes on top while it runs).
//
// Convex decomposition of outlines of 10^2, 10^3 and 5*10^3 vertices beside
// CGAL's approximate convex partitions (Hertel-Mehlhorn and Greene) on the
// same outlines: time and number of pieces (ours are limited to 8
// vertices, CGAL's are not).

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/layout/convex_decomposition.h"
#include "kerfwork/layout/layout_properties.h"
#include "kerfwork/layout/physics_layout.h"
#include "kerfwork/layout/simple_layout.h"
#include "nest2d_runner.h"
#include "bench/quiet_stdout.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Partition_traits_2.h>
#include <CGAL/partition_2.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <numbers>
#include <random>

namespace {

using kerfwork::part_t;
using kerfwork::poly_t;
using kerfwork::polys_t;
using kerfwork::vec_t;
using part_list = std::vector<std::shared_ptr<part_t>>;

constexpr double sheet_w = 16, sheet_h = 12, part_offset = 0.0625;

poly_t box_outline(double x, double y, double w, double h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

poly_t ring_outline(double r, int n, double phase)
{
  poly_t p;
  for (int i = 0; i < n; ++i) {
    const double a = phase + 2 * std::numbers::pi * i / n;
    p.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return p;
}

poly_t backwards(poly_t p) { return poly_t(p.rbegin(), p.rend()); }

// `kind` 0: rectangles 0.5 to 4 inches a side; 1: irregular outlines, every
// other one with a hole.
part_list make_parts(int count, int kind)
{
  std::mt19937 gen(unsigned(1000 * kind + count));
  std::uniform_real_distribution<double> size(0.5, 4.0), unit(0, 1);
  part_list parts;
  for (int i = 0; i < count; ++i) {
    auto part = std::make_shared<part_t>(100, 0);
    part->name = "part" + std::to_string(10000 + i);
    const double a = size(gen), b = size(gen);
    polys_t polys;
    if (kind == 0) {
      polys = {box_outline(0, 0, a, b)};
    } else {
      switch (i % 4) {
      case 0: {  // a star with uneven spikes
        poly_t star;
        const int spikes = 5 + i % 4;
        for (int k = 0; k < 2 * spikes; ++k) {
          const double t = std::numbers::pi * k / spikes;
          const double r = (k % 2 ? 0.45 : 0.8 + 0.2 * unit(gen)) * a;
          star.emplace_back(r * std::cos(t), r * std::sin(t));
        }
        polys = {star};
        break;
      }
      case 1:
        polys = {{{0, 0}, {a, 0}, {a, 0.4}, {0.4, 0.4}, {0.4, b}, {0, b}}};
        break;
      case 2:
        polys = {ring_outline(a / 2, 32, 0), backwards(ring_outline(a / 4, 32, 0.1))};
        break;
      default:
        polys = {box_outline(0, 0, a, b), backwards(box_outline(a / 4, b / 4, a / 2, b / 2))};
      }
    }
    for (std::size_t k = 0; k < polys.size(); ++k)
      part->install_polygon(polys[k], k ? vec_t<3>(0, 1, 0) : vec_t<3>(0, 0, 1), 0);
    parts.push_back(part);
  }
  return parts;
}

double total_area(const part_list& parts)
{
  double area = 0;
  for (const auto& part : parts)
    area += kerfwork::polys_area(part->polygons);
  return area;
}

void report(benchmark::State& state, const part_list& parts, std::size_t sheets)
{
  state.counters["sheets"] = double(sheets);
  state.counters["utilisation"] = total_area(parts) / (double(sheets) * sheet_w * sheet_h);
}

using bench::quiet_stdout;

void simple(benchmark::State& state)
{
  const part_list parts = make_parts(int(state.range(0)), int(state.range(1)));
  std::size_t sheets = 0;
  for (auto _ : state) {
    const kerfwork::layout_t layout = kerfwork::layout_parts_simple(parts, sheet_w, sheet_h, part_offset);
    sheets = layout.size();
  }
  report(state, parts, sheets);
}

// Bytes the frames hold: their vectors and placements (the parts are shared).
double frame_bytes(const std::vector<kerfwork::layout_t>& frames)
{
  double bytes = double(frames.capacity() * sizeof(kerfwork::layout_t));
  for (const kerfwork::layout_t& frame : frames) {
    bytes += double(frame.capacity() * sizeof(std::vector<kerfwork::LayoutInfo>));
    for (const auto& sheet : frame)
      bytes += double(sheet.capacity() * sizeof(kerfwork::LayoutInfo));
  }
  return bytes;
}

void advanced(benchmark::State& state)
{
  const part_list parts = make_parts(int(state.range(0)), int(state.range(1)));
  std::size_t sheets = 0, frames = 0;
  double held = 0;
  for (auto _ : state) {
    kerfwork::prop_manager props;
    kerfwork::add_layout_properties(props);
    const quiet_stdout quiet;
    const std::vector<kerfwork::layout_t> result =
        kerfwork::layout_parts_box2d(parts, vec_t<2>(sheet_w, sheet_h), props);
    held = frame_bytes(result);
    sheets = result.back().size();
    frames = result.size();
  }
  report(state, parts, sheets);
  state.counters["frames"] = double(frames);
  state.counters["frames_MB"] = held / 1e6;
}

void nest2d(benchmark::State& state)
{
  const part_list parts = make_parts(int(state.range(0)), int(state.range(1)));
  std::vector<std::vector<std::vector<std::array<double, 2>>>> shapes;
  for (const auto& part : parts) {
    shapes.emplace_back();
    for (const poly_t& poly : part->polygons) {
      shapes.back().emplace_back();
      for (const vec_t<2>& p : poly)
        shapes.back().back().push_back({p.x(), p.y()});
    }
  }
  std::size_t sheets = 0;
  for (auto _ : state) {
    try {
      sheets = nest2d_sheet_count(shapes, sheet_w, sheet_h, 2 * part_offset);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  report(state, parts, sheets);
}

void layout_args(benchmark::internal::Benchmark* b)
{
  for (int kind : {0, 1})
    for (int count : {50, 200, 500})
      b->Args({count, kind});
  b->ArgNames({"parts", "irregular"})->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(simple)->Apply(layout_args);
BENCHMARK(advanced)->Apply(layout_args);
BENCHMARK(nest2d)->Apply(layout_args);

// A star-shaped outline of n vertices with deep pockets and a little noise,
// taken as it is (the layout's light simplification would drop most of its
// vertices).
poly_t pocketed_outline(int n)
{
  std::mt19937 gen{unsigned(n)};
  std::uniform_real_distribution<double> unit(0, 1);
  poly_t p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const double r = 3 + std::sin(7 * a) + 0.8 * std::sin(61 * a) + 0.05 * unit(gen);
    p.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return p;
}

void decomposition_args(benchmark::internal::Benchmark* b)
{
  b->Arg(100)->Arg(1000)->Arg(5000)->ArgName("vertices")->Unit(benchmark::kMillisecond);
}

void kerfwork_convex_pieces(benchmark::State& state)
{
  const poly_t outline = pocketed_outline(int(state.range(0)));
  std::size_t pieces = 0;
  for (auto _ : state) {
    polys_t out;
    kerfwork::convexDecompExperimental(outline, out);
    pieces = out.size();
  }
  state.counters["outline_vertices"] = double(outline.size());
  state.counters["pieces"] = double(pieces);
}

template <bool greene>
void cgal_convex_pieces(benchmark::State& state)
{
  using traits = CGAL::Partition_traits_2<CGAL::Exact_predicates_inexact_constructions_kernel>;
  const poly_t outline = pocketed_outline(int(state.range(0)));
  traits::Polygon_2 polygon;
  for (const vec_t<2>& p : outline)
    polygon.push_back(traits::Point_2(p.x(), p.y()));
  std::size_t pieces = 0;
  for (auto _ : state) {
    std::list<traits::Polygon_2> out;
    if constexpr (greene)
      CGAL::greene_approx_convex_partition_2(polygon.vertices_begin(), polygon.vertices_end(),
                                             std::back_inserter(out));
    else
      CGAL::approx_convex_partition_2(polygon.vertices_begin(), polygon.vertices_end(), std::back_inserter(out));
    pieces = out.size();
  }
  state.counters["outline_vertices"] = double(outline.size());
  state.counters["pieces"] = double(pieces);
}

BENCHMARK(kerfwork_convex_pieces)->Apply(decomposition_args);
BENCHMARK(cgal_convex_pieces<false>)->Name("cgal_hertel_mehlhorn")->Apply(decomposition_args);
BENCHMARK(cgal_convex_pieces<true>)->Name("cgal_greene")->Apply(decomposition_args);

}  // namespace
