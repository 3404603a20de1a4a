#include "nurbs/surfaces/sub_surfaces.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using SubSurfacesTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

void domainOf(nu_surface* s, double* lo, double* hi)
{
  double d[4];
  ASSERT_EQ(nu_domain(O(s), d), 0);
  lo[0] = d[0];
  lo[1] = d[1];
  hi[0] = d[2];
  hi[1] = d[3];
}

// The piece agrees with the source at a grid of points over [lo, hi].
void expectSameOver(nu_surface* source, nu_surface* piece, const double* lo, const double* hi, const std::string& what)
{
  for (int a = 0; a <= 4; ++a)
    for (int b = 0; b <= 4; ++b) {
      const double u = lo[0] + (hi[0] - lo[0]) * a / 4, v = lo[1] + (hi[1] - lo[1]) * b / 4;
      double P[4] = {}, Q[4] = {};
      ASSERT_GE(nu_eval2_0(u, v, O(source), P), 0);
      ASSERT_GE(nu_eval2_0(u, v, O(piece), Q), 0);
      for (int x = 0; x < source->dim; ++x) EXPECT_NEAR(P[x], Q[x], 1e-9) << what << " (" << u << ", " << v << ")";
    }
}

// No span of a direction shorter than the knot tolerance.
void expectNoSlivers(nu_surface* s, const std::string& what)
{
  for (bool u : {true, false}) {
    const nu_snode* n = s->node0;
    for (; n && nu_snode_knot(n, u) != nu_snode_knot(s->noden, u); n = nu_snode_next(n, u)) {
      const nu_snode* next = nu_snode_next(n, u);
      if (next && nu_snode_knot(next, u) != nu_snode_knot(n, u)) {
        EXPECT_GT(*nu_snode_knot(next, u) - *nu_snode_knot(n, u), NU_tol_knot) << what;
      }
    }
  }
}

// The catalogue's surfaces trimmed (in place, and as new sub-surfaces) to
// boxes whose low u edge lies within the knot tolerance of an interior
// knot (or of a point inside the first span when there is none).
TEST_F(SubSurfacesTest, BoxesSnapToNearbyKnotsAndKeepTheShape)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    nu_surface* source = nurbs_test::buildSurface(f);
    double lo[2], hi[2];
    domainOf(source, lo, hi);
    const bool interiorKnot = f.nu() > 1;
    const double knot = interiorKnot ? f.uknots[static_cast<std::size_t>(f.mu)] : 0.5 * (lo[0] + hi[0]);
    const double boxLo[2] = {knot + 0.4 * NU_tol_knot, lo[1] + 0.25 * (hi[1] - lo[1])};
    const double boxHi[2] = {hi[0] - 0.1 * (hi[0] - knot), lo[1] + 0.8 * (hi[1] - lo[1])};

    nu_surface* trimmed = nurbs_test::buildSurface(f);
    nu_srf_sub_trim(boxLo, boxHi, trimmed);
    double tlo[2], thi[2];
    domainOf(trimmed, tlo, thi);
    if (interiorKnot) {
      EXPECT_EQ(tlo[0], knot) << f.name;  // exactly the knot
    }
    EXPECT_NEAR(tlo[0], knot, NU_tol_knot) << f.name;
    EXPECT_NEAR(thi[0], boxHi[0], 1e-15) << f.name;
    EXPECT_NEAR(tlo[1], boxLo[1], 1e-15) << f.name;
    EXPECT_EQ(trimmed->formu, 0) << f.name;
    expectNoSlivers(trimmed, f.name);
    expectSameOver(source, trimmed, tlo, thi, f.name + " trimmed");

    const double whole[2][2] = {{lo[0] - 1, lo[1] - 1}, {hi[0] + 1, hi[1] + 1}};
    nu_surface* piece = nu_srf_sub_uvbox(boxLo, boxHi, source);
    ASSERT_NE(piece, nullptr) << f.name;
    double plo[2], phi[2];
    domainOf(piece, plo, phi);
    EXPECT_NEAR(plo[0], boxLo[0], NU_tol_knot) << f.name;
    EXPECT_NEAR(phi[1], boxHi[1], 1e-15) << f.name;
    expectSameOver(source, piece, plo, phi, f.name + " sub-surface");
    nurbs_test::drop(piece);

    // A box larger than the domain: a whole copy (and nothing trimmed).
    piece = nu_srf_sub_uvbox(whole[0], whole[1], source);
    ASSERT_NE(piece, nullptr) << f.name;
    domainOf(piece, plo, phi);
    EXPECT_EQ(plo[0], lo[0]);
    EXPECT_EQ(phi[1], hi[1]);
    EXPECT_EQ(piece->nu, source->nu);
    expectSameOver(source, piece, lo, hi, f.name + " whole");
    nurbs_test::drop(piece);
    nu_surface* untouched = nurbs_test::buildSurface(f);
    nu_srf_sub_trim(whole[0], whole[1], untouched);
    EXPECT_EQ(untouched->nu, source->nu);
    EXPECT_EQ(untouched->formu, source->formu) << f.name;
    expectSameOver(source, untouched, lo, hi, f.name + " untouched");

    // Thinner than the knot tolerance: nothing.
    const double thinHi[2] = {boxLo[0] + 0.5 * NU_tol_knot, boxHi[1]};
    EXPECT_EQ(nu_srf_sub_uvbox(boxLo, thinHi, source), nullptr);
    nu_srf_sub_trim(boxLo, thinHi, untouched);
    EXPECT_EQ(untouched->nu, source->nu);

    nurbs_test::drop(untouched);
    nurbs_test::drop(trimmed);
    nurbs_test::drop(source);
  }
}

// Boxes whose edges fall on the double knots of the cylinder's circle
// (u = 1, 2, 3 of [0, 4]), as the faces a Boolean trims end on them: the
// block holds exactly the spans between the edges, no empty span at
// either end, and the surface evaluates up to both edges.
TEST_F(SubSurfacesTest, BoxesEndingAtAMultipleKnotKeepNoEmptySpan)
{
  const SurfaceFixture f = nurbs_test::cylinder();
  struct Case {
    double u0, u1;
    int spans;  // the span count, the empty ones at the inner double knots included
  } const cases[] = {{0, 2, 3}, {1, 3, 3}, {2, 4, 3}, {1, 2, 1}, {0.5, 3, 5}};
  for (const Case& c : cases) {
    const double boxLo[2] = {c.u0, 0.5}, boxHi[2] = {c.u1, 1.5};
    const std::string what = std::to_string(c.u0) + " to " + std::to_string(c.u1);
    nu_surface* source = nurbs_test::buildSurface(f);
    nu_surface* trimmed = nurbs_test::buildSurface(f);
    nu_srf_sub_trim(boxLo, boxHi, trimmed);
    nu_surface* piece = nu_srf_sub_uvbox(boxLo, boxHi, source);
    ASSERT_NE(piece, nullptr) << what;
    for (nu_surface* s : {trimmed, piece}) {
      EXPECT_EQ(s->nu, c.spans) << what;
      EXPECT_EQ(nu_check(O(s)), 0) << what;
      double lo[2], hi[2];
      domainOf(s, lo, hi);
      EXPECT_EQ(lo[0], c.u0) << what;
      EXPECT_EQ(hi[0], c.u1) << what;
      for (double u : {c.u0, c.u1})
        for (double v : {0.5, 1.0, 1.5}) {
          double P[4];
          s->node = s->node0;
          EXPECT_GE(nu_eval2_0(u, v, O(s), P), 0) << what << " at " << u << ", " << v;
        }
      expectSameOver(source, s, lo, hi, what);
    }
    nurbs_test::drop(piece);
    nurbs_test::drop(trimmed);
    nurbs_test::drop(source);
  }
}

TEST_F(SubSurfacesTest, BlockCopiesAndCutsInPlace)
{
  const SurfaceFixture f = nurbs_test::makeSurface("multi", 3, 2, 3, 1, nurbs_test::clamped(3, {0.2, 0.4, 0.6, 0.8}, 0, 1),
                                                   nurbs_test::clamped(2, {1, 2}, 0, 3));
  nu_surface* s = nurbs_test::buildSurface(f);
  // The block of 2 × 1 spans from the span (0.2, 1).
  s->node = nu_snode_step(s->node0, 1, 1);
  nu_surface* block = nu_srf_sub_copy(2, 1, s);
  ASSERT_NE(block, nullptr);
  double lo[2], hi[2];
  domainOf(block, lo, hi);
  EXPECT_EQ(lo[0], 0.2);
  EXPECT_EQ(hi[0], 0.6);
  EXPECT_EQ(lo[1], 1.0);
  EXPECT_EQ(hi[1], 2.0);
  expectSameOver(s, block, lo, hi, "block");
  EXPECT_EQ(nu_srf_sub_copy(9, 1, s), nullptr);  // runs off the grid
  EXPECT_EQ(nu_srf_sub_copy(0, 1, s), nullptr);

  // The same block cut out in place.
  nu_surface* cut = nurbs_test::buildSurface(f);
  nu_srf_sub_ext(nu_snode_step(cut->node0, 1, 1), nu_snode_step(cut->node0, 3, 2), cut);
  EXPECT_EQ(cut->nu, 2);
  EXPECT_EQ(cut->nv, 1);
  EXPECT_EQ(nu_check(O(cut)), nu_check(O(block)));
  double clo[2], chi[2];
  domainOf(cut, clo, chi);
  EXPECT_EQ(clo[0], 0.2);
  EXPECT_EQ(chi[1], 2.0);
  // Same control points and the same outer knots.
  for (nu_snode *a = nu_srf_first_node(cut), *b = nu_srf_first_node(block); a || b; a = a->unext, b = b->unext) {
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a->u, *b->u);
  }
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 5; ++i)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(nu_snode_step(cut->node0, i, j)->Pw[x], nu_snode_step(block->node0, i, j)->Pw[x]);
  nurbs_test::drop(cut);
  nurbs_test::drop(block);
  nurbs_test::drop(s);
}

TEST_F(SubSurfacesTest, TrimmingDropsTheAnalyticDescription)
{
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::cylinder());
  ASSERT_EQ(nu_get_srf_type(s), NU_CYLINDER);
  ASSERT_NE(nu_sub_str_get(&s->sub, NU_PRO_CYL_KIND), nullptr);
  const double lo[2] = {0.5, 0.5}, hi[2] = {1.5, 1.5};
  nu_srf_sub_trim(lo, hi, s);
  EXPECT_EQ(nu_sub_str_get(&s->sub, NU_PRO_CYL_KIND), nullptr);
  EXPECT_EQ(s->stype, NU_CYLINDER);
  // A box of a few knot tolerances (L1 under 100) clears the type.
  const double tinyLo[2] = {1.0, 1.0}, tinyHi[2] = {1.0 + 50 * NU_tol_knot, 1.0 + 40 * NU_tol_knot};
  nu_srf_sub_trim(tinyLo, tinyHi, s);
  EXPECT_EQ(s->stype, 0);
  nurbs_test::drop(s);
}

TEST_F(SubSurfacesTest, PlanesAreRebuiltOverTheBox)
{
  SurfaceFixture f{"plane", 1, 1, 3, 0, 0, {0, 2}, {0, 1}, {0, 0, 0, 4, 0, 0, 0, 3, 1, 4, 3, 1}};
  f.stype = NU_PLANE;
  nu_surface* source = nurbs_test::buildSurface(f);
  nu_surface* plane = nurbs_test::buildSurface(f);
  ASSERT_EQ(nu_get_srf_type(plane), NU_PLANE);
  const double lo[2] = {-1, 0.25}, hi[2] = {3, 0.5};
  nu_srf_pln_rebld(plane, lo, hi);
  double dlo[2], dhi[2];
  domainOf(plane, dlo, dhi);
  EXPECT_EQ(dlo[0], -1.0);
  EXPECT_EQ(dhi[1], 0.5);
  // The same linear parametrisation of the same plane, over the box.
  for (double u : {-1.0, 0.0, 3.0})
    for (double v : {0.25, 0.5}) {
      double P[3], Q[3];
      nu_eval2_0(u, v, O(plane), P);
      for (int x = 0; x < 3; ++x) Q[x] = (x == 0 ? 2.0 * u : 0.0) + (x == 1 ? 3.0 * v : 0.0) + (x == 2 ? v : 0.0);
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], Q[x], 1e-12);
    }
  // Not a plane, or a box narrower than the distance tolerance: nothing.
  nu_surface* cylinder = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_srf_pln_rebld(cylinder, lo, hi);
  domainOf(cylinder, dlo, dhi);
  EXPECT_EQ(dlo[0], 0.0);
  const double narrow[2] = {0.0, 0.25 + 0.1 * NU_tol_dist};
  nu_srf_pln_rebld(source, lo, narrow);
  domainOf(source, dlo, dhi);
  EXPECT_EQ(dhi[0], 2.0);
  nurbs_test::drop(cylinder);
  nurbs_test::drop(plane);
  nurbs_test::drop(source);
}

}  // namespace
