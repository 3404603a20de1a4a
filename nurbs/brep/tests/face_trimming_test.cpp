// Trimming face surfaces to their outer loops, knot adjustment of trim
// boxes, and re-parametrising a face with its tedges kept on their edges.

#include "nurbs/brep/face_loops_from_curves.h"
#include "nurbs/brep/face_surface_trimming.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;
using nu_ring::members;

class FaceTrimmingTest : public KernelTest {};

constexpr double kTol = 1e-6;

std::array<double, 4> domainOf(const nu_surface* s)
{
  return {*s->node0->u, *s->noden->u, *s->node0->v, *s->noden->v};
}

// Knots u: 0 1 2 2 2 3 4 (cubic, a triple knot), v: 0 .. 2 step 0.5 (linear).
TEST_F(FaceTrimmingTest, TrimBoxEndsSnapToTheSurroundingKnots)
{
  nu_surface* srf = buildSurface(gridSurface("triple", 3, 1, {0, 0, 0, 1, 2, 2, 2, 3, 4, 4, 4}, {0, 0.5, 1, 1.5, 2},
                                             [](int i, int j) { return std::array<double, 3>{double(i), double(j), 0.0}; }));
  struct Case {
    int direction;
    double x, down, up;
  };
  for (const Case& c : {Case{0, -1.0, -1.0, 0.0}, Case{0, 0.0, 0.0, 0.0}, Case{0, 1.5, 1.0, 2.0}, Case{0, 2.0, 2.0, 2.0},
                        Case{0, 2.25, 2.0, 3.0}, Case{0, 4.0, 4.0, 4.0}, Case{0, 5.0, 4.0, 5.0}, Case{1, -0.1, -0.1, 0.0},
                        Case{1, 0.7, 0.5, 1.0}, Case{1, 1.5, 1.5, 1.5}, Case{1, 2.5, 2.0, 2.5}}) {
    EXPECT_EQ(nu_adjust_trim_srf_knot_down(srf, c.x, c.direction), c.down) << c.direction << " " << c.x;
    EXPECT_EQ(nu_adjust_trim_srf_knot_up(srf, c.x, c.direction), c.up) << c.direction << " " << c.x;
  }
  drop(srf);
}

// A face trimmed to its outer loop: kept more than half each way, the
// parameters stay; kept less, the surface is re-parametrised by chord
// length. Either way every pedge still lies on its edge and the loop's
// image is unchanged.
TEST_F(FaceTrimmingTest, SubTrimKeepsTheLoopAndReparametrisesSmallRemainders)
{
  struct Case {
    std::string name;
    double lo, hi;
    int result;
    std::array<double, 4> domain;
  };
  // The plane maps (u, v) to (2u, 3v, 0): chord lengths are 2 and 3 per unit.
  for (const Case& c : {Case{"keeps three quarters", 0.5, 3.5, 0, {0.5, 3.5, 0.5, 3.5}},
                        Case{"keeps a quarter", 1.0, 2.0, 1, {0.0, 2.0, 0.0, 3.0}}}) {
    nu_surface* srf = buildSurface(flatGrid("grid", 4, 4, {0, 0, 0}, {8, 0, 0}, {0, 12, 0}));
    nu_curve* uv = polylineCurve({{c.lo, c.lo, 0}, {c.hi, c.lo, 0}, {c.hi, c.hi, 0}, {c.lo, c.hi, 0}}, 2, true);
    int status = -1;
    nu_face* face = nu_face_crv_uv_arr_t(srf, 1, &uv, kTol, kTol, 0, &status);
    ASSERT_EQ(status, 0) << c.name;
    EXPECT_EQ(nu_face_sub_trim(face), c.result) << c.name;
    const std::array<double, 4> d = domainOf(face->srf);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(d[k], c.domain[k], 1e-9) << c.name << " " << k;
    EXPECT_LT(maxPedgeEdgeGap(face), 1e-9) << c.name;
    // The corner of the loop is still where it was in space.
    const Vec3 P = pointOn(face->srf, d[0], d[2]);
    EXPECT_NEAR(P[0], 2 * c.lo, 1e-9) << c.name;
    EXPECT_NEAR(P[1], 3 * c.lo, 1e-9) << c.name;
    dropObject(face);
    nu_db_crv(&uv);
  }
}

// Trimming to a natural region: out to the surrounding knots, or by 2% of
// the box each side.
TEST_F(FaceTrimmingTest, NaturalTrimWidensToKnotsOrMargins)
{
  struct Case {
    int uMargin, vMargin;
    std::array<double, 4> domain;
  };
  for (const Case& c : {Case{0, 0, {1, 3, 1, 3}}, Case{1, 0, {1.168, 2.832, 1, 3}}, Case{1, 1, {1.168, 2.832, 1.168, 2.832}}}) {
    nu_surface* srf = buildSurface(flatGrid("grid", 4, 4, {0, 0, 0}, {4, 0, 0}, {0, 4, 0}));
    nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0,
                                polygonBoundary(srf, {{1.2, 1.2}, {2.8, 1.2}, {2.8, 2.8}, {1.2, 2.8}}, 0));
    nu_face_sub_trim_natural(face, c.uMargin, c.vMargin);
    const std::array<double, 4> d = domainOf(face->srf);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(d[k], c.domain[k], 1e-9) << c.uMargin << c.vMargin << " " << k;
    dropObject(face);
  }
}

// Re-parametrising one face of a shell moves its pedges with the surface
// and keeps every tedge of both faces on its edge, the twin on the other
// face included.
TEST_F(FaceTrimmingTest, ReparametrisedFaceKeepsTwinsOnTheSharedEdge)
{
  for (int direction : {0, 1}) {
    nu_shell* shell = quadShell({{{0, 0, 0}, {3, 0, 0}, {0, 2, 0}}, {{3, 0, 0}, {3, 0, 0}, {0, 2, 0}}}, 0);
    nu_face* face = shell->face;
    nu_face* other = face->next;
    ASSERT_LT(maxPedgeEdgeGap(face), 1e-12);
    EXPECT_EQ(nu_face_chv_ln(face, 10, 30, direction), 1);
    const std::array<double, 4> d = domainOf(face->srf);
    EXPECT_EQ(d[2 * direction], 10);
    EXPECT_EQ(d[2 * direction + 1], 30);
    EXPECT_LT(maxPedgeEdgeGap(face), 1e-9) << direction;
    EXPECT_LT(maxPedgeEdgeGap(other), 1e-9) << direction;
    // The pedges now run over the new parameters.
    nu_boundary* b = face->ob;
    nu_boxdel(O(b));
    const nu_mmbox* box = nu_box(O(b));
    EXPECT_NEAR(box->min[direction], 10, 1e-9);
    EXPECT_NEAR(box->max[direction], 30, 1e-9);
    dropObject(shell);
  }
  // A degenerate old range changes nothing of the tedges.
  nu_face* face = nullptr;
  EXPECT_EQ(nu_face_chv_ln(face, 0, 1, 0), 0);
}

}  // namespace
