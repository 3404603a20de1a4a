#include "platform/basekit/filename.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Filename, Parts)
{
  struct Case {
    const char* path;
    const char* dirname;
    const char* basename;
    const char* trunk;
    const char* suffix;
  } cases[] = {
      {"dir/sub/name.tar.gz", "dir/sub", "name.tar.gz", "name.tar", "gz"},
      {"/abs/plan.eps", "/abs", "plan.eps", "plan", "eps"},
      {"plan", "", "plan", "plan", ""},
      {"a.b/c", "a.b", "c", "c", ""},
      {"dir/.profile", "dir", ".profile", ".profile", ""},
      {"dir/name.", "dir", "name.", "name", ""},
      {"dir/sub/", "dir", "sub", "sub", ""},
      {"/top", "/", "top", "top", ""},
      {"a//b", "a", "b", "b", ""},
      {"/", "/", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    zeOS::Filename f(c.path);
    EXPECT_STREQ(f.dirname().asUTF8(), c.dirname) << c.path;
    EXPECT_STREQ(f.basename().asUTF8(), c.basename) << c.path;
    EXPECT_STREQ(f.baseTrunk().asUTF8(), c.trunk) << c.path;
    EXPECT_STREQ(f.baseSuffix().asUTF8(), c.suffix) << c.path;
  }
}

TEST(Filename, Join)
{
  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"dir", "x.dat", "dir/x.dat"},
      {"dir/", "x.dat", "dir/x.dat"},
      {"", "x.dat", "x.dat"},
      {"/", "x", "/x"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(zeOS::Filename::join(c.folder, c.name).asUTF8(), c.joined);
    EXPECT_STREQ(zeOS::Filename(c.folder, c.name).asUTF8(), c.joined);
  }
  // The usual page-name construction: folder of a path + trunk + a suffix.
  zeOS::Filename out("/out/plan.eps");
  zeString::IString page = out.baseTrunk();
  page += zeString::IString("-0.eps");
  EXPECT_STREQ(out.dirname().join(page).asUTF8(), "/out/plan-0.eps");
}

}  // namespace
