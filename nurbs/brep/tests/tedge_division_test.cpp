// Division of tedges with and without their twins, and the tolerance of a
// face from the gaps between its tedges.

#include "nurbs/brep/tedge_division.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace nurbs_test;

class TedgeDivisionTest : public KernelTest {};

std::array<double, 2> domainOf(nu_ob* ob)
{
  std::array<double, 2> d{9, 9};
  EXPECT_EQ(nu_domain(ob, d.data()), 0);
  return d;
}

Vec3 tedgePoint(nu_tedge* te, double t)
{
  double P[4] = {};
  EXPECT_GE(nu_eval1_0(t, O(te), P), 0);
  return {P[0], P[1], P[2]};
}

// The surface point of the tedge's pedge at t.
Vec3 pedgePoint(nu_tedge* te, double t)
{
  double uv[3] = {};
  EXPECT_GE(nu_eval1_0(t, te->pedge, uv), 0);
  return pointOn(nu_face_of_te(te)->srf, uv[0], uv[1]);
}

void expectNear(const Vec3& a, const Vec3& b, const char* what)
{
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-9) << what << " " << k;
}

// Edge and pedge of every tedge of the face agree at both ends.
void expectConsistent(nu_face* face)
{
  for (nu_tedge* te : tedgesOf(face)) {
    auto d = domainOf(te->pedge);
    expectNear(tedgePoint(te, d[0]), pedgePoint(te, d[0]), "start");
    expectNear(tedgePoint(te, d[1]), pedgePoint(te, d[1]), "end");
  }
}

std::size_t ringSize(nu_tedge* te) { return nu_ring::members(te).size(); }

nu_tedge* sharedEdge(nu_shell* s)
{
  for (nu_tedge* te : tedgesOf(s))
    if (te->twin && te->edge) return te;
  return nullptr;
}

// The shared edge of the two-face shell moved to its reversed side: a
// tedge with revedge 1 holding its edge. Returns that tedge.
nu_tedge* reversedHolder(nu_shell* s)
{
  nu_tedge* a = sharedEdge(s);
  a->twin->edge = a->edge;
  a->edge = nullptr;
  return a->twin;
}

TEST_F(TedgeDivisionTest, DividesTheTedgeAndItsTwinFromEitherSide)
{
  // The shared edge runs over [0, 1]; its holder has revedge 0, the twin
  // revedge 1 (pedge over [-1, 0]).
  for (bool fromHolder : {true, false}) {
    nu_shell* shell = twoFaceShell();
    nu_tedge* a = sharedEdge(shell);
    ASSERT_NE(a, nullptr);
    nu_tedge* b = a->twin;
    const Vec3 split = tedgePoint(a, 0.3);
    int status = 9;
    EXPECT_EQ(nu_te_divide(fromHolder ? a : b, 0.3, &status), 1) << fromHolder;
    EXPECT_EQ(status, 0);
    // Holder side: the new tedge before it takes the edge's first part.
    nu_tedge* a0 = a->prev;
    nu_tedge* b1 = b->next;  // reversed side: the new tedge follows
    EXPECT_EQ(ringSize(a), 5u);
    EXPECT_EQ(ringSize(b), 5u);
    EXPECT_EQ(a0->twin, b1);
    EXPECT_EQ(b1->twin, a0);
    EXPECT_EQ(a->twin, b);
    ASSERT_NE(a->edge, nullptr);
    ASSERT_NE(a0->edge, nullptr);
    EXPECT_EQ(b->edge, nullptr);
    EXPECT_EQ(b1->edge, nullptr);
    EXPECT_EQ(b1->revedge, 1);
    auto e = domainOf(a->edge), f = domainOf(a0->edge);
    EXPECT_NEAR(f[0], 0, 1e-12);
    EXPECT_NEAR(f[1], 0.3, 1e-12);
    EXPECT_NEAR(e[0], 0.3, 1e-12);
    EXPECT_NEAR(e[1], 1, 1e-12);
    const std::array<double, 2> expected[4] = {{0.3, 1}, {0, 0.3}, {-1, -0.3}, {-0.3, 0}};
    nu_tedge* sides[4] = {a, a0, b, b1};
    for (int k = 0; k < 4; ++k) {
      auto d = domainOf(sides[k]->pedge);
      EXPECT_NEAR(d[0], expected[k][0], 1e-12) << k;
      EXPECT_NEAR(d[1], expected[k][1], 1e-12) << k;
      EXPECT_EQ(sides[k]->gcon, -1);
    }
    expectNear(tedgePoint(a0, 0.3), split, "junction");
    expectNear(tedgePoint(b1, -0.3), split, "twin junction");
    for (nu_face* face : nu_ring::members(shell->face)) expectConsistent(face);
    EXPECT_EQ(nu_check(O(shell)), 0);
    dropObject(shell);
  }
}

TEST_F(TedgeDivisionTest, NothingChangesAtTheEndsOfTheEdgeOrWithoutAnEdge)
{
  nu_shell* shell = twoFaceShell();
  nu_tedge* a = sharedEdge(shell);
  for (double t : {0.0, 1.0, 1e-15, -0.5, 1.5}) {
    int status = 9;
    EXPECT_EQ(nu_te_divide(a, t, &status), 0) << t;
    EXPECT_EQ(status, 0) << t;
    EXPECT_EQ(ringSize(a), 4u);
    EXPECT_EQ(ringSize(a->twin), 4u);
    auto e = domainOf(a->edge);
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(e[1], 1);
  }
  int status = 9;
  EXPECT_EQ(nu_te_divide(nullptr, 0.5, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nu_te_div_cof(0.5, nullptr, &status), 0);
  // Alone, the twin without an edge of its own is not divided.
  EXPECT_EQ(nu_te_div_cof(0.5, a->twin, &status), 0);
  EXPECT_EQ(ringSize(a), 4u);
  EXPECT_EQ(nu_check(O(shell)), 0);
  dropObject(shell);
}

TEST_F(TedgeDivisionTest, DividingOneTedgeKeepsItsFieldsAndLeavesTheTwin)
{
  nu_shell* shell = twoFaceShell();
  nu_tedge* a = sharedEdge(shell);
  nu_tedge* b = a->twin;
  a->e_tol = 1e-6;
  a->gcon = 1;
  int status = 9;
  ASSERT_EQ(nu_te_div_cof(0.25, a, &status), 1);
  EXPECT_EQ(status, 0);
  nu_tedge* a0 = a->prev;
  EXPECT_EQ(a0->twin, nullptr);
  EXPECT_EQ(a->twin, b);
  EXPECT_EQ(ringSize(b), 4u);
  EXPECT_EQ(a0->gcon, 1);
  EXPECT_EQ(a0->e_tol, 1e-6);
  EXPECT_EQ(a0->owner, a->owner);
  auto f = domainOf(a0->pedge), e = domainOf(a->pedge);
  EXPECT_NEAR(f[1], 0.25, 1e-12);
  EXPECT_NEAR(e[0], 0.25, 1e-12);
  expectConsistent(nu_face_of_te(a));
  dropObject(shell);

  // A reversed tedge holding its edge: the new tedge follows it, with the
  // edge's first part and the pedge's part over the negated range.
  shell = twoFaceShell();
  b = reversedHolder(shell);
  ASSERT_EQ(nu_te_div_cof(0.25, b, &status), 1);
  nu_tedge* b1 = b->next;
  auto edgeF = domainOf(b1->edge), pedgeF = domainOf(b1->pedge), pedgeB = domainOf(b->pedge);
  EXPECT_NEAR(edgeF[0], 0, 1e-12);
  EXPECT_NEAR(edgeF[1], 0.25, 1e-12);
  EXPECT_NEAR(pedgeF[0], -0.25, 1e-12);
  EXPECT_NEAR(pedgeF[1], 0, 1e-12);
  EXPECT_NEAR(pedgeB[0], -1, 1e-12);
  EXPECT_NEAR(pedgeB[1], -0.25, 1e-12);
  expectConsistent(nu_face_of_te(b));
  dropObject(shell);
}

TEST_F(TedgeDivisionTest, TheJunctionSnapsOntoTheSurfaceOnlyWithAPedgeTolerance)
{
  // The outer tedge from (0, 0) to (4, 0) gets a pedge that drifts off
  // the edge towards (4, 0.002); the edge point at t = 0.5 is (2, 0). A
  // surface typed as a plane is solved directly, an untyped one by Newton.
  const struct {
    double peTol;
    int stype;
  } cases[] = {{0.0, 0}, {0.01, 0}, {0.01, NU_PLANE}};
  for (const auto& c : cases) {
    const double peTol = c.peTol;
    nu_face* face = faceWithHole();
    face->srf->stype = c.stype;
    nu_tedge* te = face->ob->te0;
    const double p[2] = {0, 0}, q[2] = {4, 0.002};
    nu_delete(&te->pedge);
    te->pedge = O(nu_crv_line_t2pt(0, 1, p, q, 2));
    te->pe_tol = peTol;
    int status = 9;
    ASSERT_EQ(nu_te_div_cof(0.5, te, &status), 1);
    EXPECT_EQ(status, 0);
    double end[3] = {}, start[3] = {};
    ASSERT_GE(nu_evalb1_0(0.5, te->prev->pedge, end), 0);
    ASSERT_GE(nu_eval1_0(0.5, te->pedge, start), 0);
    const double v = peTol > 0 ? 0 : 0.001;
    EXPECT_NEAR(end[0], 2, 1e-12);
    EXPECT_NEAR(end[1], v, 1e-12) << peTol << " " << c.stype;
    EXPECT_NEAR(start[0], 2, 1e-12);
    EXPECT_NEAR(start[1], v, 1e-12) << peTol;
    dropObject(face);
  }
}

TEST_F(TedgeDivisionTest, TheDivideSlotSplitsAtTheTedgeParameter)
{
  nu_shell* shell = twoFaceShell();
  nu_tedge* b = reversedHolder(shell);
  // The reversed tedge runs over [-1, 0]; tedge parameter -0.75 is edge
  // parameter 0.75.
  nu_ob* made = nu_divide1(O(b), -0.75);
  ASSERT_EQ(made, O(b->next));
  auto e = domainOf(b->edge);
  EXPECT_NEAR(e[0], 0.75, 1e-12);
  auto d = domainOf(made);
  EXPECT_NEAR(d[0], -0.75, 1e-12);
  EXPECT_NEAR(d[1], 0, 1e-12);
  dropObject(shell);

  nu_face* face = faceWithHole();
  nu_tedge* te = face->ob->te0;
  made = nu_divide1(O(te), 0.25);
  ASSERT_EQ(made, O(te->prev));
  d = domainOf(made);
  EXPECT_NEAR(d[1], 0.25, 1e-12);
  expectConsistent(face);
  dropObject(face);
}

// Replaces the tedge's edge (a line over [0, 1]) by one whose end is moved
// by d along axis.
void moveEdgeEnd(nu_tedge* te, int axis, double d)
{
  double P[4] = {}, Q[4] = {};
  ASSERT_GE(nu_eval1_0(0, O(te), P), 0);
  ASSERT_GE(nu_eval1_0(1, O(te), Q), 0);
  Q[axis] += d;
  nu_delete(&te->edge);
  te->edge = O(nu_crv_line_t2pt(0, 1, P, Q, 3));
}

TEST_F(TedgeDivisionTest, FaceToleranceIsTwiceTheLargestGap)
{
  EXPECT_EQ(nu_face_calc_tolerance(nullptr, 0.001), 0.001);
  nu_face* face = faceWithHole();
  EXPECT_EQ(nu_face_calc_tolerance(face, 0.001), 0.001);  // every loop closes
  // The hole's first edge ends 0.003 short of the next tedge's start.
  moveEdgeEnd(face->ob->next->te0, 0, 0.003);
  EXPECT_NEAR(nu_face_calc_tolerance(face, 0.001), 0.006, 1e-12);
  EXPECT_NEAR(nu_face_calc_tolerance(face, 0.01), 0.01, 1e-15);
  // The gap back from the last tedge to the first counts as well.
  moveEdgeEnd(face->ob->te0->prev, 1, 0.004);
  EXPECT_NEAR(nu_face_calc_tolerance(face, 0.001), 0.008, 1e-12);
  dropObject(face);
}

}  // namespace
