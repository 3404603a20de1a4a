// A 3-D curve drawn on a face: chains of new tedges along its inside
// pieces, and the face split along it.

#include "nurbs/brep/face_chain_insertion.h"
#include "nurbs/brep/crossing_records.h"
#include "nurbs/brep/curve_on_face.h"
#include "nurbs/brep/tests/face_cut_checks.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace nurbs_test;

class CurveOnFaceTest : public KernelTest {};

const std::vector<UV> kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
constexpr double kTol = 1e-6;

// The square [0, 4]^2 of the plane z = 0 (u, v = x, y) on a surface that
// reaches beyond it, so that pieces of a curve outside the face have
// points of the surface under them.
nu_face* squareFace() { return faceOn(planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -2, 6, -2, 6), kSquare); }

nu_curve* line3(Vec3 a, Vec3 b) { return nu_crv_line_t2pt(0, 1, a.data(), b.data(), 3); }

// The arc of radius r about (cx, cy) in the plane z = 0 from angle a0 to
// a1, counter-clockwise seen from +z.
nu_curve* arc3(double cx, double cy, double r, double a0, double a1)
{
  const double centre[3] = {cx, cy, 0}, N[3] = {0, 0, 1}, X[3] = {cx + 1, cy, 0};
  return nu_crv_carc_ang(centre, N, r, X, a0, a1, 3);
}

// True when some tedge of the face starts or ends at uv.
bool isVertex(nu_face* face, UV uv)
{
  for (nu_tedge* te : tedgesOf(face))
    for (int end : {0, 1}) {
      double p[2];
      if (nu__pedge_end(te->pedge, end, p) && std::hypot(p[0] - uv[0], p[1] - uv[1]) < 1e-9) return true;
    }
  return false;
}

TEST_F(CurveOnFaceTest, ACurveCrossingEdgeToEdgeSplitsTheFace)
{
  struct Row {
    const char* name;
    std::function<nu_curve*()> make;
    std::vector<UV> crossings;
    std::vector<std::pair<UV, int>> probes;
  };
  const double y = 1 + 2.0 / 3;
  const std::vector<Row> rows = {
      {"straight", [] { return line3({-1, 2, 0}, {5, 2, 0}); }, {{0, 2}, {4, 2}},
       {{{1, 3}, 0}, {{3, 3.9}, 0}, {{1, 1}, 1}, {{3.9, 0.1}, 1}}},
      {"arc", [] { return arc3(0, 0, 3, -0.3, M_PI / 2 + 0.3); }, {{3, 0}, {0, 3}},
       {{{0.5, 0.5}, 0}, {{2, 2}, 0}, {{3.5, 3.5}, 1}, {{0.5, 3.9}, 1}, {{3.9, 0.5}, 1}}},
      {"kinked", [] { return polylineCurve({{-1, 1, 0}, {2, 3, 0}, {5, 1, 0}}, 3, false); }, {{0, y}, {4, y}},
       {{{2, 3.5}, 0}, {{0.2, 3.9}, 0}, {{2, 2}, 1}, {{0.2, 0.2}, 1}}},
  };
  for (const Row& row : rows) {
    nu_face* face = squareFace();
    nu_curve* curve = row.make();
    nu_curve* reference = nu_crv_copy(curve, nullptr);
    int status = 0;
    EXPECT_EQ(nu_f_spl_jn_bnds(face, curve, kTol, kTol, &status), 1) << row.name;
    EXPECT_EQ(status, 0) << row.name;
    const std::vector<nu_face*> faces = nu_ring::members(face);
    ASSERT_EQ(faces.size(), 2u) << row.name;
    // The fitted pedges of curved cuts follow their edges in shape only.
    expectSoundFaces(face, -10 * kTol);
    expectPartition(face, row.probes, row.name);
    // Both boundary tedges were divided where the curve crosses them.
    for (nu_face* f : faces)
      for (const UV& x : row.crossings) EXPECT_TRUE(isVertex(f, x)) << row.name << ": (" << x[0] << ", " << x[1] << ")";
    // The cut's tedges lie on the curve.
    int cut = 0;
    for (nu_face* f : faces)
      for (nu_tedge* te : tedgesOf(f)) {
        if (!te->twin || nu_face_of_te(te->twin) == f) continue;
        ++cut;
        nu_ob* edge = nu_edge_of_te(te);
        double d[2];
        ASSERT_EQ(nu_domain(edge, d), 0);
        for (int i = 0; i <= 8; ++i) {
          double P[4] = {};
          ASSERT_GE(nu_eval1_0(d[0] + (d[1] - d[0]) * i / 8, edge, P), 0);
          EXPECT_LT(distanceToCurve(O(reference), P), 10 * kTol) << row.name;
        }
      }
    EXPECT_GT(cut, 0) << row.name;
    nu_db_crv(&reference);
    nu_db_crv(&curve);
    nu_db_face_l(face);
  }
}

// The left side's 3-D edge lies 1e-5 off its pedge's image (within its
// e_tol): the curve meets the edge there, away from the pedge by more than
// the vertex tolerance, yet the cut must end on that side.
TEST_F(CurveOnFaceTest, ACrossingOffTheExactBoundaryStillEndsOnIt)
{
  nu_face* face = squareFace();
  nu_tedge* left = face->ob->te0->prev;
  const double off = 1e-5, P[3] = {off, 4, 0}, Q[3] = {off, 0, 0};
  nu_delete(&left->edge);
  left->edge = O(nu_crv_line_t2pt(0, 1, P, Q, 3));
  left->e_tol = 10 * off;
  nu_curve* curve = line3({-1, 2, 0}, {5, 2, 0});
  int status = 0;
  EXPECT_EQ(nu_f_spl_jn_bnds(face, curve, kTol, kTol, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nu_ring::members(face).size(), 2u);
  expectSoundFaces(face, -10 * off);
  expectPartition(face, {{{1, 3}, 0}, {{0.01, 3}, 0}, {{1, 1}, 1}, {{0.01, 1}, 1}}, "off the boundary");
  nu_db_crv(&curve);
  nu_db_face_l(face);
}

TEST_F(CurveOnFaceTest, ACurveInsideTheFaceBecomesASlotOrANewFace)
{
  struct Row {
    const char* name;
    std::function<nu_curve*()> make;
    int result, faces, boundariesOfFirst;
    std::vector<std::pair<UV, int>> probes;
  };
  const std::vector<Row> rows = {
      {"open", [] { return line3({1, 1, 0}, {3, 3, 0}); }, 0, 1, 2, {{{1, 3}, 0}, {{3, 1}, 0}}},
      {"closed, counter-clockwise", [] { return arc3(2, 2, 1, 0, 2 * M_PI); }, 1, 2, 2,
       {{{2, 2}, 1}, {{0.3, 0.3}, 0}, {{3.5, 3.9}, 0}}},
      {"closed, clockwise",
       [] {
         const double c[3] = {2, 2, 0}, N[3] = {0, 0, 1};
         int st = 0;
         return nu_crv_bs(nu_bs_cir_CrN(c, 1, N, 3, &st));
       },
       1, 2, 2, {{{2, 2}, 1}, {{0.3, 0.3}, 0}}},
      {"along an edge", [] { return line3({1, 0, 0}, {3, 0, 0}); }, -1, 1, 1, {{{2, 2}, 0}}},
  };
  for (const Row& row : rows) {
    nu_face* face = squareFace();
    nu_curve* curve = row.make();
    int status = 0;
    EXPECT_EQ(nu_f_spl_jn_bnds(face, curve, kTol, kTol, &status), row.result) << row.name;
    EXPECT_EQ(status, 0) << row.name;
    EXPECT_EQ(nu_ring::members(face).size(), std::size_t(row.faces)) << row.name;
    EXPECT_EQ(nu_ring::members(face->ob).size(), std::size_t(row.boundariesOfFirst)) << row.name;
    expectSoundFaces(face, kTol);
    expectPartition(face, row.probes, row.name);
    nu_db_crv(&curve);
    nu_db_face_l(face);
  }
}

// The list keeps a chain for the inside piece only, running in the
// curve's direction from one crossing to the other.
// Half circles round the cylinder at mid height, one leaving the seam
// and one arriving there: a slot hung from the seam side the curve runs
// on (u = 0 leaving, u = 4 arriving), the seam divided on both sides.
TEST_F(CurveOnFaceTest, ACurveFromTheSeamHangsASlotOnItsSide)
{
  struct Row {
    double a0, a1, seamU, freeU;
  };
  for (const Row& row : {Row{0, M_PI, 0, 2}, Row{M_PI, 2 * M_PI, 4, 2}}) {
    nu_face* face = cylinderFace();
    nu_curve* curve = arc3(0, 0, 1, row.a0, row.a1);
    const double lift[3] = {0, 0, 1};
    nu_translate(O(curve), lift);
    int status = 0;
    EXPECT_EQ(nu_f_spl_jn_bnds(face, curve, kTol, kTol, &status), 0) << row.seamU;
    EXPECT_EQ(status, 0);
    ASSERT_EQ(nu_ring::members(face).size(), 1u);
    EXPECT_EQ(nu_ring::members(face->ob).size(), 1u);
    expectSoundFaces(face, -10 * kTol);
    int slot = 0;
    for (nu_tedge* te : tedgesOf(face)) {
      if (te->gcon != -2) continue;
      ++slot;
      double s[2], e[2];
      ASSERT_TRUE(nu__pedge_end(te->pedge, 0, s));
      ASSERT_TRUE(nu__pedge_end(te->pedge, 1, e));
      // One end at the seam side, the other at the free end.
      const bool out = std::fabs(s[0] - row.seamU) < 1e-6;
      EXPECT_NEAR(out ? s[0] : e[0], row.seamU, 1e-6);
      EXPECT_NEAR(out ? e[0] : s[0], row.freeU, 1e-6);
      EXPECT_NEAR(s[1], 1, 1e-6);
      EXPECT_NEAR(e[1], 1, 1e-6);
    }
    EXPECT_EQ(slot, 2);
    EXPECT_TRUE(isVertex(face, {0, 1}));
    EXPECT_TRUE(isVertex(face, {4, 1}));
    nu_db_crv(&curve);
    nu_db_face_l(face);
  }
}

// A full circle round the cylinder from the seam back to it cuts the
// face into a lower and an upper band.
TEST_F(CurveOnFaceTest, ACircleRoundTheCylinderCutsItInTwo)
{
  nu_face* face = cylinderFace();
  nu_curve* curve = arc3(0, 0, 1, 0, 2 * M_PI);
  const double lift[3] = {0, 0, 1};
  nu_translate(O(curve), lift);
  int status = 0;
  EXPECT_EQ(nu_f_spl_jn_bnds(face, curve, kTol, kTol, &status), 1);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(nu_ring::members(face).size(), 2u);
  expectSoundFaces(face, -10 * kTol);
  expectPartition(face, {{{1, 1.5}, 0}, {{3, 1.9}, 0}, {{1, 0.5}, 1}, {{3.9, 0.1}, 1}}, "band");
  nu_db_crv(&curve);
  nu_db_face_l(face);
}

TEST_F(CurveOnFaceTest, ChainsFollowTheInsidePiecesOnly)
{
  nu_face* face = squareFace();
  nu_curve* curve = line3({-1, 2, 0}, {5, 2, 0});
  int status = 0;
  nu_cvxbnd* list = nu_crv_on_face(face, curve, kTol, kTol, 1, &status);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(status, 0);
  int chains = 0;
  for (nu_cvxbnd* r : nu_ring::members(list)) {
    if (!r->bnd) continue;
    ++chains;
    EXPECT_EQ(r->piece, 0);
    double s[2], e[2];
    ASSERT_TRUE(nu__pedge_end(r->bnd->te0->pedge, 0, s));
    ASSERT_TRUE(nu__pedge_end(r->bnd->te0->prev->pedge, 1, e));
    EXPECT_NEAR(s[0], 0, 1e-9);
    EXPECT_NEAR(e[0], 4, 1e-9);
    EXPECT_NEAR(s[1], 2, 1e-9);
    EXPECT_NEAR(e[1], 2, 1e-9);
  }
  EXPECT_EQ(chains, 1);
  EXPECT_EQ(tedgesOf(face).size(), 4u);  // nothing is inserted yet
  nu_dbl_cvxbnd(&list);
  nu_db_crv(&curve);
  nu_db_face_l(face);
}

TEST_F(CurveOnFaceTest, FailuresAreReportedByStep)
{
  struct Row {
    const char* name;
    bool withFace;
    std::function<nu_curve*()> make;
    int step;
  };
  const std::vector<Row> rows = {
      {"no face to break the curve on", false, [] { return line3({1, 1, 0}, {3, 3, 0}); }, 1},
      {"a piece off the surface", true, [] { return line3({1, 1, 1}, {3, 3, 1}); }, 3},
  };
  for (const Row& row : rows) {
    errors().clear();
    nu_face* face = row.withFace ? squareFace() : nullptr;
    nu_curve* curve = row.make();
    int status = 0;
    EXPECT_EQ(nu_crv_on_face(face, curve, kTol, kTol, 1, &status), nullptr) << row.name;
    EXPECT_NE(status, 0) << row.name;
    bool reported = false;
    for (const ErrorRecord& e : errors())
      reported |= e.routine == 6189 && e.subcode == row.step && e.category == 904 && e.severity == 2;
    EXPECT_TRUE(reported) << row.name;
    status = 0;
    EXPECT_EQ(nu_f_spl_jn_bnds(face, curve, kTol, kTol, &status), 0) << row.name;
    EXPECT_NE(status, 0) << row.name;
    nu_db_crv(&curve);
    if (face) nu_db_face_l(face);
  }
}

}  // namespace

namespace {

// Step 2: the pull onto the boundary cannot evaluate the boundary tedge it
// would pull to (the bottom side's 3-D edge fails every evaluation, a
// patched class slot; breaking the curve works in (u, v) and never asks
// it). The tedge's report (7449, 1) comes first, then (6189, 2); the
// result is null with the status set and the breaks found are freed.
class CurveOnFacePullTest : public nurbs_test::PatchedClassTest<NU_CURVE_ID> {};

nu_class_record curveSaved{};
nu_ob* unevaluable = nullptr;
int evaluations = 0;
int failOnOneEdge(double t, nu_ob* ob, int side, int n, double** d)
{
  if (ob == unevaluable) {
    ++evaluations;
    return -1;
  }
  return curveSaved.eval1(t, ob, side, n, d);
}

TEST_F(CurveOnFacePullTest, ABoundaryTedgeThatCannotBeEvaluatedFailsThePull)
{
  for (int adjust : {1, 0}) {
    SCOPED_TRACE(adjust);
    nu_face* face = squareFace();
    nu_tedge* bottom = nullptr;
    for (nu_tedge* te : tedgesOf(face))
      if (pedgeEndUV(te, 0)[1] == 0 && pedgeEndUV(te, 1)[1] == 0) bottom = te;
    ASSERT_NE(bottom, nullptr);
    nu_curve* curve = line3({2, -1, 0}, {2, 3, 0});
    curveSaved = saved_;
    unevaluable = bottom->edge;
    evaluations = 0;
    record_->eval1 = failOnOneEdge;
    errors().clear();
    int status = 0;
    nu_cvxbnd* list = nu_crv_on_face(face, curve, kTol, kTol, adjust, &status);
    *record_ = saved_;
    if (adjust) {
      EXPECT_EQ(list, nullptr);
      EXPECT_NE(status, 0);
      EXPECT_EQ(evaluations, 1);
      ASSERT_EQ(errors().size(), 2u);
      EXPECT_EQ(errors()[0].routine, 7449);
      EXPECT_EQ(errors()[0].subcode, 1);
      EXPECT_EQ(errors()[1].routine, 6189);
      EXPECT_EQ(errors()[1].subcode, 2);
    } else {
      // Without the pull the edge is never asked and the chain is built.
      EXPECT_NE(list, nullptr);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(evaluations, 0);
    }
    if (list) nu_dbl_cvxbnd(&list);
    nu_db_crv(&curve);
    nu_db_face_l(face);
  }
}

}  // namespace
