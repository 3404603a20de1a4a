#include "nurbs/project/curve_pairs.h"

#include "nurbs/blends/tests/polyline_distances.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/pushforward.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

void dropCurve(nu_curve* crv)
{
  nu_ob* ob = O(crv);
  nu_delete(&ob);
}

std::vector<nu_2crvl*> nodesOf(nu_2crvl* list)
{
  std::vector<nu_2crvl*> out;
  if (!list) return out;
  nu_2crvl* n = list;
  do {
    out.push_back(n);
    n = n->next;
  } while (n != list && out.size() < 1000);
  return out;
}

std::array<double, 2> domainOf(nu_curve* crv)
{
  double d[2] = {0, 0};
  EXPECT_EQ(nu_domain(O(crv), d), 0);
  return {d[0], d[1]};
}

std::array<double, 3> at(nu_ob* ob, double t)
{
  std::array<double, 3> P{};
  nu_eval1_0(t, ob, P.data());
  return P;
}

std::array<double, 2> uvAt(nu_curve* pcrv, double t)
{
  double P[2];
  nu_eval1_0(t, O(pcrv), P);
  return {P[0], P[1]};
}

// The pair's two curves as point sets: the largest distance of either
// from the other, S(pcrv) against crv, over the pair's common range (the
// fits share the ends' parameters, not the inner ones).
double pairGap(nu_surface* srf, const nu_2crvl* pair)
{
  const auto d = domainOf(pair->pcrv), e = domainOf(pair->crv);
  const Curve image = [&](double t) {
    const auto uv = uvAt(pair->pcrv, t);
    std::vector<double> S(3);
    nu_eval2_0(uv[0], uv[1], O(srf), S.data());
    return S;
  };
  const Curve space = [&](double t) {
    const auto P = at(O(pair->crv), t);
    return std::vector<double>(P.begin(), P.end());
  };
  EXPECT_NEAR(d[0], e[0], 1e-12);
  EXPECT_NEAR(d[1], e[1], 1e-12);
  return curveHausdorff(image, d[0], d[1], space, e[0], e[1]);
}

// A 3-D curve on the surface: the image of a 2-D spline, pushed forward
// far inside the tolerances used below.
nu_curve* curveOnSurface(nu_surface* srf, nu_spline* pcurve)
{
  double d[2];
  nu_domain(O(pcurve), d);
  nu_spline* bs = nullptr;
  EXPECT_GE(jxw_pushforward(O(pcurve), srf, d[0], nullptr, nullptr, d[1], nullptr, nullptr, 1e-9, 16, &bs), 0);
  drop(pcurve);
  return nu_crv_bs(bs);
}

nu_curve* line3(std::array<double, 3> a, std::array<double, 3> b, double t0, double t1)
{
  return nu_crv_bs(nu_bs_line_t2pt(t0, t1, a.data(), b.data(), 3));
}

SurfaceFixture unitSquare() { return flatGrid("square", 1, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }

class CurvePairs : public KernelTest {
protected:
  void TearDown() override
  {
    nu_use_prj_cvsrf_fixes(0);
    KernelTest::TearDown();
  }
};

TEST_F(CurvePairs, RingKeepsTheOrderOfAppendingAndFreesItsNodes)
{
  EXPECT_EQ(nu_append_crvs_2crvl(nullptr, nullptr, nullptr), nullptr);
  nu_2crvl* list = nullptr;
  nu_db_2crvl(&list, 1);
  nu_db_2crvl(nullptr, 1);
  EXPECT_EQ(list, nullptr);

  std::vector<nu_curve*> curves;
  for (int i = 0; i < 6; ++i) curves.push_back(line3({0, 0, 0}, {1.0 + i, 0, 0}, 0, 1));
  nu_2crvl* first = nu_append_crvs_2crvl(&list, curves[0], curves[1]);
  ASSERT_EQ(list, first);
  EXPECT_EQ(first->next, first);
  EXPECT_EQ(first->prev, first);
  nu_append_crvs_2crvl(&list, curves[2], curves[3]);
  nu_append_crvs_2crvl(&list, curves[4], curves[5]);
  const auto nodes = nodesOf(list);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0], first);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(nodes[i]->pcrv, curves[2 * i]);
    EXPECT_EQ(nodes[i]->crv, curves[2 * i + 1]);
    EXPECT_EQ(nodes[i]->next->prev, nodes[i]);
  }
  EXPECT_EQ(list->prev, nodes[2]);

  // Without deleting the curves the nodes go and the curves stay usable.
  nu_db_2crvl(&list, 0);
  EXPECT_EQ(list, nullptr);
  for (std::size_t i = 0; i < curves.size(); ++i) EXPECT_NEAR(at(O(curves[i]), 1)[0], 1.0 + i, 1e-12);
  for (nu_curve* c : curves) nu_append_crvs_2crvl(&list, c, nullptr);
  nu_db_2crvl(&list, 1);  // the allocator sees that every curve went
  EXPECT_EQ(list, nullptr);
}

TEST_F(CurvePairs, TwoDimensionalCurvesArePushedOntoTheSurface)
{
  nu_surface* srf = buildSurface(cylinder());
  nu_2crvl* list = nullptr;
  nu_spline* pc = clampedSpline(3, {{0.3, 0.2}, {1.0, 0.9}, {1.8, 0.4}, {2.6, 1.5}, {3.5, 1.8}});
  nu_curve* pcrv = nu_crv_bs(pc);
  ASSERT_EQ(nu_2d_crv_and_srf_to_2crvl(pcrv, srf, 1e-7, &list), 0);
  ASSERT_EQ(nodesOf(list).size(), 1u);
  EXPECT_EQ(list->pcrv, pcrv);
  EXPECT_EQ(domainOf(list->crv), domainOf(pcrv));
  EXPECT_LE(pairGap(srf, list), 2e-6);  // tol raised to NU_tol_dist

  // A curve that cannot be pushed forward (3-D, and a null surface) is
  // deleted and makes no pair.
  EXPECT_EQ(nu_2d_crv_and_srf_to_2crvl(line3({0, 0, 0}, {1, 1, 1}, 0, 1), srf, 1e-6, &list), 1);
  EXPECT_EQ(nu_2d_crv_and_srf_to_2crvl(nu_crv_bs(segment(0.1, 0.1, 0.2, 0.2, 0, 1)), nullptr, 1e-6, &list), 1);
  EXPECT_EQ(nodesOf(list).size(), 1u);
  nu_db_2crvl(&list, 1);

  // In a list, a curve with a corner is split there first: one pair a
  // side, the list's own curve split in place.
  nu_crvs_list* l = nu_bld_crvl(nu_crv_bs(clampedSpline(1, {{0.5, 0.3}, {1.5, 1.0}, {2.5, 0.4}})));
  ASSERT_EQ(nu_2d_crvlist_and_srf_to_2crvl(l, srf, 1e-6, &list), 0);
  EXPECT_EQ(l->n, 2);
  const auto nodes = nodesOf(list);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(domainOf(nodes[0]->pcrv), (std::array<double, 2>{0, 1}));
  EXPECT_EQ(domainOf(nodes[1]->pcrv), (std::array<double, 2>{1, 2}));
  for (nu_2crvl* n : nodes) EXPECT_LE(pairGap(srf, n), 2e-6);
  nu_db_2crvl(&list, 1);
  nu_db_crvl(&l);
  drop(srf);
}

// Lists of curves whose count runs past their nodes, or that hold a curve
// that cannot be converted: the walk reports the failure (1), keeps the
// pairs made so far and, past a bad curve, goes on.
TEST_F(CurvePairs, ListVariantsReportAnyFailedCurve)
{
  nu_surface* srf = buildSurface(unitSquare());
  struct Case {
    std::string what;
    bool threeD;
  };
  for (const Case& c : std::vector<Case>{{"2-D", false}, {"3-D", true}}) {
    const auto good = [&](double y) {
      return c.threeD ? line3({0.2, y, 0}, {0.8, y, 0}, 0, 1) : nu_crv_bs(segment(0.2, y, 0.8, y, 0, 1));
    };
    const auto convert = [&](nu_crvs_list* l, nu_2crvl** list) {
      return c.threeD ? nu_3d_crvlist_and_srf_to_2crvl(l, srf, 1, 1e-6, list)
                      : nu_2d_crvlist_and_srf_to_2crvl(l, srf, 1e-6, list);
    };
    nu_2crvl* list = nullptr;
    EXPECT_EQ(convert(nullptr, &list), 0) << c.what;
    nu_crvs_list* empty = nu_bld_crvl(nullptr);
    EXPECT_EQ(convert(empty, &list), 0) << c.what;
    nu_db_crvl(&empty);
    EXPECT_EQ(list, nullptr);

    // Two curves, a count of three: the missing node ends the walk.
    nu_crvs_list* l = nu_bld_crvl(good(0.3));
    l->crvs0->next = nu_bld_crvs(nullptr, l->crvs0, good(0.6));
    l->n = 3;
    EXPECT_EQ(convert(l, &list), 1) << c.what;
    EXPECT_EQ(nodesOf(list).size(), 2u) << c.what;
    l->n = 2;
    nu_db_crvl(&l);

    // A bad curve in the middle (a 3-D curve for the 2-D walk, a 2-D one
    // for the 3-D walk): the next curve still converts.
    nu_curve* bad = c.threeD ? nu_crv_bs(segment(0.2, 0.1, 0.8, 0.1, 0, 1)) : line3({0, 0, 0}, {1, 1, 1}, 0, 1);
    l = nu_bld_crvl(good(0.2));
    l->crvs0->next = nu_bld_crvs(nullptr, l->crvs0, bad);
    l->crvs0->next->next = nu_bld_crvs(nullptr, l->crvs0->next, good(0.8));
    l->n = 3;
    EXPECT_EQ(convert(l, &list), 1) << c.what;
    const auto nodes = nodesOf(list);
    ASSERT_EQ(nodes.size(), 4u) << c.what;
    EXPECT_NEAR(uvAt(nodes[3]->pcrv, 0)[1], 0.8, 1e-6) << c.what;
    nu_db_crvl(&l);
    nu_db_2crvl(&list, 1);
  }
  drop(srf);
}

TEST_F(CurvePairs, CurveInsideTheDomainMakesOnePairOverItsRange)
{
  nu_surface* srf = buildSurface(cylinder());
  for (int keep : {1, 0}) {
    nu_spline* pc = clampedSpline(3, {{0.5, 0.3}, {1.2, 0.7}, {1.9, 0.5}, {2.4, 1.2}, {3.1, 1.6}});
    nu_curve* crv = curveOnSurface(srf, pc);
    const auto range = domainOf(crv);
    const auto P = at(O(crv), 0.7 * range[0] + 0.3 * range[1]);
    nu_2crvl* list = nullptr;
    ASSERT_EQ(nu_3d_crv_and_srf_to_2crvl(crv, srf, keep, 1e-6, &list), 0);
    ASSERT_EQ(nodesOf(list).size(), 1u) << keep;
    EXPECT_EQ(domainOf(list->pcrv), range);
    EXPECT_EQ(domainOf(list->crv), range);
    if (keep) {
      EXPECT_EQ(list->crv, crv);
      EXPECT_EQ(at(O(list->crv), 0.7 * range[0] + 0.3 * range[1]), P);
    }
    EXPECT_LE(pairGap(srf, list), 2e-6) << keep;
    nu_db_2crvl(&list, 1);
  }
  drop(srf);
}

// Pieces along a domain edge become straight (u, v) lines on that edge;
// the part of a curve beyond an edge of an open surface is dropped.
TEST_F(CurvePairs, EdgeRunsBecomeLinesAndOffSurfacePartsAreDropped)
{
  nu_surface* srf = buildSurface(unitSquare());
  nu_2crvl* list = nullptr;
  ASSERT_EQ(nu_3d_crv_and_srf_to_2crvl(line3({0, 0.2, 0}, {0, 0.9, 0}, 0, 2), srf, 1, 1e-6, &list), 0);
  ASSERT_EQ(nodesOf(list).size(), 1u);
  EXPECT_EQ(list->pcrv->bs0->m, 1);
  for (double t : {0.0, 0.8, 2.0}) {
    const auto uv = uvAt(list->pcrv, t);
    EXPECT_EQ(uv[0], 0.0) << t;
    EXPECT_NEAR(uv[1], 0.2 + 0.35 * t, 1e-9) << t;
  }
  nu_db_2crvl(&list, 1);

  // From the middle out across u = 1 and on to x = 2.
  ASSERT_EQ(nu_3d_crv_and_srf_to_2crvl(line3({0.5, 0.5, 0}, {2, 0.5, 0}, 0, 1.5), srf, 1, 1e-6, &list), 0);
  const auto nodes = nodesOf(list);
  ASSERT_EQ(nodes.size(), 1u);
  // The cut is found by six passes of four samples over a bracket: within
  // a 4^6th of the curve's range past the edge.
  const double resolution = 1.5 / 4096;
  const auto d = domainOf(nodes[0]->pcrv);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_GE(d[1], 0.5 - 1e-9);
  EXPECT_LE(d[1], 0.5 + resolution);
  EXPECT_NEAR(uvAt(nodes[0]->pcrv, d[1])[0], 1.0, 1e-9);
  EXPECT_LE(pairGap(srf, nodes[0]), resolution);
  nu_db_2crvl(&list, 1);
  drop(srf);
}

// A curve crossing the seam of a cylinder is cut there; each side's end
// takes the seam value of the side its neighbouring points lie on.
TEST_F(CurvePairs, SeamCrossingsCutTheCurve)
{
  nu_surface* srf = buildSurface(cylinder());
  nu_curve* crv = curveOnSurface(srf, clampedSpline(1, {{3.0, 0.4}, {4.0, 1.0}}));
  nu_curve* after = curveOnSurface(srf, clampedSpline(1, {{0.0, 1.0}, {1.0, 1.6}}));
  nu_crv_app_bs(crv, after->bs0);
  after->bs0 = nullptr;
  after->nbs = 0;
  dropCurve(after);
  nu_2crvl* list = nullptr;
  ASSERT_EQ(nu_3d_crv_and_srf_to_2crvl(crv, srf, 1, 1e-6, &list), 0);
  const auto nodes = nodesOf(list);
  ASSERT_EQ(nodes.size(), 2u);
  const auto a = domainOf(nodes[0]->pcrv), b = domainOf(nodes[1]->pcrv);
  EXPECT_NEAR(uvAt(nodes[0]->pcrv, a[1])[0], 4.0, 1e-6);
  EXPECT_NEAR(uvAt(nodes[1]->pcrv, b[0])[0], 0.0, 1e-6);
  EXPECT_NEAR(a[1], b[0], 1e-9);
  for (nu_2crvl* n : nodes) EXPECT_LE(pairGap(srf, n), 2e-6);
  nu_db_2crvl(&list, 1);
  drop(srf);
}
// A curve down one generator of a cone to its apex, a step shorter than
// the tolerance up the opposite generator, and on up that generator: the
// short step collapses onto the apex and makes no pair; the piece after it
// starts at the apex's corner with the u of its own generator,
// extrapolated from its neighbouring points. The first piece's end at the
// apex keeps its own generator's u, even where the apex's closest point
// lands on the seam.
TEST_F(CurvePairs, PieceCollapsedOntoAPoleIsDropped)
{
  nu_surface* srf = buildSurface(cone());
  const auto point = [&](double u, double v) {
    std::array<double, 3> P;
    nu_eval2_0(u, v, O(srf), P.data());
    return P;
  };
  const std::array<double, 3> apex{0, 0, 0};
  nu_curve* crv = curveOf({nu_bs_line_t2pt(0, 1, point(0.5, 0.6).data(), apex.data(), 3),
                           nu_bs_line_t2pt(1, 1.001, apex.data(), point(2.5, 3e-7).data(), 3),
                           nu_bs_line_t2pt(1.001, 2, point(2.5, 3e-7).data(), point(2.5, 0.6).data(), 3)});
  nu_2crvl* list = nullptr;
  ASSERT_EQ(nu_3d_crv_and_srf_to_2crvl(crv, srf, 1, 1e-6, &list), 0);
  const auto nodes = nodesOf(list);
  ASSERT_EQ(nodes.size(), 2u);
  const auto a = domainOf(nodes[0]->pcrv), b = domainOf(nodes[1]->pcrv);
  EXPECT_EQ(a, (std::array<double, 2>{0, 1}));
  EXPECT_EQ(b, (std::array<double, 2>{1.001, 2}));
  const auto s0 = uvAt(nodes[0]->pcrv, a[0]), e0 = uvAt(nodes[0]->pcrv, a[1]);
  const auto s1 = uvAt(nodes[1]->pcrv, b[0]), e1 = uvAt(nodes[1]->pcrv, b[1]);
  EXPECT_NEAR(s0[0], 0.5, 1e-6);
  EXPECT_NEAR(s0[1], 0.6, 1e-6);
  EXPECT_NEAR(e0[0], 0.5, 1e-6);
  EXPECT_EQ(e0[1], 0.0);
  EXPECT_NEAR(s1[0], 2.5, 1e-6);
  EXPECT_EQ(s1[1], 0.0);
  EXPECT_NEAR(e1[0], 2.5, 1e-6);
  EXPECT_NEAR(e1[1], 0.6, 1e-6);
  for (nu_2crvl* n : nodes) EXPECT_LE(pairGap(srf, n), 2e-6);
  nu_db_2crvl(&list, 1);
  drop(srf);
}

// A curve ending in a spline 5e-6 long: by default that spline is pulled
// back like any other; with the fixes switch it makes no pair.
TEST_F(CurvePairs, FixesSwitchDropsVeryShortPieces)
{
  nu_surface* srf = buildSurface(unitSquare());
  EXPECT_EQ(nu_use_prj_cvsrf_fixes(7), 1);
  EXPECT_EQ(nu_use_prj_cvsrf_fixes(0), 0);
  for (int fixes : {0, 1}) {
    nu_use_prj_cvsrf_fixes(fixes);
    const double h = 5e-6;
    nu_curve* crv = curveOf({clampedSpline(1, {{0.2, 0.5, 0}, {0.8, 0.5, 0}}, 3),
                             nu_bs_line_t2pt(1, 1 + h, std::array<double, 3>{0.8, 0.5, 0}.data(),
                                             std::array<double, 3>{0.8 + h, 0.5, 0}.data(), 3)});
    nu_2crvl* list = nullptr;
    ASSERT_EQ(nu_3d_crv_and_srf_to_2crvl(crv, srf, 1, 1e-6, &list), 0) << fixes;
    const auto nodes = nodesOf(list);
    ASSERT_EQ(nodes.size(), fixes ? 1u : 2u) << fixes;
    EXPECT_EQ(domainOf(nodes[0]->pcrv), (std::array<double, 2>{0, 1})) << fixes;
    if (!fixes) {
      EXPECT_NEAR(uvAt(nodes[1]->pcrv, 1 + h)[0], 0.8 + h, 1e-9);
    }
    nu_db_2crvl(&list, 1);
  }
  drop(srf);
}
}  // namespace
