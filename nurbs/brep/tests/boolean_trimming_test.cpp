#include "nurbs/brep/boolean_trimming.h"

#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/face_orientation.h"
#include "nurbs/brep/segment_combining.h"
#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_face_lookup.h"
#include "nurbs/brep/tedge_face_sweep.h"
#include "nurbs/brep/tedge_face_to_face_face.h"
#include "nurbs/brep/tedge_refinement.h"
#include "nurbs/brep/tests/segment_fixtures.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parts.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/surfaces/surface_eval.h"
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
    // Every record gave up its tedge, so freeing them with their tedges
    // leaves the face's boundaries alone.
    for (nu_tesegl* g = s.rec->segs; g; g = g->next)
      for (nu_tedl* r = g->first; r; r = r == g->last ? nullptr : r->next) EXPECT_EQ(r->tedge, nullptr);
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

// A face's trimming that fails part-way: a hole already stands in the
// face's tree of boundaries when the next segment turns out not to return
// to the boundary. The failure frees the hole with its tedges (the
// counting allocator sees nothing left) and leaves the face's own
// boundary as it was.
TEST_F(BooleanTrimmingTest, AFailureAfterAHoleWasPlacedFreesTheHole)
{
  PolygonScene s(kPolygon);
  s.segment({{1, 1, 1}, {2, 1, 3}, {3, 3, 1}, {1, 1, 1}});
  nu_tesegl* g = s.segment({s.corner(1), s.corner(4)});
  g->last->te_end = nullptr;
  int status = 0;
  nu_sh_trim_t(&s.rec, 0, &status);
  EXPECT_EQ(status, 6125);
  ASSERT_FALSE(nurbs_test::errors().empty());
  EXPECT_EQ(nurbs_test::errors().back().routine, 6125);
  EXPECT_EQ(nurbs_test::errors().back().subcode, 2);
  EXPECT_EQ(loopsOf(s.face), (std::vector<Loop>{kPolygon}));
  s.drop();
}

// The face's old hole is placed in the new tree of boundaries last (step
// 6), which first prepares any of its tedges not yet prepared for ray
// casting. A prepared hole and an unprepared one whose pcurve is a curve
// both stay holes of the kept part. A tedge whose pcurve is held as a bare
// spline cannot be prepared (routine 6156, sub-code 1): the trimming stops
// there with 6125 step 6 and the preparation's status, and the face keeps
// the part left of the cut and the hole, nothing freed twice or lost.
TEST_F(BooleanTrimmingTest, AnOldHoleThatCannotBePreparedStopsTheTrimmingAtItsPlacing)
{
  const std::vector<UV> hole = {{0.5, 1}, {0.5, 2}, {1.5, 2}, {1.5, 1}};
  const Loop left = {{0, 0}, {2, 0}, {2, 4}, {0, 4}};
  struct Row {
    const char* what;
    int mono;
    bool bareSpline;
    int status;
    std::vector<std::pair<int, int>> reports;
  };
  const Row rows[] = {
      {"a prepared hole", 1, false, 0, {}},
      {"an unprepared hole", 0, false, 0, {}},
      {"an unprepared hole with a pcurve held as a spline", 0, true, 6156, {{6156, 1}, {6125, 6}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PolygonScene s(nurbs_test::polygonFace(kPolygon, hole), kPolygon, true);
    nu_tedge* te = s.face->ob->next->te0;
    te->mono = row.mono;
    if (row.bareSpline) {
      nu_spline* bs = nu_bs_copy(as<nu_curve>(te->pedge)->bs0, nullptr, nullptr);
      nu_delete(&te->pedge);
      te->pedge = O(bs);
    }
    s.segment({s.corner(1), s.corner(4)});
    nurbs_test::errors().clear();
    int status = 0;
    combineAndTrim(s, &status);
    EXPECT_EQ(status, row.status);
    std::vector<std::pair<int, int>> reports;
    for (const auto& e : nurbs_test::errors()) reports.emplace_back(e.routine, e.subcode);
    EXPECT_EQ(reports, row.reports);
    std::vector<Loop> loops;
    nu_boundary* b = s.face->ob;
    do {
      EXPECT_EQ(b->owner, s.face);
      EXPECT_EQ(b->btype, loopOf(b) == left ? 0 : 1);
      loops.push_back(loopOf(b));
      b = b->next;
    } while (b != s.face->ob);
    std::sort(loops.begin(), loops.end());
    EXPECT_EQ(loops, (std::vector<Loop>{left, hole}));
    if (row.status == 0) {
      EXPECT_EQ(te->mono, 1);
    }
    s.drop();
  }
}

// A trimming that fails on a second face after splicing the first: the
// records of the spliced segment no longer hold its tedges, so freeing all
// records with their tedges frees only the unspliced one, and the shell
// still owns the rest (nothing freed twice, nothing left).
TEST_F(BooleanTrimmingTest, AFailureAfterASpliceFreesOnlyUnsplicedTedges)
{
  nu_shell* sh = nurbs_test::quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{5, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0);
  const std::vector<nu_face*> faces = facesOf(sh);
  const std::vector<UV> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  PolygonScene first(faces[0], square), second(faces[1], square);
  first.segment({first.corner(0), SegPoint{1, 0.5, 0.4}, first.corner(2)});
  nu_tesegl* broken = second.segment({second.corner(0), second.corner(2)});
  int count = 0, status = 0;
  nu_te_segs_comb(&first.rec, &count, &status);
  nu_te_segs_comb(&second.rec, &count, &status);
  ASSERT_EQ(status, 0);
  broken->last->te_end = nullptr;
  // One ring of records: the first face, then the second.
  nu_ftes* ring = first.rec;
  ring->next = ring->prev = second.rec;
  second.rec->next = second.rec->prev = ring;
  nu_sh_trim_t(&ring, 1, &status);
  EXPECT_EQ(status, 6125);
  ASSERT_FALSE(nurbs_test::errors().empty());
  EXPECT_EQ(nurbs_test::errors().back().subcode, 2);
  EXPECT_EQ(loopsOf(faces[0]), (std::vector<Loop>{{{0, 0}, {0.5, 0.4}, {1, 1}, {0, 1}}}));
  nu_db_ftes(&ring, 1);
  nurbs_test::dropObject(sh);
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

// The enclosed volume of a shell of planar faces: a third of the sum of
// each face's area times its plane's offset along its effective normal.
double planarShellVolume(nu_shell* sh)
{
  double v = 0;
  for (nu_face* f : facesOf(sh)) {
    double area = 0, err = 0, P[3], N[3];
    nu_mp_area_fac(f, 1e-10, 1e-10, &area, &err);
    nu_eval_srf_1_n(0.5, 0.5, f->srf, P, nullptr, nullptr, N);
    const double d = P[0] * N[0] + P[1] * N[1] + P[2] * N[2];
    v += (f->flipnorm ? -d : d) * area / 3;
  }
  return v;
}

// Union, intersection and difference of the unit cube and its copy moved
// by (0.5, 0.25, 0.25), run as the Boolean runs its stages (the segment
// ends need no re-pointing here: a divided tedge keeps the part after the
// division point). Complements are taken by flipping normals.
struct BoxBoolean {
  nu_shell* A = nurbs_test::unitBoxShell();
  nu_shell* B = nurbs_test::shiftedBoxShell({0.5, 0.25, 0.25});
  nu_shell* result = nullptr;
  int status = 0;

  explicit BoxBoolean(int flipA, int flipB)
  {
    if (flipA) nu_sh_flipnrm(A);
    if (flipB) nu_sh_flipnrm(B);
    nu_tefxdh* HA = nu_bld_tefxdh(nullptr);
    nu_tefxdh* HB = nu_bld_tefxdh(nullptr);
    nu_ffxdh* ff = nu_bld_ffxdh(nullptr);
    nu_ftes *SA = nullptr, *SB = nullptr;
    int counter = 0, count = 0;
    nu_x_te_faces_eps(O(A), O(B), 0, 0, HA, &status);
    nu_x_te_faces_eps(O(B), O(A), 0, 0, HB, &status);
    nu_tefxhs_consistent(HA, HB);
    nu_tef_to_ff(HA, HB, &counter, ff, 1);
    if (!status) nu_b_new_te_segs(A, B, ff, &counter, 1e-6, &SA, &SB, &status);
    nu_db_ffxdh(&ff);
    if (!status) nu_te_refine(HA, &status);
    if (!status) nu_te_refine(HB, &status);
    nu_db_tefxdh(&HA);
    nu_db_tefxdh(&HB);
    if (!status) nu_te_segs_comb(&SA, &count, &status);
    if (!status) nu_te_segs_comb(&SB, &count, &status);
    if (!status) result = nu_sh_new_te_t(A, B, &SA, &SB, 1, &status);
    nu_db_ftes(&SA, 0);
    nu_db_ftes(&SB, 0);
    if (result && (flipA || flipB)) nu_sh_flipnrm(result);
  }
  ~BoxBoolean()
  {
    if (result) nurbs_test::dropObject(result);
    nurbs_test::dropObject(A);
    nurbs_test::dropObject(B);
  }
};

TEST_F(BooleanTrimmingTest, OverlappingCubesGiveOneClosedShellOfTheExpectedVolume)
{
  struct Row {
    std::string what;
    int flipA, flipB;
    double volume;
  };
  for (const Row& row : std::vector<Row>{{"union", 0, 0, 1.71875}, {"intersection", 1, 1, 0.28125},
                                         {"difference", 1, 0, 0.71875}}) {
    SCOPED_TRACE(row.what);
    BoxBoolean b(row.flipA, row.flipB);
    EXPECT_TRUE(nurbs_test::errors().empty());
    EXPECT_EQ(b.status, 0);
    ASSERT_NE(b.result, nullptr);
    EXPECT_EQ(b.A->face, nullptr);
    EXPECT_EQ(b.B->face, nullptr);
    EXPECT_EQ(nu_n_sh_null_twin(b.result, 0), 0);
    EXPECT_EQ(b.result->outer, 1);
    EXPECT_NEAR(planarShellVolume(b.result), row.volume, 1e-9);
  }
}

}  // namespace

// Trimming that fails once spliced chains have become boundaries of their
// own (step 5): the face of the polygon through (1, 0), (3, 0), (3, 4) and
// (1, 4) is cut upwards at x = 1 and downwards at x = 3, which keeps two
// outer loops, x <= 1 and x >= 3. Boundaries other than the face's own get
// no box here (a patched class slot), so the first chain's classification
// fails. Each chain holds old tedges of the face, so both stay with the
// face: the one its first boundary now runs along is owned by it again, the
// other joins the face's boundaries; the cut-off runs are freed, and
// freeing the face leaves nothing (the chains' tedges used to be lost).
class BooleanTrimmingFailureTest : public nurbs_test::PatchedClassTest<NU_BOUNDARY_ID> {};

nu_class_record boundarySaved{};
nu_boundary* boxedBoundary = nullptr;
nu_mmbox* boxOfFaceBoundaryOnly(nu_ob* ob)
{
  return reinterpret_cast<nu_boundary*>(ob) == boxedBoundary ? boundarySaved.box(ob) : nullptr;
}

TEST_F(BooleanTrimmingFailureTest, AFailureAfterChainsBecameBoundariesKeepsThemWithTheFace)
{
  PolygonScene s({{0, 0}, {1, 0}, {3, 0}, {4, 0}, {4, 4}, {3, 4}, {1, 4}, {0, 4}});
  s.segment({s.corner(1), s.corner(6)});
  s.segment({s.corner(5), s.corner(2)});
  int count = 0, status = 0;
  nu_te_segs_comb(&s.rec, &count, &status);
  ASSERT_EQ(status, 0);
  boundarySaved = saved_;
  boxedBoundary = s.face->ob;
  record_->box = boxOfFaceBoundaryOnly;
  nu_sh_trim_t(&s.rec, 0, &status);
  *record_ = saved_;
  EXPECT_EQ(status, 7760);  // the classification's own status
  const auto& e = nurbs_test::errors();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].routine, 7760);
  EXPECT_EQ(e[0].subcode, 1);
  EXPECT_EQ(e[1].routine, 6125);
  EXPECT_EQ(e[1].subcode, 5);
  std::vector<Loop> loops;
  nu_boundary* b = s.face->ob;
  do {
    EXPECT_EQ(b->owner, s.face);
    loops.push_back(loopOf(b));  // checks every tedge's owner
    b = b->next;
  } while (b != s.face->ob);
  std::sort(loops.begin(), loops.end());
  EXPECT_EQ(loops, (std::vector<Loop>{{{0, 0}, {1, 0}, {1, 4}, {0, 4}}, {{3, 0}, {4, 0}, {4, 4}, {3, 4}}}));
  s.drop();
}
