#include "nurbs/brep/edge_between_edges.h"

#include "nurbs/core/generic.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using EdgeBetweenEdgesTest = nurbs_test::KernelTest;
using nurbs_test::clampedSpline;
using nurbs_test::CtrlPt;

// One edge at the vertex (the origin): its control points, the parameter
// at the vertex and the flag telling which end lies there.
struct Edge {
  std::vector<CtrlPt> P;
  double t;
  int flag;
};

nu_ob* build(const Edge& e, int dim) { return O(clampedSpline(static_cast<int>(e.P.size()) - 1, e.P, dim)); }

struct Answer {
  int result, onB0, onB1;
};

Answer ask(const Edge& A, int rv, const Edge& B0, const Edge& B1, int dim = 2, const double* n = nullptr,
           int* status = nullptr)
{
  nu_ob* a = build(A, dim);
  nu_ob* b0 = build(B0, dim);
  nu_ob* b1 = build(B1, dim);
  int st = 0;
  Answer r{};
  r.onB0 = r.onB1 = 7;
  r.result = nu_eA_betw_eB0_eB1(A.flag, n, rv, A.t, a, B0.flag, B0.t, b0, B1.flag, B1.t, b1, &r.onB0, &r.onB1, &st);
  if (status) *status = st;
  for (nu_ob* ob : {a, b0, b1}) nu_delete(&ob);
  return r;
}

// Straight edges: B0 arrives along +x, B1 leaves along +y or -y; the face's
// corner (left of both) is the sector between -x and B1's direction.
const Edge B0_in{{{-1, 0}, {0, 0}}, 1, 0};
const Edge B0_in_from_start{{{0, 0}, {-1, 0}}, 0, 1};  // stored running away from the vertex
const Edge B1_up{{{0, 0}, {0, 1}}, 0, 0};
const Edge B1_up_from_end{{{0, 1}, {0, 0}}, 1, 1};
const Edge B1_down{{{0, 0}, {0, -1}}, 0, 0};

Edge leaving(double x, double y) { return {{{0, 0}, {x, y}}, 0, 0}; }
Edge arriving(double x, double y) { return {{{x, y}, {0, 0}}, 1, 1}; }

TEST_F(EdgeBetweenEdgesTest, StraightEdgesInsideAndOutsideTheCorner)
{
  struct Case {
    const char* name;
    Edge A;
    int rv;
    Edge B0, B1;
    Answer expected;
  } cases[] = {
      {"into the convex corner", leaving(-1, 1), 0, B0_in, B1_up, {1, 0, 0}},
      {"away from the convex corner", leaving(1, -1), 0, B0_in, B1_up, {0, 0, 0}},
      {"straight on past B0's end", leaving(1, 0), 0, B0_in, B1_up, {0, 0, 0}},
      {"into the reflex corner", leaving(1, 0), 0, B0_in, B1_down, {1, 0, 0}},
      {"outside the reflex corner", leaving(-1, -1), 0, B0_in, B1_down, {0, 0, 0}},
      {"A stored arriving at the vertex", arriving(-1, 1), 0, B0_in, B1_up, {1, 0, 0}},
      {"A stored arriving, outside", arriving(1, -1), 0, B0_in, B1_up, {0, 0, 0}},
      // rv: A's parameter runs against the direction it is read in.
      {"A reversed, read at its end", {{{-1, 1}, {0, 0}}, 1, 0}, 1, B0_in, B1_up, {1, 0, 0}},
      {"A reversed, read at its end, outside", {{{1, -1}, {0, 0}}, 1, 0}, 1, B0_in, B1_up, {0, 0, 0}},
      {"B0 and B1 stored the other way", leaving(-1, 1), 0, B0_in_from_start, B1_up_from_end, {1, 0, 0}},
      {"B0 and B1 stored the other way, outside", leaving(1, -1), 0, B0_in_from_start, B1_up_from_end,
       {0, 0, 0}},
      {"along B1", leaving(0, 2), 0, B0_in, B1_up, {1, 0, 1}},
      {"back along B0", leaving(-2, 0), 0, B0_in, B1_up, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    int status = 0;
    const Answer r = ask(c.A, c.rv, c.B0, c.B1, 2, nullptr, &status);
    EXPECT_EQ(r.result, c.expected.result) << c.name;
    EXPECT_EQ(r.onB0, c.expected.onB0) << c.name;
    EXPECT_EQ(r.onB1, c.expected.onB1) << c.name;
    EXPECT_EQ(status, 0) << c.name;
  }
}

// Where A leaves along an edge, the curvatures decide: y = x^2 arriving
// along +x as B0 (leaving direction -x, bending up into the corner).
TEST_F(EdgeBetweenEdgesTest, CurvaturesDecideWhereTangentsCoincide)
{
  const Edge parabolaIn{{{-1, 1}, {-0.5, 0}, {0, 0}}, 1, 0};
  const Edge parabolaOut{{{0, 0}, {-0.5, 0}, {-1, 1}}, 0, 0};     // the same curve leaving
  const Edge steeperOut{{{0, 0}, {-0.5, 0}, {-1, 2}}, 0, 0};      // y = 2 x^2
  const Edge downOut{{{0, 0}, {-0.5, 0}, {-1, -1}}, 0, 0};        // y = -x^2
  auto bowl = [](double c) { return Edge{{{0, 0}, {-0.5, 0}, {-1, c}}, 0, 0}; };  // y = c x^2 leaving
  const Edge upAlongB1{{{0, 0}, {0, 0.5}, {-1, 1}}, 0, 0};        // leaves along +y bending left
  const Edge upBendingRight{{{0, 0}, {0, 0.5}, {1, 1}}, 0, 0};
  struct Case {
    const char* name;
    Edge A, B0, B1;
    Answer expected;
  } cases[] = {
      {"back along B0 with B0's curvature", parabolaOut, parabolaIn, B1_up, {1, 1, 0}},
      {"back along B0, bending further into the corner", steeperOut, parabolaIn, B1_up, {1, 0, 0}},
      {"back along B0, bending out of the corner", downOut, parabolaIn, B1_up, {0, 0, 0}},
      {"along B1, bending into the corner", upAlongB1, B0_in, B1_up, {1, 0, 0}},
      {"along B1, bending out of the corner", upBendingRight, B0_in, B1_up, {0, 0, 0}},
      // B0 and B1 leave in one direction with one curvature: a zero-width
      // corner that A meets only by following both.
      {"along both with their curvature", parabolaOut, parabolaIn, parabolaOut, {1, 1, 1}},
      {"elsewhere beside a zero-width corner", leaving(1, 1), parabolaIn, parabolaOut, {1, 0, 0}},
      // B0 and B1 leave in one direction with different curvatures: the
      // face is the cusp x^2 < y < 2 x^2, or all but the gap between
      // 0.5 x^2 and x^2.
      {"inside a cusp corner", bowl(1.5), parabolaIn, bowl(2), {1, 0, 0}},
      {"bending past a cusp corner", bowl(3), parabolaIn, bowl(2), {0, 0, 0}},
      {"elsewhere beside a cusp corner", leaving(1, 1), parabolaIn, bowl(2), {0, 0, 0}},
      {"in the gap of a reflex cusp", bowl(0.75), parabolaIn, bowl(0.5), {0, 0, 0}},
      {"elsewhere beside a reflex cusp", leaving(1, 1), parabolaIn, bowl(0.5), {1, 0, 0}},
      {"along the cusp's second side", bowl(2), parabolaIn, bowl(2), {1, 0, 1}},
      {"along the cusp's first side", parabolaOut, parabolaIn, bowl(2), {1, 1, 0}},
  };
  for (const Case& c : cases) {
    const Answer r = ask(c.A, 0, c.B0, c.B1);
    EXPECT_EQ(r.result, c.expected.result) << c.name;
    EXPECT_EQ(r.onB0, c.expected.onB0) << c.name;
    EXPECT_EQ(r.onB1, c.expected.onB1) << c.name;
  }
}

TEST_F(EdgeBetweenEdgesTest, SpaceEdgesTurnAboutTheGivenAxis)
{
  const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  struct Case {
    const char* name;
    Edge A;
    const double* n;
    int result;
  } cases[] = {
      {"the plane's corner seen from +z", leaving(-1, 1), up, 1},
      {"the same corner seen from -z is the rest of the plane", leaving(-1, 1), down, 0},
      {"the rest of the plane seen from -z", leaving(1, -1), down, 1},
      {"a null axis is +z", leaving(-1, 1), nullptr, 1},
  };
  for (const Case& c : cases) {
    const Answer r = ask(c.A, 0, B0_in, B1_up, 3, c.n);
    EXPECT_EQ(r.result, c.result) << c.name;
  }
}

TEST_F(EdgeBetweenEdgesTest, FailuresLeaveAReason)
{
  // A 4-D edge, a mixture of dimensions, and a space edge leaving the plane
  // square to the axis.
  const double wide[] = {0, 0, 0, 0, -1, 1, 0, 0};
  auto fourD = [&] { return O(nurbs_test::buildSpline({"4-D", 1, 4, 0, {0, 1}, {wide, wide + 8}})); };
  struct Case {
    const char* name;
    nu_ob *A, *B0, *B1;
    int reason;
  } cases[] = {
      {"dimension 4", fourD(), fourD(), fourD(), NU_SECTOR_DIM_HIGH},
      {"mixed dimensions", build(leaving(-1, 1), 3), build(B0_in, 2), build(B1_up, 2), NU_SECTOR_DIM_MIXED},
      {"A slanted to the axis", build({{{0, 0, 0}, {-1, 0, 1}}, 0, 0}, 3), build(B0_in, 3), build(B1_up, 3),
       NU_SECTOR_SLANT_A},
      {"B1 slanted to the axis", build(leaving(-1, 1), 3), build(B0_in, 3), build({{{0, 0, 0}, {0, 1, 1}}, 0, 0}, 3),
       NU_SECTOR_SLANT_B1},
  };
  for (Case& c : cases) {
    int onB0 = 7, onB1 = 7, status = 0;
    EXPECT_EQ(nu_eA_betw_eB0_eB1(0, nullptr, 0, 0, c.A, 0, 1, c.B0, 0, 0, c.B1, &onB0, &onB1, &status), -1) << c.name;
    EXPECT_EQ(status, c.reason) << c.name;
    EXPECT_EQ(onB0, 0) << c.name;
    EXPECT_EQ(onB1, 0) << c.name;
    EXPECT_TRUE(nurbs_test::errors().empty()) << c.name;
    for (nu_ob** ob : {&c.A, &c.B0, &c.B1}) nu_delete(ob);
  }
}

}  // namespace
