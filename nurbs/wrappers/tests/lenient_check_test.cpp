// The lenient check: which kernel check codes each kind of object has
// forgiven, that everything else comes back unchanged, that the kernel's
// allowance counters come back as they were, and the report of the failing
// path.

#include "nurbs/wrappers/lenient_check.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/captured_output.h"
#include "nurbs/wrappers/check_report.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

using LenientCheckTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;
using nurbs_test::SurfaceFixture;

// The lenient overload for the object's class.
int lenient(nu_ob* ob, zeNU::nuCheckInfo* info = nullptr)
{
  switch (nu_id_object(ob)) {
  case NU_SPLINE_ID: return zeNU::nu_check(reinterpret_cast<nu_spline*>(ob), info);
  case NU_CURVE_ID: return zeNU::nu_check(reinterpret_cast<nu_curve*>(ob), info);
  case NU_SURFACE_ID: return zeNU::nu_check(reinterpret_cast<nu_surface*>(ob), info);
  case NU_TEDGE_ID: return zeNU::nu_check(reinterpret_cast<nu_tedge*>(ob), info);
  case NU_BOUNDARY_ID: return zeNU::nu_check(reinterpret_cast<nu_boundary*>(ob), info);
  case NU_FACE_ID: return zeNU::nu_check(reinterpret_cast<nu_face*>(ob), info);
  case NU_SHELL_ID: return zeNU::nu_check(reinterpret_cast<nu_shell*>(ob), info);
  }
  return -100;
}

// The six allowance counters as the kernel reports them.
std::array<int, 6> allowances()
{
  return {nu_o_check_srf_kinks_allowed(),      nu_o_check_edge_kinks_allowed(),
          nu_o_check_pedge_kinks_allowed(),    nu_o_check_empty_face_boundaries_allowed(),
          nu_o_check_bad_normals_allowed(),    nu_o_check_edge_srf_tolerance_allowed()};
}

nu_spline* spline2(int m, std::vector<double> knots, std::vector<double> xy, int form)
{
  SplineFixture f{"spline", m, 2, 0, std::move(knots), std::move(xy)};
  nu_spline* bs = nurbs_test::buildSpline(f);
  bs->form = form;
  return bs;
}

// A quadratic with a right-angled corner at a double knot.
nu_spline* kinkedQuadratic(int form = -2)
{
  return spline2(2, {0, 0, 1, 1, 2, 2}, {0, 0, 1, 0, 2, 0, 2, 1, 2, 2}, form);
}

// A closed quadratic loop.
nu_spline* closedLoop(int form, double size)
{
  return spline2(2, {0, 0, 1, 2, 3, 3}, {0, 0, size, 0, size, size, 0, size, 0, 0}, form);
}

// A degree-1 spline through the points (dim coordinates each) on [0, 1].
nu_spline* polyline(const std::vector<double>& points, int dim)
{
  const int n = static_cast<int>(points.size()) / dim - 1;
  std::vector<double> knots;
  for (int i = 0; i <= n; ++i) knots.push_back(double(i) / n);
  int status = 0;
  return nu_bs_array(1, n, knots.data(), 0, points.data(), dim, 0, &status);
}

// A bicubic plane z = 0 over [0, 1]^2 with a uniform grid of control
// points; with coincident set two inner control points coincide.
nu_surface* bicubicPlane(bool coincident, int stype = 0)
{
  SurfaceFixture f{"bicubic plane", 3, 3, 3, 0, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, {}};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) f.points.insert(f.points.end(), {i / 3.0, j / 3.0, 0.0});
  if (coincident) {
    f.points[(1 * 4 + 2) * 3 + 0] = 1 / 3.0;  // point (2, 1) onto point (1, 1)
  }
  f.stype = stype;
  return nurbs_test::buildSurface(f);
}

// A degree-1 surface folded along u = 1: flat for u < 1, rising after.
nu_surface* foldedSurface()
{
  SurfaceFixture f{"folded", 1, 1, 3, 0, 0, {0, 1, 2}, {0, 1}, {}};
  for (int j = 0; j < 2; ++j) f.points.insert(f.points.end(), {0, double(j), 0, 1, double(j), 0, 2, double(j), 1});
  return nurbs_test::buildSurface(f);
}

// A face bounded by the whole domain of srf.
nu_face* naturalFace(nu_surface* srf)
{
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1));
}

nu_shell* shellOf(nu_face* f, int outer = 0) { return nu_bld_sh(nullptr, nullptr, nullptr, outer, f); }

nu_shell* withOuter(nu_shell* s, int outer)
{
  s->outer = outer;
  return s;
}

nu_tedge* tedgeOf(nu_ob* edge, nu_ob* pedge)
{
  return nu_bld_te(nullptr, nullptr, nullptr, edge, 0.0, 0, -1, 1, pedge, 0.0, nullptr);
}

// The unit square of the plane z = 0 whose bottom side bends up to
// (0.5, 0.2) as a polyline; with smoothEnd its second half is a straight
// quadratic (the corner then lies between two splines of one curve).
nu_face* bentSquare(bool smoothEnd = false)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_ob* edge = O(polyline({0, 0, 0, 0.5, 0.2, 0, 1, 0, 0}, 3));
  nu_ob* pedge = O(polyline({0, 0, 0.5, 0.2, 1, 0}, 2));
  if (smoothEnd) {
    nu_ob* parts[2] = {edge, pedge};
    for (int k = 0; k < 2; ++k) {
      const int dim = k == 0 ? 3 : 2;
      nu_curve* crv = nu_bld_crv(dim);
      const std::vector<double> corner =
          dim == 3 ? std::vector<double>{0, 0, 0, 0.5, 0.2, 0} : std::vector<double>{0, 0, 0.5, 0.2};
      nu_spline* first = polyline(corner, dim);
      nu_bs_chv_ln(first, 0, 0.5);
      SplineFixture q{"half", 2, dim, 0, {0.5, 0.5, 1, 1}, {}};
      for (double x : {0.5, 0.75, 1.0}) {
        q.points.insert(q.points.end(), {x, 0.4 * (1 - x)});
        if (dim == 3) q.points.push_back(0);
      }
      nu_spline* second = nurbs_test::buildSpline(q);
      crv->bs0 = nullptr;
      nu_ring::appendToRing(crv->bs0, first);
      nu_ring::appendToRing(crv->bs0, second);
      crv->bs = crv->bs0;
      nu_set_nbs(crv);
      nu_delete(&parts[k]);
      parts[k] = O(crv);
    }
    edge = parts[0];
    pedge = parts[1];
  }
  nu_tedge* first = nullptr;
  nu_ring::appendToRing(first, tedgeOf(edge, pedge));
  const double corners[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int k = 0; k < 3; ++k) nu_ring::appendToRing(first, nurbs_test::lineTedge(srf, corners[k], corners[k + 1]));
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_bnd(nullptr, nullptr, nullptr, 0, first));
}

// The unit square whose first tedge's pcurve runs on [0, 2] against its
// edge's [0, 1].
nu_face* mismatchedSquare()
{
  nu_face* f = nurbs_test::faceWithHole();
  nu_crv_chv_ln(reinterpret_cast<nu_curve*>(f->ob->te0->pedge), 0, 2);
  return f;
}

// An object of a case, the object to delete afterwards, and the kernel's
// and the lenient check's results.
struct Subject {
  nu_ob* checked;
  nu_ob* owner;
};

struct Case {
  std::string name;
  std::function<Subject()> build;
  int kernel;  // the kernel's own result with the kernel's default allowances
  int expected;
};

Subject alone(nu_ob* ob) { return {ob, ob}; }
template <class T>
Subject partOf(nu_face* f, T* part)
{
  return {O(part), O(f)};
}

std::vector<Case> cases()
{
  return {
      {"kinked quadratic", [] { return alone(O(kinkedQuadratic())); }, 31, 0},
      {"closed loop flagged open", [] { return alone(O(closedLoop(0, 1))); }, 27, 0},
      {"point-sized loop flagged closed", [] { return alone(O(closedLoop(1, 1e-8))); }, 27, 0},
      {"open quadratic flagged closed", [] { return alone(O(kinkedQuadratic(1))); }, 27, 27},
      {"spline with a zero weight",
       [] {
         SplineFixture f{"weights", 2, 2, 1, {0, 0, 1, 1}, {0, 0, 1, 1, 1, 0, 2, 0, 1}};
         return alone(O(nurbs_test::buildSpline(f)));
       },
       23, 23},
      {"curve of a kinked quadratic",
       [] {
         nu_curve* crv = nu_bld_crv(2);
         nu_ring::appendToRing(crv->bs0, kinkedQuadratic());
         crv->bs = crv->bs0;
         nu_set_nbs(crv);
         return alone(O(crv));
       },
       -100, 0},
      {"surface with coincident inner points", [] { return alone(O(bicubicPlane(true))); }, 51, 0},
      {"folded surface", [] { return alone(O(foldedSurface())); }, 55, 0},
      {"surface of an unknown type", [] { return alone(O(bicubicPlane(false, 300))); }, 13, 13},
      {"tedge on a polyline", [] { nu_face* f = bentSquare(); return partOf(f, f->ob->te0); }, 35, 0},
      {"tedge off its edge's domain", [] { nu_face* f = mismatchedSquare(); return partOf(f, f->ob->te0); }, 23, 23},
      {"tedge with a corner between a line and a quadratic",
       [] { nu_face* f = bentSquare(true); return partOf(f, f->ob->te0); }, 35, 0},
      {"boundary with a polyline", [] { nu_face* f = bentSquare(); return partOf(f, f->ob); }, 2, 0},
      {"boundary off its edges' domain", [] { nu_face* f = mismatchedSquare(); return partOf(f, f->ob); }, 2, 2},
      {"face with a polyline", [] { return alone(O(bentSquare())); }, 2, 0},
      {"face on coincident inner points", [] { return alone(O(naturalFace(bicubicPlane(true)))); }, 11, 0},
      {"face on a folded surface", [] { return alone(O(naturalFace(foldedSurface()))); }, -100, 0},
      {"face with a bad flipnorm",
       [] {
         nu_face* f = bentSquare();
         f->flipnorm = 3;
         return alone(O(f));
       },
       -100, 12},
      {"face off its edges' domain", [] { return alone(O(mismatchedSquare())); }, 2, 2},
      {"shell with a polyline", [] { return alone(O(shellOf(bentSquare()))); }, 16, 0},
      {"shell on coincident inner points", [] { return alone(O(shellOf(naturalFace(bicubicPlane(true))))); }, 2, 0},
      {"closed box flagged open", [] { return alone(O(withOuter(nurbs_test::unitBoxShell(), 0))); }, 12, 0},
      {"open shell flagged closed", [] { return alone(O(withOuter(nurbs_test::twoFaceShell(), 1))); }, 10, 10},
      {"shell off its edges' domain", [] { return alone(O(shellOf(mismatchedSquare()))); }, 16, 16},
      {"shell on a surface of an unknown type",
       [] { return alone(O(shellOf(naturalFace(bicubicPlane(false, 300))))); }, 2, 2},
      {"sound unit box", [] { return alone(O(nurbs_test::unitBoxShell())); }, 0, 0},
  };
}

TEST_F(LenientCheckTest, ForgivesWhatTheSystemToleratesAndNothingElse)
{
  for (const Case& c : cases()) {
    Subject s = c.build();
    const int kernel = ::nu_check(s.checked);
    if (c.kernel == -100) EXPECT_NE(kernel, 0) << c.name;
    else EXPECT_EQ(kernel, c.kernel) << c.name;
    const auto before = allowances();
    EXPECT_EQ(lenient(s.checked), c.expected) << c.name;
    EXPECT_EQ(allowances(), before) << c.name;
    nu_delete(&s.owner);
  }
}

TEST_F(LenientCheckTest, NullObjectsAreNotForgiven)
{
  EXPECT_EQ(zeNU::nu_check(static_cast<nu_spline*>(nullptr)), -1);
  EXPECT_EQ(zeNU::nu_check(static_cast<nu_curve*>(nullptr)), -1);
  EXPECT_EQ(zeNU::nu_check(static_cast<nu_surface*>(nullptr)), -1);
  EXPECT_EQ(zeNU::nu_check(static_cast<nu_tedge*>(nullptr)), -1);
  EXPECT_EQ(zeNU::nu_check(static_cast<nu_boundary*>(nullptr)), -1);
  EXPECT_EQ(zeNU::nu_check(static_cast<nu_face*>(nullptr)), -1);
  EXPECT_EQ(zeNU::nu_check(static_cast<nu_shell*>(nullptr)), -1);
}

// The allowances are nesting counters that never go below 0: whatever state
// a caller left them in, the lenient check hands them back unchanged (the
// edge-to-surface test, switched off by a caller, stays off).
TEST_F(LenientCheckTest, AllowancesComeBackFromAnyStartingState)
{
  struct Start {
    std::string name;
    std::function<void(int)> set;  // 1 to enter the state, 0 to leave it
  };
  const Start starts[] = {
      {"kernel defaults", [](int) {}},
      {"allowances already raised",
       [](int flag) {
         for (auto allow : {nu_o_check_allow_srf_kinks, nu_o_check_allow_edge_kinks, nu_o_check_allow_pedge_kinks,
                            nu_o_check_allow_empty_face_boundaries, nu_o_check_allow_bad_normals,
                            nu_o_check_allow_edge_srf_tolerance})
           allow(flag);
       }},
      {"edge-to-surface test off", [](int flag) { nu_o_check_allow_edge_srf_tolerance(1 - flag); }},
  };
  for (const Start& start : starts) {
    const auto defaults = allowances();
    start.set(1);
    const auto before = allowances();
    for (const Case& c : cases()) {
      Subject s = c.build();
      lenient(s.checked);
      EXPECT_EQ(allowances(), before) << start.name << ": " << c.name;
      nu_delete(&s.owner);
    }
    start.set(0);
    EXPECT_EQ(allowances(), defaults) << start.name;
  }
}

std::string masked(std::string text) { return std::regex_replace(text, std::regex("0x[0-9a-f]+"), "ADDR"); }

TEST_F(LenientCheckTest, ReportKeepsThePathToTheFailingObject)
{
  nu_shell* shell = shellOf(naturalFace(bicubicPlane(false, 300)));
  zeNU::nuCheckInfo info;
  EXPECT_EQ(zeNU::nu_check(shell, &info), 2);
  ASSERT_EQ(info.entries().size(), 3u);
  const nu_ob* path[3] = {O(shell), O(shell->face), O(shell->face->srf)};
  const int codes[3] = {2, 11, 13};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(info.entries()[i].object, path[i]) << i;
    EXPECT_EQ(info.entries()[i].code, codes[i]) << i;
  }
  EXPECT_TRUE(info.failed());
  EXPECT_EQ(info.level(), -1);

  nurbs_test::printed().clear();
  nu_print_fn previous = nu_init_prstr(nurbs_test::collect);
  info.print();
  nu_init_prstr(previous);
  EXPECT_EQ(masked(nurbs_test::printed()),
            " In NU_SHELL (ADDR):\n"
            "  error(2) 2: The shell has a bad face.\n"
            "  In NU_FACE (ADDR):\n"
            "   error(11) 11: The face has a bad ->srf\n"
            "   In NU_SURFACE (ADDR):\n"
            "    error(13) 13: ->stype < 0 or ->stype > 255.\n");

  // A copy keeps the path; the report is no longer installed, so a later
  // check without one leaves it alone.
  const zeNU::nuCheckInfo copy = info;
  EXPECT_EQ(zeNU::nu_check(shell), 2);
  EXPECT_EQ(info.entries().size(), 3u);
  EXPECT_EQ(copy.entries().size(), 3u);
  EXPECT_EQ(copy.entries()[2].message, info.entries()[2].message);
  nu_ob* ob = O(shell);
  nu_delete(&ob);
}

TEST_F(LenientCheckTest, ReportOfSoundAndForgivenObjectsHoldsNoPath)
{
  nu_shell* box = nurbs_test::unitBoxShell();
  zeNU::nuCheckInfo info;
  EXPECT_EQ(zeNU::nu_check(box, &info), 0);
  EXPECT_TRUE(info.entries().empty());
  EXPECT_FALSE(info.failed());
  nu_ob* ob = O(box);
  nu_delete(&ob);

  // The polyline's kinks never reach the report: the allowances hide them.
  nu_shell* bent = shellOf(bentSquare());
  EXPECT_EQ(zeNU::nu_check(bent, &info), 0);
  EXPECT_TRUE(info.entries().empty());
  ob = O(bent);
  nu_delete(&ob);
}

// The report's own bookkeeping, driven by hand: passing objects leave no
// entry, the first failure freezes the path, and a failure deeper than the
// path is not recorded.
TEST_F(LenientCheckTest, ReportBookkeeping)
{
  nu_spline* objects[5];
  for (auto& bs : objects) bs = kinkedQuadratic();
  auto ob = [&](int k) { return O(objects[k]); };
  zeNU::nuCheckInfo info;
  info.preCheck(ob(0));
  info.preCheck(ob(1));
  info.postCheck(ob(1), 0);
  info.preCheck(ob(2));
  EXPECT_EQ(info.entries().size(), 2u);
  info.postCheck(ob(2), 31);
  info.preCheck(ob(3));  // after the failure: no entry
  info.preCheck(ob(4));
  info.postCheck(ob(4), 27);  // beyond the path: ignored
  info.postCheck(ob(3), 0);
  info.postCheck(ob(0), -2);
  ASSERT_EQ(info.entries().size(), 2u);
  EXPECT_EQ(info.entries()[0].object, ob(0));
  EXPECT_EQ(info.entries()[0].code, -2);
  EXPECT_EQ(info.entries()[0].message, "class record problem");
  EXPECT_EQ(info.entries()[1].object, ob(2));
  EXPECT_EQ(info.entries()[1].code, 31);
  EXPECT_EQ(info.entries()[1].message, "31: bspline is not G1 and has degree >= 2");
  EXPECT_EQ(info.level(), -1);
  for (auto& bs : objects) nurbs_test::drop(bs);
}

}  // namespace
