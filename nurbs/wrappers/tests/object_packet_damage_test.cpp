// Damaged packets of kernel objects: values out of range, counts the bytes
// cannot hold, references that break ownership, truncated files and
// changed bytes. Every read must end cleanly, and discarding what was read
// must leave nothing allocated.

#include "nurbs/wrappers/object_packets.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "testing/brep_fixtures.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/shared_objects.h"
#include "nurbs/wrappers/tests/packet_file_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using ObjectPacketDamageTest = nurbs_test::KernelTest;
using packet_test::ReadBack;
using packet_test::writeFile;

// A spline packet written value by value; the defaults make a valid
// quadratic with one span.
struct RawSpline {
  int ctype = 0, dim = 3, m = 2, n = 1, rat = 0, form = 0;
  bool withPoints = true, withKnots = true;
  int points = -1;  // stored control points, -1 for n + m
  int width = -1;   // doubles per point, -1 for the spline's width
  std::vector<double> knots;  // empty: clamped 0 .. n
};

constexpr const void* noObject = nullptr;

void writeRawSpline(ioWriteContext& w, const void* id, const RawSpline& s)
{
  w.startPacket(zeNU::splinePacketType, id);
  for (int v : {s.ctype, s.dim, s.m, s.n, s.rat, s.form}) w.writeInt32(v);
  w.writeReference(id);
  w.writeReference(id);
  w.writeBool(s.withPoints);
  if (s.withPoints) {
    const int width = s.width >= 0 ? s.width : s.dim + (s.rat ? 1 : 0);
    const int points = s.points >= 0 ? s.points : s.n + s.m;
    const std::vector<double> p(static_cast<std::size_t>(width), 0.5);
    w.startSubPacket();
    for (int k = 0; k < points; ++k) w.writeDoubles(p.data(), p.size());
    w.endSubPacket();
  }
  w.writeBool(s.withKnots);
  if (s.withKnots) {
    w.startSubPacket();
    if (!s.knots.empty()) {
      for (double t : s.knots) w.writeDouble(t);
    } else {
      for (int i = 0; i < s.n + 2 * s.m + 1; ++i) w.writeDouble(std::clamp(i - s.m, 0, s.n));
    }
    w.endSubPacket();
  }
  w.endPacket();
}

// A surface packet of the twelve values, without control points and knots.
void writeRawSurface(ioWriteContext& w, const void* id, const std::vector<int>& ints)
{
  w.startPacket(zeNU::surfacePacketType, id);
  for (int v : ints) w.writeInt32(v);
  for (int k = 0; k < 3; ++k) w.writeBool(false);
  w.endPacket();
}

void writeCompactSplineHeader(ioWriteContext& w, const void* id, int spans, int degree, int dim, bool rational,
                              int points)
{
  w.startPacket(zeNU::compactSplinePacketType, id);
  w.startSubPacket();
  for (int v : {spans, degree, 0, dim}) w.writeInt32(v);
  w.writeBool(rational);
  w.endSubPacket();
  const std::vector<double> p(static_cast<std::size_t>(dim + (rational ? 1 : 0)), 0.25);
  w.startSubPacket();
  for (int k = 0; k < points; ++k) w.writeDoubles(p.data(), p.size());
  w.endSubPacket();
  // As many knots as the points need: a lying span count has fewer.
  w.startSubPacket();
  for (int i = 0; i < points + degree + 1; ++i) w.writeDouble(i);
  w.endSubPacket();
  w.endPacket();
}

void writeCompactSurfaceHeader(ioWriteContext& w, const void* id, int dim, bool rational)
{
  w.startPacket(zeNU::compactSurfacePacketType, id);
  w.startSubPacket();
  for (int v : {dim, 1, 1, 1, 1}) w.writeInt32(v);
  w.writeBool(rational);
  w.writeInt32(0);
  w.writeInt32(0);
  w.endSubPacket();
  const std::vector<double> p(static_cast<std::size_t>(dim + (rational ? 1 : 0)), 0.25);
  w.startSubPacket();
  for (int k = 0; k < 4; ++k) w.writeDoubles(p.data(), p.size());
  w.endSubPacket();
  for (int d = 0; d < 2; ++d) {
    w.startSubPacket();
    for (double t : {0.0, 0.0, 1.0, 1.0}) w.writeDouble(t);
    w.endSubPacket();
  }
  w.endPacket();
}

void writeCurvePacket(ioWriteContext& w, const void* id, int dim, int nbs, const void* first)
{
  w.startPacket(zeNU::curvePacketType, id);
  w.writeInt32(dim);
  w.writeInt32(nbs);
  w.writeInt32(0);
  w.writeReference(first);
  w.endPacket();
}

void writeSharedPacket(ioWriteContext& w, const void* id, const void* object)
{
  w.startPacket(zeNU::sharedPacketType, id);
  w.writeReference(object);
  w.endPacket();
}

TEST_F(ObjectPacketDamageTest, ReadersRefuseWhatTheyCannotBuild)
{
  // Stand-ins whose addresses name packets.
  static const int a = 0, b = 0, c = 0, d = 0;
  struct Case {
    const char* name;
    std::function<void(ioWriteContext&)> write;
    int status;
  };
  auto spline = [](void (*change)(RawSpline&)) {
    return [change](ioWriteContext& w) {
      RawSpline s;
      change(s);
      writeRawSpline(w, &a, s);
    };
  };
  auto surface = [](std::vector<int> ints) { return [ints](ioWriteContext& w) { writeRawSurface(w, &a, ints); }; };
  const Case cases[] = {
      {"spline of degree 0", spline([](RawSpline& s) { s.m = 0; }), ioStatusRefusedValue},
      {"spline of degree 33", spline([](RawSpline& s) { s.m = 33; }), ioStatusRefusedValue},
      {"spline without spans", spline([](RawSpline& s) { s.n = 0; }), ioStatusRefusedValue},
      {"spline of dimension 5", spline([](RawSpline& s) { s.dim = 5; }), ioStatusRefusedValue},
      {"spline of dimension 0", spline([](RawSpline& s) { s.dim = 0; }), ioStatusRefusedValue},
      {"spline with rat 2", spline([](RawSpline& s) { s.rat = 2; }), ioStatusRefusedValue},
      {"spline with form 9", spline([](RawSpline& s) { s.form = 9; }), ioStatusRefusedValue},
      {"a billion spans and three points", spline([](RawSpline& s) { s.n = 1000000000; s.withKnots = false; s.points = 3; }),
       ioStatusRefusedValue},
      {"a million spans and no data", spline([](RawSpline& s) { s.n = 1000000; s.withPoints = false; s.withKnots = false; }),
       ioStatusRefusedValue},
      {"descending knots", spline([](RawSpline& s) { s.knots = {0, 0, 1, 0.5, 1}; }), ioStatusRefusedValue},
      {"a NaN knot", spline([](RawSpline& s) { s.knots = {0, 0, std::numeric_limits<double>::quiet_NaN(), 1, 1}; }), ioStatusRefusedValue},
      {"a control point of another width", spline([](RawSpline& s) { s.width = 4; }), ioStatusWrongKind},
      {"surface of dimension 0", surface({0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}), ioStatusRefusedValue},
      {"surface of v degree 40", surface({3, 0, 1, 40, 1, 1, 0, 0, 0, 0, 0, 0}), ioStatusRefusedValue},
      {"surface with pole flag 7", surface({3, 0, 1, 1, 1, 1, 0, 0, 0, 0, 7, 0}), ioStatusRefusedValue},
      {"surface grid of a million nodes and no data", surface({3, 0, 1, 1, 1000, 1000, 0, 0, 0, 0, 0, 0}),
       ioStatusRefusedValue},
      {"compact spline of dimension 5", [](ioWriteContext& w) { writeCompactSplineHeader(w, &a, 1, 1, 5, false, 2); },
       ioStatusRefusedValue},
      {"compact spline of a hundred million spans",
       [](ioWriteContext& w) { writeCompactSplineHeader(w, &a, 100000000, 1, 3, false, 2); }, ioStatusRefusedValue},
      {"compact surface of dimension 0", [](ioWriteContext& w) { writeCompactSurfaceHeader(w, &a, 0, false); },
       ioStatusRefusedValue},
      {"rational compact surface of dimension 4", [](ioWriteContext& w) { writeCompactSurfaceHeader(w, &a, 4, true); },
       ioStatusRefusedValue},
      {"curve counting two splines in a ring of one",
       [](ioWriteContext& w) {
         writeRawSpline(w, &a, {});
         writeCurvePacket(w, &b, 3, 2, &a);
       },
       ioStatusRefusedValue},
      {"curve of another dimension than its spline",
       [](ioWriteContext& w) {
         writeRawSpline(w, &a, {});
         writeCurvePacket(w, &b, 2, 1, &a);
       },
       ioStatusRefusedValue},
      {"curve naming a spline written after it",
       [](ioWriteContext& w) {
         writeCurvePacket(w, &b, 3, 1, &a);
         writeRawSpline(w, &a, {});
       },
       ioStatusUnresolvedReference},
      {"curve naming a surface as its spline",
       [](ioWriteContext& w) {
         writeRawSurface(w, &a, {3, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0});
         writeCurvePacket(w, &b, 3, 1, &a);
       },
       ioStatusReferenceType},
      {"two curves sharing a spline",
       [](ioWriteContext& w) {
         writeRawSpline(w, &a, {});
         writeCurvePacket(w, &b, 3, 1, &a);
         writeCurvePacket(w, &c, 3, 1, &a);
       },
       ioStatusRefusedValue},
      {"a second shared owner of one spline",
       [](ioWriteContext& w) {
         writeRawSpline(w, &a, {});
         writeSharedPacket(w, &b, &a);
         writeSharedPacket(w, &c, &a);
       },
       ioStatusRefusedValue},
      {"a shared owner of a curve's spline",
       [](ioWriteContext& w) {
         writeRawSpline(w, &a, {});
         writeCurvePacket(w, &b, 3, 1, &a);
         writeSharedPacket(w, &c, &a);
       },
       ioStatusRefusedValue},
      {"a shared owner of another shared owner",
       [](ioWriteContext& w) {
         writeRawSpline(w, &a, {});
         writeSharedPacket(w, &b, &a);
         writeSharedPacket(w, &c, &b);
       },
       ioStatusRefusedValue},
      {"a tedge with a three-dimensional parameter curve",
       [](ioWriteContext& w) {
         writeRawSpline(w, &a, {});
         writeCurvePacket(w, &b, 3, 1, &a);
         w.startPacket(zeNU::tedgePacketType, &c);
         w.writeReference(&c);
         w.writeReference(&c);
         w.writeReference(noObject);
         w.writeReference(noObject);
         w.writeDouble(0);
         w.writeInt32(0);
         w.writeInt32(0);
         w.writeReference(&b);  // pedge
         w.writeInt32(0);
         w.writeDouble(0);
         w.writeReference(noObject);
         w.writeInt32(0);
         w.endPacket();
       },
       ioStatusRefusedValue},
      {"two faces on one surface",
       [](ioWriteContext& w) {
         writeRawSurface(w, &a, {3, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0});
         for (const void* face : {&b, &c}) {
           w.startPacket(zeNU::facePacketType, face);
           w.writeReference(noObject);
           w.writeReference(noObject);
           w.writeReference(noObject);
           w.writeReference(&a);
           w.writeInt32(0);
           w.writeInt32(0);
           w.writeReference(noObject);
           w.endPacket();
         }
       },
       ioStatusRefusedValue},
      {"a shell whose first face is a boundary",
       [](ioWriteContext& w) {
         w.startPacket(zeNU::boundaryPacketType, &a);
         for (int k = 0; k < 3; ++k) w.writeReference(noObject);
         w.writeInt32(0);
         w.writeReference(noObject);
         w.endPacket();
         w.startPacket(zeNU::shellPacketType, &d);
         for (int k = 0; k < 3; ++k) w.writeReference(noObject);
         w.writeInt32(0);
         w.writeReference(&a);
         w.endPacket();
       },
       ioStatusReferenceType},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    packet_test::Written file = writeFile([&](zeNU::WriteInterface& wi) { k.write(wi.context()); });
    ASSERT_EQ(file.status, ioStatusOK);
    ReadBack back(file.bytes);
    EXPECT_FALSE(back.ok);
    EXPECT_EQ(back.status, k.status) << ioStatusText(back.status);
    back.ri->discardObjectsRead();
  }
}

// A file holding every kind of packet.
packet_test::Written richFile()
{
  nu_shell* sh = nurbs_test::unitBoxShell();
  nu_curve* crv = nurbs_test::polylineCurve({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}, 3, false);
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue().back());
  nu_spline* bs = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  ze::Reference<zeNU::NUShared> owner(new zeNU::NUShared(O(bs)));
  ze::Reference<zeNU::nuCompactSpline> cs(new zeNU::nuCompactSpline(bs));
  ze::Reference<zeNU::nuCompactSurface> css(new zeNU::nuCompactSurface(srf));
  packet_test::Written file = writeFile(
      [&](zeNU::WriteInterface& wi) {
        wi.writeNUShell(sh);
        wi.writeNUCurve(crv);
        wi.writeNUSurface(srf, false);
        zeNU::writePF(owner.get(), wi);
        wi.writeNUCompactSpline(cs.get());
        wi.writeNUCompactSurface(css.get());
      },
      {sh, crv, owner.get()});
  for (nu_ob* ob : {O(sh), O(crv), O(srf)}) nu_delete(&ob);
  return file;
}

TEST_F(ObjectPacketDamageTest, TruncatedAndChangedFilesEndCleanly)
{
  const packet_test::Written file = richFile();
  ASSERT_EQ(file.status, ioStatusOK);
  {
    ReadBack whole(file.bytes);
    ASSERT_TRUE(whole.ok) << ioStatusText(whole.status);
    whole.ri->discardObjectsRead();
  }
  const std::size_t size = file.bytes.size();
  const std::size_t step = std::max<std::size_t>(1, size / 400);
  struct Damage {
    const char* name;
    std::function<std::string(std::size_t)> apply;
  };
  const Damage damages[] = {
      {"cut short", [&](std::size_t at) { return file.bytes.substr(0, at); }},
      {"a byte inverted",
       [&](std::size_t at) {
         std::string bytes = file.bytes;
         bytes[at] = static_cast<char>(~bytes[at]);
         return bytes;
       }},
      {"a byte off by one",
       [&](std::size_t at) {
         std::string bytes = file.bytes;
         bytes[at] = static_cast<char>(bytes[at] + 1);
         return bytes;
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    for (std::size_t at = 0; at < size; at += step) {
      ReadBack back(damage.apply(at));
      if (back.ri) back.ri->discardObjectsRead();
      ASSERT_TRUE(nurbs_test::allocations().live.empty()) << "at byte " << at;
    }
  }
}

}  // namespace

namespace {

TEST_F(ObjectPacketDamageTest, RingsThatRunBackIntoThemselvesAreWalkedOnceAndRefused)
{
  nu_curve* crv = nurbs_test::polylineCurve({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 3, 1}}, 3, false);
  ASSERT_EQ(crv->nbs, 3);
  nu_spline* second = crv->bs0->next;
  nu_spline* third = second->next;
  third->next = second;  // the walk from the first spline never returns to it
  packet_test::Written file = writeFile([&](zeNU::WriteInterface& wi) { wi.writeNUCurve(crv); }, {crv});
  third->next = crv->bs0;
  ASSERT_EQ(file.status, ioStatusOK);
  ReadBack back(file.bytes);
  EXPECT_EQ(back.packets[zeNU::splinePacketType], 3);
  EXPECT_EQ(back.status, ioStatusRefusedValue);
  back.ri->discardObjectsRead();
  nu_ob* ob = O(crv);
  nu_delete(&ob);
}

}  // namespace
