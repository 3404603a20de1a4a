/*
 * Links the intersection points of one pair of spans into segments running from a start to an end,
 * or finds that the pair has to be split first. FlatPair holds the state a call works on: two flat
 * patches, the span pair, the ring of points in the pair, the header with its undistributed ring,
 * and the segments found. Tests fill these lists, call link, and then check the result, the
 * segments by point identifiers, and what is left in the rings. A nonzero result means that no
 * split is needed, and 0 asks for one.
 */
#include "nurbs/ssi/span_pair_linking.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/ssi/tests/split_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace split_test;
using SpanPairLinkingTest = nurbs_test::KernelTest;

const double kEps = 1e-6;

// A point of the plane z = 0 at (x, y) with direction (dx, dy); its
// parameters on both surfaces are (u, v), kept apart from the other points'
// in both u and v so that no constant-parameter line links them.
struct P {
  // A negative s_e_i marks a start of a curve and a positive one an end.
  int id, s_e_i;
  double x, y, dx, dy;
  double u, v;
};

nu_xssd* make(const P& p)
{
  nu_xssd* x = point(p.id, p.s_e_i, {p.u, p.v}, {p.u, p.v});
  // The direction is scaled to unit length, so (1, 1) becomes about (0.707, 0.707); dx and dy must
  // not both be zero. The z components stay as point() left them.
  const double l = std::hypot(p.dx, p.dy);
  x->V[0] = p.x, x->V[1] = p.y;
  x->dV[0] = p.dx / l, x->dV[1] = p.dy / l;
  return x;
}

// Two spans of the plane z = 0 (A and B the same flat patch) with an empty
// span pair and bispan header around them.
struct FlatPair {
  SpanPatch a{flat(), 0.5, 0.5};
  SpanPatch b{flat(), 0.5, 0.5};
  LonePair lone;
  nu_Hspsp H{};
  // Points wait here until they are linked; when the pair needs a split they stay.
  nu_xssd* ring = nullptr;
  nu_xss_ptseg* segs = nullptr;
  FlatPair()
  {
    H.srfA = a.srf;
    H.srfB = b.srf;
    H.eps = kEps;
  }
  // The destructor frees the lists through raw pointers, so a copy would free them a second time.
  FlatPair(const FlatPair&) = delete;
  FlatPair& operator=(const FlatPair&) = delete;
  ~FlatPair()
  {
    // The lists go before the members are destroyed, so lone.pair, which the points refer to
    // through spAspB, still exists at this time.
    nu_db_xssdl(&ring);
    nu_db_xssdl(&H.xssd0);
    nu_db_xss_ptsegl(&segs);
    nu_db_spAl(&H.spA0);  // span pairs looked up for linked points
  }
  void add(const P& p) { append(&ring, make(p)); }
  int link(int depth, int limit, int* status)
  {
    lone.pair->xssd0 = nullptr;
    // Points join the ring without a span pair, so each gets its back pointer just before the
    // call. The ring is circular, and the walk ends on coming back to its head.
    for (nu_xssd* x = ring; x; x = x->next == ring ? nullptr : x->next) x->spAspB = lone.pair;
    return nu_find_segs(depth, limit, &H, &a.rec, &b.rec, &ring, kEps, lone.pair, &segs, status);
  }
  // (first id, last id) of every segment, in order.
  std::vector<std::pair<int, int>> segments() const
  {
    std::vector<std::pair<int, int>> out;
    for (nu_xss_ptseg* s = segs; s; s = s->next == segs ? nullptr : s->next)
      out.push_back({s->xssd0->V_id, s->xssd1->V_id});
    // Sorting makes the comparison independent of the order in which segments were added, so the
    // expected links must be listed in ascending order.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(SpanPairLinkingTest, LinksStartsToEndsByCoincidenceChordsAndMatching)
{
  using Links = std::vector<std::pair<int, int>>;
  // Here depth is the current level of splitting and limit the deepest allowed. The chord (0.1,
  // 0.6) against the direction (1, 0) has a cosine of about 0.16, or 80 degrees: refused at depth
  // 1 of 3, accepted at 3 of 3. The coincident points are 5e-6 apart across their direction, so no
  // chord test could link them.
  const struct {
    std::string name;
    std::vector<P> points;
    int depth, limit, linked;
    Links links;
  } cases[] = {
      {"coincident points with parallel directions need no cosine test",
       {{1, -1, 0.5, 0.5, 1, 0, 0.5, 0.5}, {2, 1, 0.5, 0.500005, 1, 0, 0.6, 0.7}}, 1, 4, 1, {{1, 2}}},
      {"a chord at about 80 degrees to the directions needs a split below the limit",
       {{1, -1, 0.2, 0.2, 1, 0, 0.2, 0.2}, {2, 1, 0.3, 0.8, 1, 0, 0.3, 0.8}}, 1, 3, 0, {}},
      {"the same chord is linked at the limit",
       {{1, -1, 0.2, 0.2, 1, 0, 0.2, 0.2}, {2, 1, 0.3, 0.8, 1, 0, 0.3, 0.8}}, 3, 3, 1, {{1, 2}}},
      {"an end listed before its start is linked start first",
       {{2, 1, 0.8, 0.3, 1, 0, 0.8, 0.3}, {1, -1, 0.2, 0.3, 1, 0, 0.2, 0.35}}, 1, 3, 1, {{1, 2}}},
      {"two starts cannot be linked",
       {{1, -1, 0.2, 0.3, 1, 0, 0.2, 0.3}, {2, -1, 0.8, 0.3, 1, 0, 0.8, 0.35}}, 3, 3, 0, {}},
      {"five points always need a split",
       {{1, -1, 0.1, 0.1, 1, 0, 0.1, 0.1},
        {2, 1, 0.9, 0.1, 1, 0, 0.9, 0.15},
        {3, -1, 0.1, 0.5, 1, 0, 0.12, 0.5},
        {4, 1, 0.9, 0.5, 1, 0, 0.92, 0.55},
        {5, -1, 0.1, 0.9, 1, 0, 0.14, 0.9}},
       3, 3, 0, {}},
      {"two crossing curves whose chords meet need a split",
       {{1, -1, 0.1, 0.1, 1, 1, 0.1, 0.1},
        {2, 1, 0.9, 0.9, 1, 1, 0.9, 0.9},
        {3, -1, 0.1, 0.9, 1, -1, 0.11, 0.91},
        {4, 1, 0.9, 0.1, 1, -1, 0.91, 0.11}},
       3, 3, 0, {}},
      {"two curves far apart are matched each to its own end",
       {{1, -1, 0.1, 0.2, 1, 0.1, 0.1, 0.2},
        {3, -1, 0.1, 0.8, 1, -0.1, 0.11, 0.8},
        {2, 1, 0.9, 0.28, 1, 0.1, 0.9, 0.28},
        {4, 1, 0.9, 0.72, 1, -0.1, 0.91, 0.72}},
       3, 3, 1, {{1, 2}, {3, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FlatPair f;
    for (const P& p : c.points) f.add(p);
    int status = -7;
    // Both sides are reduced to yes or no, because a result that needs no split can be 1 or -1.
    EXPECT_EQ(f.link(c.depth, c.limit, &status) != 0, c.linked != 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(f.segments(), c.links);
    if (!c.linked) {
      std::vector<int> all;
      for (const P& p : c.points) all.push_back(p.id);
      EXPECT_EQ(ids(f.ring), all) << "a pair that needs a split keeps its points";
    }
  }
}

TEST_F(SpanPairLinkingTest, APairWithoutPointsWhosePatchesCannotMeetNeedsNoSplit)
{
  FlatPair f;
  // B lifted far above A: no point, but a common normal between them.
  SpanPatch high{nurbs_test::gridSurface("high", 1, 1, {0, 1}, {0, 1},
                                         [](int i, int j) {
                                           return std::array<double, 3>{double(i), double(j), 5.0};
                                         }),
                 0.5, 0.5};
  // The header must name the same surface as the record passed for B, so the flat one set by the
  // constructor is replaced.
  f.H.srfB = high.srf;
  f.lone.addCnorm({0.5, 0.5}, {0.5, 0.5}, 5);
  int status = -7;
  // The common normal alone does not force a split: with the patches 5 apart the result is 1 and
  // no segment is made.
  EXPECT_EQ(nu_find_segs(1, 3, &f.H, &f.a.rec, &high.rec, &f.ring, kEps, f.lone.pair, &f.segs, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f.segs, nullptr);
}

TEST_F(SpanPairLinkingTest, OnePointTakesTheInactivePointsPartnerFromTheUndistributedRing)
{
  const struct {
    std::string name;
    std::vector<P> undistributed;  // all with the inactive point's identifier 9
    int inactive;                  // inactive points in the pair
    bool linked;
    std::vector<int> left;  // identifiers left undistributed, in order
  } cases[] = {
      {"the only end of that identifier is the partner",
       {{9, -1, 0.4, 0.5, 1, 0, 0.4, 0.55}, {9, 1, 0.6, 0.5, 1, 0, 0.6, 0.5}}, 1, true, {9}},
      {"two ends of that identifier leave the pair to a split",
       {{9, 1, 0.6, 0.5, 1, 0, 0.6, 0.5}, {9, 1, 0.7, 0.5, 1, 0, 0.7, 0.55}}, 1, false, {9, 9}},
      {"a second inactive point leaves the pair to a split", {{9, 1, 0.6, 0.5, 1, 0, 0.6, 0.5}}, 2, false, {9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FlatPair f;
    // The pair's own ring holds a single start, so its end has to come from elsewhere.
    f.add({1, -1, 0.2, 0.5, 1, 0, 0.2, 0.5});
    for (const P& p : c.undistributed) append(&f.H.xssd0, make(p));
    // The inactive points get identifiers 9 and 10, and 9 is what ties the first one to the
    // undistributed points.
    for (int k = 0; k < c.inactive; ++k) f.lone.addInactive({0.6 + 0.1 * k, 0.5}, {0.6 + 0.1 * k, 0.5})->V_id = 9 + k;
    int status = -7;
    EXPECT_EQ(f.link(1, 3, &status) != 0, c.linked);
    EXPECT_EQ(status, 0);
    // In the first case the end leaves this ring for the segment while the start with the same
    // identifier stays, as a start cannot close a segment.
    EXPECT_EQ(ids(f.H.xssd0), c.left);
    if (c.linked) {
      ASSERT_EQ(f.segments(), (std::vector<std::pair<int, int>>{{1, 9}}));
      EXPECT_EQ(f.segs->xssd1->spAspB, f.lone.pair) << "the partner joins the pair";
      EXPECT_EQ(f.ring, nullptr);
    } else {
      // When a split is needed nothing moves: the point is still in the pair's ring and no segment
      // exists.
      EXPECT_EQ(ids(f.ring), std::vector<int>{1});
      EXPECT_EQ(f.segs, nullptr);
    }
  }
}

TEST_F(SpanPairLinkingTest, InactivePointsAlongOneEdgeGiveOneSegmentAlongIt)
{
  const struct {
    std::string name;
    int endSense;       // of the point of the inactive point at u = 0.7
    bool coveredBefore;  // a segment from 9 to 10 exists already
    int result;
    std::vector<std::pair<int, int>> links;
    std::vector<int> left;  // undistributed afterwards, in ring order
  } cases[] = {
      {"a start and an end on one constant-parameter line are linked; the point between them goes", 1, false, 1,
       {{9, 10}}, {}},
      {"two starts are not linked", -1, false, 0, {}, {11, 9, 10}},
      {"two starts on a run already covered need no split", -1, true, -1, {{9, 10}}, {11, 9, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FlatPair f;
    // Inactive points on edge 0 (v = 0) of A at u = 0.2, 0.45 and 0.7, each
    // with its point in the undistributed ring (running along +x).
    const double us[3] = {0.2, 0.45, 0.7};
    // Identifier 11 is the middle point, at u = 0.45. It is marked as an end too, yet the expected
    // segment runs past it to 10 at u = 0.7.
    const int id[3] = {9, 11, 10}, sense[3] = {-1, 1, c.endSense};
    for (int k = 0; k < 3; ++k) {
      nu_inactd* p = f.lone.addInactive({us[k], 0}, {us[k], 0});
      // The shared identifier connects an inactive point with its record in the undistributed
      // ring; the pair's own ring stays empty in this test.
      p->V_id = id[k], p->edgeA = 0, p->edgeB = 0;
      nu_xssd* x = point(id[k], sense[k], {us[k], 0}, {us[k], 0});
      x->V[0] = us[k], x->dV[0] = 1;
      append(&f.H.xssd0, x);
    }
    if (c.coveredBefore) {
      nu_xssd* s = point(9, -1, {0.2, 0}, {0.2, 0});
      nu_xssd* e = point(10, 1, {0.7, 0}, {0.7, 0});
      // The existing segment is marked as running along a constant-parameter line, like the one a
      // successful link would leave.
      s->pdA.pc_on_s = 1;
      append(&s, e);
      f.segs = nu_bld_xss_ptseg(nullptr, s, e, 0, 0, 0, 0);
    }
    int status = -7;
    // The exact value matters here: 1 reports a new link, -1 a run that was covered already, and 0
    // a need to split.
    EXPECT_EQ(f.link(1, 3, &status), c.result);
    EXPECT_EQ(status, 0);
    // In the covered case the one segment is the one built above, so no duplicate was added.
    EXPECT_EQ(f.segments(), c.links);
    // A link empties the ring, as 9 and 10 pass to the segment and 11 is dropped; otherwise all
    // three stay in their order.
    EXPECT_EQ(ids(f.H.xssd0), c.left);
    if (c.result == 1) {
      EXPECT_NE(f.segs->xssd0->pdA.pc_on_s, 0) << "the start records its constant-parameter line";
    }
  }
}

}  // namespace
