/*
 * Feeds rings of intersection points on a circle, where a cylinder meets a plane, to
 * nu_xff_fit_piece and checks the 3-D curve and the two parameter curves it returns. CirclePair
 * owns both surfaces and makes points carrying a position, a tangent and parameters on each
 * surface. The points are stored in a vector, linked by ring, and the fitted curves are then
 * sampled by expectOnCircle against the same angles that made the points.
 */
#include "nurbs/ssi/segment_chain_fitting.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/surfaces/surface_derivative_maps.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::SurfaceData;

using PieceChainFittingTest = nurbs_test::KernelTest;

const double kPi = std::acos(-1.0);

// The unit circle at height 0.5 where the cylinder fixture (surface A)
// meets the plane z = 0.5 parametrised by (x, y) (surface B).
struct CirclePair {
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_surface* pln = nurbs_test::planeSurface({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0}, -2, 2, -2, 2);
  // The destructor drops both surfaces, so pass the pair by reference: a copy would hold the same
  // pointers and drop them twice.
  ~CirclePair()
  {
    nurbs_test::drop(cyl);
    nurbs_test::drop(pln);
  }

  // The intersection point at angle a (degrees) with start/end code.
  nu_xssd point(double degrees, int code) const
  {
    const double a = degrees * kPi / 180;
    // Zero initialisation keeps dV[2] at 0, a horizontal tangent; the links are set later by ring.
    nu_xssd p{};
    p.s_e_i = code;
    p.V[0] = std::cos(a), p.V[1] = std::sin(a), p.V[2] = 0.5;
    p.dV[0] = -std::sin(a), p.dV[1] = std::cos(a);
    int status = 0;
    // The order matters: the tangent is mapped at the cylinder parameters that this call has just
    // written.
    EXPECT_EQ(nu_pt_on_srf(cyl, p.V, &p.pdA.pV[0], &p.pdA.pV[1], 1e-9, &status), 1);
    EXPECT_EQ(nu_srf_dV_map_duv(cyl, p.dV, p.pdA.pV[0], p.pdA.pV[1], p.pdA.dpV, &status), 1);
    // The plane's axes are the unit x and y vectors, so position and tangent carry over without a
    // projection.
    p.pdB.pV[0] = p.V[0], p.pdB.pV[1] = p.V[1];
    p.pdB.dpV[0] = p.dV[0], p.pdB.dpV[1] = p.dV[1];
    return p;
  }
};

// Links the points into a ring in order.
void ring(std::vector<nu_xssd>& pts)
{
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    pts[i].next = &pts[(i + 1) % n];
    // Adding n first keeps the unsigned index from wrapping below zero: i = 0 with n = 3 gives 2,
    // the last point.
    pts[i].prev = &pts[(i + n - 1) % n];
  }
}

// The three curves lie on the circle, run from its first to its last
// point, and share one parameter range.
void expectOnCircle(const CirclePair& pair, nu_curve* crv, nu_curve* pA, nu_curve* pB, double tol, double a0,
                    double a1, const char* name)
{
  // A failed ASSERT leaves only this helper; the calling loop still goes on to release the curves.
  ASSERT_TRUE(crv && pA && pB) << name;
  double d3[2], dA[2], dB[2];
  ASSERT_EQ(nu_domain(O(crv), d3), 0);
  ASSERT_EQ(nu_domain(O(pA), dA), 0);
  ASSERT_EQ(nu_domain(O(pB), dB), 0);
  EXPECT_NEAR(dA[0], d3[0], 1e-9) << name;
  EXPECT_NEAR(dA[1], d3[1], 1e-9) << name;
  EXPECT_NEAR(dB[1], d3[1], 1e-9) << name;
  for (int i = 0; i <= 100; ++i) {
    const double t = d3[0] + (d3[1] - d3[0]) * i / 100;
    double X[3] = {}, uvA[2] = {}, uvB[2] = {};
    nu_eval1_0(t, O(crv), X);
    nu_eval1_0(t, O(pA), uvA);
    nu_eval1_0(t, O(pB), uvB);
    EXPECT_NEAR(std::hypot(X[0], X[1]), 1.0, tol) << name << " t " << t;
    EXPECT_NEAR(X[2], 0.5, tol) << name;
    // Radius is 1 everywhere on the cylinder, so the height alone shows whether parameter curve A
    // follows the circle.
    const nurbs_test::Vec3 SA = nurbs_test::pointOn(pair.cyl, uvA[0], uvA[1]);
    EXPECT_NEAR(SA[2], 0.5, tol) << name << " pcurve A at " << t;
    EXPECT_NEAR(std::hypot(uvB[0], uvB[1]), 1.0, tol) << name << " pcurve B at " << t;
    // Only the ends are tied to angles, since the curve may run at uneven speed in between. For 0
    // to 90 degrees they are (1, 0) and (0, 1).
    if (i == 0 || i == 100) {
      const double a = (i == 0 ? a0 : a1) * kPi / 180;
      EXPECT_NEAR(X[0], std::cos(a), tol) << name;
      EXPECT_NEAR(X[1], std::sin(a), tol) << name;
      EXPECT_NEAR(uvB[0], std::cos(a), tol) << name;
    }
  }
}

// Code -1 opens a stretch and 1 closes it, and a chain fits only as a run of such pairs. In {0,
// 40, 40, 90} the doubled point closes one stretch and opens the next, giving a single curve from
// 0 to 90. An interior point or codes out of order give 0 and no curves.
TEST_F(PieceChainFittingTest, StartEndCodesDecideWhichChainsFit)
{
  CirclePair pair;
  struct Case {
    const char* name;
    std::vector<double> degrees;
    std::vector<int> codes;
    int result;
  } cases[] = {
      {"one stretch", {0, 90}, {-1, 1}, 1},
      {"an interior point", {0, 45, 90}, {-1, 0, 1}, 0},
      {"leaves and re-enters", {0, 40, 40, 90}, {-1, 1, -1, 1}, 1},
      {"leaves without re-entering", {0, 45, 90}, {-1, 1, 1}, 0},
      {"starts without entering", {0, 90}, {1, 1}, 0},
      {"ends at the start", {0, 90}, {-1, -1}, 0},
  };
  const double tol = 1e-4;
  for (const Case& c : cases) {
    std::vector<nu_xssd> pts;
    for (std::size_t i = 0; i < c.degrees.size(); ++i) pts.push_back(pair.point(c.degrees[i], c.codes[i]));
    // Link only after the last push_back, because a growing vector moves its points and would
    // leave the links dangling.
    ring(pts);
    SurfaceData A(pair.cyl), B(pair.pln);
    nu_curve *crv = nullptr, *pA = nullptr, *pB = nullptr;
    double e3 = -1, eA = -1, eB = -1;
    const int r = nu_xff_fit_piece(&A.data, &B.data, nullptr, nullptr, tol, &pts.front(), &pts.back(), &crv, &pA,
                                   &pB, &e3, &eA, &eB);
    EXPECT_EQ(r, c.result) << c.name;
    if (r == 1) {
      expectOnCircle(pair, crv, pA, pB, tol, c.degrees.front(), c.degrees.back(), c.name);
      EXPECT_LE(e3, tol) << c.name;
      EXPECT_LE(eA, tol) << c.name;
      EXPECT_LE(eB, tol) << c.name;
    } else {
      EXPECT_TRUE(!crv && !pA && !pB) << c.name;
    }
    nu_db_crv(&crv);
    nu_db_crv(&pA);
    nu_db_crv(&pB);
  }
}

// Result 1 does not promise curves: with no first point the call succeeds and all three stay null.
TEST_F(PieceChainFittingTest, NoFirstPointGivesEmptySuccess)
{
  CirclePair pair;
  SurfaceData A(pair.cyl), B(pair.pln);
  nu_curve *crv = nullptr, *pA = nullptr, *pB = nullptr;
  // Starting at -1 shows that the call itself writes the zero error expected below.
  double e3 = -1, eA = -1, eB = -1;
  EXPECT_EQ(nu_xff_fit_piece(&A.data, &B.data, nullptr, nullptr, 1e-4, nullptr, nullptr, &crv, &pA, &pB, &e3, &eA,
                             &eB),
            1);
  EXPECT_TRUE(!crv && !pA && !pB);
  EXPECT_EQ(e3, 0.0);
}

}  // namespace
