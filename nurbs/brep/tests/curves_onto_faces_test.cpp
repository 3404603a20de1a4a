// Curves onto faces and shells as tedge lists: the inside pieces of
// curves given by their pcurve, their 3-D curve or both, pieces that
// start on the boundary, a curve along a side of the domain, and a curve
// across the two faces of a shell joined back into one curve.

#include "nurbs/brep/curves_onto_faces.h"
#include "nurbs/brep/crossing_records.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

// Runs on the kernel test fixture; the tests below build their own faces and curves and free what
// the calls return.
class CurvesOntoFacesTest : public KernelTest {};

// The largest gap between the new tedge's edge and the surface at its
// pedge, both at the same parameter.
double edgeGap(nu_tedge* te, nu_surface* srf)
{
  double d[2];
  EXPECT_EQ(nu_domain(te->pedge, d), 0);
  double worst = 0;
  // Seventeen samples, both ends included. The edge is evaluated at the pedge's own parameter, so
  // an edge with the right shape but a different parametrization still shows a gap.
  for (int i = 0; i <= 16; ++i) {
    const double t = d[0] + (d[1] - d[0]) * i / 16.0;
    double uv[4] = {}, E[4] = {};
    nu_eval1_0(t, te->pedge, uv);
    nu_eval1_0(t, te->edge, E);
    const Vec3 S = pointOn(srf, uv[0], uv[1]);
    worst = std::max(worst, pointDistance(S.data(), E, 3));
  }
  return worst;
}

// The (u, v) point at one end of the tedge's pedge: end indexes the domain pair, 0 for the start
// and 1 for the end.
std::array<double, 2> pedgeEnd(nu_tedge* te, int end)
{
  double d[2], uv[4] = {};
  nu_domain(te->pedge, d);
  nu_eval1_0(d[end], te->pedge, uv);
  return {uv[0], uv[1]};
}

struct Piece {
  std::array<double, 2> start, end;
  // Indices count in the order of tedgesOf(face), outer boundary first; -1 means that end of the
  // piece lies inside the face.
  int te_start, te_end;  // index of the boundary tedge met, -1 none
};

TEST_F(CurvesOntoFacesTest, InsidePiecesOfCurvesGivenEveryWay)
{
  // p and q are the ends of a straight line in (u, v), and want lists the inside pieces in the
  // line's direction. An empty want means the line never enters the face.
  struct Row {
    const char* name;
    std::array<double, 2> p, q;
    std::vector<Piece> want;
  };
  // The face is the square [0, 4]^2 with the hole [1, 2]^2; its tedges in
  // order: bottom, right, top, left, then the hole's four.
  const Row rows[] = {
      {"inside", {2.5, 0.5}, {3.5, 3}, {{{2.5, 0.5}, {3.5, 3}, -1, -1}}},
      {"entering and leaving", {-1, 3}, {5, 3}, {{{0, 3}, {4, 3}, 3, 1}}},
      {"starting on the boundary", {0, 3}, {2, 3}, {{{0, 3}, {2, 3}, 3, -1}}},
      {"across the hole", {0.5, 1.5}, {3, 1.5}, {{{0.5, 1.5}, {1, 1.5}, -1, 4}, {{2, 1.5}, {3, 1.5}, 6, -1}}},
      {"outside", {5, 1}, {6, 3}, {}},
  };
  // The same pieces are expected whichever form of the curve is handed over, so each row runs
  // three times.
  enum Given { PCURVE, CURVE3, BOTH };
  for (Given given : {PCURVE, CURVE3, BOTH})
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + " given " + (given == PCURVE ? "pcurve" : given == CURVE3 ? "3-D" : "both"));
      nu_face* face = faceWithHole();
      const std::vector<nu_tedge*> tes = tedgesOf(face);
      nu_curve* pcrv = nu_crv_line_t2pt(0, 1, row.p.data(), row.q.data(), 2);
      // The face lies in z = 0 with x = u and y = v, so the same numbers give the 3-D line. Both
      // lines run on [0, 1] and agree at every parameter, which matters when both are passed.
      const double P[3] = {row.p[0], row.p[1], 0}, Q[3] = {row.q[0], row.q[1], 0};
      nu_curve* crv = nu_crv_line_t2pt(0, 1, P, Q, 3);
      int status = 0;
      nu_tedl* ring = nu_pcrv_or_crv_to_tedls(face, given == CURVE3 ? nullptr : pcrv, given == PCURVE ? nullptr : crv,
                                              1e-3, 0, &status);
      EXPECT_EQ(status, 0);
      const std::vector<nu_tedl*> got = nu_ring::members(ring);
      // Must stop the test on a mismatch, since the loop indexes row.want by k. In the row across
      // the hole, the line from u = 0.5 to 3 loses the stretch from 1 to 2, leaving [0.5, 1],
      // which ends on tedge 4, and [2, 3], which starts on tedge 6.
      ASSERT_EQ(got.size(), row.want.size());
      for (std::size_t k = 0; k < got.size(); ++k) {
        const Piece& w = row.want[k];
        nu_tedge* te = got[k]->tedge;
        const std::array<double, 2> s = pedgeEnd(te, 0), e = pedgeEnd(te, 1);
        EXPECT_LT(pointDistance(s.data(), w.start.data(), 2), 1e-6) << k;
        EXPECT_LT(pointDistance(e.data(), w.end.data(), 2), 1e-6) << k;
        EXPECT_LT(edgeGap(te, face->srf), 1e-3) << k;
        // Compared by pointer: the record must name the face's own boundary tedge, not a copy, and
        // null where the piece starts inside the face.
        EXPECT_EQ(got[k]->te_start, w.te_start < 0 ? nullptr : tes[std::size_t(w.te_start)]) << k;
        EXPECT_EQ(got[k]->te_end, w.te_end < 0 ? nullptr : tes[std::size_t(w.te_end)]) << k;
        // A new tedge is not yet joined to anything: its edge runs the same way as its pedge and
        // it has no twin.
        EXPECT_EQ(te->revedge, 0);
        EXPECT_EQ(te->twin, nullptr);
        EXPECT_EQ(got[k]->kind_start, 1);
      }
      nu_db_tedl(&ring);
      nu_db_crv(&pcrv);
      nu_db_crv(&crv);
      dropObject(face);
    }
}

TEST_F(CurvesOntoFacesTest, ACurveStartingOnTheBoundaryHasNoZeroLengthPiece)
{
  nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  const double p[2] = {0, 2}, q[2] = {3, 2};
  nu_curve* pcrv = nu_crv_line_t2pt(0, 1, p, q, 2);
  // Asks for the break records directly, since the tedge list alone would not show how the start
  // was recorded. The start and the crossing with the left side share the point (0, 2); keeping
  // both would give three records and an empty piece between two of them.
  nu_2cvxbnd* list = nu_2crv_x_bnd(face, pcrv, nullptr, 1e-3);
  const std::vector<nu_2cvxbnd*> recs = nu_ring::members(list);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0]->from, -2);  // the crossing takes the start's role
  EXPECT_EQ(recs[0]->to, 1);
  EXPECT_NE(recs[0]->te, nullptr);
  EXPECT_EQ(recs[1]->te, nullptr);  // the curve's end record
  // Neighbouring records agree on the piece between them: this from equals the first record's to.
  EXPECT_EQ(recs[1]->from, 1);
  EXPECT_EQ(recs[1]->to, 3);
  nu_db_2cvxbnd(&list);
  // Raised to 3-D at z = 0, the piece is its own edge.
  int status = 0;
  nu_tedl* ring = nu_pcrv_to_2Dtedls(face, pcrv, 1e-3, &status);
  ASSERT_EQ(nu_ring::members(ring).size(), 1u);
  double E[4] = {};
  // The line goes from u = 0 to u = 3, so its middle parameter gives x = 1.5.
  nu_eval1_0(0.5, ring->tedge->edge, E);
  EXPECT_NEAR(E[0], 1.5, 1e-9);
  EXPECT_NEAR(E[2], 0.0, 1e-12);
  nu_db_tedl(&ring);
  nu_db_crv(&pcrv);
  dropObject(face);
}

TEST_F(CurvesOntoFacesTest, SplinesProjectedOneByOneGiveOnePiecePerSpline)
{
  nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  // Two splines meeting at x = 2, both reaching past the square.
  nu_curve* crv = polylineCurve({{-1, 3, 0}, {2, 3, 0}, {5, 3, 0}}, 3, false);
  // Starts at -1 so that the check for 0 proves the call wrote it.
  int status = -1;
  nu_tedl* ring = nu_tedls_from_splines_of_crv(face, crv, 1e-3, 0, &status);
  EXPECT_EQ(status, 0);
  const std::vector<nu_tedl*> recs = nu_ring::members(ring);
  ASSERT_EQ(recs.size(), 2u);
  // The first spline, x from -1 to 2, is cut to [0, 2] and the second, 2 to 5, to [2, 4]. The
  // pieces stay separate at u = 2 although no boundary is crossed there.
  const double want[2][2] = {{0, 2}, {2, 4}};
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_NEAR(pedgeEnd(recs[k]->tedge, 0)[0], want[k][0], 1e-6);
    EXPECT_NEAR(pedgeEnd(recs[k]->tedge, 1)[0], want[k][1], 1e-6);
    EXPECT_LT(edgeGap(recs[k]->tedge, face->srf), 1e-3);
  }
  nu_db_tedl(&ring);
  nu_db_crv(&crv);
  dropObject(face);
}

TEST_F(CurvesOntoFacesTest, APcurveAlongADomainSideGivesNoTedge)
{
  nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  const double p[2] = {0, 1}, q[2] = {0, 3};
  nu_curve* pcrv = nu_crv_line_t2pt(0, 1, p, q, 2);
  int status = 0;
  // The line lies on the side u = 0. A null list with status 0 means there was nothing to make;
  // callers need the status to tell it from a refusal.
  EXPECT_EQ(nu_pcrv_or_crv_to_tedls(face, pcrv, nullptr, 1e-3, 0, &status), nullptr);
  EXPECT_EQ(status, 0);
  // With neither curve given the result is null as well, but the status is 1.
  EXPECT_EQ(nu_pcrv_or_crv_to_tedls(face, nullptr, nullptr, 1e-3, 0, &status), nullptr);
  EXPECT_EQ(status, 1);
  nu_db_crv(&pcrv);
  dropObject(face);
}

TEST_F(CurvesOntoFacesTest, ACurveAcrossTwoFacesOfAShellBecomesOneCurve)
{
  nu_shell* shell = twoFaceShell();  // [0, 1] x [0, 1] and [1, 2] x [0, 1] at z = 0
  const double P[3] = {0.25, 0.5, 0}, Q[3] = {1.75, 0.5, 0};
  nu_curve* crv = nu_crv_line_t2pt(0, 1, P, Q, 3);
  nu_tedl* ring = nullptr;
  EXPECT_EQ(nu_tedls_on_sh(crv, shell, 1e-3, &ring), 0);
  const std::vector<nu_tedl*> recs = nu_ring::members(ring);
  ASSERT_EQ(recs.size(), 2u);
  const std::vector<nu_face*> faces = nu_ring::members(shell->face);
  // The pieces come in the order of the shell's faces. The second one starts at x = 1, the side
  // the two faces share.
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_LT(edgeGap(recs[k]->tedge, faces[k]->srf), 1e-3);
    double d[2], E[4] = {};
    ASSERT_EQ(nu_domain(recs[k]->tedge->edge, d), 0);
    nu_eval1_0(d[0], recs[k]->tedge->edge, E);
    EXPECT_NEAR(E[0], k == 0 ? 0.25 : 1.0, 1e-6);
  }
  nu_db_tedl(&ring);
  nu_crvs_list* list = nullptr;
  EXPECT_EQ(nu_crv_on_sh(crv, shell, 1e-3, &list), 0);
  ASSERT_NE(list, nullptr);
  // One curve, not one per face: the two pieces are joined where they meet at x = 1.
  ASSERT_EQ(list->n, 1);
  nu_curve* joined = list->crvs0->crv;
  double d[2], S[4] = {}, E[4] = {};
  ASSERT_EQ(nu_domain(O(joined), d), 0);
  nu_eval1_0(d[0], O(joined), S);
  nu_evalb1_0(d[1], O(joined), E);
  // The joined curve keeps the direction of the original, from P to Q.
  EXPECT_LT(pointDistance(S, P, 3), 1e-6);
  EXPECT_LT(pointDistance(E, Q, 3), 1e-6);
  // A list already given is left alone.
  EXPECT_EQ(nu_crv_on_sh(crv, shell, 1e-3, &list), -1);
  // The refused call leaves the list with the test, which still has to free it.
  nu_db_crvl(&list);
  nu_db_crv(&crv);
  dropObject(shell);
}

TEST_F(CurvesOntoFacesTest, APcurveAlongBoundaryTedgesMapsToTheirRun)
{
  // The square [0, 4]^2: tedges bottom, right, top, left, each on [0, 1].
  nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  // The shell takes over the face, so only the shell is dropped at the end.
  nu_shell* shell = nu_bld_sh(nullptr, nullptr, nullptr, 0, face);
  const std::vector<nu_tedge*> tes = tedgesOf(face);
  struct Row {
    const char* name;
    std::vector<Vec3> points;
    // start and end are indices into tes, and count is the number of tedges in the run, both ends
    // included.
    int count, dir, start, end;
    // Parameters on the start and end tedges, in the pcurve's order. (1, 0) is a quarter along the
    // bottom, giving 0.25; the top runs from u = 4 back to 0, so (2, 4) gives 0.5. Tracing
    // backwards swaps the two and makes dir -1.
    double t0, t1;
  };
  const Row rows[] = {
      {"three tedges in order", {{1, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 4, 0}}, 3, 1, 0, 2, 0.25, 0.5},
      {"traced backwards", {{2, 4, 0}, {4, 4, 0}, {4, 0, 0}, {1, 0, 0}}, 3, -1, 2, 0, 0.5, 0.25},
      {"starting at a vertex", {{4, 0, 0}, {4, 4, 0}, {2, 4, 0}}, 2, 1, 1, 2, 0.0, 0.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nu_curve* pcrv = polylineCurve(row.points, 2, false);
    nu_face* found = nullptr;
    nu_tedge *ts = nullptr, *te = nullptr;
    int count = 0, dir = 0;
    double t0 = -1, t1 = -1;
    // A start at the vertex (4, 0) is placed at parameter 0 of the right tedge, not at the end of
    // the bottom one, so that run counts two tedges instead of three.
    ASSERT_EQ(nu_map_uv_crv_to_sh_bnd(face, pcrv, shell, &found, &count, &ts, &te, &t0, &t1, &dir), 1);
    EXPECT_EQ(found, face);
    EXPECT_EQ(count, row.count);
    EXPECT_EQ(dir, row.dir);
    EXPECT_EQ(ts, tes[std::size_t(row.start)]);
    EXPECT_EQ(te, tes[std::size_t(row.end)]);
    EXPECT_NEAR(t0, row.t0, 1e-9);
    EXPECT_NEAR(t1, row.t1, 1e-9);
    nu_db_crv(&pcrv);
  }
  // A pcurve across the face follows no boundary.
  nu_curve* across = polylineCurve({{1, 1, 0}, {3, 3, 0}}, 2, false);
  // Both outputs start with values a failed match must overwrite: count goes to 0 and found to
  // null. The remaining outputs are passed as null, which the call accepts.
  int count = -1;
  nu_face* found = face;
  EXPECT_EQ(nu_map_uv_crv_to_sh_bnd(face, across, shell, &found, &count, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(count, 0);
  nu_db_crv(&across);
  dropObject(shell);
}

}  // namespace
