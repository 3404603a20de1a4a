// Every entity the reader leaves out is named in its log with the reason:
// ruled surfaces that give no surface, shells whose check fails (with the
// faces that go with them), blanked entities, a terminate line that does
// not fit the file.

#include "nurbs/api/iges_reader.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/generic.h"
#include "testing/iges_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using nurbs_test::IgesEntity;
using nurbs_test::igesText;

const char* const kSubordinate = "00010000";

class IgesLossReasonsTest : public nurbs_test::HighLevelTest {
protected:
  void TearDown() override
  {
    Nu_set_iges_log(nullptr);
    nu_delete(&result_);
    HighLevelTest::TearDown();
  }
  // The log of reading the text; the count read in *n.
  std::string logOf(const std::string& text, int* n = nullptr)
  {
    nu_delete(&result_);
    std::FILE* log = std::tmpfile();
    Nu_set_iges_log(log);
    std::FILE* file = nurbs_test::streamOf(text);
    const int read = Nu_read_iges(file, &result_);
    std::fclose(file);
    Nu_set_iges_log(nullptr);
    if (n) *n = read;
    std::string out;
    std::rewind(log);
    for (int c; (c = std::fgetc(log)) != EOF;) out += static_cast<char>(c);
    std::fclose(log);
    return out;
  }
  nu_ob* result_ = nullptr;
};

// The unit square z = 0 as a degree-1 B-spline surface (128).
const std::string kPlane = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                           "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,0.,0.,1.,0.,1.;";

// A terminate line whose counts the file cannot hold (12 directory lines
// for the 4 it has) fails the read with -2 and says so: the counts and
// what the file holds.
TEST_F(IgesLossReasonsTest, ATerminateLineTheFileCannotHoldIsNamed)
{
  nurbs_test::IgesText f = igesText({{110, "110,0.,0.,0.,1.,0.,0.;"}, {116, "116,1.,2.,3.;"}});
  ASSERT_EQ(f.d, 4);
  f.d = 12;
  int n = 0;
  const std::string log = logOf(f.text(), &n);
  EXPECT_EQ(n, -2);
  EXPECT_NE(log.find("ERROR: the terminate line counts S 1  G 1  D 12  P 2, 16 lines in all"), std::string::npos)
      << log;
  EXPECT_NE(logOf(f.start + f.global + f.directory + f.parameter, &n).find("has no terminate line"),
            std::string::npos);
  EXPECT_EQ(n, -2);
}

// A blanked face (blank status 1) is left out of the result, named.
TEST_F(IgesLossReasonsTest, ABlankedFaceIsNamed)
{
  int n = 0;
  const std::string log =
      logOf(igesText({{144, "144,3,0,0,0;", "01000000"}, {128, kPlane, kSubordinate}}).text(), &n);
  EXPECT_EQ(n, 0);
  EXPECT_NE(log.find("WARNING: ID 1 TYPE 144 trimmed surface is blanked (blank status 1): left out."),
            std::string::npos)
      << log;
  // Shown, the same face is read.
  EXPECT_EQ(logOf(igesText({{144, "144,3,0,0,0;"}, {128, kPlane, kSubordinate}}).text(), &n).find("blanked"),
            std::string::npos);
  EXPECT_EQ(n, 1);
}

// A ruled surface whose rail gives no curve fails on a line of its own
// naming the rail, and the face on it names that reason.
TEST_F(IgesLossReasonsTest, ARuledSurfaceWithoutItsRailIsNamed)
{
  const IgesEntity a{110, "110,0.,0.,0.,1.,0.,0.;", kSubordinate};
  const IgesEntity notACurve{128, kPlane, kSubordinate};
  int n = 0;
  const std::string log =
      logOf(igesText({{144, "144,3,0,0,0;"}, {118, "118,5,7,0,0;", kSubordinate}, a, notACurve}).text(), &n);
  EXPECT_EQ(n, 0);
  EXPECT_NE(log.find("ERROR: ID 3 TYPE 118 ruled surface: its second curve ID 7 gives no single spline."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("ERROR: ID 1 TYPE 144 trimmed surface: its surface ID 3 gives no surface (its second curve ID 7"),
            std::string::npos)
      << log;
}

// A surface of revolution or a tabulated cylinder whose curve is refused
// (here a generatrix whose knots lie closer than the knot tolerance) fails
// naming that curve and why it failed, and the face on it says so.
TEST_F(IgesLossReasonsTest, ASweptSurfaceWithoutItsCurveIsNamed)
{
  const IgesEntity axis{110, "110,0.,0.,0.,0.,0.,1.;", kSubordinate};
  const IgesEntity refused{126, "126,3,1,0,0,1,0,0.,0.,0.5,0.50000000000001,1.,1.,1.,1.,1.,1.,1.,0.,0.,1.5,0.,0.5,"
                                "1.5,0.,0.50000000000001,1.,0.,1.,0.,1.;",
                           kSubordinate};
  int n = 0;
  std::string log = logOf(igesText({{144, "144,3,0,0,0;"}, {120, "120,5,7,0.,3.;", kSubordinate}, axis, refused}).text(), &n);
  EXPECT_EQ(n, 0);
  EXPECT_NE(log.find("ERROR: ID 3 TYPE 120 surface of revolution: its generatrix ID 7 gives no curve (its NU_CURVE fails"
                     " the check: 8: ->bs0 is a corrupt bspline"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("ERROR: ID 1 TYPE 144 trimmed surface: its surface ID 3 gives no surface (its generatrix ID 7"),
            std::string::npos)
      << log;
  log = logOf(igesText({{144, "144,3,0,0,0;"}, {122, "122,5,0.,0.,2.;", kSubordinate}, refused}).text(), &n);
  EXPECT_NE(log.find("ERROR: ID 3 TYPE 122 tab cylinder: its directrix ID 5 gives no curve (its NU_CURVE fails"),
            std::string::npos)
      << log;
}

}  // namespace
