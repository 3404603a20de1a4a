// Reading the IGES files other CAD systems wrote, against what Open
// CASCADE reads from them: faces, area, closed shells and volume. A file
// marked with a known difference must still differ (the mark goes once it
// agrees).

#include "nurbs/api/tests/iges_other_system_files.h"

#include "nurbs/api/tests/high_level_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

namespace {

using nurbs_test::OtherSystemFile;

class IgesOtherSystemFile : public nurbs_test::HighLevelTest, public ::testing::WithParamInterface<OtherSystemFile> {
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
