#include "platform/zip/zip_writer.h"

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string listing(const fs::path& archive)
{
  std::string out;
  if (std::FILE* p = ::popen(("unzip -Z1 '" + archive.string() + "' 2>&1").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p))
      out += buffer;
    ::pclose(p);
  }
  return out;
}

TEST(ZipWriter, EntriesInOrderAndTheAskedForFilesRemoved)
{
  quillon::test::TempFolder folder;
  const fs::path a = folder.path() / "a.txt", b = folder.path() / "b.txt", zip = folder.path() / "out.zip";
  std::ofstream(a) << "first";
  std::ofstream(b) << "second";
  zeZip::Writer writer;
  ASSERT_TRUE(writer.openZipFile(zip.c_str()));
  EXPECT_FALSE(writer.openZipFile(zip.c_str()));  // already open
  EXPECT_TRUE(writer.addFile("z-1.txt", a.c_str(), false));
  EXPECT_TRUE(writer.addFile("a-2.txt", b.c_str(), true));
  EXPECT_FALSE(writer.addFile("gone.txt", (folder.path() / "missing").c_str(), false));
  EXPECT_TRUE(writer.closeZipFile());
  EXPECT_FALSE(writer.closeZipFile());
  EXPECT_TRUE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_EQ(listing(zip), "z-1.txt\na-2.txt\n");
  EXPECT_EQ(std::system(("unzip -tq '" + zip.string() + "' >/dev/null 2>&1").c_str()), 0);
}

TEST(ZipWriter, FailuresReportFalseAndAbandonRemovesTheArchive)
{
  quillon::test::TempFolder folder;
  zeZip::Writer writer;
  EXPECT_FALSE(writer.openZipFile((folder.path() / "missing" / "out.zip").c_str()));
  const fs::path file = folder.path() / "page";
  std::ofstream(file) << "x";
  EXPECT_FALSE(writer.addFile("page", file.c_str(), true));  // no archive open
  EXPECT_FALSE(fs::exists(file));

  const fs::path zip = folder.path() / "out.zip";
  ASSERT_TRUE(writer.openZipFile(zip.c_str()));
  writer.abandon();
  EXPECT_FALSE(fs::exists(zip));
}

}  // namespace
