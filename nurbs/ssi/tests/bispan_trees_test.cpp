/*
 * Tests the pair of trees that nu_xss_tree_prep builds over the polynomial spans of two surfaces
 * to find which spans may meet. The tests follow the stages of that work: halving the span grid
 * into a tree, bounding the nodes with boxes, linking leaves of one tree to candidate leaves of
 * the other, and converting paired leaves into patches with shared edge curves. Small wrappers own
 * the surfaces and trees, and a reference evaluator supplies the true geometry. A partner placed
 * far away gives trees without pairs, while a second copy of the same surface makes all leaves
 * convert.
 */
#include "nurbs/ssi/bispan_trees.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/polynomial_spans.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/surfaces/procedural_records.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using nurbs_test::clamped;
using nurbs_test::flatGrid;
using nurbs_test::makeSurface;
using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;
using BispanTreeTest = nurbs_test::KernelTest;

// A fixture with its kernel surface, freed with the object.
struct Built {
  explicit Built(SurfaceFixture fixture) : f(std::move(fixture)), srf(nurbs_test::buildSurface(f)) {}
  ~Built() { nurbs_test::drop(srf); }
  // Copying is barred because two copies would drop the same kernel surface.
  Built(const Built&) = delete;
  Built& operator=(const Built&) = delete;
  // f must be declared before srf: members are initialised in this order, and srf is built from f
  // after the argument has been moved into it.
  SurfaceFixture f;
  nu_surface* srf;
};

// Far from every other fixture: the trees are built, nothing is paired.
SurfaceFixture farAway() { return flatGrid("far away", 1, 1, {100, 100, 100}, {1, 0, 0}, {0, 1, 0}); }

// Owns both trees of one call. Declare it after the Built objects it uses, so that it is destroyed
// before them, since the tree nodes point at nodes of the surfaces.
struct Trees {
  nu_xss_node* A = nullptr;
  nu_xss_node* B = nullptr;
  int err = -1;
  Trees(nu_surface* a, nu_surface* b, double eps) { nu_xss_tree_prep(a, b, 0, eps, &A, &B, &err); }
  ~Trees()
  {
    nu_xss_db_tree(&A);
    nu_xss_db_tree(&B);
  }
  Trees(const Trees&) = delete;
  Trees& operator=(const Trees&) = delete;
};

std::vector<nu_xss_node*> leavesOf(nu_xss_node* tree)
{
  std::vector<nu_xss_node*> out;
  for (nu_xss_node* l = nu_xss_tree_init_leaf(tree); l; l = nu_xss_tree_next_leaf(l)) out.push_back(l);
  return out;
}

// What a tree node is compared by: its number, its size in spans, the index of its first span and
// the knots where that span starts. No addresses are included, so trees of different surfaces can
// be compared.
struct Shape {
  int id, nu, nv, iu, iv;
  double u, v;
  bool leaf;
  bool operator==(const Shape&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it to print a Shape when a
// comparison fails.
void PrintTo(const Shape& s, std::ostream* os)
{
  *os << "{id " << s.id << ", " << s.nu << "x" << s.nv << " at (" << s.iu << "," << s.iv << ") knots (" << s.u
      << "," << s.v << ")" << (s.leaf ? " leaf}" : "}");
}

void shapeOf(const nu_xss_node* n, std::vector<Shape>& out)
{
  if (!n) return;
  // The node is recorded before its children and the left child before the right, so expected
  // lists must be written in that order.
  out.push_back({n->id, n->nu, n->nv, n->iu, n->iv, *n->snode->u, *n->snode->v, !n->left && !n->right});
  shapeOf(n->left, out);
  shapeOf(n->right, out);
}

std::vector<Shape> shapeOf(const nu_xss_node* root)
{
  std::vector<Shape> out;
  shapeOf(root, out);
  return out;
}

struct SpanKnots {
  double u0, u1, v0, v1;
};

// Reads the next node in both directions, so it needs a node that starts a span. At a repeated
// knot that is the last of the equal nodes, as an earlier one would give u0 = u1.
SpanKnots knotsOf(const nu_snode* n) { return {*n->u, *n->unext->u, *n->v, *n->vnext->v}; }

// Points of the span on a (k + 1)² grid, from the reference evaluator.
std::vector<std::vector<double>> samples(const SurfaceFixture& f, const nu_snode* span, int k)
{
  const SpanKnots s = knotsOf(span);
  ReferenceSurface ref(f);
  std::vector<std::vector<double>> out;
  for (int i = 0; i <= k; ++i)
    for (int j = 0; j <= k; ++j) {
      // k must be at least 1, because it divides the parameter range. With k = 6 this gives 49
      // points, the borders of the span included.
      std::vector<double> p = ref.point(s.u0 + (s.u1 - s.u0) * i / k, s.v0 + (s.v1 - s.v0) * j / k);
      // Pads a planar point with zero so that callers can always read three coordinates.
      p.resize(3, 0.0);
      out.push_back(p);
    }
  return out;
}

bool inBox(const nu_mmbox* box, const std::vector<double>& p, double tol)
{
  for (int k = 0; k < 3; ++k)
    if (p[static_cast<std::size_t>(k)] < box->min[k] - tol || p[static_cast<std::size_t>(k)] > box->max[k] + tol)
      return false;
  return true;
}

bool boxInside(const nu_mmbox* inner, const nu_mmbox* outer)
{
  // No tolerance is allowed here: a parent box has to contain the stored numbers of its children
  // exactly.
  for (int k = 0; k < 3; ++k)
    if (inner->min[k] < outer->min[k] || inner->max[k] > outer->max[k]) return false;
  return true;
}

// ---- tree shapes ---------------------------------------------------------------------

TEST_F(BispanTreeTest, ShapesFollowTheSpanGrid)
{
  const auto one = clamped(3, {}, 0, 1);
  struct Case {
    std::string name;
    SurfaceFixture f;
    std::vector<Shape> expected;
  };
  // The last row also settles ties. Its root, 2 x 3, is halved in v into 2 x 2 and 2 x 1. Node 2
  // then has as many spans in u as in v and is halved in u, giving 1 x 2 for nodes 3 and 6, which
  // are halved in v.
  const std::vector<Case> cases = {
      {"one span", makeSurface("1 x 1", 3, 3, 3, 0, one, one), {{1, 1, 1, 0, 0, 0, 0, true}}},
      // The root halves u into 2 and 1 spans; the left half again into 1 and 1.
      {"three spans in u",
       makeSurface("3 x 1", 3, 3, 3, 0, clamped(3, {1, 2}, 0, 3), one),
       {{1, 3, 1, 0, 0, 0, 0, false},
        {2, 2, 1, 0, 0, 0, 0, false},
        {3, 1, 1, 0, 0, 0, 0, true},
        {4, 1, 1, 1, 0, 1, 0, true},
        {5, 1, 1, 2, 0, 2, 0, true}}},
      // More spans in v: v is halved first, then each half in u.
      {"two by three",
       makeSurface("2 x 3", 2, 2, 3, 0, clamped(2, {1}, 0, 2), clamped(2, {1, 2}, 0, 3)),
       {{1, 2, 3, 0, 0, 0, 0, false},
        {2, 2, 2, 0, 0, 0, 0, false},
        {3, 1, 2, 0, 0, 0, 0, false},
        {4, 1, 1, 0, 0, 0, 0, true},
        {5, 1, 1, 0, 1, 0, 1, true},
        {6, 1, 2, 1, 0, 1, 0, false},
        {7, 1, 1, 1, 0, 1, 0, true},
        {8, 1, 1, 1, 1, 1, 1, true},
        {9, 2, 1, 0, 2, 0, 2, false},
        {10, 1, 1, 0, 2, 0, 2, true},
        {11, 1, 1, 1, 2, 1, 2, true}}},
  };
  Built far(farAway());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Built s(c.f);
    Trees t(s.srf, far.srf, 1e-3);
    ASSERT_EQ(t.err, 0);
    EXPECT_EQ(shapeOf(t.A), c.expected);
    // With the partner far away no leaf may have a candidate.
    for (nu_xss_node* leaf : leavesOf(t.A)) EXPECT_EQ(leaf->tnode0, nullptr);
  }
}

// Equal knots enclose no span, so they must not add leaves or shift the span indices. The knots
// {1, 1, 2} on [0, 3] still give the three spans [0, 1], [1, 2] and [2, 3], the same as {1, 2}.
TEST_F(BispanTreeTest, RepeatedKnotsGiveTheSameTree)
{
  const std::vector<std::pair<SurfaceFixture, SurfaceFixture>> cases = {
      {makeSurface("plain u", 3, 3, 3, 0, clamped(3, {1, 2}, 0, 3), clamped(3, {}, 0, 1)),
       makeSurface("double knot in u", 3, 3, 3, 0, clamped(3, {1, 1, 2}, 0, 3), clamped(3, {}, 0, 1))},
      {makeSurface("plain grid", 3, 2, 3, 0, clamped(3, {0.5, 1.5}, 0, 2), clamped(2, {1, 2}, 0, 3)),
       makeSurface("triple and double knots", 3, 2, 3, 0, clamped(3, {0.5, 0.5, 0.5, 1.5}, 0, 2),
                   clamped(2, {1, 1, 2}, 0, 3))},
  };
  Built far(farAway());
  for (const auto& [plain, repeated] : cases) {
    SCOPED_TRACE(repeated.name);
    Built p(plain), r(repeated);
    Trees tp(p.srf, far.srf, 1e-3), tr(r.srf, far.srf, 1e-3);
    ASSERT_EQ(tp.err, 0);
    ASSERT_EQ(tr.err, 0);
    EXPECT_EQ(shapeOf(tp.A), shapeOf(tr.A));
    // Every leaf names a span of non-zero extent.
    for (nu_xss_node* leaf : leavesOf(tr.A)) {
      const SpanKnots k = knotsOf(leaf->snode);
      EXPECT_LT(k.u0, k.u1);
      EXPECT_LT(k.v0, k.v1);
    }
  }
}

// Leaf boxes hold every point of their span, inner boxes their children's,
// for leaves that kept their control boxes and for converted ones.
TEST_F(BispanTreeTest, BoxesHoldTheirSpans)
{
  Built far(farAway());
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    if (f.dim != 3) continue;
    for (bool paired : {false, true}) {
      SCOPED_TRACE(f.name + (paired ? " against itself" : " alone"));
      Built s(f);
      Built other(f);
      Trees t(s.srf, paired ? other.srf : far.srf, 1e-3);
      ASSERT_EQ(t.err, 0);
      // An explicit stack visits the whole tree. A node with a left child is taken to have a right
      // one too.
      std::vector<nu_xss_node*> stack = {t.A};
      while (!stack.empty()) {
        nu_xss_node* n = stack.back();
        stack.pop_back();
        // The mark must be back at zero on inner nodes and leaves once the trees are ready.
        EXPECT_EQ(n->mark, 0);
        if (n->left) {
          EXPECT_TRUE(boxInside(n->left->box, n->box));
          EXPECT_TRUE(boxInside(n->right->box, n->box));
          stack.push_back(n->left);
          stack.push_back(n->right);
          continue;
        }
        // Against its own copy each span meets at least its twin, so all leaves must be converted;
        // against the far surface none may be.
        EXPECT_EQ(n->biply != nullptr, paired);
        for (const auto& p : samples(f, n->snode, 6)) EXPECT_TRUE(inBox(n->box, p, 1e-9));
      }
    }
  }
}

// The plane z = 5 over (u, v), whatever the net says.
int raisedPlane(double u, double v, int uorder, int vorder, nu_surface*, double** out)
{
  // out is a table of pointers with vorder + 1 entries per u derivative, and null entries are
  // skipped. For orders 1 and 1, out[0] is the point, out[1] the v derivative, out[2] the u
  // derivative and out[3] the mixed one, which is zero like all higher ones on a plane.
  const double P[3] = {u, v, 5}, Su[3] = {1, 0, 0}, Sv[3] = {0, 1, 0};
  for (int i = 0; i <= uorder; ++i)
    for (int j = 0; j <= vorder; ++j)
      if (double* o = out[i * (vorder + 1) + j])
        for (int k = 0; k < 3; ++k) o[k] = i + j == 0 ? P[k] : i + j == 1 ? (i ? Su[k] : Sv[k]) : 0.0;
  return 0;
}

// A procedural surface's span box bounds its computed geometry, not its net.
TEST_F(BispanTreeTest, ProceduralSpanBox)
{
  nu_surface* srf = nurbs_test::buildSurface(makeSurface("net", 3, 3, 3, 0, clamped(3, {1}, 0, 2), clamped(3, {}, 0, 1)));
  nu_prc_srf* rec = nu_prc_srf_bld(srf, 0, 1, nullptr, nullptr, raisedPlane, nullptr, nullptr);
  nu_sub_str_add(&srf->sub, rec, 38, static_cast<int>(sizeof(nu_prc_srf)), 1);
  // The second span covers u from 1 to 2. The evaluator returns (u, v, 5), so the box must run
  // from 1 to 2 in x and be flat at 5 in z.
  nu_snode* second = srf->node0->unext;
  // The current node is set to a node other than the one being boxed, so a call that moved it
  // without putting it back would be noticed.
  srf->node = srf->node0;
  nu_mmbox* box = nu_bld_mmbox(3);
  nu_box_bispan(srf, second, box);
  EXPECT_EQ(srf->node, srf->node0) << "current node restored";
  EXPECT_NEAR(box->min[0], 1, 1e-3);
  EXPECT_NEAR(box->max[0], 2, 1e-3);
  EXPECT_NEAR(box->min[2], 5, 1e-3);
  EXPECT_NEAR(box->max[2], 5, 1e-3);
  nu_db_mmbox(&box, 3);
  nurbs_test::drop(srf);
}

TEST_F(BispanTreeTest, LeafWalkAndLookup)
{
  Built far(farAway());
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    SCOPED_TRACE(f.name);
    Built s(f);
    Trees t(s.srf, far.srf, 1e-3);
    ASSERT_EQ(t.err, 0);
    const std::vector<nu_xss_node*> leaves = leavesOf(t.A);
    // One leaf per span of the grid, and the set below proves that no span is visited twice.
    EXPECT_EQ(static_cast<int>(leaves.size()), t.A->nu * t.A->nv);
    std::set<nu_snode*> spans;
    for (nu_xss_node* leaf : leaves) {
      EXPECT_TRUE(spans.insert(leaf->snode).second);
      // Starts as a non-null dummy, so that a null answer further down can only come from the call
      // having written it.
      nu_xss_node* found = reinterpret_cast<nu_xss_node*>(1);
      nu_xss_tree_find_Anode(t.A, leaf->snode, &found);
      EXPECT_EQ(found, leaf);
    }
    // A knot-only node before the domain names no span.
    nu_xss_node* found = reinterpret_cast<nu_xss_node*>(1);
    nu_xss_tree_find_Anode(t.A, s.srf->node0->uprev, &found);
    EXPECT_EQ(found, nullptr);
    nu_xss_tree_find_Anode(nullptr, s.srf->node0, &found);
    EXPECT_EQ(found, nullptr);
  }
  EXPECT_EQ(nu_xss_tree_init_leaf(nullptr), nullptr);
  EXPECT_EQ(nu_xss_tree_next_leaf(nullptr), nullptr);
}

// ---- candidates ------------------------------------------------------------------------

// The wavy bicubic of the catalogue with a multi-span flat grid through it.
struct CrossingPair {
  SurfaceFixture wavy = makeSurface("wavy", 3, 3, 3, 0, clamped(3, {1, 2}, 0, 3), clamped(3, {1}, 0, 2));
  SurfaceFixture flat = flatGrid("flat", 3, 2, {-0.5, -0.5, 0.1}, {6, 0.5, 0.4}, {0.3, 5, -0.3});
};

double sampledDistance(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
{
  // The smallest distance between samples is never below the true distance. A result under eps
  // therefore proves that the spans are that close, whereas a larger one proves nothing.
  double best = 1e300;
  for (const auto& p : a)
    for (const auto& q : b) {
      const double d = std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
      best = std::min(best, d);
    }
  return best;
}

std::vector<nu_xss_node*> candidatesOf(const nu_xss_node* leaf)
{
  std::vector<nu_xss_node*> out;
  for (const nu_xss_tnode* t = leaf->tnode0; t; t = t->next) {
    // Besides collecting the nodes, this checks the links: each element must point back to the one
    // before it, and the first must have no predecessor.
    if (t->next) { EXPECT_EQ(t->next->prev, t); }
    out.push_back(t->node);
  }
  if (leaf->tnode0) { EXPECT_EQ(leaf->tnode0->prev, nullptr); }
  return out;
}

TEST_F(BispanTreeTest, CandidatesAreSymmetricSortedAndComplete)
{
  const double eps = 0.05;
  CrossingPair fx;
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "flat first" : "wavy first");
    Built a(swapped ? fx.flat : fx.wavy), b(swapped ? fx.wavy : fx.flat);
    Trees t(a.srf, b.srf, eps);
    ASSERT_EQ(t.err, 0);
    const std::vector<nu_xss_node*> leavesA = leavesOf(t.A), leavesB = leavesOf(t.B);
    const std::set<nu_xss_node*> setA(leavesA.begin(), leavesA.end()), setB(leavesB.begin(), leavesB.end());
    std::set<std::pair<nu_xss_node*, nu_xss_node*>> fromA, fromB;
    // Both trees go through the same loop. Pairs are stored as (leaf of A, leaf of B) whichever
    // side they come from, so flip swaps those found from B, and the two sets can then be compared
    // directly.
    for (auto [mine, theirs, pairs, flip] :
         {std::tuple{&leavesA, &setB, &fromA, false}, std::tuple{&leavesB, &setA, &fromB, true}})
      for (nu_xss_node* leaf : *mine) {
        const std::vector<nu_xss_node*> c = candidatesOf(leaf);
        for (std::size_t i = 0; i < c.size(); ++i) {
          EXPECT_TRUE(theirs->count(c[i]));
          EXPECT_NE(c[i]->biply, nullptr);
          // A result of -1 for each neighbouring pair means strictly ascending span order, which
          // also rules out a span listed twice.
          if (i) { EXPECT_EQ(nu_bsp_order_cmp(c[i - 1]->snode, c[i]->snode), -1) << "sorted, no repeats"; }
          EXPECT_TRUE(pairs->insert(flip ? std::pair{c[i], leaf} : std::pair{leaf, c[i]}).second);
        }
        if (!c.empty()) { EXPECT_NE(leaf->biply, nullptr); }
      }
    EXPECT_EQ(fromA, fromB);
    // Every span pair whose sampled points come within eps is a candidate.
    int close = 0;
    for (nu_xss_node* la : leavesA)
      for (nu_xss_node* lb : leavesB)
        if (sampledDistance(samples(a.f, la->snode, 16), samples(b.f, lb->snode, 16)) < eps) {
          ++close;
          EXPECT_TRUE(fromA.count({la, lb})) << "spans " << la->id << " and " << lb->id;
        }
    // Guards the loop above, which would prove nothing if no spans came close. The next check
    // makes sure that the answer is not simply all pairs.
    EXPECT_GT(close, 0);
    EXPECT_LT(fromA.size(), leavesA.size() * leavesB.size()) << "some pairs pruned";
  }
}

TEST_F(BispanTreeTest, TouchingWithinEpsStillPairs)
{
  // Two flat strips whose boxes are apart by 1e-4 at x = 1.
  Built a(flatGrid("left", 2, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  Built b(flatGrid("right", 2, 1, {1.0001, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  struct Case {
    double eps;
    bool paired;
  };
  // The gap of 1e-4 is below an eps of 1e-3 and above one of 1e-5. Only the right half of the
  // first strip and the left half of the second can pair, as the other halves are about 0.5
  // further away.
  for (const Case c : {Case{1e-3, true}, Case{1e-5, false}}) {
    SCOPED_TRACE(c.eps);
    Trees t(a.srf, b.srf, c.eps);
    ASSERT_EQ(t.err, 0);
    const auto la = leavesOf(t.A), lb = leavesOf(t.B);
    EXPECT_EQ(la[0]->tnode0, nullptr);
    ASSERT_EQ(la[1]->tnode0 != nullptr, c.paired);
    if (c.paired) {
      EXPECT_EQ(la[1]->tnode0->node, lb[0]);
      EXPECT_EQ(la[1]->tnode0->next, nullptr);
      ASSERT_NE(lb[0]->tnode0, nullptr);
      EXPECT_EQ(lb[0]->tnode0->node, la[1]);
    }
    EXPECT_EQ(lb[1]->tnode0, nullptr);
  }
}

// A small square inside the box of a tilted plane is paired only when the
// plane's bounding slab reaches it.
TEST_F(BispanTreeTest, BoxesMeetButPatchesApart)
{
  // This plane is z = x, with the unit cube as its box, and both squares lie inside that cube over
  // x from 0.8 to 0.9. At z = 0.1 the square is at least 0.7 / sqrt(2), about 0.49, away from the
  // plane; at z = 0.85 it crosses the plane at x = 0.85.
  Built tilted(flatGrid("tilted", 1, 1, {0, 0, 0}, {1, 0, 1}, {0, 1, 0}));
  struct Case {
    double z;
    bool paired;
  };
  for (const Case c : {Case{0.1, false}, Case{0.85, true}}) {
    SCOPED_TRACE(c.z);
    Built small(flatGrid("small", 1, 1, {0.8, 0.5, c.z}, {0.1, 0, 0}, {0, 0.1, 0}));
    Trees t(tilted.srf, small.srf, 1e-3);
    ASSERT_EQ(t.err, 0);
    EXPECT_EQ(t.A->tnode0 != nullptr, c.paired);
    EXPECT_EQ(t.B->tnode0 != nullptr, c.paired);
  }
}

TEST_F(BispanTreeTest, SpanOrder)
{
  Built s(makeSurface("3 x 3", 2, 2, 3, 0, clamped(2, {1, 2}, 0, 3), clamped(2, {1, 2}, 0, 3)));
  Built far(farAway());
  Trees t(s.srf, far.srf, 1e-3);
  ASSERT_EQ(t.err, 0);
  std::map<std::pair<double, double>, nu_snode*> span;
  // Spans are looked up by their lower knots, which are whole numbers here, so exact double keys
  // work.
  for (nu_xss_node* leaf : leavesOf(t.A)) span[{*leaf->snode->u, *leaf->snode->v}] = leaf->snode;
  struct Case {
    std::pair<double, double> a, b;
    int order;
  };
  // Spans are ordered by v first and by u within equal v: (2, 0) comes before (0, 1) although its
  // u is larger.
  const std::vector<Case> cases = {
      {{0, 0}, {1, 0}, -1}, {{1, 0}, {0, 0}, 1},  {{2, 0}, {0, 1}, -1},
      {{0, 2}, {2, 1}, 1},  {{1, 1}, {1, 1}, 0},  {{1, 2}, {2, 2}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.first << "," << c.a.second << " vs " << c.b.first << "," << c.b.second);
    EXPECT_EQ(nu_bsp_order_cmp(span.at(c.a), span.at(c.b)), c.order);
  }
}

// ---- edge pieces ---------------------------------------------------------------------------

TEST_F(BispanTreeTest, EdgeOwnership)
{
  // Edges 0 to 3 are the sides at v0, u1, v1 and u0. An inner span owns edges 1 and 2, and its
  // edges 0 and 3 belong to the neighbours before it. At the start of the domain there is no such
  // neighbour, so edges 0 and 3 are owned there as well.
  const auto grid = clamped(2, {1, 2}, 0, 3);
  SurfaceFixture closedU = makeSurface("closed in u", 2, 2, 3, 0, grid, grid);
  closedU.formu = 1;
  SurfaceFixture poles = makeSurface("poles", 2, 2, 3, 0, grid, grid);
  // Both ends in u and the start in v are collapsed. The lower left span then loses edges 0 and 3,
  // and the upper right one loses edge 1 but keeps edge 2.
  poles.poleu = 3;
  poles.polev = 1;
  Built open(makeSurface("open", 2, 2, 3, 0, grid, grid)), closed(closedU), singular(poles);
  enum Where { LowerLeft, Middle, UpperRight };
  struct Case {
    const Built* s;
    Where where;
    int edges[4];
  };
  // When u is closed, the last span's edge 1 coincides with the first span's edge 3. The first
  // span owns it, so the upper right row shows 0 for edge 1.
  const std::vector<Case> cases = {
      {&open, LowerLeft, {1, 1, 1, 1}},    {&open, Middle, {0, 1, 1, 0}},   {&open, UpperRight, {0, 1, 1, 0}},
      {&closed, LowerLeft, {1, 1, 1, 1}},  {&closed, UpperRight, {0, 0, 1, 0}},
      {&singular, LowerLeft, {0, 1, 1, 0}}, {&singular, UpperRight, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s->f.name + " span " + std::to_string(c.where));
    nu_snode* n = c.s->srf->node0;
    // Moves one span in both directions per step, so Middle is span (1, 1) and UpperRight is span
    // (2, 2).
    for (int k = 0; k < static_cast<int>(c.where); ++k) n = n->unext->vnext;
    for (int e = 0; e < 4; ++e) EXPECT_EQ(nu_to_add_e(c.s->srf, n, e), c.edges[e]) << "edge " << e;
    EXPECT_EQ(nu_to_add_e(c.s->srf, n, 4), 0);
  }
  EXPECT_EQ(nu_to_add_e(nullptr, open.srf->node0, 0), 0);
}

// The point of the span's edge at parameter t along it.
std::vector<double> edgePoint(const SurfaceFixture& f, const nu_snode* span, int edge, double t)
{
  // t is a surface parameter, u on edges 0 and 2 and v on edges 1 and 3. Opposite edges thus run
  // the same way and do not form a loop round the span.
  const SpanKnots k = knotsOf(span);
  ReferenceSurface ref(f);
  switch (edge) {
  case 0: return ref.point(t, k.v0);
  case 1: return ref.point(k.u1, t);
  case 2: return ref.point(t, k.v1);
  default: return ref.point(k.u0, t);
  }
}

bool collapsed(const SurfaceFixture& f, const nu_snode* span, int edge)
{
  // In the pole flags bit 1 stands for the start of the domain and bit 2 for its end. Only a span
  // that touches that end can have the collapsed edge.
  const SpanKnots k = knotsOf(span);
  switch (edge) {
  case 0: return k.v0 == f.vmin() && (f.polev & 1);
  case 1: return k.u1 == f.umax() && (f.poleu & 2);
  case 2: return k.v1 == f.vmax() && (f.polev & 2);
  default: return k.u0 == f.umin() && (f.poleu & 1);
  }
}

// Converted leaves hold a piece on every edge that is not collapsed; the
// piece traces the surface along that edge, is shared with the leaf across
// it and is owned by exactly one leaf.
TEST_F(BispanTreeTest, EdgeCurvesTraceTheSurfaceAndAreSharedOnce)
{
  const auto grid = clamped(3, {1, 2}, 0, 3);
  // Two fixtures are taken by index, so reordering the catalogue would change what is tested here.
  const std::vector<SurfaceFixture> fixtures = {
      makeSurface("open 3 x 2", 3, 3, 3, 0, grid, clamped(3, {1}, 0, 2)),
      nurbs_test::surfaceCatalogue()[1],  // triple knot
      nurbs_test::surfaceCatalogue()[2],  // homogeneous
      nurbs_test::cylinder(), nurbs_test::cone(), nurbs_test::sphere(), nurbs_test::torus(),
  };
  for (const SurfaceFixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    // Pairing the surface with a copy of itself makes all its leaves convert, which the first
    // assertion on each leaf demands.
    Built s(f), other(f);
    Trees t(s.srf, other.srf, 1e-3);
    ASSERT_EQ(t.err, 0);
    std::map<nu_ply*, int> owners;
    const std::vector<nu_xss_node*> leaves = leavesOf(t.A);
    for (nu_xss_node* leaf : leaves) {
      ASSERT_NE(leaf->biply, nullptr);
      const SpanKnots k = knotsOf(leaf->snode);
      // Corners in the order (u0, v0), (u1, v0), (u1, v1), (u0, v1).
      const double cu[4] = {k.u0, k.u1, k.u1, k.u0}, cv[4] = {k.v0, k.v0, k.v1, k.v1};
      for (int c = 0; c < 4; ++c) {
        const std::vector<double> P = ReferenceSurface(f).point(cu[c], cv[c]);
        ASSERT_NE(leaf->corner[c], nullptr);
        for (int x = 0; x < 3; ++x) EXPECT_NEAR(leaf->corner[c][x], P[static_cast<std::size_t>(x)], 1e-9);
      }
      for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(testing::Message() << "leaf " << leaf->id << " edge " << e);
        if (collapsed(f, leaf->snode, e)) {
          EXPECT_EQ(leaf->eply[e], nullptr);
          continue;
        }
        ASSERT_NE(leaf->eply[e], nullptr);
        if (leaf->eown[e]) ++owners[leaf->eply[e]];
        nu_spline* curve = nu_Bez_ply(leaf->eply[e]);
        ASSERT_NE(curve, nullptr);
        // The curve is evaluated at the surface's own knot values and not on 0 to 1, so the piece
        // has to keep the parameters of its edge. Comparing at 0.3 as well as at the ends catches
        // a reversed or rescaled curve.
        const double a = e % 2 == 0 ? k.u0 : k.v0, b = e % 2 == 0 ? k.u1 : k.v1;
        for (double s : {0.0, 0.3, 1.0}) {
          const double tpar = a + s * (b - a);
          double P[4] = {};
          nu_eval_bs_0(tpar, curve, P);
          const std::vector<double> Q = edgePoint(f, leaf->snode, e, tpar);
          for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], Q[static_cast<std::size_t>(x)], 1e-9);
        }
      }
    }
    // Needs a second pass, because the owner of a shared piece may be visited after the leaf that
    // borrows it. Exactly one owner means that the piece can be released once.
    for (nu_xss_node* leaf : leaves)
      for (int e = 0; e < 4; ++e)
        if (leaf->eply[e]) { EXPECT_EQ(owners[leaf->eply[e]], 1) << "leaf " << leaf->id << " edge " << e; }
  }
}

TEST_F(BispanTreeTest, SeamEdgeCurveIsSharedAcrossTheSeam)
{
  Built s(nurbs_test::cylinder()), other(nurbs_test::cylinder());
  Trees t(s.srf, other.srf, 1e-3);
  ASSERT_EQ(t.err, 0);
  const std::vector<nu_xss_node*> leaves = leavesOf(t.A);
  ASSERT_EQ(leaves.size(), 4u);
  nu_xss_node* first = leaves.front();
  nu_xss_node* last = nullptr;
  // The last leaf is chosen by its largest u and not by its place in the walk. Its edge 1 lies on
  // the seam, where the first leaf's edge 3 lies too.
  for (nu_xss_node* l : leaves)
    if (!last || *l->snode->u > *last->snode->u) last = l;
  EXPECT_EQ(last->eown[1], 0);
  EXPECT_EQ(first->eown[3], 1);
  EXPECT_EQ(last->eply[1], first->eply[3]);
}

// Leaves converted against a partner build the edges their unconverted
// neighbours never will.
TEST_F(BispanTreeTest, EdgesNextToUnconvertedLeaves)
{
  Built strip(flatGrid("strip", 3, 1, {0, 0, 0}, {3, 0, 0}, {0, 1, 0}));
  // Meets only the middle span.
  Built probe(flatGrid("probe", 1, 1, {1.4, -1, -1}, {0.2, 0, 0}, {0, 3, 2}));
  // The strip's spans cover x from 0 to 1, 1 to 2 and 2 to 3, and the probe lies between 1.4 and
  // 1.6, so just the middle leaf is converted.
  Trees t(strip.srf, probe.srf, 1e-3);
  ASSERT_EQ(t.err, 0);
  const auto leaves = leavesOf(t.A);
  ASSERT_EQ(leaves.size(), 3u);
  EXPECT_EQ(leaves[0]->biply, nullptr);
  EXPECT_EQ(leaves[2]->biply, nullptr);
  nu_xss_node* middle = leaves[1];
  ASSERT_NE(middle->biply, nullptr);
  for (int e = 0; e < 4; ++e) {
    EXPECT_NE(middle->eply[e], nullptr) << e;
    // Next to converted leaves the middle span would leave edge 3 to its left neighbour. That one
    // builds nothing here, so the middle leaf must own all four edges.
    EXPECT_EQ(middle->eown[e], 1) << e;
  }
  // The unconverted right neighbour still sees the shared piece.
  EXPECT_EQ(leaves[2]->eply[3], middle->eply[1]);
  ASSERT_NE(middle->tnode0, nullptr);
  EXPECT_EQ(middle->tnode0->node, leavesOf(t.B)[0]);
}

// ---- failures and arguments ----------------------------------------------------------------

TEST_F(BispanTreeTest, FailedConversionFreesBothTrees)
{
  Built s(makeSurface("3 x 1", 3, 3, 3, 0, clamped(3, {1, 2}, 0, 3), clamped(3, {}, 0, 1)));
  Built other(makeSurface("3 x 1", 3, 3, 3, 0, clamped(3, {1, 2}, 0, 3), clamped(3, {}, 0, 1)));
  // A control point of the last span goes missing.
  nu_snode* n = s.srf->node0;
  // A cubic with two inner knots has six control points in u, so five steps reach the last one,
  // which influences only the span from 2 to 3.
  for (int i = 0; i < 5; ++i) n = n->unext;
  double* saved = n->Pw;
  n->Pw = nullptr;
  // Both start as non-null dummies, so the null checks below prove that the failing call has
  // cleared them.
  nu_xss_node* A = reinterpret_cast<nu_xss_node*>(1);
  nu_xss_node* B = reinterpret_cast<nu_xss_node*>(1);
  int err = 0;
  nu_xss_tree_prep(s.srf, other.srf, 0, 1e-3, &A, &B, &err);
  // Put back before the checks, so that the surface is whole again when it is dropped.
  n->Pw = saved;
  EXPECT_NE(err, 0);
  EXPECT_EQ(A, nullptr);
  EXPECT_EQ(B, nullptr);

  nu_xss_tree_prep(nullptr, other.srf, 0, 1e-3, &A, &B, &err);
  EXPECT_NE(err, 0);
  EXPECT_EQ(A, nullptr);
}

TEST_F(BispanTreeTest, FindTransversalEdgeCrossing)
{
  struct Rec {
    int su, sv, sc, parallel;
    double dist;
  };
  struct Case {
    std::string name;
    std::vector<Rec> ring;
    int found;  // index, -1 none
  };
  // The last row shows that a flag passes with any value other than zero, here -1 and 2, and that
  // the limit itself is excluded: a distance of 1e-3 is rejected against 1e-3, while 5e-4 is
  // accepted.
  const std::vector<Case> cases = {
      {"empty", {}, -1},
      {"first qualifies", {{1, 1, 1, 0, 1e-5}, {1, 1, 1, 0, 0}}, 0},
      {"a flag missing", {{0, 1, 1, 0, 0}, {1, 0, 1, 0, 0}, {1, 1, 0, 0, 0}}, -1},
      {"parallel skipped", {{1, 1, 1, 1, 0}, {1, 1, 1, 0, 0}}, 1},
      {"too far", {{1, 1, 1, 0, 1e-3}, {-1, 2, 1, 0, 5e-4}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_csxd_eps* ring = nullptr;
    std::vector<nu_csxd_eps*> recs;
    for (const Rec& r : c.ring) {
      nu_csxd_eps* x = nu_bld_csxd_eps(ring, nullptr);
      // The first record becomes the head of the ring and later ones are built onto it. recs keeps
      // them in table order, so an expected index can be turned into a pointer.
      if (!ring) ring = x;
      x->md_C_to_su = r.su;
      x->md_C_to_sv = r.sv;
      x->md_S_to_C = r.sc;
      x->parallel = r.parallel;
      x->dist = r.dist;
      recs.push_back(x);
    }
    // In the empty case ring is still null, so this also covers a search without records.
    EXPECT_EQ(nu_xss_find_ecsx(ring, 1e-3), c.found < 0 ? nullptr : recs[static_cast<std::size_t>(c.found)]);
    nu_db_csxdl_eps(&ring);
  }
}

}  // namespace
