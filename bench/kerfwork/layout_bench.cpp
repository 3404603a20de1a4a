// Sheet layouts side by side on the same part sets, in the same run: the
// simple layout (recursive split), the advanced one (physics on Box2D) and
// libnest2d's nester (bench only, never linked into the
// product), on 50, 200 and 500 parts of two kinds: rectangles, and
// irregular outlines with holes (stars, L-shapes, rings, plates with a
// window). Sheets are 16 x 12 inches; the simple layout and libnest2d keep
// parts 2 x 0.0625 apart, the advanced layout by its bodies' skins.
// Counters: sheets used and utilisation (total part area / (sheets x sheet
// area)).
//
// Growth of each layout with the part count:
// - simple_triangles: the simple layout on 10^3 to 10^5 small triangles (the
//   panels of a triangle soup), about 2,000 to a 48 x 32 sheet;
// - simple_sliced: the simple layout on 10^4 and 10^5 sections of a real
//   scanned mesh (below), about 350 to a 48 x 32 sheet; both simple rows
//   report peak_MB, the growth of the peak resident size over one call in a
//   child process (as below);
// - advanced_growth: the advanced layout on 100, 200, 500, 1,000 and 2,000
//   parts of both kinds and of the scanned mesh's sections (kind 2), its
//   last frame only and (up to 500 parts) with the animation's frames. Each
//   run is made in a child process, which hands the heap's free pages back
//   to the system first and reports its time, cpu_s (its own processor
//   time, which other loads on a shared machine do not stretch) and
//   peak_MB, the growth of its peak resident size over the call (the
//   frames, the Box2D worlds and everything else). The growth exponent
//   between two rows is log(t2 / t1) / log(n2 / n1).
//
// The scanned mesh is a file named by QUILLON_BENCH_MESH (an STL or OBJ
// scan, never part of the repository); without it its rows are skipped. It
// is scaled to a largest extent of 6 inches (the advanced rows) or 3 inches
// (the simple rows) and cut by horizontal planes into stacked sections, as
// the slicer cuts a model; a row of N parts takes the sections of N planes
// spread over the height, each section's parts in turn, copies of them
// again when the planes give fewer than N.
//
// Convex decomposition of outlines of 10^2, 10^3 and 5*10^3 vertices beside
// CGAL's approximate convex partitions (Hertel-Mehlhorn and Greene) on the
// same outlines: time and number of pieces (ours are limited to 8
// vertices, CGAL's are not).

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/lines_to_polygons.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/layout/convex_decomposition.h"
#include "kerfwork/layout/layout_properties.h"
#include "kerfwork/layout/physics_layout.h"
#include "kerfwork/layout/simple_layout.h"
#include "kerfwork/mesh/mesh_io.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "nest2d_runner.h"
#include "bench/quiet_stdout.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Partition_traits_2.h>
#include <CGAL/partition_2.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <list>
#include <malloc.h>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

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

void advanced(benchmark::State& state)
{
  const part_list parts = make_parts(int(state.range(0)), int(state.range(1)));
  std::size_t sheets = 0;
  for (auto _ : state) {
    kerfwork::prop_manager props;
    kerfwork::add_layout_properties(props);
    const quiet_stdout quiet;
    sheets = kerfwork::layout_parts_box2d(parts, vec_t<2>(sheet_w, sheet_h), props).back().size();
  }
  report(state, parts, sheets);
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

// Small triangles of random shape, as the panels of a triangle soup.
part_list triangle_parts(int count)
{
  std::mt19937 gen{unsigned(count)};
  std::uniform_real_distribution<double> centre(0, 100), corner(-0.5, 0.5);
  part_list parts;
  for (int i = 0; i < count; ++i) {
    auto part = std::make_shared<part_t>(100, 0);
    part->name = "t";
    part->name += std::to_string(i);
    const double x = centre(gen), y = centre(gen);
    poly_t triangle;
    for (int k = 0; k < 3; ++k)
      triangle.emplace_back(x + corner(gen), y + corner(gen));
    if (kerfwork::signed_poly_area(triangle) < 0)
      triangle = backwards(triangle);
    part->install_polygon(triangle, vec_t<3>(0, 0, 1), 0);
    parts.push_back(part);
  }
  return parts;
}

// The stacked sections of the scanned mesh named by QUILLON_BENCH_MESH,
// scaled to a largest extent of `extent`: `count` parts from `count` planes
// spread over its height (copies of them when the planes give fewer), or
// none without the file.
part_list sliced_parts(int count, double extent)
{
  const char* path = std::getenv("QUILLON_BENCH_MESH");
  if (!path)
    return {};
  static std::map<std::string, std::vector<kerfwork::triangle_t>> read;
  auto [it, fresh] = read.try_emplace(path);
  if (fresh) {
    kerfwork::mesh_errors_t errors;
    kerfwork::mesh_t mesh;
    kerfwork::read_mesh(errors, mesh, path, 1e-8, 1e-4);
    it->second = kerfwork::mesh_triangles(mesh);
  }
  if (it->second.empty())
    return {};
  kerfwork::box_t<3> box;
  for (const kerfwork::triangle_t& t : it->second)
    for (const vec_t<3>& p : t)
      box.extend(p);
  const vec_t<3> d = box.dims();
  const double scale = extent / std::max({d.x(), d.y(), d.z()});
  std::vector<kerfwork::triangle_t> scaled = it->second;
  for (kerfwork::triangle_t& t : scaled)
    for (vec_t<3>& p : t)
      p = (p - box.min) * scale;
  const kerfwork::abb_tree_t<3, 2> tree(scaled);
  const int planes = std::min(count, 2000);
  part_list sections;
  for (int k = 0; k < planes; ++k) {
    std::vector<kerfwork::segment3_t> cut;
    tree.intersect_plane({0, 0, (k + 0.5) * d.z() * scale / planes}, {0, 0, 1}, cut);
    std::vector<kerfwork::segment_t> flat;
    for (const kerfwork::segment3_t& c : cut)
      flat.push_back({{c.p0.x(), c.p0.y()}, {c.p1.x(), c.p1.y()}});
    for (auto& part : kerfwork::polygons_to_parts(
             kerfwork::polygon_union_parity(kerfwork::lines_to_polygons(flat)), 4.0, 0.0, 0.002))
      sections.push_back(std::move(part));
  }
  part_list parts;
  for (int i = 0; i < count && !sections.empty(); ++i) {
    auto part = std::make_shared<part_t>(*sections[std::size_t(i) % sections.size()]);
    part->name = "s" + std::to_string(100000 + i);
    parts.push_back(std::move(part));
  }
  return parts;
}

long status_kb(const char* field);
long reset_peak_kb();

// The growth of the peak resident size over one simple layout of the parts,
// in a child process (so that the parent's heap does not take the call's
// allocations); -1 when the child fails.
double simple_peak_mb(const part_list& parts)
{
  int fds[2];
  if (pipe(fds) != 0)
    return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const long before = reset_peak_kb();
    const std::size_t sheets = kerfwork::layout_parts_simple(parts, 48, 32, part_offset).size();
    double mb = double(status_kb("VmHWM") - before) / 1024;
    if (sheets == 0)
      mb = -1;
    (void)!write(fds[1], &mb, sizeof mb);
    _exit(0);
  }
  close(fds[1]);
  double mb = -1;
  if (read(fds[0], &mb, sizeof mb) != sizeof mb)
    mb = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return mb;
}

void simple_sliced(benchmark::State& state)
{
  const part_list parts = sliced_parts(int(state.range(0)), 3);
  if (parts.empty()) {
    state.SkipWithError("QUILLON_BENCH_MESH names no readable mesh");
    return;
  }
  std::size_t sheets = 0;
  for (auto _ : state)
    sheets = kerfwork::layout_parts_simple(parts, 48, 32, part_offset).size();
  state.counters["sheets"] = double(sheets);
  state.counters["peak_MB"] = simple_peak_mb(parts);
}

BENCHMARK(simple_sliced)->Arg(10000)->Arg(100000)->ArgName("parts")->Unit(benchmark::kMillisecond);

void simple_triangles(benchmark::State& state)
{
  const part_list parts = triangle_parts(int(state.range(0)));
  std::size_t sheets = 0;
  for (auto _ : state)
    sheets = kerfwork::layout_parts_simple(parts, 48, 32, part_offset).size();
  state.counters["sheets"] = double(sheets);
  state.counters["peak_MB"] = simple_peak_mb(parts);
}

BENCHMARK(simple_triangles)->Arg(1000)->Arg(10000)->Arg(100000)->ArgName("parts")->Unit(benchmark::kMillisecond);

// What one run in a child process measured.
struct child_run_t {
  double seconds = -1, cpu_seconds = -1, peak_mb = -1, sheets = 0, frames = 0;
};

// A field of /proc/self/status in kB (VmRSS, VmHWM), 0 when missing.
long status_kb(const char* field)
{
  long kb = 0;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
      if (std::strncmp(line, field, n) == 0 && line[n] == ':')
        kb = std::atol(line + n + 1);
    std::fclose(status);
  }
  return kb;
}

// Starts the measure of a child's own peak: the heap's free pages (left by
// the parent's earlier runs, which would take the call's allocations
// without growing the resident size) go back to the system, and the peak
// resident size is reset to the current one.
long reset_peak_kb()
{
  malloc_trim(0);
  if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", clear);
    std::fclose(clear);
  }
  return status_kb("VmRSS");
}

// Runs the advanced layout in a child process, so that its peak resident
// size is the call's own.
child_run_t advanced_in_child(const part_list& parts, kerfwork::layout_frames frames)
{
  int fds[2];
  if (pipe(fds) != 0)
    return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    child_run_t run;
    const long before = reset_peak_kb();
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu_start = std::clock();
    {
      kerfwork::prop_manager props;
      kerfwork::add_layout_properties(props);
      const quiet_stdout quiet;
      const std::vector<kerfwork::layout_t> result =
          kerfwork::layout_parts_box2d(parts, vec_t<2>(sheet_w, sheet_h), props, frames);
      run.sheets = double(result.back().size());
      run.frames = double(result.size());
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu_seconds = double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    run.peak_mb = double(status_kb("VmHWM") - before) / 1024;
    (void)!write(fds[1], &run, sizeof run);
    _exit(0);
  }
  close(fds[1]);
  child_run_t run;
  if (read(fds[0], &run, sizeof run) != sizeof run)
    run = {};
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return run;
}

void advanced_growth(benchmark::State& state)
{
  const part_list parts = state.range(1) == 2 ? sliced_parts(int(state.range(0)), 6)
                                              : make_parts(int(state.range(0)), int(state.range(1)));
  if (parts.empty()) {
    state.SkipWithError("QUILLON_BENCH_MESH names no readable mesh");
    return;
  }
  const auto frames = state.range(2) ? kerfwork::layout_frames::animation : kerfwork::layout_frames::final_only;
  child_run_t run;
  for (auto _ : state) {
    run = advanced_in_child(parts, frames);
    if (run.seconds < 0) {
      state.SkipWithError("the child process failed");
      return;
    }
    state.SetIterationTime(run.seconds);
  }
  report(state, parts, std::size_t(run.sheets));
  state.counters["frames"] = run.frames;
  state.counters["peak_MB"] = run.peak_mb;
  state.counters["cpu_s"] = run.cpu_seconds;
}

BENCHMARK(advanced_growth)
    ->ArgsProduct({{100, 200, 500, 1000, 2000}, {0, 1, 2}, {0}})
    ->ArgsProduct({{100, 500}, {0, 1}, {1}})
    ->ArgNames({"parts", "kind", "animation"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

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
