// One-face adaptive tessellation at a given chordal deviation: a bicubic
// patch of 20 x 20 spans (seeded wavy heights) and a rational sphere of
// radius 10, through the surface facade, beside Open CASCADE's
// BRepMesh_IncrementalMesh on a face made from the same Geom_BSplineSurface
// (when installed: scripts/bench-peers). Each run reports its triangle count
// and the largest distance from the mesh to the surface, measured outside the
// timing at the edge midpoints and four inner points of every triangle
// (closest point by Gauss-Newton from the triangle's interpolated (u, v); the
// sphere's analytically), so the times compare at equal measured deviation:
// tess_sphere beside occt_sphere, tess_bicubic beside occt_bicubic.

#include "bench_triangles.h"
#include "tessellator/tesselate_surface.h"
#include "testing/surface_distance.h"

#include "nurbs/core/startup.h"
#include "nurbs/wrappers/compact_surface.h"
#include "platform/geomkit/compact_mesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT_MESH
#include <BRepBuilderAPI_MakeFace.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>

#endif

namespace {

// The shared input: a clamped surface given as both sides read it, the
// distinct knots with their multiplicities and the poles (x, y, z, weight),
// u running fastest.
struct Input {
  int degree = 3;
  std::vector<double> uKnots, vKnots;
  std::vector<int> uMults, vMults;
  int uCount = 0, vCount = 0;
  bool rational = false;
  bool sphere = false;
  double deviation = 0;
  std::vector<std::array<double, 4>> poles;

  static std::vector<double> flat(const std::vector<double>& knots, const std::vector<int>& mults)
  {
    std::vector<double> k;
    for (std::size_t i = 0; i < knots.size(); ++i) k.insert(k.end(), static_cast<std::size_t>(mults[i]), knots[i]);
    return k;
  }
};

const Input& bicubic()
{
  static const Input in = [] {
    Input b;
    constexpr int spans = 20;
    for (int i = 0; i <= spans; ++i) {
      b.uKnots.push_back(i);
      b.uMults.push_back(i == 0 || i == spans ? 4 : 1);
    }
    b.vKnots = b.uKnots;
    b.vMults = b.uMults;
    b.uCount = b.vCount = spans + 3;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-0.3, 0.3);
    for (int j = 0; j < b.vCount; ++j)
      for (int i = 0; i < b.uCount; ++i)
        b.poles.push_back({i * 20.0 / 22, j * 20.0 / 22, 1.5 * std::sin(0.5 * i) * std::cos(0.4 * j) + noise(random), 1});
    b.deviation = 0.005;
    return b;
  }();
  return in;
}

// The quarter-weighted circle revolved along a half circle: degree 2 both
// ways, seam at u = 0, poles at both v ends.
const Input& sphere()
{
  static const Input in = [] {
    Input s;
    s.degree = 2;
    s.rational = s.sphere = true;
    s.uKnots = {0, 1, 2, 3, 4};
    s.uMults = {3, 2, 2, 2, 3};
    s.vKnots = {0, 1, 2};
    s.vMults = {3, 2, 3};
    s.uCount = 9;
    s.vCount = 5;
    const double r = std::sqrt(0.5), radius = 10;
    const double circle[9][3] = {{1, 0, 1}, {1, 1, r}, {0, 1, 1}, {-1, 1, r}, {-1, 0, 1},
                                 {-1, -1, r}, {0, -1, 1}, {1, -1, r}, {1, 0, 1}};
    const double profile[5][3] = {{0, -1, 1}, {1, -1, r}, {1, 0, 1}, {1, 1, r}, {0, 1, 1}};
    for (const auto& p : profile)
      for (const auto& c : circle)
        s.poles.push_back({radius * p[0] * c[0], radius * p[0] * c[1], radius * p[1], p[2] * c[2]});
    s.deviation = 0.01;
    return s;
  }();
  return in;
}

zeNU::nuCompactSurface compact(const Input& in)
{
  nu_init();
  const int nu = in.uCount - in.degree, nv = in.vCount - in.degree;
  zeNU::nuCompactSurface s(nu, nv, in.degree, in.degree, in.sphere ? 1 : 0, 0, 3, in.rational);
  const std::vector<double> uk = Input::flat(in.uKnots, in.uMults), vk = Input::flat(in.vKnots, in.vMults);
  for (int i = 0; i < static_cast<int>(uk.size()); ++i) s.knotU(i - in.degree) = uk[static_cast<std::size_t>(i)];
  for (int i = 0; i < static_cast<int>(vk.size()); ++i) s.knotV(i - in.degree) = vk[static_cast<std::size_t>(i)];
  for (int j = 0; j < in.vCount; ++j)
    for (int i = 0; i < in.uCount; ++i) {
      const auto& p = in.poles[static_cast<std::size_t>(j * in.uCount + i)];
      std::copy(p.begin(), p.begin() + (in.rational ? 4 : 3), s.CV(i, j));
    }
  s.modified();
  return s;
}

// ---- measured deviation

// The distance from p to the surface, by Gauss-Newton from (u, v).
double distanceToSurface(const zeNU::nuCompactSurface& s, const Input& in, const zeLinear::Point& p, double u, double v)
{
  if (in.sphere) return std::fabs(zeLinear::distance(p, zeLinear::Point::origin) - 10.0);
  return tessTest::distanceToSurface(s, p, u, v);
}

using benchTess::Triangle;

double meshDeviation(const Input& in, const std::vector<Triangle>& triangles)
{
  const zeNU::nuCompactSurface s = compact(in);
  return benchTess::worstDistance(triangles, [&](const zeLinear::Point& p, double u, double v) {
    return distanceToSurface(s, in, p, u, v);
  });
}

void report(benchmark::State& state, const Input& in, const std::vector<Triangle>& triangles)
{
  state.counters["triangles"] = static_cast<double>(triangles.size());
  state.counters["deviation"] = meshDeviation(in, triangles);
  state.counters["asked"] = in.deviation;
}

// ---- the tessellator

void tess(benchmark::State& state, const Input& in, double asked)
{
  const zeNU::nuCompactSurface surface = compact(in);
  zeTess::TessellationProperties settings(zeTess::tessellationMesh);
  settings.setChordalDeviation(asked);
  settings.setGenerateStrips(false);
  ze::Reference<zeGeom::CompactMesh> mesh;
  for (auto _ : state) {
    zeTess::TesselateSurface facade(surface, settings, false);
    facade.compute();
    mesh = facade.getMesh();
    benchmark::DoNotOptimize(mesh->numTriangles());
  }
  std::vector<Triangle> triangles;
  benchTess::appendTriangles(*mesh, triangles);
  report(state, in, triangles);
  state.counters["asked"] = asked;
}

void tess_bicubic(benchmark::State& state) { tess(state, bicubic(), bicubic().deviation); }
void tess_sphere(benchmark::State& state) { tess(state, sphere(), sphere().deviation); }
BENCHMARK(tess_bicubic)->Unit(benchmark::kMillisecond);
BENCHMARK(tess_sphere)->Unit(benchmark::kMillisecond);

#ifdef QUILLON_PEER_OCCT_MESH
Handle(Geom_BSplineSurface) occtSurface(const Input& in)
{
  TColgp_Array2OfPnt poles(1, in.uCount, 1, in.vCount);
  TColStd_Array2OfReal weights(1, in.uCount, 1, in.vCount);
  for (int j = 0; j < in.vCount; ++j)
    for (int i = 0; i < in.uCount; ++i) {
      const auto& p = in.poles[static_cast<std::size_t>(j * in.uCount + i)];
      poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
      weights.SetValue(i + 1, j + 1, p[3]);
    }
  const auto array = [](const auto& values, auto& out) {
    for (std::size_t i = 0; i < values.size(); ++i) out.SetValue(static_cast<int>(i) + 1, values[i]);
  };
  TColStd_Array1OfReal uk(1, static_cast<int>(in.uKnots.size())), vk(1, static_cast<int>(in.vKnots.size()));
  TColStd_Array1OfInteger um(1, static_cast<int>(in.uMults.size())), vm(1, static_cast<int>(in.vMults.size()));
  array(in.uKnots, uk);
  array(in.vKnots, vk);
  array(in.uMults, um);
  array(in.vMults, vm);
  if (in.rational) return new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, in.degree, in.degree);
  return new Geom_BSplineSurface(poles, uk, vk, um, vm, in.degree, in.degree);
}

void occt(benchmark::State& state, const Input& in)
{
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(occtSurface(in), Precision::Confusion());
  benchTess::meshTimed(state, face, in.deviation);
  report(state, in, benchTess::triangulations(face));
}

void occt_bicubic(benchmark::State& state) { occt(state, bicubic()); }
void occt_sphere(benchmark::State& state) { occt(state, sphere()); }
BENCHMARK(occt_bicubic)->Unit(benchmark::kMillisecond);
BENCHMARK(occt_sphere)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
