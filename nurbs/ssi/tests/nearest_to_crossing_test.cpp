#include "nurbs/ssi/nearest_to_crossing.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/ssi/crossing_descriptor.h"
#include "nurbs/ssi/tests/crossing_fixtures.h"
#include "nurbs/ssi/tests/data_point_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using NearestToCrossingTest = nurbs_test::KernelTest;

// Records are placed along the x axis; the crossing's two points straddle
// x = 0 (C at y = +0.01, S at y = -0.01), so only the mid-point is at 0.
nu_csxd_eps* crossingAtOrigin()
{
  nu_csxd_eps* c = crossing_test::crossingAt(0.0, {0, 0}, {0, 0, 0});
  c->C[1] = 0.01, c->S[1] = -0.01;
  return c;
}

void dropCrossing(nu_csxd_eps* c) { nu_db_csxdl_eps(&c); }

// The index of a record in its ring, -1 for null.
template <class R>
int indexIn(R* ring, const R* r)
{
  if (!r) return -1;
  int k = 0;
  for (const R* x = ring; x != r; x = x->next) ++k;
  return k;
}

TEST_F(NearestToCrossingTest, InactivePointsCountUpToTheKindLimit)
{
  // (type, x of the mid-point of Va and Vb); Va and Vb straddle it in z.
  const std::vector<std::pair<int, double>> members = {{4, 0.0}, {2, 0.3}, {1, -0.3}, {0, 0.1}, {3, 0.5}};
  nu_inactd* ring = nullptr;
  for (const auto& [type, x] : members) {
    nu_inactd* p = nu_bld_inactd(ring, nullptr);
    if (!ring) ring = p;
    p->type = type;
    p->Va[0] = p->Vb[0] = x;
    p->Va[2] = 0.2, p->Vb[2] = -0.2;
  }
  nu_csxd_eps* c = crossingAtOrigin();
  nu_exbidat d{};
  nu_set_exbidat(&d, 1, nullptr, nullptr, 0, c, 0);
  const struct {
    int limit, index;
    double dist;
  } cases[] = {{5, 0, 0.0}, {3, 1, 0.3}, {1, 2, 0.3}, {0, -1, 0.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE("limit " + std::to_string(k.limit));
    double dist = -1;
    nu_inactd* near = nu_find_near_inact_to_exbi(ring, k.limit, &d, &dist);
    EXPECT_EQ(indexIn(ring, near), k.index);
    if (near) {
      EXPECT_NEAR(dist, k.dist, 1e-12);
    } else {
      EXPECT_EQ(dist, HUGE_VAL);
    }
  }
  double dist = -1;
  EXPECT_EQ(nu_find_near_inact_to_exbi(nullptr, 5, &d, &dist), nullptr);
  EXPECT_EQ(dist, HUGE_VAL);
  nu_db_inactdl(&ring);
  dropCrossing(c);
}

TEST_F(NearestToCrossingTest, OnlyTouchingCommonNormalsCount)
{
  // (x of the mid-point, gap along the normal): the nearest one is apart
  // by far more than the tolerance, so it never counts.
  const std::vector<std::pair<double, double>> members = {{0.0, 0.5}, {0.6, 0.0}, {-0.2, 1e-7}, {0.2, 0.0}};
  nu_cnormd* ring = nullptr;
  for (const auto& [x, gap] : members) {
    const double Va[3] = {x, 0, -gap / 2}, Vb[3] = {x, 0, gap / 2}, N[3] = {0, 0, 1}, uv[2] = {0, 0};
    nu_cnormd* p = nu_bld_cnorm_data_rec(ring, 0, 1, Va, Vb, N, N, uv, uv, uv, uv);
    if (!ring) ring = p;
  }
  nu_csxd_eps* c = crossingAtOrigin();
  double dist = -1;
  nu_cnormd* near = nu_find_near_cnorm_to_csxd(ring, c, &dist);
  EXPECT_EQ(indexIn(ring, near), 2) << "the first of two equally near";
  EXPECT_NEAR(dist, 0.2, 1e-12);
  nu_db_cnorml(&ring);
  const double Va[3] = {0, 0, -0.25}, Vb[3] = {0, 0, 0.25}, N[3] = {0, 0, 1}, uv[2] = {0, 0};
  ring = nu_bld_cnorm_data_rec(nullptr, 0, 1, Va, Vb, N, N, uv, uv, uv, uv);
  dist = -1;
  EXPECT_EQ(nu_find_near_cnorm_to_csxd(ring, c, &dist), nullptr) << "only a separated one";
  EXPECT_EQ(dist, HUGE_VAL);
  nu_db_cnorml(&ring);
  dropCrossing(c);
}

TEST_F(NearestToCrossingTest, EveryDataPointCounts)
{
  nu_xssd* ring = data_point_test::lineChain({0.5, -0.1, 0.1, 2.0}, {1, 2, 3, 4}, {0, -1, 1, 0});
  for (nu_xssd* x = ring;; x = x->next) {
    x->V[1] = 0;
    if (x->next == ring) break;
  }
  nu_csxd_eps* c = crossingAtOrigin();
  double dist = -1;
  nu_xssd* near = nu_find_near_xssd_to_csxd(ring, c, &dist);
  ASSERT_NE(near, nullptr);
  EXPECT_EQ(near->V_id, 2);
  EXPECT_NEAR(dist, 0.1, 1e-12);
  dist = -1;
  EXPECT_EQ(nu_find_near_xssd_to_csxd(nullptr, c, &dist), nullptr);
  EXPECT_EQ(dist, HUGE_VAL);
  nu_db_xssdl(&ring);
  dropCrossing(c);
}

}  // namespace
