#include "nurbs/builtin_tess/mass_properties.h"

#include "nurbs/brep/areas_volumes.h"
#include "nurbs/builtin_tess/face_integration.h"
#include "nurbs/core/principal_axes.h"
#include "nurbs/core/vectors.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using MassPropertiesTest = nurbs_test::KernelTest;
using nurbs_test::Vec3;
using Moments = std::array<double, 10>;

// The ten moment integrals summed over the faces about O.
Moments momentSums(const std::vector<nu_face*>& faces, const Vec3& O, double tol = 1e-10)
{
  Moments sums{};
  std::array<double, 10> abstol, reltol;
  abstol.fill(tol);
  reltol.fill(1e-12);
  for (nu_face* f : faces) {
    nu_srf_ref_data data{nullptr, O.data()};
    Moments v{}, e{};
    EXPECT_EQ(nu_vintgr_face(f, nu_mp_stdmmt_vol_fn, &data, &data.srf, abstol.data(), reltol.data(), 0, v.data(),
                             e.data(), 10),
              0);
    for (int k = 0; k < 10; ++k) sums[k] += v[k];
  }
  return sums;
}

// Standard moments: the sums divided by 3, 4 and 5.
Moments standard(const Moments& sums)
{
  Moments M = sums;
  M[0] /= 3;
  for (int k = 1; k < 4; ++k) M[k] /= 4;
  for (int k = 4; k < 10; ++k) M[k] /= 5;
  return M;
}

std::vector<nu_face*> facesOf(nu_shell* s) { return nu_ring::members(s->face); }

TEST_F(MassPropertiesTest, UnitCubeMomentSums)
{
  nu_shell* box = nurbs_test::unitBoxShell();
  const Moments sums = momentSums(facesOf(box), {0, 0, 0});
  const Moments expected = {3, 2, 2, 2, 5.0 / 3, 5.0 / 3, 5.0 / 3, 1.25, 1.25, 1.25};
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(sums[k], expected[k], 1e-10) << k;
  const Moments M = standard(sums);
  EXPECT_NEAR(M[0], 1, 1e-12);
  EXPECT_NEAR(M[1], 0.5, 1e-12);
  EXPECT_NEAR(M[4], 1.0 / 3, 1e-12);
  EXPECT_NEAR(M[9], 0.25, 1e-12);
  nurbs_test::dropObject(box);
}

struct Solid {
  const char* what;
  std::vector<nu_face*> faces;
  double area, volume;
  Vec3 centre;
  Vec3 inertia;  // principal moments about the centre, in axis order
};

// Area, volume, centre of mass and principal moments of closed solids
// against closed forms: a box turned 30 degrees about z (its edges are
// its principal axes), the closed unit cylinder of height 2 and the unit
// sphere, all from a reference point away from the solid.
TEST_F(MassPropertiesTest, SolidsOfKnownMass)
{
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const Vec3 e1{3 * c, 3 * s, 0}, e2{-2 * s, 2 * c, 0}, e3{0, 0, 1}, corner{1, -1, 0.5};
  nu_shell* box = nurbs_test::boxShell(corner, e1, e2, e3);
  const double m = 6;
  const Vec3 boxCentre{corner[0] + 0.5 * (e1[0] + e2[0]), corner[1] + 0.5 * (e1[1] + e2[1]), 1};
  const double cylinder = 2 * M_PI, sphere = 4 * M_PI / 3;
  std::vector<Solid> solids = {
      {"turned box", facesOf(box), 22, m, boxCentre, {m * (4 + 1) / 12, m * (9 + 1) / 12, m * (9 + 4) / 12}},
      {"cylinder",
       {nurbs_test::cylinderFace(), nurbs_test::discFace(0, false), nurbs_test::discFace(2, true)},
       4 * M_PI + 2 * M_PI,
       cylinder,
       {0, 0, 1},
       {cylinder * (3 + 4) / 12, cylinder * (3 + 4) / 12, cylinder / 2}},
      {"sphere", {nurbs_test::sphereFace()}, 4 * M_PI, sphere, {0, 0, 0}, {0.4 * sphere, 0.4 * sphere, 0.4 * sphere}},
  };
  const Vec3 O{-0.5, 2, 0.25};
  for (const Solid& solid : solids) {
    double area = 0;
    for (nu_face* f : solid.faces) {
      double a = 0, err = 0;
      EXPECT_EQ(nu_mp_area_fac(f, 1e-10, 1e-12, &a, &err), 0) << solid.what;
      area += a;
    }
    EXPECT_NEAR(area, solid.area, 1e-8) << solid.what;

    const Moments M = standard(momentSums(solid.faces, O));
    EXPECT_NEAR(M[0], solid.volume, 1e-8) << solid.what;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(O[k] + M[k + 1] / M[0], solid.centre[k], 1e-8) << solid.what << k;

    double axes[3][3], moments[3];
    int status = -1;
    const Vec3 centre = solid.centre;
    nu_mmt_prax3_std(M.data(), O.data(), centre.data(), 1e-14, axes[0], axes[1], axes[2], &moments[0], &moments[1],
                     &moments[2], &status);
    EXPECT_EQ(status, 0) << solid.what;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(moments[k], solid.inertia[k], 1e-7) << solid.what << k;
  }
  // The box's axes are its edge directions, right-handed.
  const Moments M = standard(momentSums(solids[0].faces, O));
  double axes[3][3], moments[3];
  int status = -1;
  nu_mmt_prax3_std(M.data(), O.data(), boxCentre.data(), 1e-14, axes[0], axes[1], axes[2], &moments[0], &moments[1],
                   &moments[2], &status);
  const Vec3 edges[3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(nu_v_dot(axes[k], edges[k].data(), 3), 1, 1e-9) << k;

  nurbs_test::dropObject(box);
  for (std::size_t k = 1; k < solids.size(); ++k)
    for (nu_face* f : solids[k].faces) nurbs_test::dropObject(f);
}

// The area of a trimmed face, with its error estimate, and the abort
// status passed through.
TEST_F(MassPropertiesTest, AreaOfATrimmedFace)
{
  const double centre[2] = {1.5, 1};
  nu_surface* grid = nurbs_test::buildSurface(nurbs_test::flatGrid("grid", 3, 2, {0, 0, 0}, {6, 0, 0}, {0, 4, 0}));
  // (u, v) -> (2u, 2v, 0) on [0, 3] x [0, 2]: four times the parameter area.
  nu_face* face = nurbs_test::faceWithCircularHole(grid, std::array<double, 4>{0, 0, 3, 2}.data(), centre, 0.25);
  double area = 0, err = 1;
  EXPECT_EQ(nu_mp_area_fac(face, 1e-9, 0, &area, &err), 0);
  EXPECT_NEAR(area, 4 * (6 - M_PI / 16), 1e-8);
  EXPECT_LE(err, 1e-9);

  nu_check_abort_fn saved = nu_check_abort_func;
  nu_check_abort_func = [] { return 1; };
  EXPECT_EQ(nu_mp_area_fac(face, 1e-9, 0, &area, &err), 2);
  nu_check_abort_func = saved;
  nurbs_test::dropObject(face);
}

}  // namespace
