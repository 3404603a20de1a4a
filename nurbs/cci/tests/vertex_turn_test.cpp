/*
 * Checks how nu_turn_at_V classifies the turn from an incoming to an outgoing curve at their
 * common vertex. The first test uses straight pieces, where the tangents decide or leave a cusp
 * open; the second adds an arc whose bending settles the cusp. Each case builds its two curves,
 * asks for the turn and deletes both.
 */
#include "nurbs/cci/vertex_turn.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/lines.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using VertexTurnTest = nurbs_test::KernelTest;
using P3 = std::array<double, 3>;

// The piece runs over parameters 0 to 1 from a to b, so the vertex is at 1 on an incoming piece.
nu_ob* segment(const P3& a, const P3& b, int dim) { return O(nu_crv_line_t2pt(0, 1, a.data(), b.data(), dim)); }

TEST_F(VertexTurnTest, TurnsOfStraightPiecesAtTheirCommonVertex)
{
  struct Case {
    const char* name;
    int dim;
    P3 from, at, to;
    int rev_out;
    int turn;
    unsigned code;
  } cases[] = {
      {"straight on", 2, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0, 0, 0},
      {"left", 2, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 0, 1, 0},
      {"right", 2, {0, 0, 0}, {1, 0, 0}, {1, -1, 0}, 0, -1, 0},
      {"straight lines back: an undecided cusp", 2, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0, 2, 0},
      {"left in space", 3, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 0, 1, 0},
      // The outgoing piece is read against its own parameter.
      {"left when the outgoing piece runs backwards", 2, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 1, 1, 0},
      {"incoming tangent not square to the axis", 3, {0, 0, -1}, {1, 0, 0}, {1, 1, 0}, 0, 99, 3},
  };
  for (const Case& c : cases) {
    nu_ob* in = segment(c.from, c.at, c.dim);
    // A reversed outgoing piece is built from its far end to the vertex, so the vertex sits at its
    // parameter 1 instead of 0.
    nu_ob* out = c.rev_out ? segment(c.to, c.at, c.dim) : segment(c.at, c.to, c.dim);
    const double t_out = c.rev_out ? 1.0 : 0.0;
    double Tin[3] = {}, Tout[3] = {};
    // 77 is no expected code, so a match proves that the call stored one.
    unsigned code = 77;
    EXPECT_EQ(nu_turn_at_V(nullptr, 0, 1.0, in, c.rev_out, t_out, out, Tin, Tout, &code), c.turn) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    if (c.turn != 99) {
      EXPECT_NEAR(Tin[0], 1.0, 1e-12) << c.name;
    }
    nu_delete(&in);
    nu_delete(&out);
  }
}

// A straight piece running +x into (1, 0) and an arc leaving it along -x:
// the tangents are antiparallel and the arc's curvature tells which way the
// boundary doubles back.
TEST_F(VertexTurnTest, AnAntiparallelCuspIsDecidedBySignedCurvature)
{
  struct Case {
    const char* name;
    double side;  // the arc bends towards +y (1) or -y (-1)
    int turn;
  } cases[] = {{"doubling back to the left", 1, 1}, {"doubling back to the right", -1, -1}};
  for (const Case& c : cases) {
    // V, M and E lie on the circle of radius 0.5 about (1, 0.5 * side). The arc leaves V towards
    // -x, then bends to the chosen side.
    const P3 A{0, 0, 0}, V{1, 0, 0}, M{0.5, 0.5 * c.side, 0}, E{1, c.side, 0};
    nu_ob* in = segment(A, V, 2);
    int status = 0;
    nu_ob* out = O(nu_crv_carc_3pt(V.data(), M.data(), E.data(), 2, &status));
    ASSERT_NE(out, nullptr) << c.name;
    double d[2] = {};
    ASSERT_EQ(nu_domain(out, d), 0);
    unsigned code = 77;
    // The tangents are not wanted here, and null is passed for both.
    EXPECT_EQ(nu_turn_at_V(nullptr, 0, 1.0, in, 0, d[0], out, nullptr, nullptr, &code), c.turn) << c.name;
    EXPECT_EQ(code, 0u) << c.name;
    nu_delete(&in);
    nu_delete(&out);
  }
}

}  // namespace
