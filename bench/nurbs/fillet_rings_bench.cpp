// Fillets between a plane and a cylinder, a cone frustum, spheres and a
// torus (testing/fillet_rings.h) timed beside Open CASCADE's rounding of the
// same edge of the solid they bound, with the area of the fillet faces and
// the volume the fillet adds or takes off, both against the closed forms.
// Reported per run: counters "area" and "volume" and their differences from
// the closed forms ("area_error", "volume_error"). The kernel runs the
// convenience interface's fillet with the fitting tolerance 1e-4 (the ball
// for equal radii, the offsets with conic sections for two); Open CASCADE
// has no fillet of two distances, nor one where a solid only touches the
// plane, so those rows run only for the kernel. The tee of two cylinders
// compares the fillet's area with that of the canal surface the ball
// sweeps, integrated numerically.

#include "nurbs/api/circular_surface_fillet.h"
#include "nurbs/brep/areas_volumes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface_list.h"
#include "testing/fillet_rings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#ifdef QUILLON_PEER_OCCT_FILLETS
#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Ax2.hxx>
#endif

namespace {

using nurbs_test::rings::FilletRow;
using nurbs_test::rings::filletRows;

void report(benchmark::State& state, const FilletRow& row, double area, double volume)
{
  const nurbs_test::rings::ClosedForms exact = nurbs_test::rings::closedForms(row);
  state.SetLabel(row.what);
  state.counters["area"] = area;
  state.counters["area_error"] = area - exact.area;
  state.counters["volume"] = volume;
  state.counters["volume_error"] = volume - exact.volume;
}

void dropCurve(nu_curve* c)
{
  nu_ob* ob = O(c);
  nu_delete(&ob);
}

void BM_KernelFillet(benchmark::State& state)
{
  const FilletRow& row = filletRows()[state.range(0)];
  nu_init();
  double area = 0, volume = 0;
  for (auto _ : state) {
    state.PauseTiming();
    nu_surface* A = row.A();
    nu_surface* B = row.B();
    nu_srfs_list* surfaces = nullptr;
    nu_curve *railA = nullptr, *railB = nullptr;
    state.ResumeTiming();
    const int status = NUI_createCircularSurfaceFillet(A, B, row.rA, row.rB, 0, 1e-4, 0.01, 0, &surfaces, &railA, &railB);
    state.PauseTiming();
    std::vector<nu_surface*> fillets = nurbs_test::rings::surfacesOf(surfaces);
    if (status != 0 || !nurbs_test::rings::filletAreaAndVolume(row, fillets, &area, &volume))
      state.SkipWithError(("status " + std::to_string(status)).c_str());
    if (surfaces) nu_db_srfl(&surfaces);
    if (railA) dropCurve(railA);
    if (railB) dropCurve(railB);
    nu_db_srf(&A);
    nu_db_srf(&B);
    state.ResumeTiming();
  }
  report(state, row, area, volume);
}

// The tee of two cylinders: the fillet's area against the canal surface's.
void reportTee(benchmark::State& state, double area)
{
  state.SetLabel("tee of two cylinders");
  state.counters["area"] = area;
  state.counters["area_error"] = area - nurbs_test::rings::Tee{}.area();
}

void BM_KernelTee(benchmark::State& state)
{
  const nurbs_test::rings::Tee tee;
  nu_init();
  double area = 0;
  for (auto _ : state) {
    state.PauseTiming();
    nu_surface* A = tee.mainCylinder();
    nu_surface* B = tee.branchCylinder();
    nu_srfs_list* surfaces = nullptr;
    nu_curve *railA = nullptr, *railB = nullptr;
    state.ResumeTiming();
    const int status = NUI_createCircularSurfaceFillet(A, B, tee.r, tee.r, 0, 1e-4, 0.01, 0, &surfaces, &railA, &railB);
    state.PauseTiming();
    area = 0;
    for (nu_surface* F : nurbs_test::rings::surfacesOf(surfaces)) {
      double s = 0;
      nu_area_srf(F, 1e-10, &s);
      area += s;
    }
    if (status != 0) state.SkipWithError(("status " + std::to_string(status)).c_str());
    if (surfaces) nu_db_srfl(&surfaces);
    if (railA) dropCurve(railA);
    if (railB) dropCurve(railB);
    nu_db_srf(&A);
    nu_db_srf(&B);
    state.ResumeTiming();
  }
  reportTee(state, area);
}

#ifdef QUILLON_PEER_OCCT_FILLETS
double filletArea(BRepFilletAPI_MakeFillet& fillet)
{
  double area = 0;
  for (int i = 1; i <= fillet.NbSurfaces(); ++i)
    for (const TopoDS_Shape& f : fillet.NewFaces(i)) {
      GProp_GProps p;
      BRepGProp::SurfaceProperties(f, p, 1e-10);
      area += p.Mass();
    }
  return area;
}

// The solid of the row and the circles about the z axis to round: (rho, z)
// of each. Null shape for rows Open CASCADE cannot round.
struct OcctCase {
  TopoDS_Shape solid;
  std::vector<std::array<double, 2>> circles;
  bool adds = true;  // the fillet fills a concave corner (else it rounds a rim off)
};

TopoDS_Shape slab() { return BRepPrimAPI_MakeBox(gp_Pnt(-4, -4, -1), 8, 8, 1).Shape(); }
TopoDS_Shape onSlab(const TopoDS_Shape& s) { return BRepAlgoAPI_Fuse(slab(), s).Shape(); }

OcctCase occtCase(const std::string& what)
{
  const gp_Ax2 up(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  if (what == "cylinder on a floor" || what == "spline cylinder on a floor")
    return {onSlab(BRepPrimAPI_MakeCylinder(up, 1, 2).Shape()), {{1, 0}}};
  if (what == "cylinder's top rim") return {BRepPrimAPI_MakeCylinder(up, 1, 2).Shape(), {{1, 2}}, false};
  if (what == "cone frustum on a floor") return {onSlab(BRepPrimAPI_MakeCone(up, 1, 0.5, 2).Shape()), {{1, 0}}};
  if (what.rfind("sphere on a floor", 0) == 0 || what == "spline sphere on a floor")
    return {onSlab(BRepPrimAPI_MakeSphere(up, 1).Shape()), {{1, 0}}};
  if (what.rfind("dome's rim", 0) == 0) return {BRepPrimAPI_MakeSphere(up, 1, 0, M_PI / 2).Shape(), {{1, 0}}, false};
  if (what == "torus cut by a floor" || what == "spline torus cut by a floor")
    return {onSlab(BRepPrimAPI_MakeTorus(up, 2, 0.5).Shape()), {{2.5, 0}, {1.5, 0}}};
  return {};
}

std::vector<int> occtRows()
{
  std::vector<int> out;
  for (std::size_t k = 0; k < filletRows().size(); ++k)
    if (std::fabs(filletRows()[k].rA) == std::fabs(filletRows()[k].rB) && !occtCase(filletRows()[k].what).solid.IsNull())
      out.push_back(static_cast<int>(k));
  return out;
}

double volumeOf(const TopoDS_Shape& s)
{
  GProp_GProps p;
  BRepGProp::VolumeProperties(s, p, 1e-10);
  return p.Mass();
}

void BM_OcctFillet(benchmark::State& state)
{
  const FilletRow& row = filletRows()[state.range(0)];
  const double r = std::fabs(row.rA);
  double area = 0, volume = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const OcctCase c = occtCase(row.what);
    state.ResumeTiming();
    BRepFilletAPI_MakeFillet fillet(c.solid);
    for (TopExp_Explorer e(c.solid, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge edge = TopoDS::Edge(e.Current());
      BRepAdaptor_Curve curve(edge);
      const gp_Pnt P = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
      for (const auto& k : c.circles)
        if (std::fabs(std::hypot(P.X(), P.Y()) - k[0]) < 1e-7 && std::fabs(P.Z() - k[1]) < 1e-7) fillet.Add(r, edge);
    }
    fillet.Build();
    state.PauseTiming();
    if (!fillet.IsDone()) {
      state.SkipWithError("no fillet");
      break;
    }
    area = filletArea(fillet);
    volume = std::fabs(volumeOf(fillet.Shape()) - volumeOf(c.solid));
    state.ResumeTiming();
  }
  report(state, row, area, volume);
}

// The tee as the union of the two cylinders, rounded along the curve
// where they meet.
void BM_OcctTee(benchmark::State& state)
{
  const nurbs_test::rings::Tee tee;
  double area = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const TopoDS_Shape solid =
        BRepAlgoAPI_Fuse(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -2), gp_Dir(0, 0, 1)), 1, 4).Shape(),
                         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 0.5, 3).Shape())
            .Shape();
    state.ResumeTiming();
    BRepFilletAPI_MakeFillet fillet(solid);
    for (TopExp_Explorer e(solid, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge edge = TopoDS::Edge(e.Current());
      BRepAdaptor_Curve curve(edge);
      const gp_Pnt P = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
      if (std::fabs(std::hypot(P.X(), P.Y()) - 1) < 1e-7 && std::fabs(std::hypot(P.Y(), P.Z()) - 0.5) < 1e-7)
        fillet.Add(tee.r, edge);
    }
    fillet.Build();
    state.PauseTiming();
    if (!fillet.IsDone()) {
      state.SkipWithError("no fillet");
      break;
    }
    area = filletArea(fillet);
    state.ResumeTiming();
  }
  reportTee(state, area);
}
#endif

void kernelRows(benchmark::internal::Benchmark* b)
{
  for (std::size_t k = 0; k < filletRows().size(); ++k) b->Arg(static_cast<int>(k));
}

#ifdef QUILLON_PEER_OCCT_FILLETS
void peerRows(benchmark::internal::Benchmark* b)
{
  for (int k : occtRows()) b->Arg(k);
}
#endif

}  // namespace

BENCHMARK(BM_KernelFillet)->Apply(kernelRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KernelTee)->Unit(benchmark::kMillisecond)->Iterations(1);
#ifdef QUILLON_PEER_OCCT_FILLETS
BENCHMARK(BM_OcctFillet)->Apply(peerRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OcctTee)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif
