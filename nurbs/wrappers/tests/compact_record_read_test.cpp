// Compact-object records read from object files: only a sound kernel object
// (the lenient check) becomes a compact one; kinks and the like stay
// readable.

#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/tests/byte_stream.h"
#include "nurbs/wrappers/compact_spline_class.h"
#include "nurbs/wrappers/compact_surface_class.h"
#include "nurbs/wrappers/lenient_check.h"
#include "testing/kernel_test_support.h"
#include "testing/source_tree.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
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

}  // namespace
