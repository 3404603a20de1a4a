/*
 * Tests nu_bs_proj, which removes coordinate k from a spline and uses it as the weight of a spline
 * one dimension lower. The table gives control points in the three storage forms, selected by rat,
 * together with the homogeneous points expected back. Degree, span count and knots have to carry
 * over unchanged, and bad input has to give null.
 */
#include "nurbs/ssi/homogeneous_projection.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/spline.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using HomogeneousProjectionTest = nurbs_test::KernelTest;

// A quadratic of two spans with a double interior knot; rat as given (the
// points carry a weight unless rat is 0).
nu_spline* quadratic(int dim, int rat, const std::vector<double>& points)
{
  // Degree 2 with n = 3 needs n + m = 5 control points and n + 2m - 1 = 6 knots.
  const double knots[] = {0, 0, 1, 1, 2, 2};
  int status = 0;
  nu_spline* bs = nu_bs_array(2, 3, knots, 0, points.data(), dim, rat != 0, &status);
  // The builder is told only whether a weight is present; whether the points are real (1) or
  // already homogeneous (-1) is set afterwards.
  if (bs) bs->rat = rat;
  return bs;
}

std::vector<double> controlPoints(const nu_spline* bs)
{
  std::vector<double> out;
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m; ++i, c = c->next)
    for (int j = 0; j < nu_bs_width(bs); ++j) out.push_back(c->Pw[j]);
  return out;
}

struct ProjectionCase {
  std::string name;
  int dim, rat, k;
  std::vector<double> points;
  std::vector<double> expected;  // homogeneous points of the result
};

TEST_F(HomogeneousProjectionTest, DropsTheCoordinateAndMakesItTheWeight)
{
  // With rat 1 and k = 2, the point (1, 2, 3) of weight 2 is first scaled to (2, 4, 6); 6 becomes
  // the weight and the old weight 2 is dropped, giving (2, 4, 6). In the flipped row only the
  // first weight decides: (3, 1) turns into (-3, -1) although its own weight was positive.
  const std::vector<ProjectionCase> cases = {
      {"planar, weight is y", 2, 0, 1,
       {0, 1, 1, 2, 2, 2, 3, 1, 4, 3},
       {0, 1, 1, 2, 2, 2, 3, 1, 4, 3}},
      {"planar, weight is x", 2, 0, 0,
       {1, 5, 2, 6, 3, 7, 4, 8, 5, 9},
       {5, 1, 6, 2, 7, 3, 8, 4, 9, 5}},
      {"negative start weight flips every point", 2, 0, 1,
       {1, -1, 2, -2, 3, 1, 4, 2, 5, 3},
       {-1, 1, -2, 2, -3, -1, -4, -2, -5, -3}},
      {"rational real points are scaled by their weight", 3, 1, 2,
       {1, 2, 3, 2, 0, 1, 1, 4, 2, 2, 2, 0.5, 1, 0, 1, 1, 0, 0, 2, 3},
       {2, 4, 6, 0, 4, 4, 1, 1, 1, 1, 0, 1, 0, 0, 6}},
      {"homogeneous points are taken as they are", 3, -1, 0,
       {2, 4, 6, 2, 1, 1, 1, 1, 3, 0, 0, 3, 1, 2, 2, 1, 2, 2, 2, 2},
       {4, 6, 2, 1, 1, 1, 0, 0, 3, 2, 2, 1, 2, 2, 2}},
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* bs = quadratic(c.dim, c.rat, c.points);
    ASSERT_NE(bs, nullptr);
    nu_spline* out = nu_bs_proj(bs, c.k);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->dim, c.dim - 1);
    EXPECT_EQ(out->rat, -1);
    EXPECT_EQ(out->m, bs->m);
    EXPECT_EQ(out->n, bs->n);
    EXPECT_NE(out->form, -2);
    EXPECT_EQ(controlPoints(out), c.expected);
    // Same knots, and the double interior knot still shares one value.
    const nu_cnode* s = bs->node0->prev;
    const nu_cnode* d = out->node0->prev;
    for (int i = 0; i < bs->n + 2 * bs->m - 1; ++i, s = s->next, d = d->next) {
      EXPECT_EQ(*d->t, *s->t);
      if (i > 0) {
        // Compares addresses, not values: nodes of a multiple knot point to one stored number, and
        // the copy has to share in the same places.
        EXPECT_EQ(d->t == d->prev->t, s->t == s->prev->t);
      }
    }
    nu_db_bs(&out);
    nu_db_bs(&bs);
  }
}

// k must lie in 0 to dim - 1, so -1 and 2 are both refused for a planar spline. A one-dimensional
// spline would have no coordinate left beside the weight.
TEST_F(HomogeneousProjectionTest, RefusesABadIndexOrAOneDimensionalSpline)
{
  nu_spline* planar = quadratic(2, 0, {0, 1, 1, 2, 2, 2, 3, 1, 4, 3});
  nu_spline* line = quadratic(1, 0, {0, 1, 2, 3, 4});
  EXPECT_EQ(nu_bs_proj(planar, -1), nullptr);
  EXPECT_EQ(nu_bs_proj(planar, 2), nullptr);
  EXPECT_EQ(nu_bs_proj(line, 0), nullptr);
  EXPECT_EQ(nu_bs_proj(nullptr, 0), nullptr);
  nu_db_bs(&planar);
  nu_db_bs(&line);
}

}  // namespace
