// Tangent-continuous faces: faces split at creases share the crease edge
// on both sides, keep normals continuous inside, and shells of surfaces
// close when the surface does.

#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/tangent_faces.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/brep_navigation.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class TangentFacesTest : public KernelTest {};

// A degree-1 surface on the grid [0, nu] x [0, nv] (unit spans) through
// the points at(i, j).
nu_surface* foldedGrid(int nu, int nv, const std::function<std::array<double, 3>(int, int)>& at)
{
  std::vector<double> uk, vk;
  for (int i = 0; i <= nu; ++i) uk.push_back(i);
  for (int j = 0; j <= nv; ++j) vk.push_back(j);
  return buildSurface(gridSurface("folded", 1, 1, uk, vk, at));
}

double gap(const Vec3& a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Every twinned tedge's shared edge, sampled, lies on both faces at the
// matching pedge parameters (t, or -t with revedge 1).
double worstTwinGap(const std::vector<nu_tedge*>& tedges)
{
  double worst = 0;
  for (nu_tedge* te : tedges) {
    if (!te->twin) continue;
    nu_ob* edge = nu_edge_of_te(te);
    double dom[2];
    EXPECT_EQ(nu_domain(edge, dom), 0);
    for (nu_tedge* side : {te, te->twin})
      for (int i = 0; i <= 16; ++i) {
        const double t = dom[0] + (dom[1] - dom[0]) * i / 16;
        double E[3], uv[3];
        nu_eval1_0(t, edge, E);
        nu_eval1_0(side->revedge == 1 ? -t : t, side->pedge, uv);
        worst = std::max(worst, gap(pointOn(nu_face_of_te(side)->srf, uv[0], uv[1]), E));
      }
  }
  return worst;
}

// The largest angle-free measure 1 - N(from one quadrant) . N(from the
// other) over knot lines inside the face's surface: 0 when tangent-
// continuous.
double worstKinkInside(nu_face* f)
{
  int nu = 0, nv = 0;
  nu_span2_count(O(f->srf), &nu, &nv);
  std::vector<double> u(nu + 1), v(nv + 1);
  nu_span2_vector(O(f->srf), u.data(), v.data());
  double worst = 0;
  auto kink = [&](double a, double b, int qa, int qb) {
    double A[3], B[3];
    ASSERT_GE(nu_eval2_normal(a, b, O(f->srf), qa, A), 0);
    ASSERT_GE(nu_eval2_normal(a, b, O(f->srf), qb, B), 0);
    worst = std::max(worst, 1 - (A[0] * B[0] + A[1] * B[1] + A[2] * B[2]));
  };
  for (int i = 1; i < nu; ++i) kink(u[i], 0.5 * (v[0] + v[1]), 2, 1);
  for (int j = 1; j < nv; ++j) kink(0.5 * (u[0] + u[1]), v[j], 4, 1);
  return worst;
}

TEST_F(TangentFacesTest, SmoothBicubicStaysOneFace)
{
  nu_surface* srf = buildSurface(makeSurface("bicubic", 3, 3, 3, 0, clamped(3, {1, 2}, 0, 3), clamped(3, {1}, 0, 2)));
  nu_face* face = nu_face_srf(srf);
  EXPECT_EQ(nu_make_face_G1(face), 0);
  EXPECT_EQ(face->next, face);
  EXPECT_LT(worstKinkInside(face), 1e-12);
  dropObject(face);
}

struct CreaseCase {
  const char* name;
  int nu, nv;
  std::function<std::array<double, 3>(int, int)> at;
  std::size_t faces;
};

TEST_F(TangentFacesTest, CreasesBecomeTwinnedPositionOnlyEdges)
{
  const CreaseCase cases[] = {
      // Two planes meeting at 90 degrees along u = 1.
      {"fold at u = 1", 2, 1, [](int i, int j) { return std::array<double, 3>{i == 2 ? 0.0 : i - 1.0, i == 2 ? 1.0 : 0.0, double(j)}; }, 2},
      // A tent folded along u = 1 and v = 1.
      {"folds at u = 1 and v = 1", 2, 2, [](int i, int j) { return std::array<double, 3>{double(i), double(j), (i == 1) + (j == 1) * 1.0}; }, 4},
      // A plane folded at u = 2 only: the knot line u = 1 stays inside.
      {"flat knot line kept", 3, 1, [](int i, int j) { return std::array<double, 3>{i < 3 ? double(i) : 2.0, double(j), i < 3 ? 0.0 : 1.0}; }, 2},
  };
  for (const CreaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    nu_face* face = nu_face_srf(foldedGrid(c.nu, c.nv, c.at));
    nu_shell* shell = nu_bld_sh(nullptr, nullptr, nullptr, 0, face);
    ASSERT_EQ(nu_make_face_G1(face), 0);
    const std::vector<nu_face*> faces = nu_ring::members(shell->face);
    EXPECT_EQ(faces.size(), c.faces);
    EXPECT_EQ(nu_check(O(shell)), 0);
    int creases = 0;
    for (nu_face* f : faces) {
      EXPECT_EQ(f->owner, shell);
      EXPECT_LT(worstKinkInside(f), 1e-12);
      for (nu_tedge* te : tedgesOf(f))
        if (te->twin) {
          EXPECT_EQ(te->twin->twin, te);
          EXPECT_NE(nu_face_of_te(te->twin), f);
          EXPECT_EQ(te->gcon, 0);
          EXPECT_EQ(te->mono, 1);
          ++creases;
        }
    }
    EXPECT_GT(creases, 0);
    EXPECT_LT(worstTwinGap(tedgesOf(shell)), 1e-12);
    dropObject(shell);
  }
}

TEST_F(TangentFacesTest, ASurfaceClosedAcrossTheCreaseDividesItsSeamOnce)
{
  // A square tube (v around the square, closed) whose axis bends at u = 1:
  // the crease u = 1 crosses the seam v = 0, whose two tedges are twins,
  // then every square corner v = 1, 2, 3 is a crease too.
  const std::array<double, 3> axis[3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 2}};
  const double corner[5][2] = {{0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}, {-0.5, -0.5}, {0.5, -0.5}};
  SurfaceFixture f = gridSurface("bent tube", 1, 1, {0, 1, 2}, {0, 1, 2, 3, 4}, [&](int i, int j) {
    return std::array<double, 3>{axis[i][0] + corner[j][0], axis[i][1] + corner[j][1], axis[i][2]};
  });
  f.formv = 1;
  nu_face* face = nu_face_srf(buildSurface(f));
  nu_shell* shell = nu_bld_sh(nullptr, nullptr, nullptr, 0, face);
  ASSERT_EQ(nu_make_face_G1(face), 0);
  EXPECT_EQ(nu_ring::members(shell->face).size(), 8u);
  EXPECT_EQ(nu_check(O(shell)), 0);
  for (nu_face* g : nu_ring::members(shell->face)) {
    EXPECT_EQ(nu_ring::members(g->ob->te0).size(), 4u);
    EXPECT_LT(worstKinkInside(g), 1e-12);
  }
  for (nu_tedge* te : tedgesOf(shell)) {
    if (!te->twin) continue;
    EXPECT_EQ(te->twin->twin, te);
  }
  EXPECT_LT(worstTwinGap(tedgesOf(shell)), 1e-12);
  dropObject(shell);
}

TEST_F(TangentFacesTest, ShellsOfSurfacesCloseWithTheSurface)
{
  nu_surface* torus = buildSurface(nurbs_test::torus());
  nu_shell* closed = nu_shell_srf(&torus);
  EXPECT_EQ(torus, nullptr);
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(closed->outer, 1);
  EXPECT_EQ(nu_ring::members(closed->face).size(), 1u);
  dropObject(closed);

  nu_surface* plane = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_shell* open = nu_shell_srf(&plane);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->outer, 0);
  dropObject(open);

  nu_ob* notSurface = O(nu_crv_line_t2pt(0, 1, std::array<double, 3>{0, 0, 0}.data(), std::array<double, 3>{1, 0, 0}.data(), 3));
  nu_surface* wrong = reinterpret_cast<nu_surface*>(notSurface);
  EXPECT_EQ(nu_shell_srf(&wrong), nullptr);
  EXPECT_EQ(wrong, reinterpret_cast<nu_surface*>(notSurface));
  nu_surface* none = nullptr;
  EXPECT_EQ(nu_shell_srf(&none), nullptr);
  nu_delete(&notSurface);
}

bool anyRational(nu_ob* curve)
{
  for (nu_spline* bs : nu__splines_of(curve))
    if (bs->rat) return true;
  return false;
}

TEST_F(TangentFacesTest, RationalEdgesBecomeCubicsWithinTolerance)
{
  const double tol = 1e-5;
  nu_face* face = cylinderFace();
  std::vector<nu_ob*> before;
  int rational = 0;
  for (nu_tedge* te : tedgesOf(face)) {
    before.push_back(te->edge ? nu_copy(te->edge) : nullptr);
    rational += te->edge && anyRational(te->edge);
  }
  ASSERT_GT(rational, 0);
  int edges = -1, pedges = -1;
  EXPECT_EQ(nu_f_te_nr(face, 1, 1, tol, tol, &edges, &pedges), 0);
  EXPECT_EQ(edges, rational);
  EXPECT_EQ(pedges, 0);  // the pedges are straight lines
  const std::vector<nu_tedge*> after = tedgesOf(face);
  for (std::size_t k = 0; k < after.size(); ++k) {
    if (!before[k]) continue;
    EXPECT_FALSE(anyRational(after[k]->edge));
    double dom[2];
    ASSERT_EQ(nu_domain(after[k]->edge, dom), 0);
    double worst = 0;
    for (int i = 0; i <= 40; ++i) {
      double P[4] = {};
      nu_eval1_0(dom[0] + (dom[1] - dom[0]) * i / 40, after[k]->edge, P);
      worst = std::max(worst, distanceToCurve(before[k], P));
    }
    EXPECT_LE(worst, tol);
    nu_delete(&before[k]);
  }
  dropObject(face);
}

TEST_F(TangentFacesTest, UnconvertibleOrUnaskedCurvesStayAsTheyWere)
{
  nu_face* cylinder = cylinderFace();
  nu_ob* edge = cylinder->ob->te0->edge;
  int edges = -1, pedges = -1;
  EXPECT_EQ(nu_f_te_nr(cylinder, 0, 0, 1e-5, 1e-5, &edges, &pedges), 0);
  EXPECT_EQ(cylinder->ob->te0->edge, edge);
  EXPECT_EQ(edges, 0);
  EXPECT_EQ(pedges, 0);
  dropObject(cylinder);

  // A rational pedge that no tolerance of 0 can accept: ten passes of
  // halving, then it stays and counts once.
  nu_face* square = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_tedge* te = square->ob->te0;
  const double P[9] = {0, 0, 1, 2, 1, 0.5, 4, 0, 1}, K[4] = {0, 0, 1, 1};
  nu_delete(&te->pedge);
  te->pedge = O(nu_crv_bs(nu_bs_data(2, 0, 2, 1, 0, 1, P, K)));
  nu_ob* pedge = te->pedge;
  EXPECT_EQ(nu_f_te_nr(square, 0, 1, 0, 0, &edges, &pedges), 1);
  EXPECT_EQ(te->pedge, pedge);
  EXPECT_EQ(pedges, 0);
  dropObject(square);
  EXPECT_EQ(nu_f_te_nr(nullptr, 1, 1, 1, 1, &edges, &pedges), -1);
}

}  // namespace
