/*
 * Checks how chains of intersection points are gathered into segments. A new chain is attached to
 * segments whose ends it continues, first by identifier and otherwise by coincident, parallel
 * ends, and it may fuse two segments into one; failing that it becomes a segment itself. Further
 * tests cut a segment out of a point ring, move segments between rings and look one up by its end
 * identifiers. Segments form a ring, and each one holds a ring of points whose last member is the
 * first one's prev.
 */
#include "nurbs/ssi/point_segments.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/ssi/tests/data_point_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PointSegmentsTest = nurbs_test::KernelTest;
using namespace data_point_test;

// The segments of a ring from its head: each segment's point identifiers
// with its last point checked to be the ring's last.
std::vector<std::vector<int>> segments(nu_xss_ptseg* head)
{
  std::vector<std::vector<int>> out;
  // The walk stops on returning to the head, and the limit of 20 ends it if the links never do.
  for (nu_xss_ptseg* s = head; s && out.size() < 20; s = s->next == head ? nullptr : s->next) {
    EXPECT_EQ(s->next->prev, s);
    EXPECT_EQ(s->xssd1, s->xssd0->prev);
    out.push_back(ids(s->xssd0));
  }
  return out;
}

using Segs = std::vector<std::vector<int>>;

TEST_F(PointSegmentsTest, ChainsJoinTheSegmentsTheyContinue)
{
  // Joining keeps both copies of a shared point, so {1, 2} and {2, 3} become {1, 2, 2, 3}. The
  // join needs a start marked -1 to meet an end marked 1: codes of -2 and 2 on the chain, or a 0
  // on the segment's last point, keep the two apart, and so does a chain that begins and ends on
  // the same identifier.
  struct Case {
    std::string name;
    Segs before;  // each a chain on x = 0, 1, 2, ... by position; ids as given
    std::vector<std::vector<int>> beforeSei;
    std::vector<int> chainIds, chainSei;
    Segs after;
  };
  const std::vector<Case> cases = {
      {"front and back: three into one", {{1, 2}, {5, 6}}, {{-1, 1}, {-1, 1}}, {2, 3, 5}, {-1, 0, 1}, {{1, 2, 2, 3, 5, 5, 6}}},
      {"front only: appended", {{1, 2}}, {{-1, 1}}, {2, 3}, {-1, 1}, {{1, 2, 2, 3}}},
      {"back only: put before", {{5, 6}}, {{-1, 1}}, {4, 5}, {-1, 1}, {{4, 5, 5, 6}}},
      {"strong start and end stay apart", {{1, 2}}, {{-1, 1}}, {2, 3}, {-2, 2}, {{1, 2}, {2, 3}}},
      {"a closed loop stays apart", {{1, 2}}, {{-1, 1}}, {2, 3, 2}, {-1, 0, 1}, {{1, 2}, {2, 3, 2}}},
      {"an interior end does not join", {{1, 2}}, {{-1, 0}}, {2, 3}, {-1, 1}, {{1, 2}, {2, 3}}},
      {"the chain closes one segment", {{1, 2}}, {{-1, 1}}, {2, 1}, {-1, 1}, {{1, 2, 2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_xss_ptseg* segs = nullptr;
    // Positions keep counting across all chains, so points sharing an identifier have different x.
    // Joins here therefore rest on identifiers, not on coincidence.
    double x = 0;
    for (std::size_t k = 0; k < c.before.size(); ++k) {
      std::vector<double> xs;
      for (std::size_t i = 0; i < c.before[k].size(); ++i) xs.push_back(x++);
      nu_xssd* chain = lineChain(xs, c.before[k], c.beforeSei[k]);
      // The points form a ring, so chain->prev is the chain's last point.
      segs = nu_bld_xss_ptseg(segs, chain, chain->prev, 0, 0, 0, 0);
    }
    std::vector<double> xs;
    for (std::size_t i = 0; i < c.chainIds.size(); ++i) xs.push_back(x++);
    // The chain is handed over for good: it is released later together with the segments.
    nu_xssdl_add_to_xss_segs(&segs, lineChain(xs, c.chainIds, c.chainSei));
    // Read from the first segment built so the order does not depend on
    // which record *segs names.
    nu_xss_ptseg* first = segs;
    while (first->xssd0->V_id != c.after[0][0] && first->next != segs) first = first->next;
    EXPECT_EQ(segments(first), c.after);
    nu_db_xss_ptsegl(&segs);
  }
}

TEST_F(PointSegmentsTest, NearMatchesNeedCoincidentParallelEnds)
{
  // Segment ending at x = 1 (id 2); chains starting there with another
  // identifier join only when coincident and running the same way.
  struct Case {
    std::string name;
    double start;
    bool backwards, tangent;
    std::size_t segments;
  } cases[] = {{"coincident and parallel", 1, false, false, 1},
               {"1e-3 away", 1.001, false, false, 2},
               {"running back", 1, true, false, 2},
               {"tangent start", 1, false, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_xssd* s = lineChain({0, 1}, {1, 2}, {-1, 1});
    nu_xss_ptseg* segs = nu_bld_xss_ptseg(nullptr, s, s->prev, 0, 0, 0, 0);
    nu_xssd* chain = lineChain({c.start, 2}, {7, 8}, {-1, 1});
    // Just the first point is turned round, since that is the one meeting the segment's end.
    if (c.backwards) chain->dV[0] = -1;
    chain->ss_tan = c.tangent ? 1 : 0;
    nu_xssdl_add_to_xss_segs(&segs, chain);
    EXPECT_EQ(segments(segs).size(), c.segments);
    nu_db_xss_ptsegl(&segs);
  }
}

TEST_F(PointSegmentsTest, ExactMatchWinsOverNearerCoincidentEnd)
{
  // Two segments end where the chain starts: one with the chain's
  // identifier, one merely coincident; the identifier decides.
  nu_xssd* a = lineChain({0, 1}, {1, 9}, {-1, 1});
  nu_xssd* b = lineChain({0.5, 1}, {3, 2}, {-1, 1});
  // The coincident segment comes first in the ring, so taking the first acceptable end would
  // attach the chain to {1, 9}.
  nu_xss_ptseg* segs = nu_bld_xss_ptseg(nullptr, a, a->prev, 0, 0, 0, 0);
  nu_bld_xss_ptseg(segs, b, b->prev, 0, 0, 0, 0);
  nu_xssdl_add_to_xss_segs(&segs, lineChain({1, 2}, {2, 4}, {-1, 1}));
  EXPECT_EQ(segments(segs), (Segs{{1, 9}, {3, 2, 2, 4}}));
  nu_db_xss_ptsegl(&segs);
}

TEST_F(PointSegmentsTest, MergeKeepsTheReferenceOnALiveSegment)
{
  // *segs names the back segment, which the merge frees.
  nu_xssd* f = lineChain({0, 0.5}, {1, 2}, {-1, 1});
  nu_xssd* b = lineChain({1.5, 2}, {5, 6}, {-1, 1});
  nu_xss_ptseg* front = nu_bld_xss_ptseg(nullptr, f, f->prev, 0, 0, 0, 0);
  // The builder returns the segment it has just made, which leaves segs on the back one.
  nu_xss_ptseg* segs = nu_bld_xss_ptseg(front, b, b->prev, 0, 0, 0, 0);
  // Identifier 2 links the chain to the front segment and 5 to the back one, so all three end up
  // in the front record and the caller's pointer has to move there.
  nu_xssdl_add_to_xss_segs(&segs, lineChain({0.5, 1.5}, {2, 5}, {-1, 1}));
  EXPECT_EQ(segs, front);
  EXPECT_EQ(segments(segs), (Segs{{1, 2, 2, 5, 5, 6}}));
  // Every point of the merged ring is visited, including those that came from the freed back
  // segment, to confirm that they still lie on both planes.
  for (nu_xssd* x = segs->xssd0; x; x = x->next == segs->xssd0 ? nullptr : x->next) {
    SCOPED_TRACE(x->V_id);
    expectOnBoth(x, floorPlane(), wallPlane());
  }
  nu_db_xss_ptsegl(&segs);
}

TEST_F(PointSegmentsTest, NewSegmentTakesSidesOfFirstUsablePoint)
{
  nu_xssd* ring = lineChain({0, 1, 2, 3}, {1, 2, 3, 4}, {0, -1, 0, 1});
  nu_xssd* second = ring->next;
  second->ss_tan = 1;  // tangent with s_e_i -1: skipped
  // The third point is the first one fit to supply sides, so the segment should copy its left side
  // on A and right side on B, while rhsA keeps the zero it has there.
  second->next->pdA.lhs = 1, second->next->pdB.rhs = 2;
  nu_xss_ptseg* segs = nullptr;
  // Points 2 to 4 are cut out of the ring and become the segment's own, which leaves the ring with
  // point 1; the two are freed separately.
  EXPECT_EQ(nu_new_seg(&ring, second, ring->prev, &segs), 1);
  EXPECT_EQ(ids(ring), (std::vector<int>{1}));
  ASSERT_NE(segs, nullptr);
  EXPECT_EQ(segments(segs), (Segs{{2, 3, 4}}));
  EXPECT_EQ(segs->lhsA, 1);
  EXPECT_EQ(segs->rhsA, 0);
  EXPECT_EQ(segs->rhsB, 2);
  nu_db_xssdl(&ring);
  nu_db_xss_ptsegl(&segs);
}

TEST_F(PointSegmentsTest, SegmentsMoveBetweenRings)
{
  // Local records suffice because extraction and insertion just change links.
  nu_xss_ptseg s[3] = {};
  for (int k = 0; k < 3; ++k) s[k].next = &s[(k + 1) % 3], s[k].prev = &s[(k + 2) % 3];
  nu_xss_ptseg* ring = &s[0];
  // Extracting the head moves the ring on to its successor and leaves the extracted segment linked
  // to itself, ready for insertion elsewhere.
  EXPECT_EQ(nu_pseg_extract(&s[0], &ring), &s[0]);
  EXPECT_EQ(ring, &s[1]);
  EXPECT_EQ(s[0].next, &s[0]);
  EXPECT_EQ(s[2].next, &s[1]);
  EXPECT_EQ(s[1].prev, &s[2]);

  nu_xss_ptseg* other = nullptr;
  // Inserting into an empty ring makes the segment its head and returns null; the next insertion
  // returns the segment that was already there.
  EXPECT_EQ(nu_pseg_insert(&s[0], &other), nullptr);
  EXPECT_EQ(other, &s[0]);
  EXPECT_EQ(nu_pseg_insert(nu_pseg_extract(&s[2], &ring), &other), &s[0]);
  EXPECT_EQ(s[0].next, &s[2]);
  EXPECT_EQ(s[0].prev, &s[2]);
  EXPECT_EQ(nu_pseg_extract(&s[1], &ring), &s[1]);
  EXPECT_EQ(ring, nullptr);
  // The ring is empty by now, and extracting from it still gives back the segment passed in.
  EXPECT_EQ(nu_pseg_extract(&s[1], &ring), &s[1]);
  EXPECT_EQ(nu_pseg_insert(nullptr, &other), nullptr);
  EXPECT_EQ(nu_pseg_insert(&s[1], nullptr), nullptr);
}

TEST_F(PointSegmentsTest, FindsTheSegmentRunningBetweenTwoIdentifiers)
{
  nu_xssd* a = lineChain({0, 1, 2}, {1, 2, 3}, {-1, 0, 1});
  nu_xssd* b = lineChain({3, 4, 5, 6}, {3, 4, 4, 5}, {1, -1, 0, 1});
  nu_xss_ptseg* segs = nu_bld_xss_ptseg(nullptr, a, a->prev, 0, 0, 0, 0);
  nu_bld_xss_ptseg(segs, b, b->prev, 0, 0, 0, 0);
  // The first identifier must be found at a start and the second at an end, in that order.
  // Identifier 4 occurs twice in the second segment, and the copy marked -1 is the one returned.
  // For (5, 4) both identifiers exist but the direction is wrong, so nothing is found.
  struct Case {
    int id0, id1;
    nu_xss_ptseg* seg;
    nu_xssd* x0;
    nu_xssd* x1;
  } cases[] = {{1, 3, segs, a, a->prev},
               {4, 5, segs->next, b->next, b->prev},
               {3, 5, nullptr, nullptr, nullptr},  // 3 is an end in the second
               {5, 4, nullptr, nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id0 * 10 + c.id1);
    // Both outputs begin at a real point, so the null results show that a failed search clears
    // them.
    nu_xssd* x0 = a;
    nu_xssd* x1 = a;
    EXPECT_EQ(nu_xss_pseg_f_xd0_xd1(segs, c.id0, c.id1, &x0, &x1), c.seg);
    EXPECT_EQ(x0, c.x0);
    EXPECT_EQ(x1, c.x1);
  }
  nu_db_xss_ptsegl(&segs);
}

}  // namespace
