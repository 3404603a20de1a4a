/*
 * Checks that nu_srf_copy reproduces a surface in storage of its own, both as a new surface and
 * when it refits an existing target, and follows boxes, pooled patches and attached data through
 * the copy. Further tests copy surfaces and surface lists through the generic nu_copy, exchange
 * the contents of two surfaces, and copy runs of control points along a row or column. nu_compare
 * returning 0 stands for equal contents; the helpers add what it is paired with here, that knots
 * are shared inside a copy but not with its source.
 */
#include "nurbs/surfaces/surface_copy.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/surface_list.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using SurfaceCopyTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// Every knot double and control point of the copy is its own.
void expectOwnStorage(const nu_surface* src, const nu_surface* copy, const std::string& what)
{
  // Addresses are collected, not values: a knot of equal value passes, the same double does not.
  std::set<const double*> mine;
  for (nu_snode* row = nu_srf_first_node(src); row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext) mine.insert({n->u, n->v, n->Pw});
  for (nu_snode* row = nu_srf_first_node(copy); row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext) {
      EXPECT_FALSE(mine.count(n->u) || mine.count(n->v)) << what << ": a shared knot";
      // A node without a point has a null Pw, and the set may hold null from the source too, so
      // null must not count as a shared point.
      if (n->Pw) {
        EXPECT_FALSE(mine.count(n->Pw)) << what << ": a shared point";
      }
    }
}

SurfaceFixture onlyRatv()
{
  SurfaceFixture f = nurbs_test::makeSurface("ratv only", 2, 2, 3, 1, nurbs_test::clamped(2, {0.5}, 0, 1),
                                             nurbs_test::clamped(2, {}, 0, 1));
  // With ratu cleared, only ratv marks the points as rational, a case in which the two flags
  // differ.
  f.ratu = 0;
  return f;
}

TEST_F(SurfaceCopyTest, CopiesEveryCatalogueSurfaceWithItsSharingAndOwnStorage)
{
  auto catalogue = nurbs_test::surfaceCatalogue();
  catalogue.push_back(onlyRatv());
  for (const SurfaceFixture& f : catalogue) {
    nu_surface* s = nurbs_test::buildSurface(f);
    // The box is computed before the copy, so that there is one to carry over; the copy must get
    // an equal box in a record of its own.
    nu_box(O(s));
    nu_surface* c = nu_srf_copy(s, nullptr);
    ASSERT_NE(c, nullptr) << f.name;
    EXPECT_EQ(nu_compare(O(s), O(c)), 0) << f.name;  // fields, knots, every double of every point
    nurbs_test::expectKnotSharing(c, true, f.name);
    nurbs_test::expectKnotSharing(c, false, f.name);
    expectOwnStorage(s, c, f.name);
    ASSERT_NE(c->box, nullptr);
    EXPECT_NE(c->box, s->box);
    EXPECT_EQ(nu_box_compare(s->box, c->box, f.dim), 0) << f.name;
    // The two results are compared with each other, not with 0: the copy has to check exactly as
    // its source does.
    EXPECT_EQ(nu_check(O(c)), nu_check(O(s))) << f.name;
    nurbs_test::drop(c);
    nurbs_test::drop(s);
  }
  EXPECT_EQ(nu_srf_copy(nullptr, nullptr), nullptr);
}

TEST_F(SurfaceCopyTest, ClampedSinglePatchComesFromTheBiBezierPool)
{
  SurfaceFixture patch = nurbs_test::surfaceCatalogue()[0];  // bicubic, one clamped patch
  patch.stype = NU_PLNQUAD;                                  // any type is carried over
  patch.formv = 1;
  // Taking a patch and returning it leaves one of known address in the pool. The return sets the
  // pointer to null, so the address is saved first. The degrees and dimension must match the
  // source for the copy to pick this patch.
  nu_surface* pooled = nu_get_bi_Bez(3, 3, 0, 0, 3);
  nu_surface* const address = pooled;
  nu_ret_bi_Bez(&pooled);
  ASSERT_EQ(pooled, nullptr);
  nu_surface* s = nurbs_test::buildSurface(patch);
  nu_surface* c = nu_srf_copy(s, nullptr);
  EXPECT_EQ(c, address) << "the pooled patch is reused";
  EXPECT_EQ(nu_compare(O(s), O(c)), 0);
  EXPECT_EQ(c->stype, NU_PLNQUAD);
  EXPECT_EQ(c->formv, 1);
  nurbs_test::drop(c);  // an ordinary surface object

  // One span in each direction but unclamped in u: a new grid.
  SurfaceFixture open = nurbs_test::makeSurface("unclamped single", 2, 2, 3, 0, {-1, 0, 1, 2}, nurbs_test::clamped(2, {}, 0, 1));
  pooled = nu_get_bi_Bez(2, 2, 0, 0, 3);
  nu_surface* const second = pooled;
  nu_ret_bi_Bez(&pooled);
  nu_surface* o = nurbs_test::buildSurface(open);
  nu_surface* oc = nu_srf_copy(o, nullptr);
  // A matching patch is waiting in the pool, so a different address shows that the copy passed it
  // over.
  EXPECT_NE(oc, second);
  EXPECT_EQ(nu_compare(O(o), O(oc)), 0);
  nurbs_test::expectKnotSharing(oc, true, "unclamped single");
  nurbs_test::drop(oc);
  nurbs_test::drop(o);
  nurbs_test::drop(s);
}

TEST_F(SurfaceCopyTest, CopyIntoAnExistingTargetRefitsItsStorage)
{
  // Same structure, other values; the target is polynomial, the source
  // rational: every point grows to dim + 1 doubles.
  SurfaceFixture f = nurbs_test::surfaceCatalogue()[3];  // real rational bicubic
  SurfaceFixture g = nurbs_test::makeSurface("target", 3, 3, 3, 0, nurbs_test::clamped(3, {0.7}, 2, 5),
                                             nurbs_test::clamped(3, {1.5, 1.5, 2.5}, 1, 4));
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_surface* t = nurbs_test::buildSurface(g);
  nu_box(O(t));  // a box to discard: the source has none
  nu_sub_str_add(&t->sub, nu_al_mem(16), 99, 16, 1);  // some attached datum
  EXPECT_EQ(nu_srf_copy(s, t), t);
  EXPECT_FALSE(nu_q_box_valid(t->box));
  EXPECT_EQ(nu_compare(O(s), O(t)), 0);
  // The target held attached data before the copy and the source has none, so the entry must still
  // be found.
  EXPECT_NE(nu_sub_str_get(&t->sub, 99), nullptr) << "a plain source leaves the target's data";
  // And back: the rational target shrinks to dim doubles again.
  nu_surface* back = nurbs_test::buildSurface(g);
  EXPECT_EQ(nu_srf_copy(back, t), t);
  EXPECT_EQ(nu_compare(O(back), O(t)), 0);
  // A 2-D source into the 3-D target with a valid box: the box is rebuilt
  // with the new dimension.
  const SurfaceFixture flat = nurbs_test::makeSurface("flat", 3, 3, 2, -1, g.uknots, g.vknots);
  nu_surface* f2 = nurbs_test::buildSurface(flat);
  nu_box(O(f2));
  // Both boxes are made valid first: the comparison in two dimensions then shows that the target's
  // box follows the new contents.
  nu_box(O(t));
  EXPECT_EQ(nu_srf_copy(f2, t), t);
  EXPECT_EQ(nu_compare(O(f2), O(t)), 0);
  EXPECT_EQ(nu_box_compare(f2->box, t->box, 2), 0);
  nurbs_test::drop(f2);
  nurbs_test::drop(back);
  nurbs_test::drop(t);
  nurbs_test::drop(s);
}

// Lives on the test's stack while the procedural records hold only its address, so it must outlast
// every surface that carries such a record.
struct Payload {
  int destroyed = 0;
};
// Fills the record's evaluator slot; it writes nothing to its outputs and returns 0.
int zeroEval(double, double, int, int, nu_surface*, double**) { return 0; }
// Only counts the call through the record's data pointer and frees nothing, since the payload is
// not on the heap.
void countDestroy(nu_prc_srf** rec) { ++static_cast<Payload*>((*rec)->data)->destroyed; }

TEST_F(SurfaceCopyTest, ProceduralSourceReplacesTheTargetsAttachedData)
{
  Payload payload;
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_prc_srf* rec = nu_prc_srf_bld(s, 0, 1, nullptr, &payload, zeroEval, nullptr, countDestroy);
  nu_sub_str_add(&s->sub, rec, 38, static_cast<int>(sizeof(nu_prc_srf)), 1);
  nu_surface* t = nurbs_test::buildSurface(nurbs_test::cylinder());
  int status = 0;
  // Asking for the description also attaches it, which gives the target an entry that the copy has
  // to replace.
  ASSERT_NE(nu_get_srf_pro(t, &status), nullptr);  // an analytic description attached
  EXPECT_EQ(nu_srf_copy(s, t), t);
  ASSERT_NE(t->sub, nullptr);
  EXPECT_EQ(t->sub->next, nullptr) << "only the procedural record is left";
  ASSERT_NE(nu_get_srf_prc(t), nullptr);
  // The copied record points to the same payload; the data itself is not duplicated.
  EXPECT_EQ(nu_get_srf_prc(t)->data, &payload);
  // A new copy carries it too; analytic descriptions are never copied.
  nu_surface* c = nu_srf_copy(s, nullptr);
  EXPECT_EQ(nu_q_srf_prc(c), 1);
  nu_surface* plain = nurbs_test::buildSurface(nurbs_test::cylinder());
  ASSERT_NE(nu_get_srf_pro(plain, &status), nullptr);
  nu_surface* pc = nu_srf_copy(plain, nullptr);
  // The source does have an attached entry here, so an empty list on the copy means that the
  // description was left out on purpose and not that there was none.
  EXPECT_EQ(pc->sub, nullptr);
  nurbs_test::drop(pc);
  nurbs_test::drop(plain);
  nurbs_test::drop(c);
  nurbs_test::drop(t);
  // Two surfaces with copied records are gone by now, yet the destroy callback has not run. Copies
  // share the payload but not the duty to destroy it: dropping the source does that, exactly once.
  EXPECT_EQ(payload.destroyed, 0);
  nurbs_test::drop(s);
  EXPECT_EQ(payload.destroyed, 1);
}

TEST_F(SurfaceCopyTest, GenericCopyAndSurfaceListsCopyThroughTheSurfaceCopy)
{
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::torus());
  nu_ob* c = nu_copy(O(s));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(nu_compare(O(s), c), 0);
  nu_delete(&c);
  nu_srfs_list* list = nu_bld_srfl(s);
  // Neither s nor the sphere is dropped on its own afterwards; both go with the list.
  nu_srfl_app_srf(list, nurbs_test::buildSurface(nurbs_test::sphere()));
  nu_ob* lc = nu_copy(O(list));
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(nu_compare(O(list), lc), 0);
  nu_delete(&lc);
  nu_db_srfl(&list);
}

TEST_F(SurfaceCopyTest, TransferExchangesContentsAndRunsCopyPoints)
{
  const SurfaceFixture fa = nurbs_test::surfaceCatalogue()[1], fb = nurbs_test::sphere();
  nu_surface* a = nurbs_test::buildSurface(fa);
  nu_surface* b = nurbs_test::buildSurface(fb);
  // Remembered before the exchange, to show that b ends up with this very node and not with a
  // duplicate.
  nu_snode* a0 = a->node0;
  nu_srf_transfer(a, b);
  EXPECT_EQ(a->id, NU_SURFACE_ID);
  EXPECT_EQ(b->id, NU_SURFACE_ID);
  EXPECT_EQ(b->node0, a0) << "grids change owner without copying";
  // No box was requested for either surface in this test, yet both must be valid after the
  // exchange.
  EXPECT_TRUE(nu_q_box_valid(a->box));
  EXPECT_TRUE(nu_q_box_valid(b->box));
  nurbs_test::expectSameShape(fb, a, fb.umin(), fb.umax(), fb.vmin(), fb.vmax(), "a holds b");
  nurbs_test::expectSameShape(fa, b, fa.umin(), fa.umax(), fa.vmin(), fa.vmax(), "b holds a");
  // A null partner must leave a intact, as it is still to be dropped below.
  nu_srf_transfer(a, nullptr);

  // Runs: the second control row of b into its first, along u; a column
  // (along v) of three points.
  const int w = nu_srf_width(b);
  EXPECT_EQ(nu_srf_node_copy_Pws(b->node0->vnext, b->node0, 1, 4, w), 1);
  nu_snode* x = b->node0;
  nu_snode* y = b->node0->vnext;
  // Both cursors end on the fifth point of their rows, which the next check uses to show that a
  // run of four stops there.
  for (int i = 0; i < 4; ++i, x = x->unext, y = y->unext)
    for (int k = 0; k < w; ++k) EXPECT_EQ(x->Pw[k], y->Pw[k]);
  EXPECT_NE(x->Pw[0], y->Pw[0]) << "the fifth point is left";
  // Direction flag 0 walks along v, where 1 above walked along u: the second column goes into the
  // first for three rows, and the third is sampled below.
  EXPECT_EQ(nu_srf_node_copy_Pws(b->node0->unext, b->node0, 0, 3, w), 1);
  EXPECT_EQ(b->node0->vnext->vnext->Pw[1], b->node0->unext->vnext->vnext->Pw[1]);
  EXPECT_EQ(nu_srf_node_copy_Pws(nullptr, b->node0, 0, 3, w), 0);
  EXPECT_EQ(nu_srf_node_copy_Pws(b->node0, nullptr, 0, 3, w), 0);
  nurbs_test::drop(a);
  nurbs_test::drop(b);
}

}  // namespace
