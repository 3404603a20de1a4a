#include "nurbs/ssi/crossing_distribution.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/edge_patch_crossings.h"
#include "nurbs/ssi/tests/crossing_fixtures.h"
#include "nurbs/ssi/tests/prepared_trees.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace crossing_test;
using CrossingDistributionTest = nurbs_test::KernelTest;

const double kEps = 1e-6;
const int kFirstId = 100;

// The plane z = z0 + a x + b y over [-2.1, 1.9] x [-1.7, 2.3] in 2 x 2
// spans (inner grid lines x = -0.1 and y = 0.3).
SurfaceFixture plane(double z0, double a, double b)
{
  const double x0 = -2.1, y0 = -1.7;
  return nurbs_test::flatGrid("plane", 2, 2, {x0, y0, z0 + a * x0 + b * y0}, {4, 0, 4 * a}, {0, 4, 4 * b});
}

// Two surfaces with trees, crossings found, and the
// crossings distributed; the header's records are freed with it.
struct Distributed : ssi_test::PreparedTrees {
  int id = kFirstId, err = -7;
  Distributed(SurfaceFixture a, SurfaceFixture b, bool abort = false) : PreparedTrees(std::move(a), std::move(b), kEps)
  {
    int status = 0;
    nu_xss_g_exbi_all(&H, kEps, &status);
    EXPECT_EQ(status, 0);
    nu_check_abort_fn saved = nu_check_abort_func;
    if (abort) nu_check_abort_func = [] { return 1; };
    nu_xss_dstrb_exbi(&H, &id, &err);
    nu_check_abort_func = saved;
  }
  ~Distributed()
  {
    nu_db_spAl(&H.spA0);
    nu_db_xssdl(&H.xssd0);
  }
};

struct Found {
  const nu_xssd* x;
  const nu_spAspB* pair;
};

template <class R, class F>
void forRing(R* ring, F f)
{
  if (!ring) return;
  R* r = ring;
  do {
    f(r);
    r = r->next;
  } while (r != ring);
}

std::vector<Found> spanPairPoints(const nu_Hspsp& H)
{
  std::vector<Found> out;
  forRing(H.spA0, [&](nu_spA* a) {
    forRing(a->spAspB0, [&](nu_spAspB* p) { forRing(p->xssd0, [&](nu_xssd* x) { out.push_back({x, p}); }); });
  });
  return out;
}

std::vector<const nu_inactd*> inactivePoints(const nu_Hspsp& H)
{
  std::vector<const nu_inactd*> out;
  forRing(H.spA0, [&](nu_spA* a) {
    forRing(a->spAspB0, [&](nu_spAspB* p) { forRing(p->inact0, [&](nu_inactd* q) { out.push_back(q); }); });
  });
  return out;
}

// Span box of a node: u0, u1, v0, v1.
std::array<double, 4> box(const nu_snode* n) { return {*n->u, *n->unext->u, *n->v, *n->vnext->v}; }

// The corner of a span box a parameter pair sits on (it must sit on one).
int cornerOf(const std::array<double, 4>& b, const double* pV)
{
  const bool high[2] = {pV[0] == b[1], pV[1] == b[3]};
  static constexpr int corner[2][2] = {{0, 3}, {1, 2}};
  return corner[high[0]][high[1]];
}

bool inside(const nu_snode* n, const double* pV, const double* dpV, double h)
{
  const auto b = box(n);
  const double u = pV[0] + h * dpV[0], v = pV[1] + h * dpV[1];
  return u > b[0] && u < b[1] && v > b[2] && v < b[3];
}

// The point lies on both surfaces, each datum in its pair's span, and a
// small step along the curve goes into the pair's spans after an entering
// point and came out of them before a leaving one.
void expectSoundPoint(const Distributed& d, const nu_xssd* x, const nu_spAspB* pair)
{
  EXPECT_EQ(x->spAspB, pair);
  EXPECT_EQ(x->pdA.node, pair->owner->snodeA);
  EXPECT_EQ(x->pdB.node, pair->snodeB);
  const Local la = reference(d.fa, x->pdA.pV[0], x->pdA.pV[1]);
  const Local lb = reference(d.fb, x->pdB.pV[0], x->pdB.pV[1]);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(la.P[k], x->V[k], 1e-6);
    EXPECT_NEAR(lb.P[k], x->V[k], 1e-6);
  }
  ASSERT_NE(x->s_e_i, 0);
  const double h = x->s_e_i < 0 ? 1e-3 : -1e-3;
  EXPECT_TRUE(inside(x->pdA.node, x->pdA.pV, x->pdA.dpV, h)) << "on A, s_e_i " << x->s_e_i;
  EXPECT_TRUE(inside(x->pdB.node, x->pdB.pV, x->pdB.dpV, h)) << "on B, s_e_i " << x->s_e_i;
}

bool onDomainEdge(const SurfaceFixture& f, const double* pV)
{
  const double t = 1e-9;
  return std::fabs(pV[0] - f.umin()) < t || std::fabs(pV[0] - f.umax()) < t || std::fabs(pV[1] - f.vmin()) < t ||
         std::fabs(pV[1] - f.vmax()) < t;
}

TEST_F(CrossingDistributionTest, OrdinaryCrossingsGiveOnePointOnEachSideOfTheEdge)
{
  // Through the cylinder's middle only: every crossed edge is inner or the
  // seam. Steep enough to leave through the bottom: crossings on the
  // domain's edge too.
  const struct {
    std::string name;
    SurfaceFixture b;
    std::size_t crossings;
  } cases[] = {
      {"across the middle", plane(1.1, 0.3, 0.2), 10},
      {"through the bottom", plane(0.2, 0.5, 0.0), 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Distributed d(cylinder4x2(), c.b);
    ASSERT_EQ(d.err, 0);
    EXPECT_TRUE(inactivePoints(d.H).empty());
    EXPECT_EQ(d.H.xssd0, nullptr);
    std::map<int, std::vector<Found>> byId;
    std::map<const nu_spAspB*, int> balance;
    for (const Found& f : spanPairPoints(d.H)) {
      expectSoundPoint(d, f.x, f.pair);
      byId[f.x->V_id].push_back(f);
      balance[f.pair] += f.x->s_e_i < 0 ? 1 : -1;
    }
    EXPECT_EQ(byId.size(), c.crossings);
    EXPECT_EQ(d.id, kFirstId + static_cast<int>(c.crossings));
    for (const auto& [id, pts] : byId) {
      SCOPED_TRACE("V_id " + std::to_string(id));
      EXPECT_GT(id, kFirstId);
      EXPECT_LE(id, d.id);
      const nu_xssd* x = pts[0].x;
      const bool edgeOfDomain = onDomainEdge(d.fa, x->pdA.pV) || onDomainEdge(d.fb, x->pdB.pV);
      const bool seam = std::fabs(x->pdA.pV[0] - d.fa.umin()) < 1e-9 || std::fabs(x->pdA.pV[0] - d.fa.umax()) < 1e-9;
      EXPECT_EQ(std::abs(x->s_e_i), edgeOfDomain ? 2 : 1);
      if (edgeOfDomain && !seam) {
        EXPECT_EQ(pts.size(), 1u) << "nothing lies beyond the domain";
        continue;
      }
      ASSERT_EQ(pts.size(), 2u);
      EXPECT_EQ(pts[0].x->s_e_i, -pts[1].x->s_e_i);
      EXPECT_NE(pts[0].pair, pts[1].pair);
    }
    // The curve runs through each span pair: in as often as out, counting
    // the domain's edge as a way in or out.
    for (const auto& [pair, b] : balance) EXPECT_EQ(b, 0);
  }
}

TEST_F(CrossingDistributionTest, ACrossingAtASpanCornerIsRecordedOnceAndSeedsOneStartEndPair)
{
  // Planes through the cylinder's corner (u, v) = (1, 1), the point
  // (0, 1, 1), and through (1, 2), the point (0, 1, 2) on the domain's
  // top edge, where a crossing of the inner edge u = 1 comes first and the
  // one of the top edge raises the pair it made; each point lies inside
  // one span of the plane.
  const struct {
    std::string name;
    SurfaceFixture b;
    double z;
    std::size_t spans;
    int indicator;
  } cases[] = {
      {"inner corner", plane(0.8, 0.3, 0.2), 1.0, 4, 1},
      {"corner on the domain's edge", plane(1.8, 0.3, 0.2), 2.0, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Distributed d(cylinder4x2(), c.b);
    ASSERT_EQ(d.err, 0);
    const std::vector<const nu_inactd*> inact = inactivePoints(d.H);
    ASSERT_FALSE(inact.empty());
    const int cornerId = inact[0]->V_id;
    std::map<const nu_snode*, int> spansOfA;
    for (const nu_inactd* p : inact) {
      EXPECT_EQ(p->V_id, cornerId);
      EXPECT_EQ(p->type, 3);
      EXPECT_EQ(p->singA + p->singB, 0);
      EXPECT_NEAR(p->Va[0], 0.0, 1e-6);
      EXPECT_NEAR(p->Va[1], 1.0, 1e-6);
      EXPECT_NEAR(p->Va[2], c.z, 1e-6);
      EXPECT_LT(p->dist, NU_tol_dist);
      // The corner seen from each span of A: the corner of that span.
      const nu_snode* sA = p->owner->owner->snodeA;
      ++spansOfA[sA];
      EXPECT_EQ(p->cornerA, cornerOf(box(sA), p->pVa));
      EXPECT_EQ(p->edgeA, -1);
      EXPECT_EQ(p->cornerB, -1);
      EXPECT_EQ(p->edgeB, -1);
    }
    EXPECT_EQ(spansOfA.size(), c.spans) << "every span of A at the corner";
    for (const auto& [s, n] : spansOfA) EXPECT_EQ(n, 1) << "one inactive point per span pair";

    // The undistributed ring holds exactly one start/end pair, at the
    // corner, raised when a crossing there lies on the domain's edge.
    std::vector<const nu_xssd*> seeds;
    forRing(d.H.xssd0, [&](nu_xssd* x) { seeds.push_back(x); });
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_EQ(seeds[0]->s_e_i + seeds[1]->s_e_i, 0);
    EXPECT_EQ(std::abs(seeds[0]->s_e_i), c.indicator);
    for (const nu_xssd* x : seeds) {
      EXPECT_EQ(x->V_id, cornerId);
      EXPECT_EQ(x->spAspB, nullptr);
      const Local la = reference(d.fa, x->pdA.pV[0], x->pdA.pV[1]);
      const Local lb = reference(d.fb, x->pdB.pV[0], x->pdB.pV[1]);
      for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(la.P[k], x->V[k], 1e-6);
        EXPECT_NEAR(lb.P[k], x->V[k], 1e-6);
      }
      EXPECT_NEAR(x->V[1], 1.0, 1e-6);
      EXPECT_NEAR(dot(la.N, {x->dV[0], x->dV[1], x->dV[2]}), 0.0, 1e-9);
    }
    // No span pair point sits at the corner; the other crossings are plain.
    for (const Found& f : spanPairPoints(d.H)) {
      EXPECT_NE(f.x->V_id, cornerId);
      expectSoundPoint(d, f.x, f.pair);
    }
  }
}

TEST_F(CrossingDistributionTest, ACrossingAtAPoleSeedsTheBranchesThroughIt)
{
  // The plane z = 2x through the cone's apex meets the cone in two lines
  // leaving the apex; the apex lies inside one span of the plane.
  Distributed d(nurbs_test::cone(), slopedPlane(0.3, 0.4, 0.6, 2.0));
  ASSERT_EQ(d.err, 0);
  const std::vector<const nu_inactd*> inact = inactivePoints(d.H);
  ASSERT_FALSE(inact.empty());
  std::map<const nu_snode*, int> spansOfA;
  for (const nu_inactd* p : inact) {
    EXPECT_EQ(p->V_id, inact[0]->V_id);
    EXPECT_EQ(p->singA, 1);
    EXPECT_EQ(p->singB, 0);
    EXPECT_EQ(p->edgeA, 0);
    EXPECT_EQ(p->cornerA, -1);
    ++spansOfA[p->owner->owner->snodeA];
  }
  EXPECT_EQ(spansOfA.size(), 4u) << "every span along the apex edge";
  std::vector<const nu_xssd*> seeds;
  forRing(d.H.xssd0, [&](nu_xssd* x) { seeds.push_back(x); });
  ASSERT_EQ(seeds.size(), 2u) << "one point per line";
  for (const nu_xssd* x : seeds) {
    EXPECT_EQ(x->V_id, inact[0]->V_id);
    EXPECT_EQ(x->pdA.sing, 1);
    EXPECT_EQ(std::abs(x->s_e_i), 2);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(x->V[k], 0.0, 1e-6);
    EXPECT_NEAR(x->dV[2], 2 * x->dV[0], 1e-6) << "along the plane";
  }
  EXPECT_NE(std::abs(seeds[0]->dV[1] - seeds[1]->dV[1]), 0.0) << "two different lines";
}

TEST_F(CrossingDistributionTest, AbortStopsBeforeAnythingIsRecorded)
{
  Distributed d(cylinder4x2(), plane(1.1, 0.3, 0.2), true);
  EXPECT_EQ(d.err, -1);
  EXPECT_EQ(d.id, kFirstId);
  EXPECT_TRUE(spanPairPoints(d.H).empty());
  EXPECT_TRUE(inactivePoints(d.H).empty());
}

}  // namespace
