/*
 * Tests the records that describe a span of an intersection curve by its start, middle and end on
 * two surfaces. A record holds pointers, not values, so the tests check which storage it refers to
 * as well as the numbers written through it. The geometric cases use the quarter circle in which a
 * cylinder meets a plane, where every middle value follows from the 45 degree point. Each case
 * fills a Span, calls make() to link the record to it, and then reads the results from the Span.
 */
#include "nurbs/cci/face_quad_data.h"

#include "nurbs/core/intersection_headers.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using nurbs_test::SurfaceData;

using FaceQuadDataTest = nurbs_test::KernelTest;
using V3 = std::array<double, 3>;
using V2 = std::array<double, 2>;

const double kR = std::sqrt(0.5);

// Storage for one span: start, middle and end data on two surfaces.
struct Span {
  V3 P[3] = {}, T[3] = {};
  double t[3] = {0, 0, 0};
  // The first index is the place along the span, the second the surface: 0 for A, 1 for B.
  V2 uv[3][2] = {}, duv[3][2] = {};
  nu_fqd q{};

  nu_fqd* make()
  {
    // The record points into this very object, so make() must run on the Span in its final place,
    // never before it is copied. It also clears earlier results such as qtype; a test that wants
    // to keep those passes &q instead.
    q = nu_fqd{};
    for (int k = 0; k < 3; ++k) {
      q.P[k] = P[k].data(), q.T[k] = T[k].data(), q.t[k] = &t[k];
      for (int s = 0; s < 2; ++s) q.uv[k][s] = uv[k][s].data(), q.duv[k][s] = duv[k][s].data();
    }
    return &q;
  }
};

// The quarter of the unit circle at height 0.5 from angle 0 to 90 degrees,
// where the cylinder fixture (u = 0 .. 1 the first quarter, z = v) meets
// the plane z = 0.5 parametrised by (x, y). `cylinder` is the index (0 A,
// 1 B) of the cylinder's data.
Span quarterCircle(int cylinder)
{
  Span s;
  const int plane = 1 - cylinder;
  s.P[0] = {1, 0, 0.5}, s.T[0] = {0, 1, 0};
  s.P[2] = {0, 1, 0.5}, s.T[2] = {-1, 0, 0};
  // The middle values stay zero for the routine under test to fill. With ends at 0 and 2, the
  // middle parameter must come out as 1.
  s.t[0] = 0, s.t[2] = 2;
  s.uv[0][cylinder] = {0, 0.5}, s.duv[0][cylinder] = {1, 0};
  s.uv[2][cylinder] = {1, 0.5}, s.duv[2][cylinder] = {1, 0};
  s.uv[0][plane] = {1, 0}, s.duv[0][plane] = {0, 1};
  s.uv[2][plane] = {0, 1}, s.duv[2][plane] = {-1, 0};
  return s;
}

void expectQuarterMiddle(const Span& s, int cylinder, const char* name)
{
  const int plane = 1 - cylinder;
  EXPECT_NEAR(s.P[1][0], kR, 1e-7) << name;
  EXPECT_NEAR(s.P[1][1], kR, 1e-7) << name;
  EXPECT_NEAR(s.P[1][2], 0.5, 1e-7) << name;
  // This is the length of T along the 45 degree tangent (-kR, kR). The absolute value accepts
  // either direction of travel.
  EXPECT_NEAR(std::fabs(-kR * s.T[1][0] + kR * s.T[1][1]), 1.0, 1e-7) << name;
  EXPECT_NEAR(s.t[1], 1.0, 1e-7) << name;
  EXPECT_NEAR(s.uv[1][cylinder][0], 0.5, 1e-7) << name;
  EXPECT_NEAR(s.uv[1][cylinder][1], 0.5, 1e-7) << name;
  EXPECT_NEAR(s.uv[1][plane][0], kR, 1e-7) << name;
  EXPECT_NEAR(s.uv[1][plane][1], kR, 1e-7) << name;
  EXPECT_NEAR(std::fabs(s.duv[1][cylinder][0]), 1.0, 1e-7) << name;
  EXPECT_NEAR(s.duv[1][cylinder][1], 0.0, 1e-7) << name;
  EXPECT_NEAR(std::fabs(-kR * s.duv[1][plane][0] + kR * s.duv[1][plane][1]), 1.0, 1e-7) << name;
}

TEST_F(FaceQuadDataTest, SplitUpdateAndChordParametersPointAtTheRightData)
{
  Span s;
  nu_fqd* q = s.make();
  nu_fqd first{}, second{};
  nu_fqd_split(q, &first, &second);
  // (half, its end index, the whole's index it must share)
  const struct {
    const nu_fqd* half;
    int k, whole;
  } shares[] = {{&first, 0, 0}, {&first, 2, 1}, {&second, 0, 1}, {&second, 2, 2}};
  // The comparisons are between pointers: both halves must refer to the whole's storage, so the
  // middle point ends the first half and starts the second.
  for (const auto& e : shares) {
    EXPECT_EQ(e.half->P[e.k], q->P[e.whole]);
    EXPECT_EQ(e.half->T[e.k], q->T[e.whole]);
    EXPECT_EQ(e.half->t[e.k], q->t[e.whole]);
    for (int sf = 0; sf < 2; ++sf) {
      EXPECT_EQ(e.half->uv[e.k][sf], q->uv[e.whole][sf]);
      EXPECT_EQ(e.half->duv[e.k][sf], q->duv[e.whole][sf]);
    }
  }
  EXPECT_EQ(first.T[2], q->T[1]);
  EXPECT_EQ(second.T[0], q->T[1]);

  nu_xssd a{}, b{};
  nu_fqd_upd(&a, &b, q);
  // After the update q no longer refers to s: its start comes from a and its end from b, with pdA
  // and pdB serving surface indices 0 and 1.
  EXPECT_EQ(q->P[0], a.V);
  EXPECT_EQ(q->T[2], b.dV);
  EXPECT_EQ(q->uv[0][1], a.pdB.pV);
  EXPECT_EQ(q->duv[2][0], b.pdA.dpV);

  Span c;
  // The chords measure 5 and 12, so the end parameter is 17. The middle one is half of that, 8.5,
  // and not the length 5 of the first chord.
  c.P[0] = {0, 0, 0}, c.P[1] = {3, 4, 0}, c.P[2] = {3, 4, 12};
  nu_fqd_intv_pl(c.make());
  EXPECT_DOUBLE_EQ(c.t[0], 0.0);
  EXPECT_DOUBLE_EQ(c.t[2], 17.0);
  EXPECT_DOUBLE_EQ(c.t[1], 8.5);
}

TEST_F(FaceQuadDataTest, SpanTypesInSpaceAndInTheParameterPlane)
{
  // 3-D: a straight span, a quarter circle, and a caller's count.
  Span line;
  line.P[0] = {0, 0, 0}, line.P[1] = {1, 1, 1}, line.P[2] = {2, 2, 2};
  for (V3& T : line.T) T = {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
  EXPECT_EQ(nu_fqd_qtype(0, 1, line.make(), 1e-6), 1);
  EXPECT_EQ(line.q.qtype, 1);
  // The caller's 3 turns into 4 when the second argument is 1. When it is 0 the count is passed
  // over and the geometry decides again, giving 1 for the straight span.
  EXPECT_EQ(nu_fqd_qtype(3, 1, &line.q, 1e-6), 4);
  EXPECT_EQ(nu_fqd_qtype(3, 0, &line.q, 1e-6), 1);
  Span arc = quarterCircle(0);
  arc.P[1] = {kR, kR, 0.5}, arc.T[1] = {-kR, kR, 0};
  EXPECT_EQ(nu_fqd_qtype(0, 1, arc.make(), 1e-6), 0);

  // Parameter plane of surface 1.
  struct Case {
    const char* name;
    V2 uv0, duv0, uvm, uv1, duv1;
    // 1 stands for straight, 2 for an arc, 0 for neither. The quarter arc's end tangents meet at
    // (1, 1) and its middle (kR, kR) lies inside that corner, while (2, 2) lies beyond it. The
    // s-bend has parallel end directions, so its tangents never meet.
    int pqtype;
  } cases[] = {
      {"straight", {0, 0}, {kR, kR}, {0.5, 0.5}, {1, 1}, {kR, kR}, 1},
      {"quarter arc", {1, 0}, {0, 1}, {kR, kR}, {0, 1}, {-1, 0}, 2},
      {"quarter arc the other way", {0, 1}, {1, 0}, {kR, kR}, {1, 0}, {0, -1}, 2},
      {"s-bend", {0, 0}, {kR, kR}, {1, 0}, {2, 0}, {kR, kR}, 0},
      {"middle beyond the tangents", {1, 0}, {0, 1}, {2, 2}, {0, 1}, {-1, 0}, 0},
      {"start direction square to the chord", {0, 0}, {0, 1}, {1, 0.1}, {2, 0}, {kR, -kR}, 0},
  };
  for (const Case& c : cases) {
    Span s;
    s.uv[0][1] = c.uv0, s.duv[0][1] = c.duv0, s.uv[1][1] = c.uvm, s.uv[2][1] = c.uv1, s.duv[2][1] = c.duv1;
    nu_fqd* q = s.make();
    // The marker -7 shows whether the slot was written; the other surface's slot must keep the
    // zero from make().
    q->pqtype[1] = -7;
    int status = 0;
    nu_fqd_pqtype(1, q, &status);
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(q->pqtype[1], c.pqtype) << c.name;
    EXPECT_EQ(q->pqtype[0], 0) << c.name;
  }

  Span zero;
  // Three coincident points have no chord direction, so the call must report an error and leave
  // the slot alone.
  zero.uv[0][0] = zero.uv[1][0] = zero.uv[2][0] = {0.3, 0.3};
  nu_fqd* q = zero.make();
  q->pqtype[0] = -7;
  int status = 0;
  nu_fqd_pqtype(0, q, &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(q->pqtype[0], -7);
}

TEST_F(FaceQuadDataTest, MiddlePointOfACylinderAndAPlane)
{
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_surface* pln = nurbs_test::planeSurface({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0}, -2, 2, -2, 2);
  {
    Span s = quarterCircle(0);
    SurfaceData A(cyl), B(pln);
    // Q is the midpoint of the chord and N its unit direction, so the cutting plane is x = y. It
    // meets the quarter circle at (kR, kR, 0.5).
    const double Q[3] = {0.5, 0.5, 0.5}, N[3] = {-kR, kR, 0};
    int status = 0;
    EXPECT_EQ(nu_fqd_Qm_set(Q, N, &A.data, &B.data, s.make(), &status), 1);
    EXPECT_EQ(status, 0);
    expectQuarterMiddle(s, 0, "two surfaces");
  }
  for (int planar : {1, 2}) {
    // planar names the flat surface, 1 for A and 2 for B, so the cylinder's data goes into the
    // other index.
    const int cylinder = planar == 1 ? 1 : 0;
    Span s = quarterCircle(cylinder);
    SurfaceData C(cyl), P(pln);
    nu_srfdat* A = planar == 1 ? &P.data : &C.data;
    nu_srfdat* B = planar == 1 ? &C.data : &P.data;
    int status = 0;
    EXPECT_EQ(nu_fqd_Qm_set_pl(planar, A, B, A->srf, B->srf, 1e-6, s.make(), &status), 1) << planar;
    EXPECT_EQ(status, 0);
    expectQuarterMiddle(s, cylinder, planar == 1 ? "plane A" : "plane B");
    EXPECT_EQ(s.q.qtype, 2) << planar;
  }
  {
    // A chord along the plane's normal leaves no in-plane ray.
    Span s = quarterCircle(0);
    s.P[2] = {1, 0, 1.5};
    SurfaceData A(cyl), B(pln);
    int status = 0;
    EXPECT_EQ(nu_fqd_Qm_set_pl(2, &A.data, &B.data, cyl, pln, 1e-6, s.make(), &status), 0);
  }
  // The SurfaceData objects refer to these surfaces and have gone out of scope by now, so dropping
  // the surfaces comes last.
  nurbs_test::drop(cyl);
  nurbs_test::drop(pln);
}

}  // namespace
