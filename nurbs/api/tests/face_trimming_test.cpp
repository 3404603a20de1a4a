#include "nurbs/api/face_trimming.h"

#include "nurbs/api/face_extraction.h"
#include "nurbs/api/geometric_queries.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using RingSplittingTest = nurbs_test::KernelTest;
using nurbs_test::Vec3;

// The square [0, 4]^2 of the plane z = 0, its parameters x and y.
nu_face* square() { return nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}}); }

double areaOf(nu_face* ring)
{
  double area = 0;
  NUI_getSurfaceArea(O(ring), 1e-9, &area);
  return area;
}

// Faces of the ring, each with a surface of its own.
void dropRing(nu_face* ring) { nu_db_face_l(ring); }

TEST_F(RingSplittingTest, SplitByParameterSpaceCurves)
{
  struct Case {
    std::string name;
    Vec3 a, b;
    int status;
    std::size_t faces;
  };
  const std::vector<Case> cases = {
      {"across the face", {2, -1, 0}, {2, 5, 0}, 0, 2},
      {"missing the face", {5, 5, 0}, {6, 7, 0}, -2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_face* ring = square();
    nu_crvs_list* curves = nu_bld_crvl(nu_crv_line_t2pt(0, 1, c.a.data(), c.b.data(), 2));
    EXPECT_EQ(NUI_splitSurface(&ring, curves), c.status);
    EXPECT_EQ(nu_ring::members(ring).size(), c.faces);
    EXPECT_NEAR(areaOf(ring), 16.0, 1e-6);
    nu_db_crvl(&curves);
    dropRing(ring);
  }
}

TEST_F(RingSplittingTest, TrimmedByA3dCurve)
{
  nu_face* ring = square();
  const double a[3] = {-1, 1, 0}, b[3] = {5, 1, 0};
  nu_curve* cut = nu_crv_line_t2pt(0, 1, a, b, 3);
  EXPECT_EQ(NUI_trimSurface(&ring, cut, nullptr), 0);
  const auto faces = nu_ring::members(ring);
  ASSERT_EQ(faces.size(), 2u);
  // Every face holds a surface of its own; the pieces add up to the square.
  EXPECT_NE(faces[0]->srf, faces[1]->srf);
  std::vector<double> areas;
  for (nu_face* f : faces) {
    nu_face* next = f->next;
    f->next = f->prev = f;
    areas.push_back(areaOf(f));
    f->next = next;
  }
  std::sort(areas.begin(), areas.end());
  EXPECT_NEAR(areas[0], 4.0, 1e-6);
  EXPECT_NEAR(areas[1], 12.0, 1e-6);
  // Without curves nothing is split, and the ring is kept with the faces'
  // own surfaces.
  nu_face* before = ring;
  EXPECT_EQ(NUI_trimSurface(&ring, nullptr, nullptr), -1);
  EXPECT_EQ(ring, before);
  EXPECT_EQ(nu_ring::members(ring).size(), 2u);
  nu_db_crv(&cut);
  dropRing(ring);
}

TEST_F(RingSplittingTest, FacesOnSurfacesOfTheirOwnKeepThem)
{
  // Two unit squares side by side, each on a plane of its own.
  nu_face* ring = nullptr;
  ASSERT_EQ(NUI_extractFacesFromShell2(nurbs_test::twoFaceShell(), &ring), 0);
  nu_surface* second = ring->next->srf;
  const double a[3] = {-1, 0.5, 0}, b[3] = {3, 0.5, 0};
  nu_curve* cut = nu_crv_line_t2pt(0, 1, a, b, 3);
  EXPECT_EQ(NUI_trimSurface(&ring, cut, nullptr), 0);
  const auto faces = nu_ring::members(ring);
  EXPECT_EQ(faces.size(), 4u);
  EXPECT_TRUE(std::any_of(faces.begin(), faces.end(), [&](nu_face* f) { return f->srf == second; }));
  // Each piece lies where its square was: together they cover [0, 2] x [0, 1].
  double total = 0;
  for (nu_face* f : faces) {
    nu_face* next = f->next;
    f->next = f->prev = f;
    total += areaOf(f);
    f->next = next;
  }
  EXPECT_NEAR(total, 2.0, 1e-6);
  nu_db_crv(&cut);
  dropRing(ring);
}

}  // namespace
