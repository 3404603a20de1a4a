// Planes written, as Autodesk Inventor writes them, as B-spline surfaces
// whose parameter range reaches a thousandth of itself past the face on
// every side, trimmed by model-space curves only: the loops run a
// hundredth inside the surface's edge, as close as the default fitting
// tolerance. They are still the faces' edges: a cube of 10 reads its six
// squares of 100 and closes.

#include "nurbs/api/tests/iges_other_system_files.h"

#include "nurbs/api/tests/high_level_support.h"
#include "testing/iges_files.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using nurbs_test::IgesEntity;
using nurbs_test::real;
using Vec = std::array<double, 3>;

Vec along(const Vec& O, const Vec& X, double x, const Vec& Y, double y)
{
  return {O[0] + x * X[0] + y * Y[0], O[1] + x * X[1] + y * Y[1], O[2] + x * X[2] + y * Y[2]};
}

std::string line(const Vec& a, const Vec& b)
{
  std::string r = "110";
  for (const Vec& P : {a, b})
    for (double c : P) r += "," + real(c);
  return r + ";";
}

// One side of the cube: the square of side s at corner O spanned by the
// unit axes X, Y (X x Y pointing out of the cube), its plane a degree-1
// patch over [-0.001, 1.001]^2 reaching s / 1000 past it on every side,
// its loop four model-space lines on a curve on the surface.
void appendSide(std::vector<IgesEntity>& e, const Vec& O, const Vec& X, const Vec& Y, double s)
{
  const double over = 0.001, lo = -over * s, hi = (1 + over) * s;
  std::string plane = "128,1,1,1,1,0,0,1,0,0," + real(-over) + "," + real(-over) + "," + real(1 + over) + "," +
                      real(1 + over) + "," + real(-over) + "," + real(-over) + "," + real(1 + over) + "," +
                      real(1 + over) + ",1.,1.,1.,1.";
  for (const Vec& P : {along(O, X, lo, Y, lo), along(O, X, hi, Y, lo), along(O, X, lo, Y, hi), along(O, X, hi, Y, hi)})
    for (double c : P) plane += "," + real(c);
  e.push_back({128, plane + "," + real(-over) + "," + real(1 + over) + "," + real(-over) + "," + real(1 + over) + ";",
               "00010000"});
  const int surface = 2 * static_cast<int>(e.size()) - 1;
  const std::array<Vec, 4> corners = {along(O, X, 0, Y, 0), along(O, X, s, Y, 0), along(O, X, s, Y, s),
                                      along(O, X, 0, Y, s)};
  std::string composite = "102,4";
  for (int k = 0; k < 4; ++k) {
    e.push_back({110, line(corners[k], corners[(k + 1) % 4]), "00010000"});
    composite += "," + std::to_string(2 * e.size() - 1);
  }
  e.push_back({102, composite + ";", "00010000"});
  const int curve = 2 * static_cast<int>(e.size()) - 1;
  e.push_back({142, "142,0," + std::to_string(surface) + ",0," + std::to_string(curve) + ",2;", "00010000"});
  e.push_back({144, "144," + std::to_string(surface) + ",1,0," + std::to_string(2 * e.size() - 1) + ";"});
}

std::vector<IgesEntity> cube(double s)
{
  std::vector<IgesEntity> e;
  const Vec x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  appendSide(e, {0, 0, 0}, y, x, s);
  appendSide(e, {0, 0, s}, x, y, s);
  appendSide(e, {0, 0, 0}, x, z, s);
  appendSide(e, {0, s, 0}, z, x, s);
  appendSide(e, {0, 0, 0}, z, y, s);
  appendSide(e, {s, 0, 0}, y, z, s);
  return e;
}

class IgesOverhangingPlanes : public nurbs_test::HighLevelTest {
protected:
  void TearDown() override
  {
    nu_delete(&result_);
    HighLevelTest::TearDown();
  }
  nu_ob* result_ = nullptr;
};

// At the default tolerances and at a fitting tolerance of 0.001 alike.
TEST_F(IgesOverhangingPlanes, CubeReadsItsSquaresAndCloses)
{
  for (double fitting : {0.01, 0.001}) {
    ASSERT_EQ(Nu_set_fitting_tolerance(fitting), 0);
    nu_delete(&result_);
    std::string log;
    EXPECT_EQ(nurbs_test::readIgesText(nurbs_test::igesText(cube(10)).text(), &result_, &log), 6) << log;
    std::vector<nu_face*> faces;
    std::vector<nu_ob*> made;
    int curves = 0;
    nurbs_test::collectFaces(result_, &faces, &made, &curves);
    ASSERT_EQ(faces.size(), 6u) << "fitting " << fitting;
    for (nu_face* face : faces) {
      double area = 0, err = 0;
      EXPECT_EQ(nu_mp_area_fac(face, 0, 1e-9, &area, &err), 0);
      EXPECT_NEAR(area, 100, 1e-6 * 100) << "fitting " << fitting;
      EXPECT_EQ(nu_check(O(face)), 0);
    }
    nurbs_test::IgesFigures figures;
    nurbs_test::measureShells(faces, 2e-5 * nurbs_test::boxDiagonal(faces), &figures);
    EXPECT_EQ(figures.closedShells, 1) << "fitting " << fitting;
    EXPECT_NEAR(figures.volume, 1000, 1e-6 * 1000) << "fitting " << fitting;
  }
}

}  // namespace

namespace {

// A full circle of radius r about C in the plane z = C[2].
std::string circle(const Vec& C, double r)
{
  return "100," + real(C[2]) + "," + real(C[0]) + "," + real(C[1]) + "," + real(C[0] + r) + "," + real(C[1]) + "," +
         real(C[0] + r) + "," + real(C[1]) + ";";
}

// A washer in z = 0 of radii R and r about the middle of the square
// [0, s]^2, its plane a degree-1 patch over the square, so that the outer
// circle comes within s / 2 - R of the patch's four edges; both loops
// model-space circles only.
std::vector<IgesEntity> washer(double s, double R, double r)
{
  std::string plane = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.";
  for (const Vec& P : {Vec{0, 0, 0}, Vec{s, 0, 0}, Vec{0, s, 0}, Vec{s, s, 0}})
    for (double c : P) plane += "," + real(c);
  const Vec middle{0.5 * s, 0.5 * s, 0};
  return {{128, plane + ",0.,1.,0.,1.;", "00010000"},
          {100, circle(middle, R), "00010000"},
          {142, "142,0,1,0,3,2;", "00010000"},
          {100, circle(middle, r), "00010000"},
          {142, "142,0,1,0,7,2;", "00010000"},
          {144, "144,1,1,1,5,9;"}};
}

// Within four ten-thousandths of the patch's edges at the default fitting
// tolerance, the circles are still the face's: the washer's area is
// pi (R^2 - r^2) to within a thousandth, as at a fitting tolerance of
// 0.001, and no warning is said.
TEST_F(IgesOverhangingPlanes, WasherWithinTheFittingToleranceOfThePatchEdges)
{
  const double s = 2, R = 1 - 0.0004, r = 0.5, exact = 3.14159265358979 * (R * R - r * r);
  for (double fitting : {0.01, 0.001}) {
    ASSERT_EQ(Nu_set_fitting_tolerance(fitting), 0);
    nu_delete(&result_);
    std::string log;
    EXPECT_EQ(nurbs_test::readIgesText(nurbs_test::igesText(washer(s, R, r)).text(), &result_, &log), 1);
    std::vector<nu_face*> faces;
    std::vector<nu_ob*> made;
    int curves = 0;
    nurbs_test::collectFaces(result_, &faces, &made, &curves);
    ASSERT_EQ(faces.size(), 1u) << log;
    double area = 0, err = 0;
    nu_mp_area_fac(faces[0], 0, 1e-9, &area, &err);
    EXPECT_NEAR(area, exact, 1e-3 * exact) << "fitting " << fitting;
    EXPECT_EQ(log.find("WARNING: ID"), std::string::npos) << log;
  }
}

}  // namespace
