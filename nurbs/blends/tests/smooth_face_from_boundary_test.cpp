#include "nurbs/blends/smooth_face_from_boundary.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class SmoothFaceFromBoundary : public KernelTest {};


nu_curve* line(const Vec3& a, const Vec3& b) { return polylineCurve({a, b}, 3, false); }

// A list owning the given pieces, its first link current.
nu_list* listOf(const std::vector<nu_ob*>& pieces, bool owned)
{
  auto* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  for (nu_ob* p : pieces) nu_add_link(list, p, owned ? 1 : 0);
  list->link = list->link0;
  return list;
}

void dropList(nu_list* list)
{
  nu_ob* o = O(list);
  nu_delete(&o);
}

void dropFace(nu_face*& f)
{
  nu_ob* o = O(f);
  nu_delete(&o);
  f = nullptr;
}

const Vec3 A{0, 0, 0}, B{1, 0, 0}, C{1, 1, 0.5}, D{0, 1, 0};

// The largest distance from a grid of points of one surface to the other.
double surfaceGap(nu_surface* from, nu_surface* to)
{
  const nu_srf_box d = nu_srf_domain(from);
  double worst = 0;
  for (int i = 0; i <= 6; ++i)
    for (int j = 0; j <= 6; ++j) {
      double P[3], uv[2], Q[3];
      nu_eval2_0(d.u0 + (d.u1 - d.u0) * i / 6, d.v0 + (d.v1 - d.v0) * j / 6, O(from), P);
      int st = 0;
      nu_cls_pt_srf(to, P, uv, &st);
      nu_eval2_0(uv[0], uv[1], O(to), Q);
      worst = std::max(worst, std::hypot(P[0] - Q[0], P[1] - Q[1], P[2] - Q[2]));
    }
  return worst;
}

TEST_F(SmoothFaceFromBoundary, FourCurvesGiveAFaceOverTheWholeFourBoundaryPatch)
{
  nu_list* ordered = listOf({O(line(A, B)), O(line(B, C)), O(line(C, D)), O(line(D, A))}, true);
  const int params[3] = {2, 1, 4};
  double dist = 1e-4, nrm = 0.1;
  nu_face* face = nullptr;
  ASSERT_EQ(smooth_face_from_bndry(O(ordered), params, &face, &dist, &nrm), 0);
  ASSERT_NE(face, nullptr);
  EXPECT_LT(dist, 1e-4);
  EXPECT_EQ(nu_ring::members(face->ob).size(), 1u);
  EXPECT_EQ(nu_ring::members(face->ob->te0).size(), 4u);
  // Its corners are the loop's corners.
  const nu_srf_box d = nu_srf_domain(face->srf);
  for (const Vec3& corner : {A, B, C, D}) {
    double best = 1e9;
    for (double u : {d.u0, d.u1})
      for (double v : {d.v0, d.v1}) {
        double P[3];
        nu_eval2_0(u, v, O(face->srf), P);
        best = std::min(best, std::hypot(P[0] - corner[0], P[1] - corner[1], P[2] - corner[2]));
      }
    EXPECT_LT(best, 1e-6);
  }

  // The same loop scrambled, two pieces reversed: the same surface.
  nu_list* scrambled = listOf({O(line(A, B)), O(line(D, C)), O(line(B, C)), O(line(A, D))}, true);
  double dist2 = 1e-4, nrm2 = 0.1;
  nu_face* again = nullptr;
  ASSERT_EQ(smooth_face_from_bndry(O(scrambled), params, &again, &dist2, &nrm2), 0);
  ASSERT_NE(again, nullptr);
  EXPECT_LT(surfaceGap(face->srf, again->srf), 1e-6);
  EXPECT_LT(surfaceGap(again->srf, face->srf), 1e-6);
  // Tolerances out of reach and a step that never reaches the limit: one
  // pass, the face of that pass, the values it reached.
  const int stuck[3] = {2, 0, 40};
  double tight = 1e-300, tightN = 1e-300;
  nu_face* once = nullptr;
  ASSERT_EQ(smooth_face_from_bndry(O(ordered), stuck, &once, &tight, &tightN), 0);
  EXPECT_NE(once, nullptr);
  EXPECT_GT(tight, 1e-300);
  dropFace(once);
  dropFace(face);
  dropFace(again);
  dropList(ordered);
  dropList(scrambled);
}

// A pass with density 0 samples the loop as densely as the last pass with
// a density did (the count is process-wide state) and adds no knots: after
// a pass at density 4 the face is the same each time, after one at
// density 8 (more samples of the bent side) it is another.
TEST_F(SmoothFaceFromBoundary, DensityZeroReusesTheLastSampleCount)
{
  nu_list* loop = listOf({O(line(A, B)), O(polylineCurve({B, {1.01, 0.5, 0.25}, C}, 3, false)), O(line(C, D)),
                          O(line(D, A))},
                         true);
  auto faceAfter = [&](int density) {
    const int first[3] = {density, 0, density}, reuse[3] = {0, 0, 0};
    double dist = 1e-300, nrm = 1e-300;
    nu_face* f = nullptr;
    EXPECT_EQ(smooth_face_from_bndry(O(loop), first, &f, &dist, &nrm), 0);
    dropFace(f);
    dist = nrm = 1e-300;
    EXPECT_EQ(smooth_face_from_bndry(O(loop), reuse, &f, &dist, &nrm), 0);
    return f;
  };
  nu_face* a = faceAfter(4);
  nu_face* b = faceAfter(4);
  nu_face* c = faceAfter(8);
  ASSERT_TRUE(a && b && c);
  // No knots: one span each way.
  for (nu_face* f : {a, b, c}) {
    EXPECT_EQ(f->srf->nu, 1);
    EXPECT_EQ(f->srf->nv, 1);
  }
  EXPECT_LT(surfaceGap(a->srf, b->srf), 1e-12);
  EXPECT_GT(surfaceGap(a->srf, c->srf), 1e-9);
  dropFace(a);
  dropFace(b);
  dropFace(c);
  dropList(loop);
}

// A side bent 0.2 out of the patch at a corner in its middle: the surface
// fitted in one pass at density 4 cannot be trimmed to the loop (6); no
// face, nothing left allocated (the test's allocator checks).
TEST_F(SmoothFaceFromBoundary, ASurfaceTheLoopCannotTrimGivesSixAndNoFace)
{
  nu_list* loop = listOf({O(line(A, B)), O(polylineCurve({B, {1.2, 0.5, 0.25}, C}, 3, false)), O(line(C, D)),
                          O(line(D, A))},
                         true);
  const int once[3] = {4, 0, 4};
  double dist = 1e-4, nrm = 0.1;
  nu_face* f = nullptr;
  EXPECT_EQ(smooth_face_from_bndry(O(loop), once, &f, &dist, &nrm), 6);
  EXPECT_EQ(f, nullptr);
  dropList(loop);
}

TEST_F(SmoothFaceFromBoundary, LoopsThatDoNotCloseAndBadArguments)
{
  const int params[3] = {2, 1, 2};
  struct Case {
    const char* name;
    std::vector<nu_ob*> pieces;
  };
  const Vec3 off{0, 0.1, 0};
  std::vector<Case> cases = {
      {"gap before the first piece", {O(line(A, B)), O(line(B, C)), O(line(C, D)), O(line(D, off))}},
      {"a piece matching at both ends", {O(line(A, B)), O(polylineCurve({B, C, B}, 3, false)), O(line(B, A))}},
      {"no piece follows", {O(line(A, B)), O(line(C, D)), O(line(D, A))}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_list* list = listOf(c.pieces, true);
    double dist = 0.25, nrm = 0.5;
    nu_face* face = reinterpret_cast<nu_face*>(0x1);
    EXPECT_EQ(smooth_face_from_bndry(O(list), params, &face, &dist, &nrm), 1);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(dist, 0.25);
    EXPECT_EQ(nrm, 0.5);
    dropList(list);
  }
  double dist = 1, nrm = 1;
  nu_list* list = listOf({O(line(A, B))}, true);
  EXPECT_EQ(smooth_face_from_bndry(O(list), params, nullptr, &dist, &nrm), -1);
  nu_face* face = nullptr;
  EXPECT_EQ(smooth_face_from_bndry(nullptr, params, &face, &dist, &nrm), -2);
  dropList(list);
}

TEST_F(SmoothFaceFromBoundary, ATedgeLoopGivesAFaceTangentToItsNeighbour)
{
  // The top face of the unit box: its own boundary tedges as the loop, so
  // the face must come out flat, in the plane z = 1.
  nu_shell* box = unitBoxShell();
  nu_face* top = nullptr;
  for (nu_face* f : nu_ring::members(box->face)) {
    double P[3];
    const nu_srf_box d = nu_srf_domain(f->srf);
    nu_eval2_0(0.5 * (d.u0 + d.u1), 0.5 * (d.v0 + d.v1), O(f->srf), P);
    if (std::fabs(P[2] - 1) < 1e-9) top = f;
  }
  ASSERT_NE(top, nullptr);
  std::vector<nu_ob*> tedges;
  for (nu_tedge* te : nu_ring::members(top->ob->te0)) tedges.push_back(O(te));
  nu_list* list = listOf(tedges, false);
  const int params[3] = {2, 1, 3};
  double dist = 1e-4, nrm = 1e-3;
  nu_face* face = nullptr;
  ASSERT_EQ(smooth_face_from_bndry(O(list), params, &face, &dist, &nrm), 0);
  ASSERT_NE(face, nullptr);
  EXPECT_LT(dist, 1e-4);
  EXPECT_LT(nrm, 1e-3);
  const nu_srf_box d = nu_srf_domain(face->srf);
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      double P[3];
      nu_eval2_0(d.u0 + (d.u1 - d.u0) * i / 4, d.v0 + (d.v1 - d.v0) * j / 4, O(face->srf), P);
      EXPECT_NEAR(P[2], 1.0, 1e-6);
    }
  dropFace(face);
  dropList(list);
  dropObject(box);
}

TEST_F(SmoothFaceFromBoundary, AThreeSidedLoopStartsFromThePlaneAndIsTrimmed)
{
  const Vec3 P0{0, 0, 0}, P1{2, 0, 0}, P2{0, 2, 0};
  nu_list* list = listOf({O(line(P0, P1)), O(line(P1, P2)), O(line(P2, P0))}, true);
  const int params[3] = {2, 1, 2};
  double dist = 1e-4, nrm = 0.1;
  nu_face* face = nullptr;
  ASSERT_EQ(smooth_face_from_bndry(O(list), params, &face, &dist, &nrm), 0);
  ASSERT_NE(face, nullptr);
  EXPECT_LT(dist, 1e-4);
  // Trimmed to the triangle: one loop, every edge on one of its sides.
  EXPECT_EQ(nu_ring::members(face->ob).size(), 1u);
  for (nu_tedge* te : nu_ring::members(face->ob->te0)) {
    ASSERT_NE(te->pedge, nullptr);
    double d[2], uv[2], P[3];
    nu_domain(te->pedge, d);
    for (double f : {0.25, 0.5, 0.75}) {
      nu_eval1_0(d[0] + f * (d[1] - d[0]), te->pedge, uv);
      nu_eval2_0(uv[0], uv[1], O(face->srf), P);
      const double side = std::min({std::fabs(P[0]), std::fabs(P[1]), std::fabs(P[0] + P[1] - 2)});
      EXPECT_LT(side, 1e-3) << P[0] << " " << P[1];
    }
  }
  dropFace(face);
  dropList(list);
}

}  // namespace
