#include "nurbs/blends/point_set_faces.h"

#include "nurbs/blends/tests/point_clouds.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/brep_fixtures.h"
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
      nu_eval2_0(d.u0 + (d.u1 - d.u0) * i / 200, d.v0 + (d.v1 - d.v0) * j / 200, O(S), P);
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
  te->edge = O(sides[0]);
  std::vector<nu_ob*> entries = {O(te)};
  for (int k = 1; k < 4; ++k) entries.push_back(O(sides[k]));
  const double top[3] = {0.5, 0.5, dome(0.5, 0.5)}, up[3] = {0, 0, 1};
  nu_surface* S = nullptr;
  ASSERT_EQ(pset_psrf_from_crvs_pt(4, entries.data(), top, up, 1e-3, 1, &S), 0);
  EXPECT_LT(toSurface(S, at(top)), 1e-4);
  for (const Xyz& q : {Xyz{0.5, 0, dome(0.5, 0)}, Xyz{1, 0.25, dome(1, 0.25)}, Xyz{0.25, 1, dome(0.25, 1)}})
    EXPECT_LT(toSurface(S, q), 5e-3) << q[0] << " " << q[1];
  nu_db_srf(&S);

  // A face among the entries is refused.
  entries[1] = O(holder);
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
  nu_ob* chain[1] = {O(loop)};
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

// An arc of radius r about (0.5, 0.5) on the dome from angle a0 to a1
// (counter-clockwise seen from above for a1 > a0): the cubic through 17
// of its points, clamped also when it closes.
nu_curve* domeArc(double r, double a0, double a1)
{
  std::vector<std::vector<double>> pts;
  for (int i = 0; i <= 16; ++i) {
    const double a = a0 + (a1 - a0) * i / 16, x = 0.5 + r * std::cos(a), y = 0.5 + r * std::sin(a);
    pts.push_back({x, y, dome(x, y)});
  }
  PointList list(3, pts);
  int status = 0;
  return nu_crv_cub_intp_cpl(list.get(), nullptr, 0, nullptr, 0, 0, &status);
}

std::unique_ptr<PointList> domeCloud()
{
  return cloudOf(gridPoints(28, -0.2, 1.2, -0.2, 1.2, [](double s, double t) { return Xyz{s, t, dome(s, t)}; }));
}

int boundaries(const nu_face* f)
{
  int n = 0;
  const nu_boundary* b = f->ob;
  do {
    ++n;
    b = b->next;
  } while (b && b != f->ob);
  return n;
}

// The largest height of the face's surface off the dome over the points of
// its trimmed domain, and whether any was found.
double offDomeInside(nu_face* f, int* inside)
{
  const nu_srf_box d = nu_srf_domain(f->srf);
  double worst = 0;
  *inside = 0;
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 40; ++j) {
      const double u = d.u0 + (d.u1 - d.u0) * i / 40, v = d.v0 + (d.v1 - d.v0) * j / 40;
      if (nu_q_f_uv_act(f, u, v, nullptr) != 1) continue;
      ++*inside;
      double P[3];
      nu_eval2_0(u, v, O(f->srf), P);
      worst = std::max(worst, std::fabs(P[2] - dome(P[0], P[1])));
    }
  return worst;
}

// An outer loop of one closed curve and, for two entries, a hole of three
// arcs (its chain runs clockwise, against the hole's loop when the face's
// loops turn counter-clockwise).
TEST_F(PointSetFacesTest, FacesInsideLoopsFollowTheCloud)
{
  const auto cloud = domeCloud();
  const double pi = std::acos(-1.0);
  std::vector<nu_curve*> curves = {domeArc(0.4, 0, 2 * pi), domeArc(0.15, 0, -2 * pi / 3),
                                   domeArc(0.15, -2 * pi / 3, -4 * pi / 3), domeArc(0.15, -4 * pi / 3, -2 * pi)};
  std::vector<nu_ob*> obs;
  for (nu_curve* c : curves) obs.push_back(O(c));
  const double top[3] = {0.5, 0.5, dome(0.5, 0.5)}, up[3] = {0, 0, 1};
  nu_surface* psrf = nullptr;
  ASSERT_EQ(pset_psrf_from_crvs_pt(4, obs.data(), top, up, 1e-3, 1, &psrf), 0);
  nu_ob** chains[2] = {&obs[0], &obs[1]};
  const int counts[2] = {1, 3};
  for (int nbnd : {1, 2}) {
    SCOPED_TRACE(nbnd);
    nu_face* F = nullptr;
    EXPECT_EQ(pset_face_from_bndry(cloud->get(), 0, nullptr, nbnd, counts, chains, nullptr, nullptr, nullptr, 1e-3, 0,
                                   nullptr, nullptr, 1, 1, psrf, nullptr, nullptr, &F),
              0);
    if (!F) continue;
    EXPECT_EQ(boundaries(F), nbnd);
    int inside = 0;
    EXPECT_LT(offDomeInside(F, &inside), 5e-3);
    EXPECT_GT(inside, 0);
    nu_db_face(&F);
  }
  nu_db_srf(&psrf);
  for (auto*& c : curves) nu_db_crv(&c);
}

// Cloud points raised in a band just inside the loop: a negative value on
// the loop's curve leaves them out and the face follows the dome; without
// it the band pulls the face off. A hard point off the cloud, within the
// cloud's tolerance, is met exactly.
TEST_F(PointSetFacesTest, PerCurveValuesAndHardPoints)
{
  const auto cloud = cloudOf(gridPoints(28, -0.2, 1.2, -0.2, 1.2, [](double s, double t) {
    const double r = std::hypot(s - 0.5, t - 0.5);
    return Xyz{s, t, dome(s, t) + (r > 0.3 && r < 0.4 ? 0.05 : 0.0)};
  }));
  const double pi = std::acos(-1.0);
  nu_curve* loop = domeArc(0.4, 0, 2 * pi);
  nu_ob* chain[1] = {O(loop)};
  nu_ob** chains[1] = {chain};
  const int counts[1] = {1};
  const double top[3] = {0.5, 0.5, dome(0.5, 0.5)}, up[3] = {0, 0, 1};
  nu_surface* psrf = nullptr;
  ASSERT_EQ(pset_psrf_from_crvs_pt(1, chain, top, up, 1e-3, 1, &psrf), 0);
  double hardP[3] = {0.5, 0.5, dome(0.5, 0.5) + 0.005}, hardN[3] = {0, 0, 1};
  double* hard[1] = {hardP};
  double* hardNmls[1] = {hardN};
  double near[1] = {-0.12};
  double* values[1] = {near};
  const struct {
    double* const* values;
    int nhard;
    double cloudTol;
    bool onDome;
  } cases[] = {{values, 0, 1e-3, true}, {nullptr, 0, 1e-3, false}, {values, 1, 1e-2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nhard + 2 * (c.values != nullptr));
    nu_face* F = nullptr;
    const int st = pset_face_from_bndry(cloud->get(), 0, nullptr, 1, counts, chains, c.values, nullptr, nullptr,
                                        c.cloudTol, c.nhard, hard, hardNmls, 1, 1, psrf, nullptr, nullptr, &F);
    if (!c.onDome && st != 0) continue;  // a failed fit is no face either
    ASSERT_EQ(st, 0);
    int inside = 0;
    const double off = offDomeInside(F, &inside);
    if (c.onDome)
      EXPECT_LT(off, c.nhard ? 0.012 : 5e-3);
    else
      EXPECT_GT(off, 0.02);
    if (c.nhard) {
      double uv[2], S[3];
      int flag = 0;
      ASSERT_NE(nu_cls_pt_srf(F->srf, hardP, uv, &flag), 0);
      nu_eval2_0(uv[0], uv[1], O(F->srf), S);
      EXPECT_LT(len(sub(at(S), at(hardP))), 1e-6);
    }
    nu_db_face(&F);
  }
  nu_db_srf(&psrf);
  nu_db_crv(&loop);
}

}  // namespace
