#include "nurbs/brep/face_face_intersection.h"

#include "nurbs/brep/face_loops_from_curves.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/tests/analytic_pair_fixtures.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/surfaces/primitive_surfaces.h"
#include "nurbs/core/generic.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using nurbs_test::dist;
using nurbs_test::edgeEnd;
using nurbs_test::FacePair;
using nurbs_test::records;
using nurbs_test::Vec3;
using nurbs_test::wholeFace;

using FaceFaceIntersectionTest = nurbs_test::KernelTest;

nu_surface* plane(Vec3 O, Vec3 X, Vec3 Y, double u0, double v0, double u1, double v1)
{
  const double box[4] = {u0, v0, u1, v1};
  return nu_pln_from_axes_and_box(O.data(), X.data(), Y.data(), box);
}

nu_surface* cylinder(Vec3 P0, Vec3 P1, double r)
{
  int status = 0;
  return nu_srf_cyl(P0.data(), P1.data(), r, &status);
}

// A bicubic patch over [0, 2]^2 with two inner knots each way.
nu_surface* wave(double z0, double amplitude, double phase)
{
  return nurbs_test::buildSurface(nurbs_test::gridSurface(
      "wave", 3, 3, nurbs_test::clamped(3, {0.7, 1.3}, 0, 2), nurbs_test::clamped(3, {0.7, 1.3}, 0, 2),
      [=](int i, int j) {
        const double x = 2.0 * i / 4, y = 2.0 * j / 4;
        return std::array<double, 3>{x, y, z0 + amplitude * std::sin(2 * x + phase + y)};
      }));
}

// A header over two faces it owns, with the faces and the rings freed.
struct Intersection {
  nu_face* A;
  nu_face* B;
  nu_xff_header* h;
  int status = 0;
  Intersection(nu_face* a, nu_face* b, double tol = 1e-6) : A(a), B(b), h(nu_bld_ffxh(a, b, nullptr, nullptr, tol)) {}
  ~Intersection()
  {
    nu_ob* ob = O(h);
    nu_delete(&ob);
    nurbs_test::dropObject(A);
    if (B != A) nurbs_test::dropObject(B);
  }
  void intersect() { nu_x_fac_fac_eps(h, &status); }
  std::vector<nu_tedl*> a() const { return records(h->nteAdp); }
  std::vector<nu_tedl*> b() const { return records(h->nteBdp); }
};

nu_ob* edgeOf(nu_tedl* a, nu_tedl* b) { return a->tedge->edge ? a->tedge->edge : b->tedge->edge; }

Vec3 edgePoint(nu_ob* edge, double f)
{
  double dom[2] = {};
  nu_domain(edge, dom);
  return nurbs_test::curvePoint(edge, dom[0] + f * (dom[1] - dom[0]));
}

std::vector<Vec3> densely(nu_ob* crv, nu_surface* srf)
{
  double d[2] = {};
  nu_domain(crv, d);
  std::vector<Vec3> line;
  for (int i = 0; i <= 2000; ++i) {
    const double t = d[0] + (d[1] - d[0]) * i / 2000;
    line.push_back(srf ? nurbs_test::surfacePoint(srf, crv, t) : nurbs_test::curvePoint(crv, t));
  }
  return line;
}

// The larger of the distances of the tedge's pcurve image on srf from its
// 3-D edge and of the edge from that image, both densely sampled: a
// parameter-free measure of how far the two curves part.
double imageGap(nu_ob* edge, nu_tedge* te, nu_surface* srf)
{
  const std::vector<Vec3> e = densely(edge, nullptr), img = densely(te->pedge, srf);
  double gap = 0;
  for (size_t i = 0; i < e.size(); i += 50) {
    gap = std::max(gap, nurbs_test::polylineDistance(img, e[i]));
    gap = std::max(gap, nurbs_test::polylineDistance(e, img[i]));
  }
  return gap;
}

TEST_F(FaceFaceIntersectionTest, TheSameFaceOrFacesApartLeaveTheHeaderAndStatusAlone)
{
  struct Row {
    std::string what;
    bool same;
    double shift;
  };
  for (const Row& row : std::vector<Row>{{"the same face twice", true, 0}, {"boxes apart", false, 5}}) {
    SCOPED_TRACE(row.what);
    nu_face* A = wholeFace(plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0, 1, 1));
    nu_face* B = row.same ? A : wholeFace(plane({row.shift, 0, 0}, {0, 1, 0}, {0, 0, 1}, -1, -1, 1, 1));
    Intersection run(A, B);
    nu_tedl* held = nu_bld_tedl();
    run.h->nteAdp = held;
    run.status = 77;
    run.intersect();
    EXPECT_EQ(run.status, 77);
    EXPECT_EQ(run.h->nteAdp, held);
    EXPECT_EQ(run.h->nteBdp, nullptr);
  }
}

// A run that stops on a status (here the other object is a surface, not a
// face) releases its working data: the counting allocator finds nothing
// left at the end of the test.
TEST_F(FaceFaceIntersectionTest, ARunStoppedByAStatusLeavesNothingAllocated)
{
  nu_face* A = wholeFace(plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0, 1, 1));
  nu_surface* other = plane({0.5, 0, 0}, {0, 1, 0}, {0, 0, 1}, -1, -1, 1, 1);
  nu_xff_header* h = nu_bld_ffxh(A, reinterpret_cast<nu_face*>(other), nullptr, nullptr, 1e-6);
  int status = 0;
  nu_x_fac_fac_eps(h, &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(h->nteAdp, nullptr);
  nu_ob* ob = O(h);
  nu_delete(&ob);
  nurbs_test::dropObject(A);
  nurbs_test::drop(other);
}

// A surface that cannot be given a bispan tree (here one whose span grid
// is hidden after its box was made) fails the general way with a status:
// a Boolean then reports its stage instead of losing the pieces silently.
TEST_F(FaceFaceIntersectionTest, ASurfaceWithoutBispanTreeIsAFailure)
{
  nu_surface* sA = wave(0, 0.3, 0);
  nu_surface* sB = wave(0.1, -0.3, 0.5);
  FacePair fp(wholeFace(sA), wholeFace(sB));
  ASSERT_TRUE(nu_box(O(sB)));
  nu_snode* grid = sB->node0;
  sB->node0 = nullptr;
  int counter = 0, status = 0;
  nu_xff_tedls(&counter, fp.pair, 1e-5, &fp.ringA, &fp.ringB, &status);
  sB->node0 = grid;
  EXPECT_NE(status, 0);
  EXPECT_EQ(fp.ringA, nullptr);
  EXPECT_EQ(fp.ringB, nullptr);
}

// The plane z = 0.5 across a cylinder about z: the circle, once with the
// plane as face A and once as face B. Each piece of one run is a piece of
// the other running the other way, and lies on both surfaces.
TEST_F(FaceFaceIntersectionTest, PlaneAgainstCylinderIsCylinderAgainstPlaneReversed)
{
  auto faces = [] {
    return std::pair{wholeFace(plane({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0}, -2, -2, 2, 2)),
                     wholeFace(cylinder({0, 0, 0}, {0, 0, 1}, 1))};
  };
  auto [P1, C1] = faces();
  auto [P2, C2] = faces();
  Intersection pc(P1, C1), cp(C2, P2);
  pc.intersect();
  cp.intersect();
  ASSERT_EQ(pc.status, 0);
  ASSERT_EQ(cp.status, 0);
  const auto pcA = pc.a(), pcB = pc.b(), cpA = cp.a(), cpB = cp.b();
  ASSERT_FALSE(pcA.empty());
  ASSERT_EQ(pcA.size(), cpA.size());
  ASSERT_EQ(pcB.size(), pcA.size());
  for (size_t i = 0; i < pcA.size(); ++i) {
    nu_ob* e1 = edgeOf(pcA[i], pcB[i]);
    bool matched = false;
    for (size_t j = 0; j < cpA.size(); ++j) {
      nu_ob* e2 = edgeOf(cpA[j], cpB[j]);
      if (dist(edgePoint(e1, 0), edgePoint(e2, 1)) < 1e-6 && dist(edgePoint(e1, 1), edgePoint(e2, 0)) < 1e-6 &&
          dist(edgePoint(e1, 0.5), edgePoint(e2, 0.5)) < 1e-5)
        matched = true;
    }
    EXPECT_TRUE(matched) << "piece " << i;
    for (double f : {0.0, 0.3, 0.7, 1.0}) {
      const Vec3 X = edgePoint(e1, f);
      EXPECT_NEAR(X[2], 0.5, 1e-6);
      EXPECT_NEAR(std::hypot(X[0], X[1]), 1.0, 1e-5);
    }
  }
}

// Two crossing free-form patches through the general way, face B whole or
// trimmed to a rectangle of its domain (the curve then crosses B's
// boundary and is cut there): every piece lies inside both faces, its
// pcurves' images follow its 3-D edge within the tolerances the tedges
// carry, and each end lies on a boundary of one of the faces.
TEST_F(FaceFaceIntersectionTest, CrossingBicubicPatchesGivePiecesInsideBothFaces)
{
  for (bool trimmed : {false, true}) {
    SCOPED_TRACE(trimmed ? "face B trimmed" : "whole faces");
    nu_surface* sA = wave(0, 0.3, 0);
    nu_surface* sB = wave(0.1, -0.3, 0.5);
    nu_face* B = nullptr;
    if (trimmed) {
      nu_curve* loop = nurbs_test::polylineCurve({{0.3, 0.3, 0}, {1.7, 0.3, 0}, {1.7, 1.7, 0}, {0.3, 1.7, 0}}, 2, true);
      int st = 0;
      B = nu_face_crv_uv_arr_t(sB, 1, &loop, 1e-7, 1e-7, 0, &st);
      nu_db_crv(&loop);
      ASSERT_EQ(st, 0);
    } else {
      B = wholeFace(sB);
    }
    Intersection run(wholeFace(sA), B, 1e-5);
    run.intersect();
    ASSERT_EQ(run.status, 0);
    const auto a = run.a(), b = run.b();
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE("piece " + std::to_string(i));
      ASSERT_TRUE(a[i]->tedge->edge);
      EXPECT_EQ(b[i]->tedge->twin, a[i]->tedge);
      const double allowed = a[i]->tedge->e_tol + std::max(a[i]->tedge->pe_tol, b[i]->tedge->pe_tol) + 1e-6;
      EXPECT_LE(imageGap(a[i]->tedge->edge, a[i]->tedge, sA), allowed);
      EXPECT_LE(imageGap(a[i]->tedge->edge, b[i]->tedge, sB), allowed);
      for (int k = 0; k <= 8; ++k) {
        int codes[2] = {};
        int s = 0;
        for (auto [te, face] : {std::pair{a[i]->tedge, run.A}, std::pair{b[i]->tedge, run.B}}) {
          double pd[2] = {}, uv[3] = {};
          nu_domain(te->pedge, pd);
          nu_eval1_0(pd[0] + (pd[1] - pd[0]) * k / 8.0, te->pedge, uv);
          nu_act_pt_face(face, uv, 1e-5, &codes[s], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
          EXPECT_GE(codes[s], 1) << "(u, v) " << uv[0] << ", " << uv[1];
          ++s;
        }
        if (k == 0 || k == 8) {
          EXPECT_TRUE(codes[0] == 1 || codes[1] == 1) << "an end off both boundaries";
        }
      }
    }
  }
}

// Two crossing planes, in closed form and through the general way (the
// same planes without their type), with either face flipped: every piece
// runs along nB x nA of the faces' own normals, so that each face lies to
// the left of its new tedge where the other face's solid is not.
TEST_F(FaceFaceIntersectionTest, PiecesRunAlongTheCrossProductOfTheFacesNormals)
{
  struct Row {
    std::string what;
    bool typed;
    int flipA, flipB;
  };
  const std::vector<Row> rows = {{"closed form", true, 0, 0},  {"closed form, A flipped", true, 1, 0},
                                 {"closed form, B flipped", true, 0, 1}, {"general", false, 0, 0},
                                 {"general, A flipped", false, 1, 0},    {"general, both flipped", false, 1, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A: z = 0 (surface normal +z); B: x = 1 (surface normal +x).
    nu_surface* sA = row.typed ? plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0, 2, 2)
                               : nurbs_test::planeSurface({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    nu_surface* sB = row.typed ? plane({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, -1, -1, 3, 1)
                               : nurbs_test::planeSurface({1, -1, -1}, {0, 4, 0}, {0, 0, 2});
    Intersection run(wholeFace(sA, row.flipA), wholeFace(sB, row.flipB));
    run.intersect();
    ASSERT_EQ(run.status, 0);
    const auto a = run.a(), b = run.b();
    ASSERT_EQ(a.size(), 1u);
    const double nA[3] = {0, 0, row.flipA ? -1.0 : 1.0}, nB[3] = {row.flipB ? -1.0 : 1.0, 0, 0};
    const double expected[3] = {nB[1] * nA[2] - nB[2] * nA[1], nB[2] * nA[0] - nB[0] * nA[2],
                                nB[0] * nA[1] - nB[1] * nA[0]};
    const Vec3 S = edgePoint(edgeOf(a[0], b[0]), 0), E = edgePoint(edgeOf(a[0], b[0]), 1);
    const double run3[3] = {E[0] - S[0], E[1] - S[1], E[2] - S[2]};
    EXPECT_GT(run3[0] * expected[0] + run3[1] * expected[1] + run3[2] * expected[2], 1.9);
  }
}

// A bump cut by a plane in a closed loop: over the whole bump one closed
// piece; with the bump trimmed to u <= 1.1 the loop crosses that side
// twice and gives one piece from crossing to crossing.
TEST_F(FaceFaceIntersectionTest, AClosedLoopIsCutAtItsTwoBoundaryCrossings)
{
  for (bool trimmed : {false, true}) {
    SCOPED_TRACE(trimmed ? "bump trimmed" : "whole bump");
    nu_surface* bump = nurbs_test::buildSurface(nurbs_test::gridSurface(
        "bump", 3, 3, nurbs_test::clamped(3, {0.7, 1.3}, 0, 2), nurbs_test::clamped(3, {0.7, 1.3}, 0, 2),
        [](int i, int j) {
          const double x = 2.0 * i / 5, y = 2.0 * j / 5;
          return std::array<double, 3>{x, y, 1 - (x - 1) * (x - 1) - (y - 1) * (y - 1)};
        }));
    nu_face* A = nullptr;
    if (trimmed) {
      nu_curve* loop = nurbs_test::polylineCurve({{0, 0, 0}, {1.1, 0, 0}, {1.1, 2, 0}, {0, 2, 0}}, 2, true);
      int st = 0;
      A = nu_face_crv_uv_arr_t(bump, 1, &loop, 1e-7, 1e-7, 0, &st);
      nu_db_crv(&loop);
      ASSERT_EQ(st, 0);
    } else {
      A = wholeFace(bump);
    }
    Intersection run(A, wholeFace(nurbs_test::planeSurface({-1, -1, 0.6}, {4, 0, 0}, {0, 4, 0})), 1e-5);
    run.intersect();
    ASSERT_EQ(run.status, 0);
    const auto a = run.a();
    ASSERT_EQ(a.size(), 1u);
    const Vec3 S = edgeEnd(a[0], 0), E = edgeEnd(a[0], 1);
    double pd[2] = {}, uv0[3] = {}, uv1[3] = {};
    nu_domain(a[0]->tedge->pedge, pd);
    nu_eval1_0(pd[0], a[0]->tedge->pedge, uv0);
    nu_eval1_0(pd[1], a[0]->tedge->pedge, uv1);
    if (trimmed) {
      EXPECT_GT(dist(S, E), 0.5);
      EXPECT_NE(a[0]->vid_start, a[0]->vid_end);
      EXPECT_NEAR(uv0[0], 1.1, 1e-6);
      EXPECT_NEAR(uv1[0], 1.1, 1e-6);
    } else {
      EXPECT_LT(dist(S, E), 1e-6);
      EXPECT_EQ(a[0]->vid_start, a[0]->vid_end);
    }
    EXPECT_NEAR(edgePoint(a[0]->tedge->edge, 0.5)[2], 0.6, 1e-6);
  }
}

// Two overlapping squares of one plane (two surface records): only pieces
// along the boundary tedges they share.
TEST_F(FaceFaceIntersectionTest, CoplanarFacesGiveOnlyPiecesAlongSharedBoundaries)
{
  nu_face* A = nurbs_test::faceOn(plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1, -1, 4, 4), {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  nu_face* B = nurbs_test::faceOn(plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1, -1, 4, 4), {{1, 0}, {3, 0}, {3, 1}, {1, 1}});
  Intersection run(A, B);
  run.intersect();
  ASSERT_EQ(run.status, 0);
  const auto a = run.a(), b = run.b();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    for (nu_tedl* r : {a[i], b[i]}) {
      EXPECT_EQ(r->side, 3);
      EXPECT_EQ(r->side2, 0);
      EXPECT_EQ(r->tedge->gcon, 2);
    }
    // Along y = 0 or y = 1 within the overlap x in [1, 2].
    for (double f : {0.0, 0.5, 1.0}) {
      const Vec3 X = edgePoint(edgeOf(a[i], b[i]), f);
      // On the boundary of the overlap [1, 2] x [0, 1].
      EXPECT_TRUE(std::fabs(X[1]) < 1e-9 || std::fabs(X[1] - 1) < 1e-9 || std::fabs(X[0] - 1) < 1e-9 ||
                  std::fabs(X[0] - 2) < 1e-9)
          << X[0] << ", " << X[1];
      EXPECT_GE(X[0], 1 - 1e-9);
      EXPECT_LE(X[0], 2 + 1e-9);
    }
  }
}

// Two crossing planes whose points lie 4e-7 off the common line: the
// closed-form routine at the tolerance 1e-8 finds no piece although the
// pair has points, and the general way gives the piece instead.
TEST_F(FaceFaceIntersectionTest, AnAnalyticPairWithoutPiecesGoesTheGeneralWay)
{
  nu_surface* sA = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0, 2, 2);
  nu_surface* sB = plane({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, -1, 2, 1);
  FacePair fp(wholeFace(sA), wholeFace(sB));
  // nB x nA = x x z = -y: the piece runs from y = 2 to y = 0.
  const Vec3 S{1 + 4e-7, 2, 0}, E{1 + 4e-7, 0, 0}, D{0, -1, 0};
  fp.add(S, D, -2, 1, nurbs_test::paramsOn(sA, S), nurbs_test::paramsOn(sB, S));
  fp.add(E, D, 2, 2, nurbs_test::paramsOn(sA, E), nurbs_test::paramsOn(sB, E));
  int counter = 2, status = 0;
  nu_xff_tedls(&counter, fp.pair, 1e-8, &fp.ringA, &fp.ringB, &status);
  EXPECT_EQ(status, 0);
  const auto a = records(fp.ringA), b = records(fp.ringB);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_LE(dist(edgeEnd(a[0], 0), S), 1e-5);
  EXPECT_LE(dist(edgeEnd(a[0], 1), E), 1e-5);
  EXPECT_EQ(a[0]->vid_start, 1);
  EXPECT_EQ(a[0]->vid_end, 2);
  EXPECT_LE(imageGap(a[0]->tedge->edge, a[0]->tedge, sA), 1e-5);
  EXPECT_LE(imageGap(a[0]->tedge->edge, b[0]->tedge, sB), 1e-5);
}

// The (u, v) of a tedge's pcurve at the fraction f of its domain.
std::array<double, 2> pcurveAt(nu_tedge* te, double f)
{
  double d[2] = {}, q[3] = {};
  nu_domain(te->pedge, d);
  nu_eval1_0(d[0] + f * (d[1] - d[0]), te->pedge, q);
  return {q[0], q[1]};
}

// The point of srf under the tedge's pcurve at the fraction f of its domain.
Vec3 pointAlong(nu_surface* srf, nu_tedge* te, double f)
{
  double d[2] = {};
  nu_domain(te->pedge, d);
  return nurbs_test::surfacePoint(srf, te->pedge, d[0] + f * (d[1] - d[0]));
}

// A plane through a cone's apex (x = 0 through the cone r = z about the
// z axis): the pair's points include the apex, a singular point of the
// cone, so the pair goes the general way, whose pieces the face A tedge
// holds (the closed-form plane/cone routine runs with the faces exchanged
// and leaves the edge on face B). The piece is the generator x = 0,
// y = -z from the apex to the rim (the other, y = z, lies on the cone's
// seam), and runs along n_B x n_A of the faces' normals.
TEST_F(FaceFaceIntersectionTest, APlaneThroughAConesApexGoesTheGeneralWay)
{
  int st = 0;
  const double P0[3] = {0, 0, 0}, P1[3] = {0, 0, 1};
  nu_surface* cone = nu_srf_cne(P0, P1, 0, 1, &st);
  ASSERT_NE(cone, nullptr);
  Intersection run(wholeFace(plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, -2, -1, 2, 2)), wholeFace(cone));
  run.intersect();
  ASSERT_EQ(run.status, 0);
  const auto a = run.a(), b = run.b();
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  ASSERT_NE(a[0]->tedge->edge, nullptr);  // the general way's pieces: face A holds the edge
  EXPECT_EQ(b[0]->tedge->edge, nullptr);
  nu_ob* edge = a[0]->tedge->edge;
  for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    const Vec3 X = edgePoint(edge, f);
    EXPECT_NEAR(X[0], 0, 1e-6);
    EXPECT_NEAR(X[1], -X[2], 1e-6);
    EXPECT_GE(X[2], -1e-6);
    EXPECT_LE(X[2], 1 + 1e-6);
  }
  // Along A's own pcurve: the plane's normal is +x; the cone's at the piece
  // is (0, -1, -1)/sqrt 2 (the surface's own, read from the kernel), so
  // n_B x n_A = (0, -1, 1)/sqrt 2, from the apex to the rim.
  const auto bm = pcurveAt(b[0]->tedge, 0.5);
  double nB[3] = {};
  ASSERT_EQ(nu_eval2_normal(bm[0], bm[1], O(cone), 0, nB), 0);
  const double nA[3] = {1, 0, 0};
  const double expected[3] = {nB[1] * nA[2] - nB[2] * nA[1], nB[2] * nA[0] - nB[0] * nA[2], nB[0] * nA[1] - nB[1] * nA[0]};
  const Vec3 S = pointAlong(run.A->srf, a[0]->tedge, 0), E = pointAlong(run.A->srf, a[0]->tedge, 1);
  const double along = (E[0] - S[0]) * expected[0] + (E[1] - S[1]) * expected[1] + (E[2] - S[2]) * expected[2];
  EXPECT_NEAR(along, std::sqrt(2.0), 1e-5);
  EXPECT_NEAR(dist(S, {0, 0, 0}), 0, 1e-6);
}

// A plane through the axis of an untyped cylinder (u in [0, 4] with its
// seam at u = 0 and 4 on the line x = 1, y = 0) meets it along the seam:
// the general way's segment along that domain edge is put on the seam side
// whose boundary tedge its ends were tied to, so the piece's pcurve and
// its end records agree. The other piece runs down the middle, u = 2.
TEST_F(FaceFaceIntersectionTest, ASegmentAlongTheSeamTakesTheSideOfItsEnds)
{
  for (bool cylinderFirst : {false, true}) {
    SCOPED_TRACE(cylinderFirst ? "cylinder as A" : "cylinder as B");
    nurbs_test::SurfaceFixture cf = nurbs_test::cylinder();
    cf.stype = 0;
    nu_surface* cyl = nurbs_test::buildSurface(cf);
    nu_surface* pl = nurbs_test::planeSurface({-2, 0, -1}, {4, 0, 0}, {0, 0, 4});
    Intersection run(cylinderFirst ? wholeFace(cyl) : wholeFace(pl), cylinderFirst ? wholeFace(pl) : wholeFace(cyl));
    run.intersect();
    ASSERT_EQ(run.status, 0);
    const auto onCyl = cylinderFirst ? run.a() : run.b();
    ASSERT_EQ(onCyl.size(), 2u);
    int seamPieces = 0;
    for (nu_tedl* r : onCyl) {
      const double u = pcurveAt(r->tedge, 0)[0];
      for (double f : {0.25, 0.5, 1.0}) EXPECT_NEAR(pcurveAt(r->tedge, f)[0], u, 1e-6);
      const Vec3 X = pointAlong(cyl, r->tedge, 0.5);
      EXPECT_NEAR(X[1], 0, 1e-6);
      EXPECT_NEAR(std::fabs(X[0]), 1, 1e-6);
      if (std::fabs(u - 2) < 1e-6) continue;
      ++seamPieces;
      EXPECT_NEAR(X[0], 1, 1e-6);
      for (nu_tedge* T : {r->te_start, r->te_end}) {
        ASSERT_NE(T, nullptr);
        EXPECT_NEAR(pcurveAt(T, 0.5)[0], u, 1e-9);  // the seam tedge the end lies on
      }
    }
    EXPECT_EQ(seamPieces, 1);
  }
}

}  // namespace
