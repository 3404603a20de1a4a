/*
 * Checks the calls that decide, where a tedge of face A meets face B, which directions an
 * intersection takes and how each runs relative to the tedge. The table-driven tests build a
 * Meeting for each row, hand its tedge and point record to nu_e_wrt_f or a tangent variant, and
 * compare the ends that come back as triples. The classes before and after the point drive the
 * decision, while normals or contact directions supply the geometry. Failure checks read a shared
 * error log, so it is cleared before the call under test. The remaining tests try the direction,
 * parameter and vertex helpers on small vectors and lines.
 */
#include "nurbs/brep/edge_face_directions.h"

#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using nurbs_test::dropObject;
using P3 = std::array<double, 3>;

using EdgeFaceDirectionsTest = nurbs_test::KernelTest;

nu_face* square() { return nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}}); }

// Triples are ordered sign, with_te, on_code, and the rows of the tables below rely on that order.
bool same(const nu_ffx_end& e, const std::array<int, 3>& x)
{
  return e.sign == x[0] && e.with_te == x[1] && e.on_code == x[2];
}

// Face A's tedge along the x axis (z = 0, normal +z, (0, 0, 0) -> (4, 0,
// 0)) meeting face B at t (inside its edge by default): one point record whose
// first face record gives the classes of the pieces before and after it.
struct Meeting {
  nu_face* A = square();
  nu_face* B = square();
  // Borrowed from A, so A has to be declared first and te is not released separately.
  nu_tedge* te = A->ob->te0;
  nu_tefxdp* p;
  Meeting(int before, int after, double t = 0.5)
  {
    nu_tefxd* hit = nu_bld_tefxd(nullptr, B, nullptr, 0, 0, before, after, nullptr, 1e11);
    // The edge is 4 long over t from 0 to 1, so the default t = 0.5 puts the point at (2, 0, 0).
    const double P[3] = {4 * t, 0, 0};
    p = nu_bld_tefxdp(nullptr, 0, P, nullptr, t, t, 1e11, nullptr, hit);
  }
  ~Meeting()
  {
    // The point record goes first, because the face record in it was built with a pointer to B.
    nu_db_tefxdp(&p);
    dropObject(A);
    dropObject(B);
  }
  // A copy would release the same record and faces a second time.
  Meeting(const Meeting&) = delete;
  Meeting& operator=(const Meeting&) = delete;
};

TEST_F(EdgeFaceDirectionsTest, TransversalDecisionsInsideAnEdge)
{
  struct Case {
    const char* name;
    int before, after;
    // With nA = (0, 0, 1), an nB of (1, 0, 0) gives d = (0, -1, 0), square to the tedge; (0, 1, 0)
    // gives d = (1, 0, 0) along it and (0, -1, 0) gives d = (-1, 0, 0) against it. The choice of
    // nB thus sets the sign of T . d.
    P3 nB;  // d = unit(nB x nA)
    std::array<int, 3> plus, minus;
  } cases[] = {
      {"back to front: only E+", -1, 1, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}},
      {"front to back: only E-", 1, -1, {1, 0, 0}, {0, 0, 0}, {1, 1, 0}},
      {"touching from behind, T_in . d > 0: both without the tedge", -1, -1, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}},
      {"touching from behind, T_in . d < 0: nothing", -1, -1, {0, -1, 0}, {0, 0, 0}, {0, 0, 0}},
      {"touching from the front, T_in . d < 0: both with the tedge", 2, 2, {0, -1, 0}, {1, 1, 0}, {1, 1, 0}},
      {"touching from the front, T_in . d > 0: nothing", 1, 1, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}},
      {"front onto B, T_out . d < 0: E-", 1, 3, {0, -1, 0}, {0, 0, 0}, {1, 1, 0}},
      {"from on B to the front, T_in . d < 0: E+", 3, 1, {0, -1, 0}, {1, 1, 0}, {0, 0, 0}},
      // The tedge has no face across it: the between test holds at once.
      {"from on B to the front, T_in . d > 0, open edge: E+ accepted", 3, 1, {0, 1, 0}, {1, 1, 1}, {0, 0, 0}},
      {"undetermined pieces count as on B", 0, 1, {0, -1, 0}, {1, 1, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Meeting m(c.before, c.after);
    const double nA[3] = {0, 0, 1};
    // No expected triple holds a 9, so an end the call leaves unwritten fails the comparison.
    nu_ffx_end plus{9, 9, 9}, minus{9, 9, 9};
    int status = 0;
    // The tedge and its record are passed twice: the point lies inside one edge, so the incoming
    // and outgoing sides come from the same crossing.
    EXPECT_EQ(nu_e_wrt_f(0, m.te, m.p, m.te, m.p, nA, c.nB.data(), &plus, &minus, &status), 0) << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_TRUE(same(plus, c.plus)) << c.name << ": E+ " << plus.sign << plus.with_te;
    EXPECT_TRUE(same(minus, c.minus)) << c.name << ": E- " << minus.sign << minus.with_te;
  }
}

// Tangent contact along D = +x inside the edge of face A's tedge (+x).
TEST_F(EdgeFaceDirectionsTest, TangentDecisionsWithOneContactDirection)
{
  struct Case {
    const char* name;
    // Opposite signs of s_a and s_b stand for B crossing at the contact, as in -2 and 2; equal
    // signs, as in 2 and 2, for B touching.
    int before, after, s_a, s_b;
    std::array<int, 3> plus, minus;
  } cases[] = {
      {"B crosses upwards, tedge from back to front", -1, 1, -2, 2, {1, 1, 0}, {0, 0, 0}},
      {"B crosses downwards, tedge from front to back", 1, -1, 2, -2, {0, 0, 0}, {-1, 1, 0}},
      {"B crosses against D, tedge touching from the front", 1, 1, 2, -2, {-1, 1, 0}, {-1, 1, 0}},
      {"B crosses along D, tedge touching from the front", 1, 1, -2, 2, {0, 0, 0}, {0, 0, 0}},
      {"B touches, tedge crossing", -1, 1, 2, 2, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Meeting m(c.before, c.after);
    // Equal normals make nB x nA zero, so the direction cannot come from them and D has to supply
    // it.
    const double nA[3] = {0, 0, 1}, nB[3] = {0, 0, 1}, D[3] = {1, 0, 0};
    nu_ffx_end plus{9, 9, 9}, minus{9, 9, 9};
    int status = 0;
    nu_e_wrt_f_tan1(0, m.te, m.p, m.te, m.p, D, c.s_a, c.s_b, nA, nB, nullptr, nullptr, &plus, &minus, &status);
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_TRUE(same(plus, c.plus)) << c.name << ": E+ " << plus.sign << plus.with_te;
    EXPECT_TRUE(same(minus, c.minus)) << c.name << ": E- " << minus.sign << minus.with_te;
  }
}

// Two branches D1 = +y and D2 = +x cross at a tangent point of the tedge
// (+x): the branches' senses and ends, with undetermined classes taken
// from the other side inside the edge and as "on the face" at its end.
TEST_F(EdgeFaceDirectionsTest, TangentDecisionsWithTwoBranches)
{
  struct Case {
    const char* name;
    int before, after;
    // The last two rows share the classes 0 and -1 and differ only in t. Moving from 0.5 to 0
    // shifts the signs -1 and 1 from the a slots to the b slots.
    double t;
    std::array<std::array<int, 3>, 4> r;  // R1a, R1b, R2a, R2b
  } cases[] = {
      {"front to back inside the edge", 1, -1, 0.5, {{{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {1, 0, 0}}}},
      {"undetermined before, back after, inside: back on both sides", 0, -1, 0.5,
       {{{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}}}},
      {"undetermined before, back after, at the start: on the face", 0, -1, 0.0,
       {{{0, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}}},
  };
  for (const Case& c : cases) {
    Meeting m(c.before, c.after, c.t);
    const double nA[3] = {0, 0, 1}, nB[3] = {0, 0, 1}, D1[3] = {0, 1, 0}, D2[3] = {1, 0, 0};
    nu_ffx_end R1[2], R2[2];
    R1[0] = R1[1] = R2[0] = R2[1] = {9, 9, 9};
    int status = 0;
    nu_e_wrt_f_tan2(0, m.te, m.p, m.te, m.p, D1, D2, nA, nB, nullptr, nullptr, R1, R2, &status);
    EXPECT_EQ(status, 0) << c.name;
    // Flattened in the slot order of the expected rows.
    const nu_ffx_end got[4] = {R1[0], R1[1], R2[0], R2[1]};
    for (int k = 0; k < 4; ++k)
      EXPECT_TRUE(same(got[k], c.r[k])) << c.name << " slot " << k << ": " << got[k].sign << got[k].with_te
                                        << got[k].on_code;
  }
}

TEST_F(EdgeFaceDirectionsTest, TransversalFailures)
{
  struct Case {
    const char* name;
    int before, after;
    P3 nB;
    // Subcode expected in the log: 1 where the normals give no direction, 10 where a class is out
    // of range. The bad class stands before the point in one row and after it in the other, so
    // both inputs are covered.
    int step;
  } cases[] = {
      {"parallel normals", -1, 1, {0, 0, 1}, 1},
      {"a null normal", -1, 1, {0, 0, 0}, 1},
      {"class 5", 5, 1, {1, 0, 0}, 10},
      {"class -3", -1, -3, {1, 0, 0}, 10},
  };
  for (const Case& c : cases) {
    nurbs_test::errors().clear();
    Meeting m(c.before, c.after);
    const double nA[3] = {0, 0, 1};
    nu_ffx_end plus{}, minus{};
    int status = 0;
    EXPECT_EQ(nu_e_wrt_f(0, m.te, m.p, m.te, m.p, nA, c.nB.data(), &plus, &minus, &status), 1) << c.name;
    // back() needs a non-empty log, hence the assertion that stops the test; m is still released
    // on that early return.
    ASSERT_FALSE(nurbs_test::errors().empty()) << c.name;
    EXPECT_EQ(nurbs_test::errors().back().routine, 6866) << c.name;
    EXPECT_EQ(nurbs_test::errors().back().subcode, c.step) << c.name;
  }
}

TEST_F(EdgeFaceDirectionsTest, DirectionPredicates)
{
  double dir[3] = {7, 7, 7};
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, mx[3] = {-2, 0, 0}, zero[3] = {0, 0, 0};
  // The result is 0 for a usable cross product, here (0, 0, 1), 1 for parallel vectors, -1 for
  // opposite ones whatever their lengths, and 2 when a vector is null.
  EXPECT_EQ(nu_set_dir_ffx(x, y, dir), 0);
  EXPECT_NEAR(dir[2], 1, 1e-15);
  EXPECT_EQ(nu_set_dir_ffx(x, x, dir), 1);
  EXPECT_EQ(dir[0], 0);
  EXPECT_EQ(nu_set_dir_ffx(x, mx, dir), -1);
  EXPECT_EQ(nu_set_dir_ffx(zero, y, dir), 2);

  // Parameter directions: an oblique frame, a degenerate one, none.
  const double Su[3] = {2, 0, 0}, Sv[3] = {1, 1, 0}, D[3] = {1, 1, 0};
  double duv[2] = {};
  // Starts non-zero so that the check for 0 shows the call resets it.
  int status = 5;
  EXPECT_EQ(nu_set_pdir_ffx(0, D, Su, Sv, duv, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(duv[0], 0, 1e-15);  // D is Sv itself
  EXPECT_NEAR(duv[1], 1, 1e-15);
  // A first argument of 1 reverses the direction, turning (0, 1) into (0, -1).
  EXPECT_EQ(nu_set_pdir_ffx(1, D, Su, Sv, duv, &status), 0);
  EXPECT_NEAR(duv[1], -1, 1e-15);
  const double Sv2[3] = {4, 0, 0};
  // Su and Sv2 are parallel, so the pair cannot be solved as a frame and u alone carries the
  // answer: (-2, 0, 0) is -1 times Su.
  EXPECT_EQ(nu_set_pdir_ffx(0, mx, Su, Sv2, duv, &status), 0);
  EXPECT_EQ(duv[0], -1);
  EXPECT_EQ(duv[1], 0);
  EXPECT_EQ(nu_set_pdir_ffx(0, D, zero, zero, duv, &status), 2);
  const double N[3] = {0, 0, 1};
  // N is square to both derivatives and has no part in their plane, which is reported as 1, apart
  // from the 2 for null derivatives.
  EXPECT_EQ(nu_set_pdir_ffx(0, N, Su, Sv, duv, &status), 1);

  // Vertices of an edge: a very short edge answers the start first.
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  nu_ob* line = O(nu_crv_line_t2pt(0, 1, a, b, 3));
  nu_ob* tiny = O(nu_crv_line_t2pt(0, 1.5 * NU_tol_knot, a, b, 3));
  EXPECT_EQ(nu_at_V_edge(0.5, nullptr), 2);
  EXPECT_EQ(nu_at_V_edge(0, line), -1);
  EXPECT_EQ(nu_at_V_edge(1 - 0.5 * NU_tol_knot, line), 1);
  EXPECT_EQ(nu_at_V_edge(0.5, line), 0);
  // The parameter is 0.8 tolerances from the start and 0.7 from the end; the start wins although
  // the end is nearer.
  EXPECT_EQ(nu_at_V_edge(0.8 * NU_tol_knot, tiny), -1);  // within the tolerance of both ends
  nu_delete(&line);
  nu_delete(&tiny);
}

TEST_F(EdgeFaceDirectionsTest, SenseAlongATedge)
{
  nu_face* A = square();
  nu_tedge* te = A->ob->te0;  // along +x
  const double x[3] = {1, 0, 0}, mx[3] = {-1, 0, 0};
  int status = 0;
  EXPECT_EQ(nu_e_on_e_dir(x, 0.5, te, &status), 1);
  EXPECT_EQ(nu_e_on_e_dir(mx, 0.5, te, &status), -1);
  A->flipnorm = 1;  // the face now runs its tedges backwards
  EXPECT_EQ(nu_e_on_e_dir(x, 0.5, te, &status), -1);
  EXPECT_EQ(status, 0);
  // The flip is still set, yet parameter 1.0 answers 1 as the end does on a plain edge, so the
  // vertex test goes by parameter and not by the face's running direction.
  EXPECT_EQ(nu_at_V_tedge(1.0, te), 1);
  {
    nurbs_test::errors().clear();
    // Without a tedge the answer is 0, distinct from both senses, and an error is logged.
    EXPECT_EQ(nu_e_on_e_dir(x, 0.5, nullptr, &status), 0);
    ASSERT_FALSE(nurbs_test::errors().empty());
    EXPECT_EQ(nurbs_test::errors().back().routine, 6858);
  }
  dropObject(A);
}

}  // namespace
