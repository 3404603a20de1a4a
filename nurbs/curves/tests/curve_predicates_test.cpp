// Curve predicates, the orientation of planar curves and curve transforms.
#include "nurbs/curves/curve_predicates.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_transforms.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/planar_orientation.h"
#include "nurbs/curves/planarity.h"
#include "nurbs/project/point_on_curves.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using CurvePredicateTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

// A 3-D polyline curve, one degree-1 spline per leg, parameters 0, 1, 2, ...
nu_curve* polyline3(const std::vector<std::vector<double>>& pts)
{
  std::vector<nu_spline*> legs;
  for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
    std::vector<double> p = pts[k];
    p.insert(p.end(), pts[k + 1].begin(), pts[k + 1].end());
    legs.push_back(nurbs_test::buildSpline(
        SplineFixture{"leg", 1, 3, 0, {double(k), double(k + 1)}, p}));
  }
  return nurbs_test::curveOf(legs);
}

// The unit square in the plane z = x, counter-clockwise seen from +z.
const std::vector<std::vector<double>> kSquare = {{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}, {0, 0, 0}};

TEST_F(CurvePredicateTest, PointsOnAPolylineCurve)
{
  nu_curve* open = polyline3({kSquare.begin(), kSquare.end() - 1});
  struct Case {
    double P[3];
    double tol;
    int expected;
    double t;
  };
  const Case cases[] = {
      {{0, 0, 0}, 1e-6, 1, 0},           // the start point
      {{1, 0.25, 1}, 1e-6, 1, 1.25},     // inside the second leg
      {{1, 0.25, 1.001}, 1e-6, 0, 0},    // just off it
      {{1, 0.25, 1.001}, 1e-2, 1, 1.25}, // within a wider tolerance
      {{5, 5, 5}, 1e-2, 0, 0},
  };
  for (const Case& c : cases) {
    double t = -1;
    int status = -1;
    EXPECT_EQ(nu_q_pt_on_crv(c.P, open, c.tol, &t, &status), c.expected) << c.P[2] << " " << c.tol;
    EXPECT_EQ(status, 0);
    if (c.expected) {
      EXPECT_NEAR(t, c.t, 1e-9);
    }
  }
  nu_ob* ob = O(open);
  nu_delete(&ob);
}

TEST_F(CurvePredicateTest, ClosednessAndEndPoints)
{
  nu_curve* closed = polyline3(kSquare);
  nu_curve* open = polyline3({kSquare.begin(), kSquare.end() - 1});
  EXPECT_EQ(nu_q_crv_clsd(closed), 1);
  EXPECT_EQ(nu_q_crv_clsd(open), 0);
  EXPECT_EQ(nu_q_crv_clsd(nullptr), 0);

  double P[3];
  EXPECT_EQ(nu_q_crv_soe(open, 1, P), 0);
  EXPECT_EQ(std::vector<double>(P, P + 3), kSquare[3]);
  EXPECT_EQ(nu_q_crv_soe(nullptr, 0, P), -1);

  struct Case {
    double P[3];
    double tol;
    int expected;
    double t;
  };
  for (const Case& c : {Case{{0, 0, 0.5}, 0.5, -1, 0.0}, Case{{0, 0, 0.5}, 0.499, 0, -7},
                        Case{{0, 1.25, 0}, 0.25, 1, 3.0}, Case{{1, 0, 1}, 0.1, 0, -7}}) {
    double t = -7;
    EXPECT_EQ(nu_q_pt_on_crv_soe(c.P, open, c.tol, &t), c.expected) << c.P[0] << c.P[1] << c.P[2];
    EXPECT_EQ(t, c.t);
  }

  // Closed or not by the end points, with the curve taken as open while it
  // is evaluated: a stored closed form must not map the end onto the start.
  EXPECT_EQ(nu_q_bsp(closed, NU_tol_knot, NU_tol_dist), 1);
  EXPECT_EQ(nu_q_bsp(open, NU_tol_knot, NU_tol_dist), 0);
  nu_set_form_crv_value(open, 1);
  nu_set_form_bs_value(open->bs0->prev, 2);
  EXPECT_EQ(nu_q_bsp(open, NU_tol_knot, 0.0), 0);
  EXPECT_EQ(open->form, 1);
  EXPECT_EQ(open->bs0->prev->form, 2);
  EXPECT_EQ(nu_q_bsp(static_cast<nu_curve*>(nullptr), 0, 0), 0);
  nu_db_crv(&closed);
  nu_db_crv(&open);
}

TEST_F(CurvePredicateTest, PlanarCurvesAndTheirOrientation)
{
  const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  // The orientation oracle: the unit square in z = 0.
  nu_curve* flat = polyline3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  EXPECT_EQ(nu_get_3D_planar_crv_dir(flat, up), 1);
  EXPECT_EQ(nu_get_3D_planar_crv_dir(flat, down), -1);
  EXPECT_EQ(nu_get_3D_planar_bs_dir(flat->bs0, up), 0) << "one leg sweeps no area";
  nu_crv_rev_dir(flat);
  EXPECT_EQ(nu_get_3D_planar_crv_dir(flat, up), -1);
  nu_db_crv(&flat);

  // A closed curve's normal is turned so that the curve runs clockwise
  // about it; an open curve keeps the normal of its first three points.
  const double s = std::sqrt(0.5);
  for (bool closed : {true, false}) {
    nu_curve* square = polyline3(closed ? kSquare : std::vector<std::vector<double>>(kSquare.begin(), kSquare.end() - 1));
    double N[3];
    ASSERT_EQ(nu_q_crv_planar(square, N), 1);
    EXPECT_NEAR(std::fabs(N[0]), s, 1e-12);
    EXPECT_NEAR(N[0], -N[2], 1e-12);
    if (closed) EXPECT_EQ(nu_get_3D_planar_crv_dir(square, N), -1);
    else EXPECT_GT(N[2], 0.0) << "(P1 - P0) x (P2 - P0) of the first three points";
    nu_db_crv(&square);
  }

  // The same rule for one closed spline (the square as one degree-1 spline).
  std::vector<double> pts;
  for (const auto& p : kSquare) pts.insert(pts.end(), p.begin(), p.end());
  nu_spline* loop = nurbs_test::buildSpline(SplineFixture{"loop", 1, 3, 0, {0, 1, 2, 3, 4}, pts});
  double N[3];
  ASSERT_EQ(nu_q_bs_planar(loop, N), 1);
  EXPECT_EQ(nu_get_3D_planar_bs_dir(loop, N), -1);
  EXPECT_LT(N[2], 0.0);
  nurbs_test::drop(loop);

  nu_curve* bent = polyline3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.1}});
  nu_curve* straight = polyline3({{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {3, 3, 3}});
  double M[3];
  EXPECT_EQ(nu_q_crv_planar(bent, M), 0);
  EXPECT_EQ(nu_q_crv_planar(straight, M), -1);
  EXPECT_EQ(nu_q_crv_planar(nullptr, M), -1);
  nu_curve* plane = nu_crv_bs(nurbs_test::buildSpline(nurbs_test::rationalCircle()));
  EXPECT_EQ(nu_q_crv_planar(plane, M), 1);
  EXPECT_EQ(std::vector<double>(M, M + 3), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(nu_get_3D_planar_crv_dir(plane, up), 0) << "not three-dimensional";
  nu_db_crv(&bent);
  nu_db_crv(&straight);
  nu_db_crv(&plane);
}

std::vector<double> controlPoints(const nu_curve* crv)
{
  std::vector<double> out;
  for (nu_spline* s : nu_ring::members(crv->bs0))
    for (nu_cnode* c = s->node0; c; c = c->next) out.insert(out.end(), c->Pw, c->Pw + s->dim);
  return out;
}

TEST_F(CurvePredicateTest, CurveTransformsMoveEverySplineAndTheBoxes)
{
  nu_curve* crv = polyline3(kSquare);
  nu_ob* ob = O(crv);
  ASSERT_TRUE(nu_q_box_valid(nu_box(ob)));
  const std::vector<double> before = controlPoints(crv);

  const double factors[3] = {2, -1, 0.5};
  nu_tr_crv_scl(crv, factors);
  const std::vector<double> after = controlPoints(crv);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i] * factors[i % 3]);
  // The scaled boxes are the boxes of the scaled points (the negative
  // factor leaves the corners unsorted, as the moved points say).
  EXPECT_TRUE(nu_q_box_valid(crv->box));
  EXPECT_EQ(std::vector<double>(crv->box->min, crv->box->min + 3), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(std::vector<double>(crv->box->max, crv->box->max + 3), (std::vector<double>{2, -1, 0.5}));
  for (nu_spline* s : nu_ring::members(crv->bs0)) EXPECT_TRUE(nu_q_box_valid(s->box));

  // Projection onto the plane z = 0.25: the boxes go stale and come back
  // flat.
  const double q[3] = {0, 0, 0.25}, n[3] = {0, 0, 1};
  nu_tr_crv_pln(crv, q, n);
  for (std::size_t i = 2; i < after.size(); i += 3) EXPECT_EQ(controlPoints(crv)[i], 0.25);
  EXPECT_FALSE(nu_q_box_valid(crv->box));
  for (nu_spline* s : nu_ring::members(crv->bs0)) EXPECT_FALSE(nu_q_box_valid(s->box));
  nu_mmbox* box = nu_box(ob);
  ASSERT_TRUE(nu_q_box_valid(box));
  EXPECT_EQ(box->min[2], 0.25);
  EXPECT_EQ(box->max[2], 0.25);

  nu_tr_crv(nullptr, nu_tr_pt_scl, nullptr, nullptr);
  nu_tr_crv_scl(nullptr, factors);
  nu_tr_crv_pln(nullptr, q, n);
  nu_db_crv(&crv);
}

}  // namespace
