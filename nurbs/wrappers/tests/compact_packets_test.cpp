// Compact splines and surfaces in packets: handles inside a client's
// packet, values kept exactly, non-numbers read as 1.0.

#include "nurbs/wrappers/compact_packets.h"

#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/object_packets.h"
#include "nurbs/wrappers/tests/packet_file_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using CompactPacketsTest = nurbs_test::KernelTest;
using zeNU::nuCompactSpline;
using zeNU::nuCompactSurface;

// Writer and reader both use this name; the reading callback is found only if the two agree.
constexpr const char* clientType = "test.client";

// Flattens a spline into one list of numbers, so that two splines can be compared with a single
// vector equality that is exact to the last bit of value.
std::vector<double> valuesOf(const nuCompactSpline& cs)
{
  std::vector<double> v{double(cs.getSpans()), double(cs.getDegree()), double(cs.getForm()), double(cs.getDim()),
                        double(cs.isInputRational())};
  // Takes the control points as one contiguous run of getDimh() doubles each, weight included
  // where there is one.
  v.insert(v.end(), cs.CV(0), cs.CV(0) + cs.getNumCVs() * cs.getDimh());
  // Knot indices start at minus the degree, so the outermost knots are compared too.
  v.insert(v.end(), cs.knots(-cs.getDegree()), cs.knots(-cs.getDegree()) + cs.getNumKnots());
  return v;
}

// The same flattening for a surface: the sizes and forms first, so that a difference in layout
// shows up before the values.
std::vector<double> valuesOf(const nuCompactSurface& cs)
{
  std::vector<double> v{double(cs.getDim()),   double(cs.getUDegree()), double(cs.getVDegree()),
                        double(cs.getUSpans()), double(cs.getVSpans()), double(cs.isInputRational()),
                        double(cs.getUForm()),  double(cs.getVForm())};
  // Copies point by point through CV(i, j), which assumes nothing about how the points lie in
  // memory.
  for (int j = 0; j < cs.getNumVCVs(); ++j)
    for (int i = 0; i < cs.getNumUCVs(); ++i) v.insert(v.end(), cs.CV(i, j), cs.CV(i, j) + cs.getDimh());
  v.insert(v.end(), cs.knotsU(-cs.getUDegree()), cs.knotsU(-cs.getUDegree()) + cs.getNumUKnots());
  v.insert(v.end(), cs.knotsV(-cs.getVDegree()), cs.knotsV(-cs.getVDegree()) + cs.getNumVKnots());
  return v;
}

// On the way in, only spline and surface are set; again and none are filled by the reader from the
// repeated and the null handle.
struct Handles {
  ze::Reference<nuCompactSpline> spline, again, none;
  ze::Reference<nuCompactSurface> surface;
};

// A client packet holding four handles: a spline, a surface, the spline
// again (stored once) and an empty one. Returns the handles read back.
Handles roundTrip(const Handles& in, int* status)
{
  iotest::ByteSink sink;
  ioBufferedStreamOutput out;
  out.open(sink);
  // The flag is false for the writing registry and true for the reading one further down.
  ioSimplePacketRegistry writeTypes(false);
  zeNU::registerPackets(nullptr, writeTypes);
  auto w = ioWriteContextAlloc(out, 3, writeTypes);
  w->startFile();
  {
    zeNU::WriteInterface wi(*w);
    w->startPacket(clientType, &in);
    wi.writeNUCompactSplineHandle(in.spline);
    wi.writeNUCompactSurfaceHandle(in.surface);
    wi.writeNUCompactSplineHandle(in.spline);
    wi.writeNUCompactSplineHandle(nullptr);
    w->endPacket();
  }
  w->endFile();
  out.close();
  EXPECT_EQ(w->getStatus(), ioStatusOK);

  // Declared before the reader, so it outlives the callback that fills it by reference.
  Handles back;
  iotest::ByteSource source(sink.bytes);
  ioBufferedStreamInput input;
  input.open(source);
  ioSimplePacketRegistry readTypes(true);
  auto r = ioReadContextAlloc(input, readTypes);
  zeNU::ReadInterface ri(*r);
  zeNU::registerPackets(&ri, readTypes);
  // Must read in exactly the order written: spline, surface, the same spline, null. The callback
  // runs inside readFile, so back is still empty until then.
  readTypes.supportedType(ioSimplePacketType(clientType, [&](ioClientReadContext&) {
    back.spline = ri.readNUCompactSplineHandle();
    back.surface = ri.readNUCompactSurfaceHandle();
    back.again = ri.readNUCompactSplineHandle();
    back.none = ri.readNUCompactSplineHandle();
  }));
  r->readFile(ri);
  *status = r->getStatus();
  return back;
}

TEST_F(CompactPacketsTest, HandlesRoundTripAndShareOneObject)
{
  const auto splines = nurbs_test::splineCatalogue();
  const auto surfaces = nurbs_test::surfaceCatalogue();
  // Runs to the longer catalogue and lets the shorter one start over: with 5 splines and 3
  // surfaces, k = 3 pairs spline 3 with surface 0.
  for (std::size_t k = 0; k < std::max(splines.size(), surfaces.size()); ++k) {
    nu_spline* bs = nurbs_test::buildSpline(splines[k % splines.size()]);
    nu_surface* srf = nurbs_test::buildSurface(surfaces[k % surfaces.size()]);
    Handles in{ze::Reference<nuCompactSpline>(new nuCompactSpline(bs)), {}, {},
               ze::Reference<nuCompactSurface>(new nuCompactSurface(srf))};
    // The compact objects go on being used after the kernel ones are dropped, so they must not
    // depend on them.
    nurbs_test::drop(bs);
    nurbs_test::drop(srf);
    if (in.surface->isEmpty()) continue;  // a surface no compact form holds
    SCOPED_TRACE(k);
    // Starts at a value that is not a result of the read, so the check below rests on what
    // roundTrip stored.
    int status = -1;
    Handles back = roundTrip(in, &status);
    ASSERT_EQ(status, ioStatusOK) << ioStatusText(status);
    ASSERT_TRUE(back.spline && back.surface);
    // No tolerance: a packet has to return the doubles unchanged.
    EXPECT_EQ(valuesOf(*back.spline), valuesOf(*in.spline));
    EXPECT_EQ(valuesOf(*back.surface), valuesOf(*in.surface));
    // Compares addresses, not contents, since the second handle must lead to the object already
    // read.
    EXPECT_EQ(back.again.get(), back.spline.get());
    EXPECT_FALSE(back.none);
    // The reader's count went with it: the handles are the only holders.
    EXPECT_EQ(back.spline->refCount(), 2);
  }
}

TEST_F(CompactPacketsTest, NonNumbersReadAsOne)
{
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  nu_spline* bs = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue().front());
  Handles in{ze::Reference<nuCompactSpline>(new nuCompactSpline(bs)), {}, {},
             ze::Reference<nuCompactSurface>(new nuCompactSurface(srf))};
  nurbs_test::drop(bs);
  nurbs_test::drop(srf);
  // The bad values are put in after construction, straight into the stored points, and cover NaN
  // and both infinities in the spline.
  in.spline->CV(0)[0] = nan;
  in.spline->CV(1)[2] = inf;
  in.spline->CV(2)[1] = -inf;
  in.surface->CV(0, 0)[1] = nan;
  in.surface->CV(1, 1)[0] = -inf;
  // A neighbour of the NaN in the same point. It must come back as it was, which shows that the
  // replacement works on single values and not on whole points.
  const double kept = in.spline->CV(0)[1];
  int status = -1;
  Handles back = roundTrip(in, &status);
  // Replaced values are not an error: the read still ends with the normal status.
  ASSERT_EQ(status, ioStatusOK);
  EXPECT_EQ(back.spline->CV(0)[0], 1.0);
  EXPECT_EQ(back.spline->CV(1)[2], 1.0);
  EXPECT_EQ(back.spline->CV(2)[1], 1.0);
  EXPECT_EQ(back.spline->CV(0)[1], kept);
  EXPECT_EQ(back.surface->CV(0, 0)[1], 1.0);
  EXPECT_EQ(back.surface->CV(1, 1)[0], 1.0);
}

}  // namespace
