// Reading IGES files that other systems wrote: the faces read back against
// the solids the files were made from.

#include "testing/iges_real_files.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using nurbs_test::RealIgesFile;
using nurbs_test::realIgesFiles;

class IgesRealFileTest : public nurbs_test::HighLevelTest {
protected:
  void TearDown() override
  {
    Nu_set_iges_log(nullptr);
    nu_delete(&result_);
    HighLevelTest::TearDown();
  }
  // Reads the file with the log kept; the faces read.
  std::vector<nu_face*> read(const RealIgesFile& f)
  {
    nu_delete(&result_);
    std::FILE* log = std::tmpfile();
    Nu_set_iges_log(log);
    count_ = 0;
    result_ = nurbs_test::readRealIges(f.name, &count_);
    Nu_set_iges_log(nullptr);
    log_.clear();
    std::rewind(log);
    for (int c; (c = std::fgetc(log)) != EOF;) log_ += static_cast<char>(c);
    std::fclose(log);
    return nurbs_test::facesRead(result_);
  }
  // The log's lines that report errors or warnings.
  std::string complaints() const
  {
    std::istringstream in(log_);
    std::string out;
    for (std::string line; std::getline(in, line);)
      if (line.find("ERROR") != std::string::npos || line.find("WARNING") != std::string::npos) {
        out += line;
        out += '\n';
      }
    return out;
  }
  nu_ob* result_ = nullptr;
  int count_ = 0;
  std::string log_;
};

// Each file's faces, read with a fitting tolerance tight enough for the
// areas: trimming curves the reader fits come within it of the true ones.
class IgesRealFileFaces : public IgesRealFileTest, public ::testing::WithParamInterface<RealIgesFile> {
protected:
  void SetUp() override
  {
    IgesRealFileTest::SetUp();
    ASSERT_EQ(Nu_set_object_tolerance(1e-4), 0);
    ASSERT_EQ(Nu_set_fitting_tolerance(1e-4), 0);
    faces_ = read(GetParam());
  }
  std::vector<nu_face*> faces_;
};

TEST_P(IgesRealFileFaces, EveryFaceIsReadWithoutComplaint)
{
  EXPECT_GT(count_, 0);
  EXPECT_EQ(faces_.size(), GetParam().faceAreas.size());
  EXPECT_EQ(complaints(), "");
}

TEST_P(IgesRealFileFaces, FaceAreasAreTheExactOnes)
{
  std::vector<double> areas;
  for (nu_face* face : faces_) {
    double area = 0, err = 0;
    EXPECT_EQ(nu_mp_area_fac(face, 0, 1e-7, &area, &err), 0);
    areas.push_back(area);
  }
  std::vector<double> exact = GetParam().faceAreas;
  std::sort(areas.begin(), areas.end());
  std::sort(exact.begin(), exact.end());
  ASSERT_EQ(areas.size(), exact.size());
  for (std::size_t k = 0; k < exact.size(); ++k) EXPECT_NEAR(areas[k], exact[k], 1e-4 * exact[k]) << "face " << k;
}

TEST_P(IgesRealFileFaces, SolidsStitchIntoClosedShells)
{
  if (!GetParam().closed) GTEST_SKIP() << "a lone patch";
  nu_shell* shell = nurbs_test::stitchedShell(faces_, 1e-3);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(static_cast<int>(nu_ring::members(shell->face).size()), static_cast<int>(faces_.size()));
  EXPECT_EQ(nu_sh_edge_notwin(shell, nullptr, nullptr), 0);
  EXPECT_EQ(shell->outer, 1);
  nu_ob* drop = O(shell);
  nu_delete(&drop);
}

std::string fileName(const ::testing::TestParamInfo<RealIgesFile>& info)
{
  return nurbs_test::realIgesTestName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Files, IgesRealFileFaces, ::testing::ValuesIn(nurbs_test::realIgesFiles()), fileName);

}  // namespace
