// IGES files other CAD systems wrote (data/iges; Pro/E, CATIA, HarmonyWare,
// Euclid and others, unchanged from the public test data of Open CASCADE and
// IGESio), read with the result check on as a user reads them: every face
// Open CASCADE 7.6.3 reads is kept and sound, with its area; the faces of a
// solid stitch into a closed shell at Open CASCADE's sewing tolerance (2e-5
// times the box diagonal), every face oriented alike, with the volume.
//
// Oracles: Open CASCADE's figures (IGESControl_Reader, BRepGProp,
// BRepBuilderAPI_Sewing), and closed forms where the solid is made of boxes
// and cylinders.

#include "nurbs/api/tests/iges_faces_and_shells.h"
#include "testing/iges_real_files.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/brep/areas_volumes.h"
#include "nurbs/brep/shell_topology.h"
#include "nurbs/builtin_tess/face_integration.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/box_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nurbs_test::StitchedIgesFile;
using nurbs_test::stitchedIgesFiles;

// Relative tolerance of the area and volume integrations: well inside the
// tolerances of the figures.
constexpr double kIntegration = 1e-5;

// Every face of the objects read: faces, faces of shells, members of
// (nested) lists.
void collectFaces(nu_ob* ob, std::vector<nu_face*>* faces, int depth = 0)
{
  if (!ob || depth > 16) return;
  if (nu_id_object(ob) == NU_LIST_ID) {
    nu_list* list = reinterpret_cast<nu_list*>(ob);
    nu_link* link = list->link0;
    for (int k = 0; k < list->length; ++k, link = link->next) collectFaces(link->object, faces, depth + 1);
    return;
  }
  for (nu_face* f : nurbs_test::facesRead(ob)) faces->push_back(f);
}

double boxDiagonal(const std::vector<nu_face*>& faces)
{
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (nu_face* f : faces) {
    nu_mmbox* box = nu_box(O(f));
    if (!box) continue;
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::fmin(lo[k], box->min[k]);
      hi[k] = std::fmax(hi[k], box->max[k]);
    }
  }
  return std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
}

// The volume a closed shell bounds: cones from the middle of its box over
// its faces, each signed by its normal-flip flag (negative for a shell
// whose faces all face inwards).
double signedVolume(nu_shell* shell)
{
  nu_mmbox* box = nu_box(O(shell));
  const double C[3] = {(box->min[0] + box->max[0]) / 2, (box->min[1] + box->max[1]) / 2,
                       (box->min[2] + box->max[2]) / 2};
  double sum = 0;
  for (nu_face* f : nu_ring::members(shell->face)) {
    nu_srf_ref_data data{nullptr, C};
    double value = 0, err = 0;
    nu_integ_face(f, nu_vol_srf_fn, &data, &data.srf, 0, kIntegration, 1, &value, &err);
    sum += value;
  }
  return sum / 3;
}

class IgesFacesAndShells : public nurbs_test::HighLevelTest, public ::testing::WithParamInterface<StitchedIgesFile> {
protected:
  void SetUp() override
  {
    HighLevelTest::SetUp();
    ASSERT_EQ(Nu_get_check_status(), 1) << "the reader is to be tried as it runs by default";
    std::FILE* log = std::tmpfile();
    Nu_set_iges_log(log);
    result_ = nurbs_test::readRealIges(GetParam().name, &count_);
    Nu_set_iges_log(nullptr);
    std::rewind(log);
    std::string text;
    for (int c; (c = std::fgetc(log)) != EOF;) text += static_cast<char>(c);
    std::fclose(log);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.find("ERROR") != std::string::npos) errors_ += line + '\n';
    collectFaces(result_, &faces_);
  }
  void TearDown() override
  {
    for (nu_shell* s : shells_) {
      nu_ob* drop = O(s);
      nu_delete(&drop);
    }
    nu_delete(&result_);
    HighLevelTest::TearDown();
  }
  // Copies of the faces stitched as a closed solid's faces are, into as
  // many shells as they make.
  void stitch()
  {
    const int n = static_cast<int>(faces_.size());
    std::vector<nu_ob*> copies;
    for (nu_face* f : faces_) copies.push_back(nu_copy(O(f)));
    const double tol = 2e-5 * boxDiagonal(faces_);
    std::vector<nu_shell*> shells(faces_.size(), nullptr);
    std::vector<int> status(faces_.size()), index(faces_.size()), flipped(faces_.size());
    int abort = 0;
    nu_sh_topology_create(n, copies.data(), 1, tol, tol, 0, 10, 0, shells.data(), status.data(), index.data(),
                          flipped.data(), &abort, nullptr, nullptr, nullptr);
    for (int k = 0; k < n; ++k)
      if (index[k] < 0) nu_delete(&copies[k]);
    for (nu_shell* s : shells)
      if (s) shells_.push_back(s);
  }
  nu_ob* result_ = nullptr;
  int count_ = 0;
  std::string errors_;
  std::vector<nu_face*> faces_;
  std::vector<nu_shell*> shells_;
};

TEST_P(IgesFacesAndShells, EveryFaceIsKeptSound)
{
  EXPECT_GT(count_, 0);
  EXPECT_EQ(errors_, "");
  EXPECT_EQ(static_cast<int>(faces_.size()), GetParam().faces);
  // Sound, or (as a surface may be, with a warning) creased where its
  // surface is not G1.
  for (std::size_t k = 0; k < faces_.size(); ++k) {
    nu_o_check_allow_srf_kinks(1);
    const int answer = nu_check(O(faces_[k]));
    nu_o_check_allow_srf_kinks(0);
    EXPECT_TRUE(answer == 0 || answer == 14) << "face " << k << ": " << nu_message(O(faces_[k]), answer);
  }
}

TEST_P(IgesFacesAndShells, AreaIsTheOtherSystems)
{
  double total = 0;
  for (nu_face* f : faces_) {
    double area = 0, err = 0;
    nu_mp_area_fac(f, 0, kIntegration, &area, &err);
    total += area;
  }
  EXPECT_NEAR(total, GetParam().area, GetParam().areaTolerance * GetParam().area);
}

TEST_P(IgesFacesAndShells, SolidsStitchIntoClosedConsistentShells)
{
  const std::vector<double>& expected = GetParam().shellVolumes;
  if (expected.empty()) GTEST_SKIP() << "a lone patch";
  stitch();
  std::vector<double> volumes;
  int faces = 0;
  for (nu_shell* s : shells_) {
    faces += static_cast<int>(nu_ring::members(s->face).size());
    EXPECT_EQ(nu_sh_edge_notwin(s, nullptr, nullptr), 0) << "open shell";
    // Classified: every face turned alike, out (1) or in (-1).
    EXPECT_NE(s->outer, 0);
    const double v = signedVolume(s);
    EXPECT_GT(v * s->outer, 0) << "the volume's sign follows the shell's orientation";
    volumes.push_back(std::fabs(v));
  }
  EXPECT_EQ(faces, GetParam().faces);
  std::vector<double> want = expected;
  std::sort(volumes.begin(), volumes.end());
  std::sort(want.begin(), want.end());
  ASSERT_EQ(volumes.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(volumes[k], want[k], 5e-3 * want[k]) << "shell " << k;
}

std::string fileName(const ::testing::TestParamInfo<StitchedIgesFile>& info)
{
  std::string name = info.param.name;
  name = name.substr(0, name.find('.'));
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, IgesFacesAndShells, ::testing::ValuesIn(stitchedIgesFiles()), fileName);

}  // namespace
