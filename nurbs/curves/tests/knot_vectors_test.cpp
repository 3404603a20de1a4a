#include "nurbs/curves/knot_vectors.h"

#include "nurbs/core/point_chain.h"
#include "nurbs/core/startup.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using KnotVectorTest = nurbs_test::KernelTest;
using nurbs_test::drop;

// The knots from node0 to noden.
std::vector<double> domainKnots(const nu_spline* bs)
{
  std::vector<double> k;
  for (const nu_cnode* c = bs->node0;; c = c->next) {
    k.push_back(*c->t);
    if (c == bs->noden) break;
  }
  return k;
}

// Parametrises a new degree-m spline over the points (dim 2, plus the
// parameter for type 3) and returns its domain knots.
std::vector<double> parametrise(std::vector<double> coords, int stride, int m, unsigned type)
{
  const int n = static_cast<int>(coords.size()) / stride - 1;
  std::vector<nu_cpoint> records(static_cast<std::size_t>(n) + 1);
  nu_cpoint* pts = nu_set_cpn(records.data(), coords.data(), n, stride);
  nu_spline* bs = nu_bld_bs(2, nullptr, nullptr, 0, m, n, 0, 0);
  nu_set_bs_kn(bs, pts, type);
  EXPECT_EQ(nu_mlt_kn_bs(bs->node0), m);
  EXPECT_EQ(nu_mlt_kn_bs(bs->noden), m);
  std::vector<double> k = domainKnots(bs);
  drop(bs);
  return k;
}

TEST_F(KnotVectorTest, ParametrisationTable)
{
  // Coincident points still step by NU_tol_dist.
  std::vector<double> chord = parametrise({0, 0, 3, 4, 3, 4, 3, 5}, 2, 2, 0);
  ASSERT_EQ(chord.size(), 4u);
  EXPECT_EQ(chord[1], 5.0);
  EXPECT_EQ(chord[2], 5.0 + NU_tol_dist);
  EXPECT_EQ(chord[3], 6.0 + NU_tol_dist);

  // Centripetal ends at the chord total; with one span it is chord length.
  const std::vector<double> three = {0, 0, 4, 3, 4, 4};
  std::vector<double> centripetal = parametrise(three, 2, 2, 2);
  EXPECT_EQ(centripetal.back(), parametrise(three, 2, 2, 0).back());
  EXPECT_NEAR(centripetal[1], 6.0 * std::sqrt(5.0) / (std::sqrt(5.0) + 1.0), 1e-12);
  EXPECT_EQ(parametrise({0, 0, 3, 4}, 2, 1, 2), parametrise({0, 0, 3, 4}, 2, 1, 0));

  // Parameters carried by the points, and the fall-back when they stall.
  EXPECT_EQ(parametrise({0, 0, 0, 1, 0, 0.25, 2, 0, 2}, 3, 2, 3), (std::vector<double>{0, 0.25, 2}));
  EXPECT_EQ(parametrise({0, 0, 0, 1, 0, 0.5, 2, 0, 0.5}, 3, 2, 3), (std::vector<double>{0, 1, 2}));
}

TEST_F(KnotVectorTest, UniformCopiedAveragedAndMeasured)
{
  nu_spline* open = nu_bld_bs(2, nullptr, nullptr, 0, 3, 4, 0, 0);
  nu_set_bs_unif_kn(0, 1, open);
  std::vector<double> all(9);
  nu_kn_bs_to_ary(open, all.data() + 2);
  EXPECT_EQ(all, (std::vector<double>{0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1}));
  EXPECT_EQ(open->node0->prev->t, open->node0->t);
  EXPECT_EQ(open->noden->next->next->t, open->noden->t);

  nu_spline* periodic = nu_bld_bs(2, nullptr, nullptr, 0, 3, 4, 0, 2);
  nu_set_bs_unif_kn(0, 1, periodic);
  nu_kn_bs_to_ary(periodic, all.data() + 2);
  EXPECT_EQ(all, (std::vector<double>{-0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5}));
  EXPECT_NE(periodic->node0->prev->t, periodic->node0->t);

  // Copying keeps multiplicities; averaging two knot vectors.
  auto fixture = nurbs_test::makeFixture("double knot", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 1, 2}, 0.0, 3.0));
  nu_spline* src = nurbs_test::buildSpline(fixture);
  nu_spline* copy = nu_bld_bs(2, nullptr, nullptr, 0, 3, src->n, 0, 0);
  nu_set_bs_dup_kn(src, copy);
  EXPECT_EQ(nu_mlt_kn_bs(nu_bs_node_at(copy, 1)), 2);
  auto stretched = nurbs_test::makeFixture("stretched", 3, 2, 0, nurbs_test::clampedKnots(3, {3, 3, 4}, 0.0, 5.0));
  nu_spline* other = nurbs_test::buildSpline(stretched);
  src->next = other;
  nu_spline* mean = nu_bld_bs(2, nullptr, nullptr, 0, 3, src->n, 0, 0);
  nu_set_bs_ave_kn(2, src, mean);
  EXPECT_EQ(domainKnots(mean), (std::vector<double>{0, 2, 2, 3, 4}));
  EXPECT_EQ(nu_mlt_kn_bs(nu_bs_node_at(mean, 1)), 2);
  src->next = src;

  // The chord length of a straight line is its length.
  nu_spline* line = nurbs_test::buildSpline({"line", 2, 2, 0, {0, 0, 1, 1}, {0, 0, 1, 1, 3, 3}});
  EXPECT_NEAR(nu_d_chd_bs(line), std::sqrt(18.0), 1e-12);
  EXPECT_EQ(nu_d_chd_bs(nullptr), 0.0);

  // Re-spacing the run after the current node by chords through points.
  nu_spline* polyline = nurbs_test::buildSpline({"polyline", 1, 2, 0, {0, 1, 2, 3, 4}, {0, 0, 1, 0, 2, 0, 3, 0, 4, 0}});
  std::vector<double> q = {1, 0, 3, 0, 3.5, 0};
  std::vector<nu_cpoint> records(3);
  polyline->node = polyline->node0;
  nu_set_bs_new_kn(polyline, 3, nu_set_cpn(records.data(), q.data(), 2, 2));
  EXPECT_EQ(domainKnots(polyline), (std::vector<double>{0, 1, 3, 3.5, 4}));
  EXPECT_EQ(polyline->node, polyline->node0);

  for (nu_spline* s : {open, periodic, src, copy, other, mean, line, polyline}) drop(s);
}

}  // namespace
