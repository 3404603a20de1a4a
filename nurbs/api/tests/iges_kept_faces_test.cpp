// What the reader keeps of a face and what it says of the ones it does not:
// files other systems wrote (data/iges, Open CASCADE 7.6.3's figures beside
// them in its README) read whole through Nu_read_iges at the default
// tolerances as its callers read them, and small files whose faces are
// known in closed form. A face kept without a word is right: its trimming
// edges follow their 3-D curves and its area is the oracle's; a face kept
// with a flaw or left out is named in the log by its entity number.

#include "nurbs/api/iges_face_check.h"
#include "nurbs/api/iges_reader.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "testing/iges_files.h"
#include "testing/iges_real_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using nurbs_test::IgesEntity;
using nurbs_test::real;

class IgesKeptFaces : public nurbs_test::HighLevelTest {
protected:
  void TearDown() override
  {
    nu_delete(&result_);
    HighLevelTest::TearDown();
  }
  // Reads the text with the log kept; the faces read.
  std::vector<nu_face*> read(const std::string& text)
  {
    nu_delete(&result_);
    nurbs_test::readIgesText(text, &result_, &log_);
    return nurbs_test::facesRead(result_);
  }
  // Reads the named file of data/iges whole, as read does.
  std::vector<nu_face*> readFile(const char* name)
  {
    std::ifstream in(nurbs_test::realIgesPath(name), std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return read(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  nu_ob* result_ = nullptr;
  std::string log_;
};

double areaOf(nu_face* face, int* status = nullptr)
{
  double area = 0, err = 0;
  const int s = nu_mp_area_fac(face, 0, 1e-6, &area, &err);
  if (status) *status = s;
  return area;
}

double totalArea(const std::vector<nu_face*>& faces)
{
  double sum = 0;
  for (nu_face* f : faces) sum += areaOf(f);
  return sum;
}

// The largest distance between a trimming edge's pedge mapped onto the
// surface and its 3-D curve at the same parameter, over 200 points a tedge.
double edgeGap(nu_face* face)
{
  double worst = 0;
  for (nu_boundary* bnd : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(bnd->te0)) {
      double d[2] = {0, 0};
      if (!nu_edge_of_te(te) || nu_domain(te->pedge, d) != 0) continue;
      for (int k = 0; k <= 200; ++k) {
        const double t = d[0] + (d[1] - d[0]) * k / 200;
        double uv[3] = {}, S[4] = {}, E[4] = {};
        nu_eval1_0(t, te->pedge, uv);
        nu_eval2_0(uv[0], uv[1], O(face->srf), S);
        nu_eval1_0(t, O(te), E);
        worst = std::fmax(worst, std::hypot(S[0] - E[0], S[1] - E[1], S[2] - E[2]));
      }
    }
  return worst;
}

// Sound faces the result check used to drop: the bearing's pedges written
// a rounding (1e-9 of the domain) outside their surfaces' domains, the
// impeller's 3-D edges made kinked by the knot removal. Every face the peer
// reads is kept, the total its area.
TEST_F(IgesKeptFaces, SoundFacesOfOtherSystemsAreKept)
{
  struct Row {
    const char* name;
    std::size_t faces;
    double area, tolerance;
  };
  for (const Row& row : {Row{"bearing.iges", 213, 0.0134069973, 2e-4}, Row{"impeller.igs", 277, 28629.6921, 1e-3}}) {
    SCOPED_TRACE(row.name);
    const std::vector<nu_face*> faces = readFile(row.name);
    EXPECT_EQ(faces.size(), row.faces);
    EXPECT_NEAR(totalArea(faces), row.area, row.tolerance * row.area);
    EXPECT_EQ(log_.find("ERROR: PASS 2"), std::string::npos) << log_.substr(0, 4000);
  }
}

// The I-DEAS cone (base radius 35, height 100, its cap a plane): its
// boundary curves lie on the cone, though their pullback needs many
// searches. Read, each face its closed form: pi 35 sqrt(35^2 + 100^2) and
// pi 35^2 (the peer's are 0.12 % and 0.38 % above).
TEST_F(IgesKeptFaces, ConeWhoseCurvesLieOnItIsNotGivenUp)
{
  const std::vector<nu_face*> faces = readFile("OCC8842_cone_Ideas.igs");
  ASSERT_EQ(faces.size(), 2u) << log_;
  EXPECT_EQ(log_.find("given up"), std::string::npos);
  std::vector<double> areas = {areaOf(faces[0]), areaOf(faces[1])};
  std::sort(areas.begin(), areas.end());
  const double cap = M_PI * 35 * 35, cone = M_PI * 35 * std::hypot(35.0, 100.0);
  EXPECT_NEAR(areas[0], cap, 1e-4 * cap);
  EXPECT_NEAR(areas[1], cone, 1e-4 * cone);
}

// A face whose parameter-space loop, mapped from its surface of
// revolution's own parameters, misses the corners of the file's 3-D loop
// (bug22566's entity 351) is named in the log with its area: every face
// either has the area of one of the peer's faces (each within 0.5 %) or is
// named so.
TEST_F(IgesKeptFaces, FaceOffTheFilesOwnCurvesIsNamed)
{
  const std::vector<nu_face*> faces = readFile("bug22566_test_Bad.igs");
  ASSERT_EQ(faces.size(), 9u) << log_;
  const std::vector<double> peer = {314.159262387, 3010.86690937, 2129.46425672, 153.937954628, 153.937954677,
                                    2129.46425739, 169.645116617, 3010.86690841, 314.159265359};
  std::vector<double> named;
  const std::regex warning("WARNING: ID \\d+ TYPE 144 trimmed surface of area ([-+0-9.eE]+):");
  for (auto it = std::sregex_iterator(log_.begin(), log_.end(), warning); it != std::sregex_iterator(); ++it)
    named.push_back(std::stod((*it)[1].str()));
  for (nu_face* f : faces) {
    const double area = areaOf(f);
    const bool asPeer = std::any_of(peer.begin(), peer.end(), [area](double p) { return std::fabs(area - p) <= 5e-3 * p; });
    // A warning names the face by the area its loops bound.
    const double bound = nu__iges_face_loop_area(f);
    const bool isNamed = std::any_of(named.begin(), named.end(), [bound](double a) { return std::fabs(bound - a) <= 1e-6 * bound; });
    EXPECT_TRUE(asPeer || isNamed) << area << "\n" << log_.substr(0, 3000);
  }
}

// Faces whose tessellation does not integrate to 1e-6 (two of occ22470's
// at the default tolerances) are still right: the check measures a face by
// the area its loops bound, which agrees with the tessellation's to 1e-4,
// and keeps them without a word.
TEST_F(IgesKeptFaces, FacesTheTessellationIntegratesSlowlyAreKeptAsRight)
{
  const std::vector<nu_face*> faces = readFile("occ22470.igs");
  ASSERT_EQ(faces.size(), 18u);
  int slow = 0;
  for (nu_face* f : faces) {
    int status = 0;
    const double area = areaOf(f, &status);
    if (status != 0) ++slow;
    EXPECT_NEAR(nu__iges_face_loop_area(f), area, 1e-4 * area) << status;
  }
  EXPECT_GT(slow, 0);
  EXPECT_EQ(log_.find("WARNING: ID"), std::string::npos) << log_.substr(0, 4000);
}

// A 10 x 10 plate z = 0 over the parameters [0, 1]^2 trimmed by a curve on
// the surface with both loops: in model space the square [2, 8]^2 (four
// lines), in its parameters the same corners but the first side bulging
// out by a quadratic piece whose middle control point lies 0.1 below it.
// The pieces meet at their ends; between them they part by 0.5.
std::string bulgingLoopFile(int preference)
{
  const double pts[4][2] = {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}};
  std::vector<IgesEntity> e = {
      {128, "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,0.,10.,0.,10.,10.,0.,0.,1.,0.,1.;",
       "00010000"}};
  e.push_back({126, "126,2,2,0,0,1,0,0.,0.,0.,1.,1.,1.,1.,1.,1.,0.2,0.2,0.,0.5,0.1,0.,0.8,0.2,0.,0.,1.,0.,0.,1.;", "00010500"});
  std::string uv = "102,4,3";
  for (int k = 1; k < 4; ++k) {
    const auto& a = pts[k];
    const auto& b = pts[(k + 1) % 4];
    e.push_back({110, "110," + real(a[0]) + "," + real(a[1]) + ",0.," + real(b[0]) + "," + real(b[1]) + ",0.;", "00010500"});
    uv += "," + std::to_string(2 * e.size() - 1);
  }
  e.push_back({102, uv + ";", "00010500"});
  const std::size_t uvAt = 2 * e.size() - 1;
  std::string xyz = "102,4";
  for (int k = 0; k < 4; ++k) {
    const auto& a = pts[k];
    const auto& b = pts[(k + 1) % 4];
    e.push_back({110, "110," + real(10 * a[0]) + "," + real(10 * a[1]) + ",0.," + real(10 * b[0]) + "," +
                          real(10 * b[1]) + ",0.;",
                 "00010000"});
    xyz += "," + std::to_string(2 * e.size() - 1);
  }
  e.push_back({102, xyz + ";", "00010000"});
  const std::size_t xyzAt = 2 * e.size() - 1;
  e.push_back({142, "142,0,1," + std::to_string(uvAt) + "," + std::to_string(xyzAt) + "," + std::to_string(preference) + ";",
               "00010000"});
  e.push_back({144, "144,1,1,0," + std::to_string(2 * e.size() - 1) + ";"});
  return nurbs_test::igesText(e).text();
}

// The loop not preferred is fitted again to the other, so that the face's
// edges follow their curves: with the model-space loop preferred the face
// is the square, 36; with the parameter-space loop preferred it is the
// square and the bulge (of area 0.6 x 0.1 / 3 in the parameters, 100 times
// that on the plate), 38; either way its edges lie on their 3-D curves.
TEST_F(IgesKeptFaces, LoopsThatPartBetweenTheirEndsAreFittedOneToTheOther)
{
  struct Case {
    int preference;
    double area;
  };
  for (const Case& c : {Case{2, 36}, Case{1, 38}}) {
    SCOPED_TRACE(c.preference);
    const std::vector<nu_face*> faces = read(bulgingLoopFile(c.preference));
    ASSERT_EQ(faces.size(), 1u) << log_;
    EXPECT_NEAR(areaOf(faces[0]), c.area, 1e-3 * c.area);
    EXPECT_LT(edgeGap(faces[0]), 0.02);
  }
}

// A wing's skin as a writer of closed surfaces gives it: a surface closed
// in u (a cylinder of radius 10 about the z axis, z = 10 v, u in [0, 4] the
// four rational quarters) trimmed by two 144s, each a band all round
// between two heights, its loop in the parameters only: the seam side at
// u = 4 first, the top, the seam side at u = 0, the bottom. The writer's
// two sides of the seam do not end at quite the same height: the side at
// u = 0 stops 1e-4 short of the bottom (1e-3 on the skin), the bottom
// slanting to meet it.
std::string wingFile()
{
  const double w = std::sqrt(0.5);
  const double ring[9][2] = {{10, 0}, {10, 10}, {0, 10}, {-10, 10}, {-10, 0}, {-10, -10}, {0, -10}, {10, -10}, {10, 0}};
  std::string skin = "128,8,1,2,1,1,0,0,0,0,0.,0.,0.,1.,1.,2.,2.,3.,3.,4.,4.,4.,0.,0.,1.,1.";
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 9; ++k) skin += k % 2 ? "," + real(w) : ",1.";
  for (int row = 0; row < 2; ++row)
    for (const auto& P : ring) skin += "," + real(P[0]) + "," + real(P[1]) + "," + real(10.0 * row);
  std::vector<IgesEntity> e = {{128, skin + ",0.,4.,0.,1.;", "00010000"}};
  auto uvLine = [&e](double a0, double a1, double b0, double b1) {
    e.push_back({110, "110," + real(a0) + "," + real(a1) + ",0.," + real(b0) + "," + real(b1) + ",0.;", "00010500"});
    return std::to_string(2 * e.size() - 1);
  };
  for (const auto& [low, high] : {std::pair{0.2, 0.5}, std::pair{0.5, 0.8}}) {
    const double gap = 1e-4;
    std::string loop = "102,4";
    loop += "," + uvLine(4, low, 4, high);
    loop += "," + uvLine(4, high, 0, high);
    loop += "," + uvLine(0, high, 0, low + gap);
    loop += "," + uvLine(0, low + gap, 4, low);
    e.push_back({102, loop + ";", "00010500"});
    e.push_back({142, "142,0,1," + std::to_string(2 * e.size() - 1) + ",0,1;", "00010000"});
    e.push_back({144, "144,1,1,0," + std::to_string(2 * e.size() - 1) + ";"});
  }
  return nurbs_test::igesText(e).text();
}

// Both faces are kept, sound, each its band's area: 2 pi 10 x 3 (the
// slant takes about 0.03 off).
TEST_F(IgesKeptFaces, WingSkinWithTheWritersSeamGapIsKept)
{
  const std::vector<nu_face*> faces = read(wingFile());
  ASSERT_EQ(faces.size(), 2u) << log_;
  for (nu_face* f : faces) {
    EXPECT_EQ(nu_check(O(f)), 0) << nu_message(O(f), nu_check(O(f)));
    EXPECT_NEAR(areaOf(f), 60 * M_PI, 1e-3 * 60 * M_PI);
  }
}

}  // namespace
