// True-up of variable fillets at a common vertex on a base: rails, their
// pcurves, the fillet surfaces and the fillet faces' edges all pass
// through one target on the base, and nothing moves when the vertex
// cannot be trued up.

#include "nurbs/blends/variable_fillet_true_up.h"
#include "nurbs/blends/tests/fillet_arc_surfaces.h"
#include "nurbs/blends/tests/variable_fillet_fixtures.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace nurbs_test;

class VariableFilletTrueUpTest : public KernelTest {};

Vec3 at(nu_curve* curve, double t)
{
  double P[4] = {};
  nu_eval1_0(t, O(curve), P);
  return {P[0], P[1], P[2]};
}

double gap(const Vec3& a, const Vec3& b) { return pointDistance(a.data(), b.data(), 3); }

nu_curve* line2(double x0, double y0, double x1, double y1, double t0, double t1)
{
  const double p[2] = {x0, y0}, q[2] = {x1, y1};
  return nu_crv_line_t2pt(t0, t1, p, q, 2);
}

// Two fillets on the floor meeting near (3, 1): fillet 0 along +x against
// the wall y = 0, its rail ending at (3, 1, 0); fillet 1 (a face) along -y
// against the wall x = 4.02, its rail ending at (3.02, 1.02, 0). Both
// rails run over [0, 3] and end at the vertex.
struct Corner {
  nu_face* base = wholeFace(floorPlane(), -1, 5);
  nu_surface* fillet0 = floorWallFillet(1, 0, 3);
  nu_face* fillet1 = nu_face_srf(quarterArcSurface({3.02, 4, 1}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}, 0, 3));
  nu_curve* rail0 = line3({0, 1, 0}, {3, 1, 0}, 0, 3);
  nu_curve* rail1 = line3({3.02, 4, 0}, {3.02, 1.02, 0}, 0, 3);
  nu_curve* pcurve0 = line2(0, 1, 3, 1, 0, 3);
  nu_curve* pcurve1 = line2(3.02, 4, 3.02, 1.02, 0, 3);
  ~Corner()
  {
    for (nu_ob* ob : {O(base), O(fillet0), O(fillet1), O(rail0), O(rail1), O(pcurve0), O(pcurve1)}) nu_delete(&ob);
  }
};

// The tedge of the face's boundary whose pcurve runs along v = 0.
nu_tedge* edgeAlongVmin(nu_face* face)
{
  for (nu_tedge* te : tedgesOf(face)) {
    double d[2] = {}, s[3] = {}, e[3] = {};
    nu_domain(te->pedge, d);
    nu_eval1_0(d[0], te->pedge, s);
    nu_evalb1_0(d[1], te->pedge, e);
    if (std::fabs(s[1]) < 1e-12 && std::fabs(e[1]) < 1e-12) return te;
  }
  return nullptr;
}

TEST_F(VariableFilletTrueUpTest, TwoFilletsMeetAtTheTargetOnTheBase)
{
  Corner c;
  const Vec3 farSurface0 = pointOn(c.fillet0, 0, 0.4), farSurface1 = pointOn(c.fillet1->srf, 0, 0.7);
  double uv[2] = {}, point[3] = {};
  ASSERT_EQ(wq_vfi_true_up(O(c.fillet0), O(c.fillet1), O(c.base), c.pcurve0, c.pcurve1, c.rail0, c.rail1, 3, 3, uv,
                           point),
            0);
  const Vec3 target{3.01, 1.01, 0};
  EXPECT_LT(gap({point[0], point[1], point[2]}, target), 1e-9);
  EXPECT_NEAR(uv[0], 3.01, 1e-9);
  EXPECT_NEAR(uv[1], 1.01, 1e-9);
  for (nu_curve* rail : {c.rail0, c.rail1}) EXPECT_LT(gap(at(rail, 3), target), 1e-9);
  for (nu_curve* pcurve : {c.pcurve0, c.pcurve1}) {
    const Vec3 p = at(pcurve, 3);
    EXPECT_NEAR(p[0], uv[0], 1e-9);
    EXPECT_NEAR(p[1], uv[1], 1e-9);
  }
  // The quadratic fillets come out cubic across, their side A edge through the target.
  for (nu_surface* srf : {c.fillet0, c.fillet1->srf}) {
    EXPECT_EQ(srf->mv, 3);
    EXPECT_LT(gap(pointOn(srf, 3, 0), target), 1e-9);
  }
  // Away from the vertex nothing moved.
  EXPECT_LT(gap(at(c.rail0, 0), {0, 1, 0}), 1e-12);
  EXPECT_LT(gap(at(c.rail1, 0), {3.02, 4, 0}), 1e-12);
  EXPECT_LT(gap(pointOn(c.fillet0, 0, 0.4), farSurface0), 1e-12);
  EXPECT_LT(gap(pointOn(c.fillet1->srf, 0, 0.7), farSurface1), 1e-12);
  // The fillet face's edge along side A is the moved iso-curve.
  nu_tedge* te = edgeAlongVmin(c.fillet1);
  ASSERT_NE(te, nullptr);
  double d[2] = {};
  nu_domain(te->edge, d);
  nu_curve* edge = reinterpret_cast<nu_curve*>(te->edge);
  EXPECT_LT(std::min(gap(at(edge, d[0]), target), gap(at(edge, d[1]), target)), 1e-9);
  for (int i = 0; i <= 6; ++i) {
    double uv[3] = {};
    const double t = d[0] + (d[1] - d[0]) * i / 6;
    nu_eval1_0(te->revedge ? -t : t, te->pedge, uv);
    EXPECT_LT(gap(at(edge, t), pointOn(c.fillet1->srf, uv[0], uv[1])), 1e-9) << t;
  }
}

TEST_F(VariableFilletTrueUpTest, SingleFilletMovesItsRailEndOntoTheBase)
{
  Corner c;
  nu_surface* floor = floorPlane();
  nu_curve* lifted = line3({0, 1, 0}, {3, 1, 0.05}, 0, 3);
  double uv[2] = {}, point[3] = {};
  ASSERT_EQ(wq_vfi_true_up(O(c.fillet0), nullptr, O(floor), c.pcurve0, nullptr, lifted, nullptr, 3, 0, uv, point), 0);
  EXPECT_LT(gap({point[0], point[1], point[2]}, {3, 1, 0}), 1e-9);
  EXPECT_LT(gap(at(lifted, 3), {3, 1, 0}), 1e-9);
  EXPECT_LT(gap(pointOn(c.fillet0, 3, 0), {3, 1, 0}), 1e-9);
  nu_db_crv(&lifted);
  dropObject(floor);
}

TEST_F(VariableFilletTrueUpTest, RailNormalToTheBaseMovesNothing)
{
  Corner c;
  nu_curve* upright = line3({3, 1, 1}, {3, 1, 0}, 0, 3);
  const Vec3 railEnd = at(upright, 3), filletEdge = pointOn(c.fillet1->srf, 3, 0);
  const Vec3 pcurveEnd = at(c.pcurve0, 3);
  double uv[2] = {}, point[3] = {};
  EXPECT_EQ(wq_vfi_true_up(O(c.fillet0), O(c.fillet1), O(c.base), c.pcurve0, c.pcurve1, upright, c.rail1, 3, 3, uv,
                           point),
            -1);
  EXPECT_EQ(gap(at(upright, 3), railEnd), 0);
  EXPECT_EQ(gap(at(c.rail1, 3), Vec3{3.02, 1.02, 0}), 0);
  EXPECT_EQ(gap(at(c.pcurve0, 3), pcurveEnd), 0);
  EXPECT_LT(gap(pointOn(c.fillet1->srf, 3, 0), filletEdge), 1e-12);
  nu_db_crv(&upright);
}

}  // namespace
