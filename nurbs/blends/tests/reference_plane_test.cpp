#include "nurbs/blends/reference_plane.h"

#include "nurbs/blends/tests/point_clouds.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace nurbs_test;

class ReferencePlaneTest : public KernelTest {};

// A tilted 4 x 1 rectangle: long side L, short side S, normal N.
const Xyz kL{0.8, 0.6, 0}, kS{0, 0, 1}, kN = cross(kL, kS);
const Xyz kOrigin{1, 2, 3};

std::vector<Xyz> rectangle()
{
  return gridPoints(16, 0, 4, 0, 1, [](double s, double t) {
    return Xyz{kOrigin[0] + s * kL[0] + t * kS[0], kOrigin[1] + s * kL[1] + t * kS[1], kOrigin[2] + s * kL[2] + t * kS[2]};
  });
}

struct Patch {
  double width[2];
  Xyz du, dv, normal;
};

Patch readPatch(nu_surface* s)
{
  Patch p{};
  p.width[0] = *s->noden->u - *s->node0->u;
  p.width[1] = *s->noden->v - *s->node0->v;
  double P[3], Pu[3], Pv[3];
  nu_eval2_1(*s->node0->u, *s->node0->v, O(s), P, Pu, Pv);
  p.du = at(Pu), p.dv = at(Pv), p.normal = cross(p.du, p.dv);
  return p;
}

int fromPoints(std::vector<Xyz>& pts, const double* keep, const double* dir, double margin, nu_surface** out)
{
  std::vector<double*> ptrs;
  for (auto& p : pts) ptrs.push_back(p.data());
  int count = static_cast<int>(ptrs.size());
  double** arr = ptrs.data();
  return plane_from_points(1, &count, &arr, keep, dir, margin, out);
}

// Widths along the long and the short side, with the default and no margin,
// with an orienting direction on either side; parameters are lengths, so
// the derivatives are unit and lie along the sides.
TEST_F(ReferencePlaneTest, RectangleAxesWidthsAndOrientation)
{
  struct Row {
    const char* name;
    double margin;
    double sign;  // side of the orienting direction along the unoriented normal; 0 none
    double along, across;  // expected widths in u and v
  };
  const Row rows[] = {
      {"default margin", -1, 0, 4 * 1.1, 1 * 1.1},
      {"no margin", 0, 0, 4, 1},
      {"direction along the normal", 0, 1, 4, 1},
      {"direction against the normal", 0, -1, 1, 4},
  };
  auto pts = rectangle();
  nu_surface* plain = nullptr;
  ASSERT_EQ(fromPoints(pts, nullptr, nullptr, 0, &plain), 0);
  const Xyz n0 = readPatch(plain).normal;
  nu_db_srf(&plain);
  for (const Row& r : rows) {
    nu_surface* s = nullptr;
    const double dir[3] = {r.sign * n0[0], r.sign * n0[1], r.sign * n0[2]};
    ASSERT_EQ(fromPoints(pts, nullptr, r.sign ? dir : nullptr, r.margin, &s), 0) << r.name;
    const Patch p = readPatch(s);
    EXPECT_EQ(s->stype, NU_PLANE);
    EXPECT_NEAR(p.width[0], r.along, 1e-9) << r.name;
    EXPECT_NEAR(p.width[1], r.across, 1e-9) << r.name;
    const Xyz& longDir = r.along > r.across ? p.du : p.dv;
    EXPECT_NEAR(std::fabs(dot(longDir, kL)), 1.0, 1e-9) << r.name;
    EXPECT_NEAR(std::fabs(dot(p.normal, kN)), 1.0, 1e-9) << r.name;
    if (r.sign) {
      EXPECT_GT(r.sign * dot(p.normal, n0), 0.9) << r.name;
    }
    nu_db_srf(&s);
  }
}

// A kept point near one end of the long side moves that end out so the
// point lies 0.3 of the width inside; the other end stays.
TEST_F(ReferencePlaneTest, KeptPointLiesInsideTheExtent)
{
  auto pts = rectangle();
  const double keep[3] = {kOrigin[0] + 3.9 * kL[0] + 0.5 * kS[0], kOrigin[1] + 3.9 * kL[1] + 0.5 * kS[1],
                          kOrigin[2] + 3.9 * kL[2] + 0.5 * kS[2]};
  nu_surface* s = nullptr;
  ASSERT_EQ(fromPoints(pts, keep, nullptr, 0, &s), 0);
  const Patch p = readPatch(s);
  // Along the long side the point at 3.9 of 4 lay 0.1 from the end: the
  // end moves to 3.9 + 0.3 * 4 = 5.1, so the width is 5.1.
  EXPECT_NEAR(p.width[0], 5.1, 1e-9);
  EXPECT_NEAR(p.width[1], 1.0, 1e-9);  // 0.5 lies well inside
  nu_db_srf(&s);
}

// Points in one place or on a line span no patch: a clean failure.
TEST_F(ReferencePlaneTest, DegeneratePointsFail)
{
  std::vector<Xyz> line{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  std::vector<Xyz> spot{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  for (auto* pts : {&line, &spot}) {
    nu_surface* s = reinterpret_cast<nu_surface*>(pts);
    EXPECT_EQ(fromPoints(*pts, nullptr, nullptr, 0, &s), 1);
    EXPECT_EQ(s, nullptr);
  }
}

}  // namespace
