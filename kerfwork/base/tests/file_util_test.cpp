/*
 * Pins down the path helpers with tables of inputs and results, and the folder functions with real
 * files. Each FileTree test gets a fresh fixture, sets up the files or links it needs under root,
 * runs a search or a clean-up, and compares the path found or the names left behind.
 */
#include "kerfwork/base/file_util.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

namespace kerfwork {
namespace {

namespace fs = std::filesystem;

TEST(FileExtension, Table)
{
  struct Case {
    const char* path;
    const char* extension;
    const char* stem;
  };
  // A leading dot starts no extension and leaves the stem empty as well; otherwise the last dot
  // splits the name, so mesh.tar.gz gives gz and mesh.tar.
  const Case cases[] = {
    {"dir/mesh.stl", "stl", "mesh"},
    {"mesh.STL", "STL", "mesh"},
    {"a/b.c/mesh.tar.gz", "gz", "mesh.tar"},
    {"dir/mesh", "", "mesh"},
    {".hidden", "", ""},
    {"dir/.hidden", "", ""},
    {"README", "", "README"},
    {"stl", "", "stl"},
    {"a.b/c", "", "c"},
    {"dir/", "", ""},
    {"", "", ""},
    {"mesh.", "", "mesh"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file_extension(c.path), c.extension) << c.path;
    EXPECT_EQ(file_stem(c.path), c.stem) << c.path;
  }
}

TEST(PathExtension, LastDotOfTheFileName)
{
  EXPECT_EQ(path_extension("out/page-1.eps"), ".eps");
  EXPECT_EQ(path_extension("a.b/c"), "");
  EXPECT_EQ(path_extension("x.tar.gz"), ".gz");
  // Unlike in file_extension, a leading dot counts here, and the dot is part of the result.
  EXPECT_EQ(path_extension(".pdf"), ".pdf");
  EXPECT_EQ(path_extension("dir/.."), "");
}

TEST(PathJoin, SeparatorRules)
{
  struct Case {
    std::string a, b, joined;
  };
  // A second part that starts with a slash is still appended, whereas operator/ of
  // std::filesystem::path would drop the first.
  const Case cases[] = {
    {"out", "page-1.eps", "out/page-1.eps"},
    {"out/", "page-1.eps", "out/page-1.eps"},
    {"", "x", "x"},
    {"out", "", "out"},
    {"out", "/abs", "out/abs"},
    {"/", "x", "/x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(path_join(c.a, c.b), c.joined) << c.a << " + " << c.b;
  EXPECT_EQ(path_join("a", "b", "c"), "a/b/c");
  EXPECT_EQ(path_join("a", "", "c/", "d"), "a/c/d");
  EXPECT_EQ(path_join("a", "b", "c", "d", "e"), "a/b/c/d/e");
  EXPECT_EQ(path_join("a", "b", "c", "d", "e", "f"), "a/b/c/d/e/f");
}

class FileTree : public testing::Test {
protected:
  void touch(const fs::path& relative)
  {
    // std::ofstream does not create folders, so the parents come first.
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << "x";
  }

  // Must stay before root, whose initialiser calls folder.path(): members are initialised in
  // declaration order.
  const quillon::test::TempFolder folder;
  const fs::path root = folder.path();
};

TEST_F(FileTree, FindFileSearchesDownToTheGivenDepth)
{
  touch("top.exe");
  touch("sub/gswin.exe");
  touch("sub/deeper/deep.exe");
  fs::create_directories(root / "sub2" / "gswin.dir");

  fs::path::string_type found;
  EXPECT_TRUE(find_file(root, "top.exe", found, 0));
  EXPECT_EQ(found, (root / "top.exe").native());

  // Depth counts the folder levels below the root: 0 searches the root alone, 1 also sub, 2 also
  // sub/deeper.
  EXPECT_FALSE(find_file(root, "gswin.exe", found, 0));
  EXPECT_TRUE(find_file(root, "gswin.exe", found, 1));
  EXPECT_EQ(found, (root / "sub" / "gswin.exe").native());

  EXPECT_FALSE(find_file(root, "deep.exe", found, 1));
  EXPECT_TRUE(find_file(root, "deep.exe", found, 2));

  // Folders never match by name, and case counts.
  EXPECT_FALSE(find_file(root, "gswin.dir", found, 3));
  EXPECT_FALSE(find_file(root, "TOP.EXE", found, 0));
}

TEST_F(FileTree, FindFileInAMissingFolderIsFalse)
{
  // Preset so that a failed search can be seen to leave the result alone.
  fs::path::string_type found = "unchanged";
  EXPECT_FALSE(find_file(root / "missing", "x", found, 1));
  EXPECT_EQ(found, "unchanged");
}

TEST_F(FileTree, FindFileDoesNotLoopThroughLinksWithANegativeDepth)
{
  // a/up points back to the root, so following links without a depth limit would run through
  // a/up/a/up and on.
  fs::create_directories(root / "a");
  fs::create_directory_symlink(root, root / "a" / "up");
  fs::path::string_type found;
  EXPECT_FALSE(find_file(root, "nothing", found, -1));
}

TEST_F(FileTree, RemoveOutputFilesDeletesOnlyPrefixedPrintFiles)
{
  // The five files from job-1.eps to job.txt go. job.EPS stays because case counts, job.stl and
  // job-x for their endings, other.eps for its prefix, and sub/job.eps because subfolders are not
  // entered.
  for (const char* name : {"job-1.eps", "job-2.pdf", "job.ps", "job.dxf", "job.txt", "job.EPS",
                           "job.stl", "other.eps", "job-x", "sub/job.eps"})
    touch(name);
  remove_output_files(root.string(), "job");
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(root))
    left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"job.EPS", "job.stl", "other.eps", "job-x", "sub"}));
  EXPECT_TRUE(fs::exists(root / "sub" / "job.eps"));
}

TEST_F(FileTree, RemoveOutputFilesCreatesTheFolder)
{
  remove_output_files((root / "new" / "plans").string(), "p");
  EXPECT_TRUE(fs::is_directory(root / "new" / "plans"));
}

}  // namespace
}  // namespace kerfwork
