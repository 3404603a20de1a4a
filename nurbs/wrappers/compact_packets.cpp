#include "nurbs/wrappers/compact_packets.h"

#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/packet_values.h"

#include <cmath>
#include <cstdint>

namespace zeNU {

namespace {

// Reads `count` control points of `width` doubles each, the rest of a
// sub-packet whose bytes were checked to hold them, and ends it; NaN and
// infinities become 1.0. `at(k)` gives point k's storage.
template <class At>
bool readControlPoints(ioReadContext& r, std::int64_t count, int width, At at)
{
  for (std::int64_t k = 0; k < count; ++k) {
    double* p = at(k);
    if (!r.readDoubles(p, std::size_t(width))) return false;
    for (int i = 0; i < width; ++i)
      if (!std::isfinite(p[i])) p[i] = 1.0;
  }
  return r.endSubPacket();
}

// Reads `count` knots, one double each, from their own sub-packet.
bool readKnots(ioReadContext& r, std::int64_t count, double* knots)
{
  if (!r.startSubPacket()) return false;
  if (!itemsFit(r, count, doubleValueBytes)) return r.refuse();
  for (std::int64_t k = 0; k < count; ++k)
    if (!r.readDouble(knots[k])) return false;
  if (!knotsAscend(knots, count)) return r.refuse();
  return r.endSubPacket();
}

void writeKnots(ioWriteContext& w, const double* knots, int count)
{
  w.startSubPacket();
  for (int k = 0; k < count; ++k) w.writeDouble(knots[k]);
  w.endSubPacket();
}

// A sub-packet holding the control points as arrays of `width` doubles.
template <class At>
void writeControlPoints(ioWriteContext& w, int count, int width, At at)
{
  w.startSubPacket();
  for (int k = 0; k < count; ++k) w.writeDoubles(at(k), std::size_t(width));
  w.endSubPacket();
}

}  // namespace

bool writeCompactSpline(ioWriteContext& w, const nuCompactSpline& cs)
{
  w.startSubPacket();
  w.writeInt32(cs.getSpans());
  w.writeInt32(cs.getDegree());
  w.writeInt32(cs.getForm());
  w.writeInt32(cs.getDim());
  w.writeBool(cs.isInputRational());
  w.endSubPacket();
  writeControlPoints(w, cs.getNumCVs(), cs.getDimh(), [&](int k) { return cs.CV(k); });
  writeKnots(w, cs.knots(-cs.getDegree()), cs.getNumKnots());
  return w.isOK();
}

bool readCompactSpline(ioReadContext& r, nuCompactSpline& cs)
{
  cs.freeContents();
  std::int32_t spans = 0, degree = 0, form = 0, dim = 0;
  bool rational = false;
  if (!r.startSubPacket() || !r.readInt32(spans) || !r.readInt32(degree) || !r.readInt32(form) ||
      !r.readInt32(dim) || !r.readBool(rational) || !r.endSubPacket())
    return false;
  if (!validDegreeAndSpans(degree, spans) || dim < 1 || dim > 4) return r.refuse();
  const int width = dim + (rational ? 1 : 0);
  const std::int64_t numCVs = std::int64_t(spans) + degree;
  // The block is sized by the counts: check them against the bytes first.
  if (!r.startSubPacket()) return false;
  if (!itemsFit(r, numCVs, doublesValueBytes(width))) return r.refuse();
  cs.initialize(spans, degree, form, dim, rational);
  const bool ok = readControlPoints(r, numCVs, width, [&](std::int64_t k) { return cs.CV(int(k)); }) &&
                  readKnots(r, cs.getNumKnots(), cs.knots(-degree));
  if (!ok) {
    cs.freeContents();
    return false;
  }
  cs.modified();
  return true;
}

bool writeCompactSurface(ioWriteContext& w, const nuCompactSurface& cs)
{
  w.startSubPacket();
  w.writeInt32(cs.getDim());
  w.writeInt32(cs.getUDegree());
  w.writeInt32(cs.getVDegree());
  w.writeInt32(cs.getUSpans());
  w.writeInt32(cs.getVSpans());
  w.writeBool(cs.isInputRational());
  w.writeInt32(cs.getUForm());
  w.writeInt32(cs.getVForm());
  w.endSubPacket();
  const int rows = cs.getNumVCVs(), columns = cs.getNumUCVs();
  writeControlPoints(w, rows * columns, cs.getDimh(), [&](int k) { return cs.CV(k % columns, k / columns); });
  writeKnots(w, cs.knotsU(-cs.getUDegree()), cs.getNumUKnots());
  writeKnots(w, cs.knotsV(-cs.getVDegree()), cs.getNumVKnots());
  return w.isOK();
}

bool readCompactSurface(ioReadContext& r, nuCompactSurface& cs)
{
  cs.freeContents();
  std::int32_t dim = 0, mu = 0, mv = 0, nu = 0, nv = 0, uForm = 0, vForm = 0;
  bool rational = false;
  if (!r.startSubPacket() || !r.readInt32(dim) || !r.readInt32(mu) || !r.readInt32(mv) || !r.readInt32(nu) ||
      !r.readInt32(nv) || !r.readBool(rational) || !r.readInt32(uForm) || !r.readInt32(vForm) ||
      !r.endSubPacket())
    return false;
  // At most four stored values per point, the weight included.
  const bool holdable = dim >= 1 && dim + (rational ? 1 : 0) <= 4;
  if (!validDegreeAndSpans(mu, nu) || !validDegreeAndSpans(mv, nv) || !holdable) return r.refuse();
  const int width = dim + (rational ? 1 : 0);
  const std::int64_t columns = std::int64_t(nu) + mu, rows = std::int64_t(nv) + mv;
  // Each factor is below 2^31, so the product cannot overflow; the check
  // bounds both before the block is allocated.
  if (!r.startSubPacket()) return false;
  if (!itemsFit(r, columns * rows, doublesValueBytes(width))) return r.refuse();
  cs.initialize(nu, nv, mu, mv, uForm, vForm, dim, rational);
  const bool ok = readControlPoints(r, columns * rows, width,
                                    [&](std::int64_t k) { return cs.CV(int(k % columns), int(k / columns)); }) &&
                  readKnots(r, cs.getNumUKnots(), cs.knotsU(-mu)) && readKnots(r, cs.getNumVKnots(), cs.knotsV(-mv));
  if (!ok) {
    cs.freeContents();
    return false;
  }
  cs.modified();
  return true;
}

}  // namespace zeNU
