/*
 * Checks that segment ends recorded against a tedge are moved to the pieces left after that tedge
 * was refined. The fixture refines a shared edge through a ring of division points, and the
 * helpers build segment records by hand and read their end tedges back. Each routing call rewrites
 * those records in place, using the pieces that refinement stored in the points. The tests cover
 * the choice of piece on both sides of the edge, a walk stopped by a failed look-up, and empty
 * input.
 */
#include "nurbs/brep/tedge_segment_routing.h"

#include "nurbs/brep/new_tedge_segments.h"
#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_refinement.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/hooks.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TedgeSegmentRoutingTest = nurbs_test::KernelTest;

// The shared edge x = 1 of two unit squares (T on the first face holding
// the edge, W its twin) refined at vertex points t = 0.2 and 0.6, with a
// point without vertex id at 0.45 (no piece names it); the bottom edge X
// of the first face has an entry whose only point has no vertex id.
struct RefinedEdge {
  // Declaration order matters here: T is read from shell and W from T, all before the constructor
  // body refines the edge.
  nu_shell* shell = nurbs_test::twoFaceShell();
  nu_tedge* T = shell->face->ob->te0->next;
  nu_tedge* W = T->twin;
  nu_tedge* X = shell->face->ob->te0;
  nu_tedge* unknown = shell->face->ob->te0->prev;  // no entry
  nu_tefxdh* head = nullptr;
  std::vector<nu_tefxdp*> points;

  RefinedEdge()
  {
    nu_tefxdp* ring = nullptr;
    // The first call gets a null ring and its result becomes the handle for the later ones. The
    // vector keeps creation order, so index 0 is t = 0.2, 1 is 0.45 and 2 is 0.6.
    for (auto [t, vid] : {std::pair{0.2, 1}, {0.45, 0}, {0.6, 2}}) {
      const double P[3] = {1, t, 0}, uv4[4] = {1, t, 0, t};
      points.push_back(nu_bld_tefxdp(ring, vid, P, uv4, t, t, -t, nullptr, nullptr));
      if (!ring) ring = points.back();
    }
    const double Q[3] = {0.5, 0, 0};
    nu_tefxdp* lone = nu_bld_tefxdp(nullptr, 0, Q, nullptr, 0.5, 0.5, -0.5, nullptr, nullptr);
    head = nu_bld_tefxdh(nullptr);
    int status = 0;
    nu_tefxd_add(T, &ring, head, &status);
    nu_tefxd_add(X, &lone, head, &status);
    // Must follow both adds, because this call fills in the piece pointers that routing reads. T
    // itself survives as the stretch after 0.6, so it differs from the pieces ending at 0.2 and
    // 0.6.
    nu_te_refine(head, &status);
    EXPECT_EQ(status, 0);
  }
  ~RefinedEdge()
  {
    nu_db_tefxdh(&head);
    nurbs_test::dropObject(shell);
  }
  nu_tedge* pieceAt(int k) const { return points[k]->piece; }
};

struct End {
  nu_tedge* te;
  double t;
};

// One face record holding one segment per pair of ends (start, end), each
// segment a single tedge-list record without a tedge.
nu_ftes* segmentsOf(nu_face* face, const std::vector<std::pair<End, End>>& ends)
{
  nu_tesegl* first = nullptr;
  nu_tesegl* last = nullptr;
  for (const auto& [s, e] : ends) {
    nu_tedl* r = nu_bld_tedl();
    r->next = r->prev = nullptr;
    r->te_start = s.te, r->t_start = s.t;
    r->te_end = e.te, r->t_end = e.t;
    // The single record r serves as both first and last of its segment.
    auto* seg = static_cast<nu_tesegl*>(nu_al_mem(sizeof(nu_tesegl)));
    *seg = nu_tesegl{nullptr, last, r, r};
    if (last) last->next = seg;
    else first = seg;
    last = seg;
  }
  // The face record links to itself both ways, forming a ring of one.
  auto* f = static_cast<nu_ftes*>(nu_al_mem(sizeof(nu_ftes)));
  *f = nu_ftes{f, f, face, first};
  return f;
}

std::vector<std::pair<nu_tedge*, nu_tedge*>> endsOf(nu_ftes* f)
{
  std::vector<std::pair<nu_tedge*, nu_tedge*>> out;
  // Reading only the first record is enough, since segmentsOf puts one in each segment.
  for (nu_tesegl* s = f->segs; s; s = s->next) out.push_back({s->first->te_start, s->first->te_end});
  return out;
}

TEST_F(TedgeSegmentRoutingTest, EndsTakeThePieceOfTheNearestVertexPoint)
{
  RefinedEdge e;
  ASSERT_TRUE(e.pieceAt(0) && e.pieceAt(2) && !e.pieceAt(1));
  ASSERT_NE(e.pieceAt(0), e.pieceAt(2));
  struct Row {
    std::string what;
    End end;
    nu_tedge* expected;
  };
  // In the first row 0.45 is nearer (0.05 away) but has no piece, so 0.6 (0.1 away) wins over 0.2
  // (0.3 away). Ends on W are given in the edge's own t, not the negated twin parameter: 0.25
  // picks the point at 0.2.
  const std::vector<Row> rows = {
      {"0.5 goes to the vertex at 0.6, past a point without vertex", {e.T, 0.5}, e.pieceAt(2)},
      {"the twin side takes the piece's twin", {e.W, 0.25}, e.pieceAt(0)->twin},
      {"the twin side at 0.6", {e.W, 0.6}, e.pieceAt(2)->twin},
      {"a null end stays null", {nullptr, 0.5}, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The same end as start of one segment and as end of another.
    nu_ftes* f = segmentsOf(e.shell->face, {{row.end, {nullptr, 0}}, {{nullptr, 0}, row.end}});
    // A nonzero start value shows that the call itself resets status.
    int status = 7;
    nu_te_segs_upd_rte(e.head, &f, &status);
    EXPECT_EQ(status, 0);
    const auto ends = endsOf(f);
    EXPECT_EQ(ends[0].first, row.expected);
    EXPECT_EQ(ends[0].second, nullptr);
    EXPECT_EQ(ends[1].first, nullptr);
    EXPECT_EQ(ends[1].second, row.expected);
    // Only the tedge is replaced; the parameter of the end stays as it was.
    EXPECT_DOUBLE_EQ(f->segs->first->t_start, row.end.t);
    nu_db_ftes(&f, 0);
  }
  EXPECT_TRUE(nurbs_test::errors().empty());
}

TEST_F(TedgeSegmentRoutingTest, AFailedLookUpEndsTheWalkAndKeepsWhatWasDone)
{
  RefinedEdge e;
  struct Row {
    std::string what;
    nu_tedge* missing;
    int step;
  };
  const std::vector<Row> rows = {
      {"a tedge without entry", e.unknown, 2},
      {"an entry whose points name no piece", e.X, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Cleared for each row so that the count of one below covers this call alone.
    nurbs_test::errors().clear();
    // The start at 0.6 can be routed, the end beside it cannot. The second segment's start at 0.2
    // would become pieceAt(0) if the walk went on, so finding T there proves that it stopped.
    nu_ftes* f = segmentsOf(e.shell->face, {{{e.T, 0.6}, {row.missing, 0.5}}, {{e.T, 0.2}, {nullptr, 0}}});
    int status = 0;
    nu_te_segs_upd_rte(e.head, &f, &status);
    EXPECT_NE(status, 0);
    ASSERT_EQ(nurbs_test::errors().size(), 1u);
    EXPECT_EQ(nurbs_test::errors()[0].routine, 6358);
    // The subcode tells the two failures apart: 2 when the tedge has no entry, 1 when the entry
    // exists but yields no piece.
    EXPECT_EQ(nurbs_test::errors()[0].subcode, row.step);
    EXPECT_EQ(nurbs_test::errors()[0].category, 904);
    EXPECT_EQ(nurbs_test::errors()[0].severity, 2);
    const auto ends = endsOf(f);
    EXPECT_EQ(ends[0].first, e.pieceAt(2));  // done before the failure
    EXPECT_EQ(ends[0].second, row.missing);
    EXPECT_EQ(ends[1].first, e.T);  // never reached
    nu_db_ftes(&f, 0);
  }
}

TEST_F(TedgeSegmentRoutingTest, AnEmptyRingDoesNothing)
{
  nu_ftes* none = nullptr;
  int status = 3;
  // Two forms of empty input: first a valid pointer to a null ring, then a null pointer in its
  // place. The null head is accepted in both.
  nu_te_segs_upd_rte(nullptr, &none, &status);
  EXPECT_EQ(status, 0);
  nu_te_segs_upd_rte(nullptr, nullptr, &status);
  EXPECT_EQ(status, 0);
}

}  // namespace
