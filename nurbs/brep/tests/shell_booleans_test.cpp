#include "nurbs/brep/shell_booleans.h"

#include "nurbs/brep/areas_volumes.h"
#include "nurbs/brep/new_tedge_segments.h"
#include "nurbs/builtin_tess/face_integration.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using nurbs_test::Vec3;

using ShellBooleansTest = nurbs_test::KernelTest;

constexpr double kTol = 1e-6;

// The volume a closed shell bounds: a third of the sum over its faces of
// (P - O) . (Su x Sv), negated on faces with flipnorm; positive exactly
// when the normals point out.
double shellVolume(nu_shell* shell)
{
  const double O[3] = {0.3, 0.2, 0.1};
  double sum = 0;
  for (nu_face* f : nu_ring::members(shell->face)) {
    nu_srf_ref_data data{nullptr, O};
    double v = 0, err = 0;
    EXPECT_EQ(nu_integ_face(f, nu_vol_srf_fn, &data, &data.srf, 1e-9, 1e-9, 1, &v, &err), 0);
    sum += v;
  }
  return sum / 3;
}

// Every tedge of the shell has a twin in the shell that twins it back.
void expectAllTwinned(nu_shell* shell)
{
  const std::vector<nu_face*> faces = nu_ring::members(shell->face);
  for (nu_face* f : faces)
    for (nu_boundary* b : nu_ring::members(f->ob))
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        ASSERT_NE(te->twin, nullptr);
        EXPECT_EQ(te->twin->twin, te);
        EXPECT_NE(std::find(faces.begin(), faces.end(), nu_face_of_te(te->twin)), faces.end());
      }
}

// Tick hook calls, and the call (1-based) at which to answer stop.
std::vector<std::pair<int, int>>& ticks()
{
  static std::vector<std::pair<int, int>> t;
  return t;
}
int stopAt = 0;
int recordTick(int step, int total)
{
  ticks().push_back({step, total});
  return static_cast<int>(ticks().size()) == stopAt ? 1 : 0;
}

// Installs the tick recorder for one scope.
struct TickRecorder {
  explicit TickRecorder(int stop = 0)
  {
    ticks().clear();
    stopAt = stop;
    nu_register_tick_function(recordTick);
  }
  ~TickRecorder() { nu_register_tick_function(nullptr); }
  // The calls with repeats (the segment stage's polls) collapsed.
  static std::vector<std::pair<int, int>> distinct()
  {
    std::vector<std::pair<int, int>> out;
    for (const auto& t : ticks())
      if (out.empty() || out.back() != t) out.push_back(t);
    return out;
  }
};

using Op = std::function<nu_shell*(nu_shell*, nu_shell*, int*)>;
const Op unionOp = [](nu_shell* A, nu_shell* B, int* s) { return nu_sh_union(A, B, kTol, s); };
const Op intersectOp = [](nu_shell* A, nu_shell* B, int* s) { return nu_sh_intsect(A, B, kTol, s); };
const Op differenceOp = [](nu_shell* A, nu_shell* B, int* s) { return nu_sh_diff(A, B, kTol, s); };

// B for the unit cube A: its copy moved by (0.5, 0.25, 0.25), sharing
// [0.5, 1] x [0.25, 1] x [0.25, 1] (0.28125) with A; and a post through
// A's top face, [0.25, 0.75]^2 x [0.5, 1.5], half inside (0.125), which
// cuts a closed loop of four pieces into that face.
nu_shell* offsetCube() { return nurbs_test::shiftedBoxShell({0.5, 0.25, 0.25}); }
// Boxes with an edge on A's edge x = y = 1, turned about it into A: their
// square section from (1, 1) along (-1, 0.5) and (-0.5, -1) shares 0.6875
// with A's, over A's height; the first reaches beyond A's top and bottom
// (z from -0.5 to 1.5, 2.5 in all), the second lies level with A (1.25).
nu_shell* turnedIntoLong() { return nurbs_test::boxShell({1, 1, -0.5}, {-1, 0.5, 0}, {-0.5, -1, 0}, {0, 0, 2}); }
nu_shell* turnedIntoLevel() { return nurbs_test::boxShell({1, 1, 0}, {-1, 0.5, 0}, {-0.5, -1, 0}, {0, 0, 1}); }
nu_shell* post() { return nurbs_test::boxShell({0.25, 0.25, 0.5}, {0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 1}); }
// A box on A's floor reaching through its side x = 1, [0.5, 1.5] x
// [0.25, 0.75] x [0, 0.5]: its bottom lies in A's bottom plane (0.125
// shared); and a box glued to A's side x = 1, [1, 2] x [0.25, 0.75] x
// [0.25, 0.75] (nothing shared, the union one solid of 1.25).
nu_shell* onTheFloor() { return nurbs_test::boxShell({0.5, 0.25, 0}, {1, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}); }
// Boxes whose faces lie in A's planes with edges on A's edges: one along
// A's edge y = z = 0 from x = 0.5, [0.5, 1.5] x [0, 0.5] x [0, 0.5]
// (0.125 shared); one over A's corner x = y = 1 as high as A,
// [0.5, 1.5] x [0.5, 1.5] x [0, 1] (0.25 shared); the cube stacked on A's
// top, every edge of its bottom on an edge of A's top, and the one stacked
// half beside it, [0, 1] x [0.5, 1.5] x [1, 2], its bottom edges along
// x = 0 and x = 1 running half on A's (the overlaps with coinciding edges:
// both faces' boundaries run along the overlap there). Each union is one
// solid.
nu_shell* alongAnEdge() { return nurbs_test::boxShell({0.5, 0, 0}, {1, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}); }
nu_shell* overACorner() { return nurbs_test::boxShell({0.5, 0.5, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}); }
nu_shell* stackedOnTop() { return nurbs_test::boxShell({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}); }
nu_shell* stackedHalfBeside() { return nurbs_test::boxShell({0, 0.5, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}); }
nu_shell* gluedToTheSide() { return nurbs_test::boxShell({1, 0.25, 0.25}, {1, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}); }

TEST_F(ShellBooleansTest, VolumesOfCombinedCubes)
{
  struct Row {
    std::string what;
    nu_shell* (*B)();
    Op op;
    double volume;
  };
  const std::vector<Row> rows = {
      {"union with the offset cube", offsetCube, unionOp, 1.71875},
      {"intersection with the offset cube", offsetCube, intersectOp, 0.28125},
      {"difference with the offset cube", offsetCube, differenceOp, 0.71875},
      {"union with the post", post, unionOp, 1.125},
      {"intersection with the post", post, intersectOp, 0.125},
      {"difference with the post", post, differenceOp, 0.875},
      {"union with the long box turned into A along an edge", turnedIntoLong, unionOp, 2.8125},
      {"intersection with the long box turned into A", turnedIntoLong, intersectOp, 0.6875},
      {"difference with the long box turned into A", turnedIntoLong, differenceOp, 0.3125},
      {"union with the level box turned into A along an edge", turnedIntoLevel, unionOp, 1.5625},
      {"intersection with the level box turned into A", turnedIntoLevel, intersectOp, 0.6875},
      {"difference with the level box turned into A", turnedIntoLevel, differenceOp, 0.3125},
      {"union with a box on A's floor", onTheFloor, unionOp, 1.125},
      {"intersection with a box on A's floor", onTheFloor, intersectOp, 0.125},
      {"difference with a box on A's floor", onTheFloor, differenceOp, 0.875},
      {"union with a box glued to A's side", gluedToTheSide, unionOp, 1.25},
      {"union with a box along A's edge", alongAnEdge, unionOp, 1.125},
      {"intersection with a box along A's edge", alongAnEdge, intersectOp, 0.125},
      {"difference with a box along A's edge", alongAnEdge, differenceOp, 0.875},
      {"union with a box over A's corner", overACorner, unionOp, 1.75},
      {"intersection with a box over A's corner", overACorner, intersectOp, 0.25},
      {"difference with a box over A's corner", overACorner, differenceOp, 0.75},
      {"union with the cube stacked on A", stackedOnTop, unionOp, 2},
      {"union with the cube stacked half beside A's top", stackedHalfBeside, unionOp, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    nu_shell* A = nurbs_test::unitBoxShell();
    nu_shell* B = row.B();
    int status = 0;
    nu_shell* R = row.op(A, B, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(R, nullptr);
    if (!R) {
      nurbs_test::dropObject(A);
      nurbs_test::dropObject(B);
      continue;
    }
    EXPECT_EQ(R->outer, 1);
    EXPECT_EQ(A->face, nullptr);
    EXPECT_EQ(B->face, nullptr);
    expectAllTwinned(R);
    // Positive: the normals point out of the result.
    EXPECT_NEAR(shellVolume(R), row.volume, 1e-6);
    EXPECT_TRUE(nurbs_test::errors().empty());
    nurbs_test::dropObject(R);
    nurbs_test::dropObject(A);
    nurbs_test::dropObject(B);
  }
}

// The flags of every face of the shell, in ring order.
std::vector<int> flipsOf(nu_shell* shell)
{
  std::vector<int> out;
  for (nu_face* f : nu_ring::members(shell->face)) out.push_back(f->flipnorm);
  return out;
}

TEST_F(ShellBooleansTest, NothingToCombineGivesNullAndLeavesTheOperands)
{
  struct Pair {
    std::string what;
    Vec3 origin, edge;  // B: the box from origin with three equal edges
    bool ticks;         // a tick run starts
  };
  const std::vector<Pair> pairs = {
      {"boxes apart", {1 + 3 * kTol, 0, 0}, {1, 1, 1}, false},
      {"a cube strictly inside", {0.25, 0.25, 0.25}, {0.5, 0.5, 0.5}, true},
      {"cubes touching at a corner", {1, 1, 1}, {1, 1, 1}, true},
      {"cubes touching along an edge", {1, 1, 0}, {1, 1, 1}, true},
      {"cubes touching along part of an edge", {1, 0.5, 1}, {1, 1, 1}, true},
  };
  for (const Pair& p : pairs)
    for (const auto& [name, op] : {std::pair{"union", unionOp}, {"intersection", intersectOp}, {"difference", differenceOp}}) {
      SCOPED_TRACE(p.what + " " + name);
      nu_shell* A = nurbs_test::unitBoxShell();
      nu_shell* B = nurbs_test::boxShell(p.origin, {p.edge[0], 0, 0}, {0, p.edge[1], 0}, {0, 0, p.edge[2]});
      const std::vector<int> flipsA = flipsOf(A), flipsB = flipsOf(B);
      TickRecorder recorder;
      int status = 0;
      EXPECT_EQ(op(A, B, &status), nullptr);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(ticks().empty(), !p.ticks);
      EXPECT_EQ(flipsOf(A), flipsA);
      EXPECT_EQ(flipsOf(B), flipsB);
      EXPECT_EQ(A->outer, 1);
      EXPECT_EQ(B->outer, 1);
      EXPECT_TRUE(nurbs_test::errors().empty());
      nurbs_test::dropObject(A);
      nurbs_test::dropObject(B);
    }
}

TEST_F(ShellBooleansTest, ProgressRunsThroughElevenStepsOfTwelve)
{
  nu_shell* A = nurbs_test::unitBoxShell();
  nu_shell* B = offsetCube();
  std::vector<std::pair<int, int>> expected = {{0, 12}};
  for (int k = 1; k <= 11; ++k) expected.push_back({k, 12});
  expected.push_back({0, 0});
  {
    TickRecorder recorder;
    int status = 0;
    nu_shell* R = nu_sh_union(A, B, kTol, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(R, nullptr);
    EXPECT_EQ(TickRecorder::distinct(), expected);
    nurbs_test::dropObject(R);
  }
  nurbs_test::dropObject(A);
  nurbs_test::dropObject(B);
}

// The host answers stop at the third step, the one after the face/face
// data (the first two follow the tedge/face intersections of either
// shell): the union fails there, and the run is over.
TEST_F(ShellBooleansTest, AnAbortFailsTheStageWhoseStepSawIt)
{
  nu_shell* A = nurbs_test::unitBoxShell();
  nu_shell* B = nurbs_test::shiftedBoxShell({0.5, 0.25, 0.25});
  {
    TickRecorder recorder(4);  // the start's call, then three steps
    int status = 0;
    EXPECT_EQ(nu_sh_union(A, B, kTol, &status), nullptr);
    EXPECT_NE(status, 0);
    const std::vector<std::pair<int, int>> expected = {{0, 12}, {1, 12}, {2, 12}, {3, 12}};
    EXPECT_EQ(ticks(), expected);
    ASSERT_EQ(nurbs_test::errors().size(), 1u);
    const nurbs_test::ErrorRecord e = nurbs_test::errors()[0];
    EXPECT_EQ(e.routine, 6189);
    EXPECT_EQ(e.subcode, 2);
    EXPECT_EQ(e.category, 904);
    EXPECT_EQ(e.severity, 2);
  }
  // The operands keep their faces (nothing was trimmed yet).
  EXPECT_NE(A->face, nullptr);
  EXPECT_NE(B->face, nullptr);
  nurbs_test::dropObject(A);
  nurbs_test::dropObject(B);
}

// Answers stop at the step that follows the trimming.
int stopAfterTrimming(int step, int total)
{
  ticks().push_back({step, total});
  return step == 11 ? 1 : 0;
}

// A failure once the trimming has run: the segments were spliced into the
// operands' boundaries (the post's loop on A's top face has pieces between
// its first and last), so freeing the segment records must leave those
// tedges alone; the result shell is freed and the operands can still be
// deleted (the counting allocator and the address checks see every
// tedge freed once).
TEST_F(ShellBooleansTest, AFailureAfterTrimmingFreesNoSplicedTedge)
{
  nu_shell* A = nurbs_test::unitBoxShell();
  nu_shell* B = post();
  {
    TickRecorder recorder;
    nu_register_tick_function(stopAfterTrimming);
    int status = 0;
    EXPECT_EQ(nu_sh_union(A, B, kTol, &status), nullptr);
    EXPECT_NE(status, 0);
    ASSERT_EQ(nurbs_test::errors().size(), 1u);
    EXPECT_EQ(nurbs_test::errors()[0].routine, 6189);
    EXPECT_EQ(nurbs_test::errors()[0].subcode, 7);
    EXPECT_EQ(ticks().back(), std::make_pair(11, 12));
  }
  nurbs_test::dropObject(A);
  nurbs_test::dropObject(B);
}

// Breaks, once the segments are combined, the link into the bottom edge of
// the post's +y face (the second of its faces to be trimmed, after A's top
// face took a closed loop of four pieces and the post's -y face was cut):
// the trimming of that face then finds a broken chain among the old
// tedges it cuts off. The pieces of that run are no longer reachable from
// any boundary; they are kept here for the test to free.
struct BrokenLink {
  nu_shell* shell = nullptr;
  std::vector<nu_tedge*> orphans;
};
BrokenLink broken;

int breakLinkBeforeTrimming(int step, int)
{
  if (step != 10 || !broken.orphans.empty()) return 0;
  nu_face* f = nu_ring::members(broken.shell->face)[3];
  for (nu_tedge* te : nu_ring::members(f->ob->te0)) {
    const auto a = nurbs_test::pedgeEndUV(te, 0), b = nurbs_test::pedgeEndUV(te, 1);
    if (nurbs_test::pointOn(f->srf, a[0], a[1])[2] == 0.5 && nurbs_test::pointOn(f->srf, b[0], b[1])[2] == 0.5) {
      broken.orphans = {te->prev, te, te->next};
      te->prev = nullptr;
      break;
    }
  }
  return 0;
}

// The trimming fails on a later face: the faces trimmed before it hold
// the segments spliced into their boundaries, including the middle pieces
// of the loop on A's top face; the failure frees only the tedges no
// boundary took, and both operands can then be deleted (the counting
// allocator and the address checks see every tedge freed once).
TEST_F(ShellBooleansTest, TrimmingFailingOnALaterFaceFreesOnlyUnsplicedTedges)
{
  nu_shell* A = nurbs_test::unitBoxShell();
  nu_shell* B = post();
  broken = BrokenLink{B, {}};
  nu_register_tick_function(breakLinkBeforeTrimming);
  int status = 0;
  EXPECT_EQ(nu_sh_union(A, B, kTol, &status), nullptr);
  nu_register_tick_function(nullptr);
  EXPECT_NE(status, 0);
  ASSERT_EQ(broken.orphans.size(), 3u);
  ASSERT_EQ(nurbs_test::errors().size(), 2u);
  EXPECT_EQ(nurbs_test::errors()[0].routine, 6125);
  EXPECT_EQ(nurbs_test::errors()[0].subcode, 9);
  EXPECT_EQ(nurbs_test::errors()[1].routine, 6189);
  EXPECT_EQ(nurbs_test::errors()[1].subcode, 7);
  for (nu_tedge* te : broken.orphans) nu_db_te(&te);
  nurbs_test::dropObject(A);
  nurbs_test::dropObject(B);
}

// The front half of the union of the unit cube with B, its outputs freed
// with the operands.
struct FrontHalf {
  nu_shell* A = nurbs_test::unitBoxShell();
  nu_shell* B;
  nu_ftes* SA = nullptr;
  nu_ftes* SB = nullptr;
  int result = 7;
  explicit FrontHalf(nu_shell* b) : B(b) { nu_x_shsh(A, B, kTol, &SA, &SB, &result); }
  ~FrontHalf()
  {
    nu_db_ftes(&SA, 1);
    nu_db_ftes(&SB, 1);
    nurbs_test::dropObject(A);
    nurbs_test::dropObject(B);
  }
};

// The shells meet only where their tedges meet: tedge/face data but no
// face/face data.
TEST_F(ShellBooleansTest, CubesTouchingAtACornerGiveNoSegments)
{
  FrontHalf h(nurbs_test::shiftedBoxShell({1, 1, 1}));
  EXPECT_EQ(h.result, 1);
  EXPECT_EQ(h.SA, nullptr);
  EXPECT_EQ(h.SB, nullptr);
}

// Along an edge the faces meet only on each other's boundary, each outside
// the other cube: the shells touch there without crossing, whichever edge
// they share and whether they share all of it or a part.
TEST_F(ShellBooleansTest, CubesTouchingAlongAnEdgeGiveNoSegments)
{
  using nurbs_test::boxShell;
  using nurbs_test::shiftedBoxShell;
  const std::vector<std::pair<std::string, std::function<nu_shell*()>>> rows = {
      {"the edge x = y = 1", [] { return shiftedBoxShell({1, 1, 0}); }},
      {"the edge x = z = 1", [] { return shiftedBoxShell({1, 0, 1}); }},
      {"the edge y = z = 1", [] { return shiftedBoxShell({0, 1, 1}); }},
      {"the edge x = 0, y = 1", [] { return shiftedBoxShell({-1, 1, 0}); }},
      {"the edge y = 0, z = 0", [] { return shiftedBoxShell({0, -1, -1}); }},
      {"the upper half of x = y = 1", [] { return shiftedBoxShell({1, 1, 0.5}); }},
      {"the lower half of x = z = 1", [] { return shiftedBoxShell({1, -0.5, 1}); }},
      // Turned about the edge away from A: its faces leave the edge along
      // (1, 0.5) and (-0.5, 1), both outside A.
      {"x = y = 1, a box turned away from A", [] { return boxShell({1, 1, 0}, {1, 0.5, 0}, {-0.5, 1, 0}, {0, 0, 1}); }},
  };
  for (const auto& [what, B] : rows) {
    SCOPED_TRACE(what);
    {
      FrontHalf h(B());
      EXPECT_EQ(h.result, 1);
      EXPECT_EQ(h.SA, nullptr);
      EXPECT_EQ(h.SB, nullptr);
    }
    EXPECT_TRUE(nurbs_test::errors().empty());
  }
}

// B is the union of the unit cube P with the offset cube Q (1.71875, not
// convex). A touches Q along Q's edge x = 1.5, y = 0.25 from outside (its
// faces leave the edge along (-1, -0.2) and (0.2, -1): the solids' wedges
// about the edge are disjoint) and crosses P elsewhere: A's section meets
// P's square in the quadrilateral (1, 0.15), (0.5, 0.05), (0.51, 0),
// (1, 0) of area 0.04975 (Sutherland-Hodgman by hand), over z in
// [0.25, 1], so A and B share 0.0373125; A holds 1.04. The ends along the
// touching edge are dropped while the crossing with P still gives the
// result, whichever operation.
nu_shell* cubesUnited()
{
  nu_shell* P = nurbs_test::unitBoxShell();
  nu_shell* Q = offsetCube();
  int status = 0;
  nu_shell* B = nu_sh_union(P, Q, kTol, &status);
  nurbs_test::dropObject(P);
  nurbs_test::dropObject(Q);
  return B;
}
nu_shell* touchingQ() { return nurbs_test::boxShell({1.5, 0.25, 0.25}, {-1, -0.2, 0}, {0.2, -1, 0}, {0, 0, 1}); }

TEST_F(ShellBooleansTest, TouchingAlongAnEdgeWhileCrossingElsewhere)
{
  const double shared = 0.04975 * 0.75, a = 1.04, b = 1.71875;
  const std::vector<std::tuple<std::string, Op, double>> rows = {
      {"union", unionOp, a + b - shared},
      {"intersection", intersectOp, shared},
      {"difference", differenceOp, a - shared},
  };
  for (const auto& [what, op, volume] : rows) {
    SCOPED_TRACE(what);
    nu_shell* B = cubesUnited();
    ASSERT_NE(B, nullptr);
    ASSERT_NEAR(shellVolume(B), b, 1e-6);
    nu_shell* A = touchingQ();
    int status = 0;
    nu_shell* R = op(A, B, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(R, nullptr);
    if (R) {
      EXPECT_EQ(R->outer, 1);
      expectAllTwinned(R);
      EXPECT_NEAR(shellVolume(R), volume, 1e-6);
      nurbs_test::dropObject(R);
    }
    EXPECT_TRUE(nurbs_test::errors().empty());
    nurbs_test::dropObject(A);
    nurbs_test::dropObject(B);
  }
  // The front half alone: the faces of A that enter P get segments (its
  // bottom, its face along e1 and the face opposite its face along e2);
  // its top and its face along e2, which meet B only at the touching edge,
  // get none; of B, P's faces x = 1, y = 0 and z = 1 do.
  FrontHalf h(nullptr);
  nurbs_test::dropObject(h.A);
  h.A = touchingQ();
  h.B = cubesUnited();
  ASSERT_NE(h.B, nullptr);
  nu_x_shsh(h.A, h.B, kTol, &h.SA, &h.SB, &h.result);
  EXPECT_EQ(h.result, 0);
  const std::vector<nu_face*> facesOfA = nu_ring::members(h.A->face);
  std::vector<int> cutA;
  for (nu_ftes* f : nu_ring::members(h.SA))
    cutA.push_back(static_cast<int>(std::find(facesOfA.begin(), facesOfA.end(), f->face) - facesOfA.begin()));
  std::sort(cutA.begin(), cutA.end());
  EXPECT_EQ(cutA, (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(nu_ring::members(h.SB).size(), 3u);
}

TEST_F(ShellBooleansTest, FrontHalfLeavesCombinedSegmentsForTheCaller)
{
  FrontHalf h(offsetCube());
  EXPECT_EQ(h.result, 0);
  for (nu_ftes* S : {h.SA, h.SB}) {
    ASSERT_NE(S, nullptr);
    // Three faces of each cube cut into the other; each gets one segment
    // running from the old boundary back to it.
    int faces = 0;
    for (nu_ftes* f : nu_ring::members(S)) {
      ++faces;
      ASSERT_NE(f->segs, nullptr);
      EXPECT_EQ(f->segs->next, nullptr);
      EXPECT_NE(f->segs->first->te_start, nullptr);
      EXPECT_NE(f->segs->last->te_end, nullptr);
    }
    EXPECT_EQ(faces, 3);
  }
  // A second call with lists that are not empty does nothing.
  nu_ftes* keep = h.SA;
  nu_x_shsh(h.A, h.B, kTol, &h.SA, &h.SB, &h.result);
  EXPECT_EQ(h.result, 0);
  EXPECT_EQ(h.SA, keep);
  EXPECT_TRUE(nurbs_test::errors().empty());
}

}  // namespace
