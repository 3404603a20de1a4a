/*
 * Checks how two intersection points are compared: the cosines between their directions and chord,
 * whether both follow a constant-parameter line, and which point of a ring continues a given one.
 * The later tests place points on the line where a floor and a wall plane cross, so the expected
 * directions and distances can be read directly from x.
 */
#include "nurbs/ssi/point_comparisons.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/ssi/tests/data_point_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using PointComparisonsTest = nurbs_test::KernelTest;
using namespace data_point_test;

TEST_F(PointComparisonsTest, CosinesNormaliseAndRejectDegenerateInput)
{
  nu_xssd a{}, b{};
  a.dV[0] = 2, a.dV[1] = 2;  // 45 degrees
  b.dV[0] = 3;
  b.V[0] = 5;
  // Nine is no possible cosine, so it reveals whether an output was written.
  double c0 = 9, c1 = 9, c01 = 9;
  EXPECT_EQ(nu_xssd2_cos(&a, &b, &c0, &c1, &c01), 0);
  EXPECT_NEAR(c0, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(c1, 1, 1e-15);
  EXPECT_NEAR(c01, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(a.dV[0] * a.dV[0] + a.dV[1] * a.dV[1], 1, 1e-15) << "left normalised";
  // The directions are scaled to unit length inside the records themselves, so a caller's dV
  // changes.
  EXPECT_EQ(b.dV[0], 1);

  struct Case {
    double da, db, chord;
    // Codes 1 and 2 name the point whose direction has zero length, and 3 means the two positions
    // coincide.
    int code;
  } cases[] = {{0, 1, 1, 1}, {1, 0, 1, 2}, {1, 1, 0, 3}};
  for (const Case& c : cases) {
    nu_xssd x0{}, x1{};
    x0.dV[2] = c.da, x1.dV[2] = c.db, x1.V[0] = c.chord;
    c0 = c1 = c01 = 9;
    EXPECT_EQ(nu_xssd2_cos(&x0, &x1, &c0, &c1, &c01), c.code);
    EXPECT_EQ(c0, 9) << "unset";
  }
}

TEST_F(PointComparisonsTest, ConstantParameterOrientation)
{
  // The crossing line of the two planes is v = 1 on both.
  nu_surface* A = nurbs_test::buildSurface(floorPlane());
  nu_surface* B = nurbs_test::buildSurface(wallPlane());
  // A code of 2 or -2 marks a constant v line, signed by whether the direction agrees with the
  // step from x0 to x1. Stepping from 1.5 to 0.5 with direction +1 gives -2. Opposite signs on the
  // two surfaces give 0, while a code of 0 on one surface leaves the decision to the other.
  struct Case {
    std::string name;
    double x0, x1;
    double dirA, dirB;  // u components of the parameter directions (v 0)
    double vA;          // v of both points on A
    int codeA, codeB, result;
  } cases[] = {
      {"along the line", 0.5, 1.5, 1, 1, 1, 2, 2, 1},
      {"listed backwards", 1.5, 0.5, 1, 1, 1, -2, -2, -1},
      {"running back", 0.5, 1.5, -1, -1, 1, -2, -2, -1},
      {"directions across the line read -1", 0.5, 1.5, 0, 0, 1, -2, -2, -1},
      {"conflicting", 0.5, 1.5, 1, -1, 1, 2, -2, 0},
      {"off the other surface on A", 0.5, 1.5, 1, -1, 0.5, 0, -2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_xssd* x0 = linePoint(c.x0, 1, 0);
    nu_xssd* x1 = linePoint(c.x1, 2, 0);
    for (nu_xssd* x : {x0, x1}) {
      x->pdA.dpV[0] = c.dirA, x->pdB.dpV[0] = c.dirB;
      // The v component is set just for the zero-u row, turning its direction perpendicular to the
      // line.
      x->pdA.dpV[1] = x->pdB.dpV[1] = c.dirA == 0 ? 1 : 0;
      x->pdA.pV[1] = c.vA;
    }
    int codeA = 9, codeB = 9, status = 0;
    EXPECT_EQ(nu_xssd_const_pc(A, B, x0, x1, &codeA, &codeB, &status), c.result);
    EXPECT_EQ(codeA, c.codeA);
    EXPECT_EQ(codeB, c.codeB);
    EXPECT_EQ(status, 0);
    nu_db_xssdl(&x0);
    nu_db_xssdl(&x1);
  }
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

TEST_F(PointComparisonsTest, MateIsTheNearestPointContinuingTheCurve)
{
  // x ends at 1 running +x: its piece starts behind it.
  nu_xssd* x = linePoint(1, 1, 1);
  // Seen from x = 1, id 13 at 0.5 beats id 12 at 0.2. Id 14 at 0.7 is nearer still but is an end,
  // so it cannot continue another end.
  nu_xssd* ring = lineChain({3, 2, 0.2, 0.5, 0.7}, {10, 11, 12, 13, 14}, {-1, -1, -1, -1, 1});
  EXPECT_EQ(nu_find_xssd_mate(x, ring)->V_id, 13) << "nearest start behind; starts ahead and ends skipped";
  ring->prev->prev->dV[0] = -1;  // id 13 runs back: its chord cosine is negative
  EXPECT_EQ(nu_find_xssd_mate(x, ring)->V_id, 12);
  nu_xssd* s = linePoint(0, 2, -1);  // a start looks for ends ahead of it
  EXPECT_EQ(nu_find_xssd_mate(s, ring)->V_id, 14);
  s->V[0] = 0.8;
  EXPECT_EQ(nu_find_xssd_mate(s, ring), nullptr) << "the only end lies behind the start";
  x->s_e_i = 4;
  EXPECT_EQ(nu_find_xssd_mate(x, ring), nullptr) << "undecided point";
  EXPECT_EQ(nu_find_xssd_mate(s, nullptr), nullptr);
  nu_db_xssdl(&x);
  nu_db_xssdl(&s);
  nu_db_xssdl(&ring);
}

}  // namespace
