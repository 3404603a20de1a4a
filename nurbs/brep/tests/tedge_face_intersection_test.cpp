#include "nurbs/brep/tedge_face_intersection.h"

#include "nurbs/brep/surface_boundary.h"
#include "nurbs/brep/tedge_boundary_crossings.h"
#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/lines.h"
#include "nurbs/ssi/singular_points.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::dropObject;
using nurbs_test::Vec3;

using TedgeFaceIntersectionTest = nurbs_test::KernelTest;

// A tedge in no face holding the straight edge from A to B on [0, 1].
nu_tedge* segment(const Vec3& A, const Vec3& B)
{
  nu_curve* line = nu_crv_line_t2pt(0, 1, A.data(), B.data(), 3);
  return nu_bld_te(nullptr, nullptr, nullptr, O(line), 0.0, 0, -1, 0, nullptr, 0.0, nullptr);
}

// The square [0, 4]^2 of the plane z = 0 (normal +z).
nu_face* square() { return nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}}); }

struct Found {
  std::vector<nu_tefxdp*> pts;
  int code = -1, status = 0;
};

Found intersect(nu_tedge* te, nu_face* f, double eps, nu_tefxdp** ring)
{
  Found r;
  nu_x_te_face_eps(te, f, eps, ring, &r.code, &r.status);
  r.pts = nu_ring::members(*ring);
  return r;
}

// Every point lies on the edge at its t and on the face's surface at its
// record's uv.
void expectOnBoth(nu_tedge* te, nu_face* f, const std::vector<nu_tefxdp*>& pts, const char* name)
{
  for (nu_tefxdp* p : pts) {
    double E[3] = {}, S[3] = {};
    ASSERT_GE(nu_eval1_0(p->t, nu_edge_of_te(te), E), 0);
    ASSERT_GE(nu_eval_srf_0(p->fxl->uv[0], p->fxl->uv[1], f->srf, S), 0);
    EXPECT_LT(nu_v_dist(E, p->P, 3), 10 * NU_tol_dist) << name;
    EXPECT_LT(nu_v_dist(S, p->P, 3), 10 * NU_tol_dist) << name;
    EXPECT_EQ(p->fxl->face, f) << name;
    EXPECT_EQ(p->vid, 0) << name;
  }
}

TEST_F(TedgeFaceIntersectionTest, StraightEdgesAgainstAPlanarFace)
{
  struct Case {
    const char* name;
    Vec3 A, B;
    int flipnorm;
    double eps;
    std::vector<double> t;  // the points' edge parameters
    std::vector<std::array<int, 2>> sides;
  } cases[] = {
      {"piercing against the normal", {1, 1, 1}, {1, 1, -1}, 0, 1e-6, {0.5}, {{1, -1}}},
      {"piercing along the normal", {1, 1, -1}, {1, 1, 1}, 0, 1e-6, {0.5}, {{-1, 1}}},
      {"piercing against a flipped normal", {1, 1, 1}, {1, 1, -1}, 1, 1e-6, {0.5}, {{-1, 1}}},
      {"a tolerance below the distance tolerance", {1, 1, 1}, {1, 1, -1}, 0, 1e-12, {0.5}, {{1, -1}}},
      {"ending half a tolerance above the face, tiny tolerance", {1, 1, 1}, {1, 1, 5e-7}, 0, 1e-12, {1.0}, {{1, 0}}},
      {"missing the face", {5, 5, 1}, {5, 5, -1}, 0, 1e-6, {}, {}},
      {"passing above within the tolerance", {1, 2, 1e-4}, {3, 2, 1e-4}, 0, 1e-3, {}, {}},
      {"lying in the face from boundary to boundary", {-1, 2, 0}, {5, 2, 0}, 0, 1e-6, {1.0 / 6, 5.0 / 6},
       {{0, 3}, {3, 0}}},
  };
  for (const Case& c : cases) {
    nu_face* f = square();
    f->flipnorm = c.flipnorm;
    nu_tedge* te = segment(c.A, c.B);
    nu_tefxdp* ring = nullptr;
    Found r = intersect(te, f, c.eps, &ring);
    EXPECT_EQ(r.code, 0) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
    ASSERT_EQ(r.pts.size(), c.t.size()) << c.name;
    for (std::size_t i = 0; i < c.t.size(); ++i) {
      EXPECT_NEAR(r.pts[i]->t, c.t[i], 1e-9) << c.name;
      EXPECT_EQ(r.pts[i]->fxl->side_b, c.sides[i][0]) << c.name << " point " << i;
      EXPECT_EQ(r.pts[i]->fxl->side_a, c.sides[i][1]) << c.name << " point " << i;
    }
    expectOnBoth(te, f, r.pts, c.name);
    nu_db_tefxdpl(&ring);
    nu_db_te(&te);
    dropObject(f);
  }
}

// A polyline edge whose joint lies on the face: both splines meet the face
// there, and one point with the crossing's sides comes out.
TEST_F(TedgeFaceIntersectionTest, ACrossingAtAJointOfTheEdgeIsOnePoint)
{
  nu_face* f = square();
  nu_curve* edge = nurbs_test::polylineCurve({{1, 1, 1}, {1.5, 1, 0}, {2, 2, -1}}, 3, false);
  nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, O(edge), 0.0, 0, -1, 0, nullptr, 0.0, nullptr);
  nu_tefxdp* ring = nullptr;
  Found r = intersect(te, f, 1e-6, &ring);
  ASSERT_EQ(r.pts.size(), 1u);
  EXPECT_NEAR(r.pts[0]->t, 1, 1e-9);
  EXPECT_EQ(r.pts[0]->fxl->side_b, 1);
  EXPECT_EQ(r.pts[0]->fxl->side_a, -1);
  expectOnBoth(te, f, r.pts, "joint");
  nu_db_tefxdpl(&ring);
  nu_db_te(&te);
  dropObject(f);
}

TEST_F(TedgeFaceIntersectionTest, BoundaryCrossingsOfAnEdgeInTheFaceNameTheBoundaryTedges)
{
  nu_face* f = square();
  nu_tedge* te = segment({-1, 2, 0}, {5, 2, 0});
  nu_tefxdp* ring = nullptr;
  Found r = intersect(te, f, 1e-6, &ring);
  ASSERT_EQ(r.pts.size(), 2u);
  for (nu_tefxdp* p : r.pts) {
    nu_tefxd* x = p->fxl;
    ASSERT_NE(x->bte, nullptr);
    ASSERT_NE(x->bte, nu_bte_undetermined());
    double E[3] = {};
    ASSERT_GE(nu_eval1_0(x->bt, nu_edge_of_te(x->bte), E), 0);
    EXPECT_LT(nu_v_dist(E, p->P, 3), 10 * NU_tol_dist);
  }
  EXPECT_NEAR(r.pts[0]->P[0], 0, 1e-9);
  EXPECT_NEAR(r.pts[1]->P[0], 4, 1e-9);
  nu_db_tefxdpl(&ring);
  nu_db_te(&te);
  dropObject(f);
}

// An edge of the unit box crossing the plane x = 0.5, asked through the
// tedge holding it and through its twin: the same point, its parameters on
// both faces lying on each face's surface.
TEST_F(TedgeFaceIntersectionTest, BothTwinsOfAnEdgeGiveTheSamePoint)
{
  nu_shell* box = nurbs_test::unitBoxShell();
  nu_surface* s = nurbs_test::planeSurface({0.5, -1, -1}, {0, 1, 0}, {0, 0, 1}, 0, 3, 0, 3);
  nu_face* cut = nu_bld_face(nullptr, nullptr, nullptr, s, 0, 0, nu_bld_srf_bnd(s, 1));
  nu_tedge* holder = nullptr;
  for (nu_tedge* te : nurbs_test::tedgesOf(box)) {
    double a[3] = {}, b[3] = {};
    if (!te->edge || !te->twin) continue;
    nu_eval1_0(0, te->edge, a);
    nu_eval1_0(1, te->edge, b);
    if (std::fabs(a[0] - b[0]) > 0.5) {
      holder = te;
      break;
    }
  }
  ASSERT_NE(holder, nullptr);
  nu_tefxdp *ringH = nullptr, *ringT = nullptr;
  Found h = intersect(holder, cut, 1e-6, &ringH), t = intersect(holder->twin, cut, 1e-6, &ringT);
  ASSERT_EQ(h.pts.size(), 1u);
  ASSERT_EQ(t.pts.size(), 1u);
  nu_tefxdp *p = h.pts[0], *q = t.pts[0];
  EXPECT_NEAR(p->t, q->t, 1e-12);
  EXPECT_NEAR(p->P[0], 0.5, 1e-9);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(p->uv[k], q->uv[k], 1e-9);
    EXPECT_NEAR(p->uv_tw[k], q->uv_tw[k], 1e-9);
  }
  EXPECT_NEAR(p->pt, q->pt, 1e-12);
  EXPECT_NEAR(p->pt_tw, q->pt_tw, 1e-12);
  EXPECT_EQ(p->fxl->tan, q->fxl->tan);
  EXPECT_EQ(p->fxl->tan_tw, q->fxl->tan_tw);
  double S[3] = {}, T[3] = {};
  ASSERT_GE(nu_eval_srf_0(p->uv[0], p->uv[1], nu_face_of_te(holder)->srf, S), 0);
  ASSERT_GE(nu_eval_srf_0(p->uv_tw[0], p->uv_tw[1], nu_face_of_te(holder->twin)->srf, T), 0);
  EXPECT_LT(nu_v_dist(S, p->P, 3), 10 * NU_tol_dist);
  EXPECT_LT(nu_v_dist(T, p->P, 3), 10 * NU_tol_dist);
  nu_db_tefxdpl(&ringH);
  nu_db_tefxdpl(&ringT);
  dropObject(box);
  dropObject(cut);
}

TEST_F(TedgeFaceIntersectionTest, MissingArgumentsGiveCodeOne)
{
  nu_face* f = square();
  nu_tedge* te = segment({1, 1, 1}, {1, 1, -1});
  nu_tefxdp* ring = nullptr;
  int code = 0, status = 0;
  nu_x_te_face_eps(nullptr, f, 0, &ring, &code, &status);
  EXPECT_EQ(code, 1);
  nu_x_te_face_eps(te, nullptr, 0, &ring, &code, &status);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(ring, nullptr);
  EXPECT_EQ(status, 0);
  nu_db_te(&te);
  dropObject(f);
}

// The face of z = x^3 + y^2 over [-1, 1]^2 (u along x, v along y):
// tangent to the plane z = 0 at the origin (without overlapping it: it
// curves along y), and along the x axis crossing it there.
nu_face* cubicFace()
{
  const double x[4] = {-1, -1.0 / 3, 1.0 / 3, 1}, zx[4] = {-1, 1, -1, 1};
  const double y[3] = {-1, 0, 1}, zy[3] = {1, -1, 1};
  nurbs_test::SurfaceFixture fx = nurbs_test::gridSurface(
      "cubic", 3, 2, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(2, {}, 0, 1),
      [&](int i, int j) { return std::array<double, 3>{x[i], y[j], zx[i] + zy[j]}; });
  nu_surface* srf = nurbs_test::buildSurface(fx);
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1));
}

TEST_F(TedgeFaceIntersectionTest, ATangentFaceOfTheTedgeTurnsCrossingsIntoTouches)
{
  // The tedge runs along the x axis in a face of the plane z = 0.
  nu_surface* plane = nurbs_test::planeSurface({-1, -1, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 2);
  nu_boundary* b = nurbs_test::polygonBoundary(plane, {{0, 1}, {2, 1}, {2, 2}, {0, 2}}, 0);
  nu_face* g = nu_bld_face(nullptr, nullptr, nullptr, plane, 0, 0, b);
  nu_face* f = cubicFace();
  nu_tedge* te = g->ob->te0;
  nu_tefxdp* ring = nullptr;
  Found r = intersect(te, f, 1e-6, &ring);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.pts.size(), 1u);
  nu_tefxd* x = r.pts[0]->fxl;
  EXPECT_NEAR(r.pts[0]->P[0], 0, 1e-4);
  EXPECT_EQ(x->tan, 1);
  EXPECT_EQ(x->side_b, 2);  // above z = x^3 for x < 0
  EXPECT_EQ(x->side_a, -2);
  expectOnBoth(te, f, r.pts, "tangent");
  nu_db_tefxdpl(&ring);
  dropObject(f);
  dropObject(g);
}

TEST_F(TedgeFaceIntersectionTest, FaceTangency)
{
  struct Case {
    const char* name;
    Vec3 nB;
    int flipA, flipB;
    int expected;
  } cases[] = {
      {"coplanar, same orientation", {0, 0, 1}, 0, 0, 2},
      {"coplanar, opposite orientation", {0, 0, 1}, 0, 1, -2},
      {"coplanar, both flipped", {0, 0, 1}, 1, 1, 2},
      {"planes at an angle", {0, 1, 1}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    nu_face* A = square();
    nu_face* B = c.nB[1] == 0 ? square() : nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    if (c.nB[1] != 0) {
      // Tilt B about the x axis: its surface through (0, 0, 0), (4, 0, 0), (0, 4, -4).
      dropObject(B);
      nu_surface* s = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, -1}, 0, 4, 0, 4);
      B = nu_bld_face(nullptr, nullptr, nullptr, s, 0, 0,
                      nurbs_test::polygonBoundary(s, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0));
    }
    A->flipnorm = c.flipA;
    B->flipnorm = c.flipB;
    const double uv[2] = {1, 1}, nA[3] = {0, 0, 1};
    double n[3] = {c.nB[0], c.nB[1], c.nB[2]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& x : n) x /= len;
    EXPECT_EQ(nu_ff_tan(A, uv, nA, B, uv, n), c.expected) << c.name;
    EXPECT_EQ(nu_ff_tan(nullptr, uv, nA, B, uv, n), 0) << c.name;
    dropObject(A);
    dropObject(B);
  }
}

// Both pole tedges of a sphere against the plane x = 0 through its poles:
// the great circle x = 0 leaves each pole along +y and -y.
TEST_F(TedgeFaceIntersectionTest, PoleTedgesOfASphereAgainstAPlaneThroughThePoles)
{
  nu_surface* ball = nurbs_test::buildSurface(nurbs_test::sphere());
  nu_face* sphere = nu_bld_face(nullptr, nullptr, nullptr, ball, 0, 0, nu_bld_srf_bnd(ball, 1));
  nu_surface* s = nurbs_test::planeSurface({0, -2, -2}, {0, 1, 0}, {0, 0, 1}, 0, 4, 0, 4);
  nu_face* plane = nu_bld_face(nullptr, nullptr, nullptr, s, 0, 0, nu_bld_srf_bnd(s, 1));
  const struct {
    const char* name;
    nu_tedge* pole;
    double z;
  } cases[] = {{"south pole (v = vmin)", sphere->ob->te0, -1}, {"north pole (v = vmax)", sphere->ob->te0->next->next, 1}};
  for (const auto& c : cases) {
    ASSERT_EQ(nu_edge_of_te(c.pole), nullptr) << c.name;
    nu_tefxdp* ring = nullptr;
    Found r = intersect(c.pole, plane, 1e-6, &ring);
    if (r.code == 0) {
      EXPECT_EQ(r.status, 0) << c.name;
      bool plusY = false, minusY = false;
      for (nu_tefxdp* p : r.pts) {
        EXPECT_NE(p->sing, nullptr) << c.name;
        EXPECT_NEAR(p->P[2], c.z, 1e-9) << c.name;
        EXPECT_NEAR(std::fabs(p->sdir[1]), 1, 1e-6) << c.name;
        plusY = plusY || p->sdir[1] > 0;
        minusY = minusY || p->sdir[1] < 0;
        EXPECT_EQ(p->fxl->face, plane) << c.name;
      }
      EXPECT_TRUE(plusY && minusY) << c.name;
      EXPECT_EQ(r.pts.size(), 2u) << c.name << ": one point per branch";
    } else {
      EXPECT_TRUE(r.code == 92 || r.code == 93) << c.name << ": " << r.code;
      EXPECT_EQ(ring, nullptr) << c.name;
    }
    nu_db_tefxdpl(&ring);
  }
  dropObject(sphere);
  dropObject(plane);
}

// A plane tilted about the x axis through a pole of the sphere: its circle
// leaves the pole along +x and -x. +x is the seam's azimuth, so that branch
// is found at both ends of the pole side (u = 0 and u = 4) and enters the
// sphere's face at only one of them; -x (u = 2) lies between the ends.
TEST_F(TedgeFaceIntersectionTest, ABranchAlongTheSeamEntersThePoleTedgesFaceOnce)
{
  nu_surface* ball = nurbs_test::buildSurface(nurbs_test::sphere());
  nu_face* sphere = nu_bld_face(nullptr, nullptr, nullptr, ball, 0, 0, nu_bld_srf_bnd(ball, 1));
  const struct {
    const char* name;
    nu_tedge* pole;
    double z;
    Vec3 origin, across;  // the plane y + z = 1 or y - z = 1 through the pole
  } cases[] = {
      {"south pole (forwards along u)", sphere->ob->te0, -1, {-2, 3, 2}, {0, -1, -1}},
      {"north pole (backwards along u)", sphere->ob->te0->next->next, 1, {-2, 3, -2}, {0, -1, 1}},
  };
  double dom[4] = {};
  ASSERT_EQ(nu_domain(O(ball), dom), 0);
  for (const auto& c : cases) {
    nu_surface* s = nurbs_test::planeSurface(c.origin, {1, 0, 0}, c.across, 0, 4, 0, 4);
    nu_face* plane = nu_bld_face(nullptr, nullptr, nullptr, s, 0, 0, nu_bld_srf_bnd(s, 1));
    nu_tefxdp* ring = nullptr;
    Found r = intersect(c.pole, plane, 1e-6, &ring);
    ASSERT_EQ(r.code, 0) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
    int plusX = 0, minusX = 0;
    for (nu_tefxdp* p : r.pts) {
      ASSERT_NE(p->sing, nullptr) << c.name;
      EXPECT_NEAR(p->P[2], c.z, 1e-9) << c.name;
      plusX += p->sdir[0] > 1 - 1e-6;
      minusX += p->sdir[0] < -1 + 1e-6;
      // The branch runs from the pole into the sphere's parameter domain.
      const double step = 1e-3 * (dom[2] - dom[0]);
      const double u = p->uv[0] + step * p->sing->duvA[0], v = p->uv[1] + step * p->sing->duvA[1];
      EXPECT_TRUE(u >= dom[0] && u <= dom[2] && v >= dom[1] && v <= dom[3])
          << c.name << ": the branch at u = " << p->uv[0] << " leaves the face";
    }
    EXPECT_EQ(plusX, 1) << c.name << ": the seam branch once";
    EXPECT_EQ(minusX, 1) << c.name;
    EXPECT_EQ(r.pts.size(), 2u) << c.name;
    nu_db_tefxdpl(&ring);
    dropObject(plane);
  }
  dropObject(sphere);
}

TEST_F(TedgeFaceIntersectionTest, TedgeAgainstAFaceBoundary)
{
  struct Case {
    const char* name;
    Vec3 A, B;
    std::vector<double> t;
    std::vector<std::array<int, 2>> sides;
  } cases[] = {
      {"through a boundary vertex", {-1, -1, 0}, {1, 1, 0}, {0.5}, {{100, 100}}},
      {"along a boundary edge", {-1, 0, 0}, {2, 0, 0}, {1.0 / 3, 1.0}, {{100, 4}, {4, 100}}},
      {"crossing one boundary edge", {1, -1, 0}, {1, 1, 0}, {0.5}, {{100, 100}}},
      {"missing the boundary", {1, 1, 1}, {2, 2, 1}, {}, {}},
  };
  for (const Case& c : cases) {
    nu_face* f = square();
    nu_tedge* te = segment(c.A, c.B);
    nu_tefxdp* ring = nullptr;
    int flag = 0, status = 0;
    EXPECT_EQ(nu_x_te_bnd_eps(te, f, 1e-6, &ring, &flag, &status), 0) << c.name;
    EXPECT_EQ(flag, 0) << c.name;
    std::vector<nu_tefxdp*> pts = nu_ring::members(ring);
    ASSERT_EQ(pts.size(), c.t.size()) << c.name;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(pts[i]->t, c.t[i], 1e-9) << c.name;
      EXPECT_EQ(pts[i]->vid, 1) << c.name;
      EXPECT_EQ(pts[i]->fxl->side_b, c.sides[i][0]) << c.name << " point " << i;
      EXPECT_EQ(pts[i]->fxl->side_a, c.sides[i][1]) << c.name << " point " << i;
      ASSERT_NE(pts[i]->fxl->bte, nullptr) << c.name;
      double E[3] = {}, S[3] = {};
      ASSERT_GE(nu_eval1_0(pts[i]->fxl->bt, nu_edge_of_te(pts[i]->fxl->bte), E), 0);
      EXPECT_LT(nu_v_dist(E, pts[i]->P, 3), 10 * NU_tol_dist) << c.name;
      ASSERT_GE(nu_eval_srf_0(pts[i]->fxl->uv[0], pts[i]->fxl->uv[1], f->srf, S), 0);
      EXPECT_LT(nu_v_dist(S, pts[i]->P, 3), 10 * NU_tol_dist) << c.name;
      EXPECT_EQ(pts[i]->fxl->next, pts[i]->fxl) << c.name;  // one record
    }
    nu_db_tefxdpl(&ring);
    nu_db_te(&te);
    dropObject(f);
  }
}

// A tedge in no face holding the polyline through the points (t = 0, 1,
// 2, ... at the points).
nu_tedge* polyline(const std::vector<Vec3>& points)
{
  std::vector<double> packed;
  for (const Vec3& p : points) packed.insert(packed.end(), p.begin(), p.end());
  nu_curve* crv = nurbs_test::curveOf({nurbs_test::clampedThrough(1, 3, packed)});
  return nu_bld_te(nullptr, nullptr, nullptr, O(crv), 0.0, 0, -1, 0, nullptr, 0.0, nullptr);
}

// A zigzag across the square's bottom edge: legs i from (x_i, -0.5) to
// (x_i+1, 0.5) and back, x_i = 0.1 + 0.03 i, each crossing y = 0 once at
// its middle, t = i + 0.5.
std::vector<Vec3> zigzag(int legs)
{
  std::vector<Vec3> out;
  for (int i = 0; i <= legs; ++i) out.push_back({0.1 + 0.03 * i, i % 2 ? 0.5 : -0.5, 0});
  return out;
}

TEST_F(TedgeFaceIntersectionTest, ManyBoundaryCrossingsComeOutInOrder)
{
  const int legs = 120;  // more crossings than any fixed-size sorting table would hold
  nu_face* f = square();
  nu_tedge* te = polyline(zigzag(legs));
  nu_tefxdp* ring = nullptr;
  int flag = 0, status = 0;
  ASSERT_EQ(nu_x_te_bnd_eps(te, f, 1e-6, &ring, &flag, &status), 0);
  const std::vector<nu_tefxdp*> pts = nu_ring::members(ring);
  ASSERT_EQ(pts.size(), static_cast<std::size_t>(legs));
  for (int i = 0; i < legs; ++i) {
    EXPECT_NEAR(pts[i]->t, i + 0.5, 1e-9) << i;
    EXPECT_NEAR(pts[i]->P[0], 0.1 + 0.03 * (i + 0.5), 1e-9) << i;
    EXPECT_NEAR(pts[i]->P[1], 0.0, 1e-9) << i;
    EXPECT_EQ(pts[i]->fxl->bte, f->ob->te0) << i;
  }
  nu_db_tefxdpl(&ring);
  nu_db_te(&te);
  dropObject(f);
}

TEST_F(TedgeFaceIntersectionTest, BoundaryCrossingsWithoutACurveOrAfterAFailure)
{
  nu_face* f = square();
  // No 3-D curve (no edge, no twin): an empty answer, not the caller's old
  // holder value.
  nu_tedge* bare = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0.0, 0, -1, 0, nullptr, 0.0, nullptr);
  int flag = 0, status = 0, stale = 0;
  nu_tefxdp* const sentinel = reinterpret_cast<nu_tefxdp*>(&stale);  // never read
  nu_tefxdp* ring = sentinel;
  EXPECT_EQ(nu_x_te_bnd_eps(bare, f, 1e-6, &ring, &flag, &status), 0);
  EXPECT_EQ(ring, nullptr);
  EXPECT_EQ(flag, 0);
  nu_db_te(&bare);

  // The zigzag crosses the bottom edge 121 times and then the right edge,
  // whose tedge cannot be evaluated (its parameter curve replaced by an
  // object that is no curve): step 6 fails after points were made, and
  // none of them is left behind (the fixture counts every block).
  std::vector<Vec3> pts = zigzag(120);
  pts.push_back({4.5, 3, 0});
  nu_tedge* te = polyline(pts);
  nu_tedge* right = f->ob->te0->next;
  nu_ob* pedge = right->pedge;
  right->pedge = O(f->srf);
  ring = sentinel;
  EXPECT_EQ(nu_x_te_bnd_eps(te, f, 1e-6, &ring, &flag, &status), 1);
  EXPECT_EQ(flag, 2);
  EXPECT_EQ(ring, nullptr) << "nothing goes to the holder";
  ASSERT_FALSE(nurbs_test::errors().empty());
  EXPECT_EQ(nurbs_test::errors().back().routine, 4347);
  EXPECT_EQ(nurbs_test::errors().back().subcode, 6);
  right->pedge = pedge;
  nu_db_te(&te);
  dropObject(f);
}

}  // namespace
