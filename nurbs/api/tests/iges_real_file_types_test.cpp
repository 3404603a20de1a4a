// The entity types of the IGES files other systems wrote, read from their
// directory lines: the reader must know every one it meets.

#include "nurbs/api/tests/iges_faces_and_shells.h"
#include "nurbs/api/tests/iges_other_system_files.h"
#include "testing/iges_real_files.h"

#include "nurbs/api/iges_structure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace {

using nurbs_test::RealIgesFile;
using nurbs_test::realIgesFiles;

// The types the reader converts, and those it may meet and pass over
// without loss (colour definitions, properties; groups are converted).
const std::set<int> kConverted = {100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 126, 128,
                                  140, 141, 142, 143, 144, 186, 308, 402, 408, 502, 504, 508, 510, 514};
const std::set<int> kHarmless = {314, 402, 406};

std::string listed(const std::set<int>& types)
{
  std::ostringstream out;
  for (int t : types) out << t << ' ';
  return out.str();
}

TEST(IgesRealFileTypes, OnlyHandledTypesOccur)
{
  std::set<int> seen;
  for (const RealIgesFile& f : realIgesFiles()) {
    const std::vector<int> types = nurbs_test::igesEntityTypes(nurbs_test::realIgesPath(f.name));
    const std::set<int> distinct(types.begin(), types.end());
    std::string trace = f.name;
    trace += ": ";
    trace += listed(distinct);
    SCOPED_TRACE(trace);
    EXPECT_FALSE(types.empty());
    for (int t : distinct) {
      EXPECT_TRUE(kConverted.count(t) || kHarmless.count(t)) << "type " << t << " is not handled";
      EXPECT_STRNE(nu__iges_type_name(t), "unknown") << "type " << t;
    }
    seen.insert(distinct.begin(), distinct.end());
  }
  // Together the files exercise the trimmed faces and what trims them, the
  // analytic surfaces, splines, matrices and groups.
  for (int t : {100, 102, 108, 110, 120, 124, 126, 128, 142, 144, 402})
    EXPECT_TRUE(seen.count(t)) << "no file holds type " << t;
}

TEST(IgesRealFileTypes, EveryFileOfTheFolderIsListed)
{
  std::set<std::string> listedNames;
  for (const RealIgesFile& f : realIgesFiles()) listedNames.insert(f.name);
  for (const nurbs_test::OtherSystemFile& f : nurbs_test::otherSystemFiles()) listedNames.insert(f.name);
  for (const nurbs_test::StitchedIgesFile& f : nurbs_test::stitchedIgesFiles()) listedNames.insert(f.name);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(nurbs_test::realIgesPath(""))) {
    // A file kept packed counts by the name it unpacks to.
    std::filesystem::path name = entry.path().filename();
    if (name.extension() == ".xz" && name.stem().extension() == ".tar") name = name.stem().stem();
    if (name.extension() != ".igs" && name.extension() != ".iges") continue;
    ++files;
    EXPECT_TRUE(listedNames.count(name.string())) << entry.path();
  }
  EXPECT_EQ(files, static_cast<int>(listedNames.size()));
}

}  // namespace
