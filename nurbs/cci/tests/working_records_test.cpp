/*
 * Exercises the builders, destroyers and lookups of the records the intersectors work with, most
 * of which are linked in circular rings. Records are built by hand or with the library's builders,
 * hung into a segment or bispan header, and released through the header's destroyer, after which
 * the heads must be null. Surfaces and span nodes are only pointed to and stay with the test.
 * Leftover memory is caught by the fixture, so a record must have one owner and be freed once.
 */
#include "nurbs/cci/working_records.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/polynomial_spans.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using WorkingRecordsTest = nurbs_test::KernelTest;

// Counts the records and checks on the way that each back link matches its forward link. The limit
// of 1000 ends the walk on a damaged ring that never returns to its head.
template <class T>
int ringLength(const T* head)
{
  if (!head) return 0;
  int n = 0;
  const T* r = head;
  do {
    ++n;
    EXPECT_EQ(r->next->prev, r);
    r = r->next;
  } while (r != head && n < 1000);
  return n;
}

// The memory comes from the kernel's own allocator because the kernel's destroyers release it. It
// is cleared because they follow the pointers inside, and a null one means there is nothing to
// free.
template <class T>
T* zeroed()
{
  auto* r = static_cast<T*>(nu_al_mem(sizeof(T)));
  std::memset(static_cast<void*>(r), 0, sizeof(T));
  return r;
}

// Adds a point to the ring, or starts a new ring when given null, and returns the new point rather
// than the head.
nu_xssd* point(nu_xssd* ring, int id)
{
  auto* d = static_cast<nu_xssd*>(nu_al_loop(ring, nullptr, static_cast<int>(sizeof(nu_xssd))));
  d->V_id = id;
  return d;
}

// Makes a new curve on each call, since a curve segment takes over the curves it is given and
// frees them with itself.
nu_ob* segmentCurve()
{
  const double P[] = {0, 0, 1, 1};
  const double K[] = {0, 1};
  return O(nu_bs_data(2, 0, 1, 1, 0, 0, P, K));
}

TEST_F(WorkingRecordsTest, EveryDestroyerAcceptsEmptyRings)
{
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"points", [] { nu_xssd* r = nullptr; nu_db_xssdl(&r); nu_db_xssdl(nullptr); EXPECT_EQ(r, nullptr); }},
      {"common normals", [] { nu_cnormd* r = nullptr; nu_db_cnorml(&r); nu_db_cnorml(nullptr); EXPECT_EQ(r, nullptr); }},
      {"one point segment", [] { nu_xss_ptseg* r = nullptr; nu_db_xss_ptseg(&r); nu_db_xss_ptseg(nullptr); }},
      {"point segments", [] { nu_xss_ptseg* r = nullptr; nu_db_xss_ptsegl(&r); EXPECT_EQ(r, nullptr); }},
      {"curve segments", [] { nu_xss_crvseg* r = nullptr; nu_db_xss_crvsegl(&r); EXPECT_EQ(r, nullptr); }},
      {"reference points", [] { nu_xss_refpt* r = nullptr; nu_db_xss_refptl(&r); EXPECT_EQ(r, nullptr); }},
      {"inactive points", [] { nu_inactd* r = nullptr; nu_db_inactdl(&r); EXPECT_EQ(r, nullptr); }},
      {"span pairs", [] { nu_spAspB* r = nullptr; nu_db_spAspBl(&r); EXPECT_EQ(r, nullptr); }},
      {"span records", [] { nu_spA* r = nullptr; nu_db_spAl(&r); EXPECT_EQ(r, nullptr); }},
      {"candidates", [] { nu_xss_tnode* r = nullptr; nu_db_xss_tnodel(&r); EXPECT_EQ(r, nullptr); }},
      {"tree", [] { nu_xss_node* r = nullptr; nu_xss_db_tree(&r); nu_xss_db_tree(nullptr); }},
      {"vertex/edge data", [] {
         // The vertex/edge destroyer is tried on a null record, on a null address and on a cleared
         // record that owns nothing; the last must still be freed itself.
         nu_xss_ve* r = nullptr;
         nu_xss_db_ve(&r);
         nu_xss_db_ve(nullptr);
         r = zeroed<nu_xss_ve>();
         nu_xss_db_ve(&r);
         EXPECT_EQ(r, nullptr);
       }},
      {"segment header", [] {
         nu_db_Hsegs_contents(nullptr);
         // The contents functions leave the header itself alone, so they can be used on one that
         // lives on the stack.
         nu_xss_header h{};
         nu_db_Hsegs_contents(&h);
         nu_xss_header* p = nullptr;
         nu_db_Hsegs(&p);
       }},
      {"bispan header", [] {
         nu_db_Hspsp_contents(nullptr);
         nu_Hspsp h{};
         nu_db_Hspsp_contents(&h);
       }},
  };
  for (const auto& [name, run] : cases) {
    SCOPED_TRACE(name);
    run();
  }
}

TEST_F(WorkingRecordsTest, SegmentHeaderContentsAreFreedAndHeadsCleared)
{
  auto* h = zeroed<nu_xss_header>();
  // The ring holds three points with the ids 7, 8, 7. The first segment runs from the first record
  // to the last, which are different records although their ids agree.
  nu_xssd* pts = point(nullptr, 7);
  point(pts, 8);
  nu_xssd* last = point(pts, 7);
  h->pseg0 = nu_bld_xss_ptseg(nullptr, pts, last, 1, 2, 3, 4);
  nu_xss_ptseg* second = nu_bld_xss_ptseg(h->pseg0, point(nullptr, 9), nullptr, 0, 0, 0, 0);
  // A segment of a single point has the same record as start and end. It must be freed only once.
  second->xssd1 = second->xssd0;
  EXPECT_EQ(ringLength(h->pseg0), 2);
  EXPECT_EQ(h->pseg0->prev, second);
  EXPECT_EQ(h->pseg0->xssd1, last);
  EXPECT_EQ(h->pseg0->rhsB, 4);

  // The segment takes over both new curves; the third is null and stays null.
  h->cseg0 = nu_bld_xss_crvseg(nullptr, 1, 2, segmentCurve(), segmentCurve(), nullptr, 0, 1, 10, -10, 0, 0);
  EXPECT_EQ(h->cseg0->pcrvB, nullptr);
  EXPECT_EQ(h->cseg0->rhsA, -10);

  const double Va[] = {1, 2, 3}, Vb[] = {1, 2, 4}, uv[] = {0.5, 0.25};
  h->refpt0 = nu_bld_xss_seg_refpt(nullptr, 5, Va, Vb, uv, nullptr, 1.0, -1);
  // Null vectors are accepted. The same goes for the last one in the call above, whose place in
  // the record reads as zeros.
  nu_bld_xss_seg_refpt(h->refpt0, 6, nullptr, nullptr, nullptr, nullptr, 0.0, 0);
  EXPECT_EQ(ringLength(h->refpt0), 2);
  EXPECT_EQ(h->refpt0->Vb[2], 4.0);
  EXPECT_EQ(h->refpt0->pVa[1], 0.25);
  EXPECT_EQ(h->refpt0->pVb[0], 0.0);

  // One segment out of the middle of its ring keeps the ring sound.
  nu_xss_ptseg* gone = second;
  // A separate pointer is passed because the call sets it to null. The record is gone afterwards,
  // so second may not be used any more.
  nu_db_xss_ptseg(&gone);
  EXPECT_EQ(gone, nullptr);
  EXPECT_EQ(ringLength(h->pseg0), 1);

  nu_db_Hsegs_contents(h);
  EXPECT_EQ(h->pseg0, nullptr);
  EXPECT_EQ(h->cseg0, nullptr);
  EXPECT_EQ(h->refpt0, nullptr);
  // The emptied header can be filled again. This time the header is freed together with its
  // contents, and the pointer to it is cleared.
  h->refpt0 = nu_bld_xss_seg_refpt(nullptr, 5, Va, Vb, uv, uv, 1.0, 0);
  nu_db_Hsegs(&h);
  EXPECT_EQ(h, nullptr);
}

TEST_F(WorkingRecordsTest, CommonNormalBuildersAndCopy)
{
  // A bare record is a ring of one, with -1 as id and distance and without boxes.
  nu_cnormd* lone = nu_bld_cnormd(nullptr, nullptr);
  EXPECT_EQ(lone->next, lone);
  EXPECT_EQ(lone->V_id, -1);
  EXPECT_EQ(lone->dist, -1.0);
  EXPECT_EQ(lone->uvboxa, nullptr);

  const double Va[] = {0, 0, 0}, Vb[] = {0, 0, 2}, Na[] = {0, 0, 1}, down[] = {0, 0, -1};
  const double p[] = {0.1, 0.2}, q[] = {0.3, 0.4};
  // The distance is signed along Na: from (0, 0, 0) to (0, 0, 2) with Na = +z it is 2, and with
  // the points exchanged, below, it is -2. The opposite normals give samedir 0, equal ones 1.
  nu_cnormd* c = nu_bld_cnorm_data_rec(lone, 3, 11, Va, Vb, Na, down, p, q, q, p);
  EXPECT_EQ(lone->prev, c);
  EXPECT_EQ(c->dist, 2.0);
  EXPECT_EQ(c->samedir, 0);
  EXPECT_EQ(c->kind, 3);
  nu_cnormd* same = nu_bld_cnorm_data_rec(lone, 0, 12, Vb, Va, Na, Na, p, q, p, q);
  EXPECT_EQ(same->dist, -2.0);
  EXPECT_EQ(same->samedir, 1);

  // A target without boxes gets the source's, both boxes made first.
  c->uvboxa = nu_bld_mmbox(2);
  c->uvboxa->min[0] = 0.0;
  c->uvboxa->min[1] = 0.1;
  c->uvboxa->max[0] = 0.5;
  c->uvboxa->max[1] = 0.6;
  nu_cnormd* target = nu_bld_cnormd(nullptr, nullptr);
  target->kind = 9;
  nu_copy_cnormd(c, target);
  // Kind and ring links belong to the target and survive the copy; the rest checked here comes
  // from the source.
  EXPECT_EQ(target->kind, 9);
  EXPECT_EQ(target->V_id, 11);
  EXPECT_EQ(target->dist, 2.0);
  EXPECT_EQ(target->uvb[1], 0.2);
  EXPECT_EQ(target->next, target);
  ASSERT_NE(c->uvboxb, nullptr);
  ASSERT_NE(target->uvboxa, nullptr);
  ASSERT_NE(target->uvboxb, nullptr);
  EXPECT_EQ(target->uvboxa->max[1], 0.6);
  EXPECT_EQ(target->uvboxb->min[0], c->uvboxb->min[0]);

  nu_cnormh h{0, nullptr};
  nu_cnormd* first = nu_add_cnormd(&h);
  EXPECT_EQ(h.cnorm0, first);
  nu_cnormd* next = nu_add_cnormd_refd(&h.cnorm0);
  EXPECT_EQ(first->prev, next);
  EXPECT_EQ(nu_add_cnormd(nullptr), nullptr);
  EXPECT_EQ(nu_add_cnormd_refd(nullptr), nullptr);

  nu_db_cnorml(&h.cnorm0);
  // This also frees c and same, which were added to the ring of lone. The target has a ring of its
  // own and needs its own call.
  nu_db_cnorml(&lone);
  nu_db_cnorml(&target);
  EXPECT_EQ(lone, nullptr);
}

TEST_F(WorkingRecordsTest, GlobalCommonNormalSearchByType)
{
  struct Case {
    int a, b, status;
  };
  // Status 0 marks the type pairs for which a search is possible, -1 the others. A plane goes with
  // a sphere or a torus but not with a cylinder, a cone or another plane.
  const std::vector<Case> cases = {
      {NU_CYLINDER, NU_CYLINDER, 0}, {NU_CYLINDER, NU_CONE, 0}, {NU_CONE, NU_CONE, 0},
      {NU_SPHERE, NU_PLANE, 0},      {NU_PLNQUAD, NU_SPHERE, 0}, {NU_CONE, NU_SPHERE, 0},
      {NU_SPHERE, NU_SPHERE, 0},     {NU_TORUS, NU_PLANE, 0},    {NU_CYLINDER, NU_TORUS, 0},
      {NU_TORUS, NU_TORUS, 0},       {NU_SPHERE, NU_TORUS, 0},   {NU_PLANE, NU_PLANE, -1},
      {NU_PLANE, NU_CYLINDER, -1},   {NU_CONE, NU_PLANE, -1},    {0, NU_SPHERE, -1},
      {NU_SRF_REV, NU_TORUS, -1},    {NU_PLNQUAD, NU_CONE, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.a) + "/" + std::to_string(k.b));
    nu_surface A{}, B{};
    A.stype = k.a;
    B.stype = k.b;
    nu_Hspsp H{};
    H.srfA = &A;
    H.srfB = &B;
    nu_Hspsp_cnormh_init(&H);
    ASSERT_NE(H.cnormh, nullptr);
    EXPECT_EQ(H.cnormh->status, k.status);
    EXPECT_EQ(H.cnormh->cnorm0, nullptr);
    // A second call keeps the first header.
    nu_cnormh* first = H.cnormh;
    // The status is changed by hand so that a header built anew by the second call would be
    // noticed even if it had the same address.
    first->status = 1;
    nu_Hspsp_cnormh_init(&H);
    EXPECT_EQ(H.cnormh, first);
    EXPECT_EQ(H.cnormh->status, 1);
    nu_db_Hspsp_contents(&H);
    EXPECT_EQ(H.cnormh, nullptr);
  }
}

// A leaf with its box, one owned and one borrowed edge piece and
// a candidate with an edge crossing ring.
nu_xss_node* leaf(int id, nu_ply* shared)
{
  // A clear eown entry means the edge piece is borrowed. Here that is slot 2, as the memory was
  // zeroed and only slot 0 is marked as owned.
  auto* n = zeroed<nu_xss_node>();
  n->nu = n->nv = 1;
  n->id = id;
  n->box = nu_bld_mmbox(3);
  n->eply[0] = nu_bld_ply(3);
  n->eown[0] = 1;
  n->eply[2] = shared;
  return n;
}

// Every kind of owned data in a bispan header, freed without a block left
// over (the fixture counts) and with every head cleared.
TEST_F(WorkingRecordsTest, BispanHeaderRoundTrip)
{
  nu_surface A{}, B{};
  A.stype = NU_SPHERE;
  B.stype = NU_TORUS;
  nu_Hspsp H{};
  H.srfA = &A;
  H.srfB = &B;
  nu_Hspsp_cnormh_init(&H);
  H.cnormh->status = 1;
  nu_add_cnormd(H.cnormh);

  H.spA0 = nu_bld_spA(nullptr, &H, nullptr);
  // New records join the ring of the one passed in. H keeps the first as its head, and s2 is
  // reached through it.
  nu_spA* s2 = nu_bld_spA(H.spA0, &H, nullptr);
  EXPECT_EQ(ringLength(H.spA0), 2);
  EXPECT_EQ(s2->owner, &H);
  nu_spAspB* pair = nu_bld_spAspB(nullptr, H.spA0, nullptr);
  H.spA0->spAspB0 = pair;
  nu_bld_spAspB(pair, H.spA0, nullptr);
  s2->spAspB0 = nu_bld_spAspB(nullptr, s2, nullptr);
  pair->xssd0 = point(nullptr, 1);
  point(pair->xssd0, 2);
  pair->cnorm0 = nu_bld_cnormd(nullptr, nullptr);
  pair->cnorm0->uvboxa = nu_bld_mmbox(2);
  pair->inact0 = nu_bld_inactd(nullptr, pair);
  nu_inactd* i2 = nu_bld_inactd(pair->inact0, pair);
  EXPECT_EQ(i2->owner, pair);
  EXPECT_EQ(i2->cornerA, -1);
  EXPECT_EQ(i2->edgeB, -1);
  EXPECT_EQ(ringLength(pair->inact0), 2);
  H.xssd0 = point(nullptr, 3);

  // Tree: a root with two leaves sharing one edge piece (owned by the right
  // leaf); the left leaf has two candidates, the first with crossings.
  auto* root = zeroed<nu_xss_node>();
  root->box = nu_bld_mmbox(3);
  // Both leaves point to this piece, but only the right one is marked as owner below. Marking both
  // would free it twice, marking neither would leave it behind.
  nu_ply* shared = nu_bld_ply(3);
  root->left = leaf(2, shared);
  root->right = leaf(3, nullptr);
  root->right->eply[1] = shared;
  root->right->eown[1] = 1;
  root->left->parent = root->right->parent = root;
  // Candidates form a plain list that ends in null at both ends, unlike the rings elsewhere. The
  // builder takes the address of the head, fills it when it is null and appends otherwise.
  nu_xss_tnode* t = nu_bld_xss_tnode(&root->left->tnode0, root->right);
  EXPECT_EQ(root->left->tnode0, t);
  nu_xss_tnode* t2 = nu_bld_xss_tnode(&root->left->tnode0, root);
  EXPECT_EQ(t->next, t2);
  EXPECT_EQ(t2->prev, t);
  EXPECT_EQ(t2->next, nullptr);
  EXPECT_EQ(t->prev, nullptr);
  t->ecsx[1] = nu_bld_csxd_eps(nullptr, nullptr);
  nu_bld_csxd_eps(t->ecsx[1], nullptr);
  H.treeA = root;

  // Vertex/edge data: UA, VA, UB levels and two vertex pairs.
  H.ve = zeroed<nu_xss_ve>();
  // The levels hang below each other through child, and each level is a ring, so a single knot has
  // to be linked to itself.
  auto* ua = zeroed<nu_ve_knot>();
  ua->prev = ua->next = ua;
  auto* va = zeroed<nu_ve_knot>();
  va->prev = va->next = va;
  va->parent = ua;
  ua->child = va;
  auto* ub = zeroed<nu_ve_knot>();
  auto* ub2 = zeroed<nu_ve_knot>();
  ub->next = ub->prev = ub2;
  ub2->next = ub2->prev = ub;
  va->child = ub;
  const double origin[3] = {0, 0, 0};
  auto* vb = zeroed<nu_ve_vb>();
  vb->prev = vb->next = vb;
  vb->VAonSB = zeroed<nu_ponsrf>();
  vb->VBonEA[1] = zeroed<nu_poncrv>();
  vb->EAxEB[0][1] = nu_bld_ccxd_eps(nullptr, nullptr, 0, 0, origin, origin, 0, 0, 3);
  // The vertex pair hangs under the second UB knot, not the first, so it is freed only if the
  // whole ring is visited.
  ub2->child = vb;
  H.ve->UA0 = ua;
  // Points to a record already owned through the levels above; it is no second owner.
  H.ve->current = vb;

  nu_db_Hspsp_contents(&H);
  EXPECT_EQ(H.spA0, nullptr);
  EXPECT_EQ(H.treeA, nullptr);
  EXPECT_EQ(H.treeB, nullptr);
  EXPECT_EQ(H.ve, nullptr);
  EXPECT_EQ(H.xssd0, nullptr);
  EXPECT_EQ(H.cnormh, nullptr);
  // The surfaces live on the stack, and the header still refers to them after its contents are
  // freed.
  EXPECT_EQ(H.srfA, &A);
}

// Spans named by their knot values (nodes on the stack; records only point
// to them).
struct Spans {
  double knots[4] = {0.0, 1.0, 2.0, 3.0};
  nu_snode node[4][4]{};
  Spans()
  {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        // The nodes point into this object's own knots, so a copy would still read the knots of
        // the original. Use it in place and keep it alive as long as the records.
        node[i][j].u = &knots[i];
        node[i][j].v = &knots[j];
      }
  }
};

// Lists the (u, v) start of the span behind each record in ring order; spanOf picks the span, so
// one function serves both kinds of record. An empty ring gives an empty list.
template <class T, class SpanOf>
std::vector<std::pair<double, double>> order(T* head, SpanOf spanOf)
{
  std::vector<std::pair<double, double>> v;
  if (!head) return v;
  T* r = head;
  do {
    v.emplace_back(*spanOf(r)->u, *spanOf(r)->v);
    r = r->next;
  } while (r != head);
  return v;
}

TEST_F(WorkingRecordsTest, SpanPairLookupIsIdempotentAndSorted)
{
  Spans a, b;
  nu_Hspsp H{};
  // Descending, repeated and interleaved spans of A and B.
  const std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> calls = {
      {{3, 1}, {2, 2}}, {{2, 3}, {3, 0}}, {{3, 1}, {0, 1}}, {{0, 0}, {1, 1}}, {{2, 3}, {3, 0}},
      {{2, 0}, {0, 3}}, {{3, 1}, {2, 2}}, {{3, 1}, {0, 0}}, {{0, 0}, {1, 1}}, {{3, 0}, {1, 0}},
  };
  std::vector<nu_spAspB*> first;
  for (const auto& [sa, sb] : calls) {
    nu_spAspB* p = nullptr;
    nu_xss_find_AB(&H, &a.node[sa.first][sa.second], &b.node[sb.first][sb.second], &p);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->snodeB, &b.node[sb.first][sb.second]);
    EXPECT_EQ(p->owner->snodeA, &a.node[sa.first][sa.second]);
    EXPECT_EQ(p->owner->owner, &H);
    nu_spAspB* again = nullptr;
    // Asking again for the same two spans must find the existing record, not add a second one.
    nu_xss_find_AB(&H, &a.node[sa.first][sa.second], &b.node[sb.first][sb.second], &again);
    EXPECT_EQ(again, p);
    first.push_back(p);
  }
  // Calls 0 and 6 name the same spans, as do 3 and 8, with other insertions in between.
  EXPECT_EQ(first[0], first[6]);
  EXPECT_EQ(first[3], first[8]);
  const auto spans = order(H.spA0, [](nu_spA* s) { return s->snodeA; });
  // The ten calls use five different spans of A, kept in order of u and then v whatever the order
  // of the calls.
  const std::vector<std::pair<double, double>> expected = {{0, 0}, {2, 0}, {2, 3}, {3, 0}, {3, 1}};
  EXPECT_EQ(spans, expected);
  EXPECT_EQ(ringLength(H.spA0), 5);
  // The ring is sorted, so the record before the head is the last one, the span (3, 1). Its four
  // calls name (2, 2) twice, which leaves three pairs.
  nu_spA* s31 = H.spA0->prev;
  ASSERT_EQ(s31->snodeA, &a.node[3][1]);
  const auto pairs = order(s31->spAspB0, [](nu_spAspB* p) { return p->snodeB; });
  const std::vector<std::pair<double, double>> expectedPairs = {{0, 0}, {0, 1}, {2, 2}};
  EXPECT_EQ(pairs, expectedPairs);

  // Starts as a valid pointer, so that the null found afterwards must have been written by the
  // call.
  nu_spAspB* none = first[0];
  nu_xss_find_AB(nullptr, &a.node[0][0], &b.node[0][0], &none);
  EXPECT_EQ(none, nullptr);
  nu_xss_find_AB(&H, nullptr, &b.node[0][0], nullptr);
  nu_db_Hspsp_contents(&H);
  EXPECT_EQ(H.spA0, nullptr);
}

}  // namespace
