/*
 * Runs point-in-shell, shell-in-shell and outer-flag queries on axis-aligned boxes, where each
 * answer can be worked out by hand. The queries intersect a segment with the shell's faces through
 * a routine that a global hook can replace, so the tests set that hook before they call. Loops
 * with a sweep variable repeat one table with the hook empty and then filled. Each case builds its
 * own shells and drops them, because the tests write to the outer flag.
 */
#include "nurbs/brep/shell_containment.h"

#include "nurbs/brep/tests/containment_fixtures.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nurbs_test::boxShell;
using nurbs_test::dropObject;
using nurbs_test::planarQuadCrossings;
using nurbs_test::Vec3;

// Reports failure through its nonzero result and leaves the crossing list untouched.
int failingCrossings(nu_tedge*, nu_face*, double, std::vector<nu_seg_cross>*) { return 1; }

// Every test runs once with the tedge/face intersection and, where it sets
// one, with the closed-form stand-in: both must answer alike. The hook is
// taken out again at the end.
class ShellContainmentTest : public nurbs_test::KernelTest {
protected:
  void TearDown() override
  {
    nu_seg_face_x_set(nullptr);
    KernelTest::TearDown();
  }
};

struct PointCase {
  const char* name;
  Vec3 P;
  double tol;
  // The sign chooses which side counts as inside: 1 for the space within the box, -1 for the space
  // around it.
  int outer;
  // 1 means inside, 0 outside and -1 on the boundary.
  int expected;
};

TEST_F(ShellContainmentTest, PointInABoxShell)
{
  // A point 0.5e-6 off a face still counts as on it. A point at x = 1.0005 with tol 1e-3 is nearer
  // to the face than tol, yet must come out as plainly outside, or inside for a void.
  const PointCase cases[] = {
      {"centre", {0.5, 0.5, 0.5}, 1e-6, 1, 1},
      {"off centre", {0.2, 0.7, 0.9}, 1e-6, 1, 1},
      {"near a corner inside", {0.01, 0.99, 0.02}, 1e-6, 1, 1},
      {"on a face", {0.5, 0.5, 0}, 1e-6, 1, -1},
      {"on a face within the distance tolerance", {0.3, 1 + 0.5e-6, 0.6}, 1e-6, 1, -1},
      {"on an edge", {1, 0.5, 1}, 1e-6, 1, -1},
      {"outside the box", {2, 0.5, 0.5}, 1e-6, 1, 0},
      {"just outside, within the widened box", {1.0005, 0.5, 0.5}, 1e-3, 1, 0},
      {"centre of a void", {0.5, 0.5, 0.5}, 1e-6, -1, 0},
      {"just outside a void", {1.0005, 0.5, 0.5}, 1e-3, -1, 1},
  };
  for (int sweep = 0; sweep < 2; ++sweep) {
    nu_seg_face_x_set(sweep ? planarQuadCrossings : nullptr);
    for (const PointCase& c : cases) {
      nu_shell* shell = boxShell({0, 0, 0}, 1);
      shell->outer = c.outer;
      EXPECT_EQ(nu_q_pt_in_sh(c.P.data(), shell, c.tol), c.expected)
          << c.name << (sweep ? " with the stand-in" : " with the tedge/face intersection");
      dropObject(shell);
    }
  }
}

TEST_F(ShellContainmentTest, PointInAnOpenOrMissingShell)
{
  nu_seg_face_x_set(planarQuadCrossings);
  nu_shell* open = nurbs_test::twoFaceShell();
  const double P[3] = {0.5, 0.5, 0};
  // An open shell encloses nothing, so it gives the same 0 as a missing shell or a missing point.
  EXPECT_EQ(nu_q_pt_in_sh(P, open, 1e-6), 0);
  EXPECT_EQ(nu_q_pt_in_sh(P, nullptr, 1e-6), 0);
  EXPECT_EQ(nu_q_pt_in_sh(nullptr, open, 1e-6), 0);
  dropObject(open);
}

TEST_F(ShellContainmentTest, FailingIntersectionLeavesThePointUndecided)
{
  // Faces whose intersection fails count as not crossed: the segment meets
  // nothing and the point is not found inside.
  nu_seg_face_x_set(failingCrossings);
  nu_shell* shell = boxShell({0, 0, 0}, 1);
  const double P[3] = {0.5, 0.5, 0.5};
  EXPECT_EQ(nu_q_pt_in_sh(P, shell, 1e-6), 0);
  dropObject(shell);
}

TEST_F(ShellContainmentTest, OuterFlagOfACube)
{
  struct {
    const char* name;
    int flip;
    int before;
    int expected;
  } cases[] = {
      {"outward normals", 0, 0, 1},
      {"inward normals", 1, 0, -1},
      {"a flag already set is kept", 0, -1, -1},
      {"a nested flag is kept", 1, 2, 2},
  };
  for (int sweep = 0; sweep < 2; ++sweep) {
    nu_seg_face_x_set(sweep ? planarQuadCrossings : nullptr);
    for (const auto& c : cases) {
      nu_shell* shell = boxShell({0, 0, 0}, 2, c.flip);
      shell->outer = c.before;
      nu_sh_set_outer(shell);
      EXPECT_EQ(shell->outer, c.expected) << c.name << (sweep ? " with the stand-in" : " with the intersection");
      dropObject(shell);
    }
  }
  // For an open shell the flag set beforehand is not kept: 1 must drop to 0.
  nu_seg_face_x_set(planarQuadCrossings);
  nu_shell* open = nurbs_test::twoFaceShell();
  open->outer = 1;
  nu_sh_set_outer(open);
  EXPECT_EQ(open->outer, 0);
  dropObject(open);
  nu_sh_set_outer(nullptr);
}

TEST_F(ShellContainmentTest, ShellInShell)
{
  struct {
    const char* name;
    Vec3 loA;
    double sA;
    Vec3 loB;
    double sB;
    // Expected in both sweeps: 2 when the first shell lies in the second, 1 for the reverse, 0 for
    // neither. Cube [1, 2]^3 against [0, 4]^3 gives 2, and swapping the arguments gives 1.
    int withSweep;
  } cases[] = {
      {"small inside large", {1, 1, 1}, 1, {0, 0, 0}, 4, 2},
      {"large around small", {0, 0, 0}, 4, {1, 1, 1}, 1, 1},
      {"boxes apart", {0, 0, 0}, 1, {3, 0, 0}, 1, 0},
      {"overlapping, neither sample inside the other", {0, 0, 0}, 2, {1, -1, 1}, 2, 0},
  };
  for (int sweep = 0; sweep < 2; ++sweep) {
    nu_seg_face_x_set(sweep ? planarQuadCrossings : nullptr);
    for (const auto& c : cases) {
      nu_shell* a = boxShell(c.loA, c.sA);
      nu_shell* b = boxShell(c.loB, c.sB);
      a->outer = b->outer = 1;
      EXPECT_EQ(nu_q_sh_in_sh(a, b, 1e-6), c.withSweep) << c.name << (sweep ? " with the stand-in" : " with the intersection");
      dropObject(a);
      dropObject(b);
    }
  }
  EXPECT_EQ(nu_q_sh_in_sh(nullptr, nullptr, 1e-6), 0);
}

}  // namespace
