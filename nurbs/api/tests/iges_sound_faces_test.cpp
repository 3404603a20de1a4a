// Trimmed surfaces whose loops other systems write in ways the kernel's
// faces do not take as they stand, read with the result check on: a piece of
// the writer's resolution in a loop, a loop that crosses the seam of a
// closed surface, a loop on a surface whose parameters run much slower than
// its points. Each face is kept, sound, with the area the loop bounds.

#include "nurbs/api/iges_reader.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/builtin_tess/tss_face.h"
#include "nurbs/builtin_tess/tss_mesh.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "testing/iges_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

using nurbs_test::IgesEntity;
using nurbs_test::Point3;

using nurbs_test::real;

// A line (entity 110) from a to b in the plane z = 0 (a parameter-space
// curve when its surface is trimmed by it).
std::string uvLine(double a0, double a1, double b0, double b1)
{
  return "110," + real(a0) + "," + real(a1) + ",0.," + real(b0) + "," + real(b1) + ",0.;";
}

// A straight B-spline curve (entity 126, degree 1) from a to b in the
// plane z = 0, over the parameters [0, 1].
std::string uvSpline(double a0, double a1, double b0, double b1)
{
  return "126,1,1,1,0,1,0,0.,0.,1.,1.,1.,1.," + real(a0) + "," + real(a1) + ",0.," + real(b0) + "," + real(b1) +
         ",0.,0.,1.,0.,0.,1.;";
}

using Loop = std::vector<std::array<double, 2>>;

// The file: the surface (first entity), the pieces of a closed loop in its
// parameters (lines, or with splines set straight B-spline curves), their
// composite curve, the curve on the surface (2-D only) and the trimmed
// surface.
std::vector<IgesEntity> trimmedByLoop(const std::string& surface, const Loop& loop, bool splines = false)
{
  std::vector<IgesEntity> e = {{128, surface, "00010000"}};
  std::string composite = "102," + std::to_string(loop.size());
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const auto& a = loop[k];
    const auto& b = loop[(k + 1) % loop.size()];
    if (splines) e.push_back({126, uvSpline(a[0], a[1], b[0], b[1]), "00010500"});
    else e.push_back({110, uvLine(a[0], a[1], b[0], b[1]), "00010500"});
    composite += "," + std::to_string(2 * e.size() - 1);
  }
  e.push_back({102, composite + ";", "00010500"});
  const int compositePointer = 2 * static_cast<int>(e.size()) - 1;
  e.push_back({142, "142,0,1," + std::to_string(compositePointer) + ",0,1;", "00010000"});
  const int curveOnSurface = 2 * static_cast<int>(e.size()) - 1;
  e.push_back({144, "144,1,1,0," + std::to_string(curveOnSurface) + ";"});
  return e;
}

// A flat square of side s in z = 0 over the parameters [0, 1]^2.
std::string square(double s)
{
  std::string r = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.";
  for (const Point3& P : {Point3{0, 0, 0}, Point3{s, 0, 0}, Point3{0, s, 0}, Point3{s, s, 0}})
    for (double c : P) r += "," + real(c);
  return r + ",0.,1.,0.,1.;";
}

// A cylinder of radius 10 about the z axis from z = 0 to 10, closed in u:
// four rational quarter circles over u in [0, 4] (u = 1, 2, 3 at y, -x,
// -y), v in [0, 1] along z.
std::string cylinder()
{
  const double w = std::sqrt(0.5);
  const double ring[9][2] = {{10, 0}, {10, 10}, {0, 10}, {-10, 10}, {-10, 0}, {-10, -10}, {0, -10}, {10, -10}, {10, 0}};
  std::string r = "128,8,1,2,1,1,0,0,0,0,0.,0.,0.,1.,1.,2.,2.,3.,3.,4.,4.,4.,0.,0.,1.,1.";
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 9; ++k) r += k % 2 ? "," + real(w) : ",1.";
  for (int row = 0; row < 2; ++row)
    for (const auto& P : ring) r += "," + real(P[0]) + "," + real(P[1]) + "," + real(10.0 * row);
  return r + ",0.,4.,0.,1.;";
}

// A flat triangle of corners a, b, c as a bilinear patch whose v = 0 edge
// collapses to a (a pole): S(u, v) = a + v ((b - a) + u (c - b)) over
// [0, 1]^2, so that |Su x Sv| = v |(c - b) x (b - a)|.
std::string poleTriangle(Point3 a, Point3 b, Point3 c)
{
  std::string r = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.";
  for (const Point3& P : {a, a, b, c})
    for (double x : P) r += "," + real(x);
  return r + ",0.,1.,0.,1.;";
}

// The integral of v over the region a counter-clockwise polygon of (u, v)
// points bounds (Green's theorem, edge by edge).
double firstMomentInV(const Loop& polygon)
{
  double sum = 0;
  for (std::size_t k = 0; k < polygon.size(); ++k) {
    const auto& p = polygon[k];
    const auto& q = polygon[(k + 1) % polygon.size()];
    sum += (p[0] * q[1] - q[0] * p[1]) * (p[1] + q[1]);
  }
  return sum / 6;
}

class IgesSoundFaces : public nurbs_test::HighLevelTest {
protected:
  void TearDown() override
  {
    nu_delete(&result_);
    HighLevelTest::TearDown();
  }
  // The face read from the file, the result check on (unless check is
  // false: then off for this read); null when none. The reader's log is
  // kept.
  nu_face* read(const std::vector<IgesEntity>& entities, bool check = true)
  {
    EXPECT_EQ(Nu_get_check_status(), 1);
    nu__hl_set_check(check ? 1 : 0);
    std::FILE* log = std::tmpfile();
    Nu_set_iges_log(log);
    std::FILE* file = nurbs_test::streamOf(nurbs_test::igesText(entities).text());
    Nu_read_iges(file, &result_);
    nu__hl_set_check(1);
    std::fclose(file);
    Nu_set_iges_log(nullptr);
    log_.clear();
    std::rewind(log);
    for (int c; (c = std::fgetc(log)) != EOF;) log_ += static_cast<char>(c);
    std::fclose(log);
    return nu_id_object(result_) == NU_FACE_ID ? reinterpret_cast<nu_face*>(result_) : nullptr;
  }
  nu_ob* result_ = nullptr;
  std::string log_;
};

double areaOf(nu_face* face)
{
  double area = 0, err = 0;
  nu_mp_area_fac(face, 1e-9, 1e-9, &area, &err);
  return area;
}

// A 6 x 6 square of a 10 x 10 plate whose loop holds, at one corner, a
// piece 1e-5 long (less than the object tolerance): the piece goes, its
// neighbours meet.
TEST_F(IgesSoundFaces, PieceOfTheWritersResolutionGoes)
{
  nu_face* face = read(trimmedByLoop(square(10), {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.800001, 0.800001}, {0.2, 0.8}}));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(nu_check(O(face)), 0);
  EXPECT_NEAR(areaOf(face), 36, 1e-3);
}

// Half of the cylinder's band from z = 2 to 8, trimmed over u in [-1, 1]:
// across the seam at u = 0 (= 4), half of it before the domain. The face
// lies in its surface's domain, whole: 10 pi x 6.
TEST_F(IgesSoundFaces, LoopAcrossTheSeamOfAClosedSurface)
{
  nu_face* face = read(trimmedByLoop(cylinder(), {{-1, 0.2}, {1, 0.2}, {1, 0.8}, {-1, 0.8}}));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(nu_check(O(face)), 0);
  EXPECT_NEAR(areaOf(face), 60 * std::numbers::pi, 1e-4 * 60 * std::numbers::pi);
}

// Bands given periods away from the domain: moved by whole periods, and
// where one then still runs past the domain's end, the seam moved (for a
// band all round, to where its own seam edges run). u in [0.5, 1.5] runs
// from 45 to 135 degrees.
TEST_F(IgesSoundFaces, LoopPeriodsAwayFromTheDomain)
{
  const double pi = std::numbers::pi;
  struct Band {
    double u0, u1, area;
  };
  for (const Band& b : {Band{3, 5, 60 * pi}, Band{-9, -7, 60 * pi}, Band{4.5, 5.5, 30 * pi}, Band{-3.5, -2.5, 30 * pi},
                        Band{-2, 2, 120 * pi}}) {
    nu_delete(&result_);
    nu_face* face = read(trimmedByLoop(cylinder(), {{b.u0, 0.2}, {b.u1, 0.2}, {b.u1, 0.8}, {b.u0, 0.8}}));
    ASSERT_NE(face, nullptr) << b.u0;
    EXPECT_EQ(nu_check(O(face)), 0) << b.u0;
    EXPECT_NEAR(areaOf(face), b.area, 1e-4 * b.area) << b.u0;
  }
}

// A loop that leaves the domain of a surface that is not closed: the face
// is unsound, left out, and named in the log by its directory pointer (the
// trimmed surface is the eighth entity, 15).
TEST_F(IgesSoundFaces, UnsoundFaceIsNamedInTheLog)
{
  EXPECT_EQ(read(trimmedByLoop(square(10), {{0.2, 0.2}, {1.5, 0.2}, {1.5, 0.8}, {0.2, 0.8}})), nullptr);
  EXPECT_NE(log_.find("An \"NU_FACE\" was created with the following flaw"), std::string::npos) << log_;
  EXPECT_NE(log_.find("ERROR: PASS 2 ID 15 TYPE 144"), std::string::npos) << log_;
}

// A loop whose side runs just outside the domain of a square of side 100
// (its writer's parameters rounded, or its surface trimmed a little past
// the range written): within the object tolerance (0.001) on the square,
// 0.0006 or 0.0009 past it, it is the square's edge; 0.002 or 1 past it
// (a hundredth of the domain), the square continues to it. The face is
// kept, sound, with the area of its loop. Half the domain past it, the
// loop is no loop of this square (UnsoundFaceIsNamedInTheLog).
TEST_F(IgesSoundFaces, LoopJustPastTheDomainIsKept)
{
  struct Past {
    double by, area;
  };
  for (const Past& past : {Past{0.0006, 60 * 80}, Past{0.0009, 60 * 80}, Past{0.002, 60 * 80.002}, Past{1, 60 * 81}}) {
    nu_delete(&result_);
    const double out = past.by / 100;
    nu_face* face = read(trimmedByLoop(square(100), {{0.2, -out}, {0.8, -out}, {0.8, 0.8}, {0.2, 0.8}}));
    ASSERT_NE(face, nullptr) << past.by << log_;
    EXPECT_EQ(nu_check(O(face)), 0) << past.by;
    EXPECT_NEAR(areaOf(face), past.area, 1e-6 * past.area) << past.by;
  }
}

// A face of a flat triangle with a pole at its v = 0 edge, its loop as a
// writer of chained curves gives it: one piece along the pole from u = 0.2
// to 0.8, then a half circle of radius 0.3 back over v > 0 in 24 straight
// B-spline pieces, each 2 to 8 thousandths long on the surface (shorter
// than the fitting tolerance, longer than the object tolerance), with a
// piece of the writer's resolution among them.
std::vector<IgesEntity> chainedHalfCircle(Loop* polygon)
{
  Loop loop = {{0.2, 0}};
  const int n = 24;
  for (int k = 0; k < n; ++k) {
    const double angle = std::numbers::pi * k / n;
    loop.push_back({0.5 + 0.3 * std::cos(angle), 0.3 * std::sin(angle)});
  }
  *polygon = loop;
  const std::array<double, 2> at = loop[9], next = loop[10];
  loop.insert(loop.begin() + 10, {at[0] + 1e-5 * (next[0] - at[0]), at[1] + 1e-5 * (next[1] - at[1])});
  return trimmedByLoop(poleTriangle({0, 0, 0}, {0.2, -0.1, 0}, {0.2, 0.1, 0}), loop, true);
}

// Only the sliver goes, whatever the check: the face keeps the area of the
// polygon, |(c - b) x (b - a)| times the polygon's first moment in v.
TEST_F(IgesSoundFaces, ChainOfShortPiecesKeepsItsArea)
{
  Loop polygon;
  nu_face* face = read(chainedHalfCircle(&polygon), false);
  ASSERT_NE(face, nullptr) << log_;
  const double area = 0.04 * firstMomentInV(polygon);
  EXPECT_NEAR(areaOf(face), area, 1e-6 * area);
}

// Every piece off the pole keeps a 3-D edge, so the face is sound.
TEST_F(IgesSoundFaces, ChainOfShortPiecesIsSound)
{
  Loop polygon;
  nu_face* face = read(chainedHalfCircle(&polygon));
  ASSERT_NE(face, nullptr) << log_;
  EXPECT_EQ(nu_check(O(face)), 0);
}

// The angle the quarter circle of weights 1, 1/sqrt 2, 1 turns through
// from its start to the parameter t.
double quarterCircleAngle(double t)
{
  const double w = std::sqrt(0.5);
  const double x = (1 - t) * (1 - t) + 2 * w * t * (1 - t), y = 2 * w * t * (1 - t) + t * t;
  return std::atan2(y, x);
}

// A face on the top of a ring quarter whose control points coincide at a
// corner of its cross-section (quarterRing): u from 0.25 to 0.75, v from
// 0.65 to 0.75, where the top runs from radius 1.75 to 1.25 at height 3.
// The face is kept, the surface's flaw named in the log, with the area of
// its annulus sector, (phi(0.75) - phi(0.25)) (1.75^2 - 1.25^2) / 2.
TEST_F(IgesSoundFaces, FaceOnASurfaceWithCoincidentControlPoints)
{
  const Loop loop = {{0.25, 0.65}, {0.75, 0.65}, {0.75, 0.75}, {0.25, 0.75}};
  nu_face* face = read(trimmedByLoop(nurbs_test::quarterRing(), loop));
  ASSERT_NE(face, nullptr) << log_;
  EXPECT_NE(log_.find("... continuing."), std::string::npos) << log_;
  const double sector = (quarterCircleAngle(0.75) - quarterCircleAngle(0.25)) * (1.75 * 1.75 - 1.25 * 1.25) / 2;
  EXPECT_NEAR(areaOf(face), sector, 1e-8 * sector);
}

// A cone of base radius r (in z = 0) and height h about the z axis as one
// rational surface, its apex a side that collapses to a point: u the base
// circle, four rational quarters over [0, 4] as in cylinder(), closed; v in
// [0, 1] from the base (v = 0) to the apex (v = 1).
std::string cone(double r, double h)
{
  const double w = std::sqrt(0.5);
  const double ring[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  std::string t = "128,8,1,2,1,1,0,0,0,0,0.,0.,0.,1.,1.,2.,2.,3.,3.,4.,4.,4.,0.,0.,1.,1.";
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 9; ++k) t += k % 2 ? "," + real(w) : ",1.";
  for (const auto& P : ring) t += "," + real(r * P[0]) + "," + real(r * P[1]) + ",0.";
  for (int k = 0; k < 9; ++k) t += ",0.,0.," + real(h);
  return t + ",0.,4.,0.,1.;";
}

// The cone's side as a trimmed surface whose loop is model-space curves
// only: the base circle from its seam point round, up the seam line to the
// apex and down it again.
std::vector<IgesEntity> coneSide(double r, double h)
{
  const std::string base = real(r) + ",0.,0.", apex = "0.,0.," + real(h);
  return {{128, cone(r, h), "00010000"},
          {100, "100,0.,0.,0.," + real(r) + ",0.," + real(r) + ",0.;", "00010000"},
          {110, "110," + base + "," + apex + ";", "00010000"},
          {110, "110," + apex + "," + base + ";", "00010000"},
          {102, "102,3,3,5,7;", "00010000"},
          {142, "142,0,1,0,9,2;", "00010000"},
          {144, "144,1,1,0,11;"}};
}

// The face covers the whole side, its apex too: pi r sqrt(r^2 + h^2), as
// its tessellation shows, from the base up to the apex.
TEST_F(IgesSoundFaces, ConeSideTrimmedUpToItsApex)
{
  const double r = 2.5, h = 5;
  nu_face* face = read(coneSide(r, h));
  ASSERT_NE(face, nullptr) << log_;
  const double side = std::numbers::pi * r * std::sqrt(r * r + h * h);
  EXPECT_NEAR(areaOf(face), side, 1e-6 * side);
  nu_tss_mesh* mesh = nullptr;
  ASSERT_EQ(nu_tss_std_fit(O(face), 0.1, 0.001, 0.25, 0, &mesh), 0);
  double top = 0;
  nu_tss_vert* vert = mesh->vert;
  for (int k = 0; k < mesh->num_vert; ++k, vert = vert->next) top = std::fmax(top, vert->xyz[2]);
  EXPECT_NEAR(top, h, 1e-6);
  nu_tss_return_mesh(&mesh);
}

// The piece of a sphere of radius 10, a surface of revolution about the x
// axis of an arc from 30 to 90 degrees in the plane z = 0 turned from SA to
// TA, trimmed in its own parameters (t the arc's angle, theta the turn) by
// the polygon of the corners.
std::vector<IgesEntity> sphereTrimmed(double sa, double ta, const Loop& corners)
{
  const double R = 10, pi = std::numbers::pi;
  std::vector<IgesEntity> e = {
      {110, "110,0.,0.,0.,1.,0.,0.;", "00010000"},
      {100, "100,0.,0.,0.," + real(R * std::cos(pi / 6)) + "," + real(R * std::sin(pi / 6)) + ",0.," + real(R) + ";",
       "00010000"},
      {120, "120,1,3," + real(sa) + "," + real(ta) + ";", "00010000"}};
  std::string composite = "102," + std::to_string(corners.size());
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % corners.size()];
    e.push_back({110, uvLine(a[0], a[1], b[0], b[1]), "00010500"});
    composite += "," + std::to_string(2 * e.size() - 1);
  }
  e.push_back({102, composite + ";", "00010500"});
  e.push_back({142, "142,0,5," + std::to_string(2 * e.size() - 1) + ",0,1;", "00010000"});
  e.push_back({144, "144,5,1,0," + std::to_string(2 * e.size() - 1) + ";"});
  return e;
}

// Over a quarter turn, by a quadrilateral with a slanting side: t from 0.7
// to 1.4, theta from 0.3 up to the line from (1.4, 1.2) to (0.7, 0.6).
// Neither kernel parameter is proportional to t or theta, so the slanting
// side is mapped as a curve, not by its end points.
std::vector<IgesEntity> sphereTrimmedBySlantingSide()
{
  return sphereTrimmed(0, std::numbers::pi / 2, {{0.7, 0.3}, {1.4, 0.3}, {1.4, 1.2}, {0.7, 0.6}});
}

// The area is R^2 times the integral of sin t (theta_top(t) - 0.3) over t
// in [0.7, 1.4], theta_top(t) = 0.6 + (t - 0.7) 6 / 7 (36.897), to within
// the object tolerance along the boundary (its 27 times 0.001 is 7e-4 of
// the area); mapped by its end points the slanting side gives 0.27 % more.
TEST_F(IgesSoundFaces, SlantingSideOnASurfaceOfRevolution)
{
  nu_face* face = read(sphereTrimmedBySlantingSide());
  ASSERT_NE(face, nullptr) << log_;
  const double beta = 6.0 / 7, alpha = 0.3 - 0.7 * beta;
  auto F = [&](double t) { return -alpha * std::cos(t) + beta * (std::sin(t) - t * std::cos(t)); };
  const double area = 100 * (F(1.4) - F(0.7));
  EXPECT_NEAR(areaOf(face), area, 1e-4 * area);
  EXPECT_EQ(nu_check(O(face)), 0);
}

}  // namespace

namespace {

// A quadrilateral of the 10 x 10 plate (one side along the plate's edge)
// trimmed by both loops, the model-space one preferred: its composite
// curve gives the members named in reversed against the loop's run, as a
// writer may (each member's own sense kept).
std::vector<IgesEntity> quadrilateralWithReversedMembers(const Loop& corners, const std::vector<bool>& reversed)
{
  std::vector<IgesEntity> e = {{128, square(10), "00010000"}};
  std::string uv = "102," + std::to_string(corners.size()), xyz = uv;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % corners.size()];
    e.push_back({110, uvLine(a[0] / 10, a[1] / 10, b[0] / 10, b[1] / 10), "00010500"});
    uv += "," + std::to_string(2 * e.size() - 1);
    e.push_back({110, reversed[k] ? uvLine(b[0], b[1], a[0], a[1]) : uvLine(a[0], a[1], b[0], b[1]), "00010000"});
    xyz += "," + std::to_string(2 * e.size() - 1);
  }
  e.push_back({102, uv + ";", "00010500"});
  const int uvPointer = 2 * static_cast<int>(e.size()) - 1;
  e.push_back({102, xyz + ";", "00010000"});
  const int xyzPointer = 2 * static_cast<int>(e.size()) - 1;
  e.push_back({142, "142,0,1," + std::to_string(uvPointer) + "," + std::to_string(xyzPointer) + ",2;", "00010000"});
  e.push_back({144, "144,1,1,0," + std::to_string(2 * e.size() - 1) + ";"});
  return e;
}

// Whichever members run backwards, the face is the quadrilateral, as both
// loops say once the members are put head to tail.
TEST_F(IgesSoundFaces, CompositeMembersAgainstTheLoopsRun)
{
  const Loop corners = {{10, 2}, {10, 6}, {4, 8}, {1, 3}};
  double area = 0;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % corners.size()];
    area += 0.5 * (a[0] * b[1] - b[0] * a[1]);
  }
  const std::vector<std::vector<bool>> cases = {
      {true, false, false, false}, {true, false, true, false}, {false, true, true, false}, {false, false, false, true}};
  for (const auto& reversed : cases) {
    nu_face* face = read(quadrilateralWithReversedMembers(corners, reversed));
    ASSERT_NE(face, nullptr) << log_;
    EXPECT_NEAR(areaOf(face), area, 1e-6 * area) << reversed[0] << reversed[1] << reversed[2] << reversed[3];
    EXPECT_EQ(log_.find("WARNING: ID"), std::string::npos) << log_;
    nu_delete(&result_);
  }
}

// A band of the sphere over a turn a little more than whole, from SA =
// -0.04 to TA = 2 pi + 0.04, as a writer may give it, trimmed from theta 0
// to 2 pi, t from 0.7 to 1.4: a whole turn, 2 pi R^2 (cos 0.7 - cos 1.4).
TEST_F(IgesSoundFaces, TurnOfMoreThanAWholeOne)
{
  const double R = 10, pi = std::numbers::pi;
  const std::vector<IgesEntity> e = sphereTrimmed(-0.04, 2 * pi + 0.04, {{0.7, 0}, {1.4, 0}, {1.4, 2 * pi}, {0.7, 2 * pi}});
  nu_face* face = read(e);
  ASSERT_NE(face, nullptr) << log_;
  const double area = 2 * pi * R * R * (std::cos(0.7) - std::cos(1.4));
  EXPECT_NEAR(areaOf(face), area, 1e-4 * area);
  EXPECT_EQ(nu_check(O(face)), 0);
}

}  // namespace
