// The constrained Delaunay triangulation of part outlines against CGAL's
// Constrained_Delaunay_triangulation_2 (exact predicates, inexact
// constructions; points inserted at once, spatially sorted, then the
// constraints by vertex handle) on the same input, in the same run: a wavy outline with a
// grid of wavy holes, 10^3, 10^4 and 10^5 points in all, triangulated and
// reduced to the triangles inside. Both report the triangle count (they must
// agree); the figure is the ratio of the tess_* and cgal_* times of one run.

#include "tessellator/constrained_triangulation.h"
#include "testing/outline_fixtures.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <list>

namespace {

using zeLinear::Point2;

struct Outline {
  std::vector<Point2> points;
  std::vector<int> indices, sizes;
};

// A wavy loop of n points around c; clockwise when reversed.
void addLoop(Outline& o, Point2 c, double r, int n, bool reversed)
{
  const int first = static_cast<int>(o.points.size());
  for (const Point2& p : tessTest::wavyLoop(c, r, n, reversed)) {
    o.indices.push_back(static_cast<int>(o.points.size()));
    o.points.push_back(p);
  }
  o.indices.push_back(first);
  o.sizes.push_back(n + 1);
}

// Half the points on the outline, half on 16 holes.
Outline makeOutline(int n)
{
  Outline o;
  addLoop(o, {0, 0}, 100, n / 2, false);
  const int holePoints = (n - n / 2) / 16;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) addLoop(o, {-45 + 30.0 * i, -45 + 30.0 * j}, 10, holePoints, true);
  return o;
}

void tess_cdt(benchmark::State& state)
{
  const Outline o = makeOutline(static_cast<int>(state.range(0)));
  std::vector<int> triangles;
  for (auto _ : state) {
    zeTess::Tess2dConstrainedTriangulate cdt;
    if (!cdt.triangulate(o.points, 0, o.indices, o.sizes, true, triangles)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(triangles.data());
  }
  state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
}

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<int, Kernel>;
using Fb = CGAL::Constrained_triangulation_face_base_2<Kernel, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;

// Nesting depth by flood fill across unconstrained edges; odd depth is inside.
std::size_t markInside(Cdt& cdt)
{
  for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->info() = -1;
  std::list<Cdt::Edge> border;
  const auto fill = [&](Cdt::Face_handle start, int depth) {
    std::list<Cdt::Face_handle> queue{start};
    while (!queue.empty()) {
      Cdt::Face_handle f = queue.front();
      queue.pop_front();
      if (f->info() != -1) continue;
      f->info() = depth;
      for (int i = 0; i < 3; ++i) {
        Cdt::Face_handle g = f->neighbor(i);
        if (g->info() != -1) continue;
        if (cdt.is_constrained(Cdt::Edge(f, i))) border.push_back(Cdt::Edge(f, i));
        else queue.push_back(g);
      }
    }
  };
  fill(cdt.infinite_face(), 0);
  while (!border.empty()) {
    Cdt::Edge e = border.front();
    border.pop_front();
    Cdt::Face_handle g = e.first->neighbor(e.second);
    if (g->info() == -1) fill(g, e.first->info() + 1);
  }
  std::size_t inside = 0;
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) inside += f->info() % 2 == 1;
  return inside;
}

void cgal_cdt(benchmark::State& state)
{
  const Outline o = makeOutline(static_cast<int>(state.range(0)));
  std::size_t inside = 0;
  std::vector<std::pair<Kernel::Point_2, int>> indexed;
  for (std::size_t i = 0; i < o.points.size(); ++i)
    indexed.emplace_back(Kernel::Point_2(o.points[i].x, o.points[i].y), static_cast<int>(i));
  for (auto _ : state) {
    // CGAL's fast path: all points at once (spatially sorted), then the
    // constraints between vertex handles.
    Cdt cdt;
    cdt.insert(indexed.begin(), indexed.end());
    std::vector<Cdt::Vertex_handle> handles(o.points.size());
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) handles[v->info()] = v;
    std::size_t at = 0;
    for (int size : o.sizes) {
      for (int k = 0; k + 1 < size; ++k)
        cdt.insert_constraint(handles[o.indices[at + k]], handles[o.indices[at + k + 1]]);
      at += static_cast<std::size_t>(size);
    }
    inside = markInside(cdt);
    benchmark::DoNotOptimize(inside);
  }
  state.counters["triangles"] = static_cast<double>(inside);
}

BENCHMARK(tess_cdt)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(cgal_cdt)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
