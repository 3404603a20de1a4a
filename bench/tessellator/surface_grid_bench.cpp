// Fixed-grid surface tessellation of a bicubic height field with 40 x 40
// control points (37 x 37 knot spans at random gaps), 4 samples per span and
// direction: sample_surface_fixed_span (points, unit normals, border bits)
// followed by triangulateSampleGrid, beside Open CASCADE (when installed:
// scripts/bench-peers) evaluating the very same parameter grid with
// Geom_BSplineSurface::D1, the unit normal from the partials and the same
// two triangles per cell. The figure is the ratio of the tess_grid and
// occt_grid times of one run. tess_grid_tree times the quad-tree road of the
// face tessellator: the grid as a quad tree from a pooled allocator, then
// triangulated leaf by leaf.

#include "bench/nurbs/clamped_surfaces.h"
#include "tessellator/fixed_surface_sampling.h"
#include "tessellator/quad_tree_triangulation.h"

#include "nurbs/core/generic.h"
#include "nurbs/wrappers/compact_surface.h"
#include "platform/geomkit/compact_mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <gp_Vec.hxx>
#endif

namespace {

constexpr int kDegree = 3, kCount = 40, kPerSpan = 5;

struct Input {
  std::vector<double> breaks, points;
  zeNU::nuCompactSurface surface;
  std::vector<double> u, v;  // the grid's parameters

  Input()
  {
    std::mt19937 random(20261217u);
    std::uniform_real_distribution<double> gap(0.5, 1.5), height(-1.0, 1.0);
    breaks.push_back(0.0);
    for (int i = 0; i < kCount - kDegree; ++i) breaks.push_back(breaks.back() + gap(random));
    for (int j = 0; j < kCount; ++j)
      for (int i = 0; i < kCount; ++i) points.insert(points.end(), {double(i), double(j), height(random)});
    nu_surface* s = bench_nurbs::kernelClampedSurface(kDegree, breaks, points);
    surface.fromNU(s);
    nu_ob* ob = reinterpret_cast<nu_ob*>(s);
    nu_delete(&ob);
    std::vector<zeTess::SurfaceSample> samples;
    zeTess::sample_surface_fixed_span(surface, false, kPerSpan, kPerSpan, samples, u, v, 1e-10);
  }
};

const Input& input()
{
  static const Input in;
  return in;
}

void tess_grid(benchmark::State& state)
{
  const Input& in = input();
  std::vector<zeTess::SurfaceSample> samples;
  std::vector<double> u, v;
  for (auto _ : state) {
    zeTess::sample_surface_fixed_span(in.surface, false, kPerSpan, kPerSpan, samples, u, v, 1e-10);
    zeGeom::CompactMesh mesh;
    zeTess::triangulateSampleGrid(in.surface, samples, u, v, false, &mesh);
    benchmark::DoNotOptimize(mesh.getTriangles());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(in.u.size() * in.v.size()));
  state.counters["samples"] = static_cast<double>(in.u.size() * in.v.size());
}
BENCHMARK(tess_grid)->Unit(benchmark::kMillisecond);

void tess_grid_tree(benchmark::State& state)
{
  const Input& in = input();
  std::vector<zeTess::SurfaceSample> samples;
  std::vector<double> u, v;
  zeTess::sample_surface_fixed_span(in.surface, false, kPerSpan, kPerSpan, samples, u, v, 1e-10);
  zeTess::SurfaceQuadAllocator allocator(1000);
  for (auto _ : state) {
    state.PauseTiming();
    for (zeTess::SurfaceSample& s : samples) s.reset();  // links and indices of the last round
    allocator.clear();
    state.ResumeTiming();
    zeTess::SurfaceQuad* root =
        zeTess::buildGridQuadTree(samples, static_cast<int>(u.size()), static_cast<int>(v.size()), allocator);
    zeGeom::CompactMesh mesh;
    zeTess::triangulateQuadTree(in.surface, root, allocator, &mesh);
    benchmark::DoNotOptimize(mesh.getTriangles());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(samples.size()));
}
BENCHMARK(tess_grid_tree)->Unit(benchmark::kMillisecond);

#ifdef QUILLON_PEER_OCCT
void occt_grid(benchmark::State& state)
{
  const Input& in = input();
  const Handle(Geom_BSplineSurface) surface = bench_nurbs::occtClampedSurface(kDegree, in.breaks, in.points);
  const std::size_t nu = in.u.size(), nv = in.v.size();
  std::vector<gp_Pnt> positions;
  std::vector<gp_Vec> normals;
  std::vector<int> triangles;
  for (auto _ : state) {
    positions.assign(nu * nv, gp_Pnt());
    normals.assign(nu * nv, gp_Vec());
    for (std::size_t j = 0; j < nv; ++j)
      for (std::size_t i = 0; i < nu; ++i) {
        gp_Vec du, dv;
        surface->D1(in.u[i], in.v[j], positions[j * nu + i], du, dv);
        gp_Vec n = du.Crossed(dv);
        const double length = n.Magnitude();
        if (length > 0) n /= length;
        normals[j * nu + i] = n;
      }
    triangles.clear();
    for (std::size_t j = 0; j + 1 < nv; ++j)
      for (std::size_t i = 0; i + 1 < nu; ++i) {
        const int k = static_cast<int>(j * nu + i), w = static_cast<int>(nu);
        triangles.insert(triangles.end(), {k, k + 1, k + w + 1, k + w + 1, k + w, k});
      }
    benchmark::DoNotOptimize(triangles.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(nu * nv));
}
BENCHMARK(occt_grid)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
