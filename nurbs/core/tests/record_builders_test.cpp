/*
 * Checks the builders that assemble splines, curve nodes, point lists and parts, and above all who
 * owns what afterwards. Curve nodes can share one knot double, so several tests compare the t
 * pointers and not just the values. Lists and parts are linked by passing the neighbour to the
 * builder, and the appended or removed records change owner on the way.
 */
#include "nurbs/core/box_record.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BuilderTest = nurbs_test::KernelTest;
using nurbs_test::drop;

TEST_F(BuilderTest, SplinesFromFlatArrays)
{
  // Five points in the plane, for degree 3 and two spans (2 + 3 = 5).
  const std::vector<double> P = {0, 0, 1, 2, 3, 1, 4, 0, 5, 5};
  auto fixture = nurbs_test::SplineFixture{"clamped", 3, 2, 0, nurbs_test::clampedKnots(3, {1.5}, 0.0, 3.0), P};
  nu_spline* expected = nurbs_test::buildSpline(fixture);
  const double clampedKnots[] = {0, 1.5, 3};
  const double allKnots[] = {0, 0, 0, 1.5, 3, 3, 3};
  // The same curve in two forms: with the flag set each distinct knot is passed once, without it
  // the end knots are repeated three times. Both must give the expected spline.
  for (int clamped : {1, 0}) {
    nu_spline* bs = nu_bs_data(2, 0, 3, 2, clamped, 0, P.data(), clamped ? clampedKnots : allKnots);
    EXPECT_EQ(nu_compare(O(bs), O(expected)), 0) << clamped;
    // Compares pointers: the repeated knots at a clamped end share one double.
    EXPECT_EQ(bs->node0->prev->t, bs->node0->t) << clamped;
    EXPECT_EQ(bs->noden->next->next->t, bs->noden->t) << clamped;
    drop(bs);
  }
  const double xyz[] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
  const double w[] = {1, 0.5, 1};
  const double knots[] = {0, 0, 1, 1};
  nu_spline* arc = nu_bs_from_array(nullptr, 0, 2, 1, 1, xyz, w, 0, knots);
  EXPECT_EQ(arc->dim, 3);
  // The weights come in a separate array and are stored behind the three coordinates.
  EXPECT_EQ(nu_bs_node_at(arc, 1)->Pw[3], 0.5);
  EXPECT_EQ(arc->node0->prev->t, arc->node0->t);
  // The two ends must not share a double, or changing one end knot would move the other.
  EXPECT_NE(arc->node0->t, arc->noden->t);
  EXPECT_EQ(nu_check(O(arc)), 0);
  drop(arc);
  drop(expected);
}

// The last control point's node found from noden is the one the walk
// from node0 reaches, whatever the degree and span count.
TEST_F(BuilderTest, LastPointNodeIsTheNodeAfterAllPoints)
{
  for (const nurbs_test::SplineFixture& f : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(f);
    ASSERT_NE(bs, nullptr) << f.name;
    // There are n + m points counted from 0: with two spans and degree 3 the last is on node 4.
    EXPECT_EQ(nu_bs_last_point_node(bs), nu_bs_node_at(bs, bs->n + bs->m - 1)) << f.name;
    drop(bs);
  }
}

TEST_F(BuilderTest, NodeKnotsAndPointsAreOwnedOnce)
{
  const double p[3] = {1, 2, 3};
  nu_cnode* a = nu_bld_cnd_Pw(nullptr, nullptr, 3, p);
  // Passing a as the previous node links b behind it. Without coordinates the node gets no Pw,
  // whereas nu_cnode_bld_Pw below allocates one filled with zeros.
  nu_cnode* b = nu_bld_cnd_Pw(nullptr, a, 3, nullptr);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(a->Pw[2], 3.0);
  EXPECT_EQ(b->Pw, nullptr);
  nu_cnode_bld_Pw(b, 3, nullptr);
  EXPECT_EQ(b->Pw[0], 0.0);
  nu_cnode_bld_t(a, 0.5);
  nu_cnode_bld_t(b, 0.75);
  nu_cnode_merge_t(b, a);  // b's own double is freed
  EXPECT_EQ(b->t, a->t);
  nu_cnode_db_t(b);  // still used by a: only the pointer goes
  EXPECT_EQ(b->t, nullptr);
  EXPECT_EQ(*a->t, 0.5);
  // Frees both nodes from the head of the chain.
  nu_db_cnd_l(&a, 3);
}

TEST_F(BuilderTest, PointListHelpersAndParts)
{
  nu_cp_list* source = nu_bld_cpl(nullptr, nullptr, 2, 3);
  // Without a target a new list is made, here keeping two of the three coordinates.
  nu_cp_list* flat = nu_cpl_copy(source, nullptr, 2);
  EXPECT_EQ(flat->n, 2);
  EXPECT_EQ(flat->cp1->P[1], 999.0);
  // With a target the copy goes into it; coordinates the source lacks become 0.
  nu_cp_list* wide = nu_cpl_copy(flat, nu_bld_cpl(nullptr, nullptr, 2, 4), 4);
  EXPECT_EQ(wide->cpn->P[1], 999.0);
  EXPECT_EQ(wide->cpn->P[2], 0.0);

  nu_cpl_app_cpt(flat, nu_bld_cpts(nullptr, nullptr, 3, 2));
  EXPECT_EQ(flat->n, 5);
  EXPECT_EQ(nu_check(O(flat)), 0);
  nu_cp_list* around = nu_cpl_cpt(nu_bld_cpts(nullptr, nullptr, 4, 2), 2);
  EXPECT_EQ(around->n, 4);
  EXPECT_EQ(around->next, around);

  nu_cpl_list* lists = nu_bld_cpl_l(0, nullptr, nullptr);
  nu_cp_list* first = nu_bld_cpl(nullptr, nullptr, 1, 2);
  nu_cp_list* second = nu_bld_cpl(nullptr, first, 1, 2);
  // second already hangs behind first, so appending first brings in both and the count is 2.
  nu_cpl_l_app_cpl(lists, first);
  EXPECT_EQ(lists->n, 2);
  EXPECT_EQ(lists->cpln, second);
  // around is no member, which gives 2, and a null argument gives 1. A successful removal gives 0,
  // clears the caller's pointer and makes second the head.
  EXPECT_EQ(nu_cpl_l_rem_cpl(lists, &around), 2);
  EXPECT_EQ(nu_cpl_l_rem_cpl(lists, nullptr), 1);
  EXPECT_EQ(nu_cpl_l_rem_cpl(lists, &first), 0);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(lists->cpl1, second);
  EXPECT_EQ(second->prev, nullptr);
  EXPECT_EQ(nu_check(O(lists)), 0);
  // Opens the self-link that nu_cpl_cpt made before the list is deleted.
  around->next = around->prev = nullptr;

  auto* assembly = reinterpret_cast<nu_assembly*>(nu_create(NU_ASSEMBLY_ID));
  nu_part* lone = nu_bld_part(nullptr, nullptr, assembly, nullptr);
  assembly->part0 = lone;
  nu_part* after = nu_bld_part(nullptr, lone, assembly, nullptr);
  EXPECT_EQ(lone->next, after);
  // Parts form a ring, so the last one leads back to the first.
  EXPECT_EQ(after->next, lone);
  EXPECT_EQ(nu_count(O(assembly)), 2);
  EXPECT_EQ(nu_check(O(assembly)), 0);

  for (nu_ob* ob : {O(source), O(flat), O(wide), O(around), O(lists), O(assembly)}) nu_delete(&ob);
}

// At namespace scope because the print hook is a plain function pointer, and a lambda that
// captures cannot become one.
std::string printed;

TEST_F(BuilderTest, TheObsoleteBoxInitialiserOnlyComplains)
{
  nu_print_fn saved = nu_init_prstr([](const char* text) { printed += text; });
  printed.clear();
  nu_set_box_init();
  // Restores the previous hook before the check, so a failure does not leave it replaced.
  nu_init_prstr(saved);
  EXPECT_EQ(printed, "Should NOT be calling nu_set_box_init\n");
}

}  // namespace
