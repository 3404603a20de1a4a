// The hit test (voGR::visibilityTest) against CGAL's AABB_tree ray queries
// (first_intersection) on the same million-triangle torus and the same pixel
// rays, in the same run. Compare the gfxkit_* and cgal_* lines of one run:
// the first query includes building the index, the others are per 1000
// cursor positions (each making its pixel ray, then casting it).

#include "platform/gfxkit/draw.h"
#include "platform/gfxkit/draw_system.h"
#include "platform/gfxkit/hit_test.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

using K = CGAL::Simple_cartesian<double>;
using cgal_triangles = std::vector<K::Triangle_3>;
using cgal_primitive = CGAL::AABB_triangle_primitive<K, cgal_triangles::const_iterator>;
using cgal_tree = CGAL::AABB_tree<CGAL::AABB_traits<K, cgal_primitive>>;

// A torus (radii 3 and 1) of 2 * 1000 * 500 = 1,000,000 triangles.
ze::Reference<zeGeom::CompactMesh> torus()
{
  // The lambda runs on the first call alone, so every benchmark in this program shares one mesh
  // and none times its construction twice.
  static const ze::Reference<zeGeom::CompactMesh> mesh = [] {
    constexpr int nu = 1000, nv = 500;
    ze::Reference<zeGeom::CompactMesh> m = new zeGeom::CompactMesh(nu * nv);
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        const double u = 2 * std::numbers::pi * i / nu, v = 2 * std::numbers::pi * j / nv;
        // Vertex (i, j) goes to slot i * nv + j. Positions are computed in double and stored as
        // PointFlt; the CGAL triangles are read back from these stored values, so both sides see
        // the same rounding.
        m->getVertices()[i * nv + j] = zeLinear::PointFlt(zeLinear::Point(
            (3 + std::cos(v)) * std::cos(u), (3 + std::cos(v)) * std::sin(u), std::sin(v)));
      }
    m->resizeTriangles(2 * nu * nv);
    int t = 0;
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        // The modulo closes the surface at both seams. For i = 999, j = 499 the corners are a =
        // 499999, b = 499, c = 0 and d = 499500, so the last cell joins the first ring and the
        // first column.
        const int a = i * nv + j, b = ((i + 1) % nu) * nv + j, c = ((i + 1) % nu) * nv + (j + 1) % nv,
                  d = i * nv + (j + 1) % nv;
        // Both triangles of a cell share the diagonal a-c and run the same way round, which keeps
        // the orientation consistent.
        m->getTriangle(t++) = {a, b, c};
        m->getTriangle(t++) = {a, c, d};
      }
    return m;
  }();
  return mesh;
}

zeGeom::Camera camera()
{
  zeGeom::Camera c;
  c.setWorldToEye(zeLinear::Point(0, 0, 0), zeLinear::Point(2, -9, 7), zeLinear::Normal(0, 0, 1));
  c.setFrustum(zeGeom::AngleAspect(0.8, 1.0, {1, 100}, true));
  // The viewport must match the 0 to 1000 range that pixels() draws from; {500, 500} in the
  // first-query runs is its centre.
  c.setViewport({0, 0, 1000, 1000});
  return c;
}

const std::vector<zeLinear::Point2>& pixels()
{
  static const std::vector<zeLinear::Point2> p = [] {
    // The fixed seed gives the same positions in every run, and the braces below evaluate x before
    // y, so the sequence does not depend on argument order.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> at(0, 1000);
    std::vector<zeLinear::Point2> out(1000);
    for (auto& q : out) q = {at(rng), at(rng)};
    return out;
  }();
  return p;
}

// A draw system holding one pickable torus. The address of `owner` is handed to the draw, and as a
// member it lasts as long as the scenery.
struct Scenery {
  voGR::DrawSystem system;
  char owner = 'o';
  Scenery()
  {
    voGR::DrawContext context(system, system.allocateID());
    voGR::Draw draw(context, &owner, false);
    draw.setPickable(true);
    draw.setMesh(torus());
    draw.emit();
  }
};

void gfxkit_first_query(benchmark::State& state)
{
  const zeGeom::Camera cam = camera();
  for (auto _ : state) {
    state.PauseTiming();
    // A new system per iteration makes each timed query the first one it receives; an earlier
    // system would already have its index.
    auto scenery = std::make_unique<Scenery>();
    state.ResumeTiming();
    ze::vector<voGR::HitRecord> records;
    benchmark::DoNotOptimize(voGR::visibilityTest(scenery->system, cam, {500, 500}, {}, records));
    state.PauseTiming();
    // Teardown happens while the clock is stopped, so freeing the scenery is not counted as query
    // time.
    scenery.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(gfxkit_first_query)->Unit(benchmark::kMillisecond)->Iterations(3);

void gfxkit_1000_queries(benchmark::State& state)
{
  Scenery scenery;
  const zeGeom::Camera cam = camera();
  ze::vector<voGR::HitRecord> records;
  // This untimed query gets the index built before the loop starts, leaving only the cost of the
  // queries themselves.
  voGR::visibilityTest(scenery.system, cam, {500, 500}, {}, records);
  int hits = 0;
  for (auto _ : state)
    for (const zeLinear::Point2& p : pixels()) {
      voGR::visibilityTest(scenery.system, cam, p, {}, records);
      // Counts cursor positions with at least one record, not the records, to match CGAL's single
      // yes or no per ray.
      hits += !records.empty();
    }
  // Averaged over iterations, so it lies between 0 and 1000 and can be checked against the CGAL
  // row: 1800 hits in 3 passes give 600.
  state.counters["hits"] = hits / static_cast<double>(state.iterations());
}
BENCHMARK(gfxkit_1000_queries)->Unit(benchmark::kMillisecond);

// The triangles are static because the CGAL trees keep iterators into this vector, which must
// outlive them and not be resized.
const cgal_triangles& torusCgal()
{
  static const cgal_triangles tris = [] {
    const ze::Reference<zeGeom::CompactMesh> m = torus();
    cgal_triangles t;
    t.reserve(static_cast<std::size_t>(m->numTriangles()));
    const auto pt = [&](int v) {
      const zeLinear::PointFlt& p = m->getVertices()[v];
      return K::Point_3(p.x, p.y, p.z);
    };
    for (int i = 0; i < m->numTriangles(); ++i) {
      const zeGeom::MeshTri& tri = m->getTriangle(i);
      t.emplace_back(pt(tri[0]), pt(tri[1]), pt(tri[2]));
    }
    return t;
  }();
  return tris;
}

K::Ray_3 cgalRay(const zeGeom::Camera& cam, const zeLinear::Point2& p)
{
  const zeLinear::Line ray = cam.getWorldSpaceRay(p);
  return {K::Point_3(ray.origin.x, ray.origin.y, ray.origin.z),
          K::Vector_3(ray.direction.vector().x, ray.direction.vector().y, ray.direction.vector().z)};
}

void cgal_first_query(benchmark::State& state)
{
  const cgal_triangles& tris = torusCgal();
  const K::Ray_3 ray = cgalRay(camera(), {500, 500});
  for (auto _ : state) {
    cgal_tree tree(tris.begin(), tris.end());
    tree.build();
    benchmark::DoNotOptimize(tree.first_intersection(ray));
  }
}
BENCHMARK(cgal_first_query)->Unit(benchmark::kMillisecond)->Iterations(3);

void cgal_1000_queries(benchmark::State& state)
{
  const cgal_triangles& tris = torusCgal();
  cgal_tree tree(tris.begin(), tris.end());
  // CGAL would otherwise build lazily at the first query, inside the timed loop.
  tree.build();
  const zeGeom::Camera cam = camera();
  int hits = 0;
  // Each cursor position makes its pixel ray, as the hit test must.
  for (auto _ : state)
    for (const zeLinear::Point2& p : pixels()) hits += tree.first_intersection(cgalRay(cam, p)).has_value();
  state.counters["hits"] = hits / static_cast<double>(state.iterations());
}
BENCHMARK(cgal_1000_queries)->Unit(benchmark::kMillisecond);

}  // namespace
