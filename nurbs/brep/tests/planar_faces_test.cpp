// Planar faces from closed planar curves: plane coordinates of curves,
// boundaries of one tedge per spline, and faces whose plane patch carries
// those coordinates as parameters.

#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/planar_faces.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/surfaces/primitive_surfaces.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class PlanarFacesTest : public KernelTest {};

struct Frame {
  const char* name;
  Vec3 O, N, X, Y;
};

// Orthonormal frames: the xy-plane, a shifted yz-plane and a tilted plane.
std::vector<Frame> frames()
{
  const double c = std::sqrt(0.5);
  return {{"xy", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
          {"yz shifted", {2, -1, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
          {"tilted", {1, 2, 3}, {0, -c, c}, {1, 0, 0}, {0, c, c}}};
}

Vec3 inFrame(const Frame& f, double u, double v)
{
  return {f.O[0] + u * f.X[0] + v * f.Y[0], f.O[1] + u * f.X[1] + v * f.Y[1], f.O[2] + u * f.X[2] + v * f.Y[2]};
}

// The square of side 2 with corner (1, 1) in frame coordinates, counter-
// clockwise (or clockwise) about the frame's normal.
nu_curve* square(const Frame& f, bool clockwise)
{
  std::vector<Vec3> pts{inFrame(f, 1, 1), inFrame(f, 3, 1), inFrame(f, 3, 3), inFrame(f, 1, 3)};
  if (clockwise) std::reverse(pts.begin() + 1, pts.end());
  return polylineCurve(pts, 3, true);
}

// The unit circle about frame point (2, 1) as one rational spline stored
// with real (rat 1) or homogeneous (rat -1) control points.
nu_curve* circle(const Frame& f, int rat)
{
  const double r = std::sqrt(0.5);
  const double pts[9][3] = {{1, 0, 1}, {1, 1, r},   {0, 1, 1},  {-1, 1, r}, {-1, 0, 1},
                            {-1, -1, r}, {0, -1, 1}, {1, -1, r}, {1, 0, 1}};
  const double knots[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  nu_spline* bs = nu_bld_bs(3, nullptr, nullptr, 0, 2, 7, rat, -2);  // zero-length spans count
  nu_cnode* c = bs->node0->prev;
  double* stored = nullptr;
  for (int i = 0; c; c = c->next, ++i) {
    if (!stored || knots[i] != *stored) stored = nu_bld_knot(knots[i]);
    c->t = stored;
  }
  c = bs->node0;
  for (const auto& p : pts) {
    const Vec3 X = inFrame(f, 2 + p[0], 1 + p[1]);
    const double w = p[2], s = rat == -1 ? w : 1.0;
    for (int k = 0; k < 3; ++k) c->Pw[k] = s * X[k];
    c->Pw[3] = w;
    c = c->next;
  }
  return nu_crv_bs(bs);
}

// The plane coordinates of a 3-D point in an orthonormal frame.
std::array<double, 2> coordinates(const Frame& f, const double* P)
{
  double d[3] = {P[0] - f.O[0], P[1] - f.O[1], P[2] - f.O[2]};
  return {d[0] * f.X[0] + d[1] * f.X[1] + d[2] * f.X[2], d[0] * f.Y[0] + d[1] * f.Y[1] + d[2] * f.Y[2]};
}

// Largest distance between the image curve and the plane coordinates of
// the input curve at the same parameters.
double imageError(const Frame& f, nu_curve* space, nu_curve* image)
{
  double d[2];
  EXPECT_EQ(nu_domain(O(space), d), 0);
  double worst = 0;
  for (int i = 0; i <= 40; ++i) {
    const double t = d[0] + (d[1] - d[0]) * i / 40;
    double P[4] = {}, Q[3] = {};
    EXPECT_GE(nu_eval1_0(t, O(space), P), 0);
    EXPECT_GE(nu_eval1_0(t, O(image), Q), 0);
    auto uv = coordinates(f, P);
    worst = std::max(worst, std::hypot(uv[0] - Q[0], uv[1] - Q[1]));
  }
  return worst;
}

TEST_F(PlanarFacesTest, PlaneFromThreePointsCarriesEdgeLengths)
{
  const double P0[3] = {1, 1, 0}, P1[3] = {4, 1, 0}, P2[3] = {1, 3, 0};
  nu_surface* srf = nu_srf_pln(P0, P1, P2);
  ASSERT_NE(srf, nullptr);
  EXPECT_EQ(srf->stype, NU_PLANE);
  double d[4];
  ASSERT_EQ(nu_domain(O(srf), d), 0);
  EXPECT_DOUBLE_EQ(d[0], 0);
  EXPECT_DOUBLE_EQ(d[1], 0);
  EXPECT_DOUBLE_EQ(d[2], 3);
  EXPECT_DOUBLE_EQ(d[3], 2);
  const Vec3 far = pointOn(srf, 3, 2);
  EXPECT_NEAR(far[0], 4, 1e-12);
  EXPECT_NEAR(far[1], 3, 1e-12);
  const Vec3 mid = pointOn(srf, 1.5, 0.5);
  EXPECT_NEAR(mid[0], 2.5, 1e-12);
  EXPECT_NEAR(mid[1], 1.5, 1e-12);
  EXPECT_EQ(nu_srf_pln(nullptr, P1, P2), nullptr);
  dropObject(srf);
}

TEST_F(PlanarFacesTest, ImagesAreThePlaneCoordinatesInEveryStoredForm)
{
  for (const Frame& f : frames()) {
    for (int rat : {1, -1}) {
      nu_curve* c = circle(f, rat);
      nu_curve* image = nu_crv_proj_pln(c, f.O.data(), f.N.data(), f.X.data(), f.Y.data());
      ASSERT_NE(image, nullptr) << f.name;
      EXPECT_EQ(image->dim, 2);
      EXPECT_EQ(image->nbs, 1);
      EXPECT_EQ(image->bs0->rat, rat);
      EXPECT_LT(imageError(f, c, image), 1e-12) << f.name << " rat " << rat;
      nu_db_crv(&image);
      nu_db_crv(&c);
    }
    nu_curve* sq = square(f, false);
    nu_curve* image = nu_crv_proj_pln(sq, f.O.data(), f.N.data(), f.X.data(), f.Y.data());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->nbs, 4);
    EXPECT_EQ(image->form, 1);
    EXPECT_EQ(image->bs0->ctype, NU_LINE);
    EXPECT_LT(imageError(f, sq, image), 1e-12) << f.name;
    nu_db_crv(&image);
    nu_db_crv(&sq);
  }
}

TEST_F(PlanarFacesTest, AnOpenCurveWhoseImageClosesIsMarkedClosed)
{
  const Frame f = frames()[0];
  nu_curve* c = polylineCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}}, 3, false);
  ASSERT_EQ(c->form, 0);
  nu_curve* image = nu_crv_proj_pln(c, f.O.data(), f.N.data(), f.X.data(), f.Y.data());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->form, 1);
  nu_db_crv(&image);
  nu_db_crv(&c);
}

TEST_F(PlanarFacesTest, BadInputGivesNullAndTheCallerKeepsTheCurve)
{
  const Frame f = frames()[0];
  const double zero[3] = {0, 0, 0}, inPlane[3] = {1, 1, 0};
  nu_curve* c = square(f, false);
  nu_curve* kept = c;
  EXPECT_EQ(nu_face_planar_crv(&c, f.O.data(), zero, f.X.data(), f.Y.data()), nullptr);
  EXPECT_EQ(c, kept);
  EXPECT_EQ(nu_crv_proj_pln(c, f.O.data(), inPlane, f.X.data(), f.Y.data()), nullptr);
  EXPECT_EQ(nu_face_planar_crv(&c, f.O.data(), inPlane, f.X.data(), f.Y.data()), nullptr);
  EXPECT_EQ(c, kept);
  EXPECT_EQ(nu_bnd_planar_crv(&c, f.O.data(), inPlane, f.X.data(), f.Y.data()), nullptr);
  EXPECT_EQ(c, kept);
  nu_curve* none = nullptr;
  EXPECT_EQ(nu_face_planar_crv(&none, f.O.data(), f.N.data(), f.X.data(), f.Y.data()), nullptr);
  nu_db_crv(&c);
}

TEST_F(PlanarFacesTest, ALoopWithoutAreaGivesNoFace)
{
  // There and back along one line: the plane patch would have coinciding
  // corners. The curve already belonged to the boundary and goes with it.
  const Frame f = frames()[0];
  nu_curve* c = polylineCurve({{0, 0, 0}, {1, 0, 0}}, 3, true);
  EXPECT_EQ(nu_face_planar_crv(&c, f.O.data(), f.N.data(), f.X.data(), f.Y.data()), nullptr);
  EXPECT_EQ(c, nullptr);
}

TEST_F(PlanarFacesTest, SquareOfFourLinesBecomesFourLineTedgesInOrder)
{
  for (const Frame& f : frames()) {
    for (bool clockwise : {false, true}) {
      nu_curve* c = square(f, clockwise);
      // The splines' start points in the order the face must run (counter-
      // clockwise about N).
      std::vector<Vec3> corners{inFrame(f, 1, 1), inFrame(f, 3, 1), inFrame(f, 3, 3), inFrame(f, 1, 3)};
      nu_face* face = nu_face_planer_crv(&c, f.O.data(), f.N.data(), f.X.data(), f.Y.data());
      ASSERT_NE(face, nullptr) << f.name;
      EXPECT_EQ(c, nullptr);
      EXPECT_EQ(face->ftype, 1);
      EXPECT_EQ(face->flipnorm, 0);
      EXPECT_EQ(face->srf->stype, NU_PLANE);
      ASSERT_EQ(nu_ring::members(face->ob).size(), 1u);
      EXPECT_EQ(face->ob->btype, 0);
      EXPECT_EQ(nu_q_bnd_type(face->ob), 0) << f.name << (clockwise ? " clockwise" : "");
      std::vector<nu_tedge*> tes = tedgesOf(face);
      ASSERT_EQ(tes.size(), 4u);
      for (std::size_t k = 0; k < 4; ++k) {
        nu_tedge* te = tes[k];
        EXPECT_EQ(te->mono, 1);
        EXPECT_EQ(te->revedge, 0);
        EXPECT_EQ(te->gcon, -1);
        EXPECT_EQ(te->twin, nullptr);
        EXPECT_EQ(te->e_tol, 0);
        double d[2], P[4] = {};
        ASSERT_EQ(nu_domain(te->edge, d), 0);
        ASSERT_GE(nu_eval1_0(d[0], te->edge, P), 0);
        if (clockwise) continue;  // reversed: the ring starts wherever reversal put the first spline
        for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], corners[k][x], 1e-12) << f.name << " tedge " << k;
      }
      EXPECT_LT(maxPedgeEdgeGap(face), 1e-12) << f.name;
      // The surface point at the frame coordinates (u, v) is O + u X + v Y.
      const Vec3 S = pointOn(face->srf, 2.5, 1.5), W = inFrame(f, 2.5, 1.5);
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(S[x], W[x], 1e-12);
      dropObject(face);
    }
  }
}

TEST_F(PlanarFacesTest, ClosedSingleSplineCurveGivesOneTedge)
{
  const Frame f = frames()[2];
  nu_curve* c = circle(f, 1);
  nu_face* face = nu_face_planar_crv(&c, f.O.data(), f.N.data(), f.X.data(), f.Y.data());
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(tedgesOf(face).size(), 1u);
  EXPECT_EQ(nu_q_bnd_type(face->ob), 0);
  EXPECT_LT(maxPedgeEdgeGap(face, 33), 1e-9);
  dropObject(face);
}

}  // namespace
