#include "nurbs/api/iges_reader.h"

#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/brep_records.h"
#include "testing/iges_files.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using nurbs_test::at;
using nurbs_test::distance;
using nurbs_test::domainOf;
using nurbs_test::IgesEntity;
using nurbs_test::igesText;
using nurbs_test::Point3;

class IgesEntitiesTest : public nurbs_test::HighLevelTest {
protected:
  void TearDown() override
  {
    nu_delete(&result_);
    HighLevelTest::TearDown();
  }
  // Reads a file of the one entity; the number of objects read.
  int read(int type, const std::string& params)
  {
    nu_delete(&result_);
    std::FILE* file = nurbs_test::streamOf(igesText({IgesEntity{type, params}}).text());
    const int n = Nu_read_iges(file, &result_);
    std::fclose(file);
    return n;
  }
  int readAll(const std::vector<IgesEntity>& entities)
  {
    nu_delete(&result_);
    std::FILE* file = nurbs_test::streamOf(igesText(entities).text());
    const int n = Nu_read_iges(file, &result_);
    std::fclose(file);
    return n;
  }
  nu_ob* result_ = nullptr;
};

// Status digits of an entity only others use.
const char* const kSubordinate = "00010000";

double radiusAt(nu_ob* crv, double t, Point3 centre)
{
  const Point3 P = at(crv, t);
  return std::hypot(P[0] - centre[0], P[1] - centre[1]);
}

TEST_F(IgesEntitiesTest, QuarterArc)
{
  ASSERT_EQ(read(100, "100,0.,0.,0.,1.,0.,0.,1.;"), 1);
  const auto [t0, t1] = domainOf(result_);
  EXPECT_LT(distance(at(result_, t0), Point3{1, 0, 0}), 1e-12);
  EXPECT_LT(distance(at(result_, t1), Point3{0, 1, 0}), 1e-12);
  EXPECT_LT(distance(at(result_, (t0 + t1) / 2), Point3{std::sqrt(0.5), std::sqrt(0.5), 0}), 1e-9);
  for (int k = 0; k <= 16; ++k) EXPECT_NEAR(radiusAt(result_, t0 + (t1 - t0) * k / 16, {0, 0, 0}), 1, 1e-9);
}

// An end equal to the start gives the whole circle, in the plane z = ZT.
TEST_F(IgesEntitiesTest, FullCircle)
{
  ASSERT_EQ(read(100, "100,2.,1.,1.,3.,1.,3.,1.;"), 1);
  const auto [t0, t1] = domainOf(result_);
  EXPECT_LT(distance(at(result_, t0), at(result_, t1)), 1e-12);
  bool passesOpposite = false;
  for (int k = 0; k <= 64; ++k) {
    const double t = t0 + (t1 - t0) * k / 64;
    EXPECT_NEAR(radiusAt(result_, t, {1, 1, 2}), 2, 1e-9);
    EXPECT_NEAR(at(result_, t)[2], 2, 1e-12);
    passesOpposite = passesOpposite || distance(at(result_, t), Point3{-1, 1, 2}) < 1e-9;
  }
  EXPECT_TRUE(passesOpposite);
}

TEST_F(IgesEntitiesTest, ArcOfZeroRadiusFails)
{
  EXPECT_EQ(read(100, "100,0.,1.,1.,1.,1.,1.,1.;"), 0);
}

TEST_F(IgesEntitiesTest, Point)
{
  ASSERT_EQ(read(116, "116,4.,5.,6.,0;"), 1);
  ASSERT_EQ(nu_id_object(result_), NU_POINT_ID);
  const nu_point* p = reinterpret_cast<const nu_point*>(result_);
  ASSERT_EQ(p->dim, 3);
  EXPECT_EQ((Point3{p->array[0], p->array[1], p->array[2]}), (Point3{4, 5, 6}));
}

// A cubic Bezier span with V0, V1 inside its knots comes trimmed to them,
// its points those of the whole span (de Casteljau in the test).
TEST_F(IgesEntitiesTest, SplineCurveTrimmedToV0V1)
{
  const double P[4][3] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}};
  auto bezier = [&](double t) {
    Point3 out{};
    for (int d = 0; d < 3; ++d) {
      double q[4];
      for (int i = 0; i < 4; ++i) q[i] = P[i][d];
      for (int r = 1; r < 4; ++r)
        for (int i = 0; i < 4 - r; ++i) q[i] = (1 - t) * q[i] + t * q[i + 1];
      out[d] = q[0];
    }
    return out;
  };
  ASSERT_EQ(read(126, "126,3,3,0,0,1,0,0.,0.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.,"
                      "0.,0.,0.,1.,2.,0.,3.,2.,1.,4.,0.,1.,0.25,0.75;"),
            1);
  const auto [t0, t1] = domainOf(result_);
  EXPECT_NEAR(t0, 0.25, 1e-12);
  EXPECT_NEAR(t1, 0.75, 1e-12);
  for (double t : {0.25, 0.4, 0.5, 0.75}) EXPECT_LT(distance(at(result_, t), bezier(t)), 1e-9) << t;
}

// A parameter range that leaves nothing of the knots (V0 = V1 = 0 after
// knots -1 .. 0, as a Solid Edge file has it; reversed; outside them)
// leaves the whole spline; one reaching past them is taken within them.
TEST_F(IgesEntitiesTest, SplineCurveWithAnEmptyRangeIsWhole)
{
  for (const char* range : {"0.,0.", "-0.25,-0.75", "3.,4.", "-2.,0.5"}) {
    ASSERT_EQ(read(126, std::string("126,1,1,0,0,1,0,-1.,-1.,0.,0.,1.,1.,4.,49.,0.,4.,1.5,0.,") + range + ";"), 1)
        << range;
    const auto [t0, t1] = domainOf(result_);
    EXPECT_NEAR(t0, -1, 1e-12) << range;
    EXPECT_NEAR(t1, 0, 1e-12) << range;
    EXPECT_LT(distance(at(result_, -1), Point3{4, 49, 0}), 1e-12) << range;
    EXPECT_LT(distance(at(result_, 0), Point3{4, 1.5, 0}), 1e-12) << range;
  }
  ASSERT_EQ(read(126, "126,1,1,0,0,1,0,-1.,-1.,0.,0.,1.,1.,4.,49.,0.,4.,1.5,0.,-2.,-0.5;"), 1);
  const auto [t0, t1] = domainOf(result_);
  EXPECT_NEAR(t0, -1, 1e-12);
  EXPECT_NEAR(t1, -0.5, 1e-12);
}

// Weights other than 1 make the spline rational: the quarter circle.
TEST_F(IgesEntitiesTest, RationalSplineCurve)
{
  ASSERT_EQ(read(126, "126,2,2,0,0,0,0,0.,0.,0.,1.,1.,1.,1.,0.70710678118654757,1.,"
                      "1.,0.,0.,1.,1.,0.,0.,1.,0.,0.,1.;"),
            1);
  for (int k = 0; k <= 8; ++k) EXPECT_NEAR(radiusAt(result_, k / 8.0, {0, 0, 0}), 1, 1e-9);
}

// Counts that a record cannot hold, or that make no spline, fail the
// entity before anything is allocated.
TEST_F(IgesEntitiesTest, SplineCountsAreValidated)
{
  const char* const records[] = {
      "126,100000000,3,0,0,1,0,0.,0.;",
      "126,3,0,0,0,1,0,0.,0.,1.,1.,1.,1.,1.,1.;",
      "126,1,3,0,0,1,0;",
      "126,-5,-7,0,0,1,0;",
  };
  for (const char* record : records) EXPECT_EQ(read(126, record), 0) << record;
  const char* const surfaces[] = {
      "128,100000,100000,1,1,0,0,1,0,0,0.,0.;",
      "128,1,1,0,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.;",
      "128,0,1,1,1,0,0,1,0,0;",
  };
  for (const char* record : surfaces) EXPECT_EQ(read(128, record), 0) << record;
}

const char* const kBilinear =
    "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,%s,"
    "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,1.,0.,1.,0.,1.;";

std::string bilinear(const char* weights)
{
  char text[512];
  std::snprintf(text, sizeof text, kBilinear, weights);
  return text;
}

// All weights 1 build a non-rational surface; its points are the bilinear
// ones of the corners.
TEST_F(IgesEntitiesTest, SplineSurfaceWithUnitWeights)
{
  ASSERT_EQ(read(128, bilinear("1.,1.,1.,1.")), 1);
  ASSERT_EQ(nu_id_object(result_), NU_SURFACE_ID);
  const nu_surface* s = reinterpret_cast<const nu_surface*>(result_);
  EXPECT_EQ(s->ratu, 0);
  EXPECT_EQ(s->ratv, 0);
  for (double u : {0.0, 0.3, 1.0})
    for (double v : {0.0, 0.6, 1.0})
      EXPECT_LT(distance(nurbs_test::surfaceAt(result_, u, v), Point3{u, v, u * v}), 1e-12);
}

TEST_F(IgesEntitiesTest, SplineSurfaceTrimmedToItsParameterRange)
{
  std::string record = bilinear("1.,1.,1.,1.");
  record.replace(record.rfind("0.,1.,0.,1.;"), 12, "0.25,0.75,0.,0.5;");
  ASSERT_EQ(read(128, record), 1);
  const auto d = nurbs_test::domain2Of(result_);
  EXPECT_NEAR(d[0], 0.25, 1e-12);
  EXPECT_NEAR(d[1], 0, 1e-12);
  EXPECT_NEAR(d[2], 0.75, 1e-12);
  EXPECT_NEAR(d[3], 0.5, 1e-12);
  EXPECT_LT(distance(nurbs_test::surfaceAt(result_, 0.5, 0.5), Point3{0.5, 0.5, 0.25}), 1e-12);
}

TEST_F(IgesEntitiesTest, SplineSurfaceWithWeightsIsRational)
{
  ASSERT_EQ(read(128, bilinear("1.,2.,1.,1.")), 1);
  const nu_surface* s = reinterpret_cast<const nu_surface*>(result_);
  EXPECT_NE(s->ratu, 0);
  EXPECT_LT(distance(nurbs_test::surfaceAt(result_, 1, 0), Point3{1, 0, 0}), 1e-12);
}

IgesEntity copious(int form, const std::string& params)
{
  IgesEntity e{106, params};
  e.form = form;
  return e;
}

TEST_F(IgesEntitiesTest, CopiousDataOfEqualPointsIsOnePoint)
{
  ASSERT_EQ(readAll({copious(12, "106,2,3,1.,2.,3.,1.,2.,3.,1.,2.,3.;")}), 1);
  ASSERT_EQ(nu_id_object(result_), NU_CP_LIST_ID);
  EXPECT_EQ(reinterpret_cast<nu_cp_list*>(result_)->n, 1);
}

TEST_F(IgesEntitiesTest, CopiousDataPolylineAndPoints)
{
  ASSERT_EQ(readAll({copious(11, "106,1,3,5.,0.,0.,1.,0.,1.,1.;")}), 1);
  ASSERT_EQ(nu_id_object(result_), NU_CURVE_ID);
  const auto [t0, t1] = domainOf(result_);
  EXPECT_LT(distance(at(result_, t0), Point3{0, 0, 5}), 1e-12);
  EXPECT_LT(distance(at(result_, t1), Point3{1, 1, 5}), 1e-12);
  ASSERT_EQ(readAll({copious(1, "106,2,2,1.,2.,3.,1.,2.,3.;")}), 1);
  EXPECT_EQ(reinterpret_cast<nu_cp_list*>(result_)->n, 2);
}

TEST_F(IgesEntitiesTest, CopiousDataCountsAreValidated)
{
  const std::vector<IgesEntity> broken = {
      copious(12, "106,2,0;"),          copious(12, "106,2,-3;"), copious(12, "106,2,50000000,1.,2.,3.;"),
      copious(12, "106,4,1,1.,2.,3.;"), copious(40, "106,2,1,1.,2.,3.;"),
  };
  for (const IgesEntity& e : broken) EXPECT_EQ(readAll({e}), 0) << e.params;
}

// An unbounded plane is a square of side 9000 about its point on the axis
// of the largest normal component.
TEST_F(IgesEntitiesTest, UnboundedPlane)
{
  ASSERT_EQ(read(108, "108,0.,1.,2.,4.,0,0.,0.,0.,0.;"), 1);
  ASSERT_EQ(nu_id_object(result_), NU_SURFACE_ID);
  const auto d = nurbs_test::domain2Of(result_);
  const Point3 centre = nurbs_test::surfaceAt(result_, (d[0] + d[2]) / 2, (d[1] + d[3]) / 2);
  EXPECT_LT(distance(centre, Point3{0, 0, 2}), 1e-9);
  const Point3 a = nurbs_test::surfaceAt(result_, d[0], d[1]), b = nurbs_test::surfaceAt(result_, d[2], d[1]),
               c = nurbs_test::surfaceAt(result_, d[0], d[3]);
  EXPECT_NEAR(distance(a, b), 9000, 1e-6);
  EXPECT_NEAR(distance(a, c), 9000, 1e-6);
  for (const Point3& P : {a, b, c}) EXPECT_NEAR(P[1] + 2 * P[2], 4, 1e-6);
}

// A plane bounded by a circle is a planar face.
TEST_F(IgesEntitiesTest, BoundedPlane)
{
  ASSERT_EQ(readAll({{108, "108,0.,0.,1.,0.,3,0.,0.,0.,0.;"}, {100, "100,0.,0.,0.,1.,0.,1.,0.;", kSubordinate}}), 1);
  EXPECT_EQ(nu_id_object(result_), NU_FACE_ID);
}

// An instance is its definition moved, then scaled about the origin.
TEST_F(IgesEntitiesTest, SubfigureInstance)
{
  ASSERT_EQ(readAll({{408, "408,3,1.,1.,1.,2.;"}, {116, "116,4.,5.,6.;", kSubordinate}}), 1);
  ASSERT_EQ(nu_id_object(result_), NU_POINT_ID);
  const nu_point* p = reinterpret_cast<const nu_point*>(result_);
  EXPECT_EQ((Point3{p->array[0], p->array[1], p->array[2]}), (Point3{10, 12, 14}));
}

// Members written after the composite curve are converted when it needs
// them; the members themselves stay out of the result.
TEST_F(IgesEntitiesTest, CompositeCurveWithLaterMembers)
{
  ASSERT_EQ(readAll({{102, "102,2,3,5;"},
                     {110, "110,0.,0.,0.,1.,0.,0.;", kSubordinate},
                     {110, "110,1.,0.,0.,1.,1.,0.;", kSubordinate}}),
            1);
  ASSERT_EQ(nu_id_object(result_), NU_CURVE_ID);
  const auto [t0, t1] = domainOf(result_);
  EXPECT_LT(distance(at(result_, t0), Point3{0, 0, 0}), 1e-12);
  EXPECT_LT(distance(at(result_, t1), Point3{1, 1, 0}), 1e-12);
  EXPECT_EQ(reinterpret_cast<nu_curve*>(result_)->nbs, 2);
}

TEST_F(IgesEntitiesTest, MemberCountsAreValidated)
{
  const IgesEntity line{110, "110,0.,0.,0.,1.,0.,0.;", kSubordinate};
  for (const char* record : {"102,0;", "102,-1;", "102,900000,3;"})
    EXPECT_EQ(readAll({{102, record}, line}), 0) << record;
  for (const char* record : {"402,0;", "402,900000,3;"}) EXPECT_EQ(readAll({{402, record}, line}), 0) << record;
}

// A group hands its members' copies to the result one by one.
TEST_F(IgesEntitiesTest, GroupMembersReachTheResult)
{
  ASSERT_EQ(readAll({{402, "402,2,3,5;"},
                     {110, "110,0.,0.,0.,1.,0.,0.;", kSubordinate},
                     {116, "116,1.,2.,3.;", kSubordinate}}),
            2);
  const std::vector<nu_ob*> members = nurbs_test::membersOf(result_);
  EXPECT_EQ(nu_id_object(members[0]), NU_CURVE_ID);
  EXPECT_EQ(nu_id_object(members[1]), NU_POINT_ID);
}

// Members that reach the result on their own (independent) come once, not
// again through the group; a group of only such members adds nothing and
// is no error.
TEST_F(IgesEntitiesTest, GroupOfIndependentMembersAddsNoCopies)
{
  ASSERT_EQ(readAll({{402, "402,2,3,5;"}, {110, "110,0.,0.,0.,1.,0.,0.;"}, {116, "116,1.,2.,3.;"}}), 2);
  std::vector<nu_ob*> members = nurbs_test::membersOf(result_);
  EXPECT_EQ(nu_id_object(members[0]), NU_CURVE_ID);
  EXPECT_EQ(nu_id_object(members[1]), NU_POINT_ID);
  // The subordinate point comes through the group, ahead of the line.
  ASSERT_EQ(readAll({{402, "402,2,3,5;"}, {110, "110,0.,0.,0.,1.,0.,0.;"}, {116, "116,1.,2.,3.;", kSubordinate}}), 2);
  members = nurbs_test::membersOf(result_);
  EXPECT_EQ(nu_id_object(members[0]), NU_POINT_ID);
  EXPECT_EQ(nu_id_object(members[1]), NU_CURVE_ID);
}

// Offsetting a flat patch by 1 moves every point by 1 off its plane.
TEST_F(IgesEntitiesTest, OffsetSurface)
{
  const std::string flat = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                           "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,0.,0.,1.,0.,1.;";
  ASSERT_EQ(readAll({{140, "140,0.,0.,1.,1.,3;"}, {128, flat, kSubordinate}}), 1);
  for (double u : {0.0, 0.5, 1.0})
    for (double v : {0.0, 0.5}) EXPECT_NEAR(std::fabs(nurbs_test::surfaceAt(result_, u, v)[2]), 1, 1e-6);
}

TEST_F(IgesEntitiesTest, TabulatedCylinderAndRuledSurface)
{
  const IgesEntity a{110, "110,0.,0.,0.,1.,0.,0.;", kSubordinate};
  const IgesEntity b{110, "110,0.,1.,1.,1.,1.,1.;", kSubordinate};
  EXPECT_EQ(readAll({{122, "122,3,0.,0.,2.;"}, a}), 1);
  EXPECT_NE(result_, nullptr);
  EXPECT_EQ(readAll({{118, "118,3,5,0,0;"}, a, b}), 1);
  EXPECT_NE(result_, nullptr);
  EXPECT_EQ(readAll({{118, "118,3,9,0,0;"}, a}), 0);
}

// A line parallel to the axis at distance 1 turned a whole or half turn:
// every point stays at radius 1; a half turn ends opposite its start.
TEST_F(IgesEntitiesTest, SurfaceOfRevolution)
{
  const IgesEntity axis{110, "110,0.,0.,0.,0.,0.,1.;", kSubordinate};
  const IgesEntity profile{110, "110,1.,0.,0.,1.,0.,1.;", kSubordinate};
  for (const char* angles : {"0.,6.2831853071795862", "0.,3.1415926535897931"}) {
    ASSERT_EQ(readAll({{120, std::string("120,3,5,") + angles + ";"}, axis, profile}), 1) << angles;
    const auto d = nurbs_test::domain2Of(result_);
    std::vector<Point3> corners;
    for (int k = 0; k <= 8; ++k)
      for (int j = 0; j <= 8; ++j) {
        const Point3 P = nurbs_test::surfaceAt(result_, d[0] + (d[2] - d[0]) * k / 8, d[1] + (d[3] - d[1]) * j / 8);
        EXPECT_NEAR(std::hypot(P[0], P[1]), 1, 1e-9);
        if ((k == 0 || k == 8) && (j == 0 || j == 8)) corners.push_back({P[0], P[1], 0});
      }
    bool opposite = false;
    for (const Point3& a : corners)
      for (const Point3& b : corners) opposite = opposite || distance(a, Point3{-b[0], -b[1], 0}) < 1e-9;
    EXPECT_EQ(opposite, angles[3] == '3') << angles;
  }
}

// Two cubic segments of the parabola y = x^2, each in its own parameter:
// one curve on the breakpoints' range whose points are (t, t^2, 0).
TEST_F(IgesEntitiesTest, ParametricSplineCurve)
{
  ASSERT_EQ(read(112, "112,3,1,3,2,0.,1.,2.,"
                      "0.,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,0.,"
                      "1.,1.,0.,0.,1.,2.,1.,0.,0.,0.,0.,0.;"),
            1);
  const auto [t0, t1] = domainOf(result_);
  ASSERT_NEAR(t0, 0, 1e-12);
  ASSERT_NEAR(t1, 2, 1e-12);
  for (int k = 0; k <= 16; ++k) {
    const double t = k / 8.0;
    EXPECT_LT(distance(at(result_, t), Point3{t, t * t, 0}), 1e-9) << t;
  }
  for (const char* record : {"112,3,1,3,0;", "112,3,1,3,-2;", "112,3,1,3,1000000,0.;", "112,3,1,3,1,1.,1.;"})
    EXPECT_EQ(read(112, record), 0) << record;
}

// The record of a parametric spline surface of two patches along u of the
// surface (u, v, u v^2), each patch in its own parameters.
std::string twoPatchRecord()
{
  std::vector<double> patches[2];
  for (int i = 0; i < 2; ++i) {
    std::vector<double> c(48, 0.0);  // x, y, z blocks; u^q v^r at 4 r + q
    c[0] = i;                          // x = i + s
    c[1] = 1;
    c[16 + 4] = 1;                     // y = t
    c[32 + 8] = i;                     // z = (i + s) t^2
    c[32 + 9] = 1;
    patches[i] = c;
  }
  std::string record = "114,3,0,2,1,0.,1.,2.,0.,1.";
  for (const std::vector<double>& patch : patches) {
    for (double v : patch) record += "," + std::to_string(v);
    for (int k = 0; k < 48; ++k) record += ",0.";
  }
  return record + ";";
}

TEST_F(IgesEntitiesTest, ParametricSplineSurface)
{
  ASSERT_EQ(read(114, twoPatchRecord()), 1);
  ASSERT_EQ(nu_id_object(result_), NU_SURFACE_ID);
  const auto d = nurbs_test::domain2Of(result_);
  EXPECT_NEAR(d[0], 0, 1e-12);
  EXPECT_NEAR(d[2], 2, 1e-12);
  EXPECT_NEAR(d[3], 1, 1e-12);
  for (int k = 0; k <= 8; ++k)
    for (int j = 0; j <= 4; ++j) {
      const double u = k / 4.0, v = j / 4.0;
      EXPECT_LT(distance(nurbs_test::surfaceAt(result_, u, v), Point3{u, v, u * v * v}), 1e-9) << u << " " << v;
    }
  for (const char* record : {"114,3,0,0,1,0.,0.,1.;", "114,3,0,1000,1000,0.;", "114,3,0,1,1,1.,1.,0.,1.;"})
    EXPECT_EQ(read(114, record), 0) << record;
}

// A converted object that fails its check is rejected with its flaw in the
// log.
TEST_F(IgesEntitiesTest, FlawedObjectIsRejected)
{
  const nurbs_test::FailingCheck failing(NU_CURVE_ID);
  std::FILE* log = std::tmpfile();
  Nu_set_iges_log(log);
  EXPECT_EQ(read(110, "110,0.,0.,0.,1.,2.,3.;"), 0);
  Nu_set_iges_log(nullptr);
  std::string text;
  std::rewind(log);
  for (int c; (c = std::fgetc(log)) != EOF;) text += static_cast<char>(c);
  std::fclose(log);
  EXPECT_NE(text.find("ERROR: (IGES type 110) An \"NU_CURVE\" was created with the following flaw:\n       "),
            std::string::npos);
  EXPECT_NE(text.find("       If you disable checking, this error will be reduced\n       to a warning and the object "
                      "will be created.\nERROR: ID 1 TYPE 110 line: its NU_CURVE fails the check: "),
            std::string::npos);
  EXPECT_NE(text.find("\nERROR: PASS 1 ID 1 TYPE 110 line\n"),
            std::string::npos);
}

// With the result check off the same flaw is only a warning: the object
// is made and the log says it goes on. The check's state is put back.
TEST_F(IgesEntitiesTest, FlawedObjectIsKeptWithAWarningWhenChecksAreOff)
{
  const nurbs_test::FailingCheck failing(NU_CURVE_ID);
  struct CheckOff {
    int was = nu__hl_set_check(0);
    ~CheckOff() { nu__hl_set_check(was); }
  } off;
  EXPECT_EQ(Nu_get_check_status(), 0);
  std::FILE* log = std::tmpfile();
  Nu_set_iges_log(log);
  EXPECT_EQ(read(110, "110,0.,0.,0.,1.,2.,3.;"), 1);
  Nu_set_iges_log(nullptr);
  std::string text;
  std::rewind(log);
  for (int c; (c = std::fgetc(log)) != EOF;) text += static_cast<char>(c);
  std::fclose(log);
  EXPECT_EQ(nu_id_object(result_), NU_CURVE_ID);
  EXPECT_NE(text.find("WARNING: (IGES type 110) An \"NU_CURVE\" was created with the following flaw:\n         "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n         ... continuing.\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
}

// The unit square of z = 0 as one bicubic patch (114) with x = u^3: along
// u its control points start three times over.
std::string cubicSquare()
{
  std::vector<double> c(48, 0.0);  // x, y, z blocks; u^q v^r at 4 r + q
  c[3] = 1;
  c[16 + 4] = 1;
  std::string record = "114,3,0,1,1,0.,1.,0.,1.";
  for (double v : c) record += "," + nurbs_test::real(v);
  for (int k = 0; k < 2 * 48; ++k) record += ",0.";
  return record + ";";
}

// Lone surfaces whose control points coincide where their edges do not
// collapse, and inside, are kept with the result check on, the flaw named
// in the log; their areas are the closed forms: the ring quarter's
// (pi / 2) (r1 + r2) h + (pi / 2) (r2^2 - r1^2) = 6 pi, the square's 1.
TEST_F(IgesEntitiesTest, SurfacesWithCoincidentControlPointsAreKept)
{
  struct Case {
    int type;
    std::string record;
    double area;
  };
  for (const Case& c : {Case{128, nurbs_test::quarterRing(), 6 * std::numbers::pi}, Case{114, cubicSquare(), 1.0}}) {
    ASSERT_EQ(Nu_get_check_status(), 1);
    std::FILE* log = std::tmpfile();
    Nu_set_iges_log(log);
    EXPECT_EQ(read(c.type, c.record), 1) << c.type;
    Nu_set_iges_log(nullptr);
    std::string text;
    std::rewind(log);
    for (int k; (k = std::fgetc(log)) != EOF;) text += static_cast<char>(k);
    std::fclose(log);
    ASSERT_EQ(nu_id_object(result_), NU_SURFACE_ID) << text;
    EXPECT_NE(text.find("... continuing.\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    nu_face* face = nu_face_srf(reinterpret_cast<nu_surface*>(nu_copy(result_)));
    double area = 0, err = 0;
    EXPECT_EQ(nu_mp_area_fac(face, 0, 1e-9, &area, &err), 0) << c.type;
    EXPECT_NEAR(area, c.area, 1e-8 * c.area) << c.type;
    nu_ob* drop = O(face);
    nu_delete(&drop);
  }
}

}  // namespace
