/*
 * Tests surfaces passed through or near a family of splines, a grid of points or lists of points.
 * Families are made by bending and lifting one base fixture, linked into a list owned by Family,
 * and handed over as a count and a first spline. The resulting net is read back and compared by
 * the reference evaluators, mostly by searching the v knots for each spline, because the parameter
 * given to a spline is not returned. Special families cover collapsed, periodic and coincident
 * columns, where refinement or end conditions have least to work with.
 */
#include "nurbs/surfaces/spline_family_skinning.h"
#include "nurbs/surfaces/point_set_skinning.h"

#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using SkinningTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

// A family of splines linked by next; released (unlinked first) at the end.
class Family {
public:
  // Takes over the splines and links only next, in order. The link of the last one stays as it was
  // built, so a walk along the family has to be limited by count().
  explicit Family(std::vector<nu_spline*> splines) : splines_(std::move(splines))
  {
    for (std::size_t i = 0; i + 1 < splines_.size(); ++i) splines_[i]->next = splines_[i + 1];
  }
  ~Family()
  {
    for (nu_spline* bs : splines_) {
      // Each spline is made a ring of its own before its release, so that releasing one cannot
      // follow a link into a neighbour that is already gone.
      bs->next = bs;
      bs->prev = bs;
      nurbs_test::drop(bs);
    }
  }
  // A copy would own the same pointers, and the splines would be released twice.
  Family(const Family&) = delete;
  Family& operator=(const Family&) = delete;
  // Needs at least one spline; an empty family has no front element.
  nu_spline* first() const { return splines_.front(); }
  int count() const { return static_cast<int>(splines_.size()); }
  const std::vector<nu_spline*>& splines() const { return splines_; }

private:
  std::vector<nu_spline*> splines_;
};

// Spline i of an open family: the base fixture lifted to height z(i) and
// bent a little, in the fixture's stored form. collapseStart pins every
// first control point to one place.
std::vector<nu_spline*> openFamily(const SplineFixture& base, const std::vector<double>& heights, bool collapseStart)
{
  std::vector<nu_spline*> out;
  // The width of a record counts the weight, so dividing by it gives the number of control points.
  const int w = base.dim + (base.rat ? 1 : 0), count = static_cast<int>(base.points.size()) / w;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    SplineFixture f = base;
    for (int l = 0; l < count; ++l) {
      double* P = &f.points[static_cast<std::size_t>(l * w)];
      // Weighted coordinates need the shift multiplied by the weight, or the points would move by
      // different amounts in space.
      const double s = base.rat == -1 ? P[base.dim] : 1.0;
      // The sine depends on both the spline and the point index, so the splines are not mere
      // translates of one another and each column has its own shape.
      double shift[3] = {0.3 * std::sin(1.3 * static_cast<double>(i) + l), 0.0, heights[i]};
      // Without a shift, control point 0 is the same in every spline, and being the end point of a
      // clamped spline it pins all of them there.
      if (collapseStart && l == 0) {
        shift[0] = 0;
        shift[2] = 0;
      }
      for (int k = 0; k < base.dim && k < 3; ++k) P[k] += s * shift[k];
    }
    out.push_back(nurbs_test::buildSpline(f));
  }
  return out;
}

// Largest coordinate difference at 41 evenly spaced parameters. The same u is used on both sides,
// so the iso-line must match the spline in parametrization and not only in shape.
double maxDeviation(const nurbs_test::ReferenceSurface& srf, double v, const nu_spline* bs)
{
  const SplineFixture f = nurbs_test::readBack(bs);
  const nurbs_test::ReferenceSpline ref(f);
  double worst = 0;
  for (int i = 0; i <= 40; ++i) {
    const double u = ref.start() + (ref.end() - ref.start()) * i / 40.0;
    const auto P = ref.evaluate(u, 0, false)[0];
    const auto Q = srf.point(u, v);
    for (std::size_t x = 0; x < P.size(); ++x) worst = std::max(worst, std::fabs(P[x] - Q[x]));
  }
  return worst;
}

// Every family spline is an iso-line of the surface at one of its v knots
// (dense sampling by the reference evaluators).
void expectInterpolates(const nu_surface* srf, const Family& family, const std::string& what)
{
  const nurbs_test::SurfaceFixture f = nurbs_test::readBack(srf);
  const nurbs_test::ReferenceSurface ref(f);
  std::vector<double> vs(f.vknots);
  // Repeated knots are neighbours in the vector, so unique is enough to visit each value once.
  vs.erase(std::unique(vs.begin(), vs.end()), vs.end());
  for (std::size_t i = 0; i < family.splines().size(); ++i) {
    double best = 1e300;
    // Knots outside the domain are skipped, as the surface is not defined there. The best match
    // over the rest counts, because the knot belonging to a spline is not known here.
    for (double v : vs)
      if (v >= f.vmin() && v <= f.vmax()) best = std::min(best, maxDeviation(ref, v, family.splines()[i]));
    EXPECT_LT(best, 1e-9) << what << ": spline " << i;
  }
}

SplineFixture cubicBase(int rat)
{
  return nurbs_test::makeFixture("cubic", 3, 3, rat, nurbs_test::clampedKnots(3, {1, 2.5}, 0, 4));
}

TEST_F(SkinningTest, CubicSkinningInterpolatesEveryFamilySpline)
{
  // c0 and c1 select the condition at the first and the last end, and uniform selects evenly
  // spaced v knots. A tol of 0 asks for plain interpolation without refinement.
  struct Case {
    const char* name;
    int rat;
    std::vector<double> heights;
    double tol;
    int c0, c1, uniform;
  };
  const Case cases[] = {
      {"two splines", 0, {0, 2}, 0, 0, 0, 0},
      {"three, circle ends", 0, {0, 1, 3}, 0, 0, 0, 0},
      {"five, four-point ends", 0, {0, 1, 1.5, 3, 4}, 0, 1, 1, 0},
      {"five, natural ends", 0, {0, 1, 1.5, 3, 4}, 0, 3, 3, 0},
      {"five, uniform knots", 0, {0, 1, 1.5, 3, 4}, 0, 0, 0, 1},
      {"refined within tol", 0, {0, 0.2, 2, 2.1, 5}, 1e-4, 0, 0, 0},
      {"real rational", 1, {0, 1, 2.5, 3}, 1e-3, 0, 0, 0},
      {"homogeneous rational", -1, {0, 1, 2.5, 3}, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    // One family per case; it goes out of scope at the end of the pass, after the surface has been
    // dropped.
    Family family(openFamily(cubicBase(c.rat), c.heights, false));
    int err = -1;
    nu_surface* srf = nu_srf_cub_cmp_bs_knots(family.count(), family.first(), c.tol, nullptr, nullptr, c.c0,
                                              c.c1, c.uniform, &err);
    ASSERT_NE(srf, nullptr) << c.name;
    EXPECT_EQ(err, 0) << c.name;
    EXPECT_EQ(srf->mv, 3) << c.name;
    EXPECT_EQ(srf->mu, 3) << c.name;
    // Plain interpolation uses one span between neighbouring splines, so five splines give nv = 4.
    // With a tolerance, nv must have grown beyond that.
    if (c.tol <= 0) {
      EXPECT_EQ(srf->nv, family.count() - 1) << c.name;
    } else {
      EXPECT_GT(srf->nv, family.count() - 1) << c.name << ": spans halved to meet tol";
    }
    // Refinement may add spans but must not move the surface off the given splines, so the refined
    // cases are held to the same 1e-9.
    expectInterpolates(srf, family, c.name);
    nurbs_test::drop(srf);
  }
}

TEST_F(SkinningTest, NaturalEndsHaveNoSecondDerivativeAcross)
{
  Family family(openFamily(cubicBase(0), {0, 1, 1.5, 3, 4}, false));
  int err = -1;
  nu_surface* srf = nu_srf_cub_cmp_bs(family.count(), family.first(), 0, nullptr, nullptr, 3, 3, &err);
  ASSERT_NE(srf, nullptr);
  const nurbs_test::SurfaceFixture f = nurbs_test::readBack(srf);
  const nurbs_test::ReferenceSurface ref(f);
  for (double v : {f.vmin(), f.vmax()})
    for (double u : {0.0, 1.3, 4.0}) {
      // Entry [0][2] holds no derivative in u and the second one in v, the direction across the
      // family.
      const auto d = ref.evaluate(u, v, 0, 2, false, v == f.vmax());
      for (double x : d[0][2]) EXPECT_NEAR(x, 0.0, 1e-8) << u << ", " << v;
    }
  nurbs_test::drop(srf);
}

TEST_F(SkinningTest, CollapsedFirstColumnGivesSingularEdge)
{
  Family family(openFamily(cubicBase(0), {0, 1, 2, 4}, true));
  int err = -1;
  nu_surface* srf = nu_srf_cub_cmp_bs(family.count(), family.first(), 1e-3, nullptr, nullptr, 0, 0, &err);
  ASSERT_NE(srf, nullptr);
  EXPECT_EQ(err, 0);
  // The lowest bit of poleu marks the edge at the start of u as collapsed to a point.
  EXPECT_EQ(srf->poleu & 1, 1);
  const double* P0 = srf->node0->Pw;
  for (nu_snode* n = srf->node0; n; n = n->vnext)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(n->Pw[k], P0[k]);
  expectInterpolates(srf, family, "collapsed start");
  nurbs_test::drop(srf);
}

TEST_F(SkinningTest, PeriodicFamilyWraps)
{
  for (int rat : {0, 1}) {
    std::vector<nu_spline*> splines;
    for (int i = 0; i < 4; ++i) {
      nu_spline* bs = nurbs_test::periodicCubic(rat);
      // Gives 1, 1.35, 1.9 and 2.65, growing unevenly so that the surface really curves in v.
      const double scale = 1.0 + 0.25 * i + 0.1 * i * i;
      // The walk runs to the end of the list and not just to noden, so the points repeated past
      // the seam are scaled along with those they repeat and each spline stays periodic. The
      // weight is left alone, as the coordinates are stored plain.
      for (nu_cnode* c = bs->node0; c; c = c->next) {
        c->Pw[0] *= scale;
        c->Pw[1] *= scale;
      }
      splines.push_back(bs);
    }
    Family family(std::move(splines));
    int err = -1;
    nu_surface* srf = nu_srf_cub_cmp_bs(family.count(), family.first(), 1e-4, nullptr, nullptr, 0, 0, &err);
    ASSERT_NE(srf, nullptr) << rat;
    EXPECT_EQ(err, 0);
    EXPECT_EQ(srf->formu, 2) << rat;
    const int columns = srf->nu, width = nu_srf_width(srf);
    for (nu_snode* row = srf->node0; row; row = row->vnext) {
      std::vector<nu_snode*> line;
      for (nu_snode* n = row; n; n = n->unext) line.push_back(n);
      // A row read from node0 has three points, the degree, beyond the nu distinct ones; these
      // close the surface across the seam.
      ASSERT_EQ(static_cast<int>(line.size()), columns + 3);
      for (int l = 0; l < 3; ++l)
        for (int k = 0; k < width; ++k) EXPECT_EQ(line[static_cast<std::size_t>(columns + l)]->Pw[k], line[static_cast<std::size_t>(l)]->Pw[k]);
    }
    expectInterpolates(srf, family, rat ? "periodic rational" : "periodic");
    nurbs_test::drop(srf);
  }
}

TEST_F(SkinningTest, LinearSkinningRulesBetweenSplines)
{
  Family family(openFamily(cubicBase(1), {0, 1, 3}, false));
  // A degree of 1 in v with one span per gap: three splines give nv = 2, and no tolerance or end
  // condition is involved.
  nu_surface* srf = nu_srf_lin_cmp_bs(family.count(), family.first());
  ASSERT_NE(srf, nullptr);
  EXPECT_EQ(srf->stype, NU_SRF_RULED);
  EXPECT_EQ(srf->mv, 1);
  EXPECT_EQ(srf->nv, 2);
  expectInterpolates(srf, family, "linear");
  nurbs_test::drop(srf);
}

TEST_F(SkinningTest, LeastSquaresSkinningStaysNearEveryFamilySpline)
{
  const double tol = 1e-3;
  Family family(openFamily(cubicBase(0), {0, 0.5, 1.5, 2, 3.5, 4}, false));
  int err = -1;
  nu_surface* srf = nu_srf_cub_cmp_bs_lsq(family.count(), family.first(), tol, nullptr, nullptr, 0, 0, 0, &err);
  ASSERT_NE(srf, nullptr);
  EXPECT_EQ(err, 0);
  // Every column of the net, as a spline in v, passes within tol of its
  // data points (the family's control points of that index).
  const nurbs_test::SurfaceFixture f = nurbs_test::readBack(srf);
  // Points per row and per column, each the number of spans plus the degree.
  const int columns = f.nu() + f.mu, rows = f.nv() + f.mv;
  for (int l = 0; l < columns; ++l) {
    SplineFixture column{"column", f.mv, 3, 0, f.vknots, {}};
    // The net is stored row by row, so the points of one column lie a whole row apart. They are
    // gathered here into a spline over the v knots.
    for (int j = 0; j < rows; ++j)
      column.points.insert(column.points.end(), &f.points[static_cast<std::size_t>((j * columns + l) * 3)],
                           &f.points[static_cast<std::size_t>((j * columns + l) * 3)] + 3);
    const nurbs_test::ReferenceSpline ref(column);
    std::vector<std::vector<double>> samples;
    for (int k = 0; k <= 4000; ++k)
      samples.push_back(ref.evaluate(ref.start() + (ref.end() - ref.start()) * k / 4000.0, 0, false)[0]);
    for (std::size_t i = 0; i < family.splines().size(); ++i) {
      // Column l can be compared with control point l of each spline because the net keeps the
      // family's columns in u.
      const double* Q = nu_bs_node_at(family.splines()[i], l)->Pw;
      double best = 1e300;
      for (const auto& S : samples) best = std::min(best, nu_v_dist(S.data(), Q, 3));
      // The nearest of 4001 samples is never closer than the curve itself, so the measured
      // distance is slightly too large; the factor 2 leaves room for that.
      EXPECT_LT(best, 2 * tol) << "column " << l << ", spline " << i;
    }
  }
  nurbs_test::drop(srf);
}

// Rows y = j of points on the plane z = 0.5 x + 0.2 y (x spaced unevenly).
double planeZ(double x, double y) { return 0.5 * x + 0.2 * y; }

TEST_F(SkinningTest, GridInterpolationPassesThroughEveryGridPoint)
{
  const int nu = 6, nv = 4;
  nu_sp_array* g = nu_bld_sp_ary(nu, nv, 3);
  // r walks down the rows by vnext and p along a row by unext, and every point is filled before
  // the grid is used.
  nu_spt* r = g->sp1;
  for (int j = 0; j < nv; ++j, r = r->vnext) {
    nu_spt* p = r;
    for (int i = 0; i < nu; ++i, p = p->unext) {
      // The rows are neither straight nor evenly spaced and do not repeat one another, so no two
      // rows suggest the same parameters.
      p->P[0] = i + 0.3 * j * std::sin(i);
      p->P[1] = j + 0.2 * std::cos(i + j);
      p->P[2] = std::sin(0.8 * p->P[0]) + 0.1 * j * j;
    }
  }
  int err = -1;
  nu_surface* srf = nu_srf_bcub_intp(g, 0, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0, 0, &err);
  ASSERT_NE(srf, nullptr);
  EXPECT_EQ(err, 0);
  const nurbs_test::SurfaceFixture f = nurbs_test::readBack(srf);
  const nurbs_test::ReferenceSurface ref(f);
  std::vector<double> us(f.uknots), vs(f.vknots);
  us.erase(std::unique(us.begin(), us.end()), us.end());
  vs.erase(std::unique(vs.begin(), vs.end()), vs.end());
  r = g->sp1;
  for (int j = 0; j < nv; ++j, r = r->vnext) {
    nu_spt* p = r;
    for (int i = 0; i < nu; ++i, p = p->unext) {
      // The parameters chosen for the grid points are not returned, so each point is looked for
      // among the surface points at all pairs of distinct knots.
      double best = 1e300;
      for (double u : us)
        for (double v : vs) {
          const auto Q = ref.point(u, v);
          best = std::min(best, std::sqrt(nu_v_dist2(Q.data(), p->P, 3)));
        }
      EXPECT_LT(best, 1e-9) << i << ", " << j;
    }
  }
  nurbs_test::drop(srf);
  nu_db_sp_ary(&g);
}

TEST_F(SkinningTest, FittedPlanarPointListsGivePlanarSurface)
{
  nu_cpl_list* lists = nu_bld_cpl_l(0, nullptr, nullptr);
  for (int j = 0; j < 4; ++j) {
    nu_cp_list* l = nu_bld_cpl(nullptr, nullptr, 9, 3);
    nu_cpoint* p = l->cp1;
    for (int i = 0; i < 9; ++i, p = p->next) {
      // Spacing grows along a row, and rows are shifted against each other: the last point of the
      // last list has x = 8 * 1.4 + 0.3 = 11.5, y = 4.5 and z = 5.75 + 0.9 = 6.65.
      p->P[0] = i * (1 + 0.05 * i) + 0.1 * j;
      p->P[1] = 1.5 * j;
      p->P[2] = planeZ(p->P[0], p->P[1]);
    }
    // The filled list joins the outer one, and only the outer one is released at the end.
    nu_cpll_app_cpl(lists, l);
  }
  int err = -1;
  nu_surface* srf = nu_srf_bcub_fit_pts(lists, 1e-4, nullptr, nullptr, 0, 0, 1e-4, 0, 0, &err);
  ASSERT_NE(srf, nullptr);
  EXPECT_EQ(err, 0);
  const nurbs_test::SurfaceFixture f = nurbs_test::readBack(srf);
  const nurbs_test::ReferenceSurface ref(f);
  for (int a = 0; a <= 10; ++a)
    for (int b = 0; b <= 10; ++b) {
      const auto Q = ref.point(f.umin() + (f.umax() - f.umin()) * a / 10, f.vmin() + (f.vmax() - f.vmin()) * b / 10);
      // Fitting combines the data linearly, so control points from coplanar data stay in the plane
      // and so does the whole surface. The check thus holds at any (u, v) and needs no match
      // between parameters and data.
      EXPECT_NEAR(Q[2], planeZ(Q[0], Q[1]), 1e-9);
    }
  // The first point of the first list is the origin, and a fit must keep the corner there.
  const auto corner = ref.point(f.umin(), f.vmin());
  EXPECT_NEAR(corner[0], 0, 1e-9);
  EXPECT_NEAR(corner[1], 0, 1e-9);
  nurbs_test::drop(srf);
  nu_db_cpl_l(&lists);
}

// An interior column whose points all coincide has no tangent to test
// against: refinement must stop once spans can no longer be halved.
TEST_F(SkinningTest, CoincidentInteriorColumnEndsRefinement)
{
  std::vector<nu_spline*> splines = openFamily(cubicBase(0), {0, 1, 2, 4}, false);
  for (nu_spline* bs : splines) {
    // The same column is overwritten in every spline, so its points coincide across the whole
    // family while the columns beside it still vary.
    double* P = nu_bs_node_at(bs, 2)->Pw;
    P[0] = 0.5;
    P[1] = 0.25;
    P[2] = 1.0;
  }
  Family family(std::move(splines));
  int err = -1;
  nu_surface* srf = nu_srf_cub_cmp_bs(family.count(), family.first(), 1e-3, nullptr, nullptr, 0, 0, &err);
  // Getting a result back at all is the main check; err is not examined, and interpolation must
  // hold even though refinement had to stop early.
  ASSERT_NE(srf, nullptr);
  expectInterpolates(srf, family, "coincident interior column");
  nurbs_test::drop(srf);
}

TEST_F(SkinningTest, TooSmallFamiliesGiveNull)
{
  Family family(openFamily(cubicBase(0), {0}, false));
  int err = -1;
  // Skinning needs two splines at least. A count of 2 without a first spline has to be refused as
  // well, before any link is followed.
  EXPECT_EQ(nu_srf_cub_cmp_bs(1, family.first(), 0, nullptr, nullptr, 0, 0, &err), nullptr);
  EXPECT_EQ(nu_srf_cub_cmp_bs(2, nullptr, 0, nullptr, nullptr, 0, 0, &err), nullptr);
  EXPECT_EQ(nu_srf_lin_cmp_bs(1, family.first()), nullptr);
}

}  // namespace
