// Faces as other systems write them, built entity by entity with the
// shapes' areas known in closed form: planes bounded by an outer loop and
// holes, surfaces of revolution and rational cones trimmed in their
// entity's own parameters, splines with knots of full multiplicity inside.
// Each face is read with the result check on and comes out sound with the
// area it bounds.

#include "nurbs/api/iges_reader.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/api/tests/iges_other_system_files.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/curves/arc_length.h"
#include "testing/iges_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

// A named namespace: the file shares a unity group with other IGES tests
// whose anonymous namespaces hold names of its own.
namespace iges_closed_form {

using nurbs_test::IgesEntity;
using nurbs_test::joined;
using nurbs_test::Point3;
using nurbs_test::real;

constexpr double kPi = std::numbers::pi;
const char* const kSubordinate = "00010000";
const char* const kSubordinatePcurve = "00010500";

// Entities appended one by one, each answering its directory pointer.
class Entities {
public:
  int add(int type, const std::string& params, const char* status = kSubordinate)
  {
    list_.push_back({type, params, status});
    return 2 * static_cast<int>(list_.size()) - 1;
  }
  // The record of the entity at the pointer, for one that refers to
  // entities after it.
  void set(int pointer, const std::string& params) { list_[static_cast<std::size_t>(pointer / 2)].params = params; }
  const std::vector<IgesEntity>& list() const { return list_; }

private:
  std::vector<IgesEntity> list_;
};

std::string ptr(int p) { return std::to_string(p); }

std::string line(Point3 a, Point3 b)
{
  return "110," + real(a[0]) + "," + real(a[1]) + "," + real(a[2]) + "," + real(b[0]) + "," + real(b[1]) + "," +
         real(b[2]) + ";";
}

// A circle (circular arc entity) about (cx, cy) of radius r in z = zt,
// counter-clockwise about +z.
std::string circle(double cx, double cy, double r, double zt = 0)
{
  return "100," + real(zt) + "," + real(cx) + "," + real(cy) + "," + real(cx + r) + "," + real(cy) + "," +
         real(cx + r) + "," + real(cy) + ";";
}

// A composite curve of the members.
std::string composite(const std::vector<int>& members)
{
  std::string r = "102," + std::to_string(members.size());
  for (int m : members) r += "," + ptr(m);
  return r + ";";
}

class IgesClosedFormFaces : public nurbs_test::HighLevelTest {
protected:
  void TearDown() override
  {
    nu_delete(&result_);
    HighLevelTest::TearDown();
  }
  // Reads the file with the result check on; the reader's answer. The log
  // is kept.
  int read(const Entities& entities)
  {
    EXPECT_EQ(Nu_get_check_status(), 1);
    nu_delete(&result_);
    return nurbs_test::readIgesText(nurbs_test::igesText(entities.list()).text(), &result_, &log_);
  }
  std::vector<nu_face*> faces() const { return nurbs_test::facesRead(result_); }
  // The entities and a trimmed surface of the surface by the curve on it
  // (its record given) read as one sound face of the area (within 1e-6).
  void expectTrimmedFace(Entities e, int surface, const std::string& curveOnSurface, double area)
  {
    const int cos = e.add(142, curveOnSurface);
    e.add(144, "144," + ptr(surface) + ",1,0," + ptr(cos) + ";", "00000000");
    ASSERT_EQ(read(e), 1) << log_;
    const std::vector<nu_face*> read = faces();
    ASSERT_EQ(read.size(), 1u) << log_;
    EXPECT_EQ(nu_check(O(read[0])), 0) << log_;
    EXPECT_NEAR(nurbs_test::faceArea(read[0]), area, 1e-6) << log_;
  }
  nu_ob* result_ = nullptr;
  std::string log_;
};

// ---- planes with holes ----

// How a plate's loops come in the file.
struct PlateCase {
  const char* name;
  bool outerClockwise;   // the outer lines drawn clockwise
  bool roundReversed;    // the round hole's circle used with sense 2
  bool squareClockwise;  // the square hole's lines drawn clockwise
  bool squareFirst;      // the square hole before the round one
  bool planeDown;        // the plane's normal -z
  bool planeBounded;     // the plane bounded by the outer lines (form 1)
  double x0 = 0;         // where the plate starts along x
  int outerAt = 0;       // the outer boundary's place among the three
};

// The lines of the rectangle [x0, x1] x [y0, y1] in z = 0 from its lower
// left corner, counter-clockwise or clockwise.
std::vector<int> rectangleLines(Entities& e, double x0, double y0, double x1, double y1, bool clockwise)
{
  std::vector<Point3> corners = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  if (clockwise) std::swap(corners[1], corners[3]);
  std::vector<int> lines;
  for (std::size_t k = 0; k < 4; ++k) lines.push_back(e.add(110, line(corners[k], corners[(k + 1) % 4])));
  return lines;
}

// A boundary (141) on the surface of model-space curves only, each with
// its sense.
int boundaryOf(Entities& e, int surface, const std::vector<std::pair<int, int>>& curves)
{
  std::string r = "141,0,1," + ptr(surface) + "," + std::to_string(curves.size());
  for (const auto& [curve, sense] : curves) r += "," + ptr(curve) + "," + std::to_string(sense) + ",0";
  return e.add(141, r + ";");
}

// A plate of 100 x 60 in z = 0 from x = x0 with a round hole of radius 10
// about (x0 + 25, 30) and a square hole [x0 + 60, x0 + 80] x [20, 40]: a plane (108, unbounded
// or bounded by the outer lines) bounded (143) by three boundaries (141) of
// model-space curves on it, the outer one at its place among them.
Entities plateFile(const PlateCase& c)
{
  Entities e;
  const int plane = e.add(108, "");
  std::vector<std::pair<int, int>> outer;
  std::vector<int> outerLines = rectangleLines(e, c.x0, 0, c.x0 + 100, 60, c.outerClockwise);
  for (int l : outerLines) outer.push_back({l, 1});
  const int bound = c.planeBounded ? e.add(102, composite(outerLines)) : 0;
  e.set(plane, joined({"108,0.,0.,", c.planeDown ? "-1." : "1.", ",0.,", ptr(bound), ",0.,0.,0.,0.;"}));
  const int round = e.add(100, circle(c.x0 + 25, 30, 10));
  std::vector<std::pair<int, int>> square;
  for (int l : rectangleLines(e, c.x0 + 60, 20, c.x0 + 80, 40, c.squareClockwise)) square.push_back({l, 1});
  const int outerBoundary = boundaryOf(e, plane, outer);
  const int roundBoundary = boundaryOf(e, plane, {{round, c.roundReversed ? 2 : 1}});
  const int squareBoundary = boundaryOf(e, plane, square);
  std::vector<int> boundaries = {c.squareFirst ? squareBoundary : roundBoundary,
                                 c.squareFirst ? roundBoundary : squareBoundary};
  boundaries.insert(boundaries.begin() + c.outerAt, outerBoundary);
  e.add(143, "143,0," + ptr(plane) + ",3," + ptr(boundaries[0]) + "," + ptr(boundaries[1]) + "," + ptr(boundaries[2]) + ";",
        "00000000");
  return e;
}

// The plate's area whatever way its loops run and in whatever order its
// boundaries come: the one that holds the others is the outer one (a
// writer may list a hole first), the others holes.
TEST_F(IgesClosedFormFaces, PlaneWithHolesTakesItsLoopsFromTheEntity)
{
  const double area = 6000 - 100 * kPi - 400;
  const std::vector<PlateCase> cases = {
      {"all counter-clockwise", false, false, false, false, false, false},
      {"holes clockwise", false, true, true, false, false, false},
      {"outer clockwise", true, false, false, false, false, false},
      {"all clockwise", true, true, true, false, false, false},
      {"square hole first", false, false, true, true, false, false},
      {"plane facing down", false, false, false, false, true, false},
      {"plane facing down, all clockwise", true, true, true, true, true, false},
      {"bounded plane", false, false, false, false, false, true},
      {"bounded plane, all clockwise", true, true, true, false, false, true},
      {"bounded plane facing down, square hole first", false, true, false, true, true, true},
      // Beyond the square patch an unbounded plane becomes (9000 wide about
      // the plane's point on the z axis here).
      {"plate far from the plane's point", false, false, false, false, false, false, 1e4},
      {"plate far from the plane's point, all clockwise", true, true, true, false, true, false, -2e4},
      {"bounded plane far from the origin", false, false, false, false, false, true, 1e4},
      // A hole listed before the outer boundary.
      {"outer boundary second", false, false, false, false, false, false, 0, 1},
      {"outer boundary last, all clockwise", true, true, true, true, false, false, 0, 2},
      {"bounded plane, outer boundary last", false, false, false, false, true, true, 0, 2},
  };
  for (const PlateCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(read(plateFile(c)), 1) << log_;
    const std::vector<nu_face*> read = faces();
    ASSERT_EQ(read.size(), 1u) << log_;
    EXPECT_EQ(nu_check(O(read[0])), 0);
    EXPECT_NEAR(nurbs_test::faceArea(read[0]), area, 1e-4 * area) << log_;
  }
}


// ---- surfaces of revolution and cones trimmed in their own parameters ----

// The lines (110s in z = 0) of a closed loop through the points of the
// entity's parameter plane.
std::vector<int> parameterLines(Entities& e, const std::vector<std::array<double, 2>>& points)
{
  std::vector<int> lines;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const auto& a = points[k];
    const auto& b = points[(k + 1) % points.size()];
    lines.push_back(e.add(110, line({a[0], a[1], 0}, {b[0], b[1], 0}), kSubordinatePcurve));
  }
  return lines;
}

// The rectangle [t0, t1] x [a0, a1], counter-clockwise.
std::vector<std::array<double, 2>> rectangle(double t0, double t1, double a0, double a1)
{
  return {{t0, a0}, {t1, a0}, {t1, a1}, {t0, a1}};
}

// A rational quadratic B-spline curve (126) through the arc of radius r
// about the origin in z = zt from angle a0 to a1 (either way round) in
// spans of at most a quarter turn, over the knots from k0 to k1.
std::string arcSpline(double r, double a0, double a1, double k0, double k1, double zt = 0)
{
  const int spans = static_cast<int>(std::ceil(std::fabs(a1 - a0) / (kPi / 2) - 1e-9));
  const double step = (a1 - a0) / spans, w = std::cos(step / 2);
  const int K = 2 * spans;
  std::string r126 = "126," + std::to_string(K) + ",2,1,0,0,0,";
  r126 += real(k0) + "," + real(k0) + "," + real(k0);
  for (int s = 1; s < spans; ++s) r126 += "," + real(k0 + (k1 - k0) * s / spans) + "," + real(k0 + (k1 - k0) * s / spans);
  r126 += "," + real(k1) + "," + real(k1) + "," + real(k1);
  for (int k = 0; k <= K; ++k) r126 += k % 2 ? "," + real(w) : ",1.";
  for (int k = 0; k <= K; ++k) {
    const double a = a0 + step * (k / 2) + (k % 2 ? step / 2 : 0);
    const double d = k % 2 ? r / w : r;
    r126 += "," + real(d * std::cos(a)) + "," + real(d * std::sin(a)) + "," + real(zt);
  }
  return r126 + "," + real(k0) + "," + real(k1) + ",0.,0.,1.;";
}

struct RevolvedCase {
  const char* name;
  double area;
  Entities file;
};

// A surface of revolution (120) about the y axis (or z) of the generatrix,
// SA to TA, trimmed (144) by a curve on it (142) whose only curve is the
// loop in the entity's parameters; or bounded (143) by a boundary (141)
// of both curves, piece by piece, the parameter-space ones preferred (a
// model-space curve written with a leading '-' is used with sense 2).
Entities revolvedFile(const std::string& generatrix, int generatrixType, Point3 axisEnd, double sa, double ta,
                      const std::vector<std::array<double, 2>>& loop, bool bounded = false,
                      const std::vector<std::string>& modelCurves = {})
{
  Entities e;
  const int axis = e.add(110, line({0, 0, 0}, axisEnd));
  int profile = 0;
  if (generatrixType == 102) {
    std::vector<int> members;
    std::size_t at = 0;
    while (at < generatrix.size()) {
      const std::size_t end = generatrix.find(';', at);
      const std::string record = generatrix.substr(at, end - at + 1);
      members.push_back(e.add(std::stoi(record.substr(0, 3)), record));
      at = end + 1;
    }
    profile = e.add(102, composite(members));
  } else {
    profile = e.add(generatrixType, generatrix);
  }
  const int surface = e.add(120, "120," + ptr(axis) + "," + ptr(profile) + "," + real(sa) + "," + real(ta) + ";");
  const std::vector<int> lines = parameterLines(e, loop);
  if (!bounded) {
    const int pcurve = e.add(102, composite(lines), kSubordinatePcurve);
    const int cos = e.add(142, "142,0," + ptr(surface) + "," + ptr(pcurve) + ",0,1;");
    e.add(144, "144," + ptr(surface) + ",1,0," + ptr(cos) + ";", "00000000");
    return e;
  }
  std::string boundary = "141,1,2," + ptr(surface) + "," + std::to_string(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& m = modelCurves[k];
    const bool reversed = m[0] == '-';
    const std::string record = reversed ? m.substr(1) : m;
    boundary += "," + ptr(e.add(std::stoi(record.substr(0, 3)), record)) + (reversed ? ",2,1," : ",1,1,") +
                ptr(lines[k]);
  }
  const int bounds = e.add(141, boundary + ";");
  e.add(143, "143,1," + ptr(surface) + ",1," + ptr(bounds) + ";", "00000000");
  return e;
}

// Surfaces of revolution trimmed in the entity's own parameters, the
// generatrix a B-spline, a composite curve, or the trimming a boundary:
// areas of the sphere zone, the sphere and the cylinder they bound.
TEST_F(IgesClosedFormFaces, RevolvedFacesInTheEntitysParameters)
{
  const double h = kPi / 2;
  std::vector<RevolvedCase> cases;
  // The sphere of radius 5 from a half circle over the knots 0..1 and
  // 2..5, trimmed by its two seam lines (the pole sides left out).
  for (const auto& [k0, k1] : {std::pair{0.0, 1.0}, std::pair{2.0, 5.0}})
    cases.push_back({k0 == 0 ? "sphere, spline generatrix over 0..1" : "sphere, spline generatrix over 2..5",
                     100 * kPi,
                     revolvedFile(arcSpline(5, -h, h, k0, k1), 126, {0, 1, 0}, 0, 2 * kPi,
                                  {{k1, 2 * kPi}, {k0, 2 * kPi}, {k0, 0}, {k1, 0}})});
  // A zone of the sphere of radius 10 from y = 0 to 5 (a twelfth of a turn
  // of its generatrix), half way round: 2 pi r h / 2.
  cases.push_back({"half zone, spline generatrix", 50 * kPi,
                   revolvedFile(arcSpline(10, 0, kPi / 6, 0, 3), 126, {0, 1, 0}, 0, kPi, rectangle(0, 3, 0, kPi))});
  // The same zone from a composite of two arcs (its parameter runs on from
  // the first arc's angles into the second's).
  const std::string arcs = "100,0.,0.,0.,10.,0.," + real(10 * std::cos(kPi / 12)) + "," + real(10 * std::sin(kPi / 12)) +
                           ";100,0.,0.,0.," + real(10 * std::cos(kPi / 12)) + "," + real(10 * std::sin(kPi / 12)) + "," +
                           real(10 * std::cos(kPi / 6)) + "," + real(10 * std::sin(kPi / 6)) + ";";
  cases.push_back({"half zone, composite generatrix", 50 * kPi,
                   revolvedFile(arcs, 102, {0, 1, 0}, 0, kPi, rectangle(0, kPi / 6, 0, kPi))});
  // A composite of two lines, a cylinder's side and the disc on it (the
  // first over 0..1, the second 1..2): the disc alone.
  const std::string sideAndTop = line({5, 0, 0}, {5, 10, 0}) + line({5, 10, 0}, {0, 10, 0});
  cases.push_back({"disc, composite generatrix of lines", 25 * kPi,
                   revolvedFile(sideAndTop, 102, {0, 1, 0}, 0, 2 * kPi, rectangle(1, 2, 0, 2 * kPi))});
  // A cylinder of radius 5 and height 10 bounded by a boundary of both
  // curves, the parameter-space one preferred.
  cases.push_back({"cylinder, boundary entity", 100 * kPi,
                   revolvedFile(line({5, 0, 0}, {5, 0, 10}), 110, {0, 0, 1}, 0, 2 * kPi,
                                rectangle(0, 1, 0, 2 * kPi), true,
                                {line({5, 0, 0}, {5, 0, 10}), circle(0, 0, 5, 10), line({5, 0, 10}, {5, 0, 0}),
                                 "-" + circle(0, 0, 5)})});
  // Loops across the seam of a whole turn, about the axis or round a
  // generatrix that is a whole circle: the band of the cylinder 1 radian
  // wide (half of it before the start angle, or a whole turn on), the
  // whole cylinder turned from 1 radian but trimmed from 0, and the outer
  // half of the torus (its circle starting on the outside).
  const std::string side = line({5, 0, 0}, {5, 0, 10});
  cases.push_back({"cylinder band across the seam", 50,
                   revolvedFile(side, 110, {0, 0, 1}, 0, 2 * kPi, rectangle(0, 1, -0.5, 0.5))});
  cases.push_back({"cylinder band across the seam, a turn on", 50,
                   revolvedFile(side, 110, {0, 0, 1}, 0, 2 * kPi, rectangle(0, 1, 6, 7))});
  cases.push_back({"cylinder from 1 radian trimmed from 0", 100 * kPi,
                   revolvedFile(side, 110, {0, 0, 1}, 1, 1 + 2 * kPi, rectangle(0, 1, 0, 2 * kPi))});
  const std::string ring = "100,0.,10.,0.,12.,0.,12.,0.;";
  for (const auto& [t0, t1] : {std::pair{-h, h}, std::pair{3 * h, 5 * h}})
    cases.push_back({t0 < 0 ? "torus outer half" : "torus outer half, a turn on", 4 * kPi * (10 * kPi + 4),
                     revolvedFile(ring, 100, {0, 1, 0}, 0, 2 * kPi, rectangle(t0, t1, 0, 2 * kPi))});
  // The sphere from a composite of two quarter arcs, the first starting at
  // the south pole, its angles given from 3 pi / 2 rather than -pi / 2.
  const std::string quarters = "100,0.,0.,0.,0.,-5.,5.,0.;100,0.,0.,0.,5.,0.,0.,5.;";
  cases.push_back({"sphere, composite generatrix from 3 pi / 2", 100 * kPi,
                   revolvedFile(quarters, 102, {0, 1, 0}, 0, 2 * kPi, rectangle(3 * h, 5 * h, 0, 2 * kPi))});
  // Half of a hemisphere whose loop, as a writer gives it, turns 1e-7 of
  // its generatrix short of the pole: the piece there runs along the pole,
  // and its neighbours still meet it.
  cases.push_back({"half hemisphere, loop just short of the pole", 25 * kPi,
                   revolvedFile(arcSpline(5, h, 0, 0, h), 126, {0, 1, 0}, 0, 2 * kPi,
                                {{h, 0}, {1e-7, 0}, {1e-7, kPi}, {h, kPi}})});
  for (RevolvedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(read(c.file), 1) << log_;
    const std::vector<nu_face*> read = faces();
    ASSERT_EQ(read.size(), 1u) << log_;
    // Sound, or kept with its surface's crease (the corner of a composite).
    EXPECT_TRUE(nu_check(O(read[0])) == 0 || log_.find("Surface has creases") != std::string::npos);
    EXPECT_NEAR(nurbs_test::faceArea(read[0]), c.area, 1e-5 * c.area) << log_;
  }
}

// A square of side 6 on a 10 x 10 plane trimmed by a curve on the surface
// of 3-D curves only: a composite of its four sides, some written in the
// wrong sense (their end, not their start, meeting the chain), as some
// writers give them. Each is turned to continue the chain: the face is the
// square.
TEST_F(IgesClosedFormFaces, CompositeMembersInTheWrongSense)
{
  const std::string plane = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                            "0.,0.,0.,10.,0.,0.,0.,10.,0.,10.,10.,0.,0.,1.,0.,1.;";
  const Point3 corners[4] = {{2, 2, 0}, {8, 2, 0}, {8, 8, 0}, {2, 8, 0}};
  for (const std::vector<bool>& reversed : {std::vector<bool>{false, true, false, false},
                                            std::vector<bool>{true, false, false, false},
                                            std::vector<bool>{true, true, false, true}}) {
    SCOPED_TRACE(std::to_string(reversed[0]) + std::to_string(reversed[1]) + std::to_string(reversed[3]));
    Entities e;
    const int surface = e.add(128, plane);
    std::vector<int> sides;
    for (int k = 0; k < 4; ++k) {
      const Point3 a = corners[k], b = corners[(k + 1) % 4];
      sides.push_back(e.add(110, reversed[static_cast<std::size_t>(k)] ? line(b, a) : line(a, b)));
    }
    const int loop = e.add(102, composite(sides));
    expectTrimmedFace(e, surface, "142,0," + ptr(surface) + ",0," + ptr(loop) + ",2;", 36);
  }
}

// Ruled surfaces (118) trimmed in their own parameters (u along the rails
// over 0..1, v from the first rail to the second): between x from 0 to 2 at
// y = 0 and at y = 1 (the second drawn backwards with the direction flag
// 1, or run over 3..7 as a spline), the triangle (0, 0), (1, 0), (0, 1)
// is half of the 2 x 1 strip; the square of u from 0.5 to 1 a half of it.
TEST_F(IgesClosedFormFaces, RuledFacesInTheEntitysParameters)
{
  struct RuledCase {
    const char* name;
    std::string second;  // the second rail's record
    int flip;
    std::vector<std::array<double, 2>> loop;
    double area;
  };
  const std::vector<std::array<double, 2>> triangle = {{0, 0}, {1, 0}, {0, 1}};
  const std::string spline = "126,1,1,0,0,1,0,3.,3.,7.,7.,1.,1.,0.,1.,0.,2.,1.,0.,3.,7.,0.,0.,1.;";
  const std::vector<RuledCase> cases = {
      {"second rail alike", line({0, 1, 0}, {2, 1, 0}), 0, triangle, 1},
      {"second rail backwards", line({2, 1, 0}, {0, 1, 0}), 1, triangle, 1},
      {"second rail a spline over 3..7", spline, 0, triangle, 1},
      {"right half", line({0, 1, 0}, {2, 1, 0}), 0, rectangle(0.5, 1, 0, 1), 1},
  };
  for (const RuledCase& c : cases) {
    SCOPED_TRACE(c.name);
    Entities e;
    const int a = e.add(110, line({0, 0, 0}, {2, 0, 0}));
    const int b = e.add(std::stoi(c.second.substr(0, 3)), c.second);
    const int surface = e.add(118, "118," + ptr(a) + "," + ptr(b) + "," + std::to_string(c.flip) + ",0;");
    const int pcurve = e.add(102, composite(parameterLines(e, c.loop)), kSubordinatePcurve);
    expectTrimmedFace(e, surface, "142,0," + ptr(surface) + "," + ptr(pcurve) + ",0,1;", c.area);
  }
}

// A right circular cone or frustum as a rational B-spline surface (128):
// u the circles (counter-clockwise about +z from the +x side, four
// rational quarters over the knots u0..u1), v the lines from the base
// circle of radius r0 in z = 0 to the top circle of radius r1 (0 for an
// apex) at z = height over 0..v1, or the other way up.
struct ConeCase {
  const char* name;
  double r0, r1, height, u0, u1, v1;
  bool topFirst;        // v runs from the top (apex) down to the base
  bool withModelCurves; // the curve on the cone has its model-space loop too
  bool apexSideLeftOut; // the parameter loop jumps along the apex side
  bool transposed = false;  // the circles in v, the lines in u
  bool clockwise = false;   // the parameter loop run the other way (no model-space loop)
  bool modelOnly = false;   // trimmed by the model-space loop alone (its circles full B-spline circles
                            // that the writer did not flag closed)
};

std::string coneSurface(const ConeCase& c)
{
  const double w = std::sqrt(0.5);
  const double ring[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  const double q = (c.u1 - c.u0) / 4;
  std::string circleKnots, lineKnots, weights, points;
  for (double k : {0.0, 0.0, 0.0, q, q, 2 * q, 2 * q, 3 * q, 3 * q, 4 * q, 4 * q, 4 * q}) circleKnots += "," + real(c.u0 + k);
  for (double k : {0.0, 0.0, c.v1, c.v1}) lineKnots += "," + real(k);
  // Points with the circle's index running fastest, or the line's.
  auto add = [&](int k, int row) {
    const bool top = (row == 1) != c.topFirst;
    const double radius = top ? c.r1 : c.r0;
    weights += k % 2 ? "," + real(w) : ",1.";
    points += "," + real(radius * ring[k][0]) + "," + real(radius * ring[k][1]) + "," + real(top ? c.height : 0.0);
  };
  for (int outer = 0; outer < (c.transposed ? 9 : 2); ++outer)
    for (int inner = 0; inner < (c.transposed ? 2 : 9); ++inner) add(c.transposed ? outer : inner, c.transposed ? inner : outer);
  const std::string circleRange = "," + real(c.u0) + "," + real(c.u1), lineRange = ",0.," + real(c.v1);
  if (c.transposed)
    return "128,1,8,1,2,0,1,0,0,0" + lineKnots + circleKnots + weights + points + lineRange + circleRange + ";";
  return "128,8,1,2,1,1,0,0,0,0" + circleKnots + lineKnots + weights + points + circleRange + lineRange + ";";
}

// The cone's face (144, trimmed by a curve on it along its domain's four
// sides in its own parameters, the apex side a point in model space) and a
// planar cap under it (143 over a plane, bounded by the base circle).
Entities coneFile(const ConeCase& c)
{
  Entities e;
  const int cone = e.add(128, coneSurface(c));
  std::vector<std::array<double, 2>> loop = rectangle(c.u0, c.u1, 0, c.v1);
  // The loop starts with the side at v = 0 (the base, or the top when the
  // cone stands on its head); the apex side is the first or the third.
  const bool apex = c.r1 == 0;
  if (c.transposed)
    for (auto& p : loop) std::swap(p[0], p[1]);
  if (c.clockwise) std::reverse(loop.begin(), loop.end());
  std::vector<int> lines = parameterLines(e, loop);
  if (apex && c.apexSideLeftOut && !c.clockwise) lines.erase(lines.begin() + (c.topFirst ? 0 : 2));
  const int pcurve = e.add(102, composite(lines), kSubordinatePcurve);
  const int base = e.add(100, circle(0, 0, c.r0));
  int model = 0;
  if (c.withModelCurves) {
    const Point3 B{c.r0, 0, 0}, T{c.r1, 0, c.height};
    std::vector<int> pieces;
    if (!c.topFirst) {
      pieces = {base, e.add(110, line(B, T))};
      if (!apex) pieces.push_back(e.add(126, arcSpline(c.r1, 2 * kPi, 0, 0, 1, c.height)));
      pieces.push_back(e.add(110, line(T, B)));
    } else {
      if (!apex) pieces.push_back(e.add(126, arcSpline(c.r1, 0, 2 * kPi, 0, 1, c.height)));
      pieces.push_back(e.add(110, line(T, B)));
      pieces.push_back(e.add(126, arcSpline(c.r0, 2 * kPi, 0, 0, 1)));
      pieces.push_back(e.add(110, line(B, T)));
    }
    model = e.add(102, composite(pieces));
  }
  const int cos = c.modelOnly ? e.add(142, "142,0," + ptr(cone) + ",0," + ptr(model) + ",2;")
                              : e.add(142, "142,0," + ptr(cone) + "," + ptr(pcurve) + "," + ptr(model) + ",1;");
  e.add(144, "144," + ptr(cone) + ",1,0," + ptr(cos) + ";", "00000000");
  const int plane = e.add(108, "108,0.,0.,-1.,0.,0,0.,0.,0.,0.;");
  const int rim = boundaryOf(e, plane, {{base, 2}});
  e.add(143, "143,0," + ptr(plane) + ",1," + ptr(rim) + ";", "00000000");
  return e;
}

// A cone or frustum written as a rational B-spline surface, trimmed along
// its domain in its own parameters, with a planar cap: the cone face's
// area is pi (r0 + r1) s (s the slant), it is closed across its seam, and
// the cone's two faces close round pi h r0^2 / 3.
TEST_F(IgesClosedFormFaces, RationalConeWithAPlanarCap)
{
  const std::vector<ConeCase> cases = {
      {"cone over its own knots", 3, 0, 4, 0, 4, 1, false, true, false},
      {"cone over angles and slant", 3, 0, 4, 0, 2 * kPi, 5, false, true, false},
      {"cone, parameter-space curves only", 3, 0, 4, 0, 2 * kPi, 5, false, false, false},
      {"cone, apex side left out", 3, 0, 4, 0, 2 * kPi, 5, false, false, true},
      {"cone on its head", 3, 0, 4, 0, 2 * kPi, 5, true, true, false},
      {"cone on its head, apex side left out", 3, 0, 4, 0, 2 * kPi, 5, true, true, true},
      {"cone on its head, parameter-space curves only", 3, 0, 4, 0, 2 * kPi, 5, true, false, true},
      {"cone over -pi..pi", 3, 0, 4, -kPi, kPi, 5, false, true, false},
      {"frustum over angles and slant", 6, 3, 4, 0, 2 * kPi, 5, false, true, false},
      {"frustum on its head", 6, 3, 4, 0, 2 * kPi, 5, true, true, false},
      // Loops that run clockwise in the surface's parameters (reversed when
      // read): the seam's two sides still join.
      {"cone with its circles in v", 3, 0, 4, 0, 2 * kPi, 5, false, true, false, true},
      {"cone with its circles in v, apex side left out", 3, 0, 4, 0, 2 * kPi, 5, false, false, true, true},
      {"cone, its loop clockwise", 3, 0, 4, 0, 2 * kPi, 5, false, false, false, false, true},
      {"frustum with its circles in v", 6, 3, 4, 0, 2 * kPi, 5, false, true, false, true},
      {"cone on its head, model-space curves only", 3, 0, 4, 0, 2 * kPi, 5, true, true, false, false, false, true},
      {"frustum on its head, model-space curves only", 6, 3, 4, 0, 2 * kPi, 5, true, true, false, true, false, true},
  };
  for (const ConeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(read(coneFile(c)), 2) << log_;
    const std::vector<nu_face*> read = faces();
    ASSERT_EQ(read.size(), 2u);
    const double slant = std::hypot(c.r0 - c.r1, c.height);
    // The cone's area and the cap's, each face matched to the nearer.
    const double expected[2] = {kPi * (c.r0 + c.r1) * slant, kPi * c.r0 * c.r0};
    const double areas[2] = {nurbs_test::faceArea(read[0]), nurbs_test::faceArea(read[1])};
    const bool swapped = std::fabs(areas[0] - expected[1]) < std::fabs(areas[0] - expected[0]);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(nu_check(O(read[static_cast<std::size_t>(k)])), 0);
      // The cap's circle is pulled back within the fitting tolerance.
      const double want = expected[swapped ? 1 - k : k];
      EXPECT_NEAR(areas[k], want, (want == expected[0] ? 1e-6 : 1e-3) * want) << log_;
    }
    // The cone's face is closed across its seam: its two seam tedges twins.
    int twinned = 0;
    for (nu_boundary* b : nu_ring::members(read[swapped ? 1 : 0]->ob))
      for (nu_tedge* te : nu_ring::members(b->te0)) twinned += te->twin && te->twin->twin == te ? 1 : 0;
    EXPECT_EQ(twinned, 2);
    if (c.r1 > 0) continue;
    const nurbs_test::IgesFigures figures = nurbs_test::measureRead(result_);
    const double volume = kPi * c.height * c.r0 * c.r0 / 3;
    EXPECT_EQ(figures.closedShells, 1);
    EXPECT_NEAR(figures.volume, volume, 1e-3 * volume);
  }
}

// ---- knots of full multiplicity inside ----

// A plate folded along x = 10 (degree 1 across the fold, u knots 0 0 1 1 2
// 2 with the fold's knot of full multiplicity, v along y over 0..1, width
// 10): x from 0 to 10 in z = 0, then z from 0 to h at x = 10 + shift, the
// second piece's points weighted w (all weights 1: not rational). Both
// sides meet when shift is 0; else the surface jumps there.
std::string foldedPlate(double h, double shift, double w)
{
  std::string r = "128,3,1,1,1,0,0,0,0,0,0.,0.,1.,1.,2.,2.,0.,0.,1.,1.";
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 4; ++k) r += "," + real(k < 2 ? 1.0 : w);
  const double xs[4][3] = {{0, 0, 0}, {10, 0, 0}, {10 + shift, 0, 0}, {10 + shift, 0, h}};
  for (int row = 0; row < 2; ++row)
    for (const auto& P : xs) r += "," + real(P[0]) + "," + real(P[1] + 10 * row) + "," + real(P[2]);
  return r + ",0.,2.,0.,1.;";
}

// The same plate with u and v swapped (the fold's knot in v).
std::string foldedPlateInV(double h)
{
  std::string r = "128,1,3,1,1,0,0,0,0,0,0.,0.,1.,1.,0.,0.,1.,1.,2.,2.";
  for (int k = 0; k < 8; ++k) r += ",1.";
  const double xs[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, h}};
  for (const auto& P : xs)
    for (int col = 0; col < 2; ++col) r += "," + real(P[0]) + "," + real(P[1] + 10 * col) + "," + real(P[2]);
  return r + ",0.,1.,0.,2.;";
}

// Surfaces with an interior knot of full multiplicity (degree + 1), which
// the entity allows: read whole where both sides meet (the knot taken
// down to the degree), split into their pieces where they do not, with the
// plate's area. A polyline B-spline curve with such a knot keeps its
// length.
TEST_F(IgesClosedFormFaces, KnotsOfFullMultiplicity)
{
  struct Case {
    const char* name;
    std::string surface;
    std::size_t pieces;
    double area;
  };
  const std::vector<Case> cases = {
      {"fold in u", foldedPlate(10, 0, 1), 1, 200},
      {"fold in u, rational with the weights in one ratio", foldedPlate(6, 0, 2), 1, 160},
      {"fold in v", foldedPlateInV(6), 1, 160},
      {"jump in u", foldedPlate(6, 3, 1), 2, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entities e;
    e.add(128, c.surface, "00000000");
    ASSERT_EQ(read(e), static_cast<int>(c.pieces)) << log_;
    const nurbs_test::IgesFigures figures = nurbs_test::measureRead(result_);
    EXPECT_EQ(figures.faces, static_cast<int>(c.pieces));
    EXPECT_NEAR(figures.area, c.area, 1e-9 * c.area) << log_;
  }
  Entities curve;
  curve.add(126, "126,3,1,0,0,1,0,0.,0.,1.,1.,2.,2.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,10.,0.,0.,10.,0.,6.,0.,2.,0.,0.,1.;",
            "00000000");
  ASSERT_EQ(read(curve), 1) << log_;
  ASSERT_EQ(nu_id_object(result_), NU_CURVE_ID);
  int count = 0;
  EXPECT_NEAR(nu_len_crv(reinterpret_cast<nu_curve*>(result_), 1e-12, &count), 16, 1e-9);
}

}  // namespace iges_closed_form
