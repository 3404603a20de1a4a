/*
 * Exercises the zip writer on real files in a temporary folder and checks the archives
 * independently of the writer. The entry list and integrity come from the unzip program, which
 * must be installed, while the entry date is decoded directly from the archive's first bytes.
 * Between them the tests cover a full run, the refused calls, abandoning an archive and the time
 * stamp.
 */
#include "platform/zip/zip_writer.h"

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string listing(const fs::path& archive)
{
  // Standard error is merged in, so a complaint from unzip shows up in the compared text; if the
  // pipe cannot be opened the result is empty.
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
  // The names sort opposite to the order they are added in, so a writer that sorted its entries
  // would fail the listing check below.
  EXPECT_TRUE(writer.addFile("z-1.txt", a.c_str(), false));
  EXPECT_TRUE(writer.addFile("a-2.txt", b.c_str(), true));
  EXPECT_FALSE(writer.addFile("gone.txt", (folder.path() / "missing").c_str(), false));
  EXPECT_TRUE(writer.closeZipFile());
  // The first close cleared the handle, so a second one has nothing to close.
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
  // The source file goes even though nothing was stored, which the next check confirms.
  EXPECT_FALSE(writer.addFile("page", file.c_str(), true));  // no archive open
  EXPECT_FALSE(fs::exists(file));

  const fs::path zip = folder.path() / "out.zip";
  // The same writer is reused: the failed open above left it without a handle, so this one is
  // accepted.
  ASSERT_TRUE(writer.openZipFile(zip.c_str()));
  writer.abandon();
  EXPECT_FALSE(fs::exists(zip));
}

// The local time written into the first entry's header of an archive, as
// seconds since the epoch; -1 when the date is no valid calendar date.
std::time_t firstEntryTime(const fs::path& archive)
{
  std::ifstream in(archive, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Fourteen bytes reach just past the date word at offset 12, the last one read below.
  if (bytes.size() < 14 || bytes.compare(0, 4, "PK\x03\x04") != 0) return -1;
  const auto word = [&](std::size_t at) { return unsigned((unsigned char)bytes[at] | (unsigned char)bytes[at + 1] << 8); };
  const unsigned time = word(10), date = word(12);
  std::tm t{};
  // The date word packs years since 1980, month and day in 7, 4 and 5 bits: 22705 gives 44, 5 and
  // 17, which is 17 May 2024.
  t.tm_year = int(date >> 9) + 80;
  t.tm_mon = int((date >> 5) & 15) - 1;
  t.tm_mday = int(date & 31);
  t.tm_hour = int(time >> 11);
  t.tm_min = int((time >> 5) & 63);
  t.tm_sec = int(time & 31) * 2;
  // mktime would quietly normalise out-of-range fields, so they are rejected first; an all-zero
  // date fails here with month -1.
  if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 59) return -1;
  // A negative value lets mktime work out whether daylight saving time applies.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(ZipWriter, EntriesAreDatedWithTheTimeOfTheRun)
{
  quillon::test::TempFolder folder;
  const fs::path page = folder.path() / "page.txt", zip = folder.path() / "out.zip";
  std::ofstream(page) << "x";
  const std::time_t before = std::time(nullptr);
  zeZip::Writer writer;
  ASSERT_TRUE(writer.openZipFile(zip.c_str()));
  ASSERT_TRUE(writer.addFile("page.txt", page.c_str(), false));
  ASSERT_TRUE(writer.closeZipFile());
  const std::time_t after = std::time(nullptr);
  const std::time_t stamped = firstEntryTime(zip);
  ASSERT_NE(stamped, -1) << "no valid date";
  // The format keeps even seconds only.
  EXPECT_GE(stamped, before - 2);
  EXPECT_LE(stamped, after);
}

}  // namespace
