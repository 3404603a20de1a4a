// Booleans of curved solids timed beside Open CASCADE's, with the volumes
// of both against the closed forms: balls 1 apart, two crossing cylinders
// of radius 1 (the Steinmetz solid, 16/3), a cylinder with a ball of
// radius 0.7 on its end, a torus (radii 3, 1) and the slab above z = 0.3,
// balls at a box corner with their seams in a box face, balls on and
// across a cylinder's seam.
// Reported per run: the volume (counter "volume") and its difference from
// the closed form ("error"). The kernel runs with object and fitting
// tolerances of 1e-4.

#include "nurbs/api/high_level_booleans.h"
#include "nurbs/api/high_level_frame.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "testing/brep_fixtures.h"
#include "testing/solid_fixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

#ifdef QUILLON_PEER_OCCT_BOOLEANS
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax2.hxx>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Case {
  const char* name;
  std::function<nu_ob*()> A, B;
  int op;  // 0 union, 1 intersection, 2 difference
  double exact;
};

double torusAbove(double R, double r, double h) { return 2 * kPi * R * (r * r * std::acos(h / r) - h * std::sqrt(r * r - h * h)); }

const Case kCases[] = {
    {"balls, intersection", [] { return nurbs_test::sphereSolid({0, 0, 0}, 1); },
     [] { return nurbs_test::sphereSolid({1, 0, 0}, 1); }, 1, 5 * kPi / 12},
    {"crossing cylinders, intersection", [] { return nurbs_test::cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
     [] { return nurbs_test::cylinderSolid({-2, 0, 0}, {2, 0, 0}, 1); }, 1, 16.0 / 3},
    {"cylinder and ball on its end, union", [] { return nurbs_test::cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
     [] { return nurbs_test::sphereSolid({0, 0, 2}, 0.7); }, 0, 4 * kPi + 2 * kPi / 3 * 0.343},
    {"torus less the slab", [] { return nurbs_test::torusSolid({0, 0, 0}, 3, 1); },
     [] { return O(nurbs_test::boxShell({-5, -5, 0.3}, {10, 0, 0}, {0, 10, 0}, {0, 0, 5})); }, 2,
     2 * kPi * kPi * 3 - torusAbove(3, 1, 0.3)},
    // A ball of radius 0.5 at a box corner whose seam meridian lies in a
    // box face (kernel and Open CASCADE alike), and the ball at another
    // corner in the kernel's own orientation: 1/8 of the ball inside.
    {"turned ball at a box corner, union", [] { return O(nurbs_test::boxShell({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})); },
     [] { return nurbs_test::turnedSphereSolid({1, 1, 1}, 0.5, {0.6, 0, 0.8}, {0, 1, 0}); }, 0,
     1 + 7.0 / 8 * kPi / 6},
    {"box less a ball at a corner", [] { return O(nurbs_test::boxShell({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})); },
     [] { return nurbs_test::sphereSolid({0, 1, 0}, 0.5); }, 2, 1 - kPi / 48},
    // A ball of radius 1 0.9 from the axis of a cylinder of radius 1 and
    // one on its side: the common volumes by quadrature (the volume test's
    // ballInCylinder), 1.98060377 and 1.69287066.
    {"cylinder and ball across its seam, intersection", [] { return nurbs_test::cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
     [] { return nurbs_test::sphereSolid({0.9, 0, 0}, 1); }, 1, 1.98060377},
    {"cylinder and ball opposite its seam, union", [] { return nurbs_test::cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
     [] { return nurbs_test::sphereSolid({-1, 0, 0}, 1); }, 0, 4 * kPi + 4 * kPi / 3 - 1.69287066},
};

void report(benchmark::State& state, const Case& c, double volume)
{
  state.SetLabel(c.name);
  state.counters["volume"] = volume;
  state.counters["error"] = volume - c.exact;
}

void BM_KernelBoolean(benchmark::State& state)
{
  const Case& c = kCases[state.range(0)];
  nu_init();
  Nu_set_object_tolerance(1e-4);
  Nu_set_fitting_tolerance(1e-4);
  using Fn = int (*)(nu_ob*, nu_ob*, nu_ob**);
  const Fn fns[3] = {Nu_bool_union, Nu_bool_intersection, Nu_bool_difference};
  double volume = 0;
  for (auto _ : state) {
    state.PauseTiming();
    nu_ob* A = c.A();
    nu_ob* B = c.B();
    nu_ob* result = nullptr;
    state.ResumeTiming();
    const int status = fns[c.op](A, B, &result);
    state.PauseTiming();
    bool ok = false;
    volume = status == 0 && result ? nurbs_test::shellVolume(reinterpret_cast<nu_shell*>(result), &ok) : 0;
    nu_delete(&result);
    nu_delete(&A);
    nu_delete(&B);
    state.ResumeTiming();
  }
  report(state, c, volume);
}

#ifdef QUILLON_PEER_OCCT_BOOLEANS
TopoDS_Shape occtSolid(int k, bool first)
{
  switch (k) {
    case 0: return BRepPrimAPI_MakeSphere(gp_Pnt(first ? 0 : 1, 0, 0), 1).Shape();
    case 1:
      return first ? BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -2), gp_Dir(0, 0, 1)), 1, 4).Shape()
                   : BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-2, 0, 0), gp_Dir(1, 0, 0)), 1, 4).Shape();
    case 2:
      return first ? BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -2), gp_Dir(0, 0, 1)), 1, 4).Shape()
                   : BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 2), 0.7).Shape();
    case 4:
      return first ? BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 1, 1).Shape()
                   : BRepPrimAPI_MakeSphere(gp_Ax2(gp_Pnt(1, 1, 1), gp_Dir(0.6, 0, 0.8), gp_Dir(0.8, 0, -0.6)), 0.5).Shape();
    case 5:
      return first ? BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 1, 1).Shape()
                   : BRepPrimAPI_MakeSphere(gp_Pnt(0, 1, 0), 0.5).Shape();
    case 6:
    case 7:
      return first ? BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -2), gp_Dir(0, 0, 1)), 1, 4).Shape()
                   : BRepPrimAPI_MakeSphere(gp_Pnt(k == 6 ? 0.9 : -1, 0, 0), 1).Shape();
    case 3:
      return first ? BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 3, 1).Shape()
                   : BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, 0.3), 10, 10, 5).Shape();
  }
  return {};
}

void BM_OcctBoolean(benchmark::State& state)
{
  const int k = static_cast<int>(state.range(0));
  const Case& c = kCases[k];
  double volume = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const TopoDS_Shape a = occtSolid(k, true), b = occtSolid(k, false);
    state.ResumeTiming();
    TopoDS_Shape r = c.op == 0 ? BRepAlgoAPI_Fuse(a, b).Shape()
                     : c.op == 1 ? BRepAlgoAPI_Common(a, b).Shape()
                                 : BRepAlgoAPI_Cut(a, b).Shape();
    state.PauseTiming();
    GProp_GProps p;
    BRepGProp::VolumeProperties(r, p, 1e-10);
    volume = p.Mass();
    state.ResumeTiming();
  }
  report(state, c, volume);
}
#endif

}  // namespace

BENCHMARK(BM_KernelBoolean)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
#ifdef QUILLON_PEER_OCCT_BOOLEANS
BENCHMARK(BM_OcctBoolean)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif
