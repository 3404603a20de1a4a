/*
 * Checks compact surfaces as the kernel meets them: held in a record that goes through the generic
 * calls, and registered so that nu_eval2_n answers for a kernel surface from its compact copy. One
 * fixture feeds both tests, evaluated on its interior knot lines, where the quadrant picks the
 * span. The stream's bytes and the registration outlive single calls, so they are cleared, rewound
 * or reset between steps.
 */
#include "nurbs/wrappers/compact_surface_class.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/tests/byte_stream.h"
#include "nurbs/wrappers/compact_eval_redirect.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using CompactSurfaceClassTest = nurbs_test::KernelTest;
using zeNU::nuCompactSurface;

// Order n fills (n + 1)(n + 2) / 2 slots, so six hold everything up to order 2 and order 1 uses
// the first three. The pointers in out lead into this object's own d, so a copy would still write
// into the original.
struct Derivatives {
  std::array<std::array<double, 4>, 6> d{};
  std::array<double*, 6> out{};
  Derivatives()
  {
    for (std::size_t k = 0; k < 6; ++k) out[k] = d[k].data();
  }
};

// Cubic in u over [0, 1] with a knot at 0.5, quadratic in v over [0, 2] with a knot at 1.
nurbs_test::SurfaceFixture twoSpans()
{
  return nurbs_test::makeSurface("two spans", 3, 2, 3, 1, nurbs_test::clamped(3, {0.5}, 0, 1),
                                 nurbs_test::clamped(2, {1.0}, 0, 2));
}

TEST_F(CompactSurfaceClassTest, ARecordTravelsThroughTheKernel)
{
  nu_surface* s = nurbs_test::buildSurface(twoSpans());
  nu_ob* ob = nu_create(NU_COMPACT_SURFACE_ID);
  auto* rec = reinterpret_cast<nu_compact_surface_rec*>(ob);
  EXPECT_EQ(nu_copy(ob), nullptr);  // nothing to copy yet
  // Preset to 9 so that a zero afterwards shows the call wrote it.
  double domain[4] = {9, 9, 9, 9};
  EXPECT_EQ(nu_domain(ob, domain), 0);
  EXPECT_EQ(domain[3], 0.0);
  rec->compact = new nuCompactSurface(s);
  rec->compact->ref();

  ASSERT_EQ(nu_domain(ob, domain), 0);
  EXPECT_EQ(domain[0], 0.0);
  EXPECT_EQ(domain[1], 0.0);
  EXPECT_EQ(domain[2], 1.0);
  EXPECT_EQ(domain[3], 2.0);
  EXPECT_EQ(nu_dim(ob), 3);
  EXPECT_EQ(nu_check(ob), 0);
  Derivatives a, b;
  EXPECT_EQ(nu_eval2_n(0.5, 1.0, ob, 3, 1, a.out.data()), 0);
  EXPECT_GE(nu_eval2_n(0.5, 1.0, O(s), 3, 1, b.out.data()), 0);
  for (int k = 0; k < 3; ++k)
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(a.d[k][x], b.d[k][x], 1e-12);
  double min[3], max[3];
  EXPECT_EQ(nu_box_get(ob, min, max), 0);
  EXPECT_LE(min[2], max[2]);

  nurbs_test::ByteStream bytes;
  ASSERT_EQ(nu_write(ob, bytes.stream()), 0);
  nu_ob* back = nu_read(bytes.stream());
  ASSERT_NE(back, nullptr);
  const nuCompactSurface* c = reinterpret_cast<nu_compact_surface_rec*>(back)->compact;
  ASSERT_NE(c, nullptr);
  // Knot indices count from the start of the domain: a cubic has 3 knots before it and 3 after its
  // end, so 2 spans give -3 to 5, nine knots.
  for (int i = -3; i <= c->getUSpans() + 3; ++i) EXPECT_EQ(c->knotU(i), rec->compact->knotU(i));
  for (int j = 0; j < c->getNumVCVs(); ++j)
    for (int i = 0; i < c->getNumUCVs(); ++i)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(c->CV(i, j)[k], rec->compact->CV(i, j)[k]);
  // A record cut short inside its surface reads as nothing, leaking nothing.
  const std::vector<unsigned char> whole = nurbs_test::ByteStream::bytes();
  // Cuts come from the copy in whole, since each pass overwrites the shared buffer.
  for (std::size_t keep : {std::size_t{2}, whole.size() / 2, whole.size() - 3}) {
    nurbs_test::ByteStream::bytes().assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
    bytes.rewind();
    EXPECT_EQ(nu_read(bytes.stream()), nullptr) << keep;
  }
  nu_ob* copy = nu_copy(back);
  ASSERT_NE(copy, nullptr);
  EXPECT_GT(nu_size(copy), static_cast<int>(sizeof(nu_compact_surface_rec) + sizeof(nuCompactSurface)));
  nu_delete(&copy);
  nu_delete(&back);
  nu_delete(&ob);
  nurbs_test::drop(s);

  // An empty record writes and reads as empty; a missing flag fails.
  nurbs_test::ByteStream::bytes().clear();
  bytes.rewind();
  nu_ob* empty = nu_create(NU_COMPACT_SURFACE_ID);
  ASSERT_EQ(nu_write(empty, bytes.stream()), 0);
  nu_ob* emptyBack = nu_read(bytes.stream());
  ASSERT_NE(emptyBack, nullptr);
  EXPECT_EQ(reinterpret_cast<nu_compact_surface_rec*>(emptyBack)->compact, nullptr);
  // The read above used up the stream, so the class's own reader finds no flag here.
  EXPECT_EQ(nu_get_class_record(NU_COMPACT_SURFACE_ID)->read(bytes.stream(), emptyBack), -1);
  nu_delete(&emptyBack);
  nu_delete(&empty);
}

// While registered, a kernel surface is evaluated through its compact copy
// (here made to differ from it), from the sides of its quadrant; any other
// quadrant evaluates as 1.
TEST_F(CompactSurfaceClassTest, RegisteredSurfacesEvaluateTheirCompactCopies)
{
  nu_surface* s = nurbs_test::buildSurface(twoSpans());
  nuCompactSurface c(s);
  // Lifts points whose basis functions are non-zero at u = 0.5, so the copy gives a different
  // position from s there; modified() then drops what was cached from the old points.
  for (int j = 0; j < c.getNumVCVs(); ++j) c.CV(2, j)[2] += 1.0;
  c.modified();
  const double u = 0.5, v = 1.0;  // on both interior knot lines

  // v is quadratic with a simple knot at 1, so its second derivative can jump there, and order 2
  // can tell left from right.
  struct Case {
    int quadrant;
    bool rightU, rightV;
  } cases[] = {{1, true, true}, {2, false, true}, {3, false, false}, {4, true, false}, {0, true, true}, {7, true, true}};
  zeNU::nu_eval2_compact_srf_set(s, &c);
  for (const Case& k : cases) {
    Derivatives got, want;
    EXPECT_EQ(nu_eval2_n(u, v, O(s), k.quadrant, 2, got.out.data()), 0);
    c.eval_n(u, v, k.rightU, k.rightV, want.out.data(), 2);
    for (int d = 0; d < 6; ++d)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(got.d[d][x], want.d[d][x]) << k.quadrant << " " << d;
  }
  // Detached, the kernel surface answers for itself; restored, the copy.
  Derivatives kernel, compact;
  // Passing true detaches the registration as well as returning it. Setting it back hands the
  // evaluator over, leaving saved.evaluatorA null.
  zeNU::nu_eval2_compact_surfaces saved = zeNU::nu_eval2_compact_srf_get(true);
  EXPECT_GE(nu_eval2_n(u, v, O(s), 3, 0, kernel.out.data()), 0);
  zeNU::nu_eval2_compact_srf_set(saved);
  EXPECT_EQ(saved.evaluatorA, nullptr);
  EXPECT_EQ(nu_eval2_n(u, v, O(s), 3, 0, compact.out.data()), 0);
  EXPECT_NE(kernel.d[0][2], compact.d[0][2]);
  zeNU::nu_eval2_compact_srf_reset();
  Derivatives after;
  EXPECT_GE(nu_eval2_n(u, v, O(s), 3, 0, after.out.data()), 0);
  EXPECT_EQ(after.d[0][2], kernel.d[0][2]);

  // A compact copy that holds nothing leaves the surface to the kernel.
  nuCompactSurface none;
  zeNU::nu_eval2_compact_srf_set(s, &none);
  Derivatives fallback;
  EXPECT_GE(nu_eval2_n(u, v, O(s), 3, 0, fallback.out.data()), 0);
  EXPECT_EQ(fallback.d[0][2], kernel.d[0][2]);

  // Two at once; bad arguments.
  nu_surface* t = nurbs_test::buildSurface(twoSpans());
  // s sits in the second pair, so the lookup must get past t to find it.
  zeNU::nu_eval2_compact_srf_set(t, &c, s, &c);
  Derivatives viaB;
  EXPECT_EQ(nu_eval2_n(u, v, O(s), 3, 0, viaB.out.data()), 0);
  EXPECT_EQ(viaB.d[0][2], compact.d[0][2]);
  EXPECT_EQ(nu_eval2_n(u, v, O(s), 1, -1, viaB.out.data()), -1);
  EXPECT_EQ(nu_eval2_n(u, v, O(s), 1, 0, nullptr), -1);
  EXPECT_EQ(nu_eval2_n(u, v, nullptr, 1, 0, viaB.out.data()), -1);
  // Reset before the drops, as the registration was given the addresses of s, t and the local c,
  // and would outlast them.
  zeNU::nu_eval2_compact_srf_reset();
  nurbs_test::drop(t);
  nurbs_test::drop(s);
}

}  // namespace
