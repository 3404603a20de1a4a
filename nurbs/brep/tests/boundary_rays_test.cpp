/*
 * Checks how lines of constant u or constant v meet the boundary of a plane face, on three levels.
 * Points are classified by counting the crossings of an upward half-line with the tedges, single
 * splines are intersected with a line, and whole boundaries are asked for crossing lists, contact
 * lists or their lowest crossing. Faces are built from uv polygons, and in the classification and
 * list tests each polygon is rebuilt with several pcurve forms that trace the same sides, so the
 * expected answers do not depend on the form. In the line calls, axis 0 means a line of constant u
 * whose results are v values, and axis 1 the reverse. The tests free the splines, faces and lists
 * they make.
 */
#include "nurbs/brep/boundary_rays.h"
#include "nurbs/cci/line_crossings.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/sorted_values.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using BoundaryRaysTest = nurbs_test::KernelTest;
using nurbs_test::buildSpline;
using nurbs_test::drop;
using nurbs_test::SplineFixture;
using UV = std::array<double, 2>;

// How each straight side of a test boundary is written as a pcurve: its
// degree, knots and the fractions of the side at which its control points
// sit (collinear, so the curve is the side itself whatever the knots and
// weights; monotone fractions keep it monotone).
struct SideForm {
  std::string name;
  int m;
  int rat;  // 0, 1 (real, weight last) or -1 (homogeneous)
  // Holds one knot fewer than control points plus degree: the cubic with 5 control points has 5 +
  // 3 - 1 = 7 knots, and its end knots are repeated 3 times, not 4.
  std::vector<double> knots;
  std::vector<double> fractions;
  // One weight per fraction when given. All are positive, which keeps the side monotone even where
  // neighbouring weights differ as much as 4 and 0.25.
  std::vector<double> weights;  // empty: 1
};

const std::vector<SideForm>& sideForms()
{
  static const std::vector<SideForm> forms = {
      {"linear", 1, 0, {0, 1}, {0, 1}, {}},
      {"quadratic two spans", 2, 0, {0, 0, 0.4, 1, 1}, {0, 0.3, 0.6, 1}, {}},
      {"cubic two spans", 3, 0, {0, 0, 0, 0.4, 1, 1, 1}, {0, 0.2, 0.45, 0.8, 1}, {}},
      {"rational cubic", 3, 1, {0, 0, 0, 0.4, 1, 1, 1}, {0, 0.2, 0.45, 0.8, 1}, {1, 4, 0.25, 3, 1}},
      {"homogeneous cubic", 3, -1, {0, 0, 0, 0.4, 1, 1, 1}, {0, 0.2, 0.45, 0.8, 1}, {1, 4, 0.25, 3, 1}},
  };
  return forms;
}

// Places each control point at its fraction of the way from p to q, then stores it in the layout
// the form asks for. On the side (0, 0) to (4, 0), fraction 0.2 with weight 4 gives x = 0.8: the
// real rational form stores 0.8, 0, 4, while the homogeneous form stores the weighted 3.2, 0, 4.
nu_spline* sideSpline(const SideForm& form, const UV& p, const UV& q)
{
  SplineFixture f{form.name, form.m, 2, form.rat, form.knots, {}};
  for (std::size_t i = 0; i < form.fractions.size(); ++i) {
    const double s = form.fractions[i], w = form.weights.empty() ? 1.0 : form.weights[i];
    const double x = p[0] + s * (q[0] - p[0]), y = p[1] + s * (q[1] - p[1]);
    const double scale = form.rat == -1 ? w : 1.0;
    f.points.insert(f.points.end(), {x * scale, y * scale});
    // Both rational layouts carry the weight as a third value; a polynomial spline must have two
    // values per point or the following points would be read shifted.
    if (form.rat) f.points.push_back(w);
  }
  return buildSpline(f);
}

// Makes one tedge per corner, with side k running from corner k to the next. The modulo closes the
// loop, so the first corner must not be repeated at the end of uv. The order of the corners sets
// the direction of the boundary, which matters to the contact lists.
nu_boundary* polygon(const std::vector<UV>& uv, const SideForm& form, int btype)
{
  nu_tedge* first = nullptr;
  for (std::size_t k = 0; k < uv.size(); ++k) {
    nu_curve* pedge = nu_crv_bs(sideSpline(form, uv[k], uv[(k + 1) % uv.size()]));
    nu_ring::appendToRing(first, nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0.0, 0, -1, 1, O(pedge), 0.0, nullptr));
  }
  return nu_bld_bnd(nullptr, nullptr, nullptr, btype, first);
}

// A face of the plane on [0, 4] x [0, 4] bounded by the polygon.
nu_face* polygonFace(const std::vector<UV>& uv, const SideForm& form)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, polygon(uv, form, 0));
}

const std::vector<UV> kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const std::vector<UV> kL = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
// Its vertices lie at the extremes of u and v, so lines through u = 4 or u = 0 touch it in one
// point, and the line u = 2 passes through two vertices.
const std::vector<UV> kDiamond = {{2, 0}, {4, 2}, {2, 4}, {0, 2}};
// The corners of kDiamond walked the other way round; the same touch at (4, 2) is then expected as
// a crossing instead of a contact.
const std::vector<UV> kDiamondClockwise = {{2, 0}, {0, 2}, {2, 4}, {4, 2}};

// 1 inside, 0 outside, -1 on the boundary, from the parity of the upward
// half-line's crossings with every tedge.
int classify(nu_face* face, double u, double v, int* flag)
{
  int count = 0;
  for (nu_tedge* te : nurbs_test::tedgesOf(face)) {
    const int n = nu_x_bnd_ray(u, v, te, flag);
    if (n < 0) return -1;
    count += n;
  }
  return count % 2;
}

struct FacePoint {
  const char* shape;
  const std::vector<UV>* polygon;
  UV point;
  int expected;
};

TEST_F(BoundaryRaysTest, PointInFaceAnswersAlikeForEveryPcurveForm)
{
  // The near-side points are measured from (3, 1), which lies on the diamond's side from (2, 0) to
  // (4, 2). A shift of 5e-11 either way still counts as on the boundary, while 1e-6 must already
  // decide between inside and outside.
  const FacePoint cases[] = {
      {"square inside", &kSquare, {1, 1}, 1},
      {"square outside right", &kSquare, {5, 1}, 0},
      {"square below, line along the right side", &kSquare, {4, -1}, 0},
      {"square below, line along the left side", &kSquare, {0, -1}, 0},
      {"square above", &kSquare, {2, 5}, 0},
      {"square on the right side", &kSquare, {4, 2}, -1},
      {"square on a corner", &kSquare, {0, 0}, -1},
      {"diamond within the knot tolerance above a side", &kDiamond, {3, 1 + 5e-11}, -1},
      {"diamond within the knot tolerance below a side", &kDiamond, {3, 1 - 5e-11}, -1},
      {"diamond just below a side", &kDiamond, {3, 1 - 1e-6}, 0},
      {"diamond just above a side", &kDiamond, {3, 1 + 1e-6}, 1},
      {"square just inside the bottom", &kSquare, {1, 1e-6}, 1},
      {"L inside the foot", &kL, {3, 1}, 1},
      {"L inside the stem", &kL, {1, 3}, 1},
      {"L in the notch", &kL, {3, 3}, 0},
      {"L below the inner corner: passes through", &kL, {2, 1}, 1},
      {"L on the inner vertical piece", &kL, {2, 3}, -1},
      {"L below the whole shape on the inner line", &kL, {2, -1}, 0},
      {"diamond below the top vertex: passing vertex", &kDiamond, {2, 1}, 1},
      {"diamond under both vertices", &kDiamond, {2, -1}, 0},
      {"diamond under the right vertex: turning vertex", &kDiamond, {4, 1}, 0},
      {"diamond under the left vertex: turning vertex", &kDiamond, {0, 0.5}, 0},
      {"diamond on the right vertex", &kDiamond, {4, 2}, -1},
      {"diamond on a side", &kDiamond, {3, 1}, -1},
  };
  for (const SideForm& form : sideForms())
    for (const FacePoint& c : cases) {
      nu_face* face = polygonFace(*c.polygon, form);
      int flag = 0;
      EXPECT_EQ(classify(face, c.point[0], c.point[1], &flag), c.expected) << form.name << ": " << c.shape;
      EXPECT_EQ(flag, 0) << form.name << ": " << c.shape;
      nurbs_test::dropObject(face);
    }
}

// Monotone curved splines whose crossings are checked by evaluating the
// spline at the parameter found.
struct CrossingCase {
  SplineFixture spline;
  int axis;
  std::vector<double> lines;
  bool monotoneInBoth = false;  // the precondition of the above/below question
};

// Some lines fall exactly on an inner knot: the polyline reaches u = 1 at knot 1, and the
// quadratic reaches u = 1.5 at knot 0.5, halfway between its control values 1 and 2. Points of the
// homogeneous cubic are stored multiplied by their weight, so 2.5, 10, 5 stands for the point
// (0.5, 2). The decreasing cubic covers a coordinate that falls as the parameter grows.
std::vector<CrossingCase> crossingCases()
{
  const std::vector<double> cubicKnots = {0, 0, 0, 0.3, 0.7, 1, 1, 1};
  return {
      {{"linear polyline", 1, 2, 0, {0, 1, 3}, {0, 0, 1, 2, 3, 1.5}}, 0, {0.25, 1, 2.9}},
      {{"quadratic", 2, 2, 0, {0, 0, 0.5, 1, 1}, {0, 0, 1, 3, 2, 1, 4, 2}}, 0, {0.1, 1.5, 2, 3.7}},
      {{"rational quadratic", 2, 2, 1, {0, 0, 1, 2, 2}, {0, 0, 1, 1, 3, 3, 2, 2, 0.5, 4, 1, 1}}, 0, {0.3, 1, 2.5}},
      {{"cubic", 3, 2, 0, cubicKnots, {0, 0, 0.5, 2, 1, -1, 2, 1, 3, 3, 4, 0}}, 0, {0.2, 1.4, 2.2, 3.9}},
      {{"cubic decreasing", 3, 2, 0, cubicKnots, {4, 0, 3, 3, 2, 1, 1, -1, 0.5, 2, 0, 0}}, 0, {0.2, 1.4, 2.2, 3.9}},
      {{"rational cubic", 3, 2, 1, cubicKnots, {0, 0, 1, 0.5, 2, 5, 1, 1, 0.25, 2.5, 3, 1, 3.2, 3, 1, 4, 0, 1}},
       0,
       {0.2, 1.4, 2.2, 3.9}},
      {{"homogeneous cubic", 3, 2, -1, cubicKnots, {0, 0, 1, 2.5, 10, 5, 0.25, 0.25, 0.25, 7.5, 9, 3, 9.6, 9, 3, 4, 0, 1}},
       0,
       {0.2, 1.4, 2.2, 3.9}},
      {{"cubic in v", 3, 2, 0, cubicKnots, {0, 0, 2, 0.5, -1, 1, 1, 2, 3, 3, 0, 4}}, 1, {0.2, 1.4, 2.2, 3.9}},
      {{"cubic rising", 3, 2, 0, cubicKnots, {0, 0, 0.5, 1, 1, 1.2, 2, 2.5, 3, 2.6, 4, 4}}, 0, {0.2, 1.4, 2.2, 3.9}, true},
      {{"rational cubic rising", 3, 2, 1, cubicKnots, {0, 0, 1, 0.5, 1, 6, 1, 1.2, 0.2, 2, 2.5, 1, 3, 2.6, 3, 4, 4, 1}},
       0,
       {0.2, 1.4, 2.2, 3.9},
       true},
      {{"quintic", 5, 2, 0, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, {0, 0, 0.5, 2, 1, -1, 2, 1, 3, 3, 4, 0}}, 0, {0.2, 2.2, 3.9}},
  };
}

TEST_F(BoundaryRaysTest, CrossingsLieOnTheSplineAndTheLine)
{
  for (const CrossingCase& c : crossingCases()) {
    nu_spline* bs = buildSpline(c.spline);
    for (double x : c.lines) {
      double value = 0, t = 0;
      // Starts off nonzero so that the check for 0 below also proves the call wrote it.
      int status = -1;
      const int found = c.axis == 0 ? nu_x_bs_rayu_v(x, bs, &value, &t, &status) : nu_x_bs_rayv_u(x, bs, &value, &t, &status);
      ASSERT_EQ(found, 1) << c.spline.name << " at " << x;
      EXPECT_EQ(status, 0);
      double P[2];
      // The value and the parameter are returned separately, so evaluating at t checks both: one
      // coordinate must be the line's and the other the value.
      nu_eval_bs_0(t, bs, P);
      EXPECT_NEAR(P[c.axis], x, 1e-10) << c.spline.name << " at " << x;
      EXPECT_NEAR(P[1 - c.axis], value, 1e-10) << c.spline.name << " at " << x;
      // The above/below question agrees with the crossing found.
      if (c.monotoneInBoth) {
        // The answers follow the upward half-line: 1 from a point just under the curve, 0 from
        // just over it, and -1 on it.
        EXPECT_EQ(nu_q_bs_rayu_v(x, value - 0.01, bs, &status), 1) << c.spline.name;
        EXPECT_EQ(nu_q_bs_rayu_v(x, value + 0.01, bs, &status), 0) << c.spline.name;
        EXPECT_EQ(nu_q_bs_rayu_v(x, value, bs, &status), -1) << c.spline.name;
      }
    }
    drop(bs);
  }
  EXPECT_TRUE(nurbs_test::errors().empty());
}

// A line missing the spline's range gives no crossing.
TEST_F(BoundaryRaysTest, LinesOutsideTheSplineMissIt)
{
  for (const CrossingCase& c : crossingCases()) {
    nu_spline* bs = buildSpline(c.spline);
    double value = 0, t = 0;
    int status = 0;
    // The coordinate along the axis stays within [0, 4] for these splines, so a line at 10 misses
    // them all. Both result pairs can share the same variables because only the count and the
    // status are looked at.
    EXPECT_EQ(nu_x_bs_ray_span(c.axis, 10.0, bs, 1e-12, &value, &t, &value, &t, &status), 0) << c.spline.name;
    EXPECT_EQ(status, 0);
    drop(bs);
  }
}

// Reads the first coordinate of each point, counting by n and not by looking for an end of the
// chain. A null list, which is how an empty result may come back, gives no values.
std::vector<double> values(const nu_cp_list* list)
{
  std::vector<double> out;
  if (!list) return out;
  const nu_cpoint* p = list->cp1;
  for (int i = 0; i < list->n; ++i, p = p->next) out.push_back(p->P[0]);
  return out;
}

void expectValues(const std::vector<double>& got, const std::vector<double>& want, const std::string& what)
{
  // A failed size check leaves only this helper, which keeps the loop from indexing past the
  // shorter vector while the caller still goes on to free its lists.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " value " << i;
}

struct ListCase {
  const char* name;
  const std::vector<UV>* polygon;
  int axis;
  double x;
  // Contacts come in pairs that bound a stretch shared with the line; a touch in a single point is
  // a pair of equal values such as 2, 2.
  std::vector<double> cross, contact;
};

TEST_F(BoundaryRaysTest, CrossingAndContactListsAreSortedAndClamped)
{
  const std::vector<UV> tall = {{0, 0}, {4, 0}, {4, 4.5}, {0, 4.5}};
  const std::vector<UV> low = {{0, -0.5}, {4, -0.5}, {4, 3}, {0, 3}};
  // A boundary that runs along the line and leaves on the side it came from gives only a contact,
  // as on the square's right side. If it leaves on the other side, there is also one crossing, at
  // the end where it joined the line. The L's inner side on u = 2 is entered at (2, 2), so
  // crossings are 0, 2 and contacts 2, 4. Its side on v = 2 is entered at (4, 2), so crossings are
  // 0, 4. In the clamped rows the domain [0, 4] turns 4.5 into 4 and -0.5 into 0.
  const ListCase cases[] = {
      {"square across", &kSquare, 0, 2, {0, 4}, {}},
      {"square along its right side", &kSquare, 0, 4, {}, {0, 4}},
      {"square across in v", &kSquare, 1, 1, {0, 4}, {}},
      {"L through the inner corner", &kL, 0, 2, {0, 2}, {2, 4}},
      {"L across the foot in v", &kL, 1, 1, {0, 4}, {}},
      {"L along the inner side in v", &kL, 1, 2, {0, 4}, {2, 4}},
      {"diamond through its middle", &kDiamond, 0, 2, {0, 4}, {}},
      {"diamond touching its right vertex", &kDiamond, 0, 4, {}, {2, 2}},
      {"diamond touching its left vertex", &kDiamond, 0, 0, {}, {2, 2}},
      {"diamond touching its top vertex in v", &kDiamond, 1, 4, {}, {2, 2}},
      {"clockwise diamond touching its right vertex: a right turn crosses", &kDiamondClockwise, 0, 4, {2, 2}, {}},
      {"boundary above the domain: clamped after a value of exactly 0", &tall, 0, 2, {0, 4}, {}},
      {"boundary below the domain: clamped", &low, 0, 1, {0, 3}, {}},
  };
  for (const SideForm& form : sideForms())
    for (const ListCase& c : cases) {
      nu_face* face = polygonFace(*c.polygon, form);
      nu_cp_list *cross = nullptr, *contact = nullptr;
      int flag = 0;
      const int r = c.axis == 0 ? nu_x_bnd_rayu(c.x, face->ob, &cross, &contact, &flag)
                                : nu_x_bnd_rayv(c.x, face->ob, &cross, &contact, &flag);
      EXPECT_EQ(r, 0);
      EXPECT_EQ(flag, 0);
      expectValues(values(cross), c.cross, form.name + ": " + c.name + " crossings");
      expectValues(values(contact), c.contact, form.name + ": " + c.name + " contacts");
      nu_db_cpl(&cross);
      nu_db_cpl(&contact);
      nurbs_test::dropObject(face);
    }
}

TEST_F(BoundaryRaysTest, ClampingGoesOnPastAValueOfExactlyZero)
{
  nu_cp_list* list = nullptr;
  // The exact 0 sits between the two values that need clamping, so the 7 becomes 4 only if the
  // walk continues beyond it.
  for (double v : {-2.0, 0.0, 1.0, 7.0}) nu_cpl_bld_ins(v, &list);
  nu_x_bnd_clamp(list, -1, 4);
  expectValues(values(list), {-1, 0, 1, 4}, "clamped");
  nu_db_cpl(&list);
}

TEST_F(BoundaryRaysTest, AValueNearTheReferenceStopsTheListsAtOnce)
{
  // The line u = 2 crosses this boundary at v = 0 and v = 4.5. The reference 4.5 + 1e-7 is within
  // 1e-6 of the second and 0.0 matches the first, so both answer 1; 2.0 is at least 2 away from
  // either, so the lists are completed and the answer is 0.
  const std::vector<UV> tall = {{0, 0}, {4, 0}, {4, 4.5}, {0, 4.5}};
  nu_face* face = polygonFace(tall, sideForms()[0]);
  struct {
    double ref, eps;
    int answer;
  } cases[] = {{4.5 + 1e-7, 1e-6, 1}, {0.0, 1e-9, 1}, {2.0, 1e-3, 0}};
  for (const auto& c : cases) {
    nu_cp_list *cross = nullptr, *contact = nullptr;
    int flag = 0;
    EXPECT_EQ(nu_x_bnd_rayu_eps(2, face->ob, &cross, &contact, c.eps, c.ref, &flag), c.answer) << c.ref;
    // Stopped lists are left unclamped.
    if (c.answer == 1 && c.ref > 4) {
      // The domain ends at v = 4, so a last value of 4.5 can only be one that was not clamped.
      EXPECT_DOUBLE_EQ(values(cross).back(), 4.5);
    }
    nu_db_cpl(&cross);
    nu_db_cpl(&contact);
  }
  nurbs_test::dropObject(face);
}

struct LowestCase {
  const char* name;
  std::vector<std::vector<UV>> tedges;  // each tedge one degree-1 spline through its points
  // The starting value is the one a crossing has to beat. With 10 the whole boundary lies below
  // it; with -1 nothing does.
  double x, start;
  // Either 1, when a crossing was accepted, or -1, when the starting value stood. The expected v,
  // kind and tedge are compared only for 1.
  int taken;
  double v;
  // In these cases 0 is a crossing inside a segment, 1 a crossing at an inner knot, and 2 a side
  // lying along the line.
  int kind;
  int tedge;
  int axis = 0;  // 1: the constant-v twin
};

TEST_F(BoundaryRaysTest, LowestCrossingOfALineWithABoundary)
{
  // In the knot case the line u = 2 meets the first tedge at v = 0 and the third at its middle
  // point (2, 2). The expected result is v = 2 on the third tedge, so a knot crossing takes
  // precedence over a lower one of kind 0.
  const LowestCase cases[] = {
      {"square across", {{{0, 0}, {4, 0}}, {{4, 0}, {4, 4}}, {{4, 4}, {0, 4}}, {{0, 4}, {0, 0}}}, 2, 10, 1, 0, 0, 0},
      {"square from below its bottom", {{{0, 0}, {4, 0}}, {{4, 0}, {4, 4}}, {{4, 4}, {0, 4}}, {{0, 4}, {0, 0}}}, 2, -1, -1, -1, 0, -1},
      {"square along the right side: its lower end",
       {{{0, 0}, {4, 0}}, {{4, 0}, {4, 4}}, {{4, 4}, {0, 4}}, {{0, 4}, {0, 0}}},
       4,
       10,
       1,
       0,
       2,
       1},
      {"a crossing at a knot replaces a lower ordinary one",
       {{{0, 1}, {4, -1}}, {{4, -1}, {4, 0}}, {{4, 0}, {2, 2}, {0, 3}}, {{0, 3}, {0, 1}}},
       2,
       10,
       1,
       2,
       1,
       2},
      {"constant v across the square, its left side in two pieces",
       {{{0, 0}, {4, 0}}, {{4, 0}, {4, 4}}, {{4, 4}, {0, 4}}, {{0, 4}, {0, 3}}, {{0, 3}, {0, 0}}},
       2,
       10,
       1,
       0,
       0,
       4,
       1},
  };
  for (const LowestCase& c : cases) {
    nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
    nu_tedge* first = nullptr;
    std::vector<nu_tedge*> all;
    for (const auto& pts : c.tedges) {
      std::vector<double> knots, points;
      for (std::size_t i = 0; i < pts.size(); ++i) {
        // A degree-1 spline has as many knots as points, so point i is reached at parameter i.
        // Three points therefore put an inner knot exactly on the middle one.
        knots.push_back(static_cast<double>(i));
        points.insert(points.end(), {pts[i][0], pts[i][1]});
      }
      nu_curve* pedge = nu_crv_bs(buildSpline({"side", 1, 2, 0, knots, points}));
      // Kept in boundary order so that the index expected by a case can be turned into the tedge
      // pointer to compare.
      all.push_back(nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0.0, 0, -1, 1, O(pedge), 0.0, nullptr));
      nu_ring::appendToRing(first, all.back());
    }
    nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_bnd(nullptr, nullptr, nullptr, 0, first));
    double v = c.start, t = -1;
    int kind = -1, flag = 0;
    nu_tedge* te = nullptr;
    const int axis = c.axis;
    const int taken = axis == 0 ? nu_x_bnd_rayu_vmin(c.x, face->ob, 0.0, &v, &te, &t, &kind, &flag)
                                : nu_x_bnd_rayv_umin(c.x, face->ob, 0.0, &v, &te, &t, &kind, &flag);
    EXPECT_EQ(taken, c.taken) << c.name;
    if (c.taken == 1) {
      EXPECT_NEAR(v, c.v, 1e-12) << c.name;
      EXPECT_EQ(kind, c.kind) << c.name;
      EXPECT_EQ(te, all[static_cast<std::size_t>(c.tedge)]) << c.name;
      double P[2];
      // The returned parameter belongs to the returned tedge, so its pcurve evaluated there must
      // give the crossing point itself.
      nu_eval1_0(t, te->pedge, P);
      EXPECT_NEAR(P[axis], c.x, 1e-12) << c.name;
      EXPECT_NEAR(P[1 - axis], c.v, 1e-12) << c.name;
    }
    nurbs_test::dropObject(face);
  }
}

// A slot edge (a cut whose twin lies in the same boundary) is not a
// crossing of the boundary.
TEST_F(BoundaryRaysTest, SlotEdgesAreSkippedByTheLowestCrossing)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  nu_boundary* b = polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, sideForms()[0], 0);
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, b);
  nu_tedge* bottom = b->te0;
  nu_tedge* top = bottom->next->next;
  // The line u = 2 meets only the bottom and top sides. Once these two are twins within one
  // boundary with gcon -2, no crossing is left to take, and the call answers -1 although the start
  // value 10 lies above both.
  bottom->gcon = top->gcon = -2;
  bottom->twin = top;
  top->twin = bottom;
  double v = 10, t = 0;
  int kind = 0, flag = 0;
  nu_tedge* te = nullptr;
  EXPECT_EQ(nu_x_bnd_rayu_vmin(2, b, 0.0, &v, &te, &t, &kind, &flag), -1);
  // Undoes the pairing made by hand before the face is freed.
  bottom->twin = top->twin = nullptr;
  nurbs_test::dropObject(face);
}

}  // namespace
