#include "nurbs/brep/segment_combining.h"

#include "nurbs/brep/tests/segment_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using nurbs_test::PolygonScene;
using nurbs_test::SegPoint;

using SegmentCombiningTest = nurbs_test::KernelTest;

// The polygon: bottom vertices 0 .. 2 on v = 0, top vertices 3 .. 8 on
// v = 4, counter-clockwise; bnd[k] runs from vertex k to vertex k + 1.
const std::vector<std::array<double, 2>> kPolygon = {{0, 0}, {2, 0}, {4, 0},   {4, 4}, {3, 4},
                                                     {2.5, 4}, {1.5, 4}, {1, 4}, {0, 4}};

// A combined segment: its records' (start, end) ids, the boundary tedges
// recorded at its ends (polygon tedge index, -1 none) and whether the
// closing link of its tedges is stored.
struct Combined {
  std::vector<std::pair<int, int>> chain;
  int teStart, teEnd;
  bool closed;
  bool operator==(const Combined& o) const
  {
    return chain == o.chain && teStart == o.teStart && teEnd == o.teEnd && closed == o.closed;
  }
};

std::ostream& operator<<(std::ostream& os, const Combined& c)
{
  for (auto& p : c.chain) os << "(" << p.first << "," << p.second << ")";
  return os << " start " << c.teStart << " end " << c.teEnd << (c.closed ? " closed" : "");
}

// The segments of the face in list order; the records and their tedges
// must be linked alike.
std::vector<Combined> combinedOf(const PolygonScene& s)
{
  std::vector<Combined> out;
  for (nu_tesegl* g = s.rec->segs; g; g = g->next) {
    Combined c{{}, s.index(g->first->te_start), s.index(g->last->te_end), g->last->tedge->next == g->first->tedge};
    for (nu_tedl* r = g->first; r; r = r->next) {
      c.chain.push_back({r->vid_start, r->vid_end});
      if (r == g->last) break;
      EXPECT_EQ(r->tedge->next, r->next->tedge);
      EXPECT_EQ(r->next->tedge->prev, r->tedge);
    }
    out.push_back(c);
  }
  return out;
}

TEST_F(SegmentCombiningTest, EndsAreAttachedOrJoinedAtTheirVertices)
{
  struct Row {
    std::string what;
    std::vector<std::vector<SegPoint>> segs;  // vertices given by corner index below
    bool routeAfter;
    std::vector<Combined> expected;
  };
  PolygonScene probe(kPolygon);
  auto C = [&](int k) { return probe.corner(k); };
  const SegPoint inner{1, 2, 2}, t1{11, 1, 1}, t2{12, 3, 1}, t3{13, 2, 3};
  const std::vector<Row> rows = {
      {"a crossing records the tedge before its start and after its end",
       {{C(1), C(5)}},
       false,
       {{{{101, 105}}, 0, 5, false}}},
      {"the same when the routing named the tedges on the other side",
       {{C(1), C(5)}},
       true,
       {{{{101, 105}}, 0, 5, false}}},
      {"two segments meeting at an inner vertex become one",
       {{inner, C(5)}, {C(1), inner}},
       false,
       {{{{101, 1}, {1, 105}}, 0, 5, false}}},
      {"a chain whose ends meet inside closes",
       {{t1, t2, t3, t1}},
       false,
       {{{{11, 12}, {12, 13}, {13, 11}}, -1, -1, true}}},
      {"four ends at a boundary vertex: leaving, arriving, leaving, arriving clockwise",
       {{C(1), C(7)}, {C(6), C(1)}, {C(1), C(5)}, {C(4), C(1)}},
       false,
       {{{{101, 107}}, 0, 7, false}, {{{106, 101}, {101, 105}}, 5, 5, false}, {{{104, 101}}, 3, 1, false}}},
  };
  probe.drop();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PolygonScene s(kPolygon);
    for (const auto& pts : row.segs) s.segment(pts, row.routeAfter);
    int count = 0, status = 0;
    EXPECT_EQ(nu_te_segs_comb(&s.rec, &count, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(combinedOf(s), row.expected);
    s.drop();
  }
  EXPECT_TRUE(nurbs_test::errors().empty());
}

// An end inside the face that meets nothing: counted when tolerated, else
// the combining fails with its step.
TEST_F(SegmentCombiningTest, ADanglingEndIsCountedOnlyWhenTolerated)
{
  for (int tolerated : {0, 1}) {
    SCOPED_TRACE(tolerated);
    nurbs_test::errors().clear();
    PolygonScene s(kPolygon);
    s.segment({s.corner(1), SegPoint{1, 2, 2}});
    int count = tolerated, status = 0;
    nu_te_segs_comb(&s.rec, &count, &status);
    if (tolerated) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(count, 1);
      EXPECT_EQ(s.index(s.rec->segs->first->te_start), 0);
      EXPECT_TRUE(nurbs_test::errors().empty());
    } else {
      EXPECT_EQ(status, 7732);
      ASSERT_EQ(nurbs_test::errors().size(), 1u);
      const auto e = nurbs_test::errors().back();
      EXPECT_EQ(e.routine, 7732);
      EXPECT_EQ(e.subcode, 4);
      EXPECT_EQ(e.category, 904);
      EXPECT_EQ(e.severity, 2);
    }
    s.drop();
  }
}

// The outer failures of the combining carry the step of what failed; the
// first report sets the status.
TEST_F(SegmentCombiningTest, FailuresReportTheirStep)
{
  struct Row {
    std::string what;
    std::vector<std::vector<int>> corners;  // segments through polygon vertices
    int emptyAt;                            // a segment left without records, or -1
    std::vector<std::pair<int, int>> reports;
  };
  const std::vector<Row> rows = {
      {"a segment without records", {}, 0, {{7732, 1}}},
      {"a later segment without records while gathering", {{1, 5}}, 1, {{7745, 2}, {7732, 2}}},
      {"two ends leaving one inner vertex have no partner", {}, -1, {{7734, 4}, {7732, 6}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    nurbs_test::errors().clear();
    PolygonScene s(kPolygon);
    for (const auto& c : row.corners) {
      std::vector<SegPoint> pts;
      for (int k : c) pts.push_back(s.corner(k));
      s.segment(pts);
    }
    if (row.emptyAt >= 0) {
      nu_tesegl* e = s.segment({s.corner(1), s.corner(5)});
      nu_tedl* r = e->first;
      e->first = e->last = nullptr;
      nu_tedge* te = r->tedge;
      nu_db_te(&te);
      void* block = r;
      nu_dal_mem(&block, sizeof(nu_tedl));
    } else if (row.corners.empty()) {
      s.segment({SegPoint{1, 2, 2}, s.corner(1)});
      s.segment({SegPoint{1, 2, 2}, s.corner(5)});
    }
    int count = 0, status = 0;
    nu_te_segs_comb(&s.rec, &count, &status);
    std::vector<std::pair<int, int>> got;
    for (const auto& e : nurbs_test::errors()) got.push_back({e.routine, e.subcode});
    EXPECT_EQ(got, row.reports);
    EXPECT_EQ(status, row.reports.front().first);
    s.drop();
  }
}

}  // namespace
