/*
 * Refines straight curves in a surface's (u, v) plane where they cross its knot lines, and checks
 * that the curves do not move. Each table case builds its own surface and curve, records sample
 * points and a knot total, runs the refinement in place, then compares both against the new state.
 * The second test sends the edges of a rectangular face through the same refinement twice, so that
 * the second pass finds nothing left to add.
 */
#include "nurbs/brep/pedge_knot_lines.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using PedgeKnotLinesTest = nurbs_test::KernelTest;
using nurbs_test::dropObject;
using UV = std::array<double, 2>;

// Interior u knots 0.5, 1 (triple), 1.5 on [0, 2]; interior v knots 0.4,
// 0.8 on [0, 1.2].
nu_surface* tripleKnotSurface()
{
  return nurbs_test::buildSurface(nurbs_test::makeSurface("triple knot", 3, 3, 3, 0,
                                                          nurbs_test::clamped(3, {0.5, 1, 1, 1, 1.5}, 0, 2),
                                                          nurbs_test::clamped(3, {0.4, 0.8}, 0, 1.2)));
}

// The straight pedge from p to q on [0, 1] as a spline of degree m with
// evenly spread control points (its parameter runs evenly along it).
nu_curve* straightPedge(UV p, UV q, int m)
{
  nurbs_test::SplineFixture f{"straight", m, 2, 0, nurbs_test::clampedKnots(m, {}, 0, 1), {}};
  for (int i = 0; i <= m; ++i) {
    // Needs m of at least 1, since m = 0 would divide zero by zero. For m = 3 the points lie at 0,
    // 1/3, 2/3 and 1 of the way, which is what makes the curve's point at t equal p + t (q - p).
    const double s = static_cast<double>(i) / m;
    f.points.insert(f.points.end(), {p[0] + s * (q[0] - p[0]), p[1] + s * (q[1] - p[1])});
  }
  return nu_crv_bs(nurbs_test::buildSpline(f));
}

// Takes 21 points at t = 0, 0.05, ..., 1, so it presumes the domain [0, 1]. Comparing two such
// lists index by index checks the parametrization as well as the shape.
std::vector<std::array<double, 2>> samples(nu_curve* crv)
{
  std::vector<std::array<double, 2>> out;
  for (int k = 0; k <= 20; ++k) {
    std::array<double, 2> P{};
    nu_eval1_0(k / 20.0, O(crv), P.data());
    out.push_back(P);
  }
  return out;
}

// Sums the knots of all splines, repeated end knots included. A cubic without interior knots
// counts 6, so splitting it once gives 12, the 3 + 3 added knots of the split case.
int knotCount(nu_curve* crv)
{
  int n = 0;
  for (nu_spline* bs : nu_ring::members(crv->bs0)) n += bs->n + 2 * bs->m - 1;
  return n;
}

TEST_F(PedgeKnotLinesTest, StraightPedgesRefinedWhereTheyCrossKnotLines)
{
  struct {
    const char* name;
    UV p, q;
    int m;
    // As the cases show, 1 adds a single knot per crossing, 2 fills it up to the degree, and 0
    // splits the curve there.
    int mode;
    // Counts crossings, not knots: mode 2 on a cubic reports 1 but adds 3. The triple line u = 1
    // also counts once, so the diagonal has 3 u lines and 2 v lines, 5 in all.
    int count;
    int knotsAdded;  // over the curve's splines
    int splines;
  } cases[] = {
      {"one u knot line, simple knot", {0.2, 0.1}, {0.7, 0.1}, 1, 1, 1, 1, 1},
      {"one u knot line, cubic, simple knot", {0.2, 0.1}, {0.7, 0.1}, 3, 1, 1, 1, 1},
      {"one u knot line, cubic, full knot", {0.2, 0.1}, {0.7, 0.1}, 3, 2, 1, 3, 1},
      {"one u knot line, split", {0.2, 0.1}, {0.7, 0.1}, 3, 0, 1, 3 + 3, 2},
      {"every knot line across the diagonal", {0.1, 0.1}, {1.9, 1.1}, 1, 1, 5, 5, 1},
      {"along the triple knot line: tangential", {1, 0.45}, {1, 0.75}, 1, 1, 0, 0, 1},
      {"along the triple knot line across two v lines", {1, 0.1}, {1, 1.1}, 1, 1, 2, 2, 1},
      {"starting on a knot line", {0.5, 0.1}, {0.7, 0.1}, 1, 1, 0, 0, 1},
      {"between knot lines", {0.6, 0.5}, {0.9, 0.7}, 1, 1, 0, 0, 1},
  };
  for (const auto& c : cases) {
    nu_surface* srf = tripleKnotSurface();
    nu_curve* crv = straightPedge(c.p, c.q, c.m);
    // Must be taken before the call, which changes crv itself.
    const auto before = samples(crv);
    const int knotsBefore = knotCount(crv);
    double dom[2] = {};
    EXPECT_EQ(nu_crv_uv_knots_at_srf_knots(srf, crv, c.mode), c.count) << c.name;
    EXPECT_EQ(knotCount(crv) - knotsBefore, c.knotsAdded) << c.name;
    EXPECT_EQ(crv->nbs, c.splines) << c.name;
    ASSERT_EQ(nu_domain(O(crv), dom), 0) << c.name;
    EXPECT_DOUBLE_EQ(dom[0], 0) << c.name;
    EXPECT_NEAR(dom[1], 1, 1e-12) << c.name;
    const auto after = samples(crv);
    for (std::size_t k = 0; k < before.size(); ++k) {
      EXPECT_NEAR(after[k][0], before[k][0], 1e-12) << c.name << " at " << k;
      EXPECT_NEAR(after[k][1], before[k][1], 1e-12) << c.name << " at " << k;
    }
    nu_ob* ob = O(crv);
    nu_delete(&ob);
    dropObject(srf);
  }
}

TEST_F(PedgeKnotLinesTest, FacePedgesAndRefusedInput)
{
  nu_surface* srf = tripleKnotSurface();
  nu_boundary* loop = nurbs_test::polygonBoundary(srf, {{0.2, 0.2}, {1.8, 0.2}, {1.8, 1.0}, {0.2, 1.0}}, 0);
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, loop);
  // Bottom and top cross three u knot lines each, the sides two v lines.
  EXPECT_EQ(nu_face_pedges_add_iso_kn(face, 1), 10);
  // Every crossing now lies on a knot: refining again adds nothing.
  EXPECT_EQ(nu_face_pedges_add_iso_kn(face, 1), 0);
  // -1 marks refused input, as distinct from 0 for a valid face with no crossing to refine.
  EXPECT_EQ(nu_face_pedges_add_iso_kn(nullptr, 1), -1);
  nu_curve* crv = straightPedge({0.2, 0.1}, {0.7, 0.1}, 1);
  EXPECT_EQ(nu_crv_uv_knots_at_srf_knots(nullptr, crv, 1), -1);
  // Borrows the surface through the face, so the face may only be dropped after this call.
  EXPECT_EQ(nu_crv_uv_knots_at_srf_knots(face->srf, nullptr, 1), -1);
  nu_ob* ob = O(crv);
  nu_delete(&ob);
  dropObject(face);
}

}  // namespace
