#include "nurbs/brep/new_tedge_segments.h"

#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_face_lookup.h"
#include "nurbs/brep/tedge_face_sweep.h"
#include "nurbs/brep/tedge_face_to_face_face.h"
#include "nurbs/brep/tedge_lists.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parts.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using nurbs_test::Vec3;

using NewTedgeSegmentsTest = nurbs_test::KernelTest;

struct Rec {
  int from, to;
  bool boundaryStart = false, boundaryEnd = false;
};

using Chain = std::vector<std::pair<int, int>>;

// The pending chain of the records in order (null-terminated), each with
// a tedge of its own.
nu_tedl* pendingChain(const std::vector<Rec>& recs, nu_tedge* boundary)
{
  nu_tedl* first = nullptr;
  nu_tedl* prev = nullptr;
  for (const Rec& r : recs) {
    nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr);
    te->next = te->prev = nullptr;
    nu_tedl* rec = nu_bld_tedl_data(nullptr, nullptr, r.from, r.to, te, 0, 0, 1, -1);
    rec->next = nullptr, rec->prev = prev;
    if (r.boundaryStart) rec->te_start = boundary;
    if (r.boundaryEnd) rec->te_end = boundary;
    if (prev) prev->next = rec;
    else first = rec;
    prev = rec;
  }
  return first;
}

// The segments as chains of (start, end) vertex ids; the tedges must be
// linked in the records' order with nothing before the first or after the
// last.
std::vector<Chain> chainsOf(nu_tesegl* segs)
{
  std::vector<Chain> out;
  for (nu_tesegl* s = segs; s; s = s->next) {
    Chain c;
    EXPECT_EQ(s->first->prev, nullptr);
    EXPECT_EQ(s->last->next, nullptr);
    EXPECT_EQ(s->first->tedge->prev, nullptr);
    EXPECT_EQ(s->last->tedge->next, nullptr);
    for (nu_tedl* r = s->first; r; r = r->next) {
      c.push_back({r->vid_start, r->vid_end});
      if (r->next) {
        EXPECT_EQ(r->tedge->next, r->next->tedge);
      }
      if (r == s->last) break;
    }
    out.push_back(c);
  }
  return out;
}

TEST_F(NewTedgeSegmentsTest, PiecesChainAtUniqueInnerVertices)
{
  struct Row {
    std::string what;
    std::vector<Rec> recs;
    std::vector<Chain> expected;  // in list order
  };
  const std::vector<Row> rows = {
      {"three pieces end to start, given out of order",
       {{2, 3}, {1, 2}, {3, 4}},
       {{{1, 2}, {2, 3}, {3, 4}}}},
      {"a closed loop is one segment", {{1, 2}, {2, 3}, {3, 1}}, {{{1, 2}, {2, 3}, {3, 1}}}},
      {"a start on the boundary is never joined", {{4, 5}, {5, 6, true}}, {{{4, 5}}, {{5, 6}}}},
      {"an end on the boundary is never joined", {{5, 6}, {4, 5, false, true}}, {{{5, 6}}, {{4, 5}}}},
      {"three pieces ending at one vertex join nothing there",
       {{1, 9}, {2, 9}, {3, 9}, {9, 4}},
       {{{1, 9}}, {{9, 4}}, {{3, 9}}, {{2, 9}}}},
      {"a piece closing on itself stays alone", {{1, 2}, {7, 7}}, {{{1, 2}}, {{7, 7}}}},
  };
  nu_tedge* boundary = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    nu_tesegl* segs = nullptr;
    nu_tes_chain(pendingChain(row.recs, boundary), &segs);
    EXPECT_EQ(chainsOf(segs), row.expected);
    nu_ftes* face = static_cast<nu_ftes*>(nu_al_mem(sizeof(nu_ftes)));
    *face = nu_ftes{face, face, nullptr, segs};
    nu_db_ftes(&face, 1);
    EXPECT_EQ(face, nullptr);
  }
  nu_db_te(&boundary);
}

TEST_F(NewTedgeSegmentsTest, ShellsWhoseFacesAreApartGiveNoSegments)
{
  nu_shell* A = nurbs_test::unitBoxShell();
  nu_shell* B = nurbs_test::shiftedBoxShell({3, 0, 0});
  nu_ffxdh* ff = nu_bld_ffxdh(nullptr);
  nu_ftes *sa = reinterpret_cast<nu_ftes*>(1), *sb = reinterpret_cast<nu_ftes*>(1);
  int counter = 0, status = 0;
  nu_b_new_te_segs(A, B, ff, &counter, 1e-6, &sa, &sb, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(sa, nullptr);
  EXPECT_EQ(sb, nullptr);
  EXPECT_EQ(ff->first, nullptr);
  nu_db_ffxdh(&ff);
  nurbs_test::dropObject(A);
  nurbs_test::dropObject(B);
}

// The face/face data of two unit boxes overlapping in the cube
// [0.5, 1]^3, made as a Boolean makes it; frees everything it holds.
struct OverlappingBoxes {
  nu_shell* A = nurbs_test::unitBoxShell();
  nu_shell* B = nurbs_test::shiftedBoxShell({0.5, 0.5, 0.5});
  nu_tefxdh* HA = nu_bld_tefxdh(nullptr);
  nu_tefxdh* HB = nu_bld_tefxdh(nullptr);
  nu_ffxdh* ff = nu_bld_ffxdh(nullptr);
  nu_ftes* sa = nullptr;
  nu_ftes* sb = nullptr;
  int counter = 0;
  int status = 0;

  OverlappingBoxes()
  {
    nu_x_te_faces_eps(O(A), O(B), 1e-6, 0, HA, &status);
    nu_x_te_faces_eps(O(B), O(A), 1e-6, 0, HB, &status);
    EXPECT_EQ(status, 0);
    nu_tefxhs_consistent(HA, HB);
    nu_tef_to_ff(HA, HB, &counter, ff, 1);
  }
  ~OverlappingBoxes()
  {
    nu_db_ftes(&sa, 1);
    nu_db_ftes(&sb, 1);
    nu_db_ffxdh(&ff);
    nu_db_tefxdh(&HA);
    nu_db_tefxdh(&HB);
    nurbs_test::dropObject(A);
    nurbs_test::dropObject(B);
  }
  void segments() { nu_b_new_te_segs(A, B, ff, &counter, 1e-6, &sa, &sb, &status); }
};

// Each of the three faces of either box that cut into the other gets one
// segment of two pieces meeting at the corner of the other box's edge,
// chained end to start, each piece on its face.
TEST_F(NewTedgeSegmentsTest, OverlappingBoxesGiveOneSegmentOfTwoPiecesPerCuttingFace)
{
  OverlappingBoxes boxes;
  boxes.segments();
  EXPECT_EQ(boxes.status, 0);
  for (nu_ftes* out : {boxes.sa, boxes.sb}) {
    int faces = 0;
    if (nu_ftes* r = out) do {
        ++faces;
        const std::vector<Chain> chains = chainsOf(r->segs);
        ASSERT_EQ(chains.size(), 1u);
        ASSERT_EQ(chains[0].size(), 2u);
        EXPECT_EQ(chains[0][0].second, chains[0][1].first);
        EXPECT_NE(chains[0][0].first, chains[0][1].second);
        for (nu_tedl* t = r->segs->first; t; t = t->next) {
          // Each piece lies in its face's plane, its pcurve over its edge.
          nu_ob* edge = nu_edge_of_te(t->tedge);
          ASSERT_TRUE(edge);
          double d[2] = {};
          nu_domain(edge, d);
          for (double f : {0.0, 0.5, 1.0}) {
            const double te = d[0] + f * (d[1] - d[0]);
            double P[4] = {}, uv[3] = {};
            nu_eval1_0(te, edge, P);
            nu_eval1_0(t->tedge->revedge ? -te : te, t->tedge->pedge, uv);
            const Vec3 S = nurbs_test::pointOn(r->face->srf, uv[0], uv[1]);
            EXPECT_LT(nurbs_test::pointDistance(P, S.data(), 3), 1e-6);
          }
          if (t == r->segs->last) break;
        }
        r = r->next;
      } while (r && r != out);
    EXPECT_EQ(faces, 3);
  }
}

// Lets the run start, then asks to stop at the first poll.
int polls = 0;
int stopAtFirstPoll(int, int) { return polls++ > 0 ? 1 : 0; }

// A caller that stops the run at the first face pair that was intersected:
// status 1, and what was collected stays in the outputs to be freed (the
// counting allocator finds nothing left).
TEST_F(NewTedgeSegmentsTest, AnAbortKeepsWhatWasCollectedForTheCaller)
{
  OverlappingBoxes boxes;
  polls = 0;
  nu_register_tick_function(stopAtFirstPoll);
  nu_tick_begin(6188, 12);
  boxes.segments();
  nu_register_tick_function(nullptr);
  EXPECT_EQ(boxes.status, 1);
  EXPECT_TRUE(boxes.sa || boxes.sb);
}

}  // namespace
