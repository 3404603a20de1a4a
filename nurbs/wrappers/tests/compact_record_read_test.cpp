// Compact-object records read from object files: only a sound kernel object
// (the lenient check) becomes a compact one; kinks and the like stay
// readable.

#include "nurbs/api/delete_helpers.h"
#include "nurbs/api/object_files.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/object_list.h"
#include "nurbs/tests/byte_stream.h"
#include "nurbs/wrappers/compact_spline_class.h"
#include "nurbs/wrappers/compact_surface_class.h"
#include "nurbs/wrappers/lenient_check.h"
#include "testing/kernel_test_support.h"
#include "testing/source_tree.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using CompactRecordReadTest = nurbs_test::KernelTest;
using nurbs_test::ByteStream;

// A record of class id holding a compact copy of the kernel object.
template <class Record, class Compact, class Kernel>
nu_ob* recordOf(int id, Kernel* kernel)
{
  nu_ob* ob = nu_create(id);
  auto* rec = reinterpret_cast<Record*>(ob);
  rec->compact = new Compact(kernel);
  rec->compact->ref();
  return ob;
}

struct Case {
  const char* name;
  std::function<nu_ob*()> record;  // a sound record
  double knot;                     // the value of one of its inner knots
};

nu_ob* surfaceRecord(const nurbs_test::SurfaceFixture& f)
{
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_ob* ob = recordOf<nu_compact_surface_rec, zeNU::nuCompactSurface>(NU_COMPACT_SURFACE_ID, s);
  nurbs_test::drop(s);
  return ob;
}

nu_ob* splineRecord(const nurbs_test::SplineFixture& f)
{
  nu_spline* bs = nurbs_test::buildSpline(f);
  nu_ob* ob = recordOf<nu_compact_spline_rec, zeNU::nuCompactSpline>(NU_COMPACT_SPLINE_ID, bs);
  nurbs_test::drop(bs);
  return ob;
}

const Case cases[] = {
    {"smooth surface",
     [] {
       return surfaceRecord(nurbs_test::makeSurface("two spans", 3, 2, 3, 1, nurbs_test::clamped(3, {0.5}, 0, 1),
                                                    nurbs_test::clamped(2, {1.0}, 0, 2)));
     },
     0.5},
    {"surface with a crease (degree 1 across 0.75)",
     [] {
       return surfaceRecord(nurbs_test::makeSurface("creased", 1, 2, 3, 0, nurbs_test::clamped(1, {0.75}, 0, 1),
                                                    nurbs_test::clamped(2, {}, 0, 1)));
     },
     0.75},
    {"spline",
     [] {
       return splineRecord(nurbs_test::makeFixture("c", 3, 2, 1, nurbs_test::clampedKnots(3, {0.5, 1.5}, 0.0, 2.0)));
     },
     0.5},
    {"polyline spline with a corner",
     [] { return splineRecord({"corner", 1, 2, 0, {0, 0.25, 1}, {0, 0, 1, 0, 1, 1}}); }, 0.25},
};

// The position of the first stored double equal to value.
std::size_t findDouble(const std::vector<unsigned char>& bytes, double value)
{
  unsigned char pattern[8];
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  for (int k = 0; k < 8; ++k) pattern[k] = static_cast<unsigned char>(bits >> (56 - 8 * k));
  return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), pattern, pattern + 8) - bytes.begin());
}

TEST_F(CompactRecordReadTest, RecordsOfUnsoundKernelObjectsAreRefused)
{
  ByteStream io;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_ob* ob = c.record();
    io.bytes().clear();
    io.rewind();
    ASSERT_EQ(nu_write(ob, io.stream()), 0);
    nu_ob* back = nu_read(io.stream());
    EXPECT_NE(back, nullptr);
    nu_delete(&back);

    // The inner knot moved past the end of the domain: knots out of order.
    const std::size_t at = findDouble(io.bytes(), c.knot);
    ASSERT_LT(at, io.bytes().size());
    const unsigned char nine[8] = {0x40, 0x22, 0, 0, 0, 0, 0, 0};
    std::copy_n(nine, 8, io.bytes().begin() + static_cast<long>(at));
    io.rewind();
    EXPECT_EQ(nu_read(io.stream()), nullptr);
    nu_delete(&ob);
  }
}

// Every shape of the test catalogues (poles, seams, repeated and unclamped
// knots, rational forms, periodic splines) stays readable.
TEST_F(CompactRecordReadTest, SoundShapesOfEveryKindAreRead)
{
  std::vector<std::pair<std::string, nu_ob*>> records;
  for (const auto& f : nurbs_test::surfaceCatalogue())
    if (f.dim <= 3) records.emplace_back(f.name, surfaceRecord(f));  // compact surfaces have at most 3
  for (const auto& f : nurbs_test::splineCatalogue()) records.emplace_back(f.name, splineRecord(f));
  for (int rat : {0, -1, 1}) {
    nu_spline* bs = nurbs_test::periodicCubic(rat);
    records.emplace_back("periodic cubic " + std::to_string(rat),
                         recordOf<nu_compact_spline_rec, zeNU::nuCompactSpline>(NU_COMPACT_SPLINE_ID, bs));
    nurbs_test::drop(bs);
  }
  ByteStream io;
  for (auto& [name, ob] : records) {
    io.bytes().clear();
    io.rewind();
    ASSERT_EQ(nu_write(ob, io.stream()), 0) << name;
    nu_ob* back = nu_read(io.stream());
    EXPECT_NE(back, nullptr) << name;
    nu_delete(&back);
    nu_delete(&ob);
  }
}

// A compact surface keeps at most four coordinates, three with a weight: a
// record whose kernel surface has more is refused, one at the limit read.
TEST_F(CompactRecordReadTest, SurfacesOfMoreCoordinatesThanACompactOneHoldsAreRefused)
{
  const struct {
    int dim, rat;
    bool read;
  } cases[] = {{3, 0, true}, {4, 0, true}, {3, -1, true}, {3, 1, true},
               {5, 0, false}, {4, -1, false}, {4, 1, false}, {9, 0, false}};
  ByteStream io;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dim " << c.dim << " rat " << c.rat);
    nu_surface* s = nurbs_test::buildSurface(nurbs_test::makeSurface(
        "surface", 2, 2, c.dim, c.rat, nurbs_test::clamped(2, {0.5}, 0, 1), nurbs_test::clamped(2, {}, 0, 1)));
    const std::string name = "NU_COMPACT_SURFACE";
    io.bytes().assign(name.begin(), name.end());
    io.bytes().insert(io.bytes().end(), {0, 0, 0, 0, 1});  // the name's NUL, then "present"
    ASSERT_EQ(nu_write(O(s), io.stream()), 0);
    io.rewind();
    nu_ob* back = nu_read(io.stream());
    EXPECT_EQ(back != nullptr, c.read);
    if (back) {
      EXPECT_NE(nu_box(back), nullptr);
    }
    nu_delete(&back);
    nurbs_test::drop(s);
  }
}

TEST_F(CompactRecordReadTest, SurfaceFileWithKnotsOutOfOrder)
{
  const std::string path = quillon::test::sourcePath("nurbs/wrappers/tests/data/compact_surface_unordered_knots.nu");
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr) << path;
  EXPECT_EQ(nu_read(file), nullptr);
  std::fclose(file);
}

// A compact record as a file holds it: the class name, "present", then
// the kernel object.
std::string recordImage(const char* name, nu_ob* kernel)
{
  ByteStream io;
  io.bytes().assign(name, name + std::strlen(name) + 1);
  io.bytes().insert(io.bytes().end(), {0, 0, 0, 1});
  if (nu_write(kernel, io.stream()) != 0) return "";
  return {io.bytes().begin(), io.bytes().end()};
}

std::string bytesOf(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The knot values a compact record holds, from the first kernel knot on (u
// knots, then v knots, of a surface).
std::vector<double> knotsOf(nu_ob* ob)
{
  std::vector<double> k;
  if (ob->id == NU_COMPACT_SPLINE_ID) {
    const zeNU::nuCompactSpline* c = reinterpret_cast<nu_compact_spline_rec*>(ob)->compact;
    for (int i = 1 - c->getDegree(); i < c->getSpans() + c->getDegree(); ++i) k.push_back(c->knot(i));
  } else {
    const zeNU::nuCompactSurface* c = reinterpret_cast<nu_compact_surface_rec*>(ob)->compact;
    for (int i = 1 - c->getUDegree(); i < c->getUSpans() + c->getUDegree(); ++i) k.push_back(c->knotU(i));
    for (int i = 1 - c->getVDegree(); i < c->getVSpans() + c->getVDegree(); ++i) k.push_back(c->knotV(i));
  }
  return k;
}

// The writer makes the kernel object of a compact record with knots closer
// than 1e-10 of the largest knot joined: a record whose knots that would
// change is refused when it is read; every record that is read is written
// with the knots it was read with, and what is written reads again and
// writes the same bytes.
TEST_F(CompactRecordReadTest, RecordsReadAreWrittenAsReadAndReadAgain)
{
  struct Record {
    const char* name;
    std::string image;
    std::vector<double> knots;  // of the kernel object in the image
    bool read;
  };
  std::vector<Record> records;
  const auto spline = [&](const char* name, std::vector<double> knots, bool read) {
    nu_spline* bs = nurbs_test::buildSpline(nurbs_test::makeFixture(name, 3, 3, 0, knots));
    records.push_back({name, recordImage("NU_COMPACT_SPLINE", O(bs)), knots, read});
    nurbs_test::drop(bs);
  };
  const auto surface = [&](const char* name, std::vector<double> uk, std::vector<double> vk, bool read) {
    nu_surface* s = nurbs_test::buildSurface(nurbs_test::makeSurface(name, 3, 2, 3, 0, uk, vk));
    uk.insert(uk.end(), vk.begin(), vk.end());
    records.push_back({name, recordImage("NU_COMPACT_SURFACE", O(s)), uk, read});
    nurbs_test::drop(s);
  };
  using nurbs_test::clamped;
  spline("spline", clamped(3, {0.5, 1.5}, 0, 2), true);
  spline("spline on a long domain", clamped(3, {3e11, 6e11}, 0, 1e12), true);
  spline("spline with knots 1 and 2 on [0, 1e12]", clamped(3, {1, 2}, 0, 1e12), false);
  spline("spline with a knot 1e-8 before the end of [0, 1e3]", clamped(3, {1e3 - 1e-8}, 0, 1e3), false);
  surface("surface", clamped(3, {0.5}, 0, 1), clamped(2, {1}, 0, 2), true);
  surface("surface with u knots 1 and 2 on [0, 1e12]", clamped(3, {1, 2}, 0, 1e12), clamped(2, {1}, 0, 2), false);
  surface("surface with a v knot 1 on [0, 1e12]", clamped(3, {0.5}, 0, 1), clamped(2, {1}, 0, 1e12), false);
  // Degree 3, knots 0, 1, 2, 3 and 2.3e69: once read, written with 1, 2
  // and 3 joined into 0, and refused on reading that.
  records.push_back({"the object file of a spline with end knots 2.3e69",
                     bytesOf(quillon::test::sourcePath(
                         "nurbs/wrappers/tests/data/compact_spline_knots_joined_on_writing.nu")),
                     {},
                     false});

  quillon::test::TempFolder folder;
  const std::string in = (folder / "in.nu").string(), once = (folder / "once.nu").string(),
                    twice = (folder / "twice.nu").string();
  for (const Record& r : records) {
    SCOPED_TRACE(r.name);
    ASSERT_FALSE(r.image.empty());
    std::ofstream(in, std::ios::binary) << r.image;
    nu_ob* list = nullptr;
    const int status = NUI_readNuFile(in.c_str(), &list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(status, r.read ? 0 : 2);
    EXPECT_EQ(nu_count(list), r.read ? 1 : 0);
    if (status == 0 && nu_count(list) == 1) {
      if (!r.knots.empty()) {
        EXPECT_EQ(knotsOf(nu_index(list, 0)), r.knots);
      }
      EXPECT_EQ(NUI_writeObjectsToNuFile(list, once.c_str()), 0);
      nu_ob* back = nullptr;
      EXPECT_EQ(NUI_readNuFile(once.c_str(), &back), 0);
      EXPECT_EQ(nu_count(back), 1);
      if (nu_count(back) == 1) {
        EXPECT_EQ(knotsOf(nu_index(back, 0)), knotsOf(nu_index(list, 0)));
        EXPECT_EQ(NUI_writeObjectsToNuFile(back, twice.c_str()), 0);
        EXPECT_EQ(bytesOf(twice), bytesOf(once));
      }
      auto* again = reinterpret_cast<nu_list*>(back);
      NUI_deleteListAndObjects(&again);
    }
    auto* held = reinterpret_cast<nu_list*>(list);
    NUI_deleteListAndObjects(&held);
  }
}

}  // namespace
