/*
 * Checks how the cache's page file divides one disk file into regions, and how streams read and
 * write within them. Allocating takes a free region or grows the file, freeing merges a region
 * with free neighbours, and regions() turns the entry list into values that can be compared.
 * Further tests cover how the file is created and deleted on disk and what happens when it cannot
 * be created. Streams are opened one at a time: each openStream() is followed by a closeStream(),
 * which also reports an error met in between.
 */
#include "corekit/cache_page_file.h"
#include "testing/cache_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using zeKRCache::PageFile;
using zeKRCache::PageFileEntry;

constexpr std::uint32_t MiB = 1048576;

struct Region {
  std::uint32_t offset;
  std::uint32_t size;
  bool inUse;
  friend bool operator==(const Region&, const Region&) = default;
};

// GoogleTest picks this up to print regions in failure messages, for example [100+200 used].
void PrintTo(const Region& r, std::ostream* os)
{
  *os << "[" << r.offset << "+" << r.size << (r.inUse ? " used]" : " free]");
}

// The file's regions from its start to its end.
std::vector<Region> regions(const PageFile& file)
{
  std::vector<Region> found;
  const auto& head = file.entries();
  // The list is circular with the head as its end mark, and following prev() from it visits the
  // regions by rising offset. A file without regions gives an empty result.
  for (auto* node = head.prev(); node != &head; node = node->prev()) {
    const PageFileEntry* e = node->object();
    found.push_back({e->offset(), e->size(), e->inUse()});
  }
  return found;
}

class PageFileTest : public ::testing::Test {
protected:
  zeString::IString name() const
  {
    return zeString::IString((folder.path() / "zeKRCachePageFile.dat").string().c_str());
  }

  cachetest::TempFolder folder;
};

// ---- allocation and freeing --------------------------------------------

TEST_F(PageFileTest, FirstAllocationGrowsByOneMebibyte)
{
  PageFile file(name());
  ASSERT_TRUE(file.isUsable());
  PageFileEntry* e = file.allocate(100);
  ASSERT_NE(e, nullptr);
  // The first growth is a full mebibyte, of which 100 bytes are handed out and the rest stays as
  // one free entry.
  EXPECT_EQ(regions(file), (std::vector<Region>{{0, 100, true}, {100, MiB - 100, false}}));
  EXPECT_EQ(file.numFreeEntries(), 1u);
}

TEST_F(PageFileTest, FreeingThreeAdjacentRegionsInAnyOrderLeavesOne)
{
  std::array<int, 3> order{0, 1, 2};
  // Starting from sorted order, next_permutation() goes through all six orders. Each has to merge
  // with the free tail as well, leaving one region of the full mebibyte.
  do {
    PageFile file(name());
    std::array<PageFileEntry*, 3> used{file.allocate(100), file.allocate(200), file.allocate(300)};
    for (int i : order) file.free(used[i]);
    EXPECT_EQ(regions(file), (std::vector<Region>{{0, MiB, false}}))
        << order[0] << order[1] << order[2];
    EXPECT_EQ(file.numFreeEntries(), 1u);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(PageFileTest, ExactFitIsTakenWhole)
{
  PageFile file(name());
  file.allocate(100);
  PageFileEntry* middle = file.allocate(200);
  file.allocate(100);
  // Both neighbours are in use, so the freed region keeps its size of 200 and cannot merge. The
  // equal request then reuses the same entry without splitting off an empty one.
  file.free(middle);
  std::size_t count = regions(file).size();
  PageFileEntry* again = file.allocate(200);
  EXPECT_EQ(again, middle);
  EXPECT_EQ(again->offset(), 100u);
  EXPECT_EQ(regions(file).size(), count);
}

TEST_F(PageFileTest, BestFitTakesOneOfTwoEqualRegions)
{
  PageFile file(name());
  PageFileEntry* a = file.allocate(100);
  // The 50-byte regions stay in use to keep the freed ones from merging into one larger region.
  file.allocate(50);
  PageFileEntry* b = file.allocate(100);
  file.allocate(50);
  PageFileEntry* big = file.allocate(400);
  file.allocate(50);
  file.free(a);
  file.free(b);
  file.free(big);
  PageFileEntry* taken = file.allocate(90);  // smallest that fits: one of the 100s
  EXPECT_TRUE(taken == a || taken == b);
  EXPECT_EQ(taken->size(), 90u);
  PageFileEntry* other = taken == a ? b : a;
  EXPECT_FALSE(other->inUse());
  EXPECT_EQ(other->size(), 100u);
}

struct GrowthCase {
  const char* name;
  std::uint32_t first;  // 0: none
  std::uint32_t request;
  std::vector<Region> expected;
};

class PageFileGrowth : public PageFileTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(PageFileGrowth, GrowsByTheRequestAndMergesAFreeTail)
{
  const GrowthCase& c = GetParam();
  PageFile file(name());
  if (c.first) file.allocate(c.first);
  // With a first allocation of 100, the free tail of 1 MiB - 100 is too small for 2 MiB. The file
  // grows by those 2 MiB, the new space joins the tail, and after the request 1 MiB - 100 is free
  // again, now at offset 100 + 2 MiB.
  PageFileEntry* e = file.allocate(c.request);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->size(), c.request);
  EXPECT_EQ(regions(file), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageFileGrowth,
    ::testing::Values(
        GrowthCase{"EmptyFile", 0, 3 * MiB, {{0, 3 * MiB, true}}},
        GrowthCase{"FreeTail", 100, 2 * MiB, {{0, 100, true}, {100, 2 * MiB, true}, {100 + 2 * MiB, MiB - 100, false}}},
        GrowthCase{"TailInUse", MiB, 2 * MiB, {{0, MiB, true}, {MiB, 2 * MiB, true}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PageFileTest, RefusesToPassFourGibibytes)
{
  PageFile file(name());
  // Regions are sparse: nothing is written to them here.
  ASSERT_NE(file.allocate(UINT32_MAX - MiB - 100), nullptr);
  // The first region leaves 1 MiB + 100 bytes below the 32-bit maximum, so growing by 2 MiB must
  // be refused without wrapping. The refusal does no lasting harm, as the small request then
  // succeeds.
  EXPECT_EQ(file.allocate(2 * MiB), nullptr);
  EXPECT_NE(file.allocate(10), nullptr);  // one more mebibyte still fits
}

// ---- the file itself ---------------------------------------------------

TEST_F(PageFileTest, IsAUniqueOwnerOnlyFileDeletedAtTheEnd)
{
  // A link planted under the fixed name is neither followed nor removed.
  std::filesystem::path fixed = folder.path() / "zeKRCachePageFile.dat";
  std::filesystem::path victim = folder.path() / "victim";
  { std::ofstream(victim) << "keep"; }
  std::filesystem::create_symlink(victim, fixed);

  std::string firstPath, secondPath;
  {
    PageFile first(name());
    PageFile second(name());
    ASSERT_TRUE(first.isUsable() && second.isUsable());
    firstPath = first.path().asUTF8();
    secondPath = second.path().asUTF8();
    EXPECT_NE(firstPath, secondPath);
    for (const std::string& path : {firstPath, secondPath}) {
      // The given name serves as a prefix; a dot and a differing ending follow it, so two files in
      // one folder do not collide.
      EXPECT_EQ(path.rfind(fixed.string() + ".", 0), 0u) << path;
      struct stat info {};
      // lstat() does not follow links, so a symbolic link at this path would fail the regular file
      // check.
      ASSERT_EQ(::lstat(path.c_str(), &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(firstPath));
  EXPECT_FALSE(std::filesystem::exists(secondPath));
  EXPECT_TRUE(std::filesystem::is_symlink(fixed));
  std::string text;
  std::ifstream(victim) >> text;
  EXPECT_EQ(text, "keep");
}

TEST_F(PageFileTest, MissingFolderMakesItUnusable)
{
  PageFile file(zeString::IString((folder.path() / "absent" / "zeKRCachePageFile.dat").string().c_str()));
  EXPECT_FALSE(file.isUsable());
  // Failure to create the file shows up as a null entry, so callers must test the result of
  // allocate().
  EXPECT_EQ(file.allocate(100), nullptr);
}

// ---- streams -----------------------------------------------------------

TEST_F(PageFileTest, StreamsRoundTripAndStayInTheirRegion)
{
  PageFile file(name());
  PageFileEntry* a = file.allocate(4);
  PageFileEntry* b = file.allocate(4);
  std::size_t done = 0;
  // The second argument chooses the direction: false opens the region for writing, true for
  // reading.
  ASSERT_TRUE(file.openStream(a, false)->write("abcd", 4, done).isOk());
  ASSERT_TRUE(file.closeStream().isOk());
  ASSERT_TRUE(file.openStream(b, false)->write("wxyz", 4, done).isOk());
  ASSERT_TRUE(file.closeStream().isOk());

  char text[8] = {};
  zeKRCache::FileStream* in = file.openStream(a, true);
  EXPECT_TRUE(in->read(text, 2, done).isOk());
  EXPECT_TRUE(in->read(text + 2, 8, done).isOk());  // the region's end is the stream's end
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(std::string(text), "abcd");
  EXPECT_TRUE(file.closeStream().isOk());

  zeKRCache::FileStream* out = file.openStream(a, false);
  EXPECT_TRUE(out->write("12345", 5, done).failed());  // would spill into b
  // The four bytes that fit are still written and counted. The error is kept as well, so
  // closeStream() fails even if the result of write() was ignored.
  EXPECT_EQ(done, 4u);
  EXPECT_TRUE(file.closeStream().failed());
  char other[5] = {};
  file.openStream(b, true)->read(other, 4, done);
  file.closeStream();
  EXPECT_EQ(std::string(other), "wxyz");
}

TEST_F(PageFileTest, ShortReadAndWrongDirectionAreReported)
{
  PageFile file(name());
  PageFileEntry* e = file.allocate(100);
  std::size_t done = 0;
  file.openStream(e, false)->write("abc", 3, done);
  ASSERT_TRUE(file.closeStream().isOk());

  char buffer[100];
  // Unlike the end of the region, the end of the file is an error here: the region has 100 bytes
  // but only 3 were written.
  EXPECT_TRUE(file.openStream(e, true)->read(buffer, 100, done).failed());  // the file holds only 3
  EXPECT_EQ(done, 3u);
  EXPECT_TRUE(file.closeStream().failed());

  // A stream opened for reading refuses to write with NotOpen, and the close that follows reports
  // failure too.
  EXPECT_EQ(file.openStream(e, true)->write("x", 1, done).code(), zeUtil::Error::NotOpen);
  EXPECT_TRUE(file.closeStream().failed());
}

}  // namespace
