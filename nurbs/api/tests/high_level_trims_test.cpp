/*
 * Cuts curves at a parameter or at the point closest to a given one, takes the piece between two
 * places, and keeps what lies inside a face. Results are checked through their domains and by
 * evaluating their ends, and refusals by their negative codes. A cut gives a list of two pieces,
 * while the piece between two places is a single curve. Several checks rely on pieces keeping the
 * parameters of the curve they came from.
 */
#include "nurbs/api/high_level_trims.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/brep_records.h"
#include "testing/brep_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nurbs_test::at;
using nurbs_test::distance;
using nurbs_test::domainOf;
using nurbs_test::drop;
using nurbs_test::line3;
using nurbs_test::membersOf;
using nurbs_test::Point3;
using HighLevelTrimsTest = nurbs_test::HighLevelTest;

TEST_F(HighLevelTrimsTest, CutAtAParameter)
{
  nu_ob* line = line3({0, 0, 0}, {1, 0, 0});
  struct Case {
    double t;
    int code;
  };
  // A parameter within a hair of an end is told apart from one well outside: -1e-11 gives -7 for
  // the start and 1 + 1e-11 gives -8 for the end, while -0.1 and 1.1 both give -6.
  for (const Case& c : std::vector<Case>{{0.4, 0}, {1 + 1e-11, -8}, {1.1, -6}, {-1e-11, -7}, {-0.1, -6}}) {
    SCOPED_TRACE(c.t);
    nu_ob* out = nullptr;
    ASSERT_EQ(Nu_trim_crv_pt(line, nullptr, &c.t, &out), c.code);
    if (c.code != 0) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_EQ(out->id, NU_LIST_ID);
    const auto parts = membersOf(out);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NEAR(domainOf(parts[0])[0], 0, 1e-12);
    EXPECT_NEAR(domainOf(parts[0])[1], c.t, 1e-12);
    EXPECT_NEAR(domainOf(parts[1])[0], c.t, 1e-12);
    EXPECT_NEAR(domainOf(parts[1])[1], 1, 1e-12);
    // Both pieces can be evaluated at the same t because neither is reparametrized: 0.4 ends the
    // first and starts the second.
    EXPECT_LT(distance(at(parts[0], c.t), at(parts[1], c.t)), 1e-12);
    drop(out);
  }
  drop(line);
}

TEST_F(HighLevelTrimsTest, CutAtTheClosestPoint)
{
  // The line is 2 long but runs over 0..1, so the foot of P at x = 0.5 lies at parameter 0.25.
  nu_ob* line = line3({0, 0, 0}, {2, 0, 0});
  const double P[3] = {0.5, 0.7, 0};
  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_trim_crv_pt(line, P, nullptr, &out), 0);
  const auto parts = membersOf(out);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_NEAR(domainOf(parts[0])[1], 0.25, 1e-9);
  drop(out);
  EXPECT_EQ(Nu_trim_crv_pt(line, nullptr, nullptr, &out), -2);
  // An object that is not a curve, here a bare tedge, is refused with -3.
  nu_ob* tedge = nu_create(NU_TEDGE_ID);
  EXPECT_EQ(Nu_trim_crv_pt(tedge, P, nullptr, &out), -3);
  EXPECT_EQ(out, nullptr);
  drop(tedge);
  drop(line);
}

TEST_F(HighLevelTrimsTest, PieceBetweenTwoParameters)
{
  nu_ob* line = line3({0, 0, 0}, {1, 0, 0});
  // The unit square on [0, 4], closed at the origin.
  nu_ob* square = O(nurbs_test::polylineCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 3, true));
  struct Case {
    const char* name;
    nu_ob* curve;
    double t1, t2;
    double span;  // of the piece's domain
    Point3 start, middle, end;
  };
  // On the open line the two parameters are put in order, so 0.7 and 0.2 give 0.2..0.7. On the
  // closed square their order chooses the way round: 3.5 to 0.5 runs through the origin and spans
  // 0.5 + 0.5 = 1, where sorting them would give the other part, of span 3.
  const std::vector<Case> cases = {
      {"open, given backwards", line, 0.7, 0.2, 0.5, {0.2, 0, 0}, {0.45, 0, 0}, {0.7, 0, 0}},
      {"closed, forwards", square, 0.5, 1.5, 1, {0.5, 0, 0}, {1, 0, 0}, {1, 0.5, 0}},
      {"closed, across the closing point", square, 3.5, 0.5, 1, {0, 0.5, 0}, {0, 0, 0}, {0.5, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_ob* out = nullptr;
    ASSERT_EQ(Nu_trim_crv_2pt(c.curve, nullptr, nullptr, c.t1, c.t2, &out), 0);
    const auto d = domainOf(out);
    EXPECT_NEAR(d[1] - d[0], c.span, 1e-12);
    EXPECT_LT(distance(at(out, d[0]), c.start), 1e-12);
    EXPECT_LT(distance(at(out, 0.5 * (d[0] + d[1])), c.middle), 1e-12);
    EXPECT_LT(distance(at(out, d[1]), c.end), 1e-12);
    drop(out);
  }
  drop(square);
  drop(line);
}

TEST_F(HighLevelTrimsTest, PieceBetweenTwoPoints)
{
  nu_ob* line = line3({0, 0, 0}, {1, 0, 0});
  const double P1[3] = {0.8, 1, 0}, P2[3] = {0.3, -1, 0};
  nu_ob* out = nullptr;
  // With both points given the parameters are ignored; 0.5 twice would otherwise leave no piece.
  // The points project to 0.8 and 0.3 and come out in rising order.
  ASSERT_EQ(Nu_trim_crv_2pt(line, P1, P2, 0.5, 0.5, &out), 0);
  EXPECT_NEAR(domainOf(out)[0], 0.3, 1e-9);
  EXPECT_NEAR(domainOf(out)[1], 0.8, 1e-9);
  drop(out);
  struct Case {
    const char* name;
    const double *P1, *P2;
    double t1, t2;
    int code;
  };
  // One point without the other is an error and does not fall back on the parameters.
  for (const Case& c : std::vector<Case>{{"a point missing", P1, nullptr, 0.5, 0.5, -4},
                                         {"one point twice", P1, P1, 0.5, 0.5, -5},
                                         {"outside", nullptr, nullptr, 0.5, 1 + 1e-9, -6}}) {
    EXPECT_EQ(Nu_trim_crv_2pt(line, c.P1, c.P2, c.t1, c.t2, &out), c.code) << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
  }
  EXPECT_EQ(Nu_trim_crv_2pt(nullptr, P1, P2, 0, 1, &out), -2);
  drop(line);
}

// The square [0, 4]^2 with the hole [1, 2]^2: what of each line is kept.
TEST_F(HighLevelTrimsTest, PiecesInsideAFace)
{
  nu_face* face = nurbs_test::faceWithHole();
  struct Case {
    const char* name;
    Point3 a, b;
    int code;
    std::vector<std::array<Point3, 2>> pieces;
  };
  // At y = 1.5 the line enters the square at x = 0, is interrupted by the hole from 1 to 2 and
  // leaves at x = 4, which gives two pieces. A line lying on the outer edge counts as inside.
  const std::vector<Case> cases = {
      {"across the hole", {-1, 1.5, 0}, {5, 1.5, 0}, 0, {{{{0, 1.5, 0}, {1, 1.5, 0}}}, {{{2, 1.5, 0}, {4, 1.5, 0}}}}},
      {"inside", {0.5, 3, 0}, {3, 3, 0}, 0, {{{{0.5, 3, 0}, {3, 3, 0}}}}},
      {"along the outer edge", {0.5, 0, 0}, {3, 0, 0}, 0, {{{{0.5, 0, 0}, {3, 0, 0}}}}},
      {"outside", {-1, 5, 0}, {5, 5, 0}, -5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_ob* line = line3(c.a, c.b);
    nu_ob* out = nullptr;
    ASSERT_EQ(Nu_trim_crv_face_bnd(line, face, &out), c.code);
    std::vector<nu_ob*> got;
    // The result may be a list or a lone curve, so both are brought to one form. After a refusal
    // nothing may come out, which the size check below covers with its empty list of pieces.
    if (out) got = out->id == NU_LIST_ID ? membersOf(out) : std::vector<nu_ob*>{out};
    ASSERT_EQ(got.size(), c.pieces.size());
    // Pieces are compared by index, so they must come in order along the line, each running the
    // line's way.
    for (std::size_t k = 0; k < got.size(); ++k) {
      const auto d = domainOf(got[k]);
      EXPECT_LT(distance(at(got[k], d[0]), c.pieces[k][0]), 1e-6) << k;
      EXPECT_LT(distance(at(got[k], d[1]), c.pieces[k][1]), 1e-6) << k;
    }
    drop(out);
    drop(line);
  }
  // Starts as a non-null pointer to show that a refused call clears the result. The face itself is
  // untouched by that and is still dropped through its own pointer.
  nu_ob* f = O(face);
  EXPECT_EQ(Nu_trim_crv_face_bnd(nullptr, face, &f), -2);
  EXPECT_EQ(f, nullptr);
  nurbs_test::dropObject(face);
}

}  // namespace
