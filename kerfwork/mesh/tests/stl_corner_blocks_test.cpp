// read_stl_corner_blocks hands over exactly the corners read_stl_each gives,
// in order, with the same count expected first and the same error text,
// however many blocks the file fills; what the reader throws reaches the
// caller, and a caller that throws from `take` stops the reader cleanly.
#include "kerfwork/mesh/stl_corner_blocks.h"

#include "kerfwork/base/error.h"
#include "kerfwork/mesh/stl_io.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kerfwork {
namespace {

namespace fs = std::filesystem;

struct corners_t {
  std::vector<std::size_t> expected;  // every count `expect` was given
  std::vector<vec_t<3>> corners;
  std::string error = "untouched";
  bool operator==(const corners_t&) const = default;
};

corners_t each_corner(const std::string& file)
{
  corners_t out;
  read_stl_each(
    file, &out.error, [&](std::size_t n) { out.expected.push_back(n); },
    [&](const triangle_t& t) { out.corners.insert(out.corners.end(), t.begin(), t.end()); });
  return out;
}

corners_t corner_blocks(const std::string& file)
{
  corners_t out;
  read_stl_corner_blocks(
    file, &out.error, [&](std::size_t n) { out.expected.push_back(n); },
    [&](const vec_t<3>* block, std::size_t n) {
      EXPECT_EQ(n % 3, 0u);
      EXPECT_EQ(out.expected.size(), 1u) << "a block before the count";
      out.corners.insert(out.corners.end(), block, block + n);
    });
  return out;
}

// Distinct corners, so that any corner out of place shows.
std::vector<triangle_t> numbered_triangles(int n)
{
  std::vector<triangle_t> tris;
  for (int i = 0; i < n; ++i)
    tris.push_back({vec_t<3>(i, 0, 1), vec_t<3>(i, 1, 2), vec_t<3>(i, 2, 3)});
  return tris;
}

TEST(StlCornerBlocks, GiveTheCornersOfEachTriangleInOrder)
{
  const quillon::test::TempFolder folder;
  struct case_t {
    const char* name;
    int triangles;
    bool binary;
    std::uintmax_t cut_to;  // file size after writing, when not 0
  };
  // Block and ring sizes are passed in both directions: one block, blocks
  // that fill the ring several times over, an exact block multiple, a
  // shortfall mid-record.
  const case_t cases[] = {
    {"none", 0, true, 0},          {"one", 1, true, 0},      {"many", 100000, true, 0},
    {"blocks", 3 * 8192, true, 0}, {"ascii", 3000, false, 0}, {"truncated", 40000, true, 84 + 50 * 30000 + 17},
  };
  for (const case_t& c : cases) {
    const std::string file = (folder / (std::string(c.name) + ".stl")).string();
    write_stl(file, numbered_triangles(c.triangles), c.binary);
    if (c.cut_to)
      fs::resize_file(file, c.cut_to);
    const corners_t blocks = corner_blocks(file);
    EXPECT_TRUE(blocks == each_corner(file)) << c.name;
    EXPECT_EQ(blocks.expected.size(), 1u) << c.name;
  }
}

TEST(StlCornerBlocks, ThrowsWhatTheReaderThrows)
{
  const quillon::test::TempFolder folder;
  const std::string empty = (folder / "empty.stl").string(), missing = (folder / "missing.stl").string();
  write_stl(empty, {}, true);
  fs::resize_file(empty, 0);
  for (const std::string& file : {empty, missing}) {
    std::string each_message, blocks_message;
    try {
      each_corner(file);
    } catch (const data_error& e) {
      each_message = e.what();
    }
    try {
      corner_blocks(file);
    } catch (const data_error& e) {
      blocks_message = e.what();
    }
    EXPECT_NE(each_message, "") << file;
    EXPECT_EQ(blocks_message, each_message) << file;
  }
}

TEST(StlCornerBlocks, AFailingTakeStopsTheReader)
{
  const quillon::test::TempFolder folder;
  const std::string file = (folder / "large.stl").string();
  write_stl(file, numbered_triangles(100000), true);
  int blocks = 0;
  EXPECT_THROW(read_stl_corner_blocks(
                 file, nullptr, [](std::size_t) {},
                 [&](const vec_t<3>*, std::size_t) {
                   if (++blocks == 2)
                     throw std::runtime_error("stop");
                 }),
               std::runtime_error);
  EXPECT_EQ(blocks, 2);
}

}  // namespace
}  // namespace kerfwork
