#include "nurbs/brep/shell_containment.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/tests/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::dropObject;
using nurbs_test::Quad;
using nurbs_test::Vec3;

// The crossings of a straight segment with a planar quadrilateral face of
// the fixtures (a bilinear plane on [0, 1]^2 bounded by its whole domain),
// in closed form: the stand-in for the tedge/face intersection. Sides are
// told apart at 1e-9, whatever the tolerance asked for.
int planarQuadCrossings(nu_tedge* segment, nu_face* face, double, std::vector<nu_seg_cross>* out)
{
  const double tol = 1e-9;
  double d[2] = {}, A[3] = {}, B[3] = {}, O3[3] = {}, X1[3] = {}, Y1[3] = {};
  if (nu_domain(segment->edge, d) != 0) return 1;
  nu_eval1_0(d[0], segment->edge, A);
  nu_eval1_0(d[1], segment->edge, B);
  nu_eval2_0(0, 0, O(face->srf), O3);
  nu_eval2_0(1, 0, O(face->srf), X1);
  nu_eval2_0(0, 1, O(face->srf), Y1);
  double a[3], b[3], n[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = X1[k] - O3[k];
    b[k] = Y1[k] - O3[k];
  }
  n[0] = a[1] * b[2] - a[2] * b[1];
  n[1] = a[2] * b[0] - a[0] * b[2];
  n[2] = a[0] * b[1] - a[1] * b[0];
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const double sense = face->flipnorm ? -1.0 : 1.0;
  double da = 0, db = 0, seg = 0;
  for (int k = 0; k < 3; ++k) {
    da += (A[k] - O3[k]) * n[k] * sense / len;
    db += (B[k] - O3[k]) * n[k] * sense / len;
    seg += (B[k] - A[k]) * (B[k] - A[k]);
  }
  seg = std::sqrt(seg);
  auto side = [tol](double x) { return std::fabs(x) <= tol ? 0 : x > 0 ? 1 : -1; };
  nu_seg_cross c{};
  if (std::fabs(da) <= tol && std::fabs(db) <= tol) {
    c.side_b = c.side_a = 3;  // along the face's plane
    c.t = 0;
    for (int k = 0; k < 3; ++k) c.P[k] = A[k];
  } else {
    if (side(da) * side(db) > 0) return 0;
    c.t = da / (da - db);
    for (int k = 0; k < 3; ++k) c.P[k] = A[k] + c.t * (B[k] - A[k]);
    c.side_b = c.t * seg <= tol ? 0 : side(da);
    c.side_a = (1 - c.t) * seg <= tol ? 0 : side(db);
  }
  double u = 0, v = 0;
  for (int k = 0; k < 3; ++k) {
    u += (c.P[k] - O3[k]) * a[k];
    v += (c.P[k] - O3[k]) * b[k];
  }
  u /= a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
  v /= b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
  if (u < -tol || u > 1 + tol || v < -tol || v > 1 + tol) return 0;
  c.on_edge = u <= tol || u >= 1 - tol || v <= tol || v >= 1 - tol;
  out->push_back(c);
  return 0;
}

int failingCrossings(nu_tedge*, nu_face*, double, std::vector<nu_seg_cross>*) { return 1; }

// The box [lo, lo + size]^3 with outward normals (or all flipped).
nu_shell* boxShell(Vec3 lo, double s, int flip = 0)
{
  auto at = [&](double x, double y, double z) { return Vec3{lo[0] + x * s, lo[1] + y * s, lo[2] + z * s}; };
  nu_shell* shell = nurbs_test::quadShell({{at(0, 0, 0), {0, s, 0}, {s, 0, 0}},
                                           {at(0, 0, 1), {s, 0, 0}, {0, s, 0}},
                                           {at(0, 0, 0), {s, 0, 0}, {0, 0, s}},
                                           {at(0, 1, 0), {0, 0, s}, {s, 0, 0}},
                                           {at(0, 0, 0), {0, 0, s}, {0, s, 0}},
                                           {at(1, 0, 0), {0, s, 0}, {0, 0, s}}},
                                          0);
  for (nu_face* f : nu_ring::members(shell->face)) f->flipnorm = flip;
  return shell;
}

// Every test runs once without the tedge/face intersection and, where it
// sets one, with the stand-in; the hook is taken out again at the end.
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
  int outer;
  int withSweep, withoutSweep;
};

TEST_F(ShellContainmentTest, PointInABoxShell)
{
  const PointCase cases[] = {
      {"centre", {0.5, 0.5, 0.5}, 1e-6, 1, 1, 0},
      {"off centre", {0.2, 0.7, 0.9}, 1e-6, 1, 1, 0},
      {"near a corner inside", {0.01, 0.99, 0.02}, 1e-6, 1, 1, 0},
      {"on a face", {0.5, 0.5, 0}, 1e-6, 1, -1, -1},
      {"on a face within the distance tolerance", {0.3, 1 + 0.5e-6, 0.6}, 1e-6, 1, -1, -1},
      {"on an edge", {1, 0.5, 1}, 1e-6, 1, -1, -1},
      {"outside the box", {2, 0.5, 0.5}, 1e-6, 1, 0, 0},
      {"just outside, within the widened box", {1.0005, 0.5, 0.5}, 1e-3, 1, 0, 0},
      {"centre of a void", {0.5, 0.5, 0.5}, 1e-6, -1, 0, 0},
      {"just outside a void", {1.0005, 0.5, 0.5}, 1e-3, -1, 1, 0},
  };
  for (int sweep = 0; sweep < 2; ++sweep) {
    nu_seg_face_x_set(sweep ? planarQuadCrossings : nullptr);
    for (const PointCase& c : cases) {
      nu_shell* shell = boxShell({0, 0, 0}, 1);
      shell->outer = c.outer;
      EXPECT_EQ(nu_q_pt_in_sh(c.P.data(), shell, c.tol), sweep ? c.withSweep : c.withoutSweep)
          << c.name << (sweep ? " with" : " without") << " the intersection";
      dropObject(shell);
    }
  }
}

TEST_F(ShellContainmentTest, PointInAnOpenOrMissingShell)
{
  nu_seg_face_x_set(planarQuadCrossings);
  nu_shell* open = nurbs_test::twoFaceShell();
  const double P[3] = {0.5, 0.5, 0};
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
    int withSweep, withoutSweep;
  } cases[] = {
      {"outward normals", 0, 0, 1, 0},
      {"inward normals", 1, 0, -1, 0},
      {"a flag already set is kept", 0, -1, -1, -1},
      {"a nested flag is kept", 1, 2, 2, 2},
  };
  for (int sweep = 0; sweep < 2; ++sweep) {
    nu_seg_face_x_set(sweep ? planarQuadCrossings : nullptr);
    for (const auto& c : cases) {
      nu_shell* shell = boxShell({0, 0, 0}, 2, c.flip);
      shell->outer = c.before;
      nu_sh_set_outer(shell);
      EXPECT_EQ(shell->outer, sweep ? c.withSweep : c.withoutSweep) << c.name << (sweep ? " with" : " without");
      dropObject(shell);
    }
  }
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
      EXPECT_EQ(nu_q_sh_in_sh(a, b, 1e-6), sweep ? c.withSweep : 0) << c.name << (sweep ? " with" : " without");
      dropObject(a);
      dropObject(b);
    }
  }
  EXPECT_EQ(nu_q_sh_in_sh(nullptr, nullptr, 1e-6), 0);
}

}  // namespace
