/*
 * Runs union, intersection and difference on axis-aligned cubes and checks the status, the kind of
 * object returned and the unchanged inputs. Cubes that cross are judged by probe points, a cube
 * inside another by the bounding box of the shell that comes back. Further tests cover the cavity
 * left by subtracting an inner cube, the refusal codes, and a result rejected by its check. The
 * caller owns both operands and the result, so the tests drop them separately.
 */
#include "nurbs/api/high_level_booleans.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/brep/shell_containment.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

using nurbs_test::Vec3;
using HighLevelBooleansTest = nurbs_test::HighLevelTest;
using BooleanFn = int (*)(nu_ob*, nu_ob*, nu_ob**);

// The cube spans o to o + size along the axes: box({1, 1, 1}, 1) reaches from 1 to 2 in x, y and
// z.
nu_ob* box(Vec3 o, double size) { return O(nurbs_test::boxShell(o, {size, 0, 0}, {0, size, 0}, {0, 0, size})); }

// The corners of an object's box (min then max, three coordinates).
std::array<double, 6> corners(nu_ob* ob)
{
  nu_mmbox* b = nu_box(ob);
  return {b->min[0], b->min[1], b->min[2], b->max[0], b->max[1], b->max[2]};
}

// The text in what goes into the failure message, since a bare corner index would not tell which
// table row or shell was wrong.
void expectCorners(nu_ob* ob, std::array<double, 6> want, const std::string& what)
{
  const std::array<double, 6> got = corners(ob);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << what << " corner " << k;
}

// The sign of status decides which fields count. A negative one expects a null result, a positive
// one compares box, and 0 leaves box unused and relies on probes.
struct Case {
  std::string what;
  BooleanFn fn;
  Vec3 oA;
  double sA;
  Vec3 oB;
  double sB;
  int status;
  std::array<double, 6> box;  // of a shell kept whole
  std::vector<std::pair<Vec3, int>> probes;  // points inside (1) or outside (0) the result
};

// These probes belong to cubes spanning 0 to 1 and 0.5 to 1.5. The first three points lie in A
// alone, in both and in B alone. The last is within the union's bounding box but in neither cube,
// so a result that merely filled the box would fail.
const std::vector<std::pair<Vec3, int>> unionProbes = {
    {{0.25, 0.25, 0.25}, 1}, {{0.75, 0.75, 0.75}, 1}, {{1.25, 1.25, 1.25}, 1}, {{0.25, 1.25, 0.25}, 0}};
// The overlap spans 0.5 to 1 on each axis, so (0.6, 0.9, 0.7) is an off-diagonal point inside it.
const std::vector<std::pair<Vec3, int>> intersectionProbes = {
    {{0.25, 0.25, 0.25}, 0}, {{0.75, 0.75, 0.75}, 1}, {{1.25, 1.25, 1.25}, 0}, {{0.6, 0.9, 0.7}, 1}};
// The point (0.25, 0.9, 0.9) is within B's range in y and z but not in x, so the difference must
// keep it.
const std::vector<std::pair<Vec3, int>> differenceProbes = {
    {{0.25, 0.25, 0.25}, 1}, {{0.75, 0.75, 0.75}, 0}, {{1.25, 1.25, 1.25}, 0}, {{0.25, 0.9, 0.9}, 1}};

TEST_F(HighLevelBooleansTest, OutcomesFromIntersectionAndContainment)
{
  const std::array<double, 6> large{0, 0, 0, 4, 4, 4}, small{1, 1, 1, 2, 2, 2};
  // In the nested union and intersection rows the status tells which operand contains the other: 1
  // when B is inside A, 2 when A is inside B. Subtracting an inner B is absent because it yields a
  // part, not a shell.
  const std::vector<Case> cases = {
      {"disjoint union", Nu_bool_union, {0, 0, 0}, 1, {3, 0, 0}, 1, -7, {}, {}},
      {"disjoint intersection", Nu_bool_intersection, {0, 0, 0}, 1, {3, 0, 0}, 1, -7, {}, {}},
      {"disjoint difference", Nu_bool_difference, {0, 0, 0}, 1, {3, 0, 0}, 1, -8, {}, {}},
      {"union, B inside A", Nu_bool_union, {0, 0, 0}, 4, {1, 1, 1}, 1, 1, large, {}},
      {"intersection, B inside A", Nu_bool_intersection, {0, 0, 0}, 4, {1, 1, 1}, 1, 1, small, {}},
      {"union, A inside B", Nu_bool_union, {1, 1, 1}, 1, {0, 0, 0}, 4, 2, large, {}},
      {"intersection, A inside B", Nu_bool_intersection, {1, 1, 1}, 1, {0, 0, 0}, 4, 2, small, {}},
      {"difference, A inside B", Nu_bool_difference, {1, 1, 1}, 1, {0, 0, 0}, 4, -7, {}, {}},
      {"overlapping union", Nu_bool_union, {0, 0, 0}, 1, {0.5, 0.5, 0.5}, 1, 0, {}, unionProbes},
      {"overlapping intersection", Nu_bool_intersection, {0, 0, 0}, 1, {0.5, 0.5, 0.5}, 1, 0, {}, intersectionProbes},
      {"overlapping difference", Nu_bool_difference, {0, 0, 0}, 1, {0.5, 0.5, 0.5}, 1, 0, {}, differenceProbes},
  };
  for (const Case& c : cases) {
    nu_ob* A = box(c.oA, c.sA);
    nu_ob* B = box(c.oB, c.sB);
    const std::array<double, 6> boxA = corners(A), boxB = corners(B);
    nu_ob* result = A;  // a stale value the call must clear
    EXPECT_EQ(c.fn(A, B, &result), c.status) << c.what;
    if (c.status < 0) {
      EXPECT_EQ(result, nullptr) << c.what;
    } else {
      ASSERT_NE(result, nullptr) << c.what;
      EXPECT_EQ(result->id, NU_SHELL_ID) << c.what;
      // The result must be a separate object, because all three are dropped below and a shared one
      // would be released twice.
      EXPECT_NE(result, A);
      EXPECT_NE(result, B);
      if (c.status > 0) expectCorners(result, c.box, c.what);
      for (const auto& [P, inside] : c.probes)
        EXPECT_EQ(nu_q_pt_in_sh(P.data(), reinterpret_cast<nu_shell*>(result), 1e-6), inside)
            << c.what << " at " << P[0] << " " << P[1] << " " << P[2];
    }
    // The inputs are untouched.
    EXPECT_EQ(corners(A), boxA) << c.what;
    // Exact equality is intended: an untouched operand gives the same six numbers as before the
    // call.
    EXPECT_EQ(corners(B), boxB) << c.what;
    nurbs_test::drop(result);
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
}

TEST_F(HighLevelBooleansTest, DifferenceWithAnInnerBoxIsAPartWithACavity)
{
  nu_ob* A = box({0, 0, 0}, 4);
  nu_ob* B = box({1, 1, 1}, 1);
  nu_ob* result = nullptr;
  ASSERT_EQ(Nu_bool_difference(A, B, &result), 1);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->id, NU_PART_ID);
  nu_part* part = reinterpret_cast<nu_part*>(result);
  nu_shell* outer = part->oshell;
  ASSERT_NE(outer, nullptr);
  nu_shell* inner = outer->next;
  // Distinct shells whose next and prev lead to each other form a ring of exactly two: the outside
  // and one cavity.
  ASSERT_NE(inner, outer);
  EXPECT_EQ(inner->next, outer);
  EXPECT_EQ(outer->prev, inner);
  EXPECT_EQ(inner->prev, outer);
  EXPECT_EQ(outer->outer, 1);
  EXPECT_EQ(inner->outer, -1);
  EXPECT_EQ(outer->owner, part);
  EXPECT_EQ(inner->owner, part);
  expectCorners(O(outer), {0, 0, 0, 4, 4, 4}, "outer shell");
  expectCorners(O(inner), {1, 1, 1, 2, 2, 2}, "cavity");
  // The cavity's faces are flipped against B's own, the outer ones are A's.
  const nu_shell* givenB = reinterpret_cast<nu_shell*>(B);
  const nu_shell* givenA = reinterpret_cast<nu_shell*>(A);
  auto flips = [](const nu_shell* sh) {
    std::vector<int> f;
    for (nu_face* face : nu_ring::members(sh->face)) f.push_back(face->flipnorm);
    return f;
  };
  // The flags are compared in ring order, so the check also requires the cavity to keep B's face
  // order. A face of B with flag 0 must appear as 1.
  std::vector<int> toggled = flips(givenB);
  for (int& f : toggled) f = !f;
  EXPECT_EQ(flips(inner), toggled);
  EXPECT_EQ(flips(outer), flips(givenA));
  nurbs_test::drop(result);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

TEST_F(HighLevelBooleansTest, RefusalsComeBeforeAnyWork)
{
  nu_ob* A = box({0, 0, 0}, 1);
  nu_ob* twin = box({0, 0, 0}, 1);
  nu_ob* line = nurbs_test::line3({0, 0, 0}, {1, 0, 0});
  for (BooleanFn fn : {Nu_bool_union, Nu_bool_intersection, Nu_bool_difference}) {
    nu_ob* result = A;
    // Passing A twice would also earn -3, so getting -1 shows that the missing result pointer is
    // tested first.
    EXPECT_EQ(fn(A, A, nullptr), -1);
    EXPECT_EQ(fn(nullptr, A, &result), -2);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(fn(A, nullptr, &result), -2);
    EXPECT_EQ(fn(A, A, &result), -3);
    // The twin is another object with the same geometry, so comparing pointers alone would not
    // catch it.
    EXPECT_EQ(fn(A, twin, &result), -3) << "an equal copy";
    EXPECT_EQ(fn(line, A, &result), -4);
    EXPECT_EQ(fn(A, line, &result), -5);
    EXPECT_EQ(result, nullptr);
  }
  nurbs_test::drop(line);
  nurbs_test::drop(twin);
  nurbs_test::drop(A);
}

TEST_F(HighLevelBooleansTest, ResultFailingItsCheckIsDeleted)
{
  nu_ob* A = box({0, 0, 0}, 4);
  nu_ob* B = box({1, 1, 1}, 1);
  nu_ob* result = nullptr;
  {
    // These operands give status 1 in the cavity test, so -99 comes from the forced failure. The
    // inner scope ends that before the operands are dropped.
    nurbs_test::FailingCheck failing(NU_PART_ID);
    EXPECT_EQ(Nu_bool_difference(A, B, &result), -99);
  }
  EXPECT_EQ(result, nullptr);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

}  // namespace
