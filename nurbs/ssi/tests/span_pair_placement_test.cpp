#include "nurbs/ssi/span_pair_placement.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/ssi/tests/data_point_fixtures.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace data_point_test;

// Two surfaces in a bispan header with their span nodes and a patch of
// each span asked for.
class PlacementTest : public nurbs_test::KernelTest {
protected:
  void TearDown() override
  {
    release();
    KernelTest::TearDown();
  }
  void use(const SurfaceFixture& a, const SurfaceFixture& b)
  {
    H.srfA = nurbs_test::buildSurface(a);
    H.srfB = nurbs_test::buildSurface(b);
  }
  // Frees the patches, the span pairs and the surfaces.
  void release()
  {
    for (nu_surface* p : patches) nurbs_test::drop(p);
    patches.clear();
    nu_db_Hspsp_contents(&H);
    nurbs_test::drop(H.srfA);
    nurbs_test::drop(H.srfB);
    H = nu_Hspsp{};
  }
  // The single-span surface of span (i, j) of s (the knots are i and j).
  nu_surface* patch(nu_surface* s, int i, int j)
  {
    const double lo[2] = {double(i), double(j)}, hi[2] = {i + 1.0, j + 1.0};
    patches.push_back(nu_srf_sub_uvbox(lo, hi, s));
    return patches.back();
  }
  nu_spAspB* pair(int ia, int ja, int ib, int jb)
  {
    nu_spAspB* p = nullptr;
    nu_xss_find_AB(&H, spanNode(H.srfA, ia, ja), spanNode(H.srfB, ib, jb), &p);
    return p;
  }
  nu_Hspsp H{};
  std::vector<nu_surface*> patches;
};

// The crossing planes.
class SpanPairPlacementTest : public PlacementTest {
protected:
  void SetUp() override
  {
    PlacementTest::SetUp();
    use(floorPlane(), wallPlane());
  }
};

TEST_F(SpanPairPlacementTest, InnerCornerPointCopiedIntoEverySpanPair)
{
  // (1, 1, 0) is an inner corner of both grids: it lies in the four spans
  // around it on each, so a copy goes into each of the sixteen pairs.
  nu_xssd* x = linePoint(1, 42, 0);
  for (int ia = 0; ia < 2; ++ia)
    for (int ja = 0; ja < 2; ++ja)
      for (int ib = 0; ib < 2; ++ib)
        for (int jb = 0; jb < 2; ++jb) {
          nu_spAspB* p = pair(ia, ja, ib, jb);
          nu_xssd* c = nu_xssd_copy(x);
          int status = 0;
          EXPECT_EQ(nu_xssd_adj_to_spsp(H.srfA, H.srfB, patch(H.srfA, ia, ja), patch(H.srfB, ib, jb), c, p, 1e-6,
                                        &status),
                    1);
          EXPECT_EQ(status, 0);
          EXPECT_EQ(c->spAspB, p);
          nu_xssd_add_to_spAspB(c, p);
        }
  int pairs = 0;
  for (nu_spA* a = H.spA0; a; a = a->next == H.spA0 ? nullptr : a->next)
    for (nu_spAspB* p = a->spAspB0; p; p = p->next == a->spAspB0 ? nullptr : p->next, ++pairs) {
      ASSERT_NE(p->xssd0, nullptr);
      EXPECT_EQ(p->xssd0->next, p->xssd0) << "one point per pair";
      EXPECT_EQ(p->xssd0->V_id, 42);
      EXPECT_EQ(p->xssd0->spAspB, p);
      EXPECT_EQ(nu_q_uv_in_span(a->snodeA, p->xssd0->pdA.pV[0], p->xssd0->pdA.pV[1], 0), 1);
      EXPECT_EQ(nu_q_uv_in_span(p->snodeB, p->xssd0->pdB.pV[0], p->xssd0->pdB.pV[1], 0), 1);
      expectOnBoth(p->xssd0, floorPlane(), wallPlane());
    }
  EXPECT_EQ(pairs, 16);
  nu_db_xssdl(&x);
}

TEST_F(SpanPairPlacementTest, MovesPointsIntoTheSpansOrRefuses)
{
  struct Case {
    std::string name;
    double x;           // the 3-D point on the crossing line
    double uA, uB;      // its parameters' u before (v is 1 on both)
    int singA, tangent;
    double tol;
    int placed;
    double uAfter;      // u on both after
    double dx;          // direction after
  } cases[] = {
      {"already inside, direction redone", 1.5, 1.5, 1.5, 0, 0, 1e-6, 1, 1.5, -1},
      {"off on A, moved onto the patch", 1.25, 0.25, 1.25, 0, 0, 1e-6, 1, 1.25, -1},
      {"off on both", 1.75, 0.75, 0.5, 0, 0, 1e-6, 1, 1.75, -1},
      {"tangent keeps its direction", 1.5, 1.5, 1.5, 0, 1, 1e-6, 1, 1.5, 1},
      {"too far from the patch", 0.5, 0.5, 0.5, 0, 0, 1e-6, 0, 0.5, 1},
      {"singular and outside", 1.5, 0.5, 1.5, 1, 0, 1e-6, 0, 0.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_xssd* x = linePoint(c.x, 1, -1);
    x->pdA.pV[0] = c.uA, x->pdB.pV[0] = c.uB;
    x->pdA.sing = c.singA, x->ss_tan = c.tangent;
    nu_spAspB* p = pair(1, 0, 1, 0);
    int status = 0;
    EXPECT_EQ(nu_xssd_adj_to_spsp(H.srfA, H.srfB, patch(H.srfA, 1, 0), patch(H.srfB, 1, 0), x, p, c.tol, &status),
              c.placed);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x->spAspB, p) << "recorded either way";
    EXPECT_NEAR(x->pdA.pV[0], c.uAfter, 1e-9);
    EXPECT_NEAR(x->dV[0], c.dx, 1e-12);
    if (c.placed) {
      EXPECT_NEAR(x->pdB.pV[0], c.uAfter, 1e-9);
      expectOnBoth(x, floorPlane(), wallPlane());
      if (!c.tangent) {
        // B x A normals run along -x: so do both parameter directions.
        EXPECT_NEAR(x->pdA.dpV[0], -1, 1e-12);
        EXPECT_NEAR(x->pdB.dpV[0], -1, 1e-12);
      }
    }
    nu_db_xssdl(&x);
  }
  nu_xssd x{};
  EXPECT_EQ(nu_xssd_adj_to_spsp(H.srfA, H.srfB, nullptr, patch(H.srfB, 0, 0), &x, pair(0, 0, 0, 0), 1, nullptr), 0);
  EXPECT_EQ(x.spAspB, nullptr) << "nothing changed";
  EXPECT_EQ(nu_xssd_adj_to_spsp(H.srfA, H.srfB, patch(H.srfA, 0, 0), patch(H.srfB, 0, 0), nullptr, nullptr, 1,
                                nullptr),
            0);
}

// ---- points at a pole ------------------------------------------------------

// The unit cone (tip at the origin on its side v = 0, quarter spans in u
// starting at angles 0, 90, 180 and 270 degrees) and a plane through its tip
// and axis with normal (cos 30, sin 30, 0), a 2 x 2 grid with the tip at
// (1, 0.5) on the knot line between its two lower spans. They meet along
// the generators at 120 degrees (in the cone's span 1), along which the
// curve oriented by NB x NA leaves the tip, and at 300 degrees (span 3),
// along which it arrives there.
const double kTurn = M_PI / 6.0;

nurbs_test::SurfaceFixture planeThroughTip()
{
  const double t[3] = {-std::sin(kTurn), std::cos(kTurn), 0};
  return nurbs_test::flatGrid("plane through the tip", 2, 2, {-2 * t[0], -2 * t[1], -1}, {4 * t[0], 4 * t[1], 0},
                              {0, 0, 4});
}

// The unit direction of the generator at angle a degrees, away from the tip.
std::vector<double> generator(double a)
{
  const double r = a * M_PI / 180.0, s = std::sqrt(0.5);
  return {s * std::cos(r), s * std::sin(r), s};
}

using PolePlacementTest = PlacementTest;

TEST_F(PolePlacementTest, PointAtAConeTipFollowsItsBranchIntoTheSpan)
{
  const SurfaceFixture tipCone = nurbs_test::cone(), plane = planeThroughTip();
  struct Case {
    std::string name;
    int coneSpan;          // the cone's span of the pair (in u); the plane's is (0, 0)
    double angle, sense;   // x.dV = sense * the generator at angle
    int s_e_i;
    double planeU, coneU;  // x's u on the plane (v 0.5) and on the cone (v 0) before
    int placed;
  };
  const std::vector<Case> cases = {
      {"a start leaving along its generator", 1, 120, 1, -1, 1, 0.5, 1},
      {"an end arriving along the other generator", 3, 300, -1, 1, 1, 0.5, 1},
      {"the start's generator runs through another span", 3, 120, 1, -1, 1, 0.5, 0},
      {"a start pointing back into the tip", 1, 120, -1, -1, 1, 0.5, 0},
      {"an end on the branch a curve leaves by", 1, 120, 1, 1, 1, 0.5, 0},
      {"the plane's u a hair past its span", 1, 120, 1, -1, 1 + 1e-11, 0.5, 1},
      {"the plane's u from the neighbouring span", 1, 120, 1, -1, 1 + 1e-7, 0.5, 1},
      {"flagged singular away from the tip", 1, 120, 1, -1, 1, 0.5, 0},
  };
  // With the surfaces exchanged the curve runs the other way: a start
  // becomes an end and its direction turns round.
  for (const bool coneIsA : {true, false}) {
    use(coneIsA ? tipCone : plane, coneIsA ? plane : tipCone);
    nu_surface* coneSrf = coneIsA ? H.srfA : H.srfB;
    nu_surface* planeSrf = coneIsA ? H.srfB : H.srfA;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (coneIsA ? " (cone A)" : " (cone B)"));
      const bool away = c.name == "flagged singular away from the tip";
      nu_xssd* x = linePoint(0, 5, coneIsA ? c.s_e_i : -c.s_e_i);
      const std::vector<double> g = generator(c.angle);
      const double flip = coneIsA ? c.sense : -c.sense;
      for (int k = 0; k < 3; ++k) x->V[k] = away ? 0.3 * g[static_cast<std::size_t>(k)] * std::sqrt(2.0) : 0.0;
      for (int k = 0; k < 3; ++k) x->dV[k] = flip * g[static_cast<std::size_t>(k)];
      nu_xss_pdat& onCone = coneIsA ? x->pdA : x->pdB;
      nu_xss_pdat& onPlane = coneIsA ? x->pdB : x->pdA;
      onCone.pV[0] = c.coneU, onCone.pV[1] = away ? 0.3 : 0.0, onCone.sing = 1;
      onPlane.pV[0] = c.planeU, onPlane.pV[1] = 0.5;
      nu_surface* conePatch = patch(coneSrf, c.coneSpan, 0);
      nu_surface* planePatch = patch(planeSrf, 0, 0);
      nu_spAspB* p = coneIsA ? pair(c.coneSpan, 0, 0, 0) : pair(0, 0, c.coneSpan, 0);
      coneSrf->node = planeSrf->node = nullptr;
      int status = 0;
      EXPECT_EQ(nu_xssd_adj_to_spsp(H.srfA, H.srfB, coneIsA ? conePatch : planePatch,
                                    coneIsA ? planePatch : conePatch, x, p, 1e-6, &status),
                c.placed);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(x->spAspB, p);
      EXPECT_EQ(coneSrf->node, nullptr) << "current nodes kept";
      EXPECT_EQ(planeSrf->node, nullptr) << "current nodes kept";
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(x->dV[k], flip * g[static_cast<std::size_t>(k)]) << "a singular point keeps its direction";
      if (c.placed) {
        // On the tip, inside the pair's span, with the cone's cross-boundary
        // derivative there running along the generator.
        EXPECT_EQ(onCone.pV[1], 0.0);
        EXPECT_GE(onCone.pV[0], c.coneSpan);
        EXPECT_LE(onCone.pV[0], c.coneSpan + 1.0);
        const auto d = ReferenceSurface(tipCone).evaluate(onCone.pV[0], 0.0, 0, 1);
        const std::vector<double>& T = d[0][1];
        const double len = std::sqrt(T[0] * T[0] + T[1] * T[1] + T[2] * T[2]);
        EXPECT_NEAR((T[0] * g[0] + T[1] * g[1] + T[2] * g[2]) / len, 1.0, 1e-9);
        EXPECT_NEAR(onPlane.pV[0], 1.0, 1e-9) << "the plane's parameters in its span";
        EXPECT_EQ(onPlane.pV[1], 0.5);
        expectOnBoth(x, coneIsA ? tipCone : plane, coneIsA ? plane : tipCone);
      } else {
        EXPECT_EQ(onCone.pV[0], c.coneU) << "the cone's parameters stay";
      }
      nu_db_xssdl(&x);
    }
    release();
  }
}

}  // namespace
