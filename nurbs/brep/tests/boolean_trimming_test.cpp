#include "nurbs/brep/boolean_trimming.h"

#include "nurbs/brep/segment_combining.h"
#include "nurbs/brep/tests/segment_fixtures.h"
#include "nurbs/core/parts.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using nurbs_test::PolygonScene;
using nurbs_test::SegPoint;

using BooleanTrimmingTest = nurbs_test::KernelTest;

using UV = std::array<double, 2>;
using Loop = std::vector<UV>;

const std::vector<UV> kPolygon = {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {2, 4}, {0, 4}};

// The (u, v) corners of a boundary (each tedge's pedge start, rounded to
// 1e-9) from its lowest corner on; every tedge must name the boundary as
// owner and its successor's start must be its own end.
Loop loopOf(nu_boundary* b)
{
  Loop out;
  nu_tedge* t = b->te0;
  do {
    EXPECT_EQ(t->owner, b);
    EXPECT_EQ(t->next->prev, t);
    const UV e = nurbs_test::pedgeEndUV(t, 1), s = nurbs_test::pedgeEndUV(t->next, 0);
    EXPECT_LT(std::fabs(e[0] - s[0]) + std::fabs(e[1] - s[1]), 1e-9);
    UV p = nurbs_test::pedgeEndUV(t, 0);
    for (double& x : p) x = std::round(x * 1e9) / 1e9;
    out.push_back(p);
    t = t->next;
  } while (t && t != b->te0 && out.size() < 100);
  std::rotate(out.begin(), std::min_element(out.begin(), out.end()), out.end());
  return out;
}

std::vector<Loop> loopsOf(nu_face* f)
{
  std::vector<Loop> out;
  nu_boundary* b = f->ob;
  do {
    EXPECT_EQ(b->btype, out.empty() ? 0 : 1);
    out.push_back(loopOf(b));
    b = b->next;
  } while (b && b != f->ob);
  return out;
}

std::vector<nu_face*> facesOf(nu_shell* s)
{
  std::vector<nu_face*> out;
  if (nu_face* f = s->face) do {
      out.push_back(f);
      f = f->next;
    } while (f && f != s->face);
  return out;
}

void combineAndTrim(PolygonScene& s, int* status)
{
  int count = 0;
  nu_te_segs_comb(&s.rec, &count, status);
  ASSERT_EQ(*status, 0);
  nu_sh_trim_t(&s.rec, 0, status);
}

// The face keeps what lies left of its segments; the records, freed with
// their tedges afterwards, no longer hold the spliced ones.
TEST_F(BooleanTrimmingTest, AFaceKeepsTheSideLeftOfItsSegments)
{
  struct Row {
    std::string what;
    std::vector<std::vector<UV>> segs;  // (u, v) points; polygon vertices are recognised
    std::vector<Loop> expected;
  };
  const std::vector<Row> rows = {
      {"a crossing from boundary to boundary", {{{2, 0}, {2, 4}}}, {{{0, 0}, {2, 0}, {2, 4}, {0, 4}}}},
      {"a crossing of two pieces", {{{2, 0}, {2, 2}, {2, 4}}}, {{{0, 0}, {2, 0}, {2, 2}, {2, 4}, {0, 4}}}},
      {"a clockwise loop inside becomes a hole",
       {{{1, 1}, {1, 3}, {3, 1}, {1, 1}}},
       {{{0, 0}, {2, 0}, {4, 0}, {4, 4}, {2, 4}, {0, 4}}, {{1, 1}, {1, 3}, {3, 1}}}},
      {"a counter-clockwise loop inside is all that stays",
       {{{1, 1}, {3, 1}, {1, 3}, {1, 1}}},
       {{{1, 1}, {3, 1}, {1, 3}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PolygonScene s(kPolygon);
    int inner = 1;
    for (const auto& pts : row.segs) {
      std::vector<SegPoint> sp;
      for (const UV& p : pts) {
        const auto it = std::find(kPolygon.begin(), kPolygon.end(), p);
        if (it != kPolygon.end()) sp.push_back(s.corner(static_cast<int>(it - kPolygon.begin())));
        else if (&p == &pts.back() && pts.front() == p) sp.push_back(sp.front());
        else sp.push_back({inner++, p[0], p[1]});
      }
      s.segment(sp);
    }
    int status = 0;
    combineAndTrim(s, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(loopsOf(s.face), row.expected);
    s.drop();
  }
  EXPECT_TRUE(nurbs_test::errors().empty());
}

// A straight old edge that misses the straight new edge is moved onto it
// and takes the gap into its tolerances.
TEST_F(BooleanTrimmingTest, AStraightOldEdgeMovesOntoTheNewEdge)
{
  PolygonScene s(kPolygon);
  const double gap = 1e-4;
  s.segment({SegPoint{101, 2 + gap, 0, 1}, s.corner(4)});
  nu_tedge* before = s.bnd[0];
  int status = 0;
  combineAndTrim(s, &status);
  EXPECT_EQ(status, 0);
  double d[2] = {}, P[3] = {};
  nu_ob* edge = nu_edge_of_te(before);
  nu_domain(edge, d);
  nu_eval1_0(d[1], edge, P);
  EXPECT_NEAR(P[0], 2 + gap, 1e-12);
  EXPECT_NEAR(P[1], 0, 1e-12);
  EXPECT_GE(before->e_tol, gap * (1 - 1e-9));
  EXPECT_GE(before->pe_tol, gap * (1 - 1e-9));
  EXPECT_EQ(s.bnd[4]->e_tol, 0.0);  // the far junction met exactly
  s.drop();
}

// A cut that discards tedges twinned with another face deletes that face;
// a face connected to no discarded tedge stays.
TEST_F(BooleanTrimmingTest, FacesBeyondDiscardedTedgesAreDeleted)
{
  nu_shell* sh = nurbs_test::quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                        {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                        {{5, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                       0);
  const std::vector<nu_face*> before = facesOf(sh);
  PolygonScene s(before[0], {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  s.segment({s.corner(0), s.corner(2)});
  int status = 0;
  combineAndTrim(s, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(facesOf(sh), (std::vector<nu_face*>{before[0], before[2]}));
  EXPECT_EQ(loopsOf(before[0]), (std::vector<Loop>{{{0, 0}, {1, 1}, {0, 1}}}));
  s.drop();
  nurbs_test::dropObject(sh);
}

TEST_F(BooleanTrimmingTest, ASegmentLeavingTheBoundaryMustReturnToIt)
{
  PolygonScene s(kPolygon);
  nu_tesegl* g = s.segment({s.corner(1), s.corner(4)});
  g->last->te_end = nullptr;
  int status = 0;
  nu_sh_trim_t(&s.rec, 0, &status);
  EXPECT_EQ(status, 6125);
  ASSERT_FALSE(nurbs_test::errors().empty());
  EXPECT_EQ(nurbs_test::errors().back().routine, 6125);
  EXPECT_EQ(nurbs_test::errors().back().subcode, 2);
  s.drop();
}

// The result shell holds A's remaining faces, then B's; the operands are
// left without faces. Without records nothing is joined.
TEST_F(BooleanTrimmingTest, TheResultShellJoinsBothOperandsAfterTrimming)
{
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut);
    nu_shell* A = nurbs_test::twoFaceShell();
    nu_shell* B = nurbs_test::quadShell({{{5, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0);
    const std::vector<nu_face*> fa = facesOf(A), fb = facesOf(B);
    PolygonScene s(fa[0], {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    nu_ftes* none = nullptr;
    if (cut) {
      s.segment({s.corner(0), s.corner(2)});
      int count = 0, st = 0;
      nu_te_segs_comb(&s.rec, &count, &st);
    }
    nu_ftes* SA = cut ? s.rec : nullptr;
    int status = 0;
    nu_shell* R = nu_sh_new_te_t(A, B, &SA, &none, 1, &status);
    EXPECT_EQ(status, 0);
    if (cut) {
      ASSERT_NE(R, nullptr);
      EXPECT_EQ(facesOf(R), (std::vector<nu_face*>{fa[0], fb[0]}));
      for (nu_face* f : facesOf(R)) EXPECT_EQ(f->owner, R);
      EXPECT_EQ(A->face, nullptr);
      EXPECT_EQ(B->face, nullptr);
      EXPECT_EQ(R->outer, 0);
      nurbs_test::dropObject(R);
    } else {
      EXPECT_EQ(R, nullptr);
      EXPECT_EQ(facesOf(A), fa);
    }
    s.drop();
    nurbs_test::dropObject(A);
    nurbs_test::dropObject(B);
  }
  EXPECT_TRUE(nurbs_test::errors().empty());
}

TEST_F(BooleanTrimmingTest, AnOperandWithoutFacesFailsTheJoin)
{
  nu_shell* A = nurbs_test::twoFaceShell();
  nu_shell* B = nu_bld_sh(nullptr, nullptr, nullptr, 0, nullptr);
  PolygonScene s(A->face, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  s.segment({s.corner(0), s.corner(2)});
  int count = 0, status = 0;
  nu_te_segs_comb(&s.rec, &count, &status);
  nu_ftes* none = nullptr;
  EXPECT_EQ(nu_sh_new_te_t(A, B, &s.rec, &none, 1, &status), nullptr);
  EXPECT_EQ(status, 6124);
  EXPECT_EQ(s.rec, nullptr);
  ASSERT_EQ(nurbs_test::errors().size(), 1u);
  EXPECT_EQ(nurbs_test::errors()[0].routine, 6124);
  EXPECT_EQ(nurbs_test::errors()[0].subcode, 1);
  nurbs_test::dropObject(A);
  nurbs_test::dropObject(B);
}

}  // namespace
