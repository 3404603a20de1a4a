#include "nurbs/ssi/segment_fitting.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/tests/common_normal_fixtures.h"
#include "nurbs/surfaces/surface_derivative_maps.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using SegmentFittingTest = nurbs_test::KernelTest;

const double kPi = std::acos(-1.0);
const double kFtol = 1e-4;

// One point of a point segment on the circle where the cylinder fixture
// (A: its u spans 0..1, 1..2, ... are the quarters) meets the plane
// z = 0.5 (B, parameters (x, y)): its angle in degrees, the quarter whose
// span holds it, and its start/end code.
struct Pt {
  double degrees;
  int quarter;
  int code;
};

// The bispan header over the two surfaces with their trees, and a segment
// header whose point segments are built from lists of points.
struct CircleSegments {
  nu_Hspsp H{};
  nu_xss_header segs{};
  int nextId = 1;

  CircleSegments()
  {
    H.srfA = nurbs_test::buildSurface(nurbs_test::cylinder());
    H.srfB = nurbs_test::planeSurface({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0}, -2, 2, -2, 2);
    H.eps = 0.01;
    H.ftol = kFtol;
    segs.ftol = kFtol;
    int err = -1;
    nu_xss_tree_prep(H.srfA, H.srfB, 0, H.eps, &H.treeA, &H.treeB, &err);
    EXPECT_EQ(err, 0);
  }
  ~CircleSegments()
  {
    nu_db_Hsegs_contents(&segs);
    common_normal_test::dropSpanPairs(&H);
  }

  nu_snode* quarterSpan(int quarter) const
  {
    for (nu_xss_node* leaf = nu_xss_tree_init_leaf(H.treeA); leaf; leaf = nu_xss_tree_next_leaf(leaf))
      if (*leaf->snode->u == quarter) return leaf->snode;
    return nullptr;
  }

  void fill(nu_xssd* p, const Pt& pt)
  {
    const double a = pt.degrees * kPi / 180;
    p->V_id = nextId++;
    p->s_e_i = pt.code;
    p->V[0] = std::cos(a), p->V[1] = std::sin(a), p->V[2] = 0.5;
    p->dV[0] = -std::sin(a), p->dV[1] = std::cos(a), p->dV[2] = 0;
    int status = 0;
    EXPECT_EQ(nu_pt_on_srf(H.srfA, p->V, &p->pdA.pV[0], &p->pdA.pV[1], 1e-9, &status), 1);
    // Points on a quarter's boundary take that quarter's side of the knot.
    p->pdA.pV[0] = std::clamp(p->pdA.pV[0], double(pt.quarter), double(pt.quarter + 1));
    if (pt.degrees == 360) p->pdA.pV[0] = 4;
    EXPECT_EQ(nu_srf_dV_map_duv(H.srfA, p->dV, p->pdA.pV[0], p->pdA.pV[1], p->pdA.dpV, &status), 1);
    p->pdB.pV[0] = p->V[0], p->pdB.pV[1] = p->V[1];
    p->pdB.dpV[0] = p->dV[0], p->pdB.dpV[1] = p->dV[1];
    p->pdA.node = quarterSpan(pt.quarter);
    p->pdB.node = H.srfB->node0;
    nu_xss_find_AB(&H, p->pdA.node, p->pdB.node, &p->spAspB);
  }

  void addSegment(const std::vector<Pt>& pts)
  {
    nu_xssd* first = nullptr;
    for (const Pt& pt : pts) {
      auto* p = static_cast<nu_xssd*>(nu_al_loop(first, first ? first->prev : nullptr, sizeof(nu_xssd)));
      if (!first) first = p;
      fill(p, pt);
    }
    nu_xss_ptseg* s = nu_bld_xss_ptseg(segs.pseg0, first, first->prev, 1, -1, -1, 1);
    if (!segs.pseg0) segs.pseg0 = s;
  }
};

std::vector<nu_xss_crvseg*> curveSegments(const nu_xss_header& segs)
{
  std::vector<nu_xss_crvseg*> out;
  nu_xss_crvseg* c = segs.cseg0;
  if (c) do {
      out.push_back(c);
      c = c->next;
    } while (c != segs.cseg0);
  return out;
}

// The 3-D curve (and the parameter curves when given) lie on the circle
// and run from angle a0 to a1.
void expectOnCircle(const CircleSegments& s, const nu_xss_crvseg* c, double a0, double a1, const char* name)
{
  double d[2];
  ASSERT_EQ(nu_domain(c->crv, d), 0) << name;
  for (int i = 0; i <= 120; ++i) {
    const double t = d[0] + (d[1] - d[0]) * i / 120;
    double X[3] = {};
    nu_eval1_0(t, c->crv, X);
    EXPECT_NEAR(std::hypot(X[0], X[1]), 1.0, kFtol) << name << " at " << t;
    EXPECT_NEAR(X[2], 0.5, kFtol) << name << " at " << t;
    if (i == 0 || i == 120) {
      const double a = (i == 0 ? a0 : a1) * kPi / 180;
      EXPECT_NEAR(X[0], std::cos(a), kFtol) << name;
      EXPECT_NEAR(X[1], std::sin(a), kFtol) << name;
    }
    if (c->pcrvA) {
      double uv[2] = {};
      nu_eval1_0(t, c->pcrvA, uv);
      EXPECT_NEAR(nurbs_test::pointOn(s.H.srfA, uv[0], uv[1])[2], 0.5, kFtol) << name << " pcurve A";
    }
    if (c->pcrvB) {
      double uv[2] = {};
      nu_eval1_0(t, c->pcrvB, uv);
      EXPECT_NEAR(std::hypot(uv[0], uv[1]), 1.0, kFtol) << name << " pcurve B";
    }
  }
}

TEST_F(SegmentFittingTest, SegmentFamilyFitsRunsAcrossSpansAndCountsWhatItDrops)
{
  CircleSegments s;
  s.addSegment({{10, 0, -1}, {80, 0, 1}});                                  // one bispan
  s.addSegment({{30, 0, -1}, {90, 0, 1}, {90, 1, -1}, {150, 1, 1}});        // two bispans
  s.addSegment({{200, 2, -1}, {230, 2, 0}, {260, 2, 1}});                   // an interior point: unfittable
  s.addSegment({{300, 3, -1}});                                             // a single point
  int dropped = -1;
  EXPECT_EQ(nu_xss3_fit_segs(&s.H, &s.segs, &dropped), 2);
  EXPECT_EQ(dropped, 2);
  EXPECT_EQ(s.H.srfA->formu, 1);  // the closed form is back
  const auto cs = curveSegments(s.segs);
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_EQ(cs[0]->V_id0, 1);
  EXPECT_EQ(cs[0]->V_id1, 2);
  EXPECT_EQ(cs[1]->V_id0, 3);
  EXPECT_EQ(cs[1]->V_id1, 6);
  EXPECT_EQ(cs[1]->lhsA, 1);
  EXPECT_EQ(cs[1]->rhsB, 1);
  for (const nu_xss_crvseg* c : cs) {
    EXPECT_TRUE(c->pcrvA && c->pcrvB);
    EXPECT_EQ(reinterpret_cast<nu_curve*>(c->crv)->form, -2);
  }
  expectOnCircle(s, cs[0], 10, 80, "one bispan");
  expectOnCircle(s, cs[1], 30, 150, "two bispans");
}

TEST_F(SegmentFittingTest, SpaceFamilyFitsRunsSkipsBrokenOnesAndCountsThem)
{
  CircleSegments s;
  s.addSegment({{10, 0, -1}, {80, 0, 1}});
  s.addSegment({{200, 2, -1}, {230, 2, 0}, {260, 2, 1}});                      // interior points are fine here
  s.addSegment({{10, 0, -1}, {40, 0, 1}, {60, 0, 1}, {120, 1, -1}, {150, 1, 1}});  // first run broken
  s.addSegment({{300, 3, -1}});
  s.H.srfA->formu = 2;
  int err = -1, dropped = -1;
  EXPECT_EQ(nu_xss_fit_crv_segs(&s.H, &s.segs, 1, &err, &dropped), 3);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(dropped, 2);  // the broken run and the single point
  EXPECT_EQ(s.H.srfA->formu, 2);
  const auto cs = curveSegments(s.segs);
  ASSERT_EQ(cs.size(), 3u);
  for (const nu_xss_crvseg* c : cs) EXPECT_TRUE(!c->pcrvA && !c->pcrvB);
  expectOnCircle(s, cs[0], 10, 80, "one bispan");
  expectOnCircle(s, cs[1], 200, 260, "interior point");
  expectOnCircle(s, cs[2], 120, 150, "after a broken run");
}

TEST_F(SegmentFittingTest, TwoPointsInOneBispanGiveOneSpan)
{
  CircleSegments s;
  s.addSegment({{10, 0, -1}, {80, 0, 1}});
  int err = -1;
  nu_curve* crv = nu_xss_fit_cvseg(&s.H, kFtol, s.segs.pseg0, 0, &err, nullptr);
  ASSERT_NE(crv, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(crv->nbs, 1);
  EXPECT_EQ(crv->bs0->n, 1);
  nu_db_crv(&crv);
}

}  // namespace
