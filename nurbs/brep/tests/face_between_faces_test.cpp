#include "nurbs/brep/face_between_faces.h"

#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/face_eval.h"
#include "nurbs/surfaces/node_access.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using FaceBetweenFacesTest = nurbs_test::KernelTest;
using nurbs_test::Vec3;

nu_face* faceOn(nu_surface* srf, int flipnorm)
{
  return nu_bld_face(nullptr, nullptr, nullptr, srf, flipnorm, 0, nu_bld_srf_bnd(srf, 1));
}

// The unit cylinder about z (outward surface normal) and the plane z = 0.
nu_face* cylinderFace(int flipnorm) { return faceOn(nurbs_test::buildSurface(nurbs_test::cylinder()), flipnorm); }
nu_face* sphereFace(int flipnorm) { return faceOn(nurbs_test::buildSurface(nurbs_test::sphere()), flipnorm); }
nu_face* planeFace(int flipnorm)
{
  return faceOn(nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -2, 2, -2, 2), flipnorm);
}

// The plane y = 0 (normal +y), holding the z direction.
nu_face* wallFace()
{
  return faceOn(nurbs_test::planeSurface({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, -2, 2, -2, 2), 0);
}

Vec3 normalOf(nu_face* f, const double* uv)
{
  Vec3 P{}, N{};
  nu_eval_face_0_n(uv[0], uv[1], f, P.data(), N.data());
  return N;
}

Vec3 cross(const Vec3& x, const Vec3& y)
{
  Vec3 c{};
  nu_V_AxB(x.data(), y.data(), c.data());
  return c;
}

Vec3 neg(const Vec3& x) { return {-x[0], -x[1], -x[2]}; }

void drop(nu_face*& f)
{
  nu_ob* ob = O(f);
  nu_delete(&ob);
  f = nullptr;
}

TEST_F(FaceBetweenFacesTest, NoFaceAcrossIsBetweenWithoutEvaluation)
{
  const double T[3] = {1, 0, 0}, N[3] = {0, 0, 1};
  int status = 0;
  // Nothing but F is looked at: every other face, point and table is null.
  EXPECT_EQ(nu_f_betw_fe_ft(0, T, N, N, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &status), 1);
  EXPECT_EQ(nu_f_betw_fe_ft_ovl(0, T, N, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &status), 1);
  EXPECT_EQ(nu_f_betw_fe_ft_tan(0, T, N, N, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(nurbs_test::errors().empty());
}

// First-order decisions: F is the plane z = 0 (normal +z, or -z flipped)
// and the branch runs along x, so F's side of the edge is e = T x NF.
TEST_F(FaceBetweenFacesTest, TangentPlanesDecideWhenFIsNotTangentToEither)
{
  const Vec3 T{1, 0, 0};
  const double uv[2] = {0.5, 0.5};
  struct Case {
    const char* name;
    int flipF;
    Vec3 Ne, Nt;
    int expected;
  } cases[] = {
      // e = (0, -1, 0) for F's normal +z.
      // V1 = (T x Ne).Nt, a = e.Nt, b = e.Ne.
      {"V1 > 0, F against ft's normal", 0, {0, 1, 0}, {0, 0.6, 0.8}, 1},
      {"V1 > 0, F along both normals", 0, {0, -0.6, 0.8}, {0, -0.8, -0.6}, 0},
      {"the same faces with F flipped to the other side", 1, {0, -0.6, 0.8}, {0, -0.8, -0.6}, 1},
      {"V1 <= 0, F along ft's normal", 0, {0, -1, 1}, {0, -0.6, 0.8}, 0},
      {"V1 <= 0, F against both normals", 0, {0, 0.6, 0.8}, {0, 0.6, -0.8}, 1},
      {"F in ft's tangent plane with ft's normal", 0, {0, 1, 0}, {0, 0, 1}, 1},
  };
  for (const Case& c : cases) {
    nu_face* F = planeFace(c.flipF);
    Vec3 Ne = c.Ne;
    nu_V_norm(Ne.data(), 3);
    int status = 0;
    EXPECT_EQ(nu_f_betw_fe_ft(0, T.data(), Ne.data(), c.Nt.data(), nullptr, nullptr, F, nullptr, nullptr, uv,
                              &status),
              c.expected)
        << c.name;
    EXPECT_EQ(status, 0) << c.name;
    drop(F);
  }
}

// Ties: F is a cylinder face at (0, 1, 1) with the branch along its axis;
// its normal curvature across the branch is -1 with the outward normal, +1
// with the inward one. fe is a plane holding the branch or a cylinder, ft
// such a plane.
TEST_F(FaceBetweenFacesTest, CurvaturesDecideTies)
{
  const Vec3 T{0, 0, 1};
  const double uvF[2] = {1, 1}, uvPlane[2] = {0, 0};
  struct Case {
    const char* name;
    bool feTie;     // otherwise the tie is with ft
    int flipF;
    bool feCylinder;
    int flag;
    int expected;
  } cases[] = {
      {"fe bends as F: a tie, not between", true, 0, true, 0, 0},
      {"fe bends as F: a tie, between with the flag", true, 0, true, 1, 1},
      {"fe flat, F bending away from its normal", true, 0, false, 0, 1},
      {"fe flat, F bending towards its normal", true, 1, false, 1, 0},
      {"F folded onto ft, bending the same way", false, 1, false, 0, 1},
      {"F folded onto ft, bending away", false, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    nu_face* F = cylinderFace(c.flipF);
    nu_face* fe = c.feCylinder ? cylinderFace(c.flipF) : wallFace();
    nu_face* ft = wallFace();
    const Vec3 NF = normalOf(F, uvF);
    // An fe tie: fe's normal along F's, ft's normal on F's side. An ft tie:
    // ft's normal against F's.
    const Vec3 Ne = c.feTie ? NF : Vec3{0, 0, 1};
    const Vec3 Nt = c.feTie ? cross(T, NF) : neg(NF);
    const double* uvE = c.feCylinder ? uvF : uvPlane;
    int status = 0;
    EXPECT_EQ(nu_f_betw_fe_ft(c.flag, T.data(), Ne.data(), Nt.data(), fe, ft, F, uvE, uvPlane, uvF, &status),
              c.expected)
        << c.name;
    EXPECT_EQ(status, 0) << c.name;
    // With fe and ft overlapping, fe's normal alone leads to the same ties.
    const Vec3 NeOvl = c.feTie ? NF : neg(NF);
    EXPECT_EQ(nu_f_betw_fe_ft_ovl(c.flag, T.data(), NeOvl.data(), fe, ft, F, uvE, uvPlane, uvF, &status),
              c.expected)
        << c.name;
    for (nu_face** f : {&F, &fe, &ft}) drop(*f);
  }
  EXPECT_TRUE(nurbs_test::errors().empty());
}

TEST_F(FaceBetweenFacesTest, ATieAtAPoleIsAnErrorNotAGuess)
{
  // F is a sphere face at its south pole, the branch runs along x.
  const Vec3 T{1, 0, 0};
  const double pole[2] = {0.5, 0}, uvPlane[2] = {0, 0};
  for (bool feTie : {true, false}) {
    nu_face* F = sphereFace(0);
    nu_face* fe = planeFace(0);
    nu_face* ft = planeFace(0);
    const Vec3 NF = normalOf(F, pole);
    const Vec3 Ne = feTie ? NF : Vec3{0, 1, 0};
    const Vec3 Nt = feTie ? cross(T, NF) : neg(NF);
    nurbs_test::errors().clear();
    int status = 0;
    EXPECT_EQ(nu_f_betw_fe_ft(1, T.data(), Ne.data(), Nt.data(), fe, ft, F, uvPlane, uvPlane, pole, &status), 0);
    ASSERT_EQ(nurbs_test::errors().size(), 1u);
    EXPECT_EQ(nurbs_test::errors()[0].routine, 6877);
    EXPECT_EQ(nurbs_test::errors()[0].subcode, 3);
    EXPECT_EQ(nurbs_test::errors()[0].category, 904);
    EXPECT_NE(status, 0);
    for (nu_face** f : {&F, &fe, &ft}) drop(*f);
  }
}

// The tangent test reads fe's and ft's curvatures from derivative tables.
struct Table {
  std::array<std::array<double, 3>, 6> v{};
  nu_snode n[6];
  nu_snode* head = nu_set_sp2(&n[0], &n[1], &n[2], &n[3], &n[4], &n[5], v[0].data(), v[1].data(), v[2].data(),
                              v[3].data(), v[4].data(), v[5].data());
  Table(nu_face* f, const double* uv)
  {
    double N[3];
    nu_eval_face_2n(uv, f, head, N);
  }
};

TEST_F(FaceBetweenFacesTest, TangentFacesCompareCurvaturesFromTheirTables)
{
  const Vec3 T{0, 0, 1};
  const double uvF[2] = {1, 1};
  struct Case {
    const char* name;
    int flipF, flag;
    bool opposite;  // fe and ft with opposite normals
    int expected;
  } cases[] = {
      // fe and ft the same cylinder with one normal, F across the edge on
      // fe's side: the curvatures tie.
      {"equal curvatures, no flag", 0, 0, false, 0},
      {"equal curvatures, flag", 0, 1, false, 1},
      // fe and ft with opposite normals on one cylinder: kt + ke = 0.
      {"opposite normals, F on ft's side: the sum of kt and ke decides", 1, 0, true, 0},
      {"opposite normals, F on fe's side: F's curvature decides", 0, 0, true, 1},
  };
  for (const Case& c : cases) {
    nu_face* F = cylinderFace(c.flipF);
    nu_face* fe = cylinderFace(0);
    nu_face* ft = cylinderFace(c.opposite ? 1 : 0);
    const Table De(fe, uvF), Dt(ft, uvF);
    const Vec3 Ne = normalOf(fe, uvF), Nt = normalOf(ft, uvF);
    int status = 0;
    EXPECT_EQ(nu_f_betw_fe_ft_tan(c.flag, T.data(), Ne.data(), Nt.data(), fe, ft, F, De.head, Dt.head, uvF,
                                  &status),
              c.expected)
        << c.name;
    EXPECT_EQ(status, 0) << c.name;
    for (nu_face** f : {&F, &fe, &ft}) drop(*f);
  }
  // A branch along the normal has no direction in the tangent plane.
  nu_face* F = cylinderFace(0);
  nu_face* fe = cylinderFace(0);
  nu_face* ft = cylinderFace(1);
  const Table De(fe, uvF), Dt(ft, uvF);
  const Vec3 Ne = normalOf(fe, uvF), Nt = normalOf(ft, uvF);
  nurbs_test::errors().clear();
  int status = 0;
  EXPECT_EQ(nu_f_betw_fe_ft_tan(0, Ne.data(), Ne.data(), Nt.data(), fe, ft, F, De.head, Dt.head, uvF, &status), 0);
  ASSERT_FALSE(nurbs_test::errors().empty());
  EXPECT_EQ(nurbs_test::errors().back().routine, 6879);
  EXPECT_EQ(nurbs_test::errors().back().subcode, 3);
  for (nu_face** f : {&F, &fe, &ft}) drop(*f);
}

}  // namespace
