#include "nurbs/blends/point_set_faces.h"

#include "nurbs/blends/tests/point_clouds.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/tests/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class PointSetFacesTest : public KernelTest {};

double dome(double x, double y) { return 0.2 - 0.1 * ((x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5)); }

// The square loop x, y in {0, 1} drawn on the dome, as four polylines.
std::vector<nu_curve*> domeSides()
{
  const double c[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  std::vector<nu_curve*> sides;
  for (int k = 0; k < 4; ++k) {
    std::vector<Vec3> pts;
    for (int i = 0; i <= 8; ++i) {
      const double x = c[k][0] + (c[k + 1][0] - c[k][0]) * i / 8, y = c[k][1] + (c[k + 1][1] - c[k][1]) * i / 8;
      pts.push_back({x, y, dome(x, y)});
    }
    sides.push_back(polylineCurve(pts, 3, false));
  }
  return sides;
}

double toSurface(nu_surface* S, const Xyz& Q)
{
  const nu_srf_box d = nu_srf_domain(S);
  double best = 1e300;
  for (int i = 0; i <= 200; ++i)
    for (int j = 0; j <= 200; ++j) {
      double P[3];
      nu_eval2_0(d.u0 + (d.u1 - d.u0) * i / 200, d.v0 + (d.v1 - d.v0) * j / 200, reinterpret_cast<nu_ob*>(S), P);
      best = std::min(best, len(sub(at(P), Q)));
    }
  return best;
}

TEST_F(PointSetFacesTest, ParameterSurfaceThroughCurvesAndPoint)
{
  std::vector<nu_curve*> sides = domeSides();
  // One side as a tedge of a face whose surface holds it: its edge is used.
  nu_face* holder = nu_face_srf(planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  nu_tedge* te = holder->ob->te0;
  nu_ob* keptEdge = te->edge;
  te->edge = reinterpret_cast<nu_ob*>(sides[0]);
  std::vector<nu_ob*> entries = {reinterpret_cast<nu_ob*>(te)};
  for (int k = 1; k < 4; ++k) entries.push_back(reinterpret_cast<nu_ob*>(sides[k]));
  const double top[3] = {0.5, 0.5, dome(0.5, 0.5)}, up[3] = {0, 0, 1};
  nu_surface* S = nullptr;
  ASSERT_EQ(pset_psrf_from_crvs_pt(4, entries.data(), top, up, 1e-3, 1, &S), 0);
  EXPECT_LT(toSurface(S, at(top)), 1e-4);
  for (const Xyz& q : {Xyz{0.5, 0, dome(0.5, 0)}, Xyz{1, 0.25, dome(1, 0.25)}, Xyz{0.25, 1, dome(0.25, 1)}})
    EXPECT_LT(toSurface(S, q), 5e-3) << q[0] << " " << q[1];
  nu_db_srf(&S);

  // A face among the entries is refused.
  entries[1] = reinterpret_cast<nu_ob*>(holder);
  EXPECT_EQ(pset_psrf_from_crvs_pt(4, entries.data(), top, up, 1e-3, 1, &S), 2);
  EXPECT_EQ(S, nullptr);
  te->edge = keptEdge;
  nu_db_face(&holder);
  for (auto*& c : sides) nu_db_crv(&c);
}

// Without curves there is nothing to lay the reference plane on.
TEST_F(PointSetFacesTest, NoCurvesIsBadInput)
{
  const double P[3] = {0, 0, 0};
  nu_ob* none[1] = {nullptr};
  nu_surface* S = nullptr;
  EXPECT_EQ(pset_psrf_from_crvs_pt(0, none, P, nullptr, 1e-3, 1, &S), 1);
  EXPECT_EQ(pset_psrf_from_crvs_pt(-1, none, P, nullptr, 1e-3, 1, &S), 1);
  EXPECT_EQ(pset_psrf_from_crvs_pt(2, nullptr, P, nullptr, 1e-3, 1, &S), 1);
  EXPECT_EQ(S, nullptr);
}

TEST_F(PointSetFacesTest, CurveSamplesHoldTheStartAndEverySpanEnd)
{
  nu_curve* c = polylineCurve({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}, 3, false);
  int n = 0;
  double* xyz = nullptr;
  double** refs = nullptr;
  ASSERT_EQ(pset_crv_samples(c, 5, pset_crv_span_samples, &n, &xyz, &refs), 0);
  // 1 + 10 on the 2-unit leg, 6 (the least) on the 1-unit one.
  ASSERT_EQ(n, 17);
  EXPECT_LT(len(sub(at(refs[0]), {0, 0, 0})), 1e-12);
  EXPECT_LT(len(sub(at(refs[10]), {2, 0, 0})), 1e-12);
  EXPECT_LT(len(sub(at(refs[16]), {2, 1, 0})), 1e-12);
  EXPECT_NEAR(refs[1][0], 0.2, 1e-12);
  pset_crv_samples_db(n, &xyz, &refs);
  nu_db_crv(&c);
}

TEST_F(PointSetFacesTest, FaceFromBoundaryRefusesBadInput)
{
  const auto cloud = cloudOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  nu_curve* loop = polylineCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 3, true);
  nu_ob* chain[1] = {reinterpret_cast<nu_ob*>(loop)};
  nu_ob** chains[1] = {chain};
  const int counts[1] = {1};
  nu_face* F = nullptr;
  const auto call = [&](const nu_cp_list* set, int nbnd, const int* cnt, nu_ob** const* ch) {
    return pset_face_from_bndry(set, 0, nullptr, nbnd, cnt, ch, nullptr, nullptr, nullptr, 1e-3, 0, nullptr, nullptr,
                                1, 1, nullptr, nullptr, nullptr, &F);
  };
  EXPECT_EQ(call(nullptr, 1, counts, chains), 1);
  EXPECT_EQ(call(cloud->get(), 0, counts, chains), 1);
  EXPECT_EQ(call(cloud->get(), 1, nullptr, chains), 1);
  EXPECT_EQ(call(cloud->get(), 1, counts, nullptr), 1);
  EXPECT_EQ(F, nullptr);
  nu_db_crv(&loop);
}

}  // namespace
