#include "nurbs/brep/segment_combining.h"

#include "nurbs/brep/tedge_division.h"
#include "nurbs/brep/tests/segment_fixtures.h"
#include "nurbs/curves/lines.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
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

namespace {

// The cylinder face (u the angle on [0, 4], v the height on [0, 2]) with
// its seam divided at height 1, and a ring around it at that height: one
// segment from the seam's u = 0 side back to its u = 4 side, one vertex in
// 3-D but two points of the parameter plane. The ends attach to the
// tedges meeting them along the ring whichever way the face's normal
// points.
TEST_F(SegmentCombiningTest, AVertexOnTheSeamIsSettledOnEachSideApart)
{
  for (int flip : {0, 1}) {
    SCOPED_TRACE(flip);
    nu_face* face = nurbs_test::cylinderFace();
    face->flipnorm = flip;
    nu_tedge* seam = face->ob->te0->next;  // u = 4, holding the edge
    const nurbs_test::Vec3 P = nurbs_test::pointOn(face->srf, 4, 1);
    double t = 0;
    ASSERT_EQ(nu_close_point(nu_edge_of_te(seam), P.data(), &t), 0);
    int status = 0;
    ASSERT_EQ(nu_te_divide(seam, t, &status), 1);
    // The boundary tedges whose pedge ends (arrives) at or starts (leaves)
    // from a (u, v) point, with the edge parameter there.
    auto find = [&](double u, double v, int end) {
      nu_tedge* te = face->ob->te0;
      do {
        const auto p = nurbs_test::pedgeEndUV(te, end);
        if (std::fabs(p[0] - u) + std::fabs(p[1] - v) < 1e-9) return te;
        te = te->next;
      } while (te != face->ob->te0);
      return static_cast<nu_tedge*>(nullptr);
    };
    auto edgeParam = [](nu_tedge* te, int end) {
      double d[2] = {};
      nu_domain(te->pedge, d);
      return te->revedge ? -d[end] : d[end];
    };
    nu_tedge* arriving0 = find(0, 1, 1);  // on u = 0, running down
    nu_tedge* leaving4 = find(4, 1, 0);   // on u = 4, running up
    ASSERT_TRUE(arriving0 && leaving4);

    const double p[2] = {0, 1}, q[2] = {4, 1};
    nu_tedge* ring = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0, 0, -1, 1, O(nu_crv_line_t2pt(0, 1, p, q, 2)), 0,
                               nullptr);
    ring->next = ring->prev = nullptr;
    nu_tedl* r = nu_bld_tedl_data(nullptr, nullptr, 1, 1, ring, 0, 0, 1, -1);
    r->next = r->prev = nullptr;
    // Routed as the Boolean routes: each end names a tedge holding it, here
    // the ones on the other side of the vertex along the boundary.
    r->te_start = arriving0->next, r->t_start = edgeParam(arriving0->next, 0);
    r->te_end = leaving4->prev, r->t_end = edgeParam(leaving4->prev, 1);
    auto* seg = static_cast<nu_tesegl*>(nu_al_mem(sizeof(nu_tesegl)));
    *seg = nu_tesegl{nullptr, nullptr, r, r};
    auto* rec = static_cast<nu_ftes*>(nu_al_mem(sizeof(nu_ftes)));
    *rec = nu_ftes{rec, rec, face, seg};

    int count = 0;
    nu_te_segs_comb(&rec, &count, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(nurbs_test::errors().empty());
    EXPECT_EQ(rec->segs, seg);
    EXPECT_EQ(seg->next, nullptr);
    EXPECT_EQ(r->te_start, arriving0);
    EXPECT_EQ(r->te_end, leaving4);
    EXPECT_EQ(ring->next, nullptr);  // not closed on itself
    nu_db_ftes(&rec, 1);
    nurbs_test::dropObject(face);
  }
}

}  // namespace

namespace {

// The sphere's domain as a polygon whose pole sides (no 3-D edges, the
// south side divided at u = 1 and u = 3, the north side at u = 3 and u = 1)
// are each one 3-D point: two meridian segments from pole to pole meet at
// both poles, but each end keeps to the boundary pieces its own record
// names.
TEST_F(SegmentCombiningTest, EndsAtAPoleKeepToTheBoundaryPiecesTheyName)
{
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::sphere());
  const nu_srf_box d = nu_srf_domain(srf);
  const double u0 = d.u0, u1 = d.u0 + 0.25 * (d.u1 - d.u0), u3 = d.u0 + 0.75 * (d.u1 - d.u0), u4 = d.u1;
  const std::vector<std::array<double, 2>> poly = {{u0, d.v0}, {u1, d.v0}, {u3, d.v0}, {u4, d.v0},
                                                   {u4, d.v1}, {u3, d.v1}, {u1, d.v1}, {u0, d.v1}};
  nu_face* face = nurbs_test::faceOn(srf, poly);
  PolygonScene s(face, poly, true);
  for (int k : {0, 1, 2, 4, 5, 6}) nu_delete(&s.bnd[k]->edge);
  const int south = 1, north = 2;
  auto at = [&](int vid, int k) { return SegPoint{vid, poly[k][0], poly[k][1], k}; };
  nu_tesegl* up = s.segment({at(south, 1), at(north, 6)});
  nu_tesegl* down = s.segment({at(north, 5), at(south, 2)});
  int count = 0, status = 0;
  nu_te_segs_comb(&s.rec, &count, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(nurbs_test::errors().empty());
  EXPECT_EQ(combinedOf(s), (std::vector<Combined>{{{{south, north}}, 0, 6, false}, {{{north, south}}, 4, 2, false}}));
  EXPECT_EQ(s.rec->segs, up);
  EXPECT_EQ(up->next, down);
  s.drop();
}

}  // namespace
