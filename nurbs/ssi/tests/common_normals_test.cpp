/*
 * Checks the search for common normals of two surfaces, from the complete search down to the steps
 * it can be built from. Expected values come from planes, spheres and small polynomial patches
 * whose geometry can be worked out by hand, or from the reference evaluator. The tests build
 * kernel surfaces from fixtures, call the kernel on them and free surfaces and records themselves.
 * Rings of common normals begin as null pointers, grow as points are accepted and are released by
 * their head. The last test also depends on the bispan trees, because the edge crossings it plants
 * hang on the candidate entries of the tree leaves.
 */
#include "nurbs/ssi/common_normals.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/ssi/tests/common_normal_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace common_normal_test;
using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;
using CommonNormalTest = nurbs_test::KernelTest;

TEST_F(CommonNormalTest, WholeSurfaceSearchFindsTheExtremalPairs)
{
  struct Case {
    std::string name;
    SurfaceFixture A, B;
    // Only these points are looked for, so further common normals in the result do not fail the
    // case.
    std::vector<Vec> pointsOnA;  // expected Va of the distinct points
    // May be shorter than pointsOnA; points beyond its end are checked by position alone.
    std::vector<double> dists;   // expected |dist| in the same order
  };
  const SurfaceFixture ball = turnedSphere({0, 0, 3});
  const SurfaceFixture floor = plane({-5, -5, 0}, {10, 0, 0}, {0, 10, 0});
  // The ball has radius 1 and centre height 3, so its extremal points are at z = 4 and z = 2,
  // which are also the distances to the floor. In the other two cases one point of A pairs with
  // both extremal points of B, for instance z = 4 with 1.5 and -0.5. As distinct() keeps the first
  // record for each point of A, the distance would depend on the search order and is not listed.
  const std::vector<Case> cases = {
      {"sphere over a plane", ball, floor, {{0, 0, 4}, {0, 0, 2}}, {4, 2}},
      {"plane under a sphere", floor, ball, {{0, 0, 0}}, {}},
      {"two spheres", ball, turnedSphere({0, 0, 0.5}), {{0, 0, 4}, {0, 0, 2}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<nu_cnormd> found = distinct(searchAllPairs(c.A, c.B));
    for (std::size_t k = 0; k < c.pointsOnA.size(); ++k) {
      bool there = false;
      for (const nu_cnormd& p : found) {
        const Vec d = minus(vec(p.Va), c.pointsOnA[k]);
        if (std::sqrt(dot(d, d)) > 1e-6) continue;
        there = true;
        if (k < c.dists.size()) {
          EXPECT_NEAR(std::fabs(p.dist), c.dists[k], 1e-7);
        }
      }
      EXPECT_TRUE(there) << "no common normal at A point " << k;
    }
  }
}

TEST_F(CommonNormalTest, OneStartIsTestedForParallelNormalsAndDistance)
{
  // Two parallel unit squares d apart; B's start is moved sideways so that
  // the connecting vector leaves the normal. Only a separation below the
  // short-distance length is accepted then.
  struct Case {
    std::string name;
    double d, sideways;
    bool tilted;  // B turned by 30° about x: normals not parallel
    int accepted;
  };
  // In the first case the connecting vector is (5e-9, 0, 1e-9), mostly sideways, yet it is
  // accepted because it is so short. At d = 1e-3 a shift of 0.3 is refused, while no shift at all
  // is accepted.
  const std::vector<Case> cases = {
      {"touching within the short length", 1e-9, 5e-9, false, 1},
      {"apart and sideways", 1e-3, 0.3, false, 0},
      {"apart and straight across", 1e-3, 0, false, 1},
      {"normals not parallel", 1e-3, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double t = 30 * M_PI / 180;
    nu_surface* A = nurbs_test::buildSurface(plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    nu_surface* B = nurbs_test::buildSurface(
        c.tilted ? plane({0, 0, c.d}, {1, 0, 0}, {0, std::cos(t), std::sin(t)}) : plane({0, 0, c.d}, {1, 0, 0}, {0, 1, 0}));
    // The squares have unit sides over [0, 1], so a parameter offset equals the sideways offset in
    // space.
    const double uvA[2] = {0.4, 0.4}, uvB[2] = {0.4 + c.sideways, 0.4};
    nu_cnormd* ring = nullptr;
    int id = 3;
    EXPECT_EQ(nu_find_cnorm_guess(A, B, uvA, uvB, &ring, &id), c.accepted);
    // The counter moves only when a point is accepted, and before the record is numbered: 3
    // becomes 4 and the record carries 4.
    EXPECT_EQ(id, 3 + c.accepted);
    if (c.accepted) {
      ASSERT_NE(ring, nullptr);
      EXPECT_EQ(ring->V_id, 4);
      EXPECT_EQ(ring->kind, 0);
      // The start parameters are stored as given, hence the exact comparison.
      EXPECT_EQ(ring->uva[0], 0.4);
      EXPECT_EQ(ring->uvb[0], 0.4 + c.sideways);
      // dist is the component along A's normal and not the length: the first case gives 1e-9
      // although the points are about 5.1e-9 apart.
      EXPECT_NEAR(ring->dist, c.d, 1e-12);
      // The same start again duplicates the point and is dropped.
      EXPECT_EQ(nu_find_cnorm_guess(A, B, uvA, uvB, &ring, &id), 0);
      // A ring of one record links to itself, which shows that the second call added nothing.
      EXPECT_EQ(ring->next, ring);
    } else {
      EXPECT_EQ(ring, nullptr);
    }
    nu_db_cnorml(&ring);
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
}

// Makes a record with both normals along +z, joined to ring, or starting a new ring when that is
// null. The parameters are passed twice, so the start parameters and the reached ones agree.
nu_cnormd* point(nu_cnormd* ring, double ua, double va, double ub, double vb, const Vec& Pa, const Vec& Pb)
{
  const double pa[2] = {ua, va}, pb[2] = {ub, vb};
  const double N[3] = {0, 0, 1};
  return nu_bld_cnorm_data_rec(ring, 0, 1, Pa.data(), Pb.data(), N, N, pa, pb, pa, pb);
}

TEST_F(CommonNormalTest, DuplicatesShareParametersOnOneSurfaceOrBothPoints)
{
  struct Case {
    std::string name;
    double ua, va, ub, vb;
    Vec Pa, Pb;
    int dup;
  };
  const Vec pa = {0, 0, 0}, pb = {0, 0, 1}, far = {5, 5, 5};
  // Parameters are compared with the first ring record, (0.25, 0.5) on A and (0.75, 0.5) on B. A
  // match on one surface is enough, whereas points must agree on both. The offsets 5e-11 and 1e-9
  // lie on either side of the knot tolerance. The last one is far below the 1e-6 passed as tol and
  // still no duplicate, so tol applies to the points only.
  const std::vector<Case> cases = {
      {"same parameters on A, B elsewhere", 0.25, 0.5, 0.9, 0.9, far, far, 1},
      {"same parameters on B, A elsewhere", 0.9, 0.9, 0.75, 0.5, far, far, 1},
      {"parameters apart by less than the knot tolerance", 0.25 + 5e-11, 0.5, 0.9, 0.9, far, far, 1},
      {"parameters apart on both, points within tol", 0.6, 0.6, 0.1, 0.1, {0, 0, 5e-7}, {0, 0, 1 + 5e-7}, 1},
      {"only A's point within tol", 0.6, 0.6, 0.1, 0.1, pa, far, 0},
      {"parameters apart by more than the knot tolerance", 0.25 + 1e-9, 0.5, 0.75 + 1e-9, 0.5, far, far, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_cnormd* ring = point(nullptr, 0.25, 0.5, 0.75, 0.5, pa, pb);
    // A second record, so that a ring with more than one member is tested. Its B point must differ
    // from far: with far on both surfaces, the cases that use far twice would match this record
    // and the last one would wrongly count as a duplicate.
    point(ring, 0.0, 0.0, 1.0, 1.0, far, {9, 9, 9});
    nu_cnormd* p = point(nullptr, c.ua, c.va, c.ub, c.vb, c.Pa, c.Pb);
    EXPECT_EQ(nu_q_cnorm_dup(p, ring, 1e-6), c.dup);
    EXPECT_EQ(nu_q_cnorm_dup(p, nullptr, 1e-6), 0);
    nu_db_cnorml(&p);
    nu_db_cnorml(&ring);
  }
}

TEST_F(CommonNormalTest, PointAgainstSpanPair)
{
  // Spans [1, 2] x [1, 2] of two 3 x 3 grids.
  nu_surface* S = nurbs_test::buildSurface(plane({0, 0, 0}, {3, 0, 0}, {0, 3, 0}));
  nu_surface* G = nurbs_test::buildSurface(nurbs_test::flatGrid("grid", 3, 3, {0, 0, 0}, {3, 0, 0}, {0, 3, 0}));
  // One step in u and one in v from the first node leads to the middle span. The same span serves
  // for A and for B below.
  nu_snode* span = G->node0->unext->vnext;
  ASSERT_EQ(*span->u, 1);
  ASSERT_EQ(*span->v, 1);
  struct Case {
    std::string name;
    double ua, va, ub, vb;
    int expected;
  };
  // The result is 0 for neither, 1 for A only, 2 for B only, 3 for both with at least one on the
  // border, and 4 for both strictly inside. Each coordinate has to fit: A at (0.5, 1.5) is outside
  // because of u alone.
  const std::vector<Case> cases = {
      {"both outside", 0.5, 0.5, 2.5, 1.5, 0},
      {"only A inside", 1.5, 1.5, 2.5, 1.5, 1},
      {"only B inside", 0.5, 1.5, 1.5, 1.2, 2},
      {"A on an edge", 2.0, 1.5, 1.5, 1.5, 3},
      {"B just outside within the tolerance", 1.5, 1.5, 1.5, 1 - 5e-11, 3},
      {"both strictly inside", 1.5, 1.5, 1.2, 1.8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_cnormd* p = point(nullptr, c.ua, c.va, c.ub, c.vb, {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(nu_q_cnorm_nodes_overlap(p, span, span), c.expected);
    ASSERT_NE(p->uvboxa, nullptr);
    // The boxes have shrunk to the parameters themselves, with no tolerance added, so the
    // comparison is exact.
    EXPECT_EQ(p->uvboxa->min[0], c.ua);
    EXPECT_EQ(p->uvboxb->max[1], c.vb);
    nu_db_cnorml(&p);
  }
  nurbs_test::drop(S);
  nurbs_test::drop(G);
}

TEST_F(CommonNormalTest, NewtonIterationReachesACommonNormal)
{
  // A dome over a bowl of bicubic patches: their common normals are where
  // the residuals of the iteration vanish.
  SurfaceFixture dome = nurbs_test::makeSurface("dome", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 1),
                                                nurbs_test::clamped(3, {}, 0, 1));
  SurfaceFixture bowl = dome;
  // Control points at thirds make x = u and y = v on both patches. The heights are control values
  // and not surface values: the dome's peak lies at (0.35, 0.65), not at (0.4, 0.6). The test
  // therefore checks residuals instead of a known point.
  for (std::size_t p = 0, k = 0; p < dome.points.size(); p += 3, ++k) {
    const double x = (k % 4) / 3.0, y = (k / 4) / 3.0;
    dome.points[p] = x, dome.points[p + 1] = y, dome.points[p + 2] = 1 - (x - 0.4) * (x - 0.4) - (y - 0.6) * (y - 0.6);
    bowl.points[p] = x, bowl.points[p + 1] = y, bowl.points[p + 2] = -2 + (x - 0.5) * (x - 0.5) + 2 * (y - 0.5) * (y - 0.5);
  }
  nu_surface* A = nurbs_test::buildSurface(dome);
  nu_surface* B = nurbs_test::buildSurface(bowl);
  // Start values on entry, overwritten with the parameters reached.
  double uvA[2] = {0.5, 0.5}, uvB[2] = {0.5, 0.5};
  const int k = nu_cnor_srf_it(A, uvA, B, uvB, 1e-10, 1e-12, 100);
  EXPECT_GE(k, 1);
  // A count below the limit of 100 means that the iteration ended by converging and not by running
  // out of steps.
  EXPECT_LT(k, 100);
  const auto da = ReferenceSurface(dome).evaluate(uvA[0], uvA[1], 1, 1);
  const auto db = ReferenceSurface(bowl).evaluate(uvB[0], uvB[1], 1, 1);
  const Vec Pa = {da[0][0][0], da[0][0][1], da[0][0][2]}, Pb = {db[0][0][0], db[0][0][1], db[0][0][2]};
  const Vec Au = {da[1][0][0], da[1][0][1], da[1][0][2]}, Av = {da[0][1][0], da[0][1][1], da[0][1][2]};
  const Vec Bu = {db[1][0][0], db[1][0][1], db[1][0][2]}, Bv = {db[0][1][0], db[0][1][1], db[0][1][2]};
  // D perpendicular to Bu and Bv puts the connecting vector along B's normal; NA perpendicular to
  // both makes the two normals parallel. Together these are four equations for the four
  // parameters.
  const Vec D = minus(Pa, Pb), NA = cross(Au, Av);
  EXPECT_NEAR(dot(D, Bu), 0, 1e-9);
  EXPECT_NEAR(dot(D, Bv), 0, 1e-9);
  EXPECT_NEAR(dot(NA, Bu), 0, 1e-9);
  EXPECT_NEAR(dot(NA, Bv), 0, 1e-9);
  // No iterations asked for: the count comes back after the first step.
  double a0[2] = {0.5, 0.5}, b0[2] = {0.5, 0.5};
  EXPECT_EQ(nu_cnor_srf_it(A, a0, B, b0, 1e-10, 1e-12, 0), 0);
  // Parallel planes: the first system is singular and nothing moves.
  nu_surface* P = nurbs_test::buildSurface(plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  nu_surface* Q = nurbs_test::buildSurface(plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  double p0[2] = {0.2, 0.3}, q0[2] = {0.7, 0.1};
  // On planes the normals do not change with the parameters, so the conditions on them give no
  // direction for a step. The result -2 tells this apart from a step count.
  EXPECT_EQ(nu_cnor_srf_it(P, p0, Q, q0, 1e-10, 1e-12, 100), -2);
  EXPECT_EQ(p0[0], 0.2);
  EXPECT_EQ(q0[0], 0.7);
  for (nu_surface* s : {A, B, P, Q}) nurbs_test::drop(s);
}

// A single-span patch of degree m both ways over [0, 1]² whose control
// heights alternate in sign, so that every interior control point is
// extremal over the plane z = 0.
SurfaceFixture eggCrate(int m)
{
  SurfaceFixture f{"egg crate", m, m, 3, 0, 0, nurbs_test::clamped(m, {}, 0, 1), nurbs_test::clamped(m, {}, 0, 1), {}};
  // Points are stored with i, the u index, running fastest. Neighbours in either direction have
  // opposite heights of 0.01, and the even spacing gives x = u, y = v.
  for (int j = 0; j <= m; ++j)
    for (int i = 0; i <= m; ++i) f.points.insert(f.points.end(), {double(i) / m, double(j) / m, (i + j) % 2 ? 0.01 : -0.01});
  return f;
}

TEST_F(CommonNormalTest, StartGuessesAreSizedFromTheDegrees)
{
  struct Case {
    std::string name;
    int degree;
    bool planeFirst;
  };
  // Degree 34 both ways has 33 x 33 extremal interior control points, more
  // than a fixed array of 1024 entries holds.
  const std::vector<Case> cases = {
      {"degree 1: only the middles", 1, true},
      {"cubic, plane first", 3, true},
      {"cubic, plane second", 3, false},
      {"degree 34", 34, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SurfaceFixture crate = eggCrate(c.degree);
    nu_surface* Q = nurbs_test::buildSurface(crate);
    // The plane reaches beyond the crate on every side, so the foot of each control point falls
    // inside it. Its parameter p corresponds to x = 3p - 1.
    nu_surface* F = nurbs_test::buildSurface(plane({-1, -1, 0}, {3, 0, 0}, {0, 3, 0}));
    nu_surface* A = c.planeFirst ? F : Q;
    nu_surface* B = c.planeFirst ? Q : F;
    // Interior control points only: 4 for a cubic, 0 for degree 1 and 1089 for degree 34. The
    // capacity adds one for the pair of middles, which comes first in the arrays.
    const int extremal = (c.degree - 1) * (c.degree - 1);
    const int capacity = nu_cnor_start_count(A, B);
    EXPECT_EQ(capacity, 1 + extremal);
    double* arrays[4];
    for (double*& a : arrays) a = nu_al_dbl(capacity);
    int err = 0;
    const int n = nu_cnor_start_uv(A, B, arrays[0], arrays[1], arrays[2], arrays[3], capacity, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(n, 1 + extremal) << "a ray from every extremal control point meets the patch";
    // The output arrays follow the order of the arguments A, B, so the crate's guesses change
    // places with the plane's when the order is turned.
    double* qu = c.planeFirst ? arrays[2] : arrays[0];
    double* qv = c.planeFirst ? arrays[3] : arrays[1];
    double* pu = c.planeFirst ? arrays[0] : arrays[2];
    double* pv = c.planeFirst ? arrays[1] : arrays[3];
    EXPECT_EQ(qu[0], 0.5);
    EXPECT_EQ(pv[0], 0.5);
    for (int k = 1; k < n; ++k) {
      // The plane's guess is the foot of a control point (x, y) = (i, j) / m.
      const double x = (pu[k] * 3 - 1) * c.degree;
      // For a cubic, a control point at x = 1/3 has its foot at p = 4/9, and (3 * 4/9 - 1) * 3 =
      // 1, a whole number.
      EXPECT_NEAR(x, std::round(x), 1e-6);
      EXPECT_GE(qu[k], 0);
      EXPECT_LE(qv[k], 1);
      EXPECT_GE(pv[k] * 3 - 1, 0);
    }
    // Too small an array is refused before anything is written.
    if (extremal > 0) {
      err = 0;
      EXPECT_EQ(nu_cnor_start_uv(A, B, arrays[0], arrays[1], arrays[2], arrays[3], capacity - 1, &err), 0);
      EXPECT_NE(err, 0);
    }
    // The arrays are released with the same count they were allocated with.
    for (double*& a : arrays) nu_dal_dbl(&a, capacity);
    nurbs_test::drop(Q);
    nurbs_test::drop(F);
  }
}

TEST_F(CommonNormalTest, NormalConesDecideWhetherParallelNormalsArePossible)
{
  struct Case {
    std::string name;
    SurfaceFixture A, B;
    int expected;
  };
  // The second plane of the last case spans x and z, so its normal lies along y, at right angles
  // to the z normal of the first.
  const std::vector<Case> cases = {
      {"parallel planes", plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 1},
      {"perpendicular planes", plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), plane({0, 0, 1}, {1, 0, 0}, {0, 0, 1}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* A = nurbs_test::buildSurface(c.A);
    nu_surface* B = nurbs_test::buildSurface(c.B);
    nu_biply *a = nullptr, *b = nullptr;
    int status = 0;
    nu_pdat_srf(A, &a, &status);
    ASSERT_EQ(status, 0);
    nu_pdat_srf(B, &b, &status);
    ASSERT_EQ(status, 0);
    int err = 0;
    EXPECT_EQ(nu_xss_q_cnorm(a, b, &err), c.expected);
    EXPECT_EQ(err, 0);
    nu_db_biply(&a);
    nu_db_biply(&b);
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
}

}  // namespace

namespace {

// Finds the entry for other in the leaf's candidate list, which ends in null and is not a ring.
// Null means that the two leaves were not paired.
nu_xss_tnode* candidateFor(nu_xss_node* leaf, const nu_xss_node* other)
{
  for (nu_xss_tnode* c = leaf->tnode0; c; c = c->next)
    if (c->node == other) return c;
  return nullptr;
}

TEST_F(CommonNormalTest, EdgeCrossingsOfTheSpanPairAreTriedFirst)
{
  // Two spheres, one above the other; a span pair that holds a common
  // normal, and a crossing placed on one of A's edges whose start leads to
  // that point. A start that was tried first gives the record its start
  // parameters.
  nu_surface* A = nurbs_test::buildSurface(turnedSphere({0, 0, 3}));
  nu_surface* B = nurbs_test::buildSurface(turnedSphere({0, 0, 0.5}));
  nu_Hspsp H{};
  // Wider than the largest distance between the spheres, 4.5 from z = 4 to z = -0.5, so that the
  // tree does not rule out pairs for being apart.
  H.srfA = A, H.srfB = B, H.eps = 10;
  int err = -1;
  nu_xss_tree_prep(A, B, 0, H.eps, &H.treeA, &H.treeB, &err);
  ASSERT_EQ(err, 0);
  nu_xss_node *la = nullptr, *lb = nullptr;
  double pVa[2] = {}, pVb[2] = {};
  int id = 0;
  for (nu_xss_node* a = nu_xss_tree_init_leaf(H.treeA); a && !la; a = nu_xss_tree_next_leaf(a))
    for (nu_xss_node* b = nu_xss_tree_init_leaf(H.treeB); b && !la; b = nu_xss_tree_next_leaf(b)) {
      nu_spAspB* pair = nullptr;
      nu_xss_find_AB(&H, a->snode, b->snode, &pair);
      nu_cnormd* ring = nullptr;
      // The pair also needs a candidate entry, because the crossings planted later are stored
      // there. Once la is set, both loops end.
      if (nu_find_cnorm(&H, pair, &ring, &id, &err) > 0 && candidateFor(a, b)) {
        la = a, lb = b;
        for (int k = 0; k < 2; ++k) pVa[k] = ring->pVa[k], pVb[k] = ring->pVb[k];
      }
      nu_db_cnorml(&ring);
    }
  ASSERT_NE(la, nullptr);
  // Edges the leaf keeps, edges kept by the span across, and edges with no
  // span across that the leaf does not keep (at a pole).
  int owned = -1, shared = -1;
  for (int i = 0; i < 4; ++i) {
    nu_snode* nbr = nullptr;
    int j = -1;
    if (la->eown[i]) owned = i;
    else if (nu_get_neighbor_snode(A, la->snode, i, &nbr, &j)) shared = i;
  }
  ASSERT_GE(owned, 0);
  ASSERT_GE(shared, 0);
  struct Case {
    std::string name;
    int edge;
    bool onNeighbour;  // the list is kept by the leaf across the edge
    bool used;
  };
  // The last case uses the same edge as the second but leaves the crossing with la itself. The
  // search must take an edge's crossings from the leaf that keeps the edge, so this one has to be
  // ignored.
  const std::vector<Case> cases = {
      {"own edge", owned, false, true},
      {"edge kept by the neighbour", shared, true, true},
      {"list left on an edge the leaf does not keep", shared, false, false},
  };
  nu_spAspB* pair = nullptr;
  nu_xss_find_AB(&H, la->snode, lb->snode, &pair);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_xss_node* holder = la;
    int edge = c.edge;
    if (c.onNeighbour) {
      nu_snode* nbr = nullptr;
      // Replaces edge by the number the same edge has in the neighbouring span; c.edge remains the
      // number seen from la.
      ASSERT_EQ(nu_get_neighbor_snode(A, la->snode, c.edge, &nbr, &edge), 1);
      nu_xss_tree_find_Anode(H.treeA, nbr, &holder);
      ASSERT_NE(holder, nullptr);
    }
    nu_xss_tnode* cand = candidateFor(holder, lb);
    ASSERT_NE(cand, nullptr);
    // The slot must be empty beforehand, otherwise a crossing already there could supply the start
    // instead of the planted one.
    ASSERT_EQ(cand->ecsx[edge], nullptr);
    nu_csxd_eps* x = nu_bld_csxd_eps(nullptr, nullptr);
    // Even edges run in u and odd ones in v, so the crossing sits beside the known common normal.
    // With that point's own parameters on B, the start lies close enough to lead there.
    x->t = c.edge % 2 ? pVa[1] : pVa[0];
    x->uv[0] = pVb[0], x->uv[1] = pVb[1];
    cand->ecsx[edge] = x;
    double edgeUv[2];
    // The expected start on A is computed from la's own span and edge number, even when the
    // neighbour holds the list.
    nu_get_uv_from_t(la->snode, c.edge, x->t, edgeUv);
    nu_cnormd* ring = nullptr;
    err = 0;
    ASSERT_GT(nu_find_cnorm(&H, pair, &ring, &id, &err), 0);
    if (c.used) {
      // Exact equality works because the record keeps the start parameters unchanged; a start from
      // another source would differ.
      EXPECT_EQ(ring->uva[0], edgeUv[0]);
      EXPECT_EQ(ring->uva[1], edgeUv[1]);
      EXPECT_EQ(ring->uvb[0], pVb[0]);
    } else {
      EXPECT_FALSE(ring->uva[0] == edgeUv[0] && ring->uva[1] == edgeUv[1]);
    }
    // With or without the crossing, the search must reach the same common normal; only the start
    // may differ.
    EXPECT_NEAR(ring->pVa[0], pVa[0], 1e-9);
    EXPECT_NEAR(ring->pVb[1], pVb[1], 1e-9);
    nu_db_cnorml(&ring);
    // Takes the planted crossing away again, so that the next case sees only its own.
    nu_db_csxdl_eps(&cand->ecsx[edge]);
  }
  dropSpanPairs(&H);
}

}  // namespace
