// Reading the IGES files other CAD systems wrote, against what Open
// CASCADE reads from them: faces, area, closed shells and volume. A file
// marked with a known difference must still differ (the mark goes once it
// agrees).

#include "nurbs/api/tests/iges_other_system_files.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

using nurbs_test::OtherSystemFile;

class IgesOtherSystemTest : public nurbs_test::HighLevelTest {
protected:
  void SetUp() override
  {
    HighLevelTest::SetUp();
    ASSERT_EQ(Nu_set_object_tolerance(1e-4), 0);
    ASSERT_EQ(Nu_set_fitting_tolerance(1e-4), 0);
  }
  void TearDown() override
  {
    nu_delete(&result_);
    HighLevelTest::TearDown();
  }
  nu_ob* result_ = nullptr;
};

class IgesOtherSystemFile : public IgesOtherSystemTest, public ::testing::WithParamInterface<OtherSystemFile> {};

TEST_P(IgesOtherSystemFile, FiguresAreThePeersUnlessMarked)
{
  const OtherSystemFile& row = GetParam();
  int count = 0;
  result_ = nurbs_test::readRealIges(row.name, &count);
  nurbs_test::IgesFigures ours = nurbs_test::measureRead(result_);
  ours.count = count;
  std::printf("%-26s ours: read %d, faces %d, area %.9g, closed shells %d, volume %.9g, curves %d\n", row.name,
              ours.count, ours.faces, ours.area, ours.closedShells, ours.volume, ours.curves);
  std::printf("%-26s peer:          faces %d, area %.9g, closed shells %d, volume %.9g, curves %d\n", "", row.faces,
              row.area, row.closedShells, row.volume, row.curves);
  std::string why;
  const bool same = nurbs_test::agrees(row, ours, &why);
  if (row.knownDifference)
    EXPECT_FALSE(same) << "agrees with the peer now: remove the mark \"" << row.knownDifference << "\"";
  else
    EXPECT_TRUE(same) << why;
}

// An Inventor solid whose writer rounded some loops' parameters just outside
// their surfaces' domains, within the fitting tolerance: every one of its
// 37 faces is kept, and together they bound the peer's area. Read at the
// tolerances a caller starts with (object 0.001, fitting 0.01), as the
// files are read from outside.
TEST_F(IgesOtherSystemTest, ASolidWhoseLoopsLieJustOutsideTheirDomainsReadsWhole)
{
  ASSERT_EQ(Nu_set_fitting_tolerance(1e9), 0);
  ASSERT_EQ(Nu_set_object_tolerance(0.001), 0);
  ASSERT_EQ(Nu_set_fitting_tolerance(0.01), 0);
  int count = 0;
  result_ = nurbs_test::readRealIges("cable_support_hook.igs", &count);
  const nurbs_test::IgesFigures ours = nurbs_test::measureRead(result_);
  EXPECT_EQ(ours.faces, 37);
  EXPECT_NEAR(ours.area, 0.610319441, 1e-3 * 0.610319441);
}

// The two half cones of a CATIA cone, trimmed by model-space curves only
// that run into the apex: each face's parameter-space loop runs along the
// four sides of its surface's domain, the apex side as a trimming edge
// without a 3-D edge, rather than across the domain from the apex.
TEST_F(IgesOtherSystemTest, CurvesIntoAnApexAreTrimmedAlongThePole)
{
  int count = 0;
  result_ = nurbs_test::readRealIges("OCC8842_cone_CATIA.igs", &count);
  ASSERT_EQ(count, 3);
  int cones = 0;
  for (nu_face* face : nurbs_test::facesRead(result_)) {
    if (face->srf->poleu == 0 && face->srf->polev == 0) continue;
    ++cones;
    double u[2] = {0, 0}, v[2] = {0, 0};
    nu_dom_def_srf(face->srf, u, v);
    int withoutEdge = 0;
    for (nu_boundary* bnd : nu_ring::members(face->ob))
      for (nu_tedge* te : nu_ring::members(bnd->te0)) {
        if (!te->edge) ++withoutEdge;
        const auto [t0, t1] = nurbs_test::domainOf(te->pedge);
        for (int k = 0; k <= 32; ++k) {
          const nurbs_test::Point3 p = nurbs_test::at(te->pedge, t0 + (t1 - t0) * k / 32);
          const double off = std::min({std::fabs(p[0] - u[0]), std::fabs(p[0] - u[1]), std::fabs(p[1] - v[0]),
                                       std::fabs(p[1] - v[1])});
          EXPECT_LT(off, 1e-6 * (u[1] - u[0] + v[1] - v[0])) << "(" << p[0] << ", " << p[1] << ")";
        }
      }
    EXPECT_EQ(withoutEdge, 1);
  }
  EXPECT_EQ(cones, 2);
}

// Faces on surfaces closed around an axis whose apex or pole lies on their
// seam, trimmed by model-space curves that run into it (the file's
// parameter-space curves, where it has them, do not close on the surface):
// each has the area of its closed form. An I-DEAS cone of radius 35 and
// height 100, pi 35 sqrt(35^2 + 100^2); a SolidWorks sphere of radius 10 cut
// into quarters over two half turns, 100 pi each.
struct ClosedFormFaces {
  const char* file;
  double area;
  int faces;  // with that area
};

TEST_F(IgesOtherSystemTest, FacesIntoAPoleOnTheSeamHaveTheirClosedFormArea)
{
  constexpr double pi = std::numbers::pi;
  const ClosedFormFaces rows[] = {
      {"OCC8842_cone_Ideas.igs", pi * 35 * std::sqrt(35.0 * 35 + 100 * 100), 1},
      {"bug22566_test_Bad.igs", 100 * pi, 2},
  };
  for (const ClosedFormFaces& row : rows) {
    int count = 0;
    nu_ob* result = nurbs_test::readRealIges(row.file, &count);
    int matching = 0;
    for (nu_face* face : nurbs_test::facesRead(result)) {
      double area = 0, err = 0;
      EXPECT_EQ(nu_mp_area_fac(face, 0, 1e-9, &area, &err), 0) << row.file;
      if (std::fabs(area - row.area) <= 1e-6 * row.area) ++matching;
    }
    EXPECT_EQ(matching, row.faces) << row.file;
    nu_delete(&result);
  }
}

// Two faces of a SolidWorks impeller at the roots of its blades, on
// B-spline surfaces, whose parameter-space curves (preferred by the file)
// come in more splines than their model-space partners once each loop's
// smooth joins are merged: they keep the file's parameter-space curves and
// the area those bound. A quadrature of |Su x Sv| over the region the
// file's own surface and parameter-space curves bound (entities 1037 and
// 1231) gives 134.543 and 130.045. Read at the interface's default
// tolerances, as a caller that sets none.
TEST_F(IgesOtherSystemTest, BladeRootFacesKeepTheirParameterSpaceCurves)
{
  ASSERT_EQ(Nu_set_fitting_tolerance(0.01), 0);
  ASSERT_EQ(Nu_set_object_tolerance(0.001), 0);
  int count = 0;
  result_ = nurbs_test::readRealIges("impeller.igs", &count);
  const std::vector<nu_face*> faces = nurbs_test::facesRead(result_);
  for (double expected : {134.543, 130.045}) {
    int near = 0;
    for (nu_face* face : faces) {
      double area = 0, err = 0;
      nu_mp_area_fac(face, 0, 1e-6, &area, &err);
      if (std::fabs(area - expected) > 0.01 * expected) continue;
      ++near;
      EXPECT_NEAR(area, expected, 1e-4 * expected);
    }
    EXPECT_EQ(near, 1) << expected;
  }
}

// The impeller's blade faces the peer reads 0.5 to 3.3 % off: each has the
// area of the region its file's own surface entity (a 128, or a 120 for
// the second and fourth rows) and parameter-space curves bound, by a
// quadrature of |Su x Sv| of the surface evaluated from the entity's
// parameters, by Green's theorem along the curves (the first face of each
// row is entity 31, 435, 2607, 2885, 2913, 5841, 5961, 6431; the region
// the file's 3-D curves bound, pulled back onto the surface, agrees within
// 0.1 %). The peer reads 6.52493, 8.71718, 152.286, 2.10467, 15.7250,
// 1.25551, 45.3608, 1.27951. Ours are within 6e-4 of the quadrature's
// (the two rows near 1.23 lie 8e-4 apart). Read at the interface's
// default tolerances.
TEST_F(IgesOtherSystemTest, BladeFacesHaveTheAreaTheirEntitiesBound)
{
  ASSERT_EQ(Nu_set_fitting_tolerance(0.01), 0);
  ASSERT_EQ(Nu_set_object_tolerance(0.001), 0);
  int count = 0;
  result_ = nurbs_test::readRealIges("impeller.igs", &count);
  std::vector<double> areas;
  for (nu_face* face : nurbs_test::facesRead(result_)) {
    double area = 0, err = 0;
    nu_mp_area_fac(face, 0, 1e-6, &area, &err);
    areas.push_back(area);
  }
  struct Row {
    double area;
    int faces;
  };
  for (const Row& row : {Row{6.31468476, 11}, Row{8.66051688, 11}, Row{151.462721, 1}, Row{2.12254728, 11},
                         Row{15.8089928, 11}, Row{1.23225928, 2}, Row{45.8140502, 11}, Row{1.23064148, 9}}) {
    const auto near = std::count_if(areas.begin(), areas.end(),
                                    [&row](double a) { return std::fabs(a - row.area) <= 6e-4 * row.area; });
    EXPECT_EQ(near, row.faces) << row.area;
  }
}

// A Pro/E face on a tabulated cylinder trimmed by model-space curves only:
// its area is that of the region the file's curves bound, 8831.8 (each
// point of them mapped into the cylinder's parameters, u along the
// directrix and v along the generatrix, and the area integrand
// |C'(u) x G| summed by Green's theorem along the loop; the peer reads
// 8450.4).
TEST_F(IgesOtherSystemTest, TabulatedCylinderFaceHasItsCurvesArea)
{
  int count = 0;
  result_ = nurbs_test::readRealIges("PRO20358-X28.igs", &count);
  const std::vector<nu_face*> faces = nurbs_test::facesRead(result_);
  ASSERT_EQ(faces.size(), 1u);
  double area = 0, err = 0;
  nu_mp_area_fac(faces[0], 0, 1e-6, &area, &err);
  EXPECT_NEAR(area, 8831.8, 5e-4 * 8831.8);
}

// The volume integrand counting its calls.
struct CountedVolume {
  nu_srf_ref_data volume;  // first: its surface member is the slot
  long calls = 0;
};

double countedVolume(const double* uv, void* data)
{
  auto* c = static_cast<CountedVolume*>(data);
  ++c->calls;
  return nu_vol_srf_fn(uv, &c->volume);
}

// The cone volumes of the faces of a solid a Pro/E user modelled, at the
// relative tolerances 1e-5 and 1e-6: a tenth of the tolerance costs each
// face a few times the integrand's calls at most (pieces of fans whose
// values nearly vanish are no longer held to a share of their own value),
// and each value stays within the tolerance of the one at 1e-10.
TEST_F(IgesOtherSystemTest, HammerFacesIntegrateInProportionToTheTolerance)
{
  int count = 0;
  result_ = nurbs_test::readRealIges("hammer.iges", &count);
  const std::vector<nu_face*> faces = nurbs_test::facesRead(result_);
  ASSERT_EQ(faces.size(), 45u);
  const double origin[3] = {0, 0, 0};
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const double reltol[3] = {1e-5, 1e-6, 1e-10};
    long calls[3] = {0, 0, 0};
    double value[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      CountedVolume c{{nullptr, origin}};
      double err = 0;
      EXPECT_EQ(nu_integ_face(faces[i], countedVolume, &c, &c.volume.srf, 0, reltol[k], 1, &value[k], &err), 0)
          << "face " << i << " at " << reltol[k];
      calls[k] = c.calls;
    }
    EXPECT_LE(calls[1], 8 * calls[0]) << "face " << i;
    EXPECT_NEAR(value[1], value[2], 1e-6 * std::fabs(value[2])) << "face " << i;
    EXPECT_NEAR(value[0], value[2], 1e-5 * std::fabs(value[2])) << "face " << i;
  }
}

std::string fileName(const ::testing::TestParamInfo<OtherSystemFile>& info)
{
  std::string name = info.param.name;
  name = name.substr(0, name.find('.'));
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, IgesOtherSystemFile, ::testing::ValuesIn(nurbs_test::otherSystemFiles()), fileName);

}  // namespace
