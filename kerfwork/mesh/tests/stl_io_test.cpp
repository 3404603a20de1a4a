/*
 * Writes small STL files into a temporary folder, reads them back and compares solids, error
 * strings and printed text with fixed expectations. Most tests get a file from write_stl, or from
 * write_text when the bytes must be exact, and some then damage its header count or length before
 * reading. read_stl is exercised as the entry that picks the format, while stl_parser and
 * read_binary_stl are also called directly to bypass that choice. Tables of named cases drive the
 * larger tests, with the name serving as file name and failure label.
 */
#include "kerfwork/mesh/stl_io.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/triangle.h"
#include "testing/mesh_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace kerfwork {
namespace {

namespace fs = std::filesystem;

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before a reader opens it. Binary mode keeps line ends as given.
void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The fixed seed repeats the same draws on each run. The order in which the three draws of a point
// are evaluated is left to the compiler, so compare only with the returned triangles, not with
// stored numbers.
std::vector<triangle_t> awkward_triangles()
{
  // Values without short decimal forms, of very different magnitudes.
  std::mt19937 random(5489);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<triangle_t> tris;
  for (int k = 0; k < 20; ++k) {
    triangle_t t;
    for (auto& p : t)
      p = vec_t<3>(u(random) * 1e-7, u(random) * 3.0, u(random) * 1e9);
    tris.push_back(t);
  }
  return tris;
}

TEST(StlIo, AsciiRoundTripIsExact)
{
  const quillon::test::TempFolder folder;
  const fs::path file = folder / "exact.stl";
  const auto tris = awkward_triangles();
  write_stl(file.string(), tris, false);
  // Starts non-empty, so the check for "" shows that a successful read clears the string rather
  // than leaving it alone.
  std::string error = "untouched";
  const solids_t solids = read_stl(file.string(), false, &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(solids.size(), 1u);
  // Compares doubles with no tolerance: the writer must print enough digits for each value,
  // whether near 1e-7 or 1e9, to parse back to the same double.
  EXPECT_EQ(*solids[0], tris);
}

TEST(StlIo, BinaryRoundTripIsExactToFloat)
{
  const quillon::test::TempFolder folder;
  const fs::path file = folder / "exact.stl";
  const auto tris = awkward_triangles();
  write_stl(file.string(), tris, true);
  // An 80-byte header, a 4-byte count and 50 bytes per triangle: the 20 triangles here give 84 +
  // 1000 = 1084 bytes.
  EXPECT_EQ(fs::file_size(file), 84 + 50 * tris.size());
  const solids_t solids = read_stl(file.string(), false);
  ASSERT_EQ(solids.size(), 1u);
  ASSERT_EQ(solids[0]->size(), tris.size());
  // Binary records hold 32-bit floats, so the expected value is the original rounded to float and
  // widened again, not the original double.
  for (std::size_t i = 0; i < tris.size(); ++i)
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ((*solids[0])[i][k][c], double(float(tris[i][k][c])));
}

TEST(StlIo, BinaryHeaderHoldsTheNamePaddedOrCutTo80)
{
  const quillon::test::TempFolder folder;
  // The header takes the path as passed to write_stl, folder included. The stem of 90 letters
  // makes the path longer than 80 characters wherever the temporary folder lies, which forces the
  // cut.
  for (const std::string& stem : {std::string("h"), std::string(90, 'n')}) {
    const std::string name = (folder / (stem + ".stl")).string();
    write_stl(name, {}, true);
    std::ifstream in(name, std::ios::binary);
    std::string header(80, '\0');
    in.read(header.data(), 80);
    std::string expected = name.substr(0, 80);
    expected.resize(80, ' ');
    EXPECT_EQ(header, expected);
  }
}

TEST(StlIo, CentringMovesTheBoxCentreToTheOrigin)
{
  const quillon::test::TempFolder folder;
  const fs::path file = folder / "c.stl";
  write_stl(file.string(), test::cube_triangles(vec_t<3>(5, 6, 7)), false);
  const solids_t solids = read_stl(file.string(), true);
  // The cube spans 4.5 to 5.5, 5.5 to 6.5 and 6.5 to 7.5. These bounds are exact in binary, so the
  // centred box can be compared without a tolerance.
  EXPECT_EQ(bounding_box(*solids[0]), box_t<3>(vec_t<3>(-0.5, -0.5, -0.5), vec_t<3>(0.5, 0.5, 0.5)));
}

TEST(StlIo, SeveralSolidsAndTrailingText)
{
  const quillon::test::TempFolder folder;
  const std::string facet =
    "facet normal 0 0 1\n outer loop\n vertex 0 0 0\n vertex 1 0 0\n vertex 0 1 0\n endloop\nendfacet\n";
  // A solid ends at endsolid, with or without a name, or at the end of the file. Words outside a
  // solid are skipped without an error, so "something else" gives an empty list, whereas a solid
  // without facets still counts as one of size 0.
  struct {
    const char* name;
    std::string text;
    std::vector<std::size_t> sizes;
  } cases[] = {
    {"two", "solid a\n" + facet + facet + "endsolid a\nsolid b\n" + facet + "endsolid\nthe end\n", {2, 1}},
    {"only_solid", "solid lonely name\n", {0}},
    {"no_endsolid", "solid x\n" + facet, {1}},
    {"empty_then_text", "something else", {}},
  };
  for (const auto& c : cases) {
    const fs::path file = folder / (std::string(c.name) + ".stl");
    write_text(file, c.text);
    std::string error;
    const solids_t solids = stl_parser(file.string(), false, &error);
    EXPECT_EQ(error, "") << c.name;
    ASSERT_EQ(solids.size(), c.sizes.size()) << c.name;
    for (std::size_t i = 0; i < solids.size(); ++i)
      EXPECT_EQ(solids[i]->size(), c.sizes[i]) << c.name;
  }
}

TEST(StlIo, MalformedAsciiReportsWhyAndKeepsCompletedSolids)
{
  const quillon::test::TempFolder folder;
  // Put before each faulty text, so that the result shows what was finished before the fault
  // survives and the faulty solid itself is dropped.
  const std::string good = "solid ok\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                           "endloop\nendfacet\nendsolid\n";
  const std::string head = "solid bad\nfacet normal 0 0 1\nouter loop\n";
  // The faults stop the parser at different depths. The token of 1024 sevens is one over the limit
  // of 1023. In "shown_form" the quoted token has its punctuation replaced by '?' and is cut to 20
  // characters.
  struct {
    const char* name;
    std::string text;
    const char* why;
  } cases[] = {
    {"four_vertices", head + "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 1 1 0\nendloop\n",
     "expected a triangle, got 4 vertices"},
    {"two_vertices", head + "vertex 0 0 0\nvertex 1 0 0\nendloop\n", "expected a triangle, got 2 vertices"},
    {"trailing_letters", head + "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0abc\nendloop\n",
     "expected float, got 0abc"},
    {"long_token", head + "vertex 0 0 " + std::string(1024, '7') + "\n", "token longer than 1023 characters"},
    {"eof_in_number", head + "vertex 0 0", "expected float, got EOF"},
    {"wrong_word", "solid bad\nfacet normal 0 0 1\nouter lop\n", "parser expected loop, got lop"},
    {"shown_form", head + "vertex 0 0 0\n%weird-token_that_is_long\n",
     "expected endloop or vertex, got ?weird?token?that?is"},
    {"not_a_facet", "solid bad\nface\n", "expected facet or endsolid, got face"},
  };
  for (const auto& c : cases) {
    const fs::path file = folder / (std::string(c.name) + ".stl");
    write_text(file, good + c.text);
    std::string error;
    testing::internal::CaptureStderr();
    const solids_t solids = read_stl(file.string(), false, &error);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string expected = "failed to parse " + file.string() + ": " + c.why;
    EXPECT_EQ(error, expected) << c.name;
    // The same message goes to the caller's string and to stderr, where it gains a newline.
    EXPECT_EQ(err, expected + "\n") << c.name;
    ASSERT_EQ(solids.size(), 1u) << c.name;  // the good solid before the fault
    EXPECT_EQ(solids[0]->size(), 1u);
  }
}

// A binary STL file of the tetrahedron with legs of 10 along the axes:
// zero normals, a header of spaces, so every byte is below 128.
std::string low_byte_tetrahedron()
{
  std::string bytes(80, ' ');
  // Appends the least significant byte first, whatever the host's byte order: a count of 4 becomes
  // the bytes 4, 0, 0, 0.
  const auto put_u32 = [&](std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
      bytes += char((v >> (8 * k)) & 0xff);
  };
  const auto tetrahedron = test::tetrahedron_triangles(vec_t<3>(0, 0, 0), 10);
  put_u32(std::uint32_t(tetrahedron.size()));
  for (const triangle_t& t : tetrahedron) {
    // Twelve zero bytes stand for the normal's three floats; the two added after the corners
    // complete the 50-byte record.
    bytes += std::string(12, '\0');
    // The coordinates are 0 or 10. As a float 10 is 0x41200000, whose bytes 0x41 and 0x20 are
    // below 128, which keeps the promise about low bytes.
    for (const vec_t<3>& p : t)
      for (int c = 0; c < 3; ++c)
        put_u32(std::bit_cast<std::uint32_t>(float(p[c])));
    bytes += std::string(2, '\0');
  }
  return bytes;
}

TEST(StlIo, TellsBinaryFromAscii)
{
  const quillon::test::TempFolder folder;
  const std::string tetrahedron = low_byte_tetrahedron();
  // 84 + 50 * 4 = 284. This and the next check guard the premise of the cases below: the size
  // matches the count exactly, and no byte value hints at binary.
  ASSERT_EQ(tetrahedron.size(), 284u);
  ASSERT_TRUE(std::all_of(tetrahedron.begin(), tetrahedron.end(), [](char c) { return (unsigned char)c < 128; }));
  write_stl((folder / "cube.stl").string(), test::cube_triangles(), false);
  std::ifstream in(folder / "cube.stl", std::ios::binary);
  const std::string cube_text{std::istreambuf_iterator<char>(in), {}};
  struct {
    const char* name;
    std::string bytes;
    std::vector<std::size_t> sizes;  // triangles per solid
  } cases[] = {
    // Of the size its count gives: binary, whatever its bytes.
    {"low_bytes", tetrahedron, {4}},
    // One short of that size: all below 128, so text, and not STL text.
    {"low_bytes_cut", tetrahedron.substr(0, 283), {}},
    {"text", cube_text, {12}},
    // A UTF-8 byte-order mark is no part of the text.
    {"text_after_mark", "\xef\xbb\xbf" + cube_text, {12}},
  };
  for (const auto& c : cases) {
    write_text(folder / (std::string(c.name) + ".stl"), c.bytes);
    std::string error;
    testing::internal::CaptureStderr();
    const solids_t solids = read_stl((folder / (std::string(c.name) + ".stl")).string(), false, &error);
    // Ends the capture, which must happen before the next round starts another; the text itself is
    // not compared.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, "") << c.name;
    ASSERT_EQ(solids.size(), c.sizes.size()) << c.name;
    for (std::size_t i = 0; i < solids.size(); ++i)
      EXPECT_EQ(solids[i]->size(), c.sizes[i]) << c.name;
  }
  // Reads again the file the loop wrote for its first case, now comparing corners. 0 and 10 are
  // exact as floats, so equality holds.
  const solids_t read = read_stl((folder / "low_bytes.stl").string(), false);
  EXPECT_EQ(*read[0], test::tetrahedron_triangles(vec_t<3>(0, 0, 0), 10));
}

TEST(StlIo, UnopenableAndEmptyFiles)
{
  const quillon::test::TempFolder folder;
  const std::string missing = (folder / "missing.stl").string();
  try {
    read_stl(missing, false);
    ADD_FAILURE();
  } catch (const data_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot open \"" + missing + "\": No such file or directory");
  }
  // No system error to show for an empty file.
  const std::string empty = (folder / "empty.stl").string();
  write_text(empty, "");
  try {
    read_stl(empty, false);
    ADD_FAILURE();
  } catch (const data_error& e) {
    EXPECT_EQ(std::string(e.what()), "error determining type of file \"" + empty + "\": the file is empty");
  }

  std::string error;
  // Unlike read_stl, these two readers report a file they cannot open on stdout and return an
  // empty list instead of throwing. The expected text joins both messages in call order.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(stl_parser(missing, false, &error).empty());
  EXPECT_TRUE(read_binary_stl(missing, false).empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "stl_parser: Unable to open " + missing + " for reading\nUnable to open " + missing + "\n");
  EXPECT_EQ(error, "stl_parser: Unable to open " + missing + " for reading");
  // The folder "no" does not exist, so the file cannot be created, and the writer must throw
  // rather than lose the data silently.
  EXPECT_THROW(write_stl((folder / "no" / "such.stl").string(), {}, false), data_error);
}

TEST(StlIo, TruncatedAndOverclaimingBinaryKeepsCompleteRecords)
{
  const quillon::test::TempFolder folder;
  const fs::path file = folder / "cube.stl";
  write_stl(file.string(), test::cube_triangles(), true);
  // 84 + 50 * 5 + 20 leaves five whole records and 20 bytes of a sixth, which is discarded. At 50
  // bytes even the count is gone, yet one empty solid is still returned, along with an error.
  struct {
    const char* name;
    std::uint32_t count;     // written into the header
    std::uintmax_t size;     // file cut to this size
    std::size_t triangles;
  } cases[] = {
    {"cut_mid_record", 12, 84 + 50 * 5 + 20, 5},
    {"huge_count", 4000000000u, 84 + 50 * 12, 12},
    {"cut_header", 12, 50, 0},
  };
  for (const auto& c : cases) {
    const fs::path damaged = folder / (std::string(c.name) + ".stl");
    // Each case damages a fresh copy, so the intact cube stays available for the next.
    fs::copy_file(file, damaged, fs::copy_options::overwrite_existing);
    {
      // Opening for both reading and writing keeps the contents; writing alone would truncate the
      // file. The count sits at offset 80, after the header, and the inner block closes the stream
      // so the bytes are on file before the resize.
      std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(80);
      for (int k = 0; k < 4; ++k)
        f.put(char((c.count >> (8 * k)) & 0xff));
    }
    fs::resize_file(damaged, c.size);
    std::string error;
    const solids_t solids = read_binary_stl(damaged.string(), false, &error);
    ASSERT_EQ(solids.size(), 1u) << c.name;
    EXPECT_EQ(solids[0]->size(), c.triangles) << c.name;
    EXPECT_LE(solids[0]->capacity(), 12u) << c.name;  // nothing reserved for what is not there
    EXPECT_NE(error, "") << c.name;
  }
}

// A count written short of the records would lose triangles: the file's
// size is trusted instead, and the log says so.
TEST(StlIo, CountBelowTheRecordsReadsThemAllWithAWarning)
{
  const quillon::test::TempFolder folder;
  const fs::path file = folder / "cube.stl";
  write_stl(file.string(), test::cube_triangles(), true);
  // Only the four count bytes change from round to round, so the same file serves for all three
  // values; its 12 records stay whole.
  for (std::uint32_t count : {0u, 3u, 11u}) {
    {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(80);
      for (int k = 0; k < 4; ++k)
        f.put(char((count >> (8 * k)) & 0xff));
    }
    std::ostringstream out, err;
    set_log_streams(&out, &err);
    std::string error;
    const solids_t solids = read_stl(file.string(), false, &error);
    // The log must let go of the two local streams before they are destroyed. Doing it ahead of
    // the checks matters, since a failing ASSERT_EQ returns from the test at once.
    set_log_streams(nullptr, nullptr);
    ASSERT_EQ(solids.size(), 1u) << count;
    EXPECT_EQ(*solids[0], test::cube_triangles()) << count;
    EXPECT_EQ(error, "") << count;
    // An understated count is only a warning: it goes to the log's second stream, while the
    // caller's error string stays empty.
    EXPECT_EQ(err.str(), "warning: binary STL \"" + file.string() + "\" announces " + std::to_string(count) +
                           " triangles but holds 12; the 12 it holds are read\n");
  }
}

}  // namespace
}  // namespace kerfwork
