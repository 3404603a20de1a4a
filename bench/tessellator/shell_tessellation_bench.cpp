// Whole-shell tessellation at a given chordal deviation through the shell
// facade, beside Open CASCADE's BRepMesh_IncrementalMesh on shells made from
// the same poles and knots as B-spline faces (when installed:
// scripts/bench-peers). Three shells:
//  - box: six bicubic patches on the faces of [0, 2]^3, straight edges, the
//    four inner poles of each pushed 0.3 outwards; closed;
//  - cylinder: the kernel's rational cylinder (radius 1, height 2, seam)
//    with the hole 135..225 degrees x heights 0.6..1.4; open at the rims
//    and the hole;
//  - sphere: the rational unit sphere as two half faces (u 0..2 and 2..4)
//    meeting along two meridians; closed.
// The kernel's shells are stitched by its own face joiner (the cylinder's
// seam comes with its boundary); Open CASCADE's faces are sewn.
//
// Each run reports, measured outside the timing: triangles; the largest
// distance from the mesh to the exact surface at the centroid, the edge
// midpoints and three inner points of every triangle (the box by
// Gauss-Newton from the triangle's interpolated (u, v), taking the nearest
// of the six patches; the cylinder and sphere analytically); and, of the mesh welded at vertices equal in
// single precision, degenerate, the triangles collapsed to a segment (left
// out of the count that follows), and open_edges, the edges not in exactly
// two triangles apart from those on the shape's own border (the cylinder's
// rims and hole), with watertight = 1 when there are none.

#include "bench_triangles.h"
#include "quiet_output.h"
#include "tessellator/tesselate_shell.h"
#include "testing/surface_distance.h"

#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "testing/brep_fixtures.h"
#include "nurbs/wrappers/compact_surface.h"
#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"
#include "platform/geomkit/compact_mesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

#ifdef QUILLON_PEER_OCCT_MESH
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#endif

namespace {

using nurbs_test::SurfaceFixture;

// ---- the shared input: every face's surface as a fixture both sides read

enum class Shape { box, cylinder, sphere };

struct Input {
  Shape shape;
  double deviation;
  std::vector<SurfaceFixture> faces;
};

// A bicubic Bezier patch over the square origin + s a + t b (s, t in
// [0, 1]), the inner poles lifted along a x b.
SurfaceFixture pillow(const std::array<double, 3>& o, const std::array<double, 3>& a, const std::array<double, 3>& b,
                      double lift)
{
  const std::array<double, 3> n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  return nurbs_test::gridSurface("pillow", 3, 3, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, [&](int i, int j) {
    const bool inner = i > 0 && i < 3 && j > 0 && j < 3;
    std::array<double, 3> p{};
    for (int k = 0; k < 3; ++k) p[k] = o[k] + i / 3.0 * a[k] + j / 3.0 * b[k] + (inner ? lift * n[k] / len : 0);
    return p;
  });
}

const Input& box()
{
  static const Input in{Shape::box, 0.002,
                        {pillow({0, 0, 0}, {0, 2, 0}, {2, 0, 0}, 0.3), pillow({0, 0, 2}, {2, 0, 0}, {0, 2, 0}, 0.3),
                         pillow({0, 0, 0}, {2, 0, 0}, {0, 0, 2}, 0.3), pillow({0, 2, 0}, {0, 0, 2}, {2, 0, 0}, 0.3),
                         pillow({0, 0, 0}, {0, 0, 2}, {0, 2, 0}, 0.3), pillow({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, 0.3)}};
  return in;
}

const Input& cylinder()
{
  static const Input in{Shape::cylinder, 0.001, {nurbs_test::cylinder()}};
  return in;
}

// The sphere fixture cut at u = 2 into two faces of five pole columns each.
const Input& sphere()
{
  static const Input in = [] {
    const SurfaceFixture whole = nurbs_test::sphere();
    Input s{Shape::sphere, 0.001, {}};
    const int columns = whole.nu() + whole.mu, w = whole.width();
    for (int half = 0; half < 2; ++half) {
      SurfaceFixture f = whole;
      f.uknots = {2.0 * half, 2.0 * half, 2.0 * half + 1, 2.0 * half + 1, 2.0 * half + 2, 2.0 * half + 2};
      f.formu = 0;
      f.stype = 0;
      f.points.clear();
      for (int j = 0; j < whole.nv() + whole.mv; ++j)
        for (int i = 4 * half; i <= 4 * half + 4; ++i)
          for (int x = 0; x < w; ++x)
            f.points.push_back(whole.points[static_cast<std::size_t>((j * columns + i) * w + x)]);
      s.faces.push_back(f);
    }
    return s;
  }();
  return in;
}

// The hole of the cylinder, in its (u, v): clockwise.
const std::vector<std::array<double, 2>> cylinderHole = {{1.5, 0.6}, {1.5, 1.4}, {2.5, 1.4}, {2.5, 0.6}};

// ---- the kernel's shells

nu_shell* kernelShell(const Input& in)
{
  nu_init();
  if (in.shape == Shape::cylinder) return nu_bld_sh(nullptr, nullptr, nullptr, 0, nurbs_test::cylinderFaceWithHole());
  nu_shell* shell = nullptr;
  for (const SurfaceFixture& f : in.faces) {
    int status = 0;
    nu_f_add_to_sh(nu_face_srf(nurbs_test::buildSurface(f)), &shell, 1, &status);
  }
  return shell;
}

// ---- measuring

using benchTess::Triangle;

struct Measure {
  std::vector<zeNU::nuCompactSurface> patches;  // the box's, for Gauss-Newton
  explicit Measure(const Input& in)
  {
    if (in.shape != Shape::box) return;
    nu_init();
    for (const SurfaceFixture& f : in.faces) {
      nu_surface* s = nurbs_test::buildSurface(f);
      patches.emplace_back(s);
      nurbs_test::drop(s);
    }
  }

  double distance(const Input& in, const zeLinear::Point& p, double u, double v) const
  {
    if (in.shape == Shape::sphere) return std::fabs(zeLinear::distance(p, zeLinear::Point::origin) - 1.0);
    if (in.shape == Shape::cylinder) return std::fabs(std::hypot(p.x, p.y) - 1.0);
    double best = 1e300;
    for (const zeNU::nuCompactSurface& s : patches) best = std::min(best, tessTest::distanceToSurface(s, p, u, v));
    return best;
  }

  double deviation(const Input& in, const std::vector<Triangle>& triangles) const
  {
    return benchTess::worstDistance(triangles, [&](const zeLinear::Point& p, double u, double v) {
      return distance(in, p, u, v);
    });
  }
};

// Whether the segment a-b lies on the shape's own border: the cylinder's
// rims and the sides of its hole.
bool onBorder(const Input& in, const zeLinear::Point& a, const zeLinear::Point& b)
{
  if (in.shape != Shape::cylinder) return false;
  constexpr double tol = 1e-5;
  const auto at = [&](auto&& test) { return test(a) && test(b); };
  const auto rim = [&](double z) { return at([&](const zeLinear::Point& p) { return std::fabs(p.z - z) < tol; }); };
  if (rim(0) || rim(2)) return true;
  const auto angle = [](const zeLinear::Point& p) { return std::atan2(p.y, p.x) * 180 / std::numbers::pi; };
  const auto inHoleAngles = [&](const zeLinear::Point& p) {
    return std::fabs(std::fabs(angle(p)) - 157.5) < 22.5 + tol;
  };
  const auto inHoleHeights = [&](const zeLinear::Point& p) { return p.z > 0.6 - tol && p.z < 1.4 + tol; };
  const auto side = [&](double degrees) {
    return at([&](const zeLinear::Point& p) {
      return std::fabs(std::fabs(angle(p)) - degrees) < 1e-3 && inHoleHeights(p);
    });
  };
  return ((rim(0.6) || rim(1.4)) && at(inHoleAngles)) || side(135);
}

// The mesh welded at equal single-precision vertices: the triangles that
// collapse to a segment (two corners welded, as at a pole) and, of the
// others, the edges not in exactly two triangles apart from border edges.
struct Welded {
  int degenerate = 0, open = 0;
};

Welded weld(const Input& in, const std::vector<Triangle>& triangles)
{
  using Key = std::tuple<float, float, float>;
  std::map<Key, int> ids;
  std::vector<zeLinear::Point> points;
  const auto id = [&](const zeLinear::Point& p) {
    const auto [at, added] = ids.emplace(Key{float(p.x), float(p.y), float(p.z)}, int(ids.size()));
    if (added) points.push_back(p);
    return at->second;
  };
  Welded out;
  std::map<std::pair<int, int>, int> uses;
  for (const Triangle& t : triangles) {
    const int c[3] = {id(t.p[0]), id(t.p[1]), id(t.p[2])};
    if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) {
      ++out.degenerate;
      continue;
    }
    for (int e = 0; e < 3; ++e) ++uses[{std::min(c[e], c[(e + 1) % 3]), std::max(c[e], c[(e + 1) % 3])}];
  }
  for (const auto& [e, n] : uses)
    if (n != 2 && !(n == 1 && onBorder(in, points[std::size_t(e.first)], points[std::size_t(e.second)]))) ++out.open;
  return out;
}

void report(benchmark::State& state, const Input& in, const std::vector<Triangle>& triangles)
{
  const Welded welded = weld(in, triangles);
  state.counters["triangles"] = static_cast<double>(triangles.size());
  state.counters["deviation"] = Measure(in).deviation(in, triangles);
  state.counters["asked"] = in.deviation;
  state.counters["degenerate"] = welded.degenerate;
  state.counters["open_edges"] = welded.open;
  state.counters["watertight"] = welded.open == 0 ? 1 : 0;
}

// ---- the tessellator

// The shell facade, its progress lines silenced (they are not part of the
// work being timed).
void tess(benchmark::State& state, const Input& in)
{
  const benchTess::QuietOutput quiet;
  nu_shell* shell = kernelShell(in);
  zeTess::TessellationProperties settings(zeTess::tessellationMesh);
  settings.setChordalDeviation(in.deviation);
  settings.setGenerateStrips(false);
  std::vector<ze::Reference<zeGeom::CompactMesh>> meshes;
  for (auto _ : state) {
    zeTess::TesselateShell facade(shell, settings);
    facade.compute();
    meshes.clear();
    for (int f = 0; f < facade.getNumFaces(); ++f) meshes.push_back(facade.getMesh(f, false));
    benchmark::DoNotOptimize(meshes.data());
  }
  std::vector<Triangle> triangles;
  for (const auto& mesh : meshes)
    if (mesh) benchTess::appendTriangles(*mesh, triangles);
  report(state, in, triangles);
  nurbs_test::dropObject(shell);
}

void tess_shell_box(benchmark::State& state) { tess(state, box()); }
void tess_shell_cylinder(benchmark::State& state) { tess(state, cylinder()); }
void tess_shell_sphere(benchmark::State& state) { tess(state, sphere()); }
BENCHMARK(tess_shell_box)->Unit(benchmark::kMillisecond);
BENCHMARK(tess_shell_cylinder)->Unit(benchmark::kMillisecond);
BENCHMARK(tess_shell_sphere)->Unit(benchmark::kMillisecond);

#ifdef QUILLON_PEER_OCCT_MESH
// The fixture's poles and knots as an Open CASCADE surface (clamped ends:
// the fixture's knots lack the outermost one each side).
Handle(Geom_BSplineSurface) occtSurface(const SurfaceFixture& f)
{
  const int cu = f.nu() + f.mu, cv = f.nv() + f.mv, w = f.width();
  TColgp_Array2OfPnt poles(1, cu, 1, cv);
  TColStd_Array2OfReal weights(1, cu, 1, cv);
  for (int j = 0; j < cv; ++j)
    for (int i = 0; i < cu; ++i) {
      const double* p = &f.points[static_cast<std::size_t>((j * cu + i) * w)];
      const double weight = f.rational() ? p[3] : 1.0;
      const double s = f.homogeneous() ? 1 / weight : 1.0;
      poles.SetValue(i + 1, j + 1, gp_Pnt(p[0] * s, p[1] * s, p[2] * s));
      weights.SetValue(i + 1, j + 1, weight);
    }
  // Distinct knots and multiplicities, the end ones raised to degree + 1.
  const auto split = [](const std::vector<double>& knots, TColStd_Array1OfReal*& k, TColStd_Array1OfInteger*& m) {
    std::vector<double> values;
    std::vector<int> mults;
    for (double x : knots) {
      if (!values.empty() && values.back() == x) ++mults.back();
      else {
        values.push_back(x);
        mults.push_back(1);
      }
    }
    ++mults.front();
    ++mults.back();
    k = new TColStd_Array1OfReal(1, int(values.size()));
    m = new TColStd_Array1OfInteger(1, int(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
      k->SetValue(int(i) + 1, values[i]);
      m->SetValue(int(i) + 1, mults[i]);
    }
  };
  TColStd_Array1OfReal *uk, *vk;
  TColStd_Array1OfInteger *um, *vm;
  split(f.uknots, uk, um);
  split(f.vknots, vk, vm);
  Handle(Geom_BSplineSurface) s =
      f.rational() ? new Geom_BSplineSurface(poles, weights, *uk, *vk, *um, *vm, f.mu, f.mv)
                   : new Geom_BSplineSurface(poles, *uk, *vk, *um, *vm, f.mu, f.mv);
  delete uk;
  delete vk;
  delete um;
  delete vm;
  return s;
}

TopoDS_Shape occtShape(const Input& in)
{
  if (in.shape == Shape::cylinder) {
    const Handle(Geom_BSplineSurface) surface = occtSurface(in.faces[0]);
    const TopoDS_Face outer = BRepBuilderAPI_MakeFace(surface, Precision::Confusion());
    BRepBuilderAPI_MakeWire hole;
    for (std::size_t k = 0; k < cylinderHole.size(); ++k) {
      const auto& p = cylinderHole[k];
      const auto& q = cylinderHole[(k + 1) % cylinderHole.size()];
      const gp_Pnt2d a(p[0], p[1]), b(q[0], q[1]);
      const Handle(Geom2d_Line) line = new Geom2d_Line(a, gp_Dir2d(b.XY() - a.XY()));
      hole.Add(BRepBuilderAPI_MakeEdge(line, surface, 0.0, a.Distance(b)).Edge());
    }
    TopoDS_Wire wire = hole.Wire();
    BRepLib::BuildCurves3d(wire);
    BRepBuilderAPI_MakeFace face(outer);
    face.Add(wire);
    return face.Face();
  }
  BRepBuilderAPI_Sewing sewing(1e-6);
  for (const SurfaceFixture& f : in.faces) sewing.Add(BRepBuilderAPI_MakeFace(occtSurface(f), Precision::Confusion()));
  sewing.Perform();
  return sewing.SewedShape();
}

void occt(benchmark::State& state, const Input& in)
{
  const TopoDS_Shape shape = occtShape(in);
  benchTess::meshTimed(state, shape, in.deviation);
  report(state, in, benchTess::triangulations(shape));
}

void occt_shell_box(benchmark::State& state) { occt(state, box()); }
void occt_shell_cylinder(benchmark::State& state) { occt(state, cylinder()); }
void occt_shell_sphere(benchmark::State& state) { occt(state, sphere()); }
BENCHMARK(occt_shell_box)->Unit(benchmark::kMillisecond);
BENCHMARK(occt_shell_cylinder)->Unit(benchmark::kMillisecond);
BENCHMARK(occt_shell_sphere)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
