// Face and shell clean-up: afterwards every pcurve ends exactly where the
// next one of its boundary starts, every pcurve has its edge's domain
// (negated and reversed against the edge), the splines of a curve follow
// each other without gaps, and the shape is kept (the kernel's check
// passes again).

#include "nurbs/wrappers/face_cleanup.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/project/brep_navigation.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using FaceCleanupTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

// The point of control node c (divided by its weight when homogeneous).
std::array<double, 2> pointAt(const nu_spline* bs, const nu_cnode* c)
{
  const double w = bs->rat == -1 ? c->Pw[bs->dim] : 1.0;
  return {c->Pw[0] / w, c->Pw[1] / w};
}

std::array<double, 2> firstPoint(nu_ob* curve)
{
  const nu_spline* bs = nu__splines_of(curve).front();
  return pointAt(bs, bs->node0);
}

std::array<double, 2> lastPoint(nu_ob* curve)
{
  const nu_spline* bs = nu__splines_of(curve).back();
  return pointAt(bs, nurbs_test::lastNode(bs));
}

std::array<double, 2> domainOf(nu_ob* ob)
{
  double d[2] = {};
  nu_domain(ob, d);
  return {d[0], d[1]};
}

// A 2-D line spline from p to q on [t0, t1].
nu_spline* segment(std::array<double, 2> p, std::array<double, 2> q, double t0, double t1)
{
  return nurbs_test::buildSpline(SplineFixture{"segment", 1, 2, 0, {t0, t1}, {p[0], p[1], q[0], q[1]}});
}

// The two-face shell with its pcurves knocked about: one homogeneous,
// ending short of the next start and off its edge's domain, one twin's off
// the negated domain, one ending short of the next start, and one split
// into two splines with a jump in parameter and a gap between them.
nu_shell* disturbedShell()
{
  nu_shell* shell = nurbs_test::twoFaceShell();
  const std::vector<nu_tedge*> left = nurbs_test::tedgesOf(shell->face);
  const std::vector<nu_tedge*> right = nurbs_test::tedgesOf(shell->face->next);
  nu_delete(&left[0]->pedge);
  const double end = 1 - 1e-7;
  left[0]->pedge = O(nurbs_test::buildSpline(SplineFixture{"weighted", 1, 2, -1, {0, 2}, {0, 0, 2, 3 * end, 0, 3}}));
  for (nu_tedge* te : right)
    if (te->revedge) nu_crv_chv_ln(reinterpret_cast<nu_curve*>(te->pedge), 3, 5);
  nu_spline* shortEnd = nu__splines_of(left[1]->pedge).front();
  nurbs_test::lastNode(shortEnd)->Pw[1] -= 1e-7;
  nu_curve* split = nu_bld_crv(2);
  nu_ring::appendToRing(split->bs0, segment({1, 1}, {0.5, 1}, 0, 0.5));
  nu_ring::appendToRing(split->bs0, segment({0.5 + 1e-9, 1}, {0, 1}, 0.7, 1.2));
  split->bs = split->bs0;
  nu_set_nbs(split);
  nu_delete(&left[2]->pedge);
  left[2]->pedge = O(split);
  return shell;
}

TEST_F(FaceCleanupTest, BoundariesBecomeExactlyContinuousOnTheirEdgesDomains)
{
  nu_shell* shell = disturbedShell();
  EXPECT_NE(nu_check(O(shell)), 0);
  zeNU::nuCleanupShell(shell);
  for (nu_tedge* te : nurbs_test::tedgesOf(shell)) {
    EXPECT_EQ(lastPoint(te->pedge), firstPoint(te->next->pedge));
    const std::array<double, 2> e = domainOf(nu_edge_of_te(te));
    const std::array<double, 2> expected = te->revedge ? std::array<double, 2>{-e[1], -e[0]} : e;
    EXPECT_EQ(domainOf(te->pedge), expected);
    for (nu_spline* bs : nu__splines_of(te->pedge)) EXPECT_EQ(bs->form, 0);
  }
  const std::vector<nu_spline*> split = nu__splines_of(nurbs_test::tedgesOf(shell->face)[2]->pedge);
  ASSERT_EQ(split.size(), 2u);
  EXPECT_EQ(*split[0]->noden->t, *split[1]->node0->t);
  EXPECT_EQ(nurbs_test::lastNode(split[0])->Pw[0], split[1]->node0->Pw[0]);
  EXPECT_EQ(nu_check(O(shell)), 0);
  nurbs_test::dropObject(shell);
}

TEST_F(FaceCleanupTest, CleanBoundariesKeepTheirShape)
{
  nu_face* face = nurbs_test::faceWithHole();
  std::vector<std::array<double, 2>> ends;
  for (nu_tedge* te : nurbs_test::tedgesOf(face)) ends.push_back(lastPoint(te->pedge));
  zeNU::nuCleanupFace(face);
  std::size_t k = 0;
  for (nu_tedge* te : nurbs_test::tedgesOf(face)) EXPECT_EQ(lastPoint(te->pedge), ends[k++]);
  EXPECT_EQ(nu_check(O(face)), 0);
  nurbs_test::dropObject(face);
}

// The unit circle about the origin in 3-D (real coordinates and weights)
// or in the plane.
nu_spline* unitCircle(int dim)
{
  SplineFixture f = nurbs_test::rationalCircle();
  if (dim == 3) {
    std::vector<double> points;
    for (std::size_t i = 0; i < f.points.size(); i += 3)
      points.insert(points.end(), {f.points[i], f.points[i + 1], 0, f.points[i + 2]});
    f.points = points;
    f.dim = 3;
  }
  return nurbs_test::buildSpline(f);
}

// A boundary of one closed tedge keeps its edge's computed form; a form
// not computed yet counts as not simple and is reset like the pcurve's.
TEST_F(FaceCleanupTest, SingleClosedEdgeKeepsItsForm)
{
  struct Case {
    std::string name;
    bool computed;
    int expected;
  };
  for (const Case& c : {Case{"computed form", true, 1}, Case{"form not computed", false, 0}}) {
    nu_surface* srf = nurbs_test::planeSurface({-2, -2, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
    nu_spline* edge = unitCircle(3);
    nu_spline* pedge = unitCircle(2);
    const double centre[2] = {2, 2};
    nu_translate(O(pedge), centre);
    const int form = c.computed ? nu_get_form_bs(edge) : 0;
    ASSERT_EQ(form, c.expected) << c.name;
    nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, O(edge), 0.0, 0, -1, 1, O(pedge), 0.0, nullptr);
    nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_bnd(nullptr, nullptr, nullptr, 0, te));
    zeNU::nuCleanupFace(face);
    EXPECT_EQ(edge->form, form) << c.name;
    EXPECT_EQ(pedge->form, 0) << c.name;
    nurbs_test::dropObject(face);
  }
}

}  // namespace
