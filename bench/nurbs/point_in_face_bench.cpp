// Point-in-face classification: 10^5 fixed pseudo-random parameter points
// against a planar star-shaped face of 4 to 100 straight tedges, by the
// parity of the kernel's upward half-line crossings (nu_x_bnd_ray over every
// tedge) beside Open CASCADE's BRepClass_FaceClassifier on the same face
// (when installed: scripts/bench-peers). Reported per run: the points found
// inside, which both sides must agree on.

#include "nurbs/brep/boundary_rays.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/lines.h"
#include "testing/surface_fixtures.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT_CLASSIFIER
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <TopoDS_Face.hxx>
#include <gp.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#endif

namespace {

constexpr int kQueries = 100000;
constexpr double kPi = 3.14159265358979323846;

using UV = std::array<double, 2>;

// The star of n corners about (0.5, 0.5), radii alternating 0.45 and 0.3
// (a square for n = 4).
std::vector<UV> star(int n)
{
  std::vector<UV> out;
  for (int k = 0; k < n; ++k) {
    const double r = n == 4 || k % 2 == 0 ? 0.45 : 0.3, a = 2 * kPi * k / n + 0.1;
    out.push_back({0.5 + r * std::cos(a), 0.5 + r * std::sin(a)});
  }
  return out;
}

std::vector<UV> queries()
{
  std::mt19937 rng(20261218);
  std::uniform_real_distribution<double> d(0.0, 1.0);
  std::vector<UV> out(kQueries);
  for (UV& p : out) p = {d(rng), d(rng)};
  return out;
}

// The face of the plane z = 0 over [0, 1]^2 bounded by the polygon, with
// degree-1 pcurves.
nu_face* kernelFace(const std::vector<UV>& corners)
{
  nurbs_test::SurfaceFixture f{"plane", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}};
  nu_surface* srf = nurbs_test::buildSurface(f);
  nu_tedge* first = nullptr;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const UV& p = corners[k];
    const UV& q = corners[(k + 1) % corners.size()];
    nu_curve* pedge = nu_crv_line_t2pt(0, 1, p.data(), q.data(), 2);
    nu_ring::appendToRing(first, nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0.0, 0, -1, 1, O(pedge), 0.0, nullptr));
  }
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_bnd(nullptr, nullptr, nullptr, 0, first));
}

bool insideKernel(const std::vector<nu_tedge*>& tedges, const UV& p)
{
  int count = 0, flag = 0;
  for (nu_tedge* te : tedges) {
    const int n = nu_x_bnd_ray(p[0], p[1], te, &flag);
    if (n < 0) return false;
    count += n;
  }
  return count % 2 == 1;
}

void BM_KernelPointInFace(benchmark::State& state)
{
  nu_init();
  nu_face* face = kernelFace(star(static_cast<int>(state.range(0))));
  std::vector<nu_tedge*> tedges = nu_ring::members(face->ob->te0);
  const std::vector<UV> points = queries();
  double inside = 0;
  for (auto _ : state) {
    inside = 0;
    for (const UV& p : points) inside += insideKernel(tedges, p) ? 1 : 0;
  }
  state.counters["tedges"] = static_cast<double>(tedges.size());
  state.counters["inside"] = inside;
  nu_ob* ob = O(face);
  nu_delete(&ob);
}

#ifdef QUILLON_PEER_OCCT_CLASSIFIER
void BM_OcctFaceClassifier(benchmark::State& state)
{
  const std::vector<UV> corners = star(static_cast<int>(state.range(0)));
  BRepBuilderAPI_MakePolygon polygon;
  for (const UV& c : corners) polygon.Add(gp_Pnt(c[0], c[1], 0));
  polygon.Close();
  // The plane's own axes are x and y, so its (u, v) are the kernel face's.
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), polygon.Wire(), true).Face();
  const std::vector<UV> points = queries();
  double inside = 0;
  for (auto _ : state) {
    inside = 0;
    BRepClass_FaceClassifier classifier;
    for (const UV& p : points) {
      classifier.Perform(face, gp_Pnt2d(p[0], p[1]), 1e-7);
      inside += classifier.State() == TopAbs_IN ? 1 : 0;
    }
  }
  state.counters["tedges"] = static_cast<double>(corners.size());
  state.counters["inside"] = inside;
}
#endif

}  // namespace

BENCHMARK(BM_KernelPointInFace)->Arg(4)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_OCCT_CLASSIFIER
BENCHMARK(BM_OcctFaceClassifier)->Arg(4)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);
#endif
