// Splitting planar faces by curves: cuts from boundary to boundary, closed
// curves inside, slots, bridges to a hole, kinks, pieces that fail, and the
// orientation of a closed curve found by splitting a plane with it.

#include "nurbs/brep/curves_onto_faces.h"
#include "nurbs/brep/face_from_boundary_fit.h"
#include "nurbs/brep/face_splitting.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/tedge_lists.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/point_lists.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class FaceSplittingTest : public KernelTest {};

using UV = std::array<double, 2>;

// Every loop of the face closes: each pedge starts where the one before it
// ends, and every tedge names its boundary.
void expectClosedLoops(nu_face* face)
{
  for (nu_boundary* b : nu_ring::members(face->ob)) {
    EXPECT_EQ(b->owner, face);
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      EXPECT_EQ(te->owner, b);
      const UV e = pedgeEndUV(te->prev, 1), s = pedgeEndUV(te, 0);
      EXPECT_NEAR(e[0], s[0], 1e-9);
      EXPECT_NEAR(e[1], s[1], 1e-9);
    }
  }
}

// The square [0, 4]^2 of the plane z = 0 (u = x, v = y) in a shell of its
// own, optionally with the hole [1, 2]^2.
struct SquareShell {
  nu_shell* shell;
  explicit SquareShell(bool hole = false)
  {
    nu_face* f = hole ? faceWithHole() : polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    shell = nu_bld_sh(nullptr, nullptr, nullptr, 0, f);
  }
  ~SquareShell() { dropObject(shell); }
  nu_face* face() const { return shell->face; }
  std::vector<nu_face*> faces() const { return nu_ring::members(shell->face); }
};

// A polyline in the plane z = 0, as a 2-D or 3-D curve.
nu_curve* path(const std::vector<UV>& pts, int dim)
{
  std::vector<Vec3> p;
  for (const UV& q : pts) p.push_back({q[0], q[1], 0});
  return polylineCurve(p, dim, false);
}

// A circle about (cx, cy), counter-clockwise or clockwise.
nu_curve* circle(double cx, double cy, double r, bool ccw, int dim)
{
  const double c[2] = {cx, cy}, X[2] = {cx + r, cy};
  nu_curve* crv = nu_crv_bs(nu_bs_carc_ang_2d(c, r, X, 0, ccw ? 2 * M_PI : -2 * M_PI));
  while (crv->dim < dim) nu_crv_dim_up(crv, 0.0);
  return crv;
}

// PLANE: the pcurve alone, its tedges' edges the pcurve raised to z = 0.
enum Given { PCURVE, BOTH, CURVE3, PLANE };
const char* givenName(Given g)
{
  return g == PCURVE ? "pcurve" : g == BOTH ? "both" : g == CURVE3 ? "3-D" : "pcurve in its plane";
}

// Splits the face by the 2-D curve given one of the ways.
int split(nu_face* face, nu_curve* c2, Given given, int* nfaces, int* nslots, int* status)
{
  if (given == PLANE) return nu_f_2Dsplit(face, c2, 1, 1e-4, nfaces, nslots, status);
  nu_curve* c3 = nu_crv_copy(c2, nullptr);
  nu_crv_dim_up(c3, 0.0);
  const int r = nu_f_split(face, given == PCURVE ? nullptr : c3, given == CURVE3 ? nullptr : c2, 1e-4, 1, nfaces,
                           nslots, status);
  nu_db_crv(&c3);
  return r;
}

// The faces of the shell that hold (u, v) inside.
std::vector<nu_face*> facesHolding(const SquareShell& s, double u, double v)
{
  std::vector<nu_face*> out;
  for (nu_face* f : s.faces())
    if (nu_q_f_uv_act(f, u, v, nullptr) == 1) out.push_back(f);
  return out;
}

int tedgeCount(nu_face* f)
{
  int n = 0;
  for (nu_boundary* b : nu_ring::members(f->ob)) n += int(nu_ring::members(b->te0).size());
  return n;
}

TEST_F(FaceSplittingTest, OneCurveOnASquare)
{
  struct Row {
    const char* name;
    std::vector<UV> pts;
    bool hole;
    int result, nslots;
    UV left, right;  // points to the curve's left (in the passed face) and right (in another face when split)
    int cutTedges;   // tedges of the face to the left
    // Where tedges follow kinks: only a curve cut at its kinks (not one
    // projected spline by spline, nor a plane's pcurve taken whole).
    bool kinks = false;
  };
  const Row rows[] = {
      {"boundary to boundary", {{2, 0}, {2, 4}}, false, 1, 0, {1, 2}, {3, 2}, 4},
      {"kinked: two tedges", {{1.25, 0}, {2, 2}, {2.75, 0}}, false, 1, 0, {2, 3}, {2, 1}, 7, true},
      {"a slight bend: one tedge", {{2, 0}, {2, 2}, {2.1, 4}}, false, 1, 0, {1, 2}, {3, 2}, 4, true},
      {"free end inside: a slot", {{0, 2}, {2, 2}}, false, 0, 1, {1, 2.5}, {1, 1.5}, 7},
      {"free inside: a slot loop", {{1, 1}, {3, 3}}, false, 0, 1, {1, 3}, {3, 1}, 6},
      {"outer to hole: a bridge", {{0, 1.5}, {1, 1.5}}, true, 0, 1, {0.5, 2}, {0.5, 1}, 12},
  };
  for (Given given : {PCURVE, BOTH, CURVE3, PLANE})
    for (const Row& row : rows) {
      if (row.kinks && (given == CURVE3 || given == PLANE)) continue;
      SCOPED_TRACE(std::string(row.name) + " given " + givenName(given));
      SquareShell s(row.hole);
      nu_face* passed = s.face();
      nu_curve* c2 = path(row.pts, 2);
      int nfaces = -1, nslots = -1, status = 0;
      EXPECT_EQ(split(passed, c2, given, &nfaces, &nslots, &status), row.result);
      nu_db_crv(&c2);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(nfaces, row.result);
      EXPECT_EQ(nslots, row.nslots);
      ASSERT_EQ(s.faces().size(), std::size_t(1 + row.result));
      for (nu_face* f : s.faces()) expectClosedLoops(f);
      EXPECT_EQ(facesHolding(s, row.left[0], row.left[1]), std::vector<nu_face*>{passed});
      const std::vector<nu_face*> right = facesHolding(s, row.right[0], row.right[1]);
      ASSERT_EQ(right.size(), 1u);
      EXPECT_EQ(right[0] != passed, row.result == 1);
      EXPECT_EQ(tedgeCount(passed), row.cutTedges);
    }
}

TEST_F(FaceSplittingTest, AClosedCurveInsideSplitsEitherWay)
{
  for (Given given : {PCURVE, BOTH})
    for (bool ccw : {true, false}) {
      SCOPED_TRACE(std::string(givenName(given)) + (ccw ? " counter-clockwise" : " clockwise"));
      SquareShell s;
      nu_face* passed = s.face();
      nu_curve* c2 = circle(2.5, 2, 1, ccw, 2);
      int nfaces = -1, nslots = -1, status = 0;
      EXPECT_EQ(split(passed, c2, given, &nfaces, &nslots, &status), 1);
      nu_db_crv(&c2);
      EXPECT_EQ(nslots, 0);
      ASSERT_EQ(s.faces().size(), 2u);
      for (nu_face* f : s.faces()) expectClosedLoops(f);
      // The passed face keeps the side to the curve's left.
      const std::vector<nu_face*> centre = facesHolding(s, 2.5, 2), corner = facesHolding(s, 0.2, 0.2);
      ASSERT_EQ(centre.size(), 1u);
      ASSERT_EQ(corner.size(), 1u);
      EXPECT_NE(centre[0], corner[0]);
      EXPECT_EQ(centre[0] == passed, ccw);
    }
}

// A periodic closed curve (cubic through points on a circle, unclamped
// ends) splits like any closed curve, given in the plane or in space.
TEST_F(FaceSplittingTest, APeriodicClosedCurveSplitsTheFace)
{
  for (int dim : {2, 3}) {
    SCOPED_TRACE(dim == 2 ? "pcurve" : "3-D");
    SquareShell s;
    nu_face* passed = s.face();
    std::vector<std::vector<double>> pts;
    for (int k = 0; k <= 8; ++k) {
      const double a = 2 * M_PI * k / 8;
      pts.push_back({2.5 + std::cos(a), 2 + std::sin(a), 0});
    }
    nurbs_test::PointList list(3, pts);
    int st = -1;
    nu_curve* c = nu_crv_bs(nu_bsp_cub_intp_cpl(list.get(), 0, &st));
    ASSERT_EQ(nu_get_form_crv(c), 2);
    if (dim == 2) nu_crv_dim_down(c, 2);
    int nfaces = -1, nslots = -1, status = 0;
    EXPECT_EQ(nu_f_split(passed, dim == 3 ? c : nullptr, dim == 2 ? c : nullptr, 1e-4, 1, &nfaces, &nslots, &status), 1);
    EXPECT_EQ(status, 0);
    nu_db_crv(&c);
    ASSERT_EQ(s.faces().size(), 2u);
    for (nu_face* f : s.faces()) expectClosedLoops(f);
    EXPECT_EQ(facesHolding(s, 2.5, 2).size(), 1u);
  }
}

TEST_F(FaceSplittingTest, ASecondBridgeToAHoleSeparatesAFace)
{
  SquareShell s(true);
  nu_face* passed = s.face();
  int nfaces = -1, nslots = -1, status = 0;
  nu_curve* first = path({{-1, 1.5}, {1.5, 1.5}}, 2);
  EXPECT_EQ(split(passed, first, PCURVE, &nfaces, &nslots, &status), 0);
  nu_curve* second = path({{1.5, 1.5}, {5, 1.5}}, 2);
  EXPECT_EQ(split(passed, second, PCURVE, &nfaces, &nslots, &status), 1);
  nu_db_crv(&first);
  nu_db_crv(&second);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nslots, 0);
  ASSERT_EQ(s.faces().size(), 2u);
  for (nu_face* f : s.faces()) {
    expectClosedLoops(f);
    EXPECT_EQ(nu_ring::members(f->ob).size(), 1u);  // the hole is gone into both outlines
  }
  const std::vector<nu_face*> below = facesHolding(s, 3, 0.5), above = facesHolding(s, 3, 3);
  ASSERT_EQ(below.size(), 1u);
  ASSERT_EQ(above.size(), 1u);
  EXPECT_NE(below[0], above[0]);
  EXPECT_TRUE(facesHolding(s, 1.5, 1.5).empty());  // the hole stays out
}

// A ring around a cylinder runs from one side of the seam to the other:
// the seam is divided on both sides and the cylinder falls into two bands,
// the passed face keeping the upper one (to the left of a ring running
// with u).
TEST_F(FaceSplittingTest, ARingAroundACylinderCutsBothSidesOfItsSeam)
{
  nu_shell* shell = nu_bld_sh(nullptr, nullptr, nullptr, 0, cylinderFace());
  nu_face* passed = shell->face;
  const double p[2] = {0, 1}, q[2] = {4, 1};  // the domain is [0, 4] x [0, 2]
  nu_curve* ring = nu_crv_line_t2pt(0, 1, p, q, 2);
  int nfaces = -1, nslots = -1, status = 0;
  EXPECT_EQ(nu_f_split(passed, nullptr, ring, 1e-4, 1, &nfaces, &nslots, &status), 1);
  nu_db_crv(&ring);
  EXPECT_EQ(nslots, 0);
  const std::vector<nu_face*> faces = nu_ring::members(shell->face);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(nu_q_f_uv_act(passed, 2, 1.5, nullptr), 1);
  EXPECT_EQ(nu_q_f_uv_act(passed, 2, 0.5, nullptr), 0);
  for (nu_face* f : faces) {
    expectClosedLoops(f);
    int seamPairs = 0;
    for (nu_tedge* te : tedgesOf(f)) {
      if (!te->twin) continue;  // the bottom and top
      EXPECT_EQ(te->twin->twin, te);
      if (nu_face_of_te(te->twin) == f) ++seamPairs;
    }
    EXPECT_EQ(seamPairs, 2);  // the face's seam piece on each side, twins
  }
  dropObject(shell);
}

// A cross of two curves over the first face of a two-face shell: the second
// curve splits both halves the first made, and the four pieces take the
// face's place in the ring.
TEST_F(FaceSplittingTest, CurveListsSplitTheFacesMadeSoFar)
{
  for (int dim : {2, 3}) {
    SCOPED_TRACE(dim == 2 ? "pcurves" : "3-D curves");
    nu_shell* shell = twoFaceShell();
    nu_face* first = shell->face;
    nu_face* second = first->next;
    nu_crvs_list* list = nu_bld_crvl(path({{0.5, 0}, {0.5, 1}}, dim));
    nu_bld_crvs(nullptr, list->crvs0, path({{0, 0.5}, {1, 0.5}}, dim));
    list->n = 2;
    int nfaces = -1, status = 0;
    const int r = dim == 2 ? nu_f_split_2dcrvl(first, list, 1e-4, &nfaces, &status)
                           : nu_f_split_3dcrvl(first, list, 1e-4, 1, &nfaces, &status);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(nfaces, 3);
    EXPECT_EQ(status, 0);
    const std::vector<nu_face*> ring = nu_ring::members(shell->face);
    ASSERT_EQ(ring.size(), 5u);
    EXPECT_EQ(ring.front(), first);
    EXPECT_EQ(ring.back(), second);
    std::vector<nu_face*> holders;
    for (UV q : std::vector<UV>{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
      std::vector<nu_face*> in;
      for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
        expectClosedLoops(ring[k]);
        if (nu_q_f_uv_act(ring[k], q[0], q[1], nullptr) == 1) in.push_back(ring[k]);
      }
      ASSERT_EQ(in.size(), 1u);
      EXPECT_EQ(std::count(holders.begin(), holders.end(), in[0]), 0);
      holders.push_back(in[0]);
    }
    nu_db_crvl(&list);
    dropObject(shell);
  }
}

// A piece whose kink cannot be found on its pcurve (the pcurve starts
// there) is lost to the split; the caller hears of it and the other
// piece's cut stays.
TEST_F(FaceSplittingTest, APieceThatCannotBeCutIsReported)
{
  SquareShell s;
  const double a0[2] = {2, -1}, a1[2] = {2, 5}, b0[2] = {3, 2}, b1[2] = {3.5, -1};
  const double A0[3] = {2, -1, 0}, A1[3] = {2, 5, 0};
  const double kinked[9] = {3, -1, 0, 3, 2, 0, 3.5, -1, 0}, knots[3] = {0, 1, 2};
  nu_curve* pc = nu_crv_line_t2pt(0, 1, a0, a1, 2);
  nu_curve* pcB = nu_crv_line_t2pt(1, 2, b0, b1, 2);
  nu_crv_combine(pc, pcB);
  nu_db_crv(&pcB);
  nu_curve* c3 = nu_crv_line_t2pt(0, 1, A0, A1, 3);
  int st = 0;
  nu_crv_app_bs(c3, nu_bs_array(1, 2, knots, 0, kinked, 3, 0, &st));
  nu_set_form_crv(pc);
  nu_set_form_crv(c3);
  ASSERT_EQ(nu_get_form_crv(pc), -1);
  ASSERT_EQ(nu_get_form_crv(c3), -1);
  int nfaces = -1, nslots = -1, status = 0;
  EXPECT_EQ(nu_f_split(s.face(), c3, pc, 1e-4, 1, &nfaces, &nslots, &status), -2);
  EXPECT_NE(status, 0);
  EXPECT_EQ(nfaces, 1);
  EXPECT_EQ(s.faces().size(), 2u);
  EXPECT_EQ(facesHolding(s, 1, 2), std::vector<nu_face*>{s.face()});
  nu_db_crv(&pc);
  nu_db_crv(&c3);
}

// The 3-D point at the start (end 0) or end (end 1) of a tedge's edge.
Vec3 curveEnd3(nu_ob* edge, int end)
{
  double d[2], P[4] = {};
  EXPECT_EQ(nu_domain(edge, d), 0);
  (end ? nu_evalb1_0(d[1], edge, P) : nu_eval1_0(d[0], edge, P));
  return {P[0], P[1], P[2]};
}

// The inside pieces of a polyline on the square as a tedge list made at a
// tolerance too small to move its ends (the insertion's own matching then
// does the work).
nu_tedl* exactPieces(nu_face* face, const std::vector<UV>& pts)
{
  nu_curve* c2 = path(pts, 2);
  int st = 0;
  nu_tedl* list = nu_pcrv_to_2Dtedls(face, c2, 1e-7, &st);
  nu_db_crv(&c2);
  EXPECT_EQ(st, 0);
  return list;
}

// An end 3e-5 along the bottom side from the corner (0, 0), inserted at
// tolerance 1e-4, snaps onto the corner: the diagonal cuts the square into
// two triangles, with no sliver tedge left on the bottom side.
TEST_F(FaceSplittingTest, AnEndNearAVertexSnapsOntoIt)
{
  SquareShell s;
  nu_tedl* list = exactPieces(s.face(), {{3e-5, 0}, {4, 4}});
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(nu_ring::members(list).size(), 1u);
  int nfaces = -1, nslots = -1, status = 0;
  EXPECT_EQ(nu_f_split_tedl(s.face(), 1e-4, list, &nfaces, &nslots, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nslots, 0);
  const Vec3 start = curveEnd3(list->tedge->edge, 0);
  EXPECT_NEAR(start[0], 0, 1e-12);
  EXPECT_NEAR(start[1], 0, 1e-12);
  nu_db_tedl(&list);
  ASSERT_EQ(s.faces().size(), 2u);
  for (nu_face* f : s.faces()) {
    expectClosedLoops(f);
    EXPECT_EQ(tedgeCount(f), 3);  // a triangle: the corner (0, 0) is a vertex of both
  }
  const std::vector<nu_face*> below = facesHolding(s, 3, 1), above = facesHolding(s, 1, 3);
  ASSERT_EQ(below.size(), 1u);
  ASSERT_EQ(above.size(), 1u);
  EXPECT_NE(below[0], above[0]);
}

// Two pieces whose free ends lie 5e-5 apart at (2, 2), inserted at
// tolerance 1e-4, join there: together they cut the square from side to
// side instead of making two slots.
TEST_F(FaceSplittingTest, FreeEndsCloserThanTheToleranceJoin)
{
  SquareShell s;
  nu_tedl* list = exactPieces(s.face(), {{0, 2}, {2, 2}});
  ASSERT_NE(list, nullptr);
  nu_tedl_join(&list, exactPieces(s.face(), {{2 + 5e-5, 2}, {4, 2}}));
  ASSERT_EQ(nu_ring::members(list).size(), 2u);
  int nfaces = -1, nslots = -1, status = 0;
  EXPECT_EQ(nu_f_split_tedl(s.face(), 1e-4, list, &nfaces, &nslots, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nfaces, 1);
  EXPECT_EQ(nslots, 0);
  const Vec3 end = curveEnd3(list->tedge->edge, 1), start = curveEnd3(list->next->tedge->edge, 0);
  EXPECT_NEAR(nu_v_dist(end.data(), start.data(), 3), 0, 1e-12);
  nu_db_tedl(&list);
  ASSERT_EQ(s.faces().size(), 2u);
  for (nu_face* f : s.faces()) {
    expectClosedLoops(f);
    EXPECT_EQ(tedgeCount(f), 5);  // a 4 x 2 half: its long side, two half sides, the two pieces
  }
  const std::vector<nu_face*> below = facesHolding(s, 3, 1), above = facesHolding(s, 1, 3);
  ASSERT_EQ(below.size(), 1u);
  ASSERT_EQ(above.size(), 1u);
  EXPECT_NE(below[0], above[0]);
}

// A meridian from pole to pole of the sphere face (u in [0, 4], v in
// [0, 2], both v sides collapsed) divides the pole segments at u = 1; each
// of their pieces then runs over its own u range (the top side, running
// from u = 4 back to 0, would otherwise keep [0, 3] and [3, 4]), and its
// middle parameter is the middle of that range.
TEST_F(FaceSplittingTest, PoleSegmentsRunOverTheirOwnCoordinateAfterTheSplit)
{
  nu_shell* shell = nu_bld_sh(nullptr, nullptr, nullptr, 0, sphereFace());
  ASSERT_NE(shell->face->srf->polev, 0);
  const double p[2] = {1, 0}, q[2] = {1, 2};
  nu_curve* meridian = nu_crv_line_t2pt(0, 1, p, q, 2);
  int nfaces = -1, nslots = -1, status = 0;
  EXPECT_EQ(nu_f_split(shell->face, nullptr, meridian, 1e-4, 1, &nfaces, &nslots, &status), 1);
  nu_db_crv(&meridian);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nslots, 0);
  int poleSegments = 0;
  for (nu_face* f : nu_ring::members(shell->face)) {
    expectClosedLoops(f);
    for (nu_tedge* te : tedgesOf(f)) {
      const UV a = pedgeEndUV(te, 0), b = pedgeEndUV(te, 1);
      if (te->twin || std::fabs(a[1] - b[1]) > 1e-12) continue;  // the seam and the meridian
      ++poleSegments;
      SCOPED_TRACE("pole segment from u = " + std::to_string(a[0]) + " to " + std::to_string(b[0]) + " at v = " +
                   std::to_string(a[1]));
      double d[2], mid[4] = {};
      ASSERT_EQ(nu_domain(te->pedge, d), 0);
      EXPECT_NEAR(d[0], std::min(a[0], b[0]), 1e-12);
      EXPECT_NEAR(d[1], std::max(a[0], b[0]), 1e-12);
      ASSERT_GE(nu_eval1_0(0.5 * (d[0] + d[1]), te->pedge, mid), 0);
      EXPECT_NEAR(mid[0], 0.5 * (a[0] + b[0]), 1e-12);
    }
  }
  EXPECT_EQ(poleSegments, 4);  // each pole's side cut in two
  dropObject(shell);
}

TEST_F(FaceSplittingTest, FacesFittedToBoundariesAreTrimmedByFaceSplitting)
{
  ASSERT_NE(nu_ffb_face_splitter, nullptr);
  SquareShell s;
  nu_curve* c3 = path({{2, 0}, {2, 4}}, 3);
  int added = -1;
  EXPECT_EQ(nu_ffb_face_splitter(s.face(), c3, 1e-4, 1, &added), 1);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(s.faces().size(), 2u);
  nu_db_crv(&c3);
}

TEST_F(FaceSplittingTest, OrientationOfAClosedCurveAndAPointToItsLeft)
{
  for (bool ccw : {true, false}) {
    SCOPED_TRACE(ccw ? "counter-clockwise" : "clockwise");
    nu_curve* c = circle(5, 3, 2, ccw, 2);
    double P[2] = {};
    EXPECT_EQ(nu_crv_pt_and_ori(c, P), ccw ? 1 : 0);
    const double r = std::hypot(P[0] - 5, P[1] - 3);
    if (ccw) {
      EXPECT_LT(r, 2);
    } else {
      EXPECT_GT(r, 2);
      EXPECT_LT(std::fabs(P[0] - 5), 4);  // inside the enlarged box
      EXPECT_LT(std::fabs(P[1] - 3), 4);
    }
    nu_db_crv(&c);
  }
}

}  // namespace
