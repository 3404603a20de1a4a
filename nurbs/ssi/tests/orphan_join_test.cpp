/*
 * Joins left-over curve points into segments with nu_xss_join_orphans, and counts inactive points
 * per span edge with nu_inact_edge_counts. In the first test the points start in the ring H.xssd0;
 * joined ones must move to a new segment, and the others must remain in the ring. The second test
 * fills a lone span pair with inactive points and compares the counts and extremes on A, then
 * expects nothing on B.
 */
#include "nurbs/ssi/orphan_join.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/ssi/span_pair_linking.h"
#include "nurbs/ssi/tests/split_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace split_test;
using OrphanJoinTest = nurbs_test::KernelTest;

// A point of the plane z = 0 at (x, y) going along +x, with its own
// parameters on A and on B (both surfaces are that plane over [0, 1]²).
struct Q {
  // The mark s_e_i is -1 for a start and 1 for an end; dirB is the direction in B's parameters,
  // along +u unless a case sets it.
  int id, s_e_i;
  double x, y;
  std::pair<double, double> uvA, uvB, dirB = {1, 0};
};

TEST_F(OrphanJoinTest, JoinsLeftOverStartsToTheirMates)
{
  using Links = std::vector<std::pair<int, int>>;
  // Links pair the ids of start and end. The accepted chord rises 0.1 over 0.4, about 14 degrees
  // from +x; the rejected one rises 0.6 over 0.3, about 63. At u = 1 on B, direction (1, 0) leaves
  // the domain while (0, 1) runs along its edge. The order in left matters too: after the steep
  // chord the start stands behind the end.
  const struct {
    std::string name;
    std::vector<Q> points;
    Links links;
    std::vector<int> left;
  } cases[] = {
      {"a start and its end on one line of both surfaces",
       {{1, -1, 0.2, 0.5, {0.2, 0.5}, {0.2, 0.5}}, {2, 1, 0.6, 0.5, {0.6, 0.5}, {0.6, 0.5}}}, {{1, 2}}, {}},
      {"a line of A only leaves the join to the chord",
       {{1, -1, 0.2, 0.5, {0.2, 0.5}, {0.2, 0.5}}, {2, 1, 0.6, 0.5, {0.6, 0.5}, {0.6, 0.6}}}, {{1, 2}}, {}},
      {"a start and its end joined by their chord",
       {{1, -1, 0.2, 0.5, {0.2, 0.5}, {0.2, 0.5}}, {2, 1, 0.6, 0.6, {0.6, 0.6}, {0.6, 0.6}}}, {{1, 2}}, {}},
      {"a chord too steep for the directions",
       {{1, -1, 0.2, 0.2, {0.2, 0.2}, {0.2, 0.2}}, {2, 1, 0.5, 0.8, {0.5, 0.8}, {0.5, 0.8}}}, {}, {2, 1}},
      {"a start that leaves B's domain is no candidate",
       {{1, -1, 0.2, 0.5, {0.2, 0.5}, {1.0, 0.5}}, {2, 1, 0.6, 0.5, {0.6, 0.5}, {0.7, 0.3}}}, {}, {1, 2}},
      {"a start along B's edge, not leaving it, is one",
       {{1, -1, 0.2, 0.5, {0.2, 0.5}, {1.0, 0.5}, {0, 1}}, {2, 1, 0.6, 0.6, {0.6, 0.6}, {0.7, 0.3}}}, {{1, 2}}, {}},
      {"a lone point stays", {{1, -1, 0.2, 0.5, {0.2, 0.5}, {0.2, 0.5}}}, {}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpanPatch a{flat(), 0.5, 0.5}, b{flat(), 0.5, 0.5};
    nu_Hspsp H{};
    H.srfA = a.srf, H.srfB = b.srf;
    for (const Q& q : c.points) {
      nu_xssd* x = point(q.id, q.s_e_i, q.uvA, q.uvB, {1, 0}, q.dirB);
      x->V[0] = q.x, x->V[1] = q.y, x->dV[0] = 1;
      append(&H.xssd0, x);
    }
    nu_xss_ptseg* segs = nullptr;
    int status = -7;
    nu_xss_join_orphans(&H, &segs, &status);
    EXPECT_EQ(status, 0);
    Links got;
    for (nu_xss_ptseg* s = segs; s; s = s->next == segs ? nullptr : s->next)
      got.push_back({s->xssd0->V_id, s->xssd1->V_id});
    EXPECT_EQ(got, c.links);
    EXPECT_EQ(ids(H.xssd0), c.left);
    // Joined points now belong to the segments and the rest to H, so both must be released.
    nu_db_xss_ptsegl(&segs);
    nu_db_Hspsp_contents(&H);
  }
}

TEST_F(OrphanJoinTest, InactivePointsCountOnTheEdgesTheyTouch)
{
  // Span edges: 0 v-min, 1 u-max, 2 v-max, 3 u-min; corner i starts edge i.
  struct In {
    int corner, edge, sing;
    double u, v;
  };
  // In the last case edge 2 is collapsed, so its point (0.3, 1) stands at the v = 1 end of edges 1
  // and 3. Edge 3 also has a point at v = 0.6 and counts 2, with the singular point as its upper
  // extreme; edge 1 has nothing else and stays at 0.
  const struct {
    std::string name;
    std::vector<In> points;
    std::vector<int> counts;
    int lowEdge, lowIndex, highIndex;  // extremes checked on lowEdge (-1 none)
  } cases[] = {
      {"three points on edge 0 keep the smallest and largest u",
       {{-1, 0, 0, 0.5, 0}, {-1, 0, 0, 0.2, 0}, {-1, 0, 0, 0.8, 0}}, {3, 0, 0, 0}, 0, 1, 2},
      {"a corner alone counts on neither of its edges", {{2, -1, 0, 1, 1}}, {0, 0, 0, 0}, -1, 0, 0},
      {"a corner with an edge point counts on that edge only",
       {{1, -1, 0, 1, 0}, {-1, 1, 0, 1, 0.4}}, {0, 2, 0, 0}, 1, 0, 1},
      {"a point singular on edge 2 lies on edges 1 and 3",
       {{-1, 2, 1, 0.3, 1}, {-1, 3, 0, 0, 0.6}}, {0, 0, 0, 2}, 3, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LonePair lone;
    std::vector<nu_inactd*> made;
    for (const In& in : c.points) {
      // On B every point sits at (0.5, 0.5), the middle of the span, which is why the second count
      // below must be zero on all four edges.
      nu_inactd* p = lone.addInactive({in.u, in.v}, {0.5, 0.5});
      p->cornerA = in.corner, p->edgeA = in.edge, p->singA = in.sing;
      made.push_back(p);
    }
    int counts[4];
    nu_inactd* lo[4];
    nu_inactd* hi[4];
    nu_inact_edge_counts(lone.pair, 0, counts, lo, hi);
    EXPECT_EQ(std::vector<int>(counts, counts + 4), c.counts);
    // Extremes are compared only on the edge the case names; with -1 no edge has a count, and lo
    // and hi are not read.
    if (c.lowEdge >= 0) {
      EXPECT_EQ(lo[c.lowEdge], made[static_cast<std::size_t>(c.lowIndex)]);
      EXPECT_EQ(hi[c.lowEdge], made[static_cast<std::size_t>(c.highIndex)]);
    }
    nu_inact_edge_counts(lone.pair, 1, counts, lo, hi);
    EXPECT_EQ(std::vector<int>(counts, counts + 4), std::vector<int>(4, 0)) << "nothing on B";
  }
}

}  // namespace
