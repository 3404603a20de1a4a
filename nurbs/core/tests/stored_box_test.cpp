// Boxes in object files are only what the writer had cached: a reader
// computes them again from the object it read, and a copy carries its
// source's box, so that it writes the same file.

#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/point_records.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/byte_stream.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/source_tree.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using StoredBoxTest = nurbs_test::KernelTest;
using nurbs_test::ByteStream;

nu_cp_list* pointList(const std::vector<std::vector<double>>& pts)
{
  nu_cp_list* l = nu_bld_cpl(nullptr, nullptr, 0, static_cast<int>(pts[0].size()));
  for (const auto& x : pts) nu_cpl_app_pt(l, x.data());
  return l;
}

nu_ob* listOfLists()
{
  auto* ll = reinterpret_cast<nu_cpl_list*>(nu_create(NU_CPL_LIST_ID));
  nu_cpll_app_cpl(ll, pointList({{0, 0, 0}, {1, 2, 3}}));
  nu_cpll_app_cpl(ll, pointList({{-4, 1, 0}, {2, 7, -1}}));
  return O(ll);
}

nu_ob* grid()
{
  nu_sp_array* g = nu_bld_sp_ary(3, 2, 3);
  double k = 0;
  for (nu_spt* row = g->sp1; row; row = row->vnext)
    for (nu_spt* p = row; p; p = p->unext, k += 1) {
      p->P[0] = k;
      p->P[1] = k * k - 4;
      p->P[2] = 2 - k;
    }
  return O(g);
}

struct Kind {
  const char* name;
  std::function<nu_ob*()> make;
};

const std::vector<Kind>& kinds()
{
  static const std::vector<Kind> all = {
      {"point list", [] { return O(pointList({{0, 0, 0}, {10, 10, 10}, {3, -2, 4}})); }},
      {"list of point lists", listOfLists},
      {"point grid", grid},
      {"spline",
       [] {
         return O(nurbs_test::buildSpline(
             nurbs_test::makeFixture("cubic", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 2}, 0, 3))));
       }},
      {"curve",
       [] {
         return O(nurbs_test::curveOf(
             {nurbs_test::segment(0, 0, 1, 2, 0, 1), nurbs_test::segment(1, 2, -3, 5, 1, 2)}));
       }},
      {"surface",
       [] {
         return O(nurbs_test::buildSurface(nurbs_test::makeSurface(
             "bicubic", 3, 2, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1), nurbs_test::clamped(2, {}, 0, 1))));
       }},
      {"face with a hole", [] { return O(nurbs_test::faceWithHole()); }},
      {"shell of two faces", [] { return O(nurbs_test::twoFaceShell()); }},
  };
  return all;
}

std::vector<unsigned char> written(ByteStream& io, nu_ob* ob)
{
  io.bytes().clear();
  io.rewind();
  EXPECT_EQ(nu_write(ob, io.stream()), 0);
  return io.bytes();
}

struct Corners {
  std::vector<double> min, max;
  bool operator==(const Corners&) const = default;
};
void PrintTo(const Corners& c, std::ostream* os)
{
  *os << ::testing::PrintToString(c.min) << " .. " << ::testing::PrintToString(c.max);
}

Corners boxOf(nu_ob* ob)
{
  const int dim = nu_dim(ob) > 3 ? nu_dim(ob) : 3;
  Corners c{std::vector<double>(static_cast<std::size_t>(dim), 0.0), std::vector<double>(static_cast<std::size_t>(dim), 0.0)};
  EXPECT_EQ(nu_box_get(ob, c.min.data(), c.max.data()), 0);
  return c;
}

TEST_F(StoredBoxTest, ReadersComputeTheBoxAgainAndCopiesKeepIt)
{
  ByteStream io;
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    nu_ob* ob = kind.make();
    ASSERT_NE(nu_box(ob), nullptr);
    const Corners truth = boxOf(ob);
    const std::vector<unsigned char> original = written(io, ob);

    nu_ob* copy = nu_copy(ob);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(written(io, copy), original);

    // The stored box (the last fields of every one of these records) says
    // 5 .. 6 on every axis; the object read has its own box all the same.
    const int boxDim = ob->id == NU_CPL_LIST_ID ? 3 : nu_dim(ob);
    io.bytes() = original;
    const std::size_t at = io.bytes().size() - 16 * static_cast<std::size_t>(boxDim);
    for (int k = 0; k < 2 * boxDim; ++k) {
      const unsigned char five[8] = {0x40, 0x14, 0, 0, 0, 0, 0, 0}, six[8] = {0x40, 0x18, 0, 0, 0, 0, 0, 0};
      std::copy_n(k < boxDim ? five : six, 8, io.bytes().begin() + static_cast<long>(at + 8 * k));
    }
    io.rewind();
    nu_ob* back = nu_read(io.stream());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(boxOf(back), truth);
    EXPECT_EQ(written(io, back), original);

    for (nu_ob* o : {ob, copy, back}) nu_delete(&o);
  }
}

// Reads the kernel object of a file under this folder's data.
nu_ob* readData(const char* name)
{
  std::string path = quillon::test::sourcePath("nurbs/core/tests/data/");
  path += name;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << path;
  if (!file) return nullptr;
  nu_ob* ob = nu_read(file);
  std::fclose(file);
  return ob;
}

TEST_F(StoredBoxTest, PointListFilesWithAWrongBox)
{
  // (0,0,0) and (10,10,10), stored with the box (5,5,5) .. (6,6,6).
  nu_ob* wrong = readData("cp_list_wrong_box.nu");
  ASSERT_NE(wrong, nullptr);
  EXPECT_EQ(boxOf(wrong), (Corners{{0, 0, 0}, {10, 10, 10}}));
  EXPECT_EQ(nu_check(wrong), 0);

  // No point, but a box: the list has none.
  nu_ob* empty = readData("cp_list_empty_with_box.nu");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(nu_count(empty), 0);
  double min[1], max[1];
  EXPECT_EQ(nu_box_get(empty, min, max), -1);
  EXPECT_EQ(nu_box(empty), nullptr);
  ByteStream io;
  const std::vector<unsigned char> bytes = written(io, empty);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.end() - 4, bytes.end()), (std::vector<unsigned char>{0, 0, 0, 0}));

  for (nu_ob* o : {wrong, empty}) nu_delete(&o);
}

// An assembly has a box whatever it holds; with no shell to fill it, it is
// the empty box, and the file read back writes that box again.
TEST_F(StoredBoxTest, AnEmptyBoxIsWrittenAgainAsItWasRead)
{
  // The image of an assembly of no parts and no stored box, read as the
  // tools read an object (checked, so boxed), and one of two empty parts.
  nu_ob* image = readData("empty_assembly.nu");
  ASSERT_NE(image, nullptr);
  ByteStream io;
  nu_ob* parts = nu_create(NU_ASSEMBLY_ID);
  for (int k = 0; k < 2; ++k)
    nu_assy_app_part(reinterpret_cast<nu_assembly*>(parts), reinterpret_cast<nu_part*>(nu_create(NU_PART_ID)));
  for (nu_ob* ob : {image, parts}) {
    SCOPED_TRACE(nu_count(ob));
    EXPECT_EQ(nu_check(ob), 0);
    const std::vector<unsigned char> first = written(io, ob);
    // The name, the part count, the parts, then the empty box:
    // dimension 3, min (1, 1, 1), max (-1, -1, -1).
    std::vector<unsigned char> box = {0, 0, 0, 3};
    for (const double c : {1, 1, 1, -1, -1, -1}) {
      const unsigned char one[8] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}, minusOne[8] = {0xBF, 0xF0, 0, 0, 0, 0, 0, 0};
      box.insert(box.end(), c > 0 ? one : minusOne, (c > 0 ? one : minusOne) + 8);
    }
    ASSERT_GE(first.size(), box.size());
    EXPECT_EQ(std::vector<unsigned char>(first.end() - static_cast<long>(box.size()), first.end()), box);

    io.rewind();
    nu_ob* back = nu_read(io.stream());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(written(io, back), first);
    EXPECT_EQ(nu_compare(back, ob), 0);
    nu_delete(&back);
  }
  EXPECT_EQ(written(io, image).size(), 68u);
  for (nu_ob* o : {image, parts}) nu_delete(&o);
}

}  // namespace
