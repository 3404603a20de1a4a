#include "nurbs/ssi/common_normal_distribution.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/tangential_branches.h"
#include "nurbs/ssi/tests/common_normal_fixtures.h"
#include "nurbs/surfaces/node_access.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace common_normal_test;
using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;
using DistributionTest = nurbs_test::KernelTest;

// ---- branch directions and parameter directions --------------------------------

// A second-order table over the caller's vectors.
struct Table {
  double P[3] = {}, Pu[3], Pv[3], Puu[3], Puv[3], Pvv[3];
  nu_snode nodes[6];
  nu_snode* node;
  Table(Vec u, Vec v, Vec uu, Vec uv, Vec vv)
  {
    for (int k = 0; k < 3; ++k)
      Pu[k] = u[k], Pv[k] = v[k], Puu[k] = uu[k], Puv[k] = uv[k], Pvv[k] = vv[k];
    node = nu_set_sp2(&nodes[0], &nodes[1], &nodes[2], &nodes[3], &nodes[4], &nodes[5], P, Pu, Pv, Puu, Puv, Pvv);
  }
};

// Height z(x, y) = (a x² + 2 b x y + c y²) / 2 over the xy-plane, as a
// table at the origin; flip turns the parameters round so the normal
// points down.
Table graph(double a, double b, double c, bool flip = false)
{
  if (flip) return Table({0, 1, 0}, {1, 0, 0}, {0, 0, c}, {0, 0, b}, {0, 0, a});
  return Table({1, 0, 0}, {0, 1, 0}, {0, 0, a}, {0, 0, b}, {0, 0, c});
}

// The difference of the two height forms along a horizontal direction.
double formGap(double a1, double b1, double c1, double a2, double b2, double c2, const double* d)
{
  return (a1 - a2) * d[0] * d[0] + 2 * (b1 - b2) * d[0] * d[1] + (c1 - c2) * d[1] * d[1];
}

TEST_F(DistributionTest, BranchDirectionsFollowTheCurvatureDifference)
{
  struct Case {
    std::string name;
    double a1, b1, c1, a2, b2, c2;
    int expected;
  };
  const std::vector<Case> cases = {
      {"bowl on a plane", 2, 0, 2, 0, 0, 0, 0},
      {"bowl in a wider bowl", 2, 0, 2, 1, 0, 1, 0},
      {"saddle on a plane", 2, 0, -2, 0, 0, 0, 2},
      {"twisted saddle on a bowl", 1, 1.5, 1, 0.5, 0, 0.5, 2},
      {"trough on a plane", 2, 0, 0, 0, 0, 0, 1},
      {"near-parallel branches merge", 1, 0, -1e-6, 0, 0, 0, 1},
      {"same surface", 1, 0.3, -2, 1, 0.3, -2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table A = graph(c.a1, c.b1, c.c1), B = graph(c.a2, c.b2, c.c2);
    double d1[3] = {9, 9, 9}, d2[3] = {9, 9, 9};
    int err = -5;
    const int n = nu_dir_xsrf_tan(A.node, B.node, d1, d2, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(n, c.expected);
    if (n <= 0) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(d1[k] + d2[k], 0);
      continue;
    }
    for (const double* d : {d1, d2}) {
      EXPECT_NEAR(std::hypot(d[0], d[1]), 1, 1e-12);
      EXPECT_NEAR(d[2], 0, 1e-12);
      if (n == 2) {
        EXPECT_NEAR(formGap(c.a1, c.b1, c.c1, c.a2, c.b2, c.c2, d), 0, 1e-9);
      }
    }
    if (n == 2) {
      EXPECT_GT(std::fabs(d1[0] * d2[1] - d1[1] * d2[0]), 1e-3) << "two distinct directions";
    } else {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(d1[k], d2[k]);
    }
  }
  // The merged near-parallel pair is their mean: along y.
  Table A = graph(1, 0, -1e-6), B = graph(0, 0, 0);
  double d1[3], d2[3];
  int err = 0;
  ASSERT_EQ(nu_dir_xsrf_tan(A.node, B.node, d1, d2, &err), 1);
  EXPECT_NEAR(std::fabs(d1[1]), 1, 1e-12);
}

TEST_F(DistributionTest, BranchOrderTurnsWhenTheNormalsPointApart)
{
  // The same contact seen with B's normal reversed: the two branches swap.
  Table A = graph(2, 0, -2), B = graph(0, 0, 0), Bflip = graph(0, 0, 0, true);
  double d1[3], d2[3], e1[3], e2[3];
  int err = 0;
  ASSERT_EQ(nu_dir_xsrf_tan(A.node, B.node, d1, d2, &err), 2);
  ASSERT_EQ(nu_dir_xsrf_tan(A.node, Bflip.node, e1, e2, &err), 2);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(d1[k], e2[k], 1e-12);
    EXPECT_NEAR(d2[k], e1[k], 1e-12);
  }
}

TEST_F(DistributionTest, ParameterDirectionMapsOntoTheTangentComponent)
{
  // A skewed tangent plane: Su = (2, 0, 0), Sv = (1, 1, 0).
  Table S({2, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
  const std::vector<Vec> dirs = {{1, 1, 5}, {2, 0, 0}, {-3, 4, -1}, {0, 1, 0}};
  for (const Vec& dV : dirs) {
    for (int normalise : {0, 1}) {
      double dpV[2] = {};
      int err = -1;
      nu_dV_to_dpV(S.node, dV.data(), dpV, normalise, &err);
      ASSERT_EQ(err, 0);
      const Vec image = {dpV[0] * 2 + dpV[1], dpV[1], 0};
      const Vec tangent = {dV[0], dV[1], 0};
      if (normalise) {
        EXPECT_NEAR(std::hypot(dpV[0], dpV[1]), 1, 1e-12);
        EXPECT_NEAR(dot(unit(image), unit(tangent)), 1, 1e-12);
      } else {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(image[k], tangent[k], 1e-12);
      }
    }
  }
  // No tangent component, or no tangent plane: an error, dpV untouched.
  Table flat({1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
  const struct {
    const nu_snode* table;
    Vec dV;
  } bad[] = {{S.node, {0, 0, 1}}, {flat.node, {1, 0, 0}}};
  for (const auto& b : bad) {
    double dpV[2] = {7, 7};
    int err = 0;
    nu_dV_to_dpV(b.table, b.dV.data(), dpV, 1, &err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(dpV[0], 7);
  }
}

// ---- distribution over the span pairs of two surfaces ----------------------------

// A copy of a common normal placed in a span pair, with the pair's spans.
struct Placed {
  nu_cnormd point;
  double spanA[4], spanB[4];  // u0, u1, v0, v1
};

struct Outcome {
  int err = -5;
  std::vector<nu_xss_refpt> refs;
  std::vector<nu_xssd> branches;
  std::vector<Placed> copies;
};

void spanBox(const nu_snode* n, double* box)
{
  box[0] = *n->u, box[1] = *n->unext->u, box[2] = *n->v, box[3] = *n->vnext->v;
}

template <typename T>
std::vector<T> ringValues(T* ring)
{
  std::vector<T> out;
  for (T* r = ring; r; r = r->next == ring ? nullptr : r->next) {
    out.push_back(*r);
    out.back().next = out.back().prev = nullptr;
  }
  return out;
}

// Everything the distribution left in the headers, copied out.
Outcome collect(nu_Hspsp* H, nu_xss_header* seg, int err)
{
  Outcome o;
  o.err = err;
  o.refs = ringValues(seg->refpt0);
  o.branches = ringValues(H->xssd0);
  for (nu_spA* a = H->spA0; a; a = a->next == H->spA0 ? nullptr : a->next)
    for (nu_spAspB* p = a->spAspB0; p; p = p->next == a->spAspB0 ? nullptr : p->next)
      for (const nu_cnormd& c : ringValues(p->cnorm0)) {
        Placed q{detached(c), {}, {}};
        spanBox(a->snodeA, q.spanA);
        spanBox(p->snodeB, q.spanB);
        o.copies.push_back(q);
      }
  return o;
}

// The whole distribution over two fixtures (trees with tolerance eps).
Outcome distribute(const SurfaceFixture& fa, const SurfaceFixture& fb, double eps = 0.01)
{
  nu_Hspsp H{};
  nu_xss_header seg{};
  H.srfA = nurbs_test::buildSurface(fa);
  H.srfB = nurbs_test::buildSurface(fb);
  H.eps = eps;
  int err = -1, id = 0;
  nu_xss_tree_prep(H.srfA, H.srfB, 0, eps, &H.treeA, &H.treeB, &err);
  EXPECT_EQ(err, 0);
  nu_xss_dstrb_cnorm(&H, &seg, 0, &id, &err);
  Outcome o = collect(&H, &seg, err);
  nu_db_Hsegs_contents(&seg);
  dropSpanPairs(&H);
  return o;
}

double distance(const Vec& a, const Vec& b) { return std::sqrt(dot(minus(a, b), minus(a, b))); }

Vec at(const SurfaceFixture& f, const double* uv)
{
  Vec P, N;
  pointAndNormal(f, uv, &P, &N);
  return P;
}

// Every copy lies in its spans and names the points of both surfaces.
void checkCopies(const Outcome& o, const SurfaceFixture& fa, const SurfaceFixture& fb)
{
  for (const Placed& c : o.copies) {
    const nu_cnormd& p = c.point;
    for (int k = 0; k < 2; ++k) {
      EXPECT_GE(p.pVa[k], c.spanA[2 * k]);
      EXPECT_LE(p.pVa[k], c.spanA[2 * k + 1]);
      EXPECT_GE(p.pVb[k], c.spanB[2 * k]);
      EXPECT_LE(p.pVb[k], c.spanB[2 * k + 1]);
    }
    EXPECT_LT(distance(at(fa, p.pVa), vec(p.Va)), 1e-9);
    EXPECT_LT(distance(at(fb, p.pVb), vec(p.Vb)), 1e-9);
  }
}

// A saddle z = x² - y² over [-1, 1]², lifted by h.
SurfaceFixture saddle(double h)
{
  const double c[3] = {1, -1, 1};  // Bernstein coefficients of x² on [-1, 1]
  SurfaceFixture f = nurbs_test::gridSurface("saddle", 2, 2, nurbs_test::clamped(2, {}, 0, 1),
                                             nurbs_test::clamped(2, {}, 0, 1), [&](int i, int j) {
                                               return std::array<double, 3>{-1.0 + i, -1.0 + j, c[i] - c[j] + h};
                                             });
  return f;
}

TEST_F(DistributionTest, SphereRestingOnAPlaneGivesOneReferencePoint)
{
  const SurfaceFixture ball = turnedSphere({0, 0, 1});
  const SurfaceFixture floor = plane({-2, -2, 0}, {4, 0, 0}, {0, 4, 0});
  const Outcome o = distribute(ball, floor);
  EXPECT_EQ(o.err, 0);
  ASSERT_EQ(o.refs.size(), 1u);
  const nu_xss_refpt& r = o.refs[0];
  EXPECT_TRUE(r.ptype == 1 || r.ptype == -1);
  EXPECT_LT(std::fabs(r.dist), 1e-6);
  EXPECT_LT(distance(vec(r.Va), {0, 0, 0}), 1e-7);
  EXPECT_LT(distance(at(ball, r.pVa), vec(r.Va)), 1e-9);
  EXPECT_LT(distance(at(floor, r.pVb), vec(r.Vb)), 1e-9);
  EXPECT_TRUE(o.branches.empty());
  checkCopies(o, ball, floor);
  int touching = 0;
  for (const Placed& c : o.copies) {
    if (distance(vec(c.point.Va), vec(r.Va)) > 1e-7) continue;
    ++touching;
    EXPECT_EQ(c.point.V_id, r.V_id);
  }
  EXPECT_GE(touching, 1);
}

TEST_F(DistributionTest, SaddleTouchingAPlaneSeedsFourBranches)
{
  struct Case {
    std::string name;
    double lift;  // the saddle point's height over the plane
    std::size_t refs, branches;
  };
  const std::vector<Case> cases = {
      {"touching", 0, 1, 4},
      {"crossing just outside the seed band", 0.5e-6, 0, 0},
      {"apart", 5e-6, 0, 0},
  };
  const SurfaceFixture floor = plane({-2, -2, 0}, {4, 0, 0}, {0, 4, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SurfaceFixture seat = saddle(c.lift);
    const Outcome o = distribute(seat, floor);
    EXPECT_EQ(o.err, 0);
    EXPECT_EQ(o.refs.size(), c.refs);
    ASSERT_EQ(o.branches.size(), c.branches);
    checkCopies(o, seat, floor);
    // The saddle point is a common normal in every case, copied once (it
    // lies inside both patches).
    int atSaddle = 0;
    for (const Placed& p : o.copies) atSaddle += distance(vec(p.point.Va), {0, 0, c.lift}) < 1e-7;
    EXPECT_EQ(atSaddle, 1);
    if (o.branches.empty()) continue;
    const int sides[4] = {2, 2, -2, -2};
    for (std::size_t k = 0; k < 4; ++k) {
      const nu_xssd& x = o.branches[k];
      EXPECT_EQ(x.s_e_i, sides[k]);
      EXPECT_EQ(x.ss_tan, 1);
      EXPECT_EQ(x.V_id, o.refs[0].V_id);
      EXPECT_EQ(x.spAspB, nullptr);
      EXPECT_EQ(x.m_seg, 0);
      EXPECT_LT(distance(vec(x.V), {0, 0, 0}), 1e-7);
      EXPECT_LT(distance(at(seat, x.pdA.pV), vec(x.V)), 1e-7);
      EXPECT_LT(distance(at(floor, x.pdB.pV), vec(x.V)), 1e-7);
      EXPECT_NE(x.pdA.node, nullptr);
      EXPECT_NE(x.pdB.node, nullptr);
      // Along a generator of the saddle: x = ±y in the plane.
      EXPECT_NEAR(std::sqrt(dot(vec(x.dV), vec(x.dV))), 1, 1e-12);
      EXPECT_NEAR(std::fabs(x.dV[0]), std::fabs(x.dV[1]), 1e-9);
      // Each surface's parameter direction maps onto the branch direction.
      for (const auto& [f, pd] : {std::pair{&seat, &x.pdA}, std::pair{&floor, &x.pdB}}) {
        const auto d = ReferenceSurface(*f).evaluate(pd->pV[0], pd->pV[1], 1, 1);
        const Vec image = {pd->dpV[0] * d[1][0][0] + pd->dpV[1] * d[0][1][0],
                           pd->dpV[0] * d[1][0][1] + pd->dpV[1] * d[0][1][1],
                           pd->dpV[0] * d[1][0][2] + pd->dpV[1] * d[0][1][2]};
        EXPECT_NEAR(std::hypot(pd->dpV[0], pd->dpV[1]), 1, 1e-12);
        EXPECT_NEAR(dot(unit(image), vec(x.dV)), 1, 1e-9);
      }
    }
    // +d1 and -d1, +d2 and -d2.
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(o.branches[0].dV[k], -o.branches[1].dV[k], 1e-12);
      EXPECT_NEAR(o.branches[2].dV[k], -o.branches[3].dV[k], 1e-12);
    }
  }
}

// A hand-made common normal at parameters pVa of A and pVb of B.
nu_cnormd* pointAt(const SurfaceFixture& fa, const SurfaceFixture& fb, const double* pVa, const double* pVb,
                   int V_id)
{
  Vec Pa, Na, Pb, Nb;
  pointAndNormal(fa, pVa, &Pa, &Na);
  pointAndNormal(fb, pVb, &Pb, &Nb);
  return nu_bld_cnorm_data_rec(nullptr, 0, V_id, Pa.data(), Pb.data(), Na.data(), Nb.data(), pVa, pVb, pVa, pVb);
}

TEST_F(DistributionTest, CornerPointsGoToEverySpanPairOnceEach)
{
  // A 2 x 2 grid plane 3 units under a 1 x 3 grid plane: a point on A's
  // inner corner and on an inner edge of B belongs to 4 x 2 span pairs.
  const SurfaceFixture A = nurbs_test::flatGrid("A", 2, 2, {0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  const SurfaceFixture B = nurbs_test::flatGrid("B", 1, 3, {0, 0, 3}, {2, 0, 0}, {0, 3, 0});
  nu_Hspsp H{};
  nu_xss_header seg{};
  H.srfA = nurbs_test::buildSurface(A);
  H.srfB = nurbs_test::buildSurface(B);
  H.eps = 5;
  int err = -1;
  nu_xss_tree_prep(H.srfA, H.srfB, 0, H.eps, &H.treeA, &H.treeB, &err);
  ASSERT_EQ(err, 0);
  const double pVa[2] = {1, 1}, pVb[2] = {0.5, 1};
  nu_cnormd* ring = pointAt(A, B, pVa, pVb, 7);
  nu_spAspB* pair = nullptr;
  nu_xss_find_AB(&H, H.srfA->node0, H.srfB->node0, &pair);
  nu_xss_dstrb_cnl(ring, pair, &H, &seg, NU_tol_dist, &err);
  EXPECT_EQ(err, 0);
  const Outcome first = collect(&H, &seg, err);
  EXPECT_EQ(first.copies.size(), 8u);
  EXPECT_TRUE(first.refs.empty()) << "3 units apart: no contact";
  checkCopies(first, A, B);
  std::vector<std::vector<double>> seen;
  for (const Placed& c : first.copies) {
    EXPECT_EQ(c.point.V_id, 7);
    const std::vector<double> key = {c.spanA[0], c.spanA[2], c.spanB[0], c.spanB[2]};
    for (const auto& s : seen) EXPECT_NE(s, key) << "one copy per span pair";
    seen.push_back(key);
  }
  // Found again from a neighbouring span pair: a duplicate there.
  nu_xss_find_AB(&H, H.srfA->node0->unext->vnext, H.srfB->node0->vnext, &pair);
  nu_xss_dstrb_cnl(ring, pair, &H, &seg, NU_tol_dist, &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(collect(&H, &seg, err).copies.size(), 8u);
  nu_db_cnorml(&ring);
  nu_db_Hsegs_contents(&seg);
  dropSpanPairs(&H);
}

TEST_F(DistributionTest, AbortStopsBeforeAnySearch)
{
  nu_check_abort_fn saved = nu_check_abort_func;
  nu_check_abort_func = [] { return 1; };
  const Outcome o = distribute(saddle(0), plane({-2, -2, 0}, {4, 0, 0}, {0, 4, 0}));
  nu_check_abort_func = saved;
  EXPECT_EQ(o.err, -1);
  EXPECT_TRUE(o.refs.empty());
  EXPECT_TRUE(o.copies.empty());
}

}  // namespace
