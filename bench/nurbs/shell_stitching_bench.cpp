// Stitching loose faces into shells: a wavy sheet of m x m bilinear
// patches (100 to about 5,000 faces) given as faces over their whole
// domains, stitched by the kernel's shell growth (nu_sh_topology_create)
// beside Open CASCADE's BRepBuilderAPI_Sewing on faces built from the same
// surfaces (when installed: scripts/bench-peers). Reported per run: the
// shells built and the free edges left (the sheet's rim, 4 m, when every
// inner edge was paired).

#include "nurbs/brep/shell_topology.h"
#include "nurbs/brep/surface_boundary.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "testing/surface_fixtures.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#ifdef QUILLON_PEER_OCCT_SEWING
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#endif

namespace {

using namespace nurbs_test;

constexpr double kTol = 1e-6;

// The sheet's corner (i, j) of the height field, i, j in 0 .. m.
std::array<double, 3> corner(int i, int j)
{
  const double x = i * 0.1, y = j * 0.1;
  return {x, y, 0.2 * std::sin(3 * x) * std::cos(2 * y)};
}

// The corners of patch (i, j): (u, v) = (0, 0), (1, 0), (0, 1), (1, 1).
std::array<std::array<double, 3>, 4> patchCorners(int i, int j)
{
  return {corner(i, j), corner(i + 1, j), corner(i, j + 1), corner(i + 1, j + 1)};
}

std::vector<nu_ob*> kernelFaces(int m)
{
  std::vector<nu_ob*> faces;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      SurfaceFixture f{"patch", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {}};
      for (const auto& P : patchCorners(i, j)) f.points.insert(f.points.end(), P.begin(), P.end());
      nu_surface* srf = buildSurface(f);
      faces.push_back(reinterpret_cast<nu_ob*>(nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1))));
    }
  return faces;
}

int freeEdges(nu_shell* s)
{
  int n = 0;
  for (nu_face* f : nu_ring::members(s->face)) n += nu_n_face_null_twin(f, 0);
  return n;
}

void report(benchmark::State& state, int faces, double shells, double free)
{
  state.counters["faces"] = faces;
  state.counters["shells"] = shells;
  state.counters["free_edges"] = free;
}

void BM_KernelStitching(benchmark::State& state)
{
  nu_init();
  const int m = static_cast<int>(state.range(0));
  double shells = 0, free = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<nu_ob*> faces = kernelFaces(m);
    const int n = static_cast<int>(faces.size());
    std::vector<nu_shell*> built(n, nullptr);
    std::vector<int> status(n), index(n), flipped(n);
    state.ResumeTiming();
    nu_sh_topology_create(n, faces.data(), 0, kTol, kTol, 0, 10, 0, built.data(), status.data(), index.data(),
                          flipped.data(), nullptr, nullptr, nullptr, nullptr);
    state.PauseTiming();
    shells = free = 0;
    for (int i = 0; i < n && built[i]; ++i) {
      ++shells;
      free += freeEdges(built[i]);
      nu_ob* s = reinterpret_cast<nu_ob*>(built[i]);
      nu_delete(&s);
    }
    for (int k = 0; k < n; ++k)
      if (index[k] < 0) nu_delete(&faces[k]);
    state.ResumeTiming();
  }
  report(state, m * m, shells, free);
}

#ifdef QUILLON_PEER_OCCT_SEWING
void BM_OcctSewing(benchmark::State& state)
{
  const int m = static_cast<int>(state.range(0));
  double shells = 0, free = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BRepBuilderAPI_Sewing sewing(kTol);
    TColStd_Array1OfReal knots(1, 2);
    TColStd_Array1OfInteger mults(1, 2);
    knots.SetValue(1, 0);
    knots.SetValue(2, 1);
    mults.SetValue(1, 2);
    mults.SetValue(2, 2);
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        const auto c = patchCorners(i, j);
        TColgp_Array2OfPnt poles(1, 2, 1, 2);
        for (int k = 0; k < 4; ++k) poles.SetValue(k % 2 + 1, k / 2 + 1, gp_Pnt(c[k][0], c[k][1], c[k][2]));
        Handle(Geom_BSplineSurface) srf = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 1, 1);
        sewing.Add(BRepBuilderAPI_MakeFace(srf, kTol).Face());
      }
    state.ResumeTiming();
    sewing.Perform();
    state.PauseTiming();
    shells = 0;
    for (TopExp_Explorer x(sewing.SewedShape(), TopAbs_SHELL); x.More(); x.Next()) ++shells;
    free = sewing.NbFreeEdges();
    state.ResumeTiming();
  }
  report(state, m * m, shells, free);
}
#endif

}  // namespace

BENCHMARK(BM_KernelStitching)->Arg(10)->Arg(32)->Arg(71)->Unit(benchmark::kMillisecond)->Iterations(1);
#ifdef QUILLON_PEER_OCCT_SEWING
BENCHMARK(BM_OcctSewing)->Arg(10)->Arg(32)->Arg(71)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif
