#include "nurbs/api/iges_reader.h"
#include "nurbs/api/iges_structure.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/brep/shell_topology.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/surface.h"
#include "testing/iges_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>

namespace {

using nurbs_test::at;
using nurbs_test::distance;
using nurbs_test::domainOf;
using nurbs_test::IgesEntity;
using nurbs_test::igesText;
using nurbs_test::Point3;
using nurbs_test::streamOf;
using nurbs_test::surfaceAt;

// Status digits of an entity only others use, and of a parameter-space
// curve only others use.
const char* const kSubordinate = "00010000";
const char* const kSubordinatePcurve = "00010500";

constexpr double kPi = std::numbers::pi;

// The directory pointer of the k-th entity (0-based) of a file.
std::string pointer(int k) { return std::to_string(2 * k + 1); }

using nurbs_test::real;

// A bilinear patch on [0, 1]^2 with the corners at (u, v) = (0, 0), (1, 0),
// (0, 1), (1, 1).
std::string patch(Point3 p00, Point3 p10, Point3 p01, Point3 p11)
{
  std::string r = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.";
  for (const Point3& P : {p00, p10, p01, p11})
    for (double c : P) r += "," + real(c);
  return r + ",0.,1.,0.,1.;";
}

// The 10 x 10 square of z = 0 with u along x and v along y.
const std::string kSquare = patch({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0});

// A circle (circular arc entity) about (cx, cy) of radius r in z = 0.
std::string circle(double cx, double cy, double r)
{
  return "100,0.," + real(cx) + "," + real(cy) + "," + real(cx + r) + "," + real(cy) + "," + real(cx + r) + "," +
         real(cy) + ";";
}

std::string line(Point3 a, Point3 b)
{
  return "110," + real(a[0]) + "," + real(a[1]) + "," + real(a[2]) + "," + real(b[0]) + "," + real(b[1]) + "," +
         real(b[2]) + ";";
}

class IgesFacesTest : public nurbs_test::HighLevelTest {
protected:
  void TearDown() override
  {
    Nu_set_iges_log(nullptr);
    nu_delete(&result_);
    HighLevelTest::TearDown();
  }
  // Reads the file; the number of objects read. The log is kept.
  int read(const std::vector<IgesEntity>& entities)
  {
    nu_delete(&result_);
    std::FILE* log = std::tmpfile();
    Nu_set_iges_log(log);
    std::FILE* file = streamOf(igesText(entities).text());
    const int n = Nu_read_iges(file, &result_);
    std::fclose(file);
    Nu_set_iges_log(nullptr);
    log_.clear();
    std::rewind(log);
    for (int c; (c = std::fgetc(log)) != EOF;) log_ += static_cast<char>(c);
    std::fclose(log);
    return n;
  }
  nu_face* face() const { return nu_id_object(result_) == NU_FACE_ID ? reinterpret_cast<nu_face*>(result_) : nullptr; }
  nu_shell* shell() const
  {
    return nu_id_object(result_) == NU_SHELL_ID ? reinterpret_cast<nu_shell*>(result_) : nullptr;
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

// The largest distance from the surface image of a tedge's pedge to its
// 3-D edge (densely sampled), over the tedges of the face.
double edgePedgeGap(nu_face* face)
{
  double worst = 0;
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      nu_ob* edge = nu_edge_of_te(te);
      const auto [e0, e1] = domainOf(edge);
      std::vector<Point3> dense;
      for (int k = 0; k <= 2000; ++k) dense.push_back(at(edge, e0 + (e1 - e0) * k / 2000));
      const auto [t0, t1] = domainOf(te->pedge);
      for (int k = 0; k <= 16; ++k) {
        const Point3 uv = at(te->pedge, t0 + (t1 - t0) * k / 16);
        const Point3 P = surfaceAt(O(face->srf), uv[0], uv[1]);
        double nearest = 1e300;
        for (const Point3& Q : dense) nearest = std::min(nearest, distance(P, Q));
        worst = std::max(worst, nearest);
      }
    }
  return worst;
}

struct TrimCase {
  const char* name;
  std::vector<IgesEntity> entities;
  double area;
  // The file's two loops disagree: the face is kept, with a warning.
  bool disagree = false;
};

// A face trimmed by a circle or square given in model space, in the
// surface's parameters, or both: the missing curves are fitted, the outer
// loop runs counter-clockwise, and the area is that of the trimmed region.
TEST_F(IgesFacesTest, TrimmedFaces)
{
  const std::string s = pointer(0);
  const std::vector<TrimCase> cases = {
      {"model-space curve only",
       {{128, kSquare, kSubordinate},
        {100, circle(5, 5, 3), kSubordinate},
        {142, "142,0," + s + ",0," + pointer(1) + ",2;", kSubordinate},
        {144, "144," + s + ",1,0," + pointer(2) + ";"}},
       9 * kPi},
      {"parameter-space curve only",
       {{128, kSquare, kSubordinate},
        {100, circle(0.5, 0.5, 0.3), kSubordinatePcurve},
        {142, "142,0," + s + "," + pointer(1) + ",0,1;", kSubordinate},
        {144, "144," + s + ",1,0," + pointer(2) + ";"}},
       9 * kPi},
      {"both curves agreeing",
       {{128, kSquare, kSubordinate},
        {100, circle(0.5, 0.5, 0.3), kSubordinatePcurve},
        {100, circle(5, 5, 3), kSubordinate},
        {142, "142,0," + s + "," + pointer(1) + "," + pointer(2) + ",0;", kSubordinate},
        {144, "144," + s + ",1,0," + pointer(3) + ";"}},
       9 * kPi},
      {"curves disagreeing, model space preferred",
       {{128, kSquare, kSubordinate},
        {100, circle(0.5, 0.5, 0.3), kSubordinatePcurve},
        {100, circle(5, 5, 2), kSubordinate},
        {142, "142,0," + s + "," + pointer(1) + "," + pointer(2) + ",2;", kSubordinate},
        {144, "144," + s + ",1,0," + pointer(3) + ";"}},
       4 * kPi, true},
      {"curves disagreeing, parameter space preferred",
       {{128, kSquare, kSubordinate},
        {100, circle(0.5, 0.5, 0.3), kSubordinatePcurve},
        {100, circle(5, 5, 2), kSubordinate},
        {142, "142,0," + s + "," + pointer(1) + "," + pointer(2) + ",1;", kSubordinate},
        {144, "144," + s + ",1,0," + pointer(3) + ";"}},
       9 * kPi, true},
      {"clockwise square in parameter space",
       {{128, kSquare, kSubordinate},
        {110, line({0.2, 0.2, 0}, {0.2, 0.8, 0}), kSubordinatePcurve},
        {110, line({0.2, 0.8, 0}, {0.8, 0.8, 0}), kSubordinatePcurve},
        {110, line({0.8, 0.8, 0}, {0.8, 0.2, 0}), kSubordinatePcurve},
        {110, line({0.8, 0.2, 0}, {0.2, 0.2, 0}), kSubordinatePcurve},
        {102, "102,4," + pointer(1) + "," + pointer(2) + "," + pointer(3) + "," + pointer(4) + ";",
         kSubordinatePcurve},
        {142, "142,0," + s + "," + pointer(5) + ",0,1;", kSubordinate},
        {144, "144," + s + ",1,0," + pointer(6) + ";"}},
       36},
      {"trimmed surface before its boundary and surface",
       {{144, "144," + pointer(3) + ",1,0," + pointer(1) + ";"},
        {142, "142,0," + pointer(3) + ",0," + pointer(2) + ",2;", kSubordinate},
        {100, circle(5, 5, 3), kSubordinate},
        {128, kSquare, kSubordinate}},
       9 * kPi},
      {"bounded surface of a boundary entity",
       {{128, kSquare, kSubordinate},
        {100, circle(5, 5, 3), kSubordinate},
        {141, "141,0,1," + s + ",1," + pointer(1) + ",1,0;", kSubordinate},
        {143, "143,0," + s + ",1," + pointer(2) + ";"}},
       9 * kPi},
      {"no outer boundary",
       {{128, kSquare, kSubordinate}, {144, "144," + s + ",0,0,0;"}},
       100},
      {"a hole in the whole surface",
       {{128, kSquare, kSubordinate},
        {100, circle(5, 5, 3), kSubordinate},
        {142, "142,0," + s + ",0," + pointer(1) + ",2;", kSubordinate},
        {144, "144," + s + ",0,1,0," + pointer(2) + ";"}},
       100 - 9 * kPi},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(read(c.entities), 1) << log_;
    EXPECT_EQ(log_.find("WARNING: ID") != std::string::npos, c.disagree) << log_;
    // Made of the 3-D circle of radius 2, the warning names its area and
    // the parameter-space circle's of radius 3.
    if (c.disagree && c.area < 5 * kPi) {
      EXPECT_NE(log_.find("the boundary kept (made from the 3-D loop) bounds 12.56"), std::string::npos) << log_;
      EXPECT_NE(log_.find("the file's parameter-space loop 28.27"), std::string::npos) << log_;
    }
    ASSERT_NE(face(), nullptr);
    EXPECT_NEAR(areaOf(face()), c.area, 1e-3 * c.area) << log_;
    EXPECT_EQ(nu_get_bnd_dir(face()->ob), 1);
    EXPECT_EQ(face()->ob->btype, 0);
    for (nu_boundary* inner : nu_ring::members(face()->ob->next))
      if (inner != face()->ob) {
        EXPECT_EQ(nu_get_bnd_dir(inner), -1);
        EXPECT_EQ(inner->btype, 1);
      }
    EXPECT_LT(edgePedgeGap(face()), 0.02);
  }
}

// Without an outer boundary a face covers its whole surface; a periodic
// surface is made closed first (a cylinder of revolution here).
TEST_F(IgesFacesTest, WholeSurfaceOfRevolution)
{
  ASSERT_EQ(read({{110, line({0, 0, 0}, {0, 0, 1}), kSubordinate},
                  {110, line({1, 0, 0}, {1, 0, 1}), kSubordinate},
                  {120, "120," + pointer(0) + "," + pointer(1) + ",0.," + real(2 * kPi) + ";", kSubordinate},
                  {144, "144," + pointer(2) + ",0,0,0;"}}),
            1)
      << log_;
  ASSERT_NE(face(), nullptr);
  EXPECT_NE(face()->srf->formu, 2);
  EXPECT_NE(face()->srf->formv, 2);
  EXPECT_NEAR(areaOf(face()), 2 * kPi, 1e-3);
}

// The furthest any point of the face's edges lies on the wrong side of
// the planes the predicate measures (its largest value over the samples).
template <class Outside>
double edgesOutside(nu_face* face, Outside outside)
{
  double worst = -1e300;
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      nu_ob* edge = nu_edge_of_te(te);
      const auto [e0, e1] = domainOf(edge);
      for (int k = 0; k <= 64; ++k) worst = std::max(worst, outside(at(edge, e0 + (e1 - e0) * k / 64)));
    }
  return worst;
}

// A line (t0, a0) -> (t1, a1) in a surface's parameters.
using ParameterLine = std::array<double, 4>;

struct RevolutionTrimCase {
  const char* name;
  std::string axis, generatrix;
  double sa, ta;
  std::vector<ParameterLine> loop;  // the trimming loop in the entity's own parameters
  double area;
  double (*outside)(const Point3&);  // > 0 off the sector the turn sweeps
};

// The rectangle [t0, t1] x [a0, a1], counter-clockwise.
std::vector<ParameterLine> rectangle(double t0, double t1, double a0, double a1)
{
  return {{t0, a0, t1, a0}, {t1, a0, t1, a1}, {t1, a1, t0, a1}, {t0, a1, t0, a0}};
}

// A trimmed surface of revolution whose only trimming curve is the loop of
// lines in the entity's parameters.
std::vector<IgesEntity> revolutionTrimmedBy(const RevolutionTrimCase& c)
{
  std::vector<IgesEntity> file = {
      {110, c.axis, kSubordinate},
      {c.generatrix[1] == '0' ? 100 : 110, c.generatrix, kSubordinate},
      {120, "120," + pointer(0) + "," + pointer(1) + "," + real(c.sa) + "," + real(c.ta) + ";", kSubordinate}};
  std::string composite = "102," + std::to_string(c.loop.size());
  for (const ParameterLine& l : c.loop) {
    composite += "," + pointer(static_cast<int>(file.size()));
    file.push_back({110, line({l[0], l[1], 0}, {l[2], l[3], 0}), kSubordinatePcurve});
  }
  const int loop = static_cast<int>(file.size());
  file.push_back({102, composite + ";", kSubordinatePcurve});
  file.push_back({142, "142,0," + pointer(2) + "," + pointer(loop) + ",0,1;", kSubordinate});
  file.push_back({144, "144," + pointer(2) + ",1,0," + pointer(loop + 1) + ";"});
  return file;
}

class IgesRevolutionTrimTest : public IgesFacesTest {
protected:
  void check(const std::vector<RevolutionTrimCase>& cases)
  {
    for (const RevolutionTrimCase& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_EQ(read(revolutionTrimmedBy(c)), 1) << log_;
      ASSERT_NE(face(), nullptr) << log_;
      EXPECT_NEAR(areaOf(face()), c.area, 1e-4 * c.area) << log_;
      EXPECT_LT(edgesOutside(face(), c.outside), 1e-3);
      // A face that turns all the way round is closed across its seam: the
      // two seam tedges are each other's twins.
      int twinned = 0;
      for (nu_boundary* b : nu_ring::members(face()->ob))
        for (nu_tedge* te : nu_ring::members(b->te0)) twinned += te->twin && te->twin->twin == te ? 1 : 0;
      EXPECT_EQ(twinned, std::fabs(std::fabs(c.ta - c.sa) - 2 * kPi) < 1e-9 ? 2 : 0);
      EXPECT_EQ(nu_check(O(face())), 0);
    }
  }
};

const std::string kZAxis = line({0, 0, 0}, {0, 0, 1});
const std::string kYAxis = line({0, 0, 0}, {0, 1, 0});
const std::string kCylinderLine = line({2, 0, 0}, {2, 0, 6});
// Arcs of radius 2 about the origin in z = 0, through (2, 0): from -pi/4 to
// pi/4, and from -pi/2 to pi/2 (meeting the y axis).
const std::string kZoneArc = "100,0.,0.,0.," + real(std::sqrt(2.0)) + "," + real(-std::sqrt(2.0)) + "," +
                             real(std::sqrt(2.0)) + "," + real(std::sqrt(2.0)) + ";";
const std::string kMeridian = "100,0.,0.,0.,0.,-2.,0.,2.;";

// Trimming curves on a surface of revolution given in the entity's own
// parameters (the generatrix's: 0..1 along a line, the angle along an arc;
// the rotation angle SA..TA, counter-clockwise about the axis from its
// start to its end): the face covers the sector the rectangle names, turned
// the way the axis says, whatever the angles' offset.
TEST_F(IgesRevolutionTrimTest, LoopsInTheEntitysOwnParameters)
{
  check({
      {"quarter cylinder", kZAxis, kCylinderLine, 0, kPi / 2, rectangle(0, 1, 0, kPi / 2), 6 * kPi,
       [](const Point3& P) { return std::max(-P[0], -P[1]); }},
      {"quarter cylinder after three quarters", kZAxis, kCylinderLine, 3 * kPi / 2, 2 * kPi,
       rectangle(0, 1, 3 * kPi / 2, 2 * kPi), 6 * kPi, [](const Point3& P) { return std::max(-P[0], P[1]); }},
      {"quarter cylinder, axis downwards", line({0, 0, 1}, {0, 0, 0}), kCylinderLine, 0, kPi / 2,
       rectangle(0, 1, 0, kPi / 2), 6 * kPi, [](const Point3& P) { return std::max(-P[0], P[1]); }},
      {"whole cylinder from 2 pi", kZAxis, kCylinderLine, 2 * kPi, 4 * kPi, rectangle(0, 1, 2 * kPi, 4 * kPi),
       24 * kPi, [](const Point3&) { return -1.0; }},
      {"quarter of a sphere zone", kYAxis, kZoneArc, 0, kPi / 2, rectangle(-kPi / 4, kPi / 4, 0, kPi / 2),
       2 * std::sqrt(2.0) * kPi, [](const Point3& P) { return std::max(-P[0], P[2]); }},
  });
}

// Loops on spheres that leave out the edges at the poles (the parameter
// loop jumps along a side that is a single point): closed along the pole.
TEST_F(IgesRevolutionTrimTest, LoopsWithoutTheirPoleEdges)
{
  const double h = kPi / 2;
  check({
      {"whole sphere: the two seam lines", kYAxis, kMeridian, 0, 2 * kPi, {{h, 2 * kPi, -h, 2 * kPi}, {-h, 0, h, 0}},
       16 * kPi, [](const Point3&) { return -1.0; }},
      {"quarter lune: two meridians", kYAxis, kMeridian, 0, kPi / 2, {{-h, 0, h, 0}, {h, h, -h, h}}, 4 * kPi,
       [](const Point3& P) { return std::max(-P[0], P[2]); }},
      {"octant: one pole left out", kYAxis, kMeridian, 0, kPi / 2, {{0, 0, h, 0}, {h, h, 0, h}, {0, h, 0, 0}},
       2 * kPi, [](const Point3& P) { return std::max(std::max(-P[0], P[2]), -P[1]); }},
  });
}

// A trimming reference that gives no boundary fails the face; it never
// becomes the untrimmed surface.
TEST_F(IgesFacesTest, BrokenTrimmingFailsTheFace)
{
  const std::vector<std::vector<IgesEntity>> files = {
      // The boundary's curve does not resolve.
      {{128, kSquare, kSubordinate},
       {142, "142,0," + pointer(0) + ",0,99,2;", kSubordinate},
       {144, "144," + pointer(0) + ",1,0," + pointer(1) + ";"}},
      // The outer boundary names a line, not a boundary.
      {{128, kSquare, kSubordinate},
       {110, line({0, 0, 0}, {1, 1, 0}), kSubordinate},
       {144, "144," + pointer(0) + ",1,0," + pointer(1) + ";"}},
      // An inner boundary is missing.
      {{128, kSquare, kSubordinate}, {144, "144," + pointer(0) + ",0,1,0,77;"}},
      {{128, kSquare, kSubordinate}, {143, "143,0," + pointer(0) + ",1,55;"}},
  };
  for (const auto& entities : files) {
    EXPECT_EQ(read(entities), 0);
    EXPECT_EQ(result_, nullptr);
    EXPECT_NE(log_.find("ERROR: PASS 2 ID"), std::string::npos) << log_;
  }
}

// The unit cube as B-rep entities: a vertex list, twelve line edges in an
// edge list, six bilinear patches, each bounded by a loop of four edges
// (every edge used by two loops, in opposite senses) and made a face, the
// faces a shell, the shell a solid.
struct Cube {
  std::vector<IgesEntity> entities;
  int loop0 = 0;  // index of the first loop entity
};

Cube cubeFile(bool withSolid)
{
  auto corner = [](int v) { return Point3{double(v & 1), double((v >> 1) & 1), double((v >> 2) & 1)}; };
  // The corners of each side, counter-clockwise seen from outside.
  const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::map<std::pair<int, int>, int> edgeIndex;  // (low, high) corner -> 1-based edge
  std::vector<std::pair<int, int>> edges;
  for (const auto& side : sides)
    for (int k = 0; k < 4; ++k) {
      const int a = side[k], b = side[(k + 1) % 4];
      const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
      if (!edgeIndex.count(key)) {
        edges.push_back(key);
        edgeIndex[key] = static_cast<int>(edges.size());
      }
    }
  Cube cube;
  std::vector<IgesEntity>& e = cube.entities;
  std::string vertices = "502,8";
  for (int v = 0; v < 8; ++v)
    for (double c : corner(v)) vertices += "," + real(c);
  e.push_back({502, vertices + ";", kSubordinate});
  const int line0 = static_cast<int>(e.size());
  for (const auto& [a, b] : edges) e.push_back({110, line(corner(a), corner(b)), kSubordinate});
  std::string edgeList = "504," + std::to_string(edges.size());
  for (std::size_t k = 0; k < edges.size(); ++k)
    edgeList += "," + pointer(line0 + static_cast<int>(k)) + "," + pointer(0) + "," +
                std::to_string(edges[k].first + 1) + "," + pointer(0) + "," + std::to_string(edges[k].second + 1);
  const int edgeListAt = static_cast<int>(e.size());
  e.push_back({504, edgeList + ";", kSubordinate});
  const int patch0 = static_cast<int>(e.size());
  for (const auto& side : sides)
    e.push_back({128, patch(corner(side[0]), corner(side[1]), corner(side[3]), corner(side[2])), kSubordinate});
  cube.loop0 = static_cast<int>(e.size());
  for (const auto& side : sides) {
    std::string loop = "508,4";
    for (int k = 0; k < 4; ++k) {
      const int a = side[k], b = side[(k + 1) % 4];
      loop += ",0," + pointer(edgeListAt) + "," + std::to_string(edgeIndex[{std::min(a, b), std::max(a, b)}]) + "," +
              (a < b ? "1" : "0") + ",0";
    }
    e.push_back({508, loop + ";", kSubordinate});
  }
  const int face0 = static_cast<int>(e.size());
  for (int k = 0; k < 6; ++k)
    e.push_back({510, "510," + pointer(patch0 + k) + ",1,1," + pointer(cube.loop0 + k) + ";", kSubordinate});
  std::string shell = "514,6";
  for (int k = 0; k < 6; ++k) shell += "," + pointer(face0 + k) + ",1";
  e.push_back({514, shell + ";", withSolid ? kSubordinate : "00000000"});
  if (withSolid) e.push_back({186, "186," + pointer(static_cast<int>(e.size()) - 1) + ",1,0;"});
  return cube;
}

// Every edge serves two loops; the six faces join along all of them into
// one closed shell, each face of area 1, read alike with or without the
// solid around the shell.
TEST_F(IgesFacesTest, CubeShellIsClosed)
{
  for (bool withSolid : {false, true}) {
    SCOPED_TRACE(withSolid ? "solid" : "shell");
    ASSERT_EQ(read(cubeFile(withSolid).entities), 1) << log_;
    ASSERT_NE(shell(), nullptr);
    const std::vector<nu_face*> faces = nu_ring::members(shell()->face);
    ASSERT_EQ(faces.size(), 6u);
    for (nu_face* f : faces) {
      EXPECT_EQ(nu_n_face_null_twin(f, 0), 0);
      EXPECT_NEAR(areaOf(f), 1, 1e-6);
      EXPECT_LT(edgePedgeGap(f), 1e-6);
    }
    EXPECT_EQ(shell()->outer, 1);
  }
}

// A solid whose shell fails its check is refused with the shell's rule,
// and every face that goes with it is named in the log.
TEST_F(IgesFacesTest, RefusedShellNamesItsRuleAndFaces)
{
  const Cube cube = cubeFile(true);
  const nurbs_test::FailingCheck failing(NU_SHELL_ID);
  EXPECT_EQ(read(cube.entities), 0) << log_;
  const int last = static_cast<int>(cube.entities.size()) - 1;
  const std::string shell = pointer(last - 1);
  EXPECT_NE(log_.find("ERROR: ID " + pointer(last) + " TYPE 186 brep solid: its shell ID " + shell +
                      " fails the check: 5: "),
            std::string::npos)
      << log_;
  const int face0 = static_cast<int>(cube.entities.size()) - 8;
  for (int k = 0; k < 6; ++k)
    EXPECT_NE(log_.find("ERROR: shell face ID " + pointer(face0 + k) + " TYPE 510 face left out: its shell ID " + shell +
                        " fails the check.\n"),
              std::string::npos)
        << k;
}

// Faces subordinate to a shell that the file lacks are left out of the
// result, as the faces of a shell are, and the log names each of them and
// their number.
TEST_F(IgesFacesTest, OrphanedFacesAreNamedInTheLog)
{
  Cube cube = cubeFile(false);
  cube.entities.pop_back();
  EXPECT_EQ(read(cube.entities), 0) << log_;
  const int face0 = static_cast<int>(cube.entities.size()) - 6;
  for (int k = 0; k < 6; ++k)
    EXPECT_NE(log_.find("WARNING: ID " + pointer(face0 + k) + " TYPE 510 face is subordinate to no entity: left out.\n"),
              std::string::npos)
        << k;
  EXPECT_NE(log_.find("WARNING: 6 subordinate entities that no entity refers to were left out.\n"), std::string::npos)
      << log_;
  // With their shell nothing is said.
  ASSERT_EQ(read(cubeFile(false).entities), 1);
  EXPECT_EQ(log_.find("subordinate"), std::string::npos);
}

// A face of a shell that shares no edge with the others stays in it,
// unjoined.
TEST_F(IgesFacesTest, ShellKeepsFacesThatJoinNone)
{
  ASSERT_EQ(read({{128, kSquare, kSubordinate},
                  {128, patch({0, 0, 50}, {10, 0, 50}, {0, 10, 50}, {10, 10, 50}), kSubordinate},
                  {144, "144," + pointer(0) + ",0,0,0;", kSubordinate},
                  {144, "144," + pointer(1) + ",0,0,0;", kSubordinate},
                  {514, "514,2," + pointer(2) + ",1," + pointer(3) + ",1;"}}),
            1)
      << log_;
  ASSERT_NE(shell(), nullptr);
  const std::vector<nu_face*> faces = nu_ring::members(shell()->face);
  ASSERT_EQ(faces.size(), 2u);
  for (nu_face* f : faces) EXPECT_NEAR(areaOf(f), 100, 1e-6);
}

// A strip of unit squares listed from its far end back, but for the first:
// each round over the list joins one square only, yet all join into one
// shell, twinned along every shared side (two open sides a square, three at
// the ends).
TEST_F(IgesFacesTest, AStripListedBackwardsJoinsWhole)
{
  const int n = 40;
  std::vector<IgesEntity> entities;
  std::vector<int> faces;
  for (int k = 0; k < n; ++k) {
    entities.push_back({128, patch({double(k), 0, 0}, {k + 1.0, 0, 0}, {double(k), 1, 0}, {k + 1.0, 1, 0}), kSubordinate});
    entities.push_back({144, "144," + pointer(2 * k) + ",0,0,0;", kSubordinate});
    faces.push_back(2 * k + 1);
  }
  std::string shellRecord = "514," + std::to_string(n) + "," + pointer(faces[0]) + ",1";
  for (int k = n - 1; k >= 1; --k) shellRecord += "," + pointer(faces[static_cast<std::size_t>(k)]) + ",1";
  entities.push_back({514, shellRecord + ";"});
  ASSERT_EQ(read(entities), 1) << log_;
  ASSERT_NE(shell(), nullptr);
  const std::vector<nu_face*> members = nu_ring::members(shell()->face);
  ASSERT_EQ(members.size(), static_cast<std::size_t>(n));
  int open = 0;
  for (nu_face* f : members) open += nu_n_face_null_twin(f, 0);
  EXPECT_EQ(open, 2 * n + 2);
  EXPECT_EQ(log_.find("share no edge"), std::string::npos) << log_;
}

// A loop naming an edge outside its edge list fails, and so does its face;
// the shell keeps the other five, open.
TEST_F(IgesFacesTest, LoopEdgeIndexOutsideTheList)
{
  for (const char* index : {"13", "0", "-2"}) {
    Cube cube = cubeFile(false);
    std::string& loop = cube.entities[static_cast<std::size_t>(cube.loop0)].params;
    // The first edge's index is the third value.
    const std::size_t a = loop.find(',', loop.find(',', loop.find(',', 4) + 1) + 1) + 1;
    loop.replace(a, loop.find(',', a) - a, index);
    ASSERT_EQ(read(cube.entities), 1) << log_;
    ASSERT_NE(shell(), nullptr);
    EXPECT_EQ(nu_ring::members(shell()->face).size(), 5u);
    EXPECT_NE(log_.find("TYPE 508 loop"), std::string::npos);
    EXPECT_EQ(shell()->outer, 0);
  }
}

// Every face a shell leaves out is named by its entity number with what
// failed, and so is a shell or solid left out whole: one broken loop, then
// every loop broken.
TEST_F(IgesFacesTest, FacesAndShellsLeftOutAreNamedWithWhy)
{
  auto breakLoop = [](Cube& cube, int k) {
    std::string& loop = cube.entities[static_cast<std::size_t>(cube.loop0 + k)].params;
    const std::size_t a = loop.find(',', loop.find(',', loop.find(',', 4) + 1) + 1) + 1;
    loop.replace(a, loop.find(',', a) - a, "13");
  };
  Cube cube = cubeFile(true);
  const int face0 = cube.loop0 + 6;
  breakLoop(cube, 0);
  ASSERT_EQ(read(cube.entities), 1) << log_;
  EXPECT_NE(log_.find("ERROR: shell face ID " + pointer(face0) + " TYPE 510 face left out: its loop 1, ID " +
                      pointer(cube.loop0) + ", gives no boundary"),
            std::string::npos)
      << log_;
  for (int k = 1; k < 6; ++k) breakLoop(cube, k);
  EXPECT_EQ(read(cube.entities), 0);
  const std::string shellId = pointer(face0 + 6), solidId = pointer(face0 + 7);
  EXPECT_NE(log_.find("ERROR: ID " + shellId + " TYPE 514 shell: none of its 6 faces could be read.\n"), std::string::npos)
      << log_;
  EXPECT_NE(log_.find("ERROR: ID " + solidId + " TYPE 186 brep solid: its shell ID " + shellId + " gives no shell"),
            std::string::npos)
      << log_;
}

// The outer-loop flag of a B-rep face: 1 makes its first loop the outer
// boundary, 0 leaves the whole surface and makes every loop a hole. The
// loop's one edge is a closed circle from a vertex to itself.
TEST_F(IgesFacesTest, FaceOuterLoopFlag)
{
  for (const auto& [flag, area] : {std::pair{"1", 9 * kPi}, std::pair{"0", 100 - 9 * kPi}}) {
    SCOPED_TRACE(flag);
    ASSERT_EQ(read({{128, kSquare, kSubordinate},
                    {100, circle(5, 5, 3), kSubordinate},
                    {502, "502,1,8.,5.,0.;", kSubordinate},
                    {504, "504,1," + pointer(1) + "," + pointer(2) + ",1," + pointer(2) + ",1;", kSubordinate},
                    {508, "508,1,0," + pointer(3) + ",1,1,0;", kSubordinate},
                    {510, "510," + pointer(0) + ",1," + flag + "," + pointer(4) + ";"}}),
              1)
        << log_;
    ASSERT_NE(face(), nullptr);
    EXPECT_NEAR(areaOf(face()), area, 1e-3 * area);
    EXPECT_LT(edgePedgeGap(face()), 0.02);
  }
}

// Counts that are not positive or that the record cannot hold fail the
// entity before anything is allocated.
TEST_F(IgesFacesTest, BrokenCountsFailTheEntity)
{
  const std::vector<IgesEntity> records = {
      {502, "502,0;"},
      {502, "502,-1,0.,0.,0.;"},
      {502, "502,99999999,0.,0.,0.;"},
      {504, "504,1000000,3,1,1,1,2;"},
      {504, "504,0;"},
      {508, "508,0;"},
      {508, "508,100000000,0,1,1,1,0;"},
      {508, "508,1,0,1,1,1,999999999,1,1;"},
      {514, "514,-3;"},
      {514, "514,2147483647,1,1;"},
      {141, "141,0,1,0,99999,1,1,1;"},
      {141, "141,0,1,0,0;"},
      {186, "186,0,1,2000000;"},
      {308, "308,0,4HNAME,99999999,1;"},
      {402, "402,99999999,1;"},
  };
  for (const IgesEntity& r : records) {
    SCOPED_TRACE(r.params);
    EXPECT_EQ(read({r}), 0);
    const std::string failed = " ID 1 TYPE " + std::to_string(r.type);
    EXPECT_TRUE(log_.find("ERROR: PASS 1" + failed) != std::string::npos ||
                log_.find("ERROR: PASS 2" + failed) != std::string::npos)
        << log_;
  }
}

// Matrices may point to matrices: the entity's own matrix applies first,
// then the one it points to; forms 10 to 12 carry their matrix as 0 and 1
// do. Matrices may follow their users.
TEST_F(IgesFacesTest, ChainedMatrices)
{
  const std::string shift = "124,1.,0.,0.,1.,0.,1.,0.,0.,0.,0.,1.,0.;";
  const std::string turn = "124,0.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,1.,0.;";
  struct Case {
    int shiftForm, turnForm;
    Point3 expected;
  };
  for (const Case& c : {Case{0, 0, {0, 2, 0}}, Case{10, 0, {0, 2, 0}}, Case{1, 11, {0, 2, 0}}, Case{12, 12, {0, 2, 0}},
                        Case{99, 0, {0, 1, 0}}}) {
    SCOPED_TRACE(c.shiftForm);
    IgesEntity point{116, "116,1.,0.,0.;"};
    point.transformation = 3;
    IgesEntity first{124, shift};
    first.form = c.shiftForm;
    first.transformation = 5;
    IgesEntity second{124, turn};
    second.form = c.turnForm;
    ASSERT_EQ(read({point, first, second}), 1) << log_;
    ASSERT_EQ(nu_id_object(result_), NU_POINT_ID);
    const nu_point* P = reinterpret_cast<const nu_point*>(result_);
    EXPECT_LT(distance({P->array[0], P->array[1], P->array[2]}, c.expected), 1e-12);
  }
}

// A chain of matrices, each pointing to the next, is followed as deep as
// the reader's bound allows; deeper, the entity at its head fails instead
// of coming out with part of its transformation.
TEST_F(IgesFacesTest, ReferenceChainsAreBoundedInDepth)
{
  const std::string shift = "124,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,1.;";  // z + 1
  for (int length : {150, 5000}) {
    SCOPED_TRACE(length);
    std::vector<IgesEntity> entities;
    IgesEntity point{116, "116,0.,0.,0.;"};
    point.transformation = 3;
    entities.push_back(point);
    for (int k = 1; k <= length; ++k) {
      IgesEntity m{124, shift};
      if (k < length) m.transformation = 2 * (k + 1) + 1;
      entities.push_back(m);
    }
    const int got = read(entities);
    if (length < NU_IGES_MAX_REFERENCE_DEPTH) {
      ASSERT_EQ(got, 1) << log_.substr(0, 2000);
      const nu_point* P = reinterpret_cast<const nu_point*>(result_);
      EXPECT_NEAR(P->array[2], length, 1e-9);
    } else {
      EXPECT_EQ(got, 0);
      EXPECT_NE(log_.find("referred to through more than"), std::string::npos);
    }
  }
}

// A subfigure definition carries use flag 2: it is converted for the
// instance that refers to it, and only the instance reaches the result.
TEST_F(IgesFacesTest, SubfigureDefinitionOfUseFlagTwo)
{
  ASSERT_EQ(read({{308, "308,0,3HBAR,1," + pointer(1) + ";", "00000200"},
                  {110, line({0, 0, 0}, {1, 0, 0}), kSubordinate},
                  {408, "408," + pointer(0) + ",0.,0.,5.,1.;"}}),
            1)
      << log_;
  const auto [t0, t1] = domainOf(result_);
  EXPECT_LT(distance(at(result_, t0), Point3{0, 0, 5}), 1e-12);
  EXPECT_LT(distance(at(result_, t1), Point3{1, 0, 5}), 1e-12);
}

}  // namespace
