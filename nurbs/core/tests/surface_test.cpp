/*
 * Runs the surface kernel through building, checking, comparing, writing, reading, moving,
 * printing and releasing, on fixtures from a shared catalogue or on small grids made in place. A
 * surface here is a grid of nodes linked in u and v, whose nodes share knot doubles and may own a
 * control point, so many tests compare pointers as well as values. Tests that damage a surface
 * usually put its fields back before dropping it, because the release starts from those same
 * links. Expected numbers such as 50 or 55 are the rule codes that the check answers with.
 */
#include "nurbs/core/surface.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/matrices.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface_list.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using SurfaceTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// The pre-allocation hook gets no context argument, so what it was told is kept in these globals
// for the test to read after the build.
int hookPoints = 0, hookNodes = 0, hookWidth = 0;
// The two array parameters are left unnamed and untouched: the hook records the sizes and supplies
// no storage of its own.
void recordPreAllocation(int points, int nodes, int width, double**, nu_snode**)
{
  hookPoints = points;
  hookNodes = nodes;
  hookWidth = width;
}

TEST_F(SurfaceTest, BuilderMakesTheGridAroundNode0)
{
  nu_bld_srf_pre_allocate = recordPreAllocation;
  // Degree 3 with one span gives 3 + 1 = 4 points and 2 * 3 - 1 + 1 = 6 knot nodes in a direction,
  // hence 16 points and 36 nodes. The width is 3 because no weight is stored.
  nu_surface* s = nu_bld_srf(3, 0, 3, 3, 1, 1, 0, 0, 0, 0);
  // The hook is global, so it is cleared right after the build; the builders called later in this
  // test would otherwise overwrite the recorded sizes.
  nu_bld_srf_pre_allocate = nullptr;
  EXPECT_EQ(hookPoints, 16);
  EXPECT_EQ(hookNodes, 36);
  EXPECT_EQ(hookWidth, 3);
  nu_snode* first = nu_srf_first_node(s);
  ASSERT_NE(first, nullptr);
  // node0 lies degree - 1 = 2 steps in from the corner in both directions, and noden one span
  // further on, at (3, 3).
  EXPECT_EQ(nu_snode_step(first, 2, 2), s->node0);
  EXPECT_EQ(nu_snode_step(first, 3, 3), s->noden);
  EXPECT_EQ(s->node, s->node0);
  int nodes = 0, points = 0, row = 0;
  for (nu_snode* r = first; r; r = r->vnext, ++row) {
    int column = 0;
    for (nu_snode* n = r; n; n = n->unext, ++column) {
      ++nodes;
      // Nodes before node0 in either direction carry knots and no point. With 6 by 6 nodes this
      // leaves rows and columns 2 to 5, the 4 by 4 control net.
      EXPECT_EQ(n->Pw != nullptr, row >= 2 && column >= 2) << row << "," << column;
      if (n->Pw) ++points;
      if (n->unext) {
        EXPECT_EQ(n->unext->uprev, n);
      }
      if (n->vnext) {
        EXPECT_EQ(n->vnext->vprev, n);
      }
    }
    EXPECT_EQ(column, 6);
  }
  EXPECT_EQ(row, 6);
  EXPECT_EQ(nodes, 36);
  EXPECT_EQ(points, 16);
  nu_db_srf(&s);
  EXPECT_EQ(s, nullptr);
  // A degree of 0 is refused with a null result, not built as a constant surface.
  EXPECT_EQ(nu_bld_srf(3, 0, 0, 3, 1, 1, 0, 0, 0, 0), nullptr);

  // The one-span builder shares one knot double per end and zeroes points.
  s = nu_bld_srf_Bez(2, 0, 2, 3, 1, 0, 0, 0);
  first = nu_srf_first_node(s);
  // Pointer equality is meant here: the run of equal knots at an end is one double, so writing
  // through one node changes the whole run.
  EXPECT_EQ(first->u, s->node0->u);
  EXPECT_EQ(*s->node0->u, 0.0);
  EXPECT_EQ(*s->noden->v, 1.0);
  EXPECT_EQ(s->noden->u, nu_snode_step(s->noden, 1, 0)->u);
  EXPECT_EQ(s->node0->Pw[2], 0.0);
  EXPECT_EQ(nu_check(O(s)), 50) << "a zero control net collapses every edge";
  nu_db_srf(&s);
}

TEST_F(SurfaceTest, SurfaceFromTwoSplinesTakesTheirKnots)
{
  nu_spline* bu = nu_bld_bs_kn(3, nullptr, nullptr, 0, 3, 4, 0, 0, 1);  // 0 0 0 1 2 3 4 4 4
  // Degree 2, two spans and weight form -1: the knots are 0 0 1 2 2, which is where the nv of 2,
  // the ratv of -1 and the last v of 2.0 below come from.
  nu_spline* bv = nu_bld_bs_kn(3, nullptr, nullptr, 0, 2, 2, -1, 0, 1);
  nu_surface* s = nu_bld_srf_uv_bs(3, bu, bv);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->mu, 3);
  EXPECT_EQ(s->nv, 2);
  EXPECT_EQ(s->ratv, -1);
  nu_snode* first = nu_srf_first_node(s);
  // The three leading zeros of bu are one double, reached from three neighbouring nodes. The next
  // column, index 3, holds the first inner knot, 1.0.
  EXPECT_EQ(first->u, first->unext->unext->u);
  EXPECT_EQ(*nu_snode_step(first, 3, 2)->u, 1.0);
  EXPECT_EQ(nu_snode_step(first, 3, 0)->u, nu_snode_step(first, 3, 3)->u) << "a column shares its u";
  EXPECT_EQ(*s->noden->v, 2.0);
  // Both splines are required; with one missing the builder returns null and leaves bu to the
  // caller, who still releases it below.
  EXPECT_EQ(nu_bld_srf_uv_bs(3, bu, nullptr), nullptr);
  nu_db_srf(&s);
  nu_db_bs(&bu);
  nu_db_bs(&bv);
}

TEST_F(SurfaceTest, CatalogueSurfacesPassTheCheck)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    nu_surface* s = nurbs_test::buildSurface(f);
    // Tangent continuity is a rule of the check: the triple knot is a
    // crease, and only three-dimensional surfaces have normals to compare.
    const bool creased = f.name == "triple knot" || f.dim != 3;
    EXPECT_EQ(nu_check(O(s)), creased ? 55 : 0) << f.name;
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceTest, CheckReportsTheFirstProblem)
{
  // This fixture has the u knots 0 .5 1 1 1 1.5 2, a triple knot at 1 on a surface of u degree 3.
  // The multiplicity case below depends on that layout.
  const SurfaceFixture base = nurbs_test::surfaceCatalogue()[1];
  struct Case {
    const char* what;
    int expected;
    void (*damage)(nu_surface*);
  } cases[] = {
      {"power type", 54, [](nu_surface* s) { s->stype = NU_POWER; }},
      {"no node0", 2, [](nu_surface* s) { s->node = s->node0 = nullptr; }},
      {"no noden", 3, [](nu_surface* s) { s->noden = nullptr; }},
      {"dimension", 4, [](nu_surface* s) { s->dim = 0; }},
      {"ratu", 9, [](nu_surface* s) { s->ratu = 5; }},
      {"formv", 12, [](nu_surface* s) { s->formv = 3; }},
      {"poleu", 14, [](nu_surface* s) { s->poleu = 4; }},
      {"current node outside", 58, [](nu_surface* s) { static nu_snode stray{}; s->node = &stray; }},
      {"node0 moved right", 17, [](nu_surface* s) { s->node = s->node0 = s->node0->unext; }},
      {"spans claimed", 28, [](nu_surface* s) { s->nu -= 1; s->noden = s->noden->uprev; }},
      {"descending knots", 30, [](nu_surface* s) { *s->node0->unext->u = 0.0; }},
      {"multiplicity", 29, [](nu_surface* s) {
         // Giving column 7 the knot of its left neighbour makes four equal knots at 1.0, one more
         // than the degree 3 allows.
         nu_snode* c = nu_snode_step(nu_srf_first_node(s), 7, 0);  // 1.5, after the run at 1.0
         double* old = c->u;
         // The whole column must be repointed before the old double is released, since its nodes
         // all share it; a node left behind would hold a freed knot.
         for (nu_snode* n = c; n; n = n->vnext) n->u = c->uprev->u;
         nu_dal_dbl(&old, 1);
       }},
      {"missing point", 49, [](nu_surface* s) {
         // The point is really released here, so the loop below has to allocate another one for
         // this node before the surface is dropped.
         nu_snode* n = nu_snode_step(s->node0, 2, 1);
         nu_dal_dbl(&n->Pw, 3);
       }},
      {"point left of node0", 56, [](nu_surface* s) { s->node0->uprev->Pw = nu_al_dbl(3); }},
      {"coincident interior", 51, [](nu_surface* s) {
         // The node's own point is overwritten with a copy of its left neighbour's, so the two
         // stay separate allocations with equal coordinates. Both lie inside the net, which gives
         // 51 and not the edge code 50.
         nu_snode* n = nu_snode_step(s->node0, 2, 2);
         nu_V_copy(n->uprev->Pw, n->Pw, 3);
       }},
      {"Bezier type", 52, [](nu_surface* s) { s->stype = NU_BEZIER; }},
  };
  // The setting belongs to the checker and not to a surface, so it holds for the whole loop and
  // has to be switched off again afterwards.
  nu_o_check_allow_srf_kinks(1);  // the base surface has a crease
  for (const Case& c : cases) {
    nu_surface* s = nurbs_test::buildSurface(base);
    // Some cases null or move the only pointers into the grid, so node0, noden and the plain
    // fields are saved before the damage is done.
    nu_snode* node0 = s->node0;
    nu_snode* noden = s->noden;
    int dim = s->dim, ratu = s->ratu, formv = s->formv, poleu = s->poleu, nu = s->nu, stype = s->stype;
    c.damage(s);
    EXPECT_EQ(nu_check(O(s)), c.expected) << c.what;
    // This point was allocated by the damage itself, at a node outside the control net, so it is
    // given back by hand before the drop.
    if (c.expected == 56) nu_dal_dbl(&s->node0->uprev->Pw, 3);
    if (c.expected == 49) nu_snode_step(s->node0, 2, 1)->Pw = nu_al_dbl(3);
    // Fields and grid pointers go back to their saved values so that the drop can find the grid.
    // Changed knots and the coincident point stay as they are, since the surface is not used
    // again.
    s->node0 = s->node = node0;
    s->noden = noden;
    s->dim = dim;
    s->ratu = ratu;
    s->formv = formv;
    s->poleu = poleu;
    s->nu = nu;
    s->stype = stype;
    nurbs_test::drop(s);
  }
  nu_o_check_allow_srf_kinks(0);
  // The bicubic type on a surface of other degrees.
  nu_surface* t = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[4]);
  t->stype = NU_C2_CUBIC;
  EXPECT_EQ(nu_check(O(t)), 53);
  nurbs_test::drop(t);
  // The power type is reported even without a grid.
  nu_ob* empty = nu_create(NU_SURFACE_ID);
  reinterpret_cast<nu_surface*>(empty)->stype = NU_POWER01;
  EXPECT_EQ(nu_check(empty), 54);
  nu_delete(&empty);
}

// Release walks the grid once per node whatever its links say: links that
// loop back along a row or a column, or disagree with the grid, free no
// node or knot twice (the counting allocator sees every release).
TEST_F(SurfaceTest, DamagedLinksReleaseEveryNodeOnce)
{
  const SurfaceFixture base = nurbs_test::surfaceCatalogue()[1];
  const struct {
    const char* what;
    void (*damage)(nu_surface*);
  } cases[] = {
      {"intact", [](nu_surface*) {}},
      {"first row loops to its second node", [](nu_surface* s) {
         // The last node of the first row points back to the second node, so a walk that waits for
         // a null unext would go round for ever.
         nu_snode* head = nu_srf_first_node(s)->unext;
         nu_snode* last = head;
         while (last->unext) last = last->unext;
         last->unext = head;
       }},
      {"row loops to its middle", [](nu_surface* s) {
         // The same loop in node0's row, where the nodes from node0 onwards also own control
         // points, so a second visit would release points twice too.
         nu_snode* last = s->node0;
         while (last->unext) last = last->unext;
         last->unext = s->node0->unext;
       }},
      {"columns loop", [](nu_surface* s) {
         // The top of the first column points back to the bottom, so a walk from row head to row
         // head would come round to the first row again.
         nu_snode* first = nu_srf_first_node(s);
         nu_snode* top = first;
         while (top->vnext) top = top->vnext;
         top->vnext = first;
       }},
      {"stale back link", [](nu_surface* s) { s->node0->unext->vprev = s->node0; }},
      {"row head with a back link", [](nu_surface* s) {
         nu_snode* head = nu_snode_step(nu_srf_first_node(s), 0, 4);  // above node0's row
         // The head of a row normally has no left neighbour. Here it gets the head of the row
         // above, a node that belongs to another row.
         head->uprev = nu_snode_step(head, 0, 1);
       }},
  };
  for (const auto& c : cases) {
    nu_surface* s = nurbs_test::buildSurface(base);
    c.damage(s);
    nurbs_test::drop(s);
    EXPECT_TRUE(nurbs_test::allocations().badReleases.empty()) << c.what;
  }
}

TEST_F(SurfaceTest, CoincidentEdgePointsAndKinks)
{
  // A bicubic x linear surface folded along an inner u knot: not G1.
  SurfaceFixture f = nurbs_test::makeSurface("fold", 1, 1, 3, 0, {0, 1, 2}, {0, 1});
  // Three points along u, twice: (0,0,0), (1,0,0), (1,0,1), and the same at y = 1. The strip runs
  // along x and turns straight up z at u = 1, so the normals on the two sides of that knot are at
  // right angles.
  f.points = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1};
  nu_surface* s = nurbs_test::buildSurface(f);
  EXPECT_EQ(nu_q_G1(O(s)), 0);
  EXPECT_EQ(nu_check(O(s)), 55);
  nu_o_check_allow_srf_kinks(1);
  EXPECT_EQ(nu_check(O(s)), 0);
  nu_o_check_allow_srf_kinks(0);
  // An unflagged collapsed edge: 50; the same edge flagged as a pole is fine.
  nu_V_copy(s->node0->Pw, s->node0->unext->Pw, 3);
  // With the second and third points of the row now equal to the first, the whole vmin edge is a
  // single point.
  nu_V_copy(s->node0->Pw, s->node0->unext->unext->Pw, 3);
  EXPECT_EQ(nu_check(O(s)), 50);
  // A polev of 1 marks the vmin edge as singular. The next line asks just that 50 is gone, since
  // the changed net may still break another rule.
  s->polev = 1;
  EXPECT_NE(nu_check(O(s)), 50);
  nurbs_test::drop(s);
  // Check_print lists every failing rule and answers 100.
  nu_surface* t = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  // Two fields are out of range at once. The plain check would stop at the first, while the
  // printing one has to name both, 9 and 14, in its output.
  t->ratu = 7;
  t->poleu = 9;
  testing::internal::CaptureStdout();
  EXPECT_EQ(nu_check_debug(O(t), 0), 100);
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("9: ->ratu < -1 or ->ratu > 1."), std::string::npos);
  EXPECT_NE(text.find("14: ->poleu < 0 or ->poleu > 3."), std::string::npos);
  t->ratu = 0;
  t->poleu = 0;
  nurbs_test::drop(t);
}

TEST_F(SurfaceTest, CompareLooksAtEverythingButTheBox)
{
  SurfaceFixture f = nurbs_test::surfaceCatalogue()[3];
  nu_surface* a = nurbs_test::buildSurface(f);
  nu_surface* b = nurbs_test::buildSurface(f);
  EXPECT_EQ(nu_compare(O(a), O(b)), 0);
  b->box->min[0] -= 1.0;  // the box was built by the compare
  EXPECT_EQ(nu_compare(O(a), O(b)), 0);
  b->polev = 2;
  EXPECT_EQ(nu_compare(O(a), O(b)), 513);
  // One difference is undone before the next is made, so that the code answered belongs to a
  // single change.
  b->polev = 0;
  // In this rational fixture Pw[3] is the weight; a change of one percent there, with the
  // coordinates left alone, must be seen as a different point.
  nu_snode_step(b->node0, 1, 1)->Pw[3] *= 1.01;
  EXPECT_EQ(nu_compare(O(a), O(b)), 518);
  // Dividing by the same factor brings the weight back to within rounding, not necessarily to the
  // same bits.
  nu_snode_step(b->node0, 1, 1)->Pw[3] /= 1.01;
  *b->noden->v += 1e-3;
  EXPECT_EQ(nu_compare(O(a), O(b)), 520);
  nurbs_test::drop(a);
  nurbs_test::drop(b);
}

TEST_F(SurfaceTest, WriteReadRoundTripKeepsSharingAndFields)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    nu_surface* s = nurbs_test::buildSurface(f);
    // The box is built before writing so that s->box exists when it is compared with the box of
    // the surface read back.
    nu_box(O(s));
    nu_databuffer* buffer = nu_write_buffer(O(s));
    ASSERT_NE(buffer, nullptr) << f.name;
    nu_ob* back = nu_read_buffer(buffer);
    ASSERT_NE(back, nullptr) << f.name;
    EXPECT_EQ(nu_compare(O(s), back), 0) << f.name;
    auto* r = reinterpret_cast<nu_surface*>(back);
    EXPECT_EQ(r->poleu, f.poleu);
    EXPECT_EQ(r->formv, f.formv);
    EXPECT_EQ(nu_box_compare(s->box, r->box, f.dim), 0);
    // Equal knots share their double after reading, distinct ones do not.
    nu_snode* a = nu_srf_first_node(r);
    // At step k the node a stands at knot k - 1 and its right neighbour at knot k. For the knots 0
    // 0 0 .5 the first two comparisons expect a shared double and the third a separate one.
    for (std::size_t k = 1; k < f.uknots.size(); ++k, a = a->unext)
      EXPECT_EQ(a->u == a->unext->u, f.uknots[k] == f.uknots[k - 1]) << f.name << " u " << k;
    nu_delete(&back);
    nu_db_databuffer(&buffer);
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceTest, WriterRefusesWhatTheReaderCannotTakeBack)
{
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  s->formu = -1;
  EXPECT_EQ(nu_write_buffer(O(s)), nullptr);
  s->formu = 0;
  nu_snode* n = nu_snode_step(s->node0, 1, 1);
  // The point is set aside, not released, so that the same pointer can go back in before the
  // surface is dropped.
  double* saved = n->Pw;
  n->Pw = nullptr;
  EXPECT_EQ(nu_write_buffer(O(s)), nullptr);
  n->Pw = saved;
  nurbs_test::drop(s);
}

TEST_F(SurfaceTest, DamagedFilesFailCleanly)
{
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[2]);
  nu_box(O(s));
  nu_databuffer* buffer = nu_write_buffer(O(s));
  ASSERT_NE(buffer, nullptr);
  auto* bytes = static_cast<unsigned char*>(buffer->data);
  const int length = buffer->length;
  for (int cut = 1; cut < length; ++cut) {
    // A second header over the same bytes with a smaller length. It lives on the stack and does
    // not own the data, so the real buffer alone is released at the end.
    nu_databuffer shorter{cut, buffer->data};
    nu_ob* back = nu_read_buffer(&shorter);
    EXPECT_EQ(back, nullptr) << cut;
    nu_delete(&back);
  }
  const int nameBytes = 11;  // "NU_SURFACE" and its NUL
  const struct {
    int field;
    unsigned char value[4];
  } damage[] = {{0, {0, 0, 0, 0}},          {1, {0xff, 0xff, 0xff, 0xff}}, {4, {0, 0, 0, 0x41}},
                {6, {0x7f, 0xff, 0xff, 0xff}}, {7, {0x7f, 0xff, 0xff, 0xff}}, {8, {0, 0, 0, 2}},
                {11, {0, 0, 0, 4}},          {12, {0, 0, 0, 9}},            {12, {0xff, 0xff, 0xff, 0xff}}};
  // The damaged fields are four-byte integers, high byte first, that follow the class name: field
  // 4 starts at byte 11 + 4 * 4 = 27. Thus {0, 0, 0, 2} is 2 and four 0xff bytes are -1.
  for (const auto& d : damage) {
    // A fresh copy for each case keeps the damages from adding up, so a refusal can be put down to
    // the one field named in the message.
    std::vector<unsigned char> copy(bytes, bytes + length);
    std::copy(d.value, d.value + 4, copy.begin() + nameBytes + 4 * d.field);
    nu_databuffer damaged{length, copy.data()};
    nu_ob* back = nu_read_buffer(&damaged);
    EXPECT_EQ(back, nullptr) << d.field;
    nu_delete(&back);
  }
  // Every single byte flipped: a clean result either way.
  for (int at = nameBytes; at < length; ++at) {
    std::vector<unsigned char> copy(bytes, bytes + length);
    // The exclusive or with a nonzero mask changes the byte whatever it held. No result is
    // expected below, because a changed coordinate can still make a readable surface; what comes
    // back is simply released.
    copy[static_cast<std::size_t>(at)] ^= 0xA5;
    nu_databuffer damaged{length, copy.data()};
    nu_ob* back = nu_read_buffer(&damaged);
    nu_delete(&back);
  }
  nu_db_databuffer(&buffer);
  nurbs_test::drop(s);
}

TEST_F(SurfaceTest, MovesFollowTheGeometry)
{
  for (int index : {2, 3, 9}) {  // homogeneous, real rational, the sphere
    SurfaceFixture f = nurbs_test::surfaceCatalogue()[static_cast<std::size_t>(index)];
    nurbs_test::ReferenceSurface ref(f);
    // A point inside the domain, at 0.3 of the u range and 0.6 of the v range. Its position comes
    // from the reference surface, so the kernel's evaluator is compared with a separate
    // calculation.
    const double u = f.umin() + 0.3 * (f.umax() - f.umin()), v = f.vmin() + 0.6 * (f.vmax() - f.vmin());
    auto p = ref.point(u, v);
    double P[3];

    nu_surface* s = nurbs_test::buildSurface(f);
    const double t[3] = {1, -2, 3};
    // The box has to exist before the move, or there would be no box for translate to keep valid.
    nu_box(O(s));
    EXPECT_EQ(nu_translate(O(s), t), 0);
    EXPECT_EQ(nu_q_box_valid(s->box), 1) << "translate keeps the box";
    nu_eval_srf_0(u, v, s, P);
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], p[static_cast<std::size_t>(x)] + t[x], 1e-12);

    const double c[3] = {0.5, 0.5, 0.5};
    EXPECT_EQ(nu_scale(O(s), c, 2.0), 0);
    nu_eval_srf_0(u, v, s, P);
    // Scaling by 2 about c sends a translated coordinate q to c + 2 * (q - c): with c = 0.5, a q
    // of 1.5 goes to 2.5.
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], c[x] + 2.0 * (p[static_cast<std::size_t>(x)] + t[x] - c[x]), 1e-11);
    nurbs_test::drop(s);

    // The mirror starts from a new surface, so the expected values below do not contain the
    // translation and the scaling.
    s = nurbs_test::buildSurface(f);
    // The plane is z = 1 with its normal along z, so a height z becomes 2 - z and x and y stay.
    const double o[3] = {0, 0, 1}, n[3] = {0, 0, 1};
    EXPECT_EQ(nu_mirror(O(s), o, n), 0);
    nu_eval_srf_0(u, v, s, P);
    EXPECT_NEAR(P[2], 2.0 - p[2], 1e-12);
    // A projective transform makes a polynomial surface rational; a
    // rotation keeps the shape.
    double M[4][4] = {{0, -1, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}};
    // The transform takes the matrix as an array of row pointers, which a built-in 4 by 4 array
    // does not convert to.
    double* rows[4] = {M[0], M[1], M[2], M[3]};
    EXPECT_EQ(nu_transform(O(s), rows), 0);
    EXPECT_EQ(nu_q_box_valid(s->box), 0) << "transform leaves the box stale";
    nu_eval_srf_0(u, v, s, P);
    // The matrix turns by 90 degrees about z and then shifts by (1, 2, 3), so (x, y) goes to (1 -
    // y, x + 2). The height was already mirrored, hence 2 - z + 3.
    EXPECT_NEAR(P[0], -p[1] + 1, 1e-12);
    EXPECT_NEAR(P[1], p[0] + 2, 1e-12);
    EXPECT_NEAR(P[2], 2.0 - p[2] + 3, 1e-12);
    EXPECT_EQ(s->ratu, f.ratu) << "the weight form comes back";
    nurbs_test::drop(s);
  }
  SurfaceFixture f = nurbs_test::surfaceCatalogue()[0];
  nurbs_test::ReferenceSurface ref(f);
  nu_surface* s = nurbs_test::buildSurface(f);
  // The last row gives a point the weight 0.5 * x + 1, which varies over the net, so the result
  // cannot stay polynomial. A point with x = 2 gets weight 2 and lands at x = 1.
  double M[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.5, 0, 0, 1}};
  double* rows[4] = {M[0], M[1], M[2], M[3]};
  EXPECT_EQ(nu_transform(O(s), rows), 0);
  EXPECT_EQ(s->ratu, 1);
  double P[3];
  nu_eval_srf_0(0.4, 1.1, s, P);
  auto p = ref.point(0.4, 1.1);
  for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], p[static_cast<std::size_t>(x)] / (0.5 * p[0] + 1.0), 1e-12);
  // A broken grid is refused before anything moves.
  nu_snode* n = nu_snode_step(s->node0, 2, 2);
  double* saved = n->Pw;
  n->Pw = nullptr;
  const double t[3] = {1, 1, 1};
  EXPECT_EQ(nu_translate(O(s), t), -1);
  n->Pw = saved;
  nurbs_test::drop(s);
}

TEST_F(SurfaceTest, DomainSpansSizeAndIsoStructure)
{
  SurfaceFixture f = nurbs_test::surfaceCatalogue()[1];  // u: 0 .5 1 1 1 1.5 2 (triple at 1)
  nu_surface* s = nurbs_test::buildSurface(f);
  double d[4];
  // The order is umin, vmin, umax, vmax, which is why the two upper ends are read from d[2] and
  // d[3].
  EXPECT_EQ(nu_domain(O(s), d), 0);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[2], 2.0);
  EXPECT_EQ(d[3], 1.2);
  int nu = 0, nv = 0;
  EXPECT_EQ(nu_span2_count(O(s), &nu, &nv), 0);
  // Spans of zero length are not counted: the seven u knots listed above bound six intervals, two
  // of them empty at the triple knot, which leaves four.
  EXPECT_EQ(nu, 4);
  EXPECT_EQ(nv, 3);
  // The caller provides the room: one more break than there are spans, so 5 and 4 here.
  std::vector<double> ub(5), vb(4);
  EXPECT_EQ(nu_span2_vector(O(s), ub.data(), vb.data()), 0);
  EXPECT_EQ(ub, (std::vector<double>{0, 0.5, 1, 1.5, 2}));
  EXPECT_EQ(vb, (std::vector<double>{0, 0.4, 0.8, 1.2}));
  EXPECT_EQ(nu_domain_dim(O(s)), 2);
  EXPECT_GT(nu_size(O(s)), 72 + 28 * 11 * 8);
  // The spline gets the surface's u knots with their multiplicity, so its n is 6, not the 4
  // distinct spans, and its dimension is the 2 asked for.
  nu_spline* bu = nu_bld_bs_srf_u(s, 2);
  ASSERT_NE(bu, nullptr);
  EXPECT_EQ(bu->m, 3);
  EXPECT_EQ(bu->n, 6);
  EXPECT_EQ(bu->dim, 2);
  EXPECT_EQ(*bu->noden->t, 2.0);
  EXPECT_EQ(bu->node0->next->next->t, bu->node0->next->next->next->t) << "the triple knot is shared";
  nu_db_bs(&bu);
  // A dimension of 0 gives a spline of dimension 3 here, while a negative one is refused with
  // null.
  nu_spline* bv = nu_bld_bs_srf_v(s, 0);
  EXPECT_EQ(bv->dim, 3);
  EXPECT_EQ(bv->n, 3);
  nu_db_bs(&bv);
  EXPECT_EQ(nu_bld_bs_srf_v(s, -1), nullptr);
  nurbs_test::drop(s);
}

TEST_F(SurfaceTest, PrintShowsFieldsKnotsAndPoints)
{
  SurfaceFixture f = nurbs_test::makeSurface("small", 1, 1, 2, 0, {0, 1}, {0, 2});
  f.poleu = 1;
  nu_surface* s = nurbs_test::buildSurface(f);
  testing::internal::CaptureStdout();
  EXPECT_EQ(nu_print(O(s), 3), 0);
  std::string text = testing::internal::GetCapturedStdout();
  const char* expected =
      "CLASS: NU_SURFACE\n"
      "dimension: 2\n"
      "u degree 1  u spans 1\n"
      "v degree 1  v spans 1\n"
      "->ratu  0  (not rational)\n"
      "->ratv  0  (not rational)\n"
      "surface type: 0 (nothing special)\n"
      "->formu 0  (open)\n"
      "->formv 0  (open)\n"
      "->poleu 1  (umin edge singular)\n"
      "->polev 0  (vmin and vmax edges nonsingular)\n"
      "u knot vector (multiplicity) value\n"
      "(1) 0   (1) 1   \n"
      "v knot vector (multiplicity) value\n"
      "(1) 0   (1) 2   \n"
      "\nControl points\n\n"
      "(  0,  1 )  (  1,  1 )  \n";
  // The comparison covers the text up to the first two of the four control points; whatever is
  // printed after them is left open.
  EXPECT_EQ(text.substr(0, std::string(expected).size()), expected);
  nurbs_test::drop(s);
}

// A surface list file whose second member is a point: the reader must not
// skip it and read the point's bytes as the list's flags (which here end
// the list after its first surface, the point silently lost).
TEST_F(SurfaceTest, SurfaceListFileWithAMemberThatIsNoSurfaceIsRefused)
{
  nu_srfs_list* list = nu_bld_srfl(nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]));
  nu_databuffer* listBytes = nu_write_buffer(O(list));
  ASSERT_NE(listBytes, nullptr);
  nu_ob* point = nu_create(NU_POINT_ID);
  auto* p = reinterpret_cast<nu_point*>(point);
  p->dim = 1;
  p->array = nu_al_dbl(1);
  p->array[0] = 1.0;
  nu_databuffer* pointBytes = nu_write_buffer(point);
  ASSERT_NE(pointBytes, nullptr);

  // The list's bytes without their closing 0, then a 1, the point, a 0.
  const auto* a = static_cast<const unsigned char*>(listBytes->data);
  const auto* b = static_cast<const unsigned char*>(pointBytes->data);
  // The last four bytes of a written list are the 0 flag that ends it. They are cut off so that
  // another member can follow.
  std::vector<unsigned char> bytes(a, a + listBytes->length - 4);
  const unsigned char one[4] = {0, 0, 0, 1}, zero[4] = {0, 0, 0, 0};
  bytes.insert(bytes.end(), one, one + 4);
  bytes.insert(bytes.end(), b, b + pointBytes->length);
  bytes.insert(bytes.end(), zero, zero + 4);
  nu_databuffer mixed{static_cast<int>(bytes.size()), bytes.data()};
  nu_ob* back = nu_read_buffer(&mixed);
  // The message is evaluated just when the expectation fails, so nu_count is not called with the
  // null pointer of the passing case.
  EXPECT_EQ(back, nullptr) << "read as a list of " << nu_count(back) << " surfaces";
  nu_delete(&back);

  // The list alone still reads.
  back = nu_read_buffer(listBytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(nu_count(back), 1);
  nu_delete(&back);
  nu_delete(&point);
  nu_db_databuffer(&pointBytes);
  nu_db_databuffer(&listBytes);
  nu_db_srfl(&list);
}

TEST_F(SurfaceTest, SurfaceListsOwnTheirSurfaces)
{
  nu_srfs_list* list = nu_bld_srfl(nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]));
  nu_srfl_app_srf(list, nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[9]));
  EXPECT_EQ(list->n, 2);
  EXPECT_EQ(nu_check(O(list)), 0);
  // An index of -1 means the last member, here the surface of the second node.
  EXPECT_EQ(nu_index(O(list), -1), O(list->srfs0->next->srf));
  EXPECT_EQ(nu_count(O(list)), 2);
  EXPECT_EQ(nu_dim(O(list)), 3);
  double lo[3], hi[3];
  EXPECT_EQ(nu_box_get(O(list), lo, hi), 0);
  // The second member is the sphere, whose lowest point pulls the list's box down to z = -1 or
  // below.
  EXPECT_LE(lo[2], -1.0);
  nu_databuffer* buffer = nu_write_buffer(O(list));
  nu_ob* back = nu_read_buffer(buffer);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(nu_compare(O(list), back), 0);
  nu_ob* copy = nu_copy(O(list));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(nu_compare(O(list), copy), 0);
  nu_delete(&copy);
  nu_delete(&back);
  nu_db_databuffer(&buffer);
  // A second node with a next: 8; a count beyond the chain: 5.
  nu_srfs* extra = nu_bld_srfs(nullptr, list->srfs0->next, nullptr);
  EXPECT_EQ(nu_check(O(list)), 8);
  list->n = 4;
  EXPECT_EQ(nu_check(O(list)), 5);
  list->n = 3;
  EXPECT_EQ(nu_check(O(list)), 0);
  (void)extra;
  nu_db_srfl(&list);
  EXPECT_EQ(list, nullptr);
  // Building from null gives a list with no member, not a null list, and indexing it gives null.
  nu_srfs_list* empty = nu_bld_srfl(nullptr);
  EXPECT_EQ(empty->n, 0);
  EXPECT_EQ(nu_index(O(empty), 0), nullptr);
  nu_db_srfl(&empty);
}

TEST_F(SurfaceTest, BiBezierPoolRecyclesPatches)
{
  nu_surface* a = nu_get_bi_Bez(3, 2, 0, -1, 3);
  // One rational direction is enough to store a weight: with forms 0 and -1 in dimension 3 the
  // points are 4 wide.
  EXPECT_EQ(nu_srf_width(a), 4);
  EXPECT_EQ(*a->node0->u, 0.0);
  EXPECT_EQ(*a->noden->v, 1.0);
  *a->noden->u = 7.0;
  // The knot and the pole flag are spoiled on purpose before the patch goes back, so that the next
  // user shows whether the pool resets them.
  a->poleu = 3;
  // The address is kept for comparison alone; once returned, the patch belongs to the pool.
  nu_surface* kept = a;
  nu_ret_bi_Bez(&a);
  EXPECT_EQ(a, nullptr);
  // The weight forms differ from the first request, 1 and 0 in place of 0 and -1, but the points
  // are again 4 wide, so the same patch fits.
  nu_surface* b = nu_get_bi_Bez(3, 2, 1, 0, 3);
  EXPECT_EQ(b, kept) << "same degrees and width come back from the pool";
  EXPECT_EQ(*b->noden->u, 1.0);
  EXPECT_EQ(b->poleu, 0);
  EXPECT_EQ(b->ratu, 1);
  EXPECT_NE(b->box, nullptr);
  nu_ret_bi_Bez(&b);
  nu_surface* c = nu_get_bi_Bez(40, 2, 0, 0, 3);  // beyond the pool's degrees
  nu_ret_bi_Bez(&c);
  EXPECT_EQ(c, nullptr);
  EXPECT_GT(nurbs_test::locks().locks, 0);
}

}  // namespace
