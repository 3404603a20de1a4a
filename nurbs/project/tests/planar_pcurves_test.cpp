// Exact parameter-space splines of 3-D splines lying on planes.

#include "nurbs/core/spline.h"
#include "nurbs/project/planar_pcurves.h"
#include "nurbs/project/spline_pullback.h"
#include "nurbs/tests/shape_checks.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace nurbs_test;

class PlanarPcurvesTest : public KernelTest {};

// The 3-D image of a 2-D fixture on the plane origin + u a + v b: every
// real control point mapped, the stored form (and weights) kept.
SplineFixture onPlane(const SplineFixture& f, const Vec3& origin, const Vec3& a, const Vec3& b)
{
  SplineFixture g{f.name + " on a plane", f.m, 3, f.rat, f.knots, {}};
  const std::size_t width = f.rat ? 3 : 2;
  for (std::size_t i = 0; i < f.points.size(); i += width) {
    const double w = f.rat ? f.points[i + 2] : 1.0;
    const double toReal = f.rat == -1 ? 1.0 / w : 1.0;
    const double u = f.points[i] * toReal, v = f.points[i + 1] * toReal;
    for (int k = 0; k < 3; ++k) g.points.push_back((origin[k] + u * a[k] + v * b[k]) * (f.rat == -1 ? w : 1.0));
    if (f.rat) g.points.push_back(w);
  }
  return g;
}

std::size_t storedKnots(const nu_spline* bs)
{
  std::set<const double*> knots;
  nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  for (; c; c = c->next) knots.insert(c->t);
  return knots.size();
}

TEST_F(PlanarPcurvesTest, PlanarSplinesAreReproducedExactlyWithTheirKnots)
{
  const Vec3 origin{1, 2, 3}, a{2, 0.5, 0}, b{0.7, 1, 1};
  nu_surface* srf = planeSurface(origin, a, b, -4, 4, -5, 5);
  PlaneData data(srf);
  std::vector<SplineFixture> flat;
  for (const SplineFixture& f : splineCatalogue())
    if (f.dim == 2) flat.push_back(f);
  ASSERT_GE(flat.size(), 3u);  // polynomial, homogeneous and real rational forms
  for (const SplineFixture& f : flat) {
    SCOPED_TRACE(f.name);
    nu_spline* ebs = buildSpline(onPlane(f, origin, a, b));
    ebs->form = 0;
    int status = 0;
    nu_spline* pbs = nu_pebs_ebs_pl(ebs, &data.record, &status);
    ASSERT_NE(pbs, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pbs->dim, 2);
    EXPECT_EQ(pbs->m, f.m);
    EXPECT_EQ(pbs->n, f.spans());
    EXPECT_EQ(pbs->rat, f.rat);
    EXPECT_EQ(pbs->form, 0);
    const SplineFixture back = readBack(pbs);
    EXPECT_EQ(back.knots, f.knots);
    EXPECT_EQ(storedKnots(pbs), storedKnots(ebs));
    ASSERT_EQ(back.points.size(), f.points.size());
    for (std::size_t i = 0; i < f.points.size(); ++i) EXPECT_NEAR(back.points[i], f.points[i], 1e-12) << i;
    EXPECT_EQ(data.record.P, data.P);  // the record's slots are given back
    EXPECT_EQ(data.record.uv, data.uv);
    drop(pbs);
    drop(ebs);
  }
  EXPECT_TRUE(errors().empty());
  dropObject(srf);
}

TEST_F(PlanarPcurvesTest, ParallelPlaneDirectionsReportAndGiveNothing)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  PlaneData data(srf);
  data.B[0] = 3;  // B parallel to A
  data.B[1] = 0;
  nu_spline* ebs = buildSpline(makeFixture("cubic", 3, 3, 0, clampedKnots(3, {0.5}, 0.0, 1.0)));
  int status = 0;
  EXPECT_EQ(nu_pebs_ebs_pl(ebs, &data.record, &status), nullptr);
  ASSERT_EQ(errors().size(), 1u);  // the first failing point ends the map
  EXPECT_EQ(errors()[0].routine, 6095);
  EXPECT_EQ(errors()[0].subcode, 1);
  EXPECT_EQ(errors()[0].category, 904);
  EXPECT_EQ(errors()[0].severity, 2);
  EXPECT_EQ(status, 6095);
  // The record's point and output slots still point at the caller's
  // storage, not at the map's scratch values.
  EXPECT_EQ(data.record.P, data.P);
  EXPECT_EQ(data.record.uv, data.uv);
  EXPECT_EQ(nu_pebs_ebs_pl(nullptr, &data.record, &status), nullptr);
  EXPECT_EQ(nu_pebs_ebs_pl(ebs, nullptr, &status), nullptr);
  drop(ebs);
  dropObject(srf);
}

TEST_F(PlanarPcurvesTest, PulledBackSplineAgreesWithTheExactMap)
{
  // The general pull-back of a cubic lying on a plane against the exact
  // planar map: the same (u, v) curve within the tolerance.
  const Vec3 origin{0.5, -1, 2}, a{1, 0.2, 0}, b{-0.3, 1, 0.5};
  nu_surface* srf = planeSurface(origin, a, b, -4, 4, -5, 5);
  PlaneData data(srf);
  SplineFixture flat{"flat cubic", 3, 2, 0, clampedKnots(3, {0.4}, 0.0, 1.0), {}};
  for (double x : {-2.0, -1.0, 0.0, 1.0, 2.0}) {
    flat.points.push_back(x);
    flat.points.push_back(0.5 * x * x - 1);
  }
  nu_spline* ebs = buildSpline(onPlane(flat, origin, a, b));
  nu_spline* exact = buildSpline(flat);
  int status = 0;
  nu_spline* fitted = nu_pebs_ebs_fit(ebs, &data.record, 1e-5, &status);
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fitted->dim, 2);
  // The pull-back parametrises on its own; the shapes agree.
  EXPECT_LT(shapeDistance(fitted, 0.0, 1.0, exact, 0.0, 1.0), 1e-4);
  drop(fitted);
  EXPECT_EQ(nu_pebs_ebs_fit(nullptr, &data.record, 1e-5, &status), nullptr);
  EXPECT_EQ(status, -1);
  drop(exact);
  drop(ebs);
  dropObject(srf);
}

}  // namespace
