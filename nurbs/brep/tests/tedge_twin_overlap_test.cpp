// Division data, splitting through an exact point, and pairing the
// overlapping pieces of two tedges as twins.

#include "nurbs/brep/tedge_twin_overlap.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class TedgeTwinOverlapTest : public KernelTest {};

Vec3 edgePoint(nu_ob* edge, double t)
{
  double P[4] = {};
  EXPECT_GE(nu_eval1_0(t, edge, P), 0);
  return {P[0], P[1], P[2]};
}

double dist(const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The 3-D start and end of a tedge in its own direction.
std::array<Vec3, 2> tedgeEnds(nu_tedge* te)
{
  double d[2];
  EXPECT_EQ(nu_domain(te->pedge, d), 0);
  double a[3] = {}, b[3] = {};
  EXPECT_GE(nu_eval1_0(d[0], te->pedge, a), 0);
  EXPECT_GE(nu_evalb1_0(d[1], te->pedge, b), 0);
  nu_surface* srf = nu_face_of_te(te)->srf;
  return {pointOn(srf, a[0], a[1]), pointOn(srf, b[0], b[1])};
}

// The shared edge of the two-face shell with the twin link cleared and
// each side holding its own copy of the edge.
struct Untwinned {
  nu_shell* shell = twoFaceShell();
  nu_tedge* p = nullptr;
  nu_tedge* q = nullptr;
  Untwinned()
  {
    for (nu_tedge* te : tedgesOf(shell))
      if (te->twin && te->edge) p = te;
    q = p->twin;
    q->edge = nu_copy(p->edge);
    p->twin = q->twin = nullptr;
  }
  ~Untwinned() { dropObject(shell); }
};

TEST_F(TedgeTwinOverlapTest, DivisionDataLieOnTheSurfaceAndThePedge)
{
  Untwinned u;
  const double P[3] = {1, 0.25, 0}, T[3] = {0, 1, 0};
  double s = 0, Q[3], TQ[3], uv[2], duv[2];
  ASSERT_EQ(nu_te_set_div_data(u.p, 0.25, 1, NU_tol_dist, P, T, &s, Q, TQ, uv, duv, nullptr), 1);
  EXPECT_NEAR(s, 0.25, 1e-9);
  EXPECT_NEAR(uv[0], 1, 1e-9);
  EXPECT_NEAR(uv[1], 0.25, 1e-9);
  EXPECT_NEAR(TQ[1], 1, 1e-12);
  EXPECT_NEAR(duv[1], 1, 1e-9);
  // The reversed side runs along -t: its pedge parameter is -0.25 and the
  // kept tangent, pulled back, points the pedge's way (down in v).
  ASSERT_EQ(nu_te_set_div_data(u.q, 0.25, 1, NU_tol_dist, P, T, &s, Q, TQ, uv, duv, nullptr), 1);
  EXPECT_NEAR(s, -0.25, 1e-9);
  EXPECT_NEAR(duv[1], -1, 1e-9);
  // keep -1 reverses the tangent.
  ASSERT_EQ(nu_te_set_div_data(u.p, 0.25, -1, NU_tol_dist, P, T, &s, Q, TQ, uv, duv, nullptr), 1);
  EXPECT_NEAR(TQ[1], -1, 1e-12);
  const double off[3] = {1, 0.25, 0.1};
  EXPECT_EQ(nu_te_set_div_data(u.p, 0.25, 1, NU_tol_dist, off, T, &s, Q, TQ, uv, duv, nullptr), 0);
}

TEST_F(TedgeTwinOverlapTest, SplitKeepsTheFirstPartAndInsertsTheRestAfter)
{
  Untwinned u;
  for (nu_tedge* te : {u.p, u.q}) {
    const double t = 0.4;
    const Vec3 X = edgePoint(te->edge, t);
    const double T[3] = {0, 1, 0};
    double s = 0, Q[3], TQ[3], uv[2], duv[2];
    ASSERT_EQ(nu_te_set_div_data(te, t, 1, NU_tol_dist, X.data(), T, &s, Q, TQ, uv, duv, nullptr), 1);
    nu_tedge* after = te->next;
    int status = 7;
    nu_te_split_lr(te, s, t, uv, duv, duv, Q, TQ, TQ, &status);
    ASSERT_EQ(status, 0);
    nu_tedge* made = te->next;
    ASSERT_NE(made, after);
    EXPECT_EQ(made->next, after);
    EXPECT_EQ(made->owner, te->owner);
    EXPECT_EQ(made->revedge, te->revedge);
    // The tedge ends at the point and the new one starts there.
    EXPECT_LT(dist(tedgeEnds(te)[1], X), 1e-9);
    EXPECT_LT(dist(tedgeEnds(made)[0], X), 1e-9);
    // The division matched the pedge, so the edge pieces keep parameter
    // correspondence without re-parametrisation: [0, t] and [t, 1].
    double a[2], b[2];
    ASSERT_EQ(nu_domain(te->edge, a), 0);
    ASSERT_EQ(nu_domain(made->edge, b), 0);
    if (te->revedge) std::swap(a, b);
    EXPECT_NEAR(a[0], 0, 1e-12);
    EXPECT_NEAR(a[1], t, 1e-9);
    EXPECT_NEAR(b[0], t, 1e-9);
    EXPECT_NEAR(b[1], 1, 1e-12);
  }
  for (nu_face* f : nu_ring::members(u.shell->face)) EXPECT_LT(maxPedgeEdgeGap(f), 1e-9);
}

TEST_F(TedgeTwinOverlapTest, CoincidentEdgesBecomeOnePairOnTheExactEdge)
{
  Untwinned u;
  int status = 5;
  EXPECT_EQ(nu_te_twin_overlap(u.p, u.q, NU_tol_dist, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(u.p->twin, u.q);
  EXPECT_EQ(u.q->twin, u.p);
  EXPECT_EQ(u.p->next->next->next->next, u.p);  // nothing was split
  EXPECT_NE(u.p->edge == nullptr, u.q->edge == nullptr);
  EXPECT_EQ(u.p->e_tol, 0);
  EXPECT_EQ(u.q->e_tol, 0);
  EXPECT_NE(u.p->revedge, u.q->revedge);
  EXPECT_GE(u.p->gcon, 1);
  EXPECT_EQ(u.p->gcon, u.q->gcon);
  for (nu_face* f : nu_ring::members(u.shell->face)) EXPECT_LT(maxPedgeEdgeGap(f), 1e-9);
}

// Merged tolerances: the side giving up its edge takes the sum; sums below
// NU_tol_mach10 become 0 and sums below NU_tol_dist become NU_tol_dist.
TEST_F(TedgeTwinOverlapTest, MergedTolerancesAreCleanedUp)
{
  struct Row {
    const char* name;
    double pTol, qTol;
    bool pGivesUp;
    double pAfter, qAfter;  // in units of NU_tol_dist (0 exact)
  };
  const double tiny = 0.1 * NU_tol_mach10 / NU_tol_dist;
  const Row rows[] = {
      {"both exact", 0, 0, false, 0, 0},
      {"noise", tiny, tiny, false, 0, 0},
      {"p inexact", 0.3, 0, true, 1, 0},
      {"q inexact", 0, 0.3, false, 0, 1},
      {"both small", 0.2, 0.3, false, 1, 1},
      {"p large", 2, 0, true, 2, 0},
  };
  for (const Row& r : rows) {
    Untwinned u;
    u.p->e_tol = r.pTol * NU_tol_dist;
    u.q->e_tol = r.qTol * NU_tol_dist;
    int status = 0;
    ASSERT_EQ(nu_te_twin_overlap(u.p, u.q, NU_tol_dist, &status), 1) << r.name;
    EXPECT_EQ(u.p->edge == nullptr, r.pGivesUp) << r.name;
    EXPECT_NEAR(u.p->e_tol, r.pAfter * NU_tol_dist, 1e-3 * NU_tol_dist) << r.name;
    EXPECT_NEAR(u.q->e_tol, r.qAfter * NU_tol_dist, 1e-3 * NU_tol_dist) << r.name;
    if (r.pAfter == 0) {
      EXPECT_EQ(u.p->e_tol, 0) << r.name;
    }
    if (r.qAfter == 0) {
      EXPECT_EQ(u.q->e_tol, 0) << r.name;
    }
  }
}

// Face P is [0, 1] x [0, 3] of the plane z = 0, its tedge p the side
// x = 1 upwards; face Q is [1, 2] x [1, 2], its tedge q the side x = 1
// downwards from y = 2 to y = 1: q covers the middle of p.
struct Overlap {
  nu_face* P = nullptr;
  nu_face* Q = nullptr;
  nu_tedge* p = nullptr;
  nu_tedge* q = nullptr;
  Overlap()
  {
    nu_surface* sp = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 3);
    P = nu_bld_face(nullptr, nullptr, nullptr, sp, 0, 0, polygonBoundary(sp, {{0, 0}, {1, 0}, {1, 3}, {0, 3}}, 0));
    nu_surface* sq = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 2, 1, 2);
    Q = nu_bld_face(nullptr, nullptr, nullptr, sq, 0, 0, polygonBoundary(sq, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, 0));
    p = tedgesOf(P)[1];
    q = tedgesOf(Q)[3];
  }
  ~Overlap()
  {
    dropObject(P);
    dropObject(Q);
  }
};

TEST_F(TedgeTwinOverlapTest, PartialOverlapPairsOnlyTheMiddlePiece)
{
  Overlap o;
  int status = 0;
  ASSERT_EQ(nu_te_twin_overlap(o.p, o.q, NU_tol_dist, &status), 1);
  EXPECT_EQ(status, 0);
  std::vector<nu_tedge*> pTes = tedgesOf(o.P), qTes = tedgesOf(o.Q);
  ASSERT_EQ(pTes.size(), 6u);  // p cut twice
  ASSERT_EQ(qTes.size(), 4u);
  nu_tedge* first = o.p;
  nu_tedge* middle = first->next;
  nu_tedge* last = middle->next;
  EXPECT_EQ(first->twin, nullptr);
  EXPECT_EQ(last->twin, nullptr);
  ASSERT_EQ(middle->twin, o.q);
  EXPECT_EQ(o.q->twin, middle);
  auto ends = tedgeEnds(middle);
  EXPECT_LT(dist(ends[0], {1, 1, 0}), 1e-9);
  EXPECT_LT(dist(ends[1], {1, 2, 0}), 1e-9);
  EXPECT_LT(dist(tedgeEnds(first)[1], {1, 1, 0}), 1e-9);
  EXPECT_LT(dist(tedgeEnds(last)[0], {1, 2, 0}), 1e-9);
  // Exactly one of the pair holds the edge, and both faces' pedges agree
  // with the edges they use.
  EXPECT_NE(middle->edge == nullptr, o.q->edge == nullptr);
  EXPECT_LT(maxPedgeEdgeGap(o.P), 1e-9);
  EXPECT_LT(maxPedgeEdgeGap(o.Q), 1e-9);
}

TEST_F(TedgeTwinOverlapTest, EdgesThatDoNotOverlapChangeNothing)
{
  Overlap o;
  nu_tedge* far = tedgesOf(o.Q)[1];  // x = 2, away from p
  int status = 0;
  EXPECT_EQ(nu_te_twin_overlap(o.p, far, NU_tol_dist, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(tedgesOf(o.P).size(), 4u);
  EXPECT_EQ(o.p->twin, nullptr);
  EXPECT_EQ(nu_te_twin_overlap(o.p, nullptr, NU_tol_dist, &status), 0);
}

}  // namespace
